#include "model/cPCBObject.h"

#if __has_include("model/SPoly.h")
#include "model/SPoly.h"
#else
// Returning a std::unique_ptr needs the complete class; this stands in until polygon sets exist.
class SPoly {};
#endif

// The rect as a one-ring polygon set; until polygon sets exist no outline is made and callers
// skip the object.
std::unique_ptr<SPoly> cPCBObject::MakeClearanceOutline(std::int32_t, std::uint32_t, std::int32_t,
                                                        const cNet*) const
{
    return nullptr;
}
