#pragma once

#include "dialogs/CPropertyPage.h"

#include <memory>

namespace Ui {
class CDlgRouteNets;
}

// "Nets" of the routing options: the list "Nets to Route" and an "All" button. A page of the
// routing feature that is not built: it holds no data and nothing in the program shows it.
class CDlgRouteNets : public CPropertyPage {
    Q_OBJECT
public:
    explicit CDlgRouteNets(QWidget* pParent = nullptr);
    ~CDlgRouteNets() override;

    Ui::CDlgRouteNets& Form() { return *m_pUi; }

private:
    std::unique_ptr<Ui::CDlgRouteNets> m_pUi;
};
