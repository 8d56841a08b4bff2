/*
 * Keeps the routing type and net name of the page as combo indexes, loaded in OnInitDialog and
 * stored in OnKillActive, which refuses nothing. The net combo follows the routing type: each
 * change decides anew whether it is enabled.
 */
#include "dialogs/CDlgRouteLayers.h"

#include "dialogs/ui_CDlgRouteLayers.h"

CDlgRouteLayers::CDlgRouteLayers(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Layers"), pParent),
      m_pUi(std::make_unique<Ui::CDlgRouteLayers>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->routingTypeCombo, &QComboBox::currentIndexChanged, this,
            [this] { OnRoutingTypeChanged(); });
}

CDlgRouteLayers::~CDlgRouteLayers() = default;

void CDlgRouteLayers::Exchange(bool save)
{
    // Loading would otherwise fire currentIndexChanged; OnInitDialog calls EnableNetName itself
    // once both combos are set.
    const QSignalBlocker quiet(m_pUi->routingTypeCombo);
    if (save) {
        m_routingType = m_pUi->routingTypeCombo->currentIndex();
        m_netName = m_pUi->netNameCombo->currentIndex();
    } else {
        m_pUi->routingTypeCombo->setCurrentIndex(m_routingType);
        m_pUi->netNameCombo->setCurrentIndex(m_netName);
    }
}

void CDlgRouteLayers::EnableNetName()
{
    m_pUi->netNameCombo->setEnabled(m_pUi->routingTypeCombo->currentIndex() == kPowerPlane);
}

void CDlgRouteLayers::OnInitDialog()
{
    Exchange(false);
    EnableNetName();
}

bool CDlgRouteLayers::OnKillActive()
{
    Exchange(true);
    return true;
}

void CDlgRouteLayers::OnRoutingTypeChanged()
{
    EnableNetName();
}
