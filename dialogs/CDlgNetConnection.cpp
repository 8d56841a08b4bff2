/*
 * Asks for one end of a net connection as a component identifier and a pin, both of which may be
 * typed freely or picked. The constructor fills the component list once from the document and the
 * pin list from the footprint of the chosen component; each later change of the component text
 * refills the pins through FillPins. The result members get their texts only in accept, so they
 * stay empty after a cancel. The document is held by reference and must outlive the dialog.
 */
#include "dialogs/CDlgNetConnection.h"

#include "dialogs/ui_CDlgNetConnection.h"
#include "document/CTavopcbDoc.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"

#include <QLineEdit>

CDlgNetConnection::CDlgNetConnection(const CTavopcbDoc& doc, const QString& component,
                                     const QString& pin, Purpose purpose, QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgNetConnection>()), m_doc(doc)
{
    m_pUi->setupUi(this);
    if (purpose == Purpose::modify)
        setWindowTitle(QStringLiteral("Modify Net Connection"));
    for (QComboBox* pCombo : {m_pUi->componentCombo, m_pUi->pinCombo}) {
        pCombo->setInsertPolicy(QComboBox::InsertAlphabetically);
        pCombo->lineEdit()->setMaxLength(kMaxText);
    }
    // A component of the netlist is offered before its footprint is placed.
    QStringList ids;
    for (const auto& p : doc.GetObjects())
        if (p->ClassType() == cPCBObject::kTypeFootPrint)
            ids << static_cast<const cFootPrint&>(*p).GetId();
    for (const auto& p : doc.GetComponents())
        ids << static_cast<const cCompData&>(*p).m_id;
    // Sorting puts equal identifiers side by side; U1, R1, U1 becomes R1, U1.
    ids.removeAll(QString());
    ids.sort();
    ids.removeDuplicates();
    m_pUi->componentCombo->addItems(ids);
    // Set after addItems, because filling an empty combo box selects its first entry and would
    // replace this text.
    m_pUi->componentCombo->setEditText(component.left(kMaxText));
    FillPins();
    m_pUi->pinCombo->setEditText(pin.left(kMaxText));
    // Connected only after the first fill, so setting the starting texts above does not run
    // FillPins again.
    connect(m_pUi->componentCombo, &QComboBox::currentTextChanged, this, [this] { FillPins(); });
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgNetConnection::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgNetConnection::reject);
}

CDlgNetConnection::~CDlgNetConnection() = default;

void CDlgNetConnection::FillPins()
{
    // Clearing the combo box also empties its edit text, so the pin is kept here and put back at
    // the end. A component without a footprint thus gives an empty list but keeps the typed pin.
    const QString pin = m_pUi->pinCombo->currentText();
    m_pUi->pinCombo->clear();
    CTavopcbDoc::ObjectPos pos = m_doc.GetFirstObjectPosition();
    if (const cFootPrint* pFp = m_doc.FindFootprint(m_pUi->componentCombo->currentText(), pos)) {
        QStringList pins;
        for (const auto& pChild : pFp->GetChildren())
            if (pChild->ClassType() == cPCBObject::kTypePad)
                pins << static_cast<const cPad&>(*pChild).GetPinName();
        pins.sort();
        m_pUi->pinCombo->addItems(pins);
    }
    m_pUi->pinCombo->setEditText(pin);
}

void CDlgNetConnection::accept()
{
    m_component = m_pUi->componentCombo->currentText().left(kMaxText);
    m_pin = m_pUi->pinCombo->currentText().left(kMaxText);
    QDialog::accept();
}
