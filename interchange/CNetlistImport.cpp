#include "interchange/CNetlistImport.h"

#include "interchange/CEagleNetlistReader.h"
#include "interchange/COrcadNetlistReader.h"
#include "interchange/CPads2000NetlistReader.h"
#include "interchange/CPadsPcbNetlistReader.h"
#include "interchange/CTangoNetlistReader.h"
#include "interchange/CWinDraftNetlistReader.h"

std::unique_ptr<CNetlistReader> CNetlistImport::MakeReader(std::int32_t format)
{
    switch (format) {
    case kProtel:
        return std::make_unique<CNetlistReader>();
    case kTango:
        return std::make_unique<CTangoNetlistReader>();
    case kPadsPcb:
        return std::make_unique<CPadsPcbNetlistReader>();
    case kPads2000:
        return std::make_unique<CPads2000NetlistReader>();
    case kWinDraft:
        return std::make_unique<CWinDraftNetlistReader>();
    case kOrcad:
        return std::make_unique<COrcadNetlistReader>();
    case kEagle:
        return std::make_unique<CEagleNetlistReader>();
    default:
        return nullptr;
    }
}
