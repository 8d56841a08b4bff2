#pragma once

#include "model/CFillShapes.h"
#include "model/SPoly.h"
#include "model/ThermalRecord.h"
#include "model/cPoly.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SPoly;

// A power plane's fill worked out from its document and not yet the plane's: the copper (none
// when all of it was removed), the thermal records, and what it was computed from.
struct PlaneFill {
    std::shared_ptr<SPoly> set;
    std::vector<ThermalRecord> thermals;
    std::uint64_t key = 0;
};

// A power plane: copper poured inside the polygon outline on one layer for one net. Update
// computes the copper as a polygon set (the outline minus every other object's clearance
// outline) and the thermal spokes of the pads that connect to it; both are stored with the
// plane. The inherited width serves only the outline's own clearance outline and distances.
class cPlane : public cPoly {
    TAVO_DECLARE_SERIAL(cPlane)

public:
    // Class flag bits.
    static constexpr std::uint32_t kRemoveIslands = 0x1;
    static constexpr std::uint32_t kConnectByNet = 0x2;
    static constexpr std::uint32_t kNewPlane = 0x4;
    static constexpr std::int32_t kDefaultSpokeWidth = 250;
    static constexpr std::int32_t kDefaultClearance = 500;
    static constexpr std::uint32_t kContextMenu = 303;

    // What Update did.
    enum class UpdateResult { Filled, NetNotFound, AllCopperRemoved };

    cPlane();
    // The polygon part, spoke width, clearance and net name; no fill and no records.
    cPlane(const cPlane& source, IBoardDocument* pDocument);
    ~cPlane() override;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    void CollectLinks(CLinkArray& links) override;
    void RestoreLink(const LinkRecord& link) override;
    void BreakLink(const LinkRecord& link) override;
    void TakeOverLinks(cPCBObject* pReplacement) override;
    int AddPlaneConnections(std::vector<ThermalRecord>& list, std::int32_t clearance,
                            std::int32_t layer, const cNet* pNet) override;
    void Draw(CDrawContext& dc) override;
    void AfterSerialize() override;
    void ResolveNets() override;
    CRect GetBoundingRect() const override;
    void LocalToWorld(CPoint* points, int n) const override;
    void WorldToLocal(CPoint* points, int n) const override;
    bool IsOnLayer(std::int32_t code) const override;
    std::uint32_t GetLayerMask() const override;
    std::int32_t GetType() const override;
    bool EditProperties(IBoardView* pView) override;
    // "Power Plane": Update, Triangulate.
    void AppendContextMenu(QMenu* pMenu) override;
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;
    int MergeConnectivity(cPCBObject& other, const DesignRuleValues& rules,
                          CDRCErrorList& errors) override;
    bool IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                       const Matrix* pOwnPlacement, bool bottomSide) const override;

    // The plane's fill as Update would make it, the plane unchanged; none when the plane's net
    // is missing (reported through the UI services). The subtraction of the cut-outs shares its
    // work out on threads from pieceEdges edges on.
    std::optional<PlaneFill> ComputeFill(std::size_t pieceEdges = SPoly::kPieceEdges) const;
    // Makes the fill the plane's own, without any step that can fail, and starts the
    // computation of its photoplot shapes in the mode given (the manufacturing output's
    // regions or single triangles) when there is memory for it.
    UpdateResult ApplyFill(PlaneFill&& fill, bool shapeRegions) noexcept;
    // "All copper was removed", for a fill that left none.
    static void ReportAllCopperRemoved();
    // Recomputes the fill and the thermal records from the plane's document: ComputeFill,
    // then ApplyFill, so that a failure on the way leaves the plane as it was. Messages go
    // through the UI services; the caller decides about redrawing and the modified flag.
    UpdateResult Update(bool shapeRegions = true);
    // Whether the fill is younger than the copper it covers: no object in its area was added,
    // removed, replaced or changed in place (their stamps), no pad there joined or left the
    // plane's net, and the plane itself was not changed since the fill was computed. A plane
    // without a fill, or whose net is missing (Update refuses it), answers true; a fill read
    // with the plane from a clipboard or library answers false until an Update. A fill read
    // with its board is current only when its check found it to be the fill that board gives
    // (waited for here; started here when it has not been).
    bool IsFillCurrent();
    // A fill read with its board was cut around the copper of the board as it was saved, which
    // the file does not record: the fill is taken as made from the board as read, and is to be
    // checked against it (StepFillCheck) before anyone relies on it.
    void AdoptFill();
    // Whether the check of a fill read with its board has not started yet.
    bool AwaitsFillCheck() const { return m_awaitsCheck; }
    // Gathers what the fill of the board as it is now is made from, until outOfTime says stop,
    // and once all is gathered starts the check: that fill is made again on the worker pool and
    // compared with the one read. True while there is more to gather. The board's connectivity
    // must be settled, since the groups' nets decide which pads and tracks are cut out, and
    // the board must not have changed since the last step (RegatherFillCheck). Nothing is
    // checked when the copper changed since the read: the fill is stale then.
    bool StepFillCheck(const std::function<bool()>& outOfTime);
    // What the check gathered so far is dropped: the board changed.
    void RegatherFillCheck();

    // The end of spoke k (0..7) of a record: the centre plus the spoke's vector, diagonals
    // scaled by 0.7071 unless the record asks for the full corner.
    static CPoint SpokeEnd(const ThermalRecord& record, int k);

    std::int32_t GetSpokeWidth() const { return m_spokeWidth; }
    void SetSpokeWidth(std::int32_t width) { m_spokeWidth = width; }
    std::int32_t GetClearance() const { return m_clearance; }
    void SetClearance(std::int32_t clearance) { m_clearance = clearance; }
    const QString& GetNetName() const { return m_netName; }
    void SetNetName(const QString& name) { m_netName = name; }
    const std::vector<ThermalRecord>& GetThermals() const { return m_thermals; }
    const SPoly* GetFill() const { return m_pFill.get(); }
    // Whether the plane has no fill and must be updated before it means anything.
    bool NeedsUpdate() const { return !m_pFill; }
    // The photoplot shapes of the fill, started on the worker pool by the Update that made it;
    // none before an Update or when it left no copper.
    CFillShapes* GetFillShapes() const { return m_pShapes.get(); }

private:
    std::int32_t m_spokeWidth = kDefaultSpokeWidth;
    std::int32_t m_clearance = kDefaultClearance;
    QString m_netName;
    std::vector<ThermalRecord> m_thermals;
    // Shared with the shapes computed from it; a changed fill is a new set, so that they can
    // read theirs on a worker thread meanwhile.
    std::shared_ptr<SPoly> m_pFill;
    std::unique_ptr<CFillShapes> m_pShapes;
    // What the fill was computed from (CopperKey); not stored.
    std::uint64_t m_fillKey = 0;
    bool m_fillKeyKnown = false;
    // The check of a fill read with its board: waiting to start, being gathered, and once
    // started.
    struct FillSources;
    struct CheckGathering;
    class FillCheck;
    bool m_awaitsCheck = false;
    std::unique_ptr<CheckGathering> m_pGathering;
    std::unique_ptr<FillCheck> m_pCheck;

    // For each of the objects the fill looks at, in any order: its stamp and whether each of
    // its pads is of the net.
    struct CopperDigest {
        std::uint64_t sum = 0;
        std::uint64_t count = 0;
        void Add(const cPCBObject& object, const cNet* pNet);
        // The digest with the plane's own stamp and whether it connects by net.
        std::uint64_t Key(std::uint64_t planeStamp, const cNet* pNet) const;
    };
    // A digest of the plane's own stamp and of the objects the fill looks at (CopperDigest):
    // equal exactly when nothing the fill depends on changed, but for the tracks' connectivity
    // groups, which the board rebuilds by itself.
    std::uint64_t CopperKey(const cNet* pNet, const std::vector<cPCBObject*>& objects) const;
    // The objects on the board that the fill looks at: those on the plane's layer or drilled
    // (FillLayers), whose extents meet the plane's widened by a spoke (FillBox), but the plane
    // itself.
    std::vector<cPCBObject*> FillObjects() const;
    CRect FillBox() const;
    std::uint32_t FillLayers() const;
    // The net of the net name when the plane connects by net; missing when it has none.
    const cNet* PlaneNet(bool& missing) const;

    // The outline as the fill starts; then each object's cut-out and plane connections.
    FillSources BeginFillSources() const;
    void AddFillSource(FillSources& sources, cPCBObject& object, const cNet* pNet) const;
    // The fill of the sources (a set without any ring when no copper is left); their records
    // keep the spokes that reach copper, their cut-outs go, and the free memory the work
    // leaves goes back to the system.
    static std::shared_ptr<SPoly> MakeFill(FillSources& sources,
                                           std::size_t pieceEdges = SPoly::kPieceEdges);
    static void PruneSpokes(SPoly& fill, std::vector<ThermalRecord>& records);
    static void RemoveIslands(SPoly& fill);
    // The check of a fill read with the board, as far as it went, is given up.
    void DropFillCheck();
};
