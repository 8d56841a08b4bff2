/*
 * Edits the style, unit and end-point marks of dimension lines and shows the choice on a sample
 * line held by the preview widget. A click on one of the controls reads the whole form into the
 * members, and UpdatePreview turns these into flags for the sample. The lines being edited are not
 * touched here.
 */
#include "dialogs/CPageDimLine.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CPageDimLine.h"

CPageDimLine::CPageDimLine(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent), m_pUi(std::make_unique<Ui::CPageDimLine>())
{
    m_pUi->setupUi(this);
}

CPageDimLine::~CPageDimLine() = default;

void CPageDimLine::Exchange(bool save)
{
    CDataExchange dx(save);
    DDX_Radio(dx, {m_pUi->freeRadio, m_pUi->horizontalRadio, m_pUi->verticalRadio}, m_style);
    DDX_Radio(dx, {m_pUi->mmRadio, m_pUi->milRadio, m_pUi->inchesRadio}, m_units);
    DDX_Check(dx, m_pUi->endPointsCheck, m_endPoints);
}

void CPageDimLine::OnInitDialog()
{
    cDimLine& line = m_pUi->preview->m_line;
    line.SetStart({5000, -20000});
    line.SetEnd({25000, -5000});
    line.SetOffset(5000);
    // The unit takes the low bits and the style is multiplied by 16, so vertical with mil gives 2
    // * 16 + 1 = 33. max turns the -1 of differing lines into 0, which previews as free and mm.
    line.SetFlags(static_cast<std::uint32_t>(std::max(m_style, 0) * 16 + std::max(m_units, 0)),
                  cDimLine::kUnitMask | cDimLine::kStyleMask);
    m_pUi->endPointsCheck->setTristate(m_endPoints == 2);
    Exchange(false);
    Exchange(true);
    for (QAbstractButton* p : {static_cast<QAbstractButton*>(m_pUi->freeRadio),
                               static_cast<QAbstractButton*>(m_pUi->horizontalRadio),
                               static_cast<QAbstractButton*>(m_pUi->verticalRadio),
                               static_cast<QAbstractButton*>(m_pUi->mmRadio),
                               static_cast<QAbstractButton*>(m_pUi->milRadio),
                               static_cast<QAbstractButton*>(m_pUi->inchesRadio),
                               static_cast<QAbstractButton*>(m_pUi->endPointsCheck)})
        connect(p, &QAbstractButton::clicked, this, [this] {
            Exchange(true);
            UpdatePreview();
        });
    UpdatePreview();
}

void CPageDimLine::UpdatePreview()
{
    cDimLine& line = m_pUi->preview->m_line;
    std::uint32_t flags =
        static_cast<std::uint32_t>(std::max(m_units, 0) + std::max(m_style, 0) * 16);
    // Differing marks (2) preview as no marks.
    if (m_endPoints == 1)
        flags |= cDimLine::kFlagShowEndPoints;
    line.SetFlags(flags, cDimLine::kUnitMask | cDimLine::kStyleMask | cDimLine::kFlagShowEndPoints);
    line.SetOffset(m_style == 1 ? -5000 : 5000);
    // Done once flags and offset are both in place, and before the repaint is requested.
    line.RecalcBounds(nullptr);
    m_pUi->preview->update();
}

bool CPageDimLine::OnKillActive()
{
    Exchange(true);
    return true;
}
