/*
 * Offers the identifiers of the document's footprints in an editable combo and hands back the
 * chosen or typed one in m_id.
 */
#include "dialogs/CDlgFindComponent.h"

#include "dialogs/ui_CDlgFindComponent.h"
#include "document/CTavopcbDoc.h"
#include "model/cFootPrint.h"

#include <QStringList>

CDlgFindComponent::CDlgFindComponent(const CTavopcbDoc& doc, QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgFindComponent>()), m_doc(doc)
{
    m_pUi->setupUi(this);
    // No completion: the identifier is compared exactly as typed.
    m_pUi->identifierCombo->setCompleter(nullptr);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgFindComponent::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgFindComponent::reject);
}

CDlgFindComponent::~CDlgFindComponent() = default;

// The constructor doesn't call this, so the list stays empty until it runs. The type test is what
// makes the cast to cFootPrint valid.
void CDlgFindComponent::InitDialog()
{
    QStringList ids;
    for (const auto& pObject : m_doc.GetObjects())
        if (pObject->ClassType() == cPCBObject::kTypeFootPrint)
            ids << static_cast<const cFootPrint&>(*pObject).GetId();
    // A sorted list, as the window system's sorted combo box orders it.
    ids.sort(Qt::CaseInsensitive);
    QComboBox* pCombo = m_pUi->identifierCombo;
    pCombo->clear();
    pCombo->addItems(ids);
    // Has to follow addItems, which can put the first identifier into the empty edit.
    pCombo->setEditText(m_id);
}

void CDlgFindComponent::accept()
{
    // The text isn't compared with the list, so m_id may name no footprint.
    m_id = m_pUi->identifierCombo->currentText();
    QDialog::accept();
}
