/*
 * Carries power plane settings between a selection of planes and one property page.
 * InitFromSelection fills the page's public fields, the page updates them from its controls, and
 * Changes and Apply then compare them with a plane or write them into an edit copy. Both honour
 * the same marks for "leave this value alone": a cleared m_has flag, an empty net name, -1 for the
 * connection and 2 for the islands.
 */
#include "dialogs/CDlgPlane.h"

#include "model/cPlane.h"

CDlgPlane::CDlgPlane(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent) {}

// Call it once per dialog: each call adds the page to the sheet, and the m_has flags are only
// cleared here, not set again. With no planes the page keeps its own defaults for the values.
void CDlgPlane::InitFromSelection(const std::vector<cPlane*>& planes, const QStringList& netNames,
                                  std::int32_t units)
{
    CDlgPowerPlane& page = m_page;
    m_sheet.AddPage(&page);
    page.m_units = units;
    page.m_netNames = netNames;
    page.m_several = planes.size() > 1;
    if (planes.empty())
        return;
    const cPlane& first = *planes.front();
    page.m_width = first.GetSpokeWidth();
    page.m_clearance = first.GetClearance();
    page.m_netName = first.GetNetName();
    page.m_connect = (first.GetFlags() & cPlane::kConnectByNet) ? 0 : 1;
    page.m_removeIslands = (first.GetFlags() & cPlane::kRemoveIslands) ? 1 : 0;
    for (std::size_t i = 1; i < planes.size(); ++i) {
        const cPlane& p = *planes[i];
        if (p.GetSpokeWidth() != page.m_width)
            page.m_hasWidth = false;
        if (p.GetClearance() != page.m_clearance)
            page.m_hasClearance = false;
        if (p.GetNetName() != page.m_netName)
            page.m_netName.clear();
        // The XOR leaves the bit set only where this plane and the first one disagree, so equal
        // flags keep the first plane's choice.
        if ((p.GetFlags() ^ first.GetFlags()) & cPlane::kConnectByNet)
            page.m_connect = -1;
        if ((p.GetFlags() ^ first.GetFlags()) & cPlane::kRemoveIslands)
            page.m_removeIslands = 2;
    }
}

bool CDlgPlane::Changes(const cPlane& plane) const
{
    const CDlgPowerPlane& page = m_page;
    const bool byNet = plane.GetFlags() & cPlane::kConnectByNet;
    const bool islands = plane.GetFlags() & cPlane::kRemoveIslands;
    // The lock flag alone counts as a change, because Apply clears it.
    return (plane.GetFlags() & cPCBObject::kFlagLocked) || (page.m_connect == 0 && !byNet) ||
           (page.m_connect == 1 && byNet) || (page.m_removeIslands == 0 && islands) ||
           (page.m_removeIslands == 1 && !islands) ||
           (page.m_hasWidth && page.m_width != plane.GetSpokeWidth()) ||
           (page.m_hasClearance && page.m_clearance != plane.GetClearance()) ||
           (!page.m_netName.isEmpty() && page.m_netName != plane.GetNetName());
}

void CDlgPlane::Apply(cPlane& copy) const
{
    const CDlgPowerPlane& page = m_page;
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    if (page.m_connect == 0)
        copy.SetFlags(cPlane::kConnectByNet, cPlane::kConnectByNet);
    else if (page.m_connect == 1)
        copy.SetFlags(0, cPlane::kConnectByNet);
    if (page.m_removeIslands == 0)
        copy.SetFlags(0, cPlane::kRemoveIslands);
    else if (page.m_removeIslands == 1)
        copy.SetFlags(cPlane::kRemoveIslands, cPlane::kRemoveIslands);
    if (page.m_hasWidth)
        copy.SetSpokeWidth(page.m_width);
    if (page.m_hasClearance)
        copy.SetClearance(page.m_clearance);
    if (!page.m_netName.isEmpty())
        copy.SetNetName(page.m_netName);
}
