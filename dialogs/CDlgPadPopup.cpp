/*
 * Lets the user set type, shape, hole shape and sizes for a pad in a small popup. OnInitDialog
 * binds the size edits to the members and derives the shape choices from the sizes; a click on a
 * button then changes one member and refreshes the whole form from the members. The spins work on
 * the edit texts alone, and the size members follow when Validate saves the fields. OnInitDialog
 * must run before Validate, since it creates the fields object that Validate uses.
 */
#include "dialogs/CDlgPadPopup.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/PadShapeList.h"
#include "dialogs/PadSizeRules.h"
#include "dialogs/StepSpin.h"
#include "dialogs/ui_CDlgPadPopup.h"
#include "model/DisplayUnits.h"
#include "platform/CNumber.h"

CDlgPadPopup::CDlgPadPopup(QWidget* pParent)
    : CToolPopupDlg(pParent), m_pUi(std::make_unique<Ui::CDlgPadPopup>())
{
    m_pUi->setupUi(this);
}

CDlgPadPopup::~CDlgPadPopup() = default;

std::int32_t CDlgPadPopup::Units() const
{
    // Until OnInitDialog has made the fields, the program's current units stand in.
    return m_pFields ? m_pFields->Units() : CurrentDisplayUnits();
}

void CDlgPadPopup::OnInitDialog()
{
    Ui::CDlgPadPopup& ui = *m_pUi;
    const std::tuple<CHotBitmapButton*, std::uint32_t, const char*> buttons[] = {
        {ui.holeOnlyButton, 215, "Hole only"},
        {ui.throughButton, 213, "Through (uniform size and shape on all layers)"},
        {ui.throughMinButton, 214, "Through (minumum size inners)"},
        {ui.smdButton, 216, "Surface mount (no hole, single layer only)"},
        {ui.roundButton, 217, "Round"},
        {ui.obroundButton, 307, "Obround"},
        {ui.rectButton, 219, "Rectangular"},
        {ui.octagonButton, 218, "Octagonal"},
        {ui.holeRoundButton, 220, "Round"},
        {ui.slotButton, 306, "Slot"},
    };
    for (const auto& [pButton, bitmap, tip] : buttons) {
        pButton->SetBitmap(bitmap);
        pButton->setToolTip(QString::fromLatin1(tip));
    }
    SetUpOkCancel(ui.okButton, ui.cancelButton);
    SetToolTips({{ui.unitsCombo, "Selects the units that apply to all quantities"},
                 {ui.padXEdit, "Width of the pad"},
                 {ui.padYEdit, "Height of the pad"},
                 {ui.holeXEdit, "Width of the hole"},
                 {ui.holeYEdit, "Height of the hole"}});
    m_pFields = new CUnitFields(ui.unitsCombo, CurrentDisplayUnits(), this);
    // The fields keep the addresses of these members: Load shows the values and Save in Validate
    // writes them back.
    m_pFields->AddLength(ui.padXEdit, &m_padX);
    m_pFields->AddLength(ui.padYEdit, &m_padY);
    m_pFields->AddLength(ui.holeXEdit, &m_holeX);
    m_pFields->AddLength(ui.holeYEdit, &m_holeY);
    m_pFields->Load();
    // Validate leaves the hole shape at round, so a slot is known again by its sides: 800 by 1200
    // opens as a slot, 800 by 800 as round.
    if (m_holeX != m_holeY)
        m_holeShape = 1;
    m_shapeEntry = PadShapeList::EntryOf(m_shape, m_padX == m_padY);

    // The handler copies the member's address and the value, since it runs long after this
    // function has returned. The address points into the popup itself, which is also the context
    // object of the connection, so the two end together.
    auto choose = [this](CHotBitmapButton* pButton, std::int32_t* pValue, std::int32_t value) {
        connect(pButton, &QAbstractButton::clicked, this, [this, pValue, value] {
            *pValue = value;
            UpdateButtons();
            EnableControls();
        });
    };
    choose(ui.holeOnlyButton, &m_type, 0);
    choose(ui.throughButton, &m_type, 1);
    choose(ui.throughMinButton, &m_type, 2);
    choose(ui.smdButton, &m_type, 3);
    choose(ui.roundButton, &m_shapeEntry, PadShapeList::kRound);
    choose(ui.rectButton, &m_shapeEntry, PadShapeList::kRectangle);
    choose(ui.octagonButton, &m_shapeEntry, PadShapeList::kOctagon);
    choose(ui.obroundButton, &m_shapeEntry, PadShapeList::kObround);
    choose(ui.holeRoundButton, &m_holeShape, 0);
    choose(ui.slotButton, &m_holeShape, 1);
    connect(ui.padXSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->padXEdit, d, nullptr); });
    connect(ui.padYSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->padYEdit, d, nullptr); });
    // A hole spin is bounded by the pad edit of the same direction, width by width and height by
    // height; the pad spins have no bound.
    connect(ui.holeXSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->holeXEdit, d, m_pUi->padXEdit); });
    connect(ui.holeYSpin, &CUpDown::Stepped, this,
            [this](int d) { OnSpin(m_pUi->holeYEdit, d, m_pUi->padYEdit); });
    UpdateButtons();
    EnableControls();
    ui.padXEdit->setFocus();
    ui.padXEdit->selectAll();
}

// Sets each check from the members instead of the clicked button, which makes the buttons of a
// group exclusive and undoes a second click on a checked one.
void CDlgPadPopup::UpdateButtons()
{
    Ui::CDlgPadPopup& ui = *m_pUi;
    ui.holeOnlyButton->SetCheck(m_type == 0);
    ui.throughButton->SetCheck(m_type == 1);
    ui.throughMinButton->SetCheck(m_type == 2);
    ui.smdButton->SetCheck(m_type == 3);
    ui.roundButton->SetCheck(m_shapeEntry == PadShapeList::kRound);
    ui.rectButton->SetCheck(m_shapeEntry == PadShapeList::kRectangle);
    ui.octagonButton->SetCheck(m_shapeEntry == PadShapeList::kOctagon);
    ui.obroundButton->SetCheck(m_shapeEntry == PadShapeList::kObround);
    ui.holeRoundButton->SetCheck(m_holeShape == 0);
    ui.slotButton->SetCheck(m_holeShape == 1);
    ui.padYEdit->setEnabled(m_type != 0 && m_shapeEntry != PadShapeList::kRound);
    ui.holeYEdit->setEnabled(m_type != 3 && m_holeShape == 1);
}

// Type 0 has no pad controls and type 3 no hole controls. The heights open only where a second
// side has a meaning: a through pad with obround shape and round hole has its pad height open and
// its hole height closed.
void CDlgPadPopup::EnableControls()
{
    Ui::CDlgPadPopup& ui = *m_pUi;
    const bool pad = m_type != 0;
    const bool hole = m_type != 3;
    for (QWidget* p :
         {static_cast<QWidget*>(ui.roundButton), static_cast<QWidget*>(ui.obroundButton),
          static_cast<QWidget*>(ui.rectButton), static_cast<QWidget*>(ui.octagonButton),
          static_cast<QWidget*>(ui.padXEdit)})
        p->setEnabled(pad);
    for (QWidget* p :
         {static_cast<QWidget*>(ui.holeXEdit), static_cast<QWidget*>(ui.holeRoundButton),
          static_cast<QWidget*>(ui.slotButton)})
        p->setEnabled(hole);
    ui.padYEdit->setEnabled(pad && m_shapeEntry != PadShapeList::kRound);
    ui.holeYEdit->setEnabled(hole && m_holeShape == 1);
}

void CDlgPadPopup::OnSpin(QLineEdit* pEdit, int direction, QLineEdit* pLimit)
{
    // The step starts from the shown text, because the member may still hold the value from before
    // the user's typing.
    double shown = 0.0;
    if (!ParseFieldNumber(pEdit->text(), shown)) {
        CDataExchange dx(true);
        dx.Fail(pEdit, NotANumberMessage());
        return;
    }
    float value = static_cast<float>(shown);
    if (!StepSpinFloat(value, Units(), -direction))
        return;
    // A hole stepped past the pad's side falls back to that side: with a pad width of 1.5, a step
    // to 1.6 shows 1.5. A pad text that is not a number sets no limit.
    double limit = 0.0;
    if (pLimit && ParseFieldNumber(pLimit->text(), limit) && value > limit)
        value = static_cast<float>(limit);
    pEdit->setText(FormatFieldNumber(value, FieldPrecision::Float));
    // QLineEdit::setText clears the modified mark, so it is set again to make the step count as an
    // edit.
    pEdit->setModified(true);
}

bool CDlgPadPopup::Fail(QLineEdit* pEdit, const QString& message)
{
    return CDataExchange::ReportField(pEdit, message);
}

// The steps go from parsing to checking to storing. A field that cannot be read stops the method
// before the sizes are compared, and shape and hole shape are changed only once nothing can fail
// any more.
bool CDlgPadPopup::Validate()
{
    Ui::CDlgPadPopup& ui = *m_pUi;
    CDataExchange dx(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    // Worked out in copies: after a refusal the popup still holds the shape, the hole shape
    // and the sizes as the user left them, for the next Enter.
    std::int32_t padY = m_padY;
    std::int32_t holeY = m_holeY;
    const PadSizeRefusal refusal =
        CheckPadSizes(m_type, m_shapeEntry == PadShapeList::kRound, m_holeShape == 0, m_padX, padY,
                      m_holeX, holeY, Units());
    // The refusal's field number is the index here, so the order must match the numbering in
    // PadSizeRefusal. The first slot holds no edit, which is why kNone is tested before the array
    // is used.
    QLineEdit* const fields[] = {nullptr, ui.padXEdit, ui.padYEdit, ui.holeXEdit, ui.holeYEdit};
    if (refusal.field != PadSizeRefusal::kNone)
        return Fail(fields[refusal.field], refusal.message);
    // An entry without a shape leaves m_shape as it was.
    if (const std::optional<PadShape> shape = PadShapeList::ShapeOf(m_shapeEntry))
        m_shape = *shape;
    m_padY = padY;
    m_holeY = holeY;
    // From here on only differing sides tell a slot, so a slot with equal sides comes back as a
    // round hole.
    m_holeShape = 0;
    return true;
}
