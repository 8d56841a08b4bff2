#pragma once

#include "model/cPoly.h"
#include "resources/CommandIds.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class cPad;

// A copper or drawing track: an open polyline of vertices drawn with a round pen of the width.
// Vertex 0 is the start, the last vertex the end. Each end may be attached to a pad or to
// another track; every track lists the tracks whose ends are attached to it. None of these
// links is owned, and the destructor leaves them alone: a track leaves a board only through
// commands that break its links first.
//
// Link invariants: a start (end) pad lists this track among its attached tracks, a start
// (end) track lists it in its attached list, and every member of the attached list has this
// track as its start or end.
class cTrack : public cPoly {
    TAVO_DECLARE_SERIAL(cTrack)

public:
    static constexpr std::int32_t kDefaultWidth = 500; // micrometres
    // Link record kinds (bits): the start, the end.
    static constexpr std::int32_t kLinkStart = 1;
    static constexpr std::int32_t kLinkEnd = 2;
    // Commands of the context menu popup.
    static constexpr int kCmdChangeSegment = kIdChangeTrackSegment;
    static constexpr std::uint32_t kContextMenu = 277;
    // Routing modes of PlaceLastSegment.
    static constexpr int kModeFree = 0;
    static constexpr int kMode45 = 1;
    static constexpr int kMode90 = 2;

    cTrack();
    // Vertices (capacity = count) and width; no links.
    cTrack(const cTrack& source, IBoardDocument* pDocument);

    // The polygon record, then start, end (object references) and the attached list.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    void CollectLinks(CLinkArray& links) override;
    void RestoreLink(const LinkRecord& link) override;
    void BreakLink(const LinkRecord& link) override;
    void TakeOverLinks(cPCBObject* pReplacement) override;
    // The union of the segments' outlines with half-octagon caps.
    std::unique_ptr<SPoly> MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                std::int32_t clearance,
                                                const cNet* pNet) const override;
    void StretchAttached(IEditTransaction& transaction) override;
    // Vertex moves (an end vertex detaches), segment drags with jogs at attached ends,
    // control-insertion of inner vertices.
    int MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                   IBoardView* pView) override;
    void Draw(CDrawContext& dc) override;
    void DrawSelected(CDrawContext& dc, int mode) override;
    // Drops links that are not reciprocated.
    void AfterSerialize() override;
    // The rect grown by (width + 1) / 2.
    CRect GetBoundingRect() const override;
    int GetHandleCount() const override;
    cPCBObject* Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq) override;
    std::uint32_t IntersectsRect(const CRect& rect) const override;
    std::uint32_t IntersectsPolygon(const CPoint* points, int n) const override;
    std::int32_t GetType() const override;
    // The width in display units and " Track".
    QString GetToolTip() const override;
    // "Track Object": Insert Corner, Change Segment.
    void AppendContextMenu(QMenu* pMenu) override;
    // Board edge, width rules and the spacing to neighbouring copper.
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;
    double DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             std::int32_t layer, const Matrix* pPlacement) const override;
    double DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                             const Matrix* pPlacement, bool insideTest) const override;
    double DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                              const Matrix* pPlacement) const override;
    double DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                         std::int32_t layer, const Matrix* pPlacement) const override;
    double DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                           const Matrix* pPlacement) const override;
    bool IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                       const Matrix* pOwnPlacement, bool bottomSide) const override;
    // The segment (1..count-1, from vertex i-1 to vertex i) nearest the point; -1 with fewer
    // than two vertices.
    int NearestEdge(std::int32_t x, std::int32_t y) const override;
    int NearestSegment(std::int32_t x, std::int32_t y) const { return NearestEdge(x, y); }

    // Vertex index counted from the start (fromEnd false) or from the end.
    CPoint* GetPoint(bool fromEnd, int index);
    const CPoint* GetPoint(bool fromEnd, int index) const;

    cPCBObject* GetStart() const { return m_pStart; }
    cPCBObject* GetEnd() const { return m_pEnd; }
    // Joins the start (atEnd false) or the end to a pad or track, or to none, with both sides
    // in step: the object the end held stops listing this track, the new one lists it
    // (cPad::AddTrack, cTrack::AddAttached).
    void Attach(bool atEnd, cPCBObject* pObject);
    // The link alone, for readers and link records that restore the lists themselves.
    void SetStart(cPCBObject* pObject) { m_pStart = pObject; }
    void SetEnd(cPCBObject* pObject) { m_pEnd = pObject; }
    const std::vector<cTrack*>& GetAttached() const { return m_attached; }
    void AddAttached(cTrack* pTrack);
    void SetAttached(std::vector<cTrack*> tracks) { m_attached = std::move(tracks); }
    void RemoveAttached(cTrack* pTrack);

    // The point lies within sqrt(2) of a segment.
    bool IsPointOnTrack(std::int32_t x, std::int32_t y) const;
    // Clean-ups after edits and routing.
    void RemoveRedundantPoints();
    void RemoveLoops();
    void SnapEndsToTracks();
    // A pad reachable over the links (ends and attached tracks) connects to a power plane
    // through one of the bits.
    bool ReachesPlanePad(std::uint32_t bits);

    // Rubber-banding: this track (an edit copy) follows the pad or track at one of its ends.
    void ReRouteFrom(cPCBObject* pObject, IEditTransaction& transaction);
    void ReRouteToTrack(std::vector<cTrack*>& follow, cTrack* pOther,
                        IEditTransaction& transaction);
    // Moves k vertices at the moving end (true: the end) by (dx, dy) and places the joint;
    // appends to follow the attached tracks next to the moved part.
    void ShiftEnd(std::vector<cTrack*>& follow, bool atEnd, int k, std::int32_t dx,
                  std::int32_t dy);
    int IntersectSegment(CPoint& out, CPoint a, CPoint c) const;
    int IntersectLine(CPoint& out, CPoint a, CPoint c) const;
    // 1-based number of this track's first segment (walked from the start or the end) that
    // crosses the other track; 0 when none.
    int FirstCrossing(CPoint& out, const cTrack& other, bool fromEnd) const;
    void NearestOrthoPoint(CPoint& point) const;
    // Routing: the last vertex follows the pointer, the one before it is the bend.
    void PlaceLastSegment(std::int32_t x, std::int32_t y, int mode, IBoardView* pView);
    void CleanupTail();

    int CheckBoardEdge(const DesignRuleValues& rules, CDRCErrorList& errors,
                       std::span<const CPoint> points);
    int CheckAgainst(cPCBObject& other, const Matrix* pOtherPlacement,
                     const DesignRuleValues& rules, CDRCErrorList& errors,
                     std::span<const CPoint> points, std::int32_t layer);

private:
    std::vector<cTrack*> m_attached; // not owned
    cPCBObject* m_pStart = nullptr;  // a cPad or cTrack; not owned
    cPCBObject* m_pEnd = nullptr;    // a cPad or cTrack; not owned

    // Removes this track from the list of the object at an end.
    void Unlist(cPCBObject* pObject);
    void List(cPCBObject* pObject);
    // Whether the object at an end lists this track.
    bool IsListedBy(const cPCBObject* pObject) const;
    // The steps of ReRouteFrom before the tracks to follow: false when nothing is re-routed.
    bool StartReRoute(cPCBObject* pObject, IEditTransaction& transaction,
                      std::vector<cTrack*>& follow);
    // The segment drag of MoveHandle.
    void DragSegment(int k, CPoint p, std::uint32_t keyFlags);
};
