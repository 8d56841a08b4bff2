#pragma once

#include "model/IFootprint.h"
#include "model/cPCBObject.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class cPad;
class cText;

// A placed component: child objects in the footprint's own local coordinates, placed on the
// board by the Matrix, with the component's identifier, footprint name and description and
// up to three label texts on the board that show them. The base rect is in local
// coordinates (the union of the children's bounding rectangles).
//
// Ownership: the children are owned; the labels are document objects whose owner-footprint
// pointer leads back here, and are not owned. Child pads name the footprint as their owner.
class cFootPrint : public cPCBObject, public IFootprint {
    TAVO_DECLARE_SERIAL(cFootPrint)

public:
    using Children = std::vector<std::unique_ptr<cPCBObject>>;

    // Flag bits of the class.
    static constexpr std::uint32_t kFlagBottom = 0x1; // children's layers read through the mirror
    static constexpr std::uint32_t kFlagDepth = 0x4;  // the depth word is stored

    // Label slots, which are also the kinds of the label link records.
    static constexpr std::int32_t kLabelId = kLabelIdentifier;

    // Tool tips are cut to this many characters (the tip buffer's size).
    static constexpr int kToolTipLength = 260;
    static constexpr std::uint32_t kContextMenu = 310;

    // Identity Matrix, no children or labels, empty texts, origin (0, 0), depth -1.
    cFootPrint();
    // Children cloned for the document (child pads owned by the copy), texts, Matrix,
    // origin and depth; no labels.
    cFootPrint(const cFootPrint& source, IBoardDocument* pDocument);
    // Deletes the children; the labels stay where they are.
    ~cFootPrint() override;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    void CollectLinks(CLinkArray& links) override;
    void RestoreLink(const LinkRecord& link) override;
    void BreakLink(const LinkRecord& link) override;
    // Child i hands its links to child i of the replacement; the labels move to it.
    void TakeOverLinks(cPCBObject* pReplacement) override;
    std::unique_ptr<SPoly> MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                std::int32_t clearance,
                                                const cNet* pNet) const override;
    // The children's outlines of MakeClearanceOutline placed on the board, each added to the
    // set as it is instead of united: a plane gathers all its cut-outs before one subtraction.
    void AppendClearanceOutlines(SPoly& set, std::int32_t layer, std::uint32_t flags,
                                 std::int32_t clearance, const cNet* pNet) const;
    int AddPlaneConnections(std::vector<ThermalRecord>& list, std::int32_t clearance,
                            std::int32_t layer, const cNet* pNet) override;
    void CopyGeometry(const cPCBObject& source) override;
    void StretchAttached(IEditTransaction& transaction) override;
    void SetRect(const CRect& rect, IBoardView* pView) override;
    void Offset(std::int32_t dx, std::int32_t dy) override;
    void Transform(const Matrix& matrix) override;
    void Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView) override;
    // Moves the footprint only: its centre is reflected; orientation and side stay.
    void Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void Invalidate(IBoardView* pView) override;
    void Draw(CDrawContext& dc) override;
    // As its children do, every one of them.
    bool DrawsBesideOthers() const override;
    void DrawSelected(CDrawContext& dc, int mode) override;
    // In one walk over the children: the draw-context layers (0..31) on which Draw may paint
    // a child, so that a view skips the footprint's other passes (labels: as for a pad's);
    // and for each layer n of alikeOf, alike[n]: the layers on which Draw paints at least
    // everything it paints on n, those where every child drawn on n draws alike (see cPad).
    // A later opaque pass of one of them covers the footprint's pass on n. The other entries
    // of alike are left as they are.
    std::uint32_t GetDrawnLayers(bool labels, std::uint32_t alikeOf,
                                 std::uint32_t (&alike)[32]) const;
    void AfterSerialize() override;
    void SetMark(bool on) override;
    std::uint32_t SetFlags(std::uint32_t value, std::uint32_t mask) override;
    void ResolveNets() override;
    CRect GetBoundingRect() const override;
    void AddLinkedObjects(std::vector<cPCBObject*>& list) override;
    void LocalToWorld(CPoint* points, int n) const override;
    void WorldToLocal(CPoint* points, int n) const override;
    int GetHandleCount() const override;
    void SetDocument(IBoardDocument* pDocument) override;
    int GetAnchorCount() const override;
    cPCBObject* Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq) override;
    CPoint GetAnchorPoint(int index) const override;
    // The point in local coordinates inside the rect.
    int HitTest(std::int32_t x, std::int32_t y, const IBoardView* pView,
                bool selected) const override;
    std::uint32_t IntersectsRect(const CRect& rect) const override;
    bool IsOnLayer(std::int32_t code) const override;
    std::int32_t GetType() const override;
    std::uint32_t GetLayerMask() const override;
    bool MeetsLayerMask(std::uint32_t mask) const override;
    bool EditProperties(IBoardView* pView) override;
    void AppendContextMenu(QMenu* pMenu) override;
    QString GetToolTip() const override;
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;
    // Every child leaves its group.
    CGroup* SetGroup(CGroup* pGroup) override;

    // Rect := the union of the children's normalised bounding rectangles; unchanged without
    // children.
    void RecalcBounds();
    // fromLabels: the label texts become the three texts; else the texts go to the labels.
    void SyncLabels(int fromLabels) override;
    // The first child pad whose pin name is exactly the name, or none.
    cPad* FindPad(const QString& pinName) const;
    // True when every child pad is surface-mount (also without pads).
    bool AllPadsSurfaceMount() const;

    const Children& GetChildren() const { return m_children; }
    // Hands the children over; the footprint is left without any (pads keep their owner).
    Children TakeChildren() { return std::exchange(m_children, {}); }
    // Appends a child in local coordinates; a pad gets the footprint as its owner.
    cPCBObject* AddChild(std::unique_ptr<cPCBObject> pChild);

    const Matrix& GetMatrix() const override { return m_matrix; }
    void SetMatrix(const Matrix& matrix) { m_matrix = matrix; }
    bool IsBottom() const { return (m_flags & kFlagBottom) != 0; }
    // The footprint's own side flag; SetFlags would pass the bit on to the children, whose
    // low bits mean other things (a pad's kind).
    void SetBottom(bool bottom)
    {
        m_flags = bottom ? (m_flags | kFlagBottom) : (m_flags & ~kFlagBottom);
    }
    bool IsBottomSide() const override { return IsBottom(); }
    void ForEachChild(const std::function<void(cPCBObject&)>& fn) const override;
    std::span<const std::unique_ptr<cPCBObject>> GetChildObjects() const override
    {
        return m_children;
    }

    // The label of a slot (kLabelId, kLabelDescription, kLabelName), or none.
    cText* GetLabel(int slot) const override;
    // The slot points to the text and the text's owner to this footprint (none clears the
    // slot and lets the old label go).
    void SetLabel(int slot, cText* pLabel) override;

    const QString& GetId() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& GetDescription() const { return m_description; }
    void SetDescription(const QString& description) { m_description = description; }
    const CPoint& GetOrigin() const { return m_origin; }
    void SetOrigin(const CPoint& origin) { m_origin = origin; }
    // Micrometres; -1 for none.
    std::int32_t GetDepth() const { return m_depth; }
    void SetDepth(std::int32_t depth) { m_depth = depth; }

private:
    // A copy of the source's own fields, without its children.
    struct WithoutChildren {};
    cFootPrint(const cFootPrint& source, IBoardDocument* pDocument, WithoutChildren);

    Matrix m_matrix;
    Children m_children;
    cText* m_pLabels[3] = {nullptr, nullptr, nullptr}; // ID, description, name; not owned
    QString m_id;
    QString m_name;
    QString m_description;
    CPoint m_origin;
    std::int32_t m_depth = -1;

    // Layer code or index as the children see it: mirrored on the bottom side.
    std::int32_t ChildLayer(std::int32_t layer) const;
    std::uint32_t ChildMask(std::uint32_t mask) const;
    QString& TextOfSlot(std::int32_t slot);
    // fn(outline) for each child's clearance outline on the layer (MakeClearanceOutline's), in
    // the footprint's own coordinates and in child order: a nested footprint's is the union of
    // its own children's, placed by its Matrix.
    template <class Fn>
    void ForEachChildOutline(std::int32_t layer, std::uint32_t flags, std::int32_t clearance,
                             const cNet* pNet, Fn&& fn) const;
    // Calls fn for every object below this footprint, nested footprints and their children
    // included, parents before children. A work list: files may nest footprints as deep as
    // their size allows, so the walks over children must not recurse.
    void ForEachDescendant(const std::function<void(cPCBObject&, cFootPrint*)>& fn) const;
};
