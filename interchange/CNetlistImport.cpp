/*
 * Turns a format id into a reader and runs one import: the reader parses the file into components
 * and nets, and a command recorded in the document's history puts them on the board. Messages and
 * the placing of footprints go through the installed host, a single pointer for the whole program,
 * so it has to be set before ReadNetlist is called. A failed read records nothing.
 */
#include "interchange/CNetlistImport.h"

#include "document/CNetlistImportCmd.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CEagleNetlistReader.h"
#include "interchange/CImportOutput.h"
#include "interchange/COrcadNetlistReader.h"
#include "interchange/CPads2000NetlistReader.h"
#include "interchange/CPadsPcbNetlistReader.h"
#include "interchange/CTangoNetlistReader.h"
#include "interchange/CWinDraftNetlistReader.h"
#include "interchange/INetlistHost.h"
#include "model/cCompData.h"
#include "model/cNet.h"

namespace {

// Not owned: whoever installs a host keeps it alive until another, or null, takes its place.
INetlistHost* g_pHost = nullptr;

} // namespace

INetlistHost* GetNetlistHost()
{
    return g_pHost;
}

INetlistHost* SetNetlistHost(INetlistHost* pHost)
{
    INetlistHost* pPrevious = g_pHost;
    g_pHost = pHost;
    return pPrevious;
}

std::unique_ptr<CNetlistReader> CNetlistImport::MakeReader(std::int32_t format)
{
    switch (format) {
    // The base class is itself the Protel reader; the other formats derive from it.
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

bool CNetlistImport::ReadNetlist(CTavopcbDoc& doc, std::int32_t format, const QString& path,
                                 bool placeComponents)
{
    std::unique_ptr<CNetlistReader> pReader = MakeReader(format);
    if (!pReader)
        return false;
    INetlistHost* pHost = GetNetlistHost();
    CImportOutput output;
    std::ostream& out = output.Stream();
    out << "\fFormat : " << pReader->GetName().toStdString() << "\n";
    out << "Reading " << path.toStdString() << " ...\n";
    const bool ok = pReader->Read(path, out);
    if (ok) {
        // A damaged record was dropped: the board gets what was read, and the user is told
        // that it is not the whole netlist.
        const std::int32_t skipped = pReader->GetSkippedLines();
        if (skipped == 0)
            out << "Successfully read netlist.\n";
        else
            out << "Netlist read with errors: " << skipped << (skipped == 1 ? " line" : " lines")
                << " skipped.\n";
        auto components = pReader->TakeComponents();
        auto nets = pReader->TakeNets();
        if (placeComponents && pHost)
            pHost->PlaceComponents(doc, components);
        // The command gets pointers to locals of this block but lives on in the history, so it
        // must have what it needs from them by the time Record returns.
        doc.GetHistory().Record(
            std::make_unique<CNetlistImportCmd>(doc, &nets, &components, true, true));
    } else {
        out << "Could not read netlist.\n";
    }
    return ok;
}
