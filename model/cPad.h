#pragma once

#include "model/DesignRules.h"
#include "model/PadShape.h"
#include "model/cRect.h"

#include <QString>

#include <cstdint>
#include <vector>

class cNet;
class cPadStack;

// The copper shape of a pad on one layer, in board coordinates: a capsule (kRound: an axis of
// one or two points and a radius; a round pad's axis is one point given twice), a rectangle
// (4 corners) or an octagon (8 corners).
struct PadGeometry {
    PadShape shape = PadShape::kRound;
    double radius = 0.0; // micrometres, capsules only
    CPoint points[8];
    int count = 0; // 2 for a capsule's axis ends
};

// A drilled or surface copper land: an unplated hole, a through-hole pad, a surface-mount pad
// or a via, told apart by the kind in the low flag bits; the box kind word is the shape. A
// pad is a free board object or a child of a footprint, whose Matrix then applies after the
// pad's own. Lengths are micrometres.
//
// Links: the net and the attached tracks are not owned (the net lists the pad back, a track
// names the pad as its start or end object); the pad stack is a counted reference.
class cPad : public cRect {
    TAVO_DECLARE_SERIAL(cPad)

public:
    // Kinds (flags & kKindMask).
    static constexpr std::int32_t kHoleOnly = 0;
    static constexpr std::int32_t kThroughHole = 1;
    static constexpr std::int32_t kThroughHoleMinInner = 2; // round inner lands of minimum ring
    static constexpr std::int32_t kSurfaceMount = 3;
    static constexpr std::int32_t kVia = 4;
    static constexpr std::int32_t kBlindVia = 5;  // named by the description only
    static constexpr std::int32_t kBuriedVia = 6; // named by the description only
    static constexpr std::uint32_t kKindMask = 0x7;

    // Plane-connection flag bits.
    static constexpr std::uint32_t kPlaneTop = 0x8;
    static constexpr std::uint32_t kPlaneBottom = 0x10;
    static constexpr std::uint32_t kPlaneInner1 = 0x20; // 0x40, 0x80, 0x100: Inner 2..4
    static constexpr std::uint32_t kPlaneMask = 0x1F8;

    // Link record kinds.
    static constexpr std::int32_t kLinkTrackEnd = 0;
    static constexpr std::int32_t kLinkTrackStart = 1;
    static constexpr std::int32_t kLinkNet = 2;

    static constexpr std::int64_t kStretchTolerance = 3; // micrometres
    static constexpr std::int32_t kDefaultHole = 800;
    // Rule values used without a document: hole to pad (per side), solder mask and paste
    // mask to pad. The solder-mask opening is drawn (and repainted) with kDrawnMaskGrowth.
    static constexpr std::int32_t kFallbackHoleToPad = 250;
    static constexpr std::int32_t kFallbackMaskToPad = 100;
    static constexpr std::int32_t kDrawnMaskGrowth = 200;
    // Labels are drawn from this zoom on.
    static constexpr double kLabelZoom = 3.0;

    // Kind 0 (hole only), layer 0, empty box, shape 0, hole 800 x 800, no links.
    cPad();
    // The cRect part, hole size and pin name; the pad stack is shared. No footprint, net or
    // tracks.
    cPad(const cPad& source, IBoardDocument* pDocument);
    // Lets go of the pad stack; the net and tracks are not touched.
    ~cPad() override;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    void CollectLinks(CLinkArray& links) override;
    void RestoreLink(const LinkRecord& link) override;
    void BreakLink(const LinkRecord& link) override;
    void TakeOverLinks(cPCBObject* pReplacement) override;
    // Attached tracks whose end lies more than kStretchTolerance (Manhattan) from the moved
    // centre are taken into the edit and re-routed.
    void StretchAttached(IEditTransaction& transaction) override;
    std::unique_ptr<SPoly> MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                std::int32_t clearance,
                                                const cNet* pNet) const override;
    int AddPlaneConnections(std::vector<ThermalRecord>& list, std::int32_t clearance,
                            std::int32_t layer, const cNet* pNet) override;
    // The box and Matrix (as cRect) and the hole size.
    void CopyGeometry(const cPCBObject& source) override;
    void Invalidate(IBoardView* pView) override;
    void Draw(CDrawContext& dc) override;
    void AfterSerialize() override;
    void ResolveNets() override;
    int GetHandleCount() const override;
    int GetAnchorCount() const override;
    cPCBObject* Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq) override;
    CPoint GetAnchorPoint(int index) const override;
    bool IsOnLayer(std::int32_t code) const override;
    std::int32_t GetType() const override;
    std::uint32_t GetLayerMask() const override;
    QString GetToolTip() const override;
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;
    int MergeConnectivity(cPCBObject& other, const DesignRuleValues& rules,
                          CDRCErrorList& errors) override;
    // A pad checked without a group gets a new one of its own net.
    void EnsureGroup();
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
    // The third argument is not read: the pad places itself through its footprint.
    bool IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                       const Matrix* pOwnPlacement, bool bottomSide) const override;

    // Appended to the virtual operations.
    virtual std::int32_t GetPadKind() const;
    // Replaces the kind bits; returns the old flags word.
    virtual std::uint32_t SetPadKind(std::int32_t kind);

    // The box kind word is the shape and is read and set as one; a cRect kind is no shape.
    PadShape GetShape() const { return static_cast<PadShape>(m_kind); }
    void SetShape(PadShape shape) { m_kind = static_cast<std::int32_t>(shape); }
    std::int32_t GetKind() const = delete;
    void SetKind(std::int32_t kind) = delete;

    // Pad centre on the board: box centre through the pad's Matrix and the footprint's.
    CPoint GetCenter() const;
    std::uint32_t GetPlaneConnections() const { return m_flags & kPlaneMask; }
    void SetPlaneConnections(std::uint32_t bits);

    std::int32_t GetHoleWidth() const { return m_holeWidth; }
    std::int32_t GetHoleHeight() const { return m_holeHeight; }
    void SetHoleSize(std::int32_t width, std::int32_t height);
    const QString& GetPinName() const { return m_pinName; }
    void SetPinName(const QString& name) { m_pinName = name; }

    // The net link alone; the caller keeps the net's pad list in step.
    cNet* GetNet() const { return m_pNet; }
    void SetNet(cNet* pNet) { m_pNet = pNet; }
    // The owning footprint (a cFootPrint) or none; not owned.
    cPCBObject* GetFootprint() const { return m_pFootprint; }
    void SetFootprint(cPCBObject* pFootprint) { m_pFootprint = pFootprint; }
    cPadStack* GetPadStack() const { return m_pPadStack; }
    // Takes a reference on the new stack and lets go of the old one.
    void SetPadStack(cPadStack* pStack);
    // Tracks (cTrack objects) whose start or end object is this pad; not owned.
    const std::vector<cPCBObject*>& GetAttachedTracks() const { return m_tracks; }
    void AddTrack(cPCBObject* pTrack);
    void SetAttachedTracks(std::vector<cPCBObject*> tracks) { m_tracks = std::move(tracks); }
    void RemoveTrack(cPCBObject* pTrack);

    // "1.524mm pad, 0.800mm hole" and the like, in the current display units.
    QString GetShapeDescription() const;
    // The copper shape on the layer through the pad's Matrix and then the given one; false
    // for the shape without an outline.
    bool GetShapeGeometry(PadGeometry& geometry, std::int32_t layer, const Matrix* pMatrix) const;
    // A box holding the pad's shape on every layer (copper, hole, inner ring, masks) through
    // its Matrix and then the given one, for the check to pass over partners out of reach.
    // False, and no box, unless both matrices only move by whole micrometres.
    bool GetShapeBounds(CRect& bounds, const Matrix* pMatrix) const;
    // GetShapeBounds under a matrix the caller has found to move by whole micrometres
    // (IsWholeTranslation) or none: a walk over one footprint's pads tests its Matrix once.
    bool GetShapeBoundsMoved(CRect& bounds, const Matrix* pWholeMove) const;

    // The draw-context layers (0..31, as the pad sees them) on which Draw may paint anything:
    // a view skips the pad's other passes. Without labels (no pad names shown, or below the
    // label zoom) the layers where only a label would go are left out.
    std::uint32_t GetDrawnLayerMask(bool labels = true) const;
    // The draw-context layers on which Draw paints exactly what it paints on the layer (the
    // same shape in the same box): the copper layers of a through-hole pad or via. An opaque
    // pass of one of them drawn later covers the pad's pass on the layer, so a view may skip
    // it. Just the layer itself when no other matches.
    std::uint32_t GetLayersDrawnAlike(std::int32_t layer) const;
    // m is the context's Matrix composed with the pad's.
    void DrawHole(CDrawContext& dc, const Matrix& m) const;
    void DrawLabel(CDrawContext& dc, const Matrix& m) const;
    // Repaints the area that the label drawn at the view's label scale may cover: the widest
    // of the pin name and the net name, centred on the pad.
    void InvalidateLabel(IBoardView& view) const;

private:
    // The pad's copper on padLayer against the other on otherLayer (placed by its Matrix).
    double DistanceToObjectOnLayer(const cPCBObject& other, const Matrix* pOtherPlacement,
                                   std::int32_t padLayer, std::int32_t otherLayer) const;

    // The steps of CheckDRC; pPlacement places the pad (its footprint's Matrix), pOther the other.
    int CheckSelf(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement);
    int CheckAgainstObject(cPCBObject& other, const Matrix* pOther, const DesignRuleValues& rules,
                           CDRCErrorList& errors, bool bottomSide, const Matrix* pPlacement);
    int CheckAgainstPad(cPad& other, const Matrix* pOther, const DesignRuleValues& rules,
                        CDRCErrorList& errors, bool bottomSide, const Matrix* pPlacement);

    std::int32_t m_holeWidth = kDefaultHole;  // local x
    std::int32_t m_holeHeight = kDefaultHole; // local y; differs from the width for a slot
    cPadStack* m_pPadStack = nullptr;         // counted reference
    std::vector<cPCBObject*> m_tracks;
    cPCBObject* m_pFootprint = nullptr;
    QString m_pinName;
    cNet* m_pNet = nullptr;

    // A document rule value, or the fallback without a document.
    std::int32_t Rule(DesignRule rule, std::int32_t fallback) const;
    // The size (micrometres, in 64 bits so that damaged values cannot overflow) and shape of
    // the copper on the layer: the hole as a round shape where hole is set, the ring about it
    // on inner layers for its kind, the box grown or shrunk on the mask layers.
    struct LayerShape {
        std::int64_t w;
        std::int64_t h;
        PadShape shape;
    };
    LayerShape GetLayerShape(std::int32_t layer, bool hole) const;
    // Through the footprint's Matrix (its LocalToWorld); nothing for a free pad.
    void FootprintToWorld(CPoint* points, int n) const;
    // The copper shape on the layer placed by the footprint.
    bool GetPlacedGeometry(PadGeometry& geometry, std::int32_t layer) const;
    // The geometry handed to the other object's distance operations.
    static double DistanceOfGeometry(const PadGeometry& geometry, const cPCBObject& other,
                                     const Matrix* pOtherPlacement, std::int32_t otherLayer);
    // The corners of a rectangle (4) or octagon (8) of the given size about the centre;
    // 0 for a shape without an outline.
    static int OutlinePoints(CPoint points[8], PadShape shape, std::int64_t cx, std::int64_t cy,
                             std::int64_t w, std::int64_t h);
    // The pad's copper on the layer, placed by pPlacement, against the other; -1 when either
    // has no copper to measure.
    double PlacedDistance(std::int32_t padLayer, const Matrix* pPlacement, const cPCBObject& other,
                          const Matrix* pOther, std::int32_t otherLayer) const;
};

// Whether a normalised box is square; 64-bit, as damaged boxes can span the whole range.
inline bool IsSquareBox(const CRect& box)
{
    return std::int64_t(box.right) - box.left == std::int64_t(box.bottom) - box.top;
}

// Two lengths (micrometres, signs dropped) in the current display units: "%.3fmm" for equal
// values, "%.3f x %.3fmm" otherwise (mil: "%.1f", inch: "%.4f" and the inch sign).
QString FormatSizePair(std::int64_t a, std::int64_t b);
