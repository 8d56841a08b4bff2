#include "model/cPCBObject.h"

// Snapping asks the view's snap grid; until it exists the object offers no candidate.
cPCBObject* cPCBObject::Snap(CPoint&, const CSnapGrid&, std::int64_t&)
{
    return nullptr;
}
