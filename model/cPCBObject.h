#pragma once

#include "model/BoardCoord.h"
#include "model/COLORREF.h"
#include "model/Matrix.h"
#include "platform/CObject.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CDRCErrorList;
class CDrawContext;
class CGroup;
class CLinkArray;
class CObjectExporter;
class CSnapGrid;
class IBoardDocument;
class IEditTransaction;
class IBoardView;
class QMenu;
class SPoly;
class cNet;
struct DesignRuleValues;
struct LinkRecord;
struct ThermalRecord;

// Base of every object that lies on a board. Coordinates are signed 32-bit micrometres with y
// up, angles tenths of a degree, layers indices of the layer table. The document owns its
// objects; the group is a counted reference set only by connectivity; the owner document is
// not owned.
class cPCBObject : public CObject {
    TAVO_DECLARE_SERIAL(cPCBObject)

public:
    // Flag bits shared by all classes; bits 0..8 belong to the derived classes.
    static constexpr std::uint32_t kFlagChanged = 0x00200000; // since the last connectivity pass
    static constexpr std::uint32_t kFlagVisited = 0x01000000; // visited in the current pass
    static constexpr std::uint32_t kFlagLocked = 0x04000000;
    static constexpr std::uint32_t kFlagDRCError = 0x10000000; // also the net highlight
    static constexpr std::uint32_t kFlagHidden = 0x20000000;   // hidden during an edit
    static constexpr std::uint32_t kFlagInEdit = 0x40000000;   // part of an edit transaction
    static constexpr std::uint32_t kFlagMark = 0x80000000;     // scratch mark
    // What survives a copy (bits 21, 24 and 28 cleared) and a load or a store (also 29..31
    // cleared).
    static constexpr std::uint32_t kCopyFlagMask = 0xEEDFFFFF;
    static constexpr std::uint32_t kLoadFlagMask = 0x0EDFFFFF;

    // Type ids of GetType; a type mask has bit n for type id n.
    static constexpr std::int32_t kTypeBase = -1;
    static constexpr std::int32_t kTypeRectangle = 0;
    static constexpr std::int32_t kTypeObround = 1;
    static constexpr std::int32_t kTypeEllipse = 2;
    static constexpr std::int32_t kTypePoly = 3;
    static constexpr std::int32_t kTypeText = 4;
    static constexpr std::int32_t kTypePad = 5;
    static constexpr std::int32_t kTypeTrack = 6;
    static constexpr std::int32_t kTypeFootPrint = 7;
    static constexpr std::int32_t kTypeArc = 8;
    static constexpr std::int32_t kTypeDimLine = 9;
    static constexpr std::int32_t kTypePlane = 10;
    static constexpr std::int32_t kTypeBitmap = 11;
    static constexpr std::uint32_t TypeMask(std::int32_t type) { return 1u << type; }

    // Bits of MakeClearanceOutline's flags.
    static constexpr std::uint32_t kOutlineGrow = 1;        // grow by the clearance
    static constexpr std::uint32_t kOutlineSkipSameNet = 2; // none when the group has the net
    static constexpr std::uint32_t kOutlineTrackNet = 4;    // tracks: like 2
    static constexpr std::uint32_t kOutlineTrackPlanePad = 8;

    // "no outline point" of NearestOutlinePoint.
    static constexpr std::int32_t kNoOutlinePoint = 0x7FFFFFFF;

    // Flags 0, layer 0, empty rect, no document, no group.
    cPCBObject();
    // Flags of the source under kCopyFlagMask, its layer and rect; the given document; no group.
    cPCBObject(const cPCBObject& source, IBoardDocument* pDocument);
    cPCBObject(const cPCBObject&) = delete;
    cPCBObject& operator=(const cPCBObject&) = delete;
    // Releases the group reference.
    ~cPCBObject() override;

    // The virtual operations, in their fixed order.
    void Serialize(CArchive& ar) override;
    // A copy made with the copy constructor for the document; the base makes none.
    virtual std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const;
    // Destroys the object; only for an object nobody else owns.
    virtual void Delete();
    virtual int Export(CObjectExporter& exporter) const;
    virtual void CollectLinks(CLinkArray& links);
    virtual void RestoreLink(const LinkRecord& link);
    virtual void BreakLink(const LinkRecord& link);
    virtual void TakeOverLinks(cPCBObject* pReplacement);
    // The copper area grown by the clearance as a polygon set, or none (kOutline... flags).
    virtual std::unique_ptr<SPoly> MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                        std::int32_t clearance,
                                                        const cNet* pNet) const;
    virtual int AddPlaneConnections(std::vector<ThermalRecord>& list, std::int32_t clearance,
                                    std::int32_t layer, const cNet* pNet);
    // Copies the geometry of an object of the same class.
    virtual void CopyGeometry(const cPCBObject& source);
    virtual void StretchAttached(IEditTransaction& transaction);
    // Resizes by handle 1..8 to the board point; key flags are for the derived classes.
    virtual int MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                           IBoardView* pView);
    virtual void SetRect(const CRect& rect, IBoardView* pView);
    virtual void Offset(std::int32_t dx, std::int32_t dy);
    virtual void Transform(const Matrix& matrix);
    virtual void Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView);
    virtual void Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // With a view: repaints the bounding rect grown by 5 pixels; without: the owner document
    // sends update hint 1 with the object.
    virtual void Invalidate(IBoardView* pView);
    // Threads: a picture is drawn in bands side by side (CWorkerPool), each band calling Draw
    // of the objects in its rows with a draw context of its own, while the board is not
    // changed. Draw then reads the object and writes only into the context: it keeps nothing
    // in the object and nothing program-wide (font caches, shared pens) unless DrawsBesideOthers
    // says no, and the view then draws the picture in one piece.
    virtual void Draw(CDrawContext& dc);
    // Whether Draw may run beside the Draw of other objects on other threads, as above. No
    // unless the class says so.
    virtual bool DrawsBesideOthers() const { return false; }
    // mode 0 nothing, 1 selected, 2 the dominant (last) object of the selection.
    virtual void DrawSelected(CDrawContext& dc, int mode);
    // Threads: after a board is read, every top-level object's AfterSerialize runs in list
    // order on one thread (pads and tracks look at each other's links), beside passes that
    // only read the objects' bounds and the pads' nets, and beside the nets' own
    // AfterSerialize, which changes only the net. It settles the object's own links and
    // those of its children; it touches no other object of the board.
    virtual void AfterSerialize();
    virtual bool IsInEdit() const;
    virtual void SetMark(bool on);
    // flags := (flags & ~mask) | (value & mask); returns the mask.
    virtual std::uint32_t SetFlags(std::uint32_t value, std::uint32_t mask);
    // Threads: after a load the top-level objects resolve in ranges side by side, none of an
    // object's children in another range. An object changes itself and its children; what
    // it shares with others (its net's flags, the count of a connectivity group it lets go
    // of) changes atomically.
    virtual void ResolveNets();
    // The rect, normalised, in board coordinates.
    virtual CRect GetBoundingRect() const;
    virtual void AddLinkedObjects(std::vector<cPCBObject*>& list);
    virtual void LocalToWorld(CPoint* points, int n) const;
    virtual void WorldToLocal(CPoint* points, int n) const;
    virtual int GetHandleCount() const;
    // Board position of handle 1..8 (any other number: handle 1).
    virtual CPoint GetHandlePoint(int handle) const;
    // The handle's hit box in board coordinates, normalised.
    virtual CRect GetHandleRect(int handle, const IBoardView& view) const;
    virtual Qt::CursorShape GetHandleCursor(int handle) const;
    virtual void SetDocument(IBoardDocument* pDocument);
    virtual int GetAnchorCount() const;
    // Moves point to a nearer snap candidate of the object and returns the object, or returns
    // none and changes nothing. bestSq is the best squared distance so far (square micrometres).
    virtual cPCBObject* Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq);
    // Anchor 1..GetAnchorCount in board coordinates.
    virtual CPoint GetAnchorPoint(int index) const;
    virtual std::int32_t NearestOutlinePoint(CPoint& point, int handle, const CSnapGrid* pGrid);
    // selected: the handle hit (1..n) or 0; else 1 when the point lies on the object.
    virtual int HitTest(std::int32_t x, std::int32_t y, const IBoardView* pView,
                        bool selected) const;
    // GetLayerMask when the object meets the rect or polygon, else 0.
    virtual std::uint32_t IntersectsRect(const CRect& rect) const;
    virtual std::uint32_t IntersectsPolygon(const CPoint* points, int n) const;
    // A layer index or one of the codes 34 all, 35 conductor, 36 inner layers.
    virtual bool IsOnLayer(std::int32_t code) const;
    virtual std::int32_t GetType() const;
    // The type id of the object's class, for tests before a downcast: GetType, except that a
    // plain box whose kind word is not 0, 1 or 2 (a damaged file may hold any) gives -1, so
    // it is never taken for a pad, a text, a track or a footprint.
    std::int32_t ClassType() const;
    // The type id that type-mask searches go by: ClassType, except that a box of any kind word
    // is found as a box (a rectangle), so that a search for pads or tracks never yields one.
    std::int32_t SearchType() const;
    virtual std::uint32_t GetLayerMask() const;
    // Whether GetLayerMask meets the mask; a footprint answers from its first child on one of
    // those layers, without gathering the mask of all of them.
    virtual bool MeetsLayerMask(std::uint32_t mask) const { return (GetLayerMask() & mask) != 0; }
    // The test of the board's searches by rectangle: a SearchType in typeMask (bit n for type
    // id n), a bounding rectangle that overlaps the normalised area (touching is not enough)
    // and a layer mask that meets layerMask.
    bool MeetsSearch(const CRect& area, std::uint32_t layerMask, std::uint32_t typeMask) const;
    virtual bool Edit(IBoardView* pView);
    virtual bool EditProperties(IBoardView* pView);
    virtual void AppendContextMenu(QMenu* pMenu);
    // At most 260 characters.
    virtual QString GetToolTip() const;
    // Threads: the design-rule check measures a slice of the board's objects in pieces side
    // by side (CDRCTask), the board and its search index unchanged meanwhile. CheckDRC then
    // only reads the board and reports into errors, whose findings belong to its piece; what
    // the findings change (marks, connectivity) is applied afterwards on the checking thread.
    virtual int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors,
                         const Matrix* pPlacement, bool bottomSide);
    virtual int MergeConnectivity(cPCBObject& other, const DesignRuleValues& rules,
                                  CDRCErrorList& errors);
    // The check of the object marks it visited, now or when the list's findings are applied.
    void MarkVisited(CDRCErrorList& errors);
    // Copper distances in micrometres (never below 0), or exactly -1.0 when the object is not
    // on the layer; the placement applies after the object's own transform.
    virtual double DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, std::int32_t layer,
                                     const Matrix* pPlacement) const;
    virtual double DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                                     const Matrix* pPlacement, bool insideTest) const;
    virtual double DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                                      const Matrix* pPlacement) const;
    virtual double DistanceToArc(const CRect& box, CPoint start, CPoint end,
                                 const Matrix& arcMatrix, std::int32_t layer,
                                 const Matrix* pPlacement) const;
    virtual double DistanceToShape(const CRect& box, const Matrix& ellipseMatrix,
                                   std::int32_t layer, const Matrix* pPlacement) const;
    virtual bool IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                               const Matrix* pOwnPlacement, bool bottomSide) const;
    // The new group gains a reference before the old one loses its own; returns the group.
    virtual CGroup* SetGroup(CGroup* pGroup);

    std::uint32_t GetFlags() const { return m_flags; }
    std::int32_t GetLayer() const { return m_layer; }
    void SetLayer(std::int32_t layer) { m_layer = layer; }
    // As held, not normalised, in local coordinates for classes with a local transform.
    const CRect& GetRect() const { return m_rect; }
    IBoardDocument* GetDocument() const { return m_pDocument; }
    CGroup* GetGroup() const { return m_pGroup; }
    // A number that no other object, or other state of this object, carries in this run: new
    // for every object made, copied or read, and taken anew when a command changes the object
    // in place. Not stored. A power plane compares the stamps of the copper it covers with
    // those its fill was computed from.
    std::uint64_t GetStamp() const { return m_stamp; }
    void SetStamp(std::uint64_t stamp) { m_stamp = stamp; }
    void NewStamp() { m_stamp = NextStamp(); }
    static std::uint64_t NextStamp();
    // Where the document's search index filed the object. The index takes it only where that
    // slot of its own holds this very object, so a number copied with the object or left from
    // another document does no harm.
    static constexpr std::uint32_t kNoIndexSlot = 0xFFFFFFFFu;
    std::uint32_t GetIndexSlot() const { return m_indexSlot; }
    void SetIndexSlot(std::uint32_t slot) { m_indexSlot = slot; }

protected:
    // The net and group steps of MergeConnectivity, shared with pads: different nets are a
    // short (the own net named first); otherwise both objects end up in one group that
    // carries the common net. The other's net is its group's, or a pad's own.
    int MergeNets(cPCBObject& other, cNet* pOwnNet, CDRCErrorList& errors);
    // The clearance walk of a copper shape on the layer: every partner in the area not yet
    // checked (all types but power planes) at a copper gap of distance - halfWidth; a gap of
    // 0 or less merges connectivity, one under the clearance is an error. distance gives
    // -1.0 for a partner not on the layer. 1 when an error was found. Footprint partners hand
    // over their children, each measured with the footprint's Matrix as its placement and on
    // the object's own layer, mirrored when the footprint's side differs from bottomSide.
    // distance gets the partner, the layer to measure on and the partner's placement (none
    // for board objects).
    using PlacedDistance =
        std::function<double(const cPCBObject&, std::int32_t layer, const Matrix* pPlacement)>;
    int CheckPartners(const CRect& area, std::int32_t layer, std::int32_t clearance,
                      double halfWidth, const DesignRuleValues& rules, CDRCErrorList& errors,
                      bool bottomSide, const PlacedDistance& distance);
    // A 7 x 7 pixel handle mark at a board point (taken through the context's Matrix) in the
    // handle colours of the selection mode (1 selected, 2 dominant); round marks are circles;
    // a given fill replaces the mode's fill colour.
    static void DrawHandleMark(CDrawContext& dc, CPoint board, int mode, bool round,
                               const COLORREF* pFill = nullptr);

    std::uint32_t m_flags = 0;
    std::int32_t m_layer = 0;
    CRect m_rect;
    IBoardDocument* m_pDocument = nullptr;
    CGroup* m_pGroup = nullptr;

private:
    std::uint64_t m_stamp = NextStamp();
    std::uint32_t m_indexSlot = kNoIndexSlot;
    // Hooks into the board document; their bodies live with the document.
    static IBoardDocument* BoardDocumentOf(CArchive& ar);
    void SendObjectHint();
    // The handle point in local coordinates (handle 1 for unknown numbers).
    CPoint LocalHandlePoint(int handle) const;
};
