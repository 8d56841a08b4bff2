/*
 * Describes a pad joined to a wrong or unexpected net, answering from the names and pointers
 * stored at construction. The base class gets only placeholder values, so the overrides here
 * supply the type, text and comparisons.
 */
#include "model/CPadNetError.h"

TAVO_IMPLEMENT_DYNAMIC(CPadNetError, CDRCError)

CPadNetError::CPadNetError(cPCBObject* pFootprint, cPCBObject* pPad, const cNet* pNet,
                           const QString& footprintId, const QString& pinName,
                           const QString& netName)
    : CDRCError(-1, QString(), nullptr, nullptr), m_pFootprint(pFootprint), m_pPad(pPad),
      m_pNet(pNet), m_footprintId(footprintId), m_pinName(pinName), m_netName(netName)
{
}

std::int32_t CPadNetError::GetType() const
{
    return DRCError::kShortedNet;
}

void CPadNetError::GetText(QString& text) const
{
    if (m_pNet)
        text = QStringLiteral("Component %1, pad %2 shorted to net %3")
                   .arg(m_footprintId, m_pinName, m_netName);
    else
        text = QStringLiteral("Component %1, pad %2 extra net").arg(m_footprintId, m_pinName);
}

bool CPadNetError::Involves(const cPCBObject* pObject) const
{
    // Null is refused first, as it would otherwise match a record whose own pad or footprint
    // pointer is null.
    return pObject && (pObject == m_pPad || pObject == m_pFootprint);
}

bool CPadNetError::IsSame(std::int32_t type, const void* x, const void* y) const
{
    // A null y matches a record that was made without a net.
    return type == DRCError::kShortedNet && x == m_pPad && y == m_pNet;
}

void CPadNetError::ZoomTo(IErrorBoard&, IErrorView&) const {}

bool CPadNetError::StillValid(const IErrorBoard&) const
{
    return false;
}
