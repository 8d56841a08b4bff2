#pragma once

#include "document/CBoardIndex.h"
#include "document/CCommandHistory.h"
#include "document/CRatsNestTree.h"
#include "model/BoardCoord.h"
#include "model/DesignRuleValues.h"
#include "model/IBoardDocument.h"
#include "model/IErrorBoard.h"
#include "platform/CDocument.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CDRCErrorList;
class CGroup;
struct Matrix;
class cCompData;
class cFootPrint;
class cNet;
class cPCBObject;
class cPad;
class cPlane;
struct PlaneFill;

// The board document: for the life of an open board the one owner of its board objects,
// nets, component entries, connectivity groups, design rules, error records, outline and
// command history. Lengths are signed 32-bit micrometres with y growing upwards.
class CTavopcbDoc : public CDocument, public IBoardDocument, public IErrorBoard {
    TAVO_DECLARE_DYNAMIC(CTavopcbDoc)

public:
    using ObjectList = IBoardDocument::ObjectList;
    using ObjectPos = IBoardDocument::ObjectPos;
    using OwnedObjects = std::vector<std::unique_ptr<cPCBObject>>;

    // First word of a board file.
    static constexpr std::uint16_t kMagic = 0xA746;
    // Board coordinates stay within +-kCoordinateLimit.
    static constexpr std::int32_t kCoordinateLimit = 2000000;
    // Defaults of a new board when the settings hold none.
    static constexpr std::int32_t kDefaultBoardWidth = 100000; // micrometres
    static constexpr std::int32_t kDefaultBoardHeight = 70000; // micrometres
    // The board rectangle's top-left corner sits at (kBoardMargin, -kBoardMargin).
    static constexpr std::int32_t kBoardMargin = 5000;
    // Bit of the outline flags: the outline is the board rectangle.
    static constexpr std::int32_t kOutlineIsRect = 1;

    // Flags of the object-list operations.
    static constexpr std::uint32_t kRedraw = 1;      // redraw the objects
    static constexpr std::uint32_t kSelect = 2;      // clear the selection; adding selects them
    static constexpr std::uint32_t kSetDocument = 4; // make this the objects' owner document

    // The defaults of a new board, from Settings "Board Width", "Board Height" and "Layers".
    CTavopcbDoc();
    ~CTavopcbDoc() override;

    // Document steps.
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    void OnCloseDocument() override;

    // Object list, in drawing order (later objects are drawn over earlier ones).
    const ObjectList& GetObjects() const { return m_objects; }
    std::size_t GetObjectCount() const { return m_objects.size(); }
    bool Contains(const cPCBObject* pObject) const { return m_index.count(pObject) != 0; }
    ObjectPos GetFirstObjectPosition() const;
    // The object at pos, pos advanced; nullptr at the end.
    cPCBObject* GetNextObject(ObjectPos& pos) const;
    // Appends the object (kRedraw, kSelect, kSetDocument), then it resolves its nets.
    cPCBObject* AddObject(std::unique_ptr<cPCBObject> pObject, std::uint32_t flags);
    // Appends the objects in order; with kSelect the views select exactly them. With places
    // (from RemoveObjects) each object goes back to the place in the list it was taken from.
    void AddObjects(OwnedObjects objects, std::uint32_t flags,
                    const std::vector<std::size_t>* pPlaces = nullptr);
    // Unlinks an object of the list (kRedraw, kSelect): it leaves its group and its error
    // records and is handed back; nullptr when it is not in the list.
    std::unique_ptr<cPCBObject> RemoveObject(cPCBObject* pObject, std::uint32_t flags);
    // The objects of the list among those given, in the order given; pPlaces receives the
    // place (0 = head) each one had.
    OwnedObjects RemoveObjects(const std::vector<cPCBObject*>& objects, std::uint32_t flags,
                               std::vector<std::size_t>* pPlaces = nullptr);
    // Puts the new object in the old one's place in the list (same drawing order); the old one
    // leaves its group and error records and is handed back, the new one resolves its nets.
    // nullptr (and the new object is dropped) when the old one is not in the list.
    std::unique_ptr<cPCBObject> ReplaceObject(cPCBObject* pOld, std::unique_ptr<cPCBObject> pNew);

    // FindNextInRect from the head.
    cPCBObject* FindFirstInRect(ObjectPos& pos, const CRect& rect, std::uint32_t layerMask,
                                std::uint32_t typeMask) const override;
    // From pos on, the first object of a type in typeMask (bit n for type id n), whose bounding
    // rectangle overlaps rect (touching is not enough) and whose layer mask meets layerMask;
    // pos is left after it. nullptr when none. Start with GetFirstObjectPosition.
    cPCBObject* FindNextInRect(ObjectPos& pos, const CRect& rect, std::uint32_t layerMask,
                               std::uint32_t typeMask) const override;
    // FindNextInRect's test over the whole list at once, through the document's spatial index:
    // out receives the objects in list order.
    void FindInRect(const CRect& rect, std::uint32_t layerMask, std::uint32_t typeMask,
                    std::vector<cPCBObject*>& out) const override;
    // The objects whose bounding rectangle, as the search index holds it, overlaps the rectangle
    // (touching is not enough), in list order, without FindInRect's type and layer tests.
    void QueryIndex(const CRect& rect, std::vector<cPCBObject*>& out) const override;
    // Brings the search index up to date with the objects' bounding rectangles, so that
    // queries from several threads at once only read it.
    void SyncSearchIndex() const;
    // Files an object of the list again in the search index under its current bounding
    // rectangle; an object that redraws itself through Hint is refiled already.
    void RefileObject(const CObject* pObject) const;
    // Off: FindInRect walks the whole list instead of the index, with the same results in the
    // same order; tests compare the two.
    void SetSearchIndexEnabled(bool enabled) { m_searchIndexEnabled = enabled; }
    // A footprint being edited on its own: a design-rule check skips the netlist comparison.
    virtual bool IsFootprintDocument() const { return false; }
    // The topmost object that meets the rectangle; nullptr when none.
    cPCBObject* ObjectInRect(const CRect& rect) const;
    // Marks the object and zooms every view to it.
    void HighlightObject(cPCBObject* pObject);
    // Sets the mark bits on the object and on all copper joined to it through touching. The
    // placement places a footprint child on the board.
    void MarkConnected(std::uint32_t markBits, cPCBObject* pObject, bool bottomSide,
                       const Matrix* pPlacement);

    // Extents: the board rectangle united with every object's bounding rectangle.
    const CRect& GetExtents() const override { return m_extents; }
    // Sends the Extents hint when they changed.
    void RecalcExtents();
    // RecalcExtents after objects inside the bounds removed were exchanged for the added ones:
    // when the removed bounds lie strictly inside the extents nothing removed can have held
    // them out, so only the added objects are united in; otherwise all objects are walked.
    void UpdateExtents(const CRect& removedBounds, const std::vector<cPCBObject*>& added);
    // An object that a tool grew in place since its add (a shape sized by its drag, a polygon
    // drawn vertex by vertex) is united into the extents, which are sent with the Extents hint
    // when that changed them.
    void ExtendExtents(const cPCBObject& object);
    // Each coordinate clamped to +-kCoordinateLimit; the outline flags stay.
    void SetBoardRect(const CRect& rect);
    const CRect& GetBoardRect() const { return m_boardRect; }
    // The outline as points: the polygon, or the rectangle's four corners from the lower left
    // counter-clockwise.
    std::vector<CPoint> GetBoardOutline() const override;
    std::span<const CPoint> ViewBoardOutline(std::array<CPoint, 4>& corners) const override;
    bool IsOutlineRect() const { return (m_outlineFlags & kOutlineIsRect) != 0; }
    // The polygon outline's points (empty for the rectangle outline).
    const std::vector<CPoint>& GetOutlinePoints() const { return m_outline; }
    // Hands the polygon points to the caller; the document keeps none.
    std::vector<CPoint> TakeOutlinePoints();
    void SetOutlinePolygon(std::vector<CPoint> points);
    // The outline becomes the rectangle (points dropped) and the board rectangle.
    void SetOutlineRect(const CRect& rect);

    const CPoint& GetOrigin() const { return m_origin; }
    // Undoable: through a "change origin" command; else stored with the GridOrigin and
    // UpdateRulers hints.
    void SetOrigin(std::int32_t x, std::int32_t y, bool undoable);

    std::uint32_t GetEnabledLayers() const override { return m_enabledLayers; }
    void SetEnabledLayers(std::uint32_t mask) { m_enabledLayers = mask; }
    const DesignRuleValues& GetDesignRules() const override { return m_rules; }
    void SetDesignRules(const DesignRuleValues& rules) { m_rules = rules; }
    CDRCErrorList& GetErrorList() override { return *m_pErrors; }

    // Nets and component entries, in array order. Their classes read and write their own
    // records; the document only holds them.
    const std::vector<std::unique_ptr<CObject>>& GetNets() const { return m_nets; }
    const std::vector<std::unique_ptr<CObject>>& GetComponents() const { return m_components; }
    // Appends a net or a component entry, which the document owns from now on.
    void AddNet(std::unique_ptr<cNet> pNet);
    void AddComponent(std::unique_ptr<cCompData> pEntry);
    // The ResolveNets slot of each object (nullptr: every object of the board).
    void ResolveNets(const std::vector<cPCBObject*>* pObjects = nullptr);
    // The first net named exactly so, or nullptr.
    cNet* FindNet(const QString& name) const override;
    void ForEachNet(const std::function<void(cNet&)>& fn) const override;
    bool HoldsObject(const cPCBObject* pObject, cPCBObject** ppFootprint) const override;
    // From pos on (start with GetFirstObjectPosition), the next footprint whose identifier is
    // exactly the text; pos is left after it. nullptr at the end.
    cFootPrint* FindFootprint(const QString& id, ObjectPos& pos) const;
    // Every pad without a net that a connection of the net names (footprint identifier and
    // pin) joins the net.
    void AttachNetPads(cNet& net);
    // Pads of the footprints among the objects (nullptr: all) keep their net only while it
    // still lists (footprint identifier, pin); otherwise they join the first net that does,
    // or none.
    void RelinkNets(const std::vector<cPCBObject*>* pObjects = nullptr);
    // An entry with only the identifier for every component identifier the connections name,
    // first met first; existing entries are not consulted.
    void BuildComponentList();

    // Recomputes the power planes' fills and thermal records, outside the command history.
    // What the planes store changes, so the board is marked modified (closing it asks before
    // the fills are dropped). Every fill is worked out before any becomes its plane's, so a
    // failure on the way (no memory) leaves every plane as it was. A plane whose net is missing
    // is reported and left as it was; "All copper was removed" follows once all are filled.
    // shapeRegions: the mode of the photoplot shapes worked out after each fill (the
    // manufacturing output's regions or single triangles). The number of planes filled.
    std::size_t UpdatePlanes(const std::vector<cPlane*>& planes, bool shapeRegions);
    // UpdatePlanes in its two steps, for a command that changes more: the fills worked out,
    // the planes as they were (planes whose net is missing reported and left out), then made
    // the planes' own, a step that cannot fail but for its messages.
    using PlaneFills = std::vector<std::pair<cPlane*, PlaneFill>>;
    static PlaneFills ComputePlaneFills(const std::vector<cPlane*>& planes);
    std::size_t ApplyPlaneFills(PlaneFills&& fills, bool shapeRegions);
    // The same for one plane; false when it was left as it was.
    bool UpdatePlane(cPlane& plane, bool shapeRegions = true);
    // The power planes, in list order, whose fill is older than the copper it covers
    // (cPlane::IsFillCurrent), and with withoutFill those that have no fill.
    std::vector<cPlane*> PlanesNeedingUpdate(bool withoutFill);
    // The fills read with the board count as made from the board as read until their checks
    // (cPlane::StepFillCheck) say otherwise.
    void AdoptPlaneFills();
    // The board's idle step as the application's idle handler makes it: ConnectivityIdleStep,
    // and when that wants no more, in what is left of the same budget, a step of the check of a
    // fill read with the board (gathered, and started once all is gathered; none in a step that
    // rebuilt connectivity). True while more steps are wanted.
    bool IdleStep();

    // Commands.
    CCommandHistory& GetHistory() { return m_history; }
    // The description of the command Undo or Redo would act on, or an empty text (the undo and
    // redo menu items show them).
    QString GetUndoDescription() const;
    QString GetRedoDescription() const;
    // Takes the objects (the list is left empty) into an "add object(s)" command; false for
    // an empty list.
    bool AddWithUndo(OwnedObjects& objects);
    // A "remove object(s)" command for objects of the board.
    bool RemoveWithUndo(const std::vector<cPCBObject*>& objects);
    // Adds copies of the caller's objects with one command; the list then names the copies.
    // Links among the objects carry over to the copies, links to other objects do not.
    bool AddCopies(std::vector<cPCBObject*>& objects);
    // CCommandHistory::CancelLast, which says when a caller may use it.
    bool CancelLastCommand() { return m_history.CancelLast(); }
    QStringList FillUndoList() const { return m_history.FillUndoList(); }
    QStringList FillRedoList() const { return m_history.FillRedoList(); }

    // "Project Settings" with the pages of ProjectSettingsSheet's bits.
    void OnProjectSettings(std::uint32_t pages);
    // Command 32804 "Refresh Rats Nest": every pad's net is looked up again from the netlist,
    // every object resolves its nets and the connectivity is rebuilt at idle time.
    static constexpr std::uint32_t kIdRefreshRatsNest = 32804;
    void OnRefreshRatsNest();

    // Connectivity state: groups are derived data rebuilt at idle time after a change.
    void MarkConnectivityDirty();
    // No rebuild pending.
    void ResetConnectivityIdle();
    bool IsConnectivityDirty() const { return m_connectivityDirty != 0; }
    // Every object leaves its group and the group array is emptied; with redraw each
    // group's ratsnest line is erased first.
    void ClearConnectivity(bool redraw);
    // Takes one reference on a new group.
    void AddGroup(CGroup* pGroup) override;
    const std::vector<CGroup*>& GetGroups() const override { return m_groups; }
    // One step of the idle rebuild; true while more steps are wanted. A rebuild takes three
    // steps on a small board; on a big one the nets are regrouped over several steps, each
    // kept near the step budget, so the program stays responsive.
    bool ConnectivityIdleStep();
    // Microseconds of work one idle step does before it hands back (at least one net, or one
    // slice of a big net, per step).
    void SetConnectivityStepBudget(std::int64_t microseconds) { m_stepBudget = microseconds; }
    // Clears the error mark (also the net highlight) on every object.
    void ClearErrorMarks() override;

    // Sends a hint to every view.
    void Hint(UpdateHint hint, const UpdateArg& arg = {}) override
    {
        // An object that redraws itself may have moved: its own search entry follows. A redraw
        // of everything follows edits that did not say which objects they changed.
        if (hint == UpdateHint::InvalidateObject)
            RefileObject(arg.Object());
        else if (hint == UpdateHint::RedrawAll) {
            m_searchIndex.MarkStale();
            ++m_edits;
        }
        UpdateAllViews(nullptr, hint, arg);
    }

    // Moves the objects, nets, component entries, outline, origin, layers and rules of a
    // loaded document into this one (a template becoming a new board).
    void TakeContentsFrom(CTavopcbDoc& source);

private:
    // Reaches the net and component arrays themselves for the commands that edit them.
    friend class CNetlistArrays;
    // The design-rule check regroups the board itself: it runs ClearMarks, SettleGroups and
    // RebuildAllRatsNest.
    friend class CDRCTask;

    ObjectList m_objects;
    // The spatial index of the searches, of this document's views too: told of every object
    // linked, unlinked or exchanged in place and of objects that redraw themselves; rebuilt
    // when the whole list changes.
    mutable CBoardIndex m_searchIndex;
    bool m_searchIndexEnabled = true;
    std::unordered_map<const cPCBObject*, ObjectList::iterator> m_index;
    std::vector<std::unique_ptr<CObject>> m_nets; // cNet
    // Nets that pads name but the net array does not hold (a pad's record stores its net in
    // full then): kept apart, so that the pads keep their net and the board saves as it read.
    std::vector<std::unique_ptr<CObject>> m_strayNets;  // cNet
    std::vector<std::unique_ptr<CObject>> m_components; // cCompData
    std::vector<CGroup*> m_groups;                      // one reference each
    CRect m_extents;
    CRect m_boardRect;
    CPoint m_origin;
    std::uint32_t m_enabledLayers;
    std::vector<CPoint> m_outline;
    std::int32_t m_outlineFlags = kOutlineIsRect;
    std::unique_ptr<CDRCErrorList> m_pErrors;
    CCommandHistory m_history;
    std::int32_t m_connectivityDirty = 1;
    // The planes whose fill read with the board may still wait for its check to start. Only
    // those the list holds are looked at: one that left it may come back with an undo, and
    // the place of one that is gone may hold another object.
    std::vector<cPCBObject*> m_checkPlanes;
    // Edits of the object list, of objects in place (they redraw) and of connectivity, counted:
    // a plane check gathered over several idle steps starts again when the count moved.
    mutable std::uint64_t m_edits = 0;
    std::uint64_t m_planeCheckEdits = 0;
    std::int32_t m_connectivityIndex = 0;
    std::int32_t m_connectivityPhase = 0;
    // The pad of the net at m_connectivityIndex where the next step goes on regrouping it.
    std::size_t m_connectivityPad = 0;
    // The place in the object list where the next step goes on clearing, regrouping changed
    // footprints or pruning.
    std::size_t m_connectivityObject = 0;
    // The lines of the net at m_connectivityIndex while they take more than one step.
    std::optional<CRatsNestTree> m_ratsNest;
    // A step, with the unit of work it ends on, stays within half a frame at 60 Hz on a busy
    // machine.
    std::int64_t m_stepBudget = 5000; // microseconds
    DesignRuleValues m_rules;

    void StoreContents(CArchive& ar);
    void LoadContents(CArchive& ar);
    // BuildNetGroups from the pad m_connectivityPad on. False, with m_connectivityPad where
    // the next slice goes on, when outOfTime answers true first; it is asked between pads of a
    // big net and before its ratsnest, so a net of a few pads is always one slice.
    bool BuildNetGroupsSlice(cNet& net, const std::function<bool()>& outOfTime);
    // Whether the step budget is used up since the call (a step's look at the clock).
    std::function<bool()> StepClock() const;
    // ConnectivityIdleStep and the plane check's step on a step's clock; the plane check's is
    // false once no check is left to start.
    bool ConnectivityStep(const std::function<bool()>& outOfTime);
    bool PlaneCheckStep(const std::function<bool()>& outOfTime);
    // fn for the objects from the m_connectivityObject-th on, outOfTime asked every so many
    // objects. False, with m_connectivityObject at the next object, when it answered true;
    // true, and m_connectivityObject 0, once the list is done.
    bool ForObjectsSliced(const std::function<void(cPCBObject&)>& fn,
                          const std::function<bool()>& outOfTime);
    // After PruneObject for every object: groups only the array holds go.
    void DropUnheldGroups();
    // Loading: the object list, linked into the board. Every object's coordinates are checked
    // once the board holds them all (the file is refused if one is out of range), and the
    // board's own pads belong to no footprint, whatever their records name. Gives the
    // footprints read, in list order.
    std::vector<const cFootPrint*> LoadObjectList(CArchive& ar);
    // After a load: every label a footprint names is a text of the board that names the
    // footprint, or the file is malformed.
    void CheckLabels(const std::vector<const cFootPrint*>& footprints) const;
    // The extents before any object is united in: the board rectangle, brought in line with a
    // polygon outline first.
    CRect OutlineExtents();
    // The power planes in list order.
    std::vector<cPlane*> Planes() const;
    // The planes whose checks started leave m_checkPlanes; after an edit since the last look,
    // the checks being gathered start again.
    void RegatherPlaneChecks();
    // Sends the Extents hint when they changed.
    void SetExtents(const CRect& extents);
    void LinkObject(std::unique_ptr<cPCBObject> pObject);
    void LinkObjectAt(ObjectList::iterator before, std::unique_ptr<cPCBObject> pObject);
    std::unique_ptr<cPCBObject> UnlinkObject(cPCBObject* pObject);
    // After a load: every object's own pass and the board's extents; every net keeps exactly
    // the pads that name it, each once, and a pad its net does not list joins the end of the
    // list; linear in the pads.
    void AfterLoad(const CArchive& ar);
    // ResolveNets of a board just read, in fixed pieces on the piece threads. Each object marks
    // itself, its children and their footprint (all inside the one object of the list) and the
    // nets its pads name, a bit set atomically whichever thread sets it first; a board just
    // read holds no groups for a pad to leave.
    void ResolveLoadedNets();
    // The design-rule records of the net go and its pads lose their net: the net is about to
    // be deleted.
    void ReleaseNet(cNet& net);

    // Connectivity steps, run by the idle rebuild and by the design-rule check.

    // Visited marks go, and the processed bits of the groups; with redrawMarks error marks go
    // too (redrawn), with dropGroups every object leaves its group.
    void ClearMarks(bool redrawMarks, bool dropGroups);
    // Regroups the pads of the net along their explicit copper links and rebuilds its
    // ratsnest lines.
    void BuildNetGroups(cNet& net);
    // Regroups the changed pads of the object when it is a changed footprint.
    void UpdateChangedFootprint(cPCBObject& object);
    // After a check: every object (footprint children too) holds the root of its group's
    // chain; the groups lose their processed bit, and those only the array holds leave it,
    // together with every group that is no longer a root (whatever its place in the array).
    void SettleGroups();
    // Gives the group to the pad and all copper linked to it. A footprint pad reached with a
    // group of another net is a short: it is recorded and the flood stops there.
    void FloodFromPad(cPad* pPad, CGroup* pGroup);
    void FloodFromObject(cPCBObject* pObject, CGroup* pGroup);
    // Every group processed, then the ratsnest of every net with more than one pad.
    void RebuildAllRatsNest();
};
