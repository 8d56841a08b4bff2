#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CTavopcbDoc;
namespace Ui {
class CDlgFindComponent;
}

// "Find Component": an identifier typed or chosen from the board's footprints.
class CDlgFindComponent : public QDialog {
    Q_OBJECT
public:
    CDlgFindComponent(const CTavopcbDoc& doc, QWidget* pParent = nullptr);
    ~CDlgFindComponent() override;

    // Lists the identifiers of the board's footprints, sorted, and shows m_id.
    void InitDialog();
    void accept() override;

    Ui::CDlgFindComponent& Form() { return *m_pUi; }

    QString m_id;

private:
    std::unique_ptr<Ui::CDlgFindComponent> m_pUi;
    const CTavopcbDoc& m_doc;
};
