#pragma once

#include "model/BoardCoord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CTavopcbDoc;
class cCompData;
class cPCBObject;

// Places the footprints of a netlist's components from the parts libraries: every component
// whose ID no footprint of the board carries yet gets its footprint (a library item of type
// footprint named by the component's footprint name) from the user library folder, then from
// the standard one, searched depth first. The footprints are laid out in columns from the
// board's top edge down, one column per library footprint, and added as one undoable step.
// Components whose footprint is in no library are reported once per footprint name.
class CFootprintPlacement {
public:
    using Output = std::function<void(const QString&)>;

    // The folders as expanded paths; output takes the lines meant for the output window.
    CFootprintPlacement(CTavopcbDoc& doc, QString userFolder, QString stdFolder, Output output);
    ~CFootprintPlacement();

    // Always true.
    bool PlaceComponents(const std::vector<const cCompData*>& components);

    // Offsets the objects together so the union of their normalised bounding rectangles has
    // its left edge at x and its top edge (largest y) at y; returns its width and height,
    // (0, 0) for no objects.
    static std::pair<std::int32_t, std::int32_t>
    MoveObjectsTo(const std::vector<cPCBObject*>& objects, std::int32_t x, std::int32_t y);

private:
    using OwnedObjects = std::vector<std::unique_ptr<cPCBObject>>;
    void SearchLibraries(const QString& folder, OwnedObjects& list);
    int ReadLibraryFootprints(const QString& path, OwnedObjects& list);
    // The first wanted entry with the footprint name, or end.
    std::vector<const cCompData*>::iterator FindWanted(const QString& footprintName);

    CTavopcbDoc& m_doc;
    QString m_userFolder;
    QString m_stdFolder;
    Output m_output;
    std::vector<const cCompData*> m_wanted; // sorted by footprint name
    std::set<QString> m_visited;            // canonical folders searched, against link loops
    // Cursor of the layout, micrometres.
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_lastWidth = 0;
};
