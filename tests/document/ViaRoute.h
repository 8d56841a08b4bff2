#pragma once

#include "model/cPad.h"
#include "model/cTrack.h"

// Attaches a connection routed through a via: the first track runs from the pad to the via,
// the second from the via to the other pad, and each end is recorded on both sides.
inline void AttachThroughVia(cPad& from, cPad& via, cPad& to, cTrack& first, cTrack& second)
{
    first.SetStart(&from);
    first.SetEnd(&via);
    second.SetStart(&via);
    second.SetEnd(&to);
    from.AddTrack(&first);
    via.AddTrack(&first);
    via.AddTrack(&second);
    to.AddTrack(&second);
}
