/*
 * Edits the kind, shape and sizes of one or more pads, where a value may also be undecided. The
 * lists and the identifier pass through UpdateData, the sizes through the unit fields, which are
 * bound to the members and to their has-flags. A choice in a list is stored at once, because
 * EnableControls decides from the members what is open. OnKillActive collects the rest and, if
 * m_checkSizes is set, compares the sizes with each other.
 */
#include "dialogs/CDlgPagePad.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/PadShapeList.h"
#include "dialogs/PadSizeRules.h"
#include "dialogs/StepSpin.h"
#include "dialogs/ui_CDlgPagePad.h"
#include "model/DisplayUnits.h"

namespace {

// Kinds are stored as indexes of the type list, so these two numbers depend on the order of its
// entries.
constexpr std::int32_t kHoleOnly = 0;
constexpr std::int32_t kSurfaceMount = 3;
// The longest pad identifier the page takes, as the footprint page has it.
constexpr int kMaxIdentifier = 20;

} // namespace

CDlgPagePad::CDlgPagePad(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent), m_pUi(std::make_unique<Ui::CDlgPagePad>())
{
    m_pUi->setupUi(this);
}

CDlgPagePad::~CDlgPagePad() = default;

void CDlgPagePad::OnInitDialog()
{
    Ui::CDlgPagePad& ui = *m_pUi;
    m_pFields = new CUnitFields(ui.unitsCombo, CurrentDisplayUnits(), this);
    m_pFields->AddLength(ui.padWidthEdit, &m_padX, &m_hasPadX);
    m_pFields->AddLength(ui.padHeightEdit, &m_padY, &m_hasPadY);
    m_pFields->AddLength(ui.holeWidthEdit, &m_holeX, &m_hasHoleX);
    m_pFields->AddLength(ui.holeHeightEdit, &m_holeY, &m_hasHoleY);
    m_pFields->Load();
    // The order matters: the lists are filled first, then EnableControls reads the same members.
    UpdateData(false);
    EnableControls();
    for (QComboBox* pCombo : {ui.typeCombo, ui.shapeCombo, ui.holeShapeCombo})
        connect(pCombo, &QComboBox::activated, this, [this] {
            UpdateData(true);
            EnableControls();
        });
    connect(ui.padWidthSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->padWidthEdit, d, nullptr); });
    connect(ui.padHeightSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->padHeightEdit, d, nullptr); });
    connect(ui.holeWidthSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->holeWidthEdit, d, m_pUi->padWidthEdit); });
    connect(ui.holeHeightSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->holeHeightEdit, d, m_pUi->padHeightEdit); });
}

// An index of -1 selects nothing in a QComboBox and is read back as -1, so a mixed value the user
// does not touch stays mixed through both directions.
void CDlgPagePad::UpdateData(bool save)
{
    Ui::CDlgPagePad& ui = *m_pUi;
    if (save) {
        m_identifier = ui.identifierEdit->text();
        m_kind = ui.typeCombo->currentIndex();
        m_shape = ui.shapeCombo->currentIndex();
        m_holeShape = ui.holeShapeCombo->currentIndex();
        return;
    }
    ui.identifierEdit->setText(m_identifier);
    CDataExchange load(false);
    DDV_MaxChars(load, ui.identifierEdit, m_identifier, kMaxIdentifier);
    ui.typeCombo->setCurrentIndex(m_kind);
    ui.shapeCombo->setCurrentIndex(m_shape);
    ui.holeShapeCombo->setCurrentIndex(m_holeShape);
}

// For a round pad the width edit serves as the diameter and the height is closed, though its old
// number stays in the edit; CDlgPad::Apply then uses the width for both sides.
void CDlgPagePad::EnableControls()
{
    Ui::CDlgPagePad& ui = *m_pUi;
    // A mixed kind counts as one with pad and hole, a mixed shape as not round, a mixed hole
    // shape as a slot.
    const bool pad = m_kind != kHoleOnly;
    const bool hole = m_kind != kSurfaceMount;
    const bool round = m_shape == PadShapeList::kRound;
    const bool slot = m_holeShape != 0;
    for (QWidget* p :
         {static_cast<QWidget*>(ui.shapeLabel), static_cast<QWidget*>(ui.shapeCombo),
          static_cast<QWidget*>(ui.padWidthEdit), static_cast<QWidget*>(ui.padWidthLabel)})
        p->setEnabled(pad);
    ui.padWidthLabel->setText(round ? QStringLiteral("Diameter") : QStringLiteral("Width"));
    ui.padHeightLabel->setEnabled(pad && !round);
    ui.padHeightEdit->setEnabled(pad && !round);
    for (QWidget* p :
         {static_cast<QWidget*>(ui.holeGroupLabel), static_cast<QWidget*>(ui.holeShapeCombo),
          static_cast<QWidget*>(ui.holeShapeLabel), static_cast<QWidget*>(ui.holeWidthEdit),
          static_cast<QWidget*>(ui.holeWidthLabel)})
        p->setEnabled(hole);
    ui.holeWidthLabel->setText(slot ? QStringLiteral("Width") : QStringLiteral("Diameter"));
    ui.holeHeightLabel->setEnabled(hole && slot);
    ui.holeHeightEdit->setEnabled(hole && slot);
}

// Steps the shown number and writes it back as text; the size member changes only on Save. A text
// that is not a number is left alone without a message.
void CDlgPagePad::OnSpin(QLineEdit* pEdit, int direction, QLineEdit* pLimit)
{
    // A blank size stays blank: there is nothing to step.
    double shown = 0.0;
    if (pEdit->text().trimmed().isEmpty() || !ParseFieldNumber(pEdit->text(), shown))
        return;
    float value = static_cast<float>(shown);
    if (!StepSpinFloat(value, m_pFields->Units(), -direction))
        return;
    // Only a hole size comes with a limit, the pad edit of the same direction, and it is cut to
    // that value after the step.
    double limit = 0.0;
    if (pLimit && ParseFieldNumber(pLimit->text(), limit) && value > limit)
        value = static_cast<float>(limit);
    pEdit->setText(FormatFieldNumber(value, FieldPrecision::Float));
    // The new text cleared the modified mark, and a step has to count as an edit.
    pEdit->setModified(true);
}

bool CDlgPagePad::OnKillActive()
{
    // A page that was never opened has no fields yet, and its members stand as the opener set
    // them.
    if (!m_pFields)
        return true;
    CDataExchange dx(true);
    // Checked on the edit's text before UpdateData, so an identifier that is too long does not
    // reach the member. If a size is refused later, the identifier and the lists have already been
    // stored.
    DDV_MaxChars(dx, m_pUi->identifierEdit, m_pUi->identifierEdit->text(), kMaxIdentifier);
    if (dx.Failed())
        return false;
    UpdateData(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    // Off by default: with several pads a size may be absent, and there would be nothing definite
    // to compare. CDlgPad::Apply limits each hole to its own pad instead.
    if (!m_checkSizes)
        return true;
    Ui::CDlgPagePad& ui = *m_pUi;
    // The check works on copies of the heights that are not written back, so m_padY and m_holeY
    // keep what the fields gave.
    std::int32_t padY = m_padY;
    std::int32_t holeY = m_holeY;
    const PadSizeRefusal refusal =
        CheckPadSizes(m_kind, m_shape == PadShapeList::kRound, m_holeShape == 0, m_padX, padY,
                      m_holeX, holeY, m_pFields->Units());
    // Indexed by the refusal's field number, so the order must match PadSizeRefusal; the first
    // slot has no edit and is not reached, as kNone returns before.
    QLineEdit* const fields[] = {nullptr, ui.padWidthEdit, ui.padHeightEdit, ui.holeWidthEdit,
                                 ui.holeHeightEdit};
    if (refusal.field == PadSizeRefusal::kNone)
        return true;
    return CDataExchange::ReportField(fields[refusal.field], refusal.message);
}
