#pragma once

#include <unordered_map>
#include <vector>

class CLinkArray;
class cPCBObject;

// The order of the attachment lists (a pad's tracks, a track's attached tracks) of the
// objects a set of link records touches, taken while the links stand. Restoring a link
// appends to the list wherever the entry stood, so whoever puts cut links back applies the
// orders afterwards and every list is as it was, as the board file stores it.
class CAttachmentOrders {
public:
    void Clear() { m_orders.clear(); }
    // Takes the lists of the records' objects not taken yet.
    void Capture(const CLinkArray& links);
    // Sorts each list by the order taken; entries it did not hold go last.
    void Apply() const;

private:
    std::unordered_map<cPCBObject*, std::vector<cPCBObject*>> m_orders;
};
