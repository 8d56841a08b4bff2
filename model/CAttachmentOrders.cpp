/*
 * Remembers how the attachment lists of pads and tracks were ordered and later sorts the present
 * lists back into that order. Capture() has to run before the links are cut and Apply() after they
 * are restored. The map holds plain pointers, so the owners must still exist when Apply() runs.
 */
#include "model/CAttachmentOrders.h"

#include "model/CLinkArray.h"
#include "model/cPad.h"
#include "model/cTrack.h"

#include <algorithm>

void CAttachmentOrders::Capture(const CLinkArray& links)
{
    const auto capture = [this](CObject* pObject) {
        auto* p = dynamic_cast<cPCBObject*>(pObject);
        // The first capture of an object wins: a later call, made when some of its links may
        // already be cut, does not overwrite the full order. Null and other kinds of object are
        // passed over.
        if (!p || m_orders.count(p))
            return;
        if (p->ClassType() == cPCBObject::kTypePad) {
            m_orders.emplace(p, static_cast<cPad*>(p)->GetAttachedTracks());
        } else if (p->ClassType() == cPCBObject::kTypeTrack) {
            const auto& list = static_cast<cTrack*>(p)->GetAttached();
            m_orders.emplace(p, std::vector<cPCBObject*>(list.begin(), list.end()));
        }
    };
    for (const LinkRecord& r : links) {
        capture(r.pObject);
        capture(r.pTarget);
        capture(r.pExtra);
    }
}

void CAttachmentOrders::Apply() const
{
    for (const auto& entry : m_orders) {
        cPCBObject* const pOwner = entry.first;
        const auto& order = entry.second;
        std::unordered_map<const cPCBObject*, std::size_t> rank;
        for (std::size_t i = 0; i < order.size(); ++i)
            rank.emplace(order[i], i);
        // With A, B, C taken and A, C, X, B present, the ranks are 0, 2, 3, 1 and the result is A,
        // B, C, X. Entries not taken share the last rank, and the stable sort keeps their present
        // order.
        const auto rankOf = [&](const cPCBObject* p) {
            const auto it = rank.find(p);
            return it == rank.end() ? order.size() : it->second;
        };
        const auto byRank = [&](const cPCBObject* a, const cPCBObject* b) {
            return rankOf(a) < rankOf(b);
        };
        if (pOwner->ClassType() == cPCBObject::kTypePad) {
            auto& pad = static_cast<cPad&>(*pOwner);
            std::vector<cPCBObject*> list = pad.GetAttachedTracks();
            std::stable_sort(list.begin(), list.end(), byRank);
            pad.SetAttachedTracks(std::move(list));
        } else {
            auto& track = static_cast<cTrack&>(*pOwner);
            std::vector<cTrack*> list = track.GetAttached();
            std::stable_sort(list.begin(), list.end(), byRank);
            track.SetAttached(std::move(list));
        }
    }
}
