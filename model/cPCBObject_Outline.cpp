#include "model/CGroup.h"
#include "model/SPoly.h"
#include "model/cPCBObject.h"

// The normalised rect, grown by the clearance with kOutlineGrow, as one counter-clockwise ring
// in board coordinates; none for an object of the given net with kOutlineSkipSameNet.
std::unique_ptr<SPoly> cPCBObject::MakeClearanceOutline(std::int32_t /*layer*/, std::uint32_t flags,
                                                        std::int32_t clearance,
                                                        const cNet* pNet) const
{
    if ((flags & kOutlineSkipSameNet) && pNet && m_pGroup && m_pGroup->m_pNet == pNet)
        return nullptr;
    CRect r = m_rect.Normalized();
    if (flags & kOutlineGrow)
        r = r.Inflated(clearance);
    CPoint corners[4] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    LocalToWorld(corners, 4);
    auto outline = std::make_unique<SPoly>();
    outline->SetPoints(corners, 4);
    outline->Orient(1);
    return outline;
}
