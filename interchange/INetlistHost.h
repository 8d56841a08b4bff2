#pragma once

#include <memory>
#include <ostream>
#include <vector>

class CTavopcbDoc;
class cCompData;

// What the netlist import needs from the layers above it: the output window's stream and
// the placement of footprints from the parts libraries. The shell installs one; without one
// the messages go nowhere and nothing is placed, so the import works headless.
class INetlistHost {
public:
    virtual ~INetlistHost() = default;
    // Shows the Output bar and opens a stream on the output window, valid until CloseOutput.
    virtual std::ostream& OpenOutput() = 0;
    virtual void CloseOutput() = 0;
    // Places, as one undoable step, a footprint from the libraries for every entry whose ID
    // no footprint on the board carries, reporting each footprint name not found.
    virtual void PlaceComponents(CTavopcbDoc& doc,
                                 const std::vector<std::unique_ptr<cCompData>>& entries) = 0;
};

// The installed one, or nullptr.
INetlistHost* GetNetlistHost();
// Installs one (not owned) and returns the previous one; nullptr removes it.
INetlistHost* SetNetlistHost(INetlistHost* pHost);
