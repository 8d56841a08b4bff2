#pragma once

#include "dialogs/CPropertyPage.h"

#include <memory>

namespace Ui {
class CDlgRouteLayers;
}

// "Layers" of the routing options: the layer list, the "Routing Type" of a layer and, for a
// power plane, its "Net Name". A page of the routing feature that is not built: nothing in the
// program shows it, and nothing reads what it holds.
class CDlgRouteLayers : public CPropertyPage {
    Q_OBJECT
public:
    // Items of "Routing Type".
    static constexpr int kNoRoute = 0;
    static constexpr int kSignal = 1;
    static constexpr int kSignalHorizontal = 2;
    static constexpr int kSignalVertical = 3;
    static constexpr int kPowerPlane = 4;

    explicit CDlgRouteLayers(QWidget* pParent = nullptr);
    ~CDlgRouteLayers() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    // "Net Name" is open only for a power plane.
    void OnRoutingTypeChanged();

    Ui::CDlgRouteLayers& Form() { return *m_pUi; }

    int m_routingType = kSignal; // item index
    int m_netName = -1;          // item index; -1 none

private:
    std::unique_ptr<Ui::CDlgRouteLayers> m_pUi;

    void Exchange(bool save);
    void EnableNetName();
};
