#pragma once

#include "dialogs/CPropertyPage.h"

#include <cstdint>
#include <memory>

namespace Ui {
class CPagePadPP;
}

// "Power Plane" page of pads: on which layers the pads connect to power planes. Each check is
// 0 unchecked, 1 checked or, for several pads that differ, 2 (leaves each pad's bit).
class CPagePadPP : public CPropertyPage {
    Q_OBJECT

public:
    enum Check { kInner1 = 0, kInner2, kInner3, kInner4, kBottom, kTop, kCheckCount };
    // The pad's plane-connection bit of each check.
    static std::uint32_t PlaneBit(int check);

    explicit CPagePadPP(QWidget* pParent = nullptr);
    ~CPagePadPP() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    Ui::CPagePadPP& Form() { return *m_pUi; }

    // Fills the checks from one pad's bits; with several pads, later ones that differ give 2.
    void AddPad(std::uint32_t planeBits, bool first);
    // The pad's bits after the page: set for 1, cleared for 0, kept for 2.
    std::uint32_t Apply(std::uint32_t planeBits) const;

    int m_checks[kCheckCount] = {};
    bool m_severalPads = false;

private:
    std::unique_ptr<Ui::CPagePadPP> m_pUi;
    class QCheckBox* Box(int check) const;
};
