/*
 * Merges the power plane bits of the selected pads into six check states and applies the result to
 * each pad's bits. The opener feeds the pads through AddPad, the page shows and reads back
 * m_checks, and Apply gives the new bits. PlaneBit and Box must keep the same index order, as
 * m_checks links them by position.
 */
#include "dialogs/CPagePadPP.h"

#include "dialogs/ui_CPagePadPP.h"

std::uint32_t CPagePadPP::PlaneBit(int check)
{
    // Top 0x8, Bottom 0x10, Inner 1..4 0x20..0x100, as the pads store them.
    static constexpr std::uint32_t kBits[kCheckCount] = {0x20, 0x40, 0x80, 0x100, 0x10, 0x8};
    return kBits[check];
}

CPagePadPP::CPagePadPP(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Power Plane"), pParent),
      m_pUi(std::make_unique<Ui::CPagePadPP>())
{
    m_pUi->setupUi(this);
}

CPagePadPP::~CPagePadPP() = default;

QCheckBox* CPagePadPP::Box(int check) const
{
    QCheckBox* const boxes[kCheckCount] = {m_pUi->inner1Check, m_pUi->inner2Check,
                                           m_pUi->inner3Check, m_pUi->inner4Check,
                                           m_pUi->bottomCheck, m_pUi->topCheck};
    return boxes[check];
}

void CPagePadPP::AddPad(std::uint32_t planeBits, bool first)
{
    for (int i = 0; i < kCheckCount; ++i) {
        const int state = (planeBits & PlaneBit(i)) ? 1 : 0;
        // The first pad sets the states; a later mismatch gives 2, which no pad can undo because
        // state is only 0 or 1.
        if (first)
            m_checks[i] = state;
        else if (m_checks[i] != state)
            m_checks[i] = 2;
    }
}

// State 2 keeps the pad's own bit: with top 1, bottom 2 and the inners 0, 0x30 becomes 0x18. Bits
// outside the six pass through.
std::uint32_t CPagePadPP::Apply(std::uint32_t planeBits) const
{
    for (int i = 0; i < kCheckCount; ++i) {
        if (m_checks[i] == 1)
            planeBits |= PlaneBit(i);
        else if (m_checks[i] == 0)
            planeBits &= ~PlaneBit(i);
    }
    return planeBits;
}

void CPagePadPP::OnInitDialog()
{
    for (int i = 0; i < kCheckCount; ++i) {
        QCheckBox* pBox = Box(i);
        pBox->setTristate(m_severalPads);
        pBox->setCheckState(m_checks[i] == 2   ? Qt::PartiallyChecked
                            : m_checks[i] == 1 ? Qt::Checked
                                               : Qt::Unchecked);
    }
}

bool CPagePadPP::OnKillActive()
{
    // Before OnInitDialog the boxes don't show m_checks yet, and reading them would overwrite the
    // merged states.
    if (!IsInitialised())
        return true;
    for (int i = 0; i < kCheckCount; ++i) {
        const Qt::CheckState state = Box(i)->checkState();
        m_checks[i] = state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0;
    }
    return true;
}
