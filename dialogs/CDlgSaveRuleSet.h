#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CDlgSaveRuleSet;
}

// "Save Design Rule Set As": the name of a rule set, at most 80 characters.
class CDlgSaveRuleSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSaveRuleSet(QWidget* pParent = nullptr);
    ~CDlgSaveRuleSet() override;

    int exec() override;
    void accept() override;

    QString m_name = QStringLiteral("Design Rule Set 1");

private:
    std::unique_ptr<Ui::CDlgSaveRuleSet> m_pUi;
};
