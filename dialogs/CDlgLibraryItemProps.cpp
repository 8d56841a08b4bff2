/*
 * Collects the name, description and type of a library item to be made from m_objects. InitDialog,
 * run by exec, counts the objects by class to propose a type and to decide which types can be
 * chosen. accept reads the fields back, then looks the name up in the target library and asks
 * before an existing item is replaced. Bits in m_flags turn off the proposal, its name part, the
 * question or the whole lookup. After an accepted run m_replace tells whether the lookup found the
 * name taken.
 */
#include "dialogs/CDlgLibraryItemProps.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CDlgLibraryItemProps.h"
#include "library/CLibraryFile.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"

#include <QPainter>
#include <QPixmap>

namespace {

// "The item %s already exists in library %s.\n\nDo you want to replace the item?"
constexpr std::uint32_t kIdsReplaceItem = 136;

// The pictures of the three item types: a round pad with its hole, a chip with pins, and a
// loose set of shapes.
QPixmap TypePicture(int type)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor copper(0xC8, 0x8A, 0x20);
    switch (type) {
    case CDlgLibraryItemProps::kPad:
        p.setPen(Qt::NoPen);
        p.setBrush(copper);
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
        break;
    case CDlgLibraryItemProps::kFootprint:
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawRect(QRectF(9, 4, 14, 24));
        p.setPen(Qt::NoPen);
        p.setBrush(copper);
        // Four pin pairs at y = 6, 12, 18 and 24, each 3 high; the last ends at 27, within the
        // body's 4 to 28.
        for (int i = 0; i < 4; ++i) {
            p.drawRect(QRectF(3, 6 + i * 6, 5, 3));
            p.drawRect(QRectF(24, 6 + i * 6, 5, 3));
        }
        break;
    default:
        p.setPen(QPen(copper, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 26), QPointF(16, 15));
        p.drawLine(QPointF(16, 15), QPointF(27, 15));
        p.setPen(QPen(Qt::darkGreen, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 4, 10, 8));
        break;
    }
    return picture;
}

// The second search starts behind the inserted name, so a "%s" inside the name is not taken for
// the file's place. With the mark at 9 and a name of four letters it resumes at 13. The string
// must hold both marks, the item's first.
QString FormatReplaceQuestion(const QString& name, const QString& fileName)
{
    QString text = CStringTable::Load(kIdsReplaceItem);
    const qsizetype first = text.indexOf(QLatin1String("%s"));
    text.replace(first, 2, name);
    text.replace(text.indexOf(QLatin1String("%s"), first + name.size()), 2, fileName);
    return text;
}

} // namespace

CDlgLibraryItemProps::CDlgLibraryItemProps(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgLibraryItemProps>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgLibraryItemProps::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgLibraryItemProps::reject);
    const QRadioButton* radios[] = {m_pUi->padRadio, m_pUi->footprintRadio, m_pUi->fragmentRadio};
    // The loop index serves as the type, so the order of the radios must match the values of kPad,
    // kFootprint and kFragment.
    for (int type = 0; type < 3; ++type)
        connect(radios[type], &QRadioButton::clicked, this, [this, type] { ShowTypeIcon(type); });
}

CDlgLibraryItemProps::~CDlgLibraryItemProps() = default;

void CDlgLibraryItemProps::InitDialog()
{
    int pads = 0;
    int footprints = 0;
    const cPad* pLastPad = nullptr;
    const cPCBObject* pLastFootprint = nullptr;
    for (const cPCBObject* pObject : m_objects) {
        if (pObject->ClassType() == cPCBObject::kTypePad) {
            ++pads;
            pLastPad = static_cast<const cPad*>(pObject);
        } else if (pObject->ClassType() == cPCBObject::kTypeFootPrint) {
            ++footprints;
            pLastFootprint = pObject;
        }
    }
    // An empty list counts as all pads, which callers never open the dialog with.
    const bool allPads = pads == static_cast<int>(m_objects.size());
    // Other objects may lie beside the footprint: one footprint and three lines still allow this
    // type, while two footprints leave only the fragment.
    const bool oneFootprint = footprints == 1;
    // With kKeepProposal the caller's type and texts are shown as they are, though the counts
    // still decide which buttons are enabled.
    if (!(m_flags & kKeepProposal)) {
        m_type = kFragment;
        if (allPads) {
            m_type = kPad;
            // With several pads the last in the list gives the description; the null test covers
            // the empty list.
            if (pLastPad)
                m_description = pLastPad->GetShapeDescription();
        } else if (oneFootprint) {
            m_type = kFootprint;
            ProposeFromFootprint(*pLastFootprint);
        }
    }
    // A button set from code does not raise clicked, so the first picture has to be set here.
    ShowTypeIcon(m_type);

    CDataExchange dx(false);
    DDX_Text(dx, m_pUi->nameEdit, m_name);
    DDV_MaxChars(dx, m_pUi->nameEdit, m_name, kMaxName);
    m_pUi->descriptionEdit->setPlainText(m_description);
    QList<QAbstractButton*> radios{m_pUi->padRadio, m_pUi->footprintRadio, m_pUi->fragmentRadio};
    DDX_Radio(dx, radios, m_type);
    m_pUi->padRadio->setEnabled(allPads);
    m_pUi->footprintRadio->setEnabled(oneFootprint);
    m_pUi->fragmentRadio->setEnabled(true);
}

int CDlgLibraryItemProps::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgLibraryItemProps::ShowTypeIcon(int type)
{
    m_pUi->typeIcon->setPixmap(type >= 0 ? TypePicture(type) : QPixmap());
}

void CDlgLibraryItemProps::accept()
{
    CDataExchange dx(true);
    // The name stays in a local until its length check has passed, so a failed check leaves the
    // members untouched.
    QString name;
    DDX_Text(dx, m_pUi->nameEdit, name);
    DDV_MaxChars(dx, m_pUi->nameEdit, name, kMaxName);
    if (dx.Failed())
        return;
    int type = m_type;
    QList<QAbstractButton*> radios{m_pUi->padRadio, m_pUi->footprintRadio, m_pUi->fragmentRadio};
    DDX_Radio(dx, radios, type);
    m_name = name;
    m_description = m_pUi->descriptionEdit->toPlainText();
    m_type = type;

    // Cleared on each attempt, so a true from an earlier run does not carry over.
    m_replace = false;
    if (!(m_flags & kNoClashCheck) && m_pTarget) {
        CLibraryItemHeader found;
        // -1 means the name is free. Any answer but Yes returns with the dialog still open for
        // another name. kReplaceSilently skips only the question; m_replace is still set.
        if (m_pTarget->FindItem(found, m_name.toLatin1()) != -1) {
            if (!(m_flags & kReplaceSilently) &&
                GetUiServices().MessageBox(FormatReplaceQuestion(m_name, m_pTarget->GetFileName()),
                                           MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
                return;
            m_replace = true;
        }
    }
    QDialog::accept();
}

// The cast relies on InitDialog passing only an object whose ClassType is kTypeFootPrint. With
// kKeepName the caller's name stays and only the description is proposed.
void CDlgLibraryItemProps::ProposeFromFootprint(const cPCBObject& object)
{
    const auto& footprint = static_cast<const cFootPrint&>(object);
    m_description = footprint.GetDescription();
    if (!(m_flags & kKeepName))
        m_name = footprint.GetName();
}
