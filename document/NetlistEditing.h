#pragma once

#include <QString>

#include <memory>

class CLinkArray;
class CTavopcbDoc;
class cNet;

// Steps shared by the netlist and component-list commands.
namespace NetlistEditing {

// One net-membership record for every pad of the net, each at its place in the net's list.
void CollectNetPads(CLinkArray& links, cNet& net);
// The memberships of every net of the document.
void CollectAllNetPads(CLinkArray& links, CTavopcbDoc& doc);
// Every net of the document resets its pads.
void ResetAllNetPads(CTavopcbDoc& doc);
// Every pad without a net that a connection of the net names joins it.
void AttachNetPads(CTavopcbDoc& doc, cNet& net);
// Footprint pads keep their net only while it still lists them; otherwise they join the
// first net that does.
void RelinkNets(CTavopcbDoc& doc);
// Links of the footprints whose identifier is the component to their pad of that pin
// when the pad has no net yet.
void CollectFreePads(CLinkArray& links, CTavopcbDoc& doc, cNet& net, const QString& componentId,
                     const QString& pin);
// Links of the net's pads that belong to a footprint with the identifier and carry the pin.
void CollectMatchingPads(CLinkArray& links, cNet& net, const QString& componentId,
                         const QString& pin);
// Takes the net out of the document's array (its error records go); nullptr when absent.
std::unique_ptr<cNet> TakeNet(CTavopcbDoc& doc, cNet* pNet);

} // namespace NetlistEditing
