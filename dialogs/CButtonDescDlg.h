#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class CButtonDescDlg;
}

// Edits the description of a palette item; m_text goes in when the dialog opens and comes
// back on OK.
class CButtonDescDlg : public QDialog {
    Q_OBJECT

public:
    explicit CButtonDescDlg(QWidget* pParent = nullptr);
    ~CButtonDescDlg() override;

    int exec() override;
    class QLineEdit* GetEdit() const;

    QString m_text;

private:
    std::unique_ptr<Ui::CButtonDescDlg> m_ui;
};
