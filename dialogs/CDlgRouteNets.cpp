/*
 * Builds the Nets page from its form and adds no behaviour.
 */
#include "dialogs/CDlgRouteNets.h"

#include "dialogs/ui_CDlgRouteNets.h"

CDlgRouteNets::CDlgRouteNets(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Nets"), pParent), m_pUi(std::make_unique<Ui::CDlgRouteNets>())
{
    m_pUi->setupUi(this);
}

CDlgRouteNets::~CDlgRouteNets() = default;
