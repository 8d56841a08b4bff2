#include "model/cPlane.h"

#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/CObjectExporter.h"
#include "model/ContextPopup.h"
#include "model/DesignRuleValues.h"
#include "model/IBoardDocument.h"
#include "model/IErrorBoard.h"
#include "model/IObjectUi.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/SPolyLocator.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CArchive.h"
#include "platform/CUiServices.h"
#include "platform/CWorkerPool.h"
#include "platform/HeapSettings.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <new>

TAVO_IMPLEMENT_SERIAL(cPlane, cPoly, 1)

namespace {

constexpr std::size_t kThermalBytes = sizeof(ThermalRecord);

// Clearance-outline flags of the cut-outs: grow by the cut distance and leave out tracks of
// the plane's net, or tracks that reach a pad connected to this plane.
constexpr std::uint32_t kCutByNet = cPCBObject::kOutlineGrow | cPCBObject::kOutlineTrackNet;
constexpr std::uint32_t kCutByPads = cPCBObject::kOutlineGrow | cPCBObject::kOutlineTrackPlanePad;

std::int32_t Scaled(std::int64_t v)
{
    return static_cast<std::int32_t>(std::floor(double(v) * 0.7071 + 0.5));
}

bool HasContours(const SPoly& set)
{
    return !set.Points().empty() || set.Next() || set.FirstChild();
}

// Whether two sets hold the same rings, oriented alike, in the same tree.
bool SameRings(const SPoly& a, const SPoly& b)
{
    const SPoly* p = &a;
    const SPoly* q = &b;
    for (; p && q; p = p->NextPreorder(), q = q->NextPreorder()) {
        const auto points = p->Points();
        const auto others = q->Points();
        if (!std::equal(points.begin(), points.end(), others.begin(), others.end()) ||
            (p->GetFlags() & SPoly::kOrientation) != (q->GetFlags() & SPoly::kOrientation) ||
            !p->FirstChild() != !q->FirstChild() || !p->Next() != !q->Next())
            return false;
    }
    return !p && !q;
}

// A splitmix64 step: a change of any bit of the input changes the digest.
std::uint64_t Scramble(std::uint64_t v)
{
    std::uint64_t z = v + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

struct cPlane::FillSources {
    std::vector<CPoint> outline;
    std::unique_ptr<SPoly> pCuts;
    std::vector<ThermalRecord> records;
    bool removeIslands = false;
};

// The check as far as it is gathered: the key and the sources of those of candidates[0, next)
// that the fill looks at.
struct cPlane::CheckGathering {
    CRect area;
    std::vector<cPCBObject*> candidates;
    std::size_t next = 0;
    CopperDigest digest;
    FillSources sources;
};

// The fill the sources give is made on the worker pool and compared with the fill read, and
// so are the thermal records. What the check holds goes once it has its answer.
class cPlane::FillCheck {
public:
    FillCheck(FillSources sources, std::shared_ptr<const SPoly> pRead,
              std::vector<ThermalRecord> thermals)
        : m_sources(std::move(sources)), m_pRead(std::move(pRead)), m_thermals(std::move(thermals))
    {
        m_task = CWorkerPool::Instance().Submit([this] { Run(); });
    }
    // A check nobody asks any more (a new fill, a new read, the plane gone) is not made when no
    // worker has started it: the wait for the task would make it on this thread.
    ~FillCheck() { m_dropped = true; }
    FillCheck(const FillCheck&) = delete;
    FillCheck& operator=(const FillCheck&) = delete;
    // Done on this thread when no worker has started it; a check that failed finds no match.
    bool Agrees()
    {
        try {
            m_task.Wait();
        } catch (...) {
            return false;
        }
        return m_agrees;
    }

private:
    void Run()
    {
        if (m_dropped)
            return;
        const std::shared_ptr<SPoly> pMade = MakeFill(m_sources);
        m_agrees = m_sources.records == m_thermals && SameRings(*pMade, *m_pRead);
        m_sources = {};
        m_pRead.reset();
        m_thermals = {};
    }

    FillSources m_sources;
    std::shared_ptr<const SPoly> m_pRead;
    std::vector<ThermalRecord> m_thermals;
    bool m_agrees = false;
    std::atomic<bool> m_dropped = false;
    // Last, so that it is waited for before what the task uses goes.
    CWorkerPool::Task m_task;
};

cPlane::cPlane() : m_netName(QStringLiteral("GND"))
{
    m_flags = kRemoveIslands | kConnectByNet | kNewPlane;
}

cPlane::cPlane(const cPlane& source, IBoardDocument* pDocument)
    : cPoly(source, pDocument), m_spokeWidth(source.m_spokeWidth), m_clearance(source.m_clearance),
      m_netName(source.m_netName)
{
}

cPlane::~cPlane() = default;

void cPlane::Serialize(CArchive& ar)
{
    cPoly::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_spokeWidth << m_clearance;
        // A set without any ring has no record of its own: such a fill is stored as none.
        ar.WriteObject(m_pFill && HasContours(*m_pFill) ? m_pFill.get() : nullptr);
        ar << m_netName;
        ar << static_cast<std::int32_t>(m_thermals.size());
        for (const ThermalRecord& r : m_thermals)
            ar << r.centreX << r.centreY << r.ax << r.ay << r.bx << r.by << r.mask;
        return;
    }
    ar >> m_spokeWidth >> m_clearance;
    m_pShapes.reset();
    DropFillCheck();
    m_pFill = ar.ReadOwnedObjectT<SPoly>();
    ar >> m_netName;
    std::int32_t count = 0;
    ar >> count;
    if (count < 0)
        CArchive::ThrowError(CArchiveException::generic, "negative thermal record count");
    ar.CheckRemaining(static_cast<std::uint64_t>(count), kThermalBytes);
    m_thermals.assign(static_cast<std::size_t>(count), ThermalRecord{});
    for (ThermalRecord& r : m_thermals)
        ar >> r.centreX >> r.centreY >> r.ax >> r.ay >> r.bx >> r.by >> r.mask;
}

std::unique_ptr<cPCBObject> cPlane::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cPlane>(*this, pDocument);
}

int cPlane::Export(CObjectExporter& exporter) const
{
    static const SPoly kNoFill;
    return exporter.ExportPlane(m_spokeWidth, m_clearance, m_netName, m_thermals.data(),
                                static_cast<int>(m_thermals.size()), m_pFill ? *m_pFill : kNoFill,
                                m_flags, m_layer);
}

void cPlane::CollectLinks(CLinkArray&) {}
void cPlane::RestoreLink(const LinkRecord&) {}
void cPlane::BreakLink(const LinkRecord&) {}
void cPlane::TakeOverLinks(cPCBObject*) {}

int cPlane::AddPlaneConnections(std::vector<ThermalRecord>&, std::int32_t, std::int32_t,
                                const cNet*)
{
    return 0;
}

void cPlane::AfterSerialize() {}
void cPlane::ResolveNets() {}

CRect cPlane::GetBoundingRect() const
{
    return m_rect.Normalized().Inflated((m_spokeWidth + 1) / 2);
}

void cPlane::LocalToWorld(CPoint*, int) const {}
void cPlane::WorldToLocal(CPoint*, int) const {}

bool cPlane::IsOnLayer(std::int32_t code) const
{
    return cPCBObject::IsOnLayer(code);
}

std::uint32_t cPlane::GetLayerMask() const
{
    return cPCBObject::GetLayerMask();
}

std::int32_t cPlane::GetType() const
{
    return kTypePlane;
}

void cPlane::AppendContextMenu(QMenu* pMenu)
{
    AppendContextPopup(pMenu, kContextMenu);
}

bool cPlane::EditProperties(IBoardView* pView)
{
    if (IObjectUi* pUi = GetObjectUi())
        pUi->EditProperties(*this, pView);
    return true;
}

int cPlane::MergeConnectivity(cPCBObject& other, const DesignRuleValues& rules,
                              CDRCErrorList& errors)
{
    return cPCBObject::MergeConnectivity(other, rules, errors);
}

bool cPlane::IsConnectedTo(const cPCBObject&, const Matrix*, const Matrix*, bool) const
{
    return false;
}

CPoint cPlane::SpokeEnd(const ThermalRecord& r, int k)
{
    const std::int64_t ax = r.ax, ay = r.ay, bx = r.bx, by = r.by;
    std::int64_t dx = 0, dy = 0;
    switch (k & 7) {
    case 0:
        dx = ax;
        dy = ay;
        break;
    case 1:
        dx = ax + bx;
        dy = ay + by;
        break;
    case 2:
        dx = bx;
        dy = by;
        break;
    case 3:
        dx = bx - ax;
        dy = by - ay;
        break;
    case 4:
        dx = -ax;
        dy = -ay;
        break;
    case 5:
        dx = -(ax + bx);
        dy = -(ay + by);
        break;
    case 6:
        dx = -bx;
        dy = -by;
        break;
    default:
        dx = ax - bx;
        dy = ay - by;
        break;
    }
    if ((k & 1) && !(r.mask & ThermalRecord::kFullDiagonals))
        return {static_cast<std::int32_t>(r.centreX + Scaled(dx)),
                static_cast<std::int32_t>(r.centreY + Scaled(dy))};
    return {static_cast<std::int32_t>(r.centreX + dx), static_cast<std::int32_t>(r.centreY + dy)};
}

const cNet* cPlane::PlaneNet(bool& missing) const
{
    missing = false;
    if (!(m_flags & kConnectByNet))
        return nullptr;
    const auto* pBoard = dynamic_cast<const IErrorBoard*>(m_pDocument);
    const cNet* pNet = pBoard ? pBoard->FindNet(m_netName) : nullptr;
    missing = !pNet;
    return pNet;
}

CRect cPlane::FillBox() const
{
    return m_rect.Normalized().Inflated(m_spokeWidth);
}

std::uint32_t cPlane::FillLayers() const
{
    return LayerBit(m_layer) | LayerBit(kLayerHoles);
}

std::vector<cPCBObject*> cPlane::FillObjects() const
{
    std::vector<cPCBObject*> found;
    if (!m_pDocument)
        return found;
    m_pDocument->FindInRect(FillBox(), FillLayers(), 0xFFFFFFFFu, found);
    std::erase(found, this);
    return found;
}

void cPlane::CopperDigest::Add(const cPCBObject& object, const cNet* pNet)
{
    std::uint64_t parts = 0;
    const auto add = [&](const cPCBObject& o) {
        parts = parts * 0x100000001B3ull + o.GetStamp() * 2 +
                (o.ClassType() == kTypePad && pNet && static_cast<const cPad&>(o).GetNet() == pNet);
    };
    add(object);
    if (object.ClassType() == kTypeFootPrint)
        for (const auto& pChild : static_cast<const cFootPrint&>(object).GetChildren())
            add(*pChild);
    // Summed, so that the order of the list does not count.
    sum += Scramble(Scramble(object.GetStamp()) ^ parts);
    ++count;
}

std::uint64_t cPlane::CopperDigest::Key(std::uint64_t planeStamp, const cNet* pNet) const
{
    std::uint64_t key = 0;
    for (const std::uint64_t v : {planeStamp, std::uint64_t{pNet ? 1u : 0u}, count, sum})
        key = Scramble(key + v);
    return key;
}

std::uint64_t cPlane::CopperKey(const cNet* pNet, const std::vector<cPCBObject*>& objects) const
{
    CopperDigest digest;
    for (const cPCBObject* p : objects)
        digest.Add(*p, pNet);
    return digest.Key(GetStamp(), pNet);
}

bool cPlane::IsFillCurrent()
{
    bool missing = false;
    const cNet* pNet = PlaneNet(missing);
    if (!m_pFill || missing)
        return true;
    if (!m_fillKeyKnown || m_fillKey != CopperKey(pNet, FillObjects()))
        return false;
    StepFillCheck([] { return false; });
    return !m_pCheck || m_pCheck->Agrees();
}

void cPlane::AdoptFill()
{
    bool missing = false;
    const cNet* pNet = PlaneNet(missing);
    DropFillCheck();
    m_fillKeyKnown = m_pFill != nullptr;
    m_fillKey = m_fillKeyKnown ? CopperKey(pNet, FillObjects()) : 0;
    m_awaitsCheck = m_fillKeyKnown && !missing;
}

bool cPlane::StepFillCheck(const std::function<bool()>& outOfTime)
{
    // Objects between two looks at the clock: a footprint's outlines take some microseconds.
    constexpr std::size_t kSliceObjects = 16;
    if (!m_awaitsCheck)
        return false;
    bool missing = false;
    const cNet* pNet = PlaneNet(missing);
    if (!m_pFill || missing) {
        m_awaitsCheck = false;
        return false;
    }
    // FillObjects a few objects at a time: the candidates the index gives are tested, and the
    // key and the sources of those the fill looks at gathered, in the same order.
    if (!m_pGathering) {
        m_pGathering = std::make_unique<CheckGathering>();
        m_pGathering->area = FillBox().Normalized();
        if (m_pDocument)
            m_pDocument->QueryIndex(m_pGathering->area, m_pGathering->candidates);
        m_pGathering->sources = BeginFillSources();
    }
    CheckGathering& g = *m_pGathering;
    while (g.next < g.candidates.size()) {
        cPCBObject& object = *g.candidates[g.next++];
        if (&object != this && object.MeetsSearch(g.area, FillLayers(), 0xFFFFFFFFu)) {
            g.digest.Add(object, pNet);
            AddFillSource(g.sources, object, pNet);
        }
        if (g.next % kSliceObjects == 0 && g.next < g.candidates.size() && outOfTime())
            return true;
    }
    // Nothing is checked when the copper changed since the read: the fill is stale.
    if (m_fillKey == g.digest.Key(GetStamp(), pNet))
        m_pCheck = std::make_unique<FillCheck>(std::move(g.sources), m_pFill, m_thermals);
    m_pGathering.reset();
    m_awaitsCheck = false;
    return false;
}

void cPlane::DropFillCheck()
{
    m_pGathering.reset();
    m_pCheck.reset();
    m_awaitsCheck = false;
}

void cPlane::RegatherFillCheck()
{
    m_pGathering.reset();
}

std::optional<PlaneFill> cPlane::ComputeFill(std::size_t pieceEdges) const
{
    bool missing = false;
    const cNet* pNet = PlaneNet(missing);
    if (missing) {
        GetUiServices().MessageBox(QStringLiteral("Net %1 not found.").arg(m_netName),
                                   MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    CWaitCursor wait;
    const std::vector<cPCBObject*> objects = FillObjects();
    FillSources sources = BeginFillSources();
    for (cPCBObject* p : objects)
        AddFillSource(sources, *p, pNet);
    PlaneFill fill;
    fill.set = MakeFill(sources, pieceEdges);
    fill.thermals = std::move(sources.records);
    fill.key = CopperKey(pNet, objects);
    // Nothing to store or draw: the plane shows as needing an update.
    if (!HasContours(*fill.set))
        fill.set.reset();
    return fill;
}

cPlane::UpdateResult cPlane::ApplyFill(PlaneFill&& fill, bool shapeRegions) noexcept
{
    m_pShapes.reset();
    DropFillCheck();
    m_pFill = std::move(fill.set);
    m_thermals = std::move(fill.thermals);
    m_fillKey = fill.key;
    m_fillKeyKnown = true;
    if (m_pFill) {
        try {
            m_pShapes = std::make_unique<CFillShapes>(m_pFill, shapeRegions);
        } catch (const std::bad_alloc&) {
            // Only a head start: the output works the shapes out itself.
        }
    }
    Invalidate(nullptr);
    return m_pFill ? UpdateResult::Filled : UpdateResult::AllCopperRemoved;
}

void cPlane::ReportAllCopperRemoved()
{
    GetUiServices().MessageBox(QStringLiteral("All copper was removed"), MsgButtons::Ok,
                               MsgIcon::Warning);
}

cPlane::UpdateResult cPlane::Update(bool shapeRegions)
{
    std::optional<PlaneFill> fill = ComputeFill();
    if (!fill)
        return UpdateResult::NetNotFound;
    const UpdateResult result = ApplyFill(std::move(*fill), shapeRegions);
    if (result == UpdateResult::AllCopperRemoved)
        ReportAllCopperRemoved();
    return result;
}

cPlane::FillSources cPlane::BeginFillSources() const
{
    FillSources sources;
    sources.outline = m_points;
    // Every cut-out is gathered into one set and taken out of the copper in one subtraction:
    // the same copper as cutting them one by one, in one sweep.
    sources.pCuts = std::make_unique<SPoly>();
    sources.removeIslands = (m_flags & kRemoveIslands) != 0;
    return sources;
}

void cPlane::AddFillSource(FillSources& sources, cPCBObject& object, const cNet* pNet) const
{
    const std::int32_t c = m_clearance + m_spokeWidth / 2;
    const std::uint32_t flags = pNet ? kCutByNet : kCutByPads;
    object.AddPlaneConnections(sources.records, c + 2, m_layer, pNet);
    if (object.ClassType() == kTypeFootPrint)
        static_cast<const cFootPrint&>(object).AppendClearanceOutlines(*sources.pCuts, m_layer,
                                                                       flags, c, pNet);
    else if (std::unique_ptr<SPoly> pOutline = object.MakeClearanceOutline(m_layer, flags, c, pNet))
        sources.pCuts->AppendSet(std::move(pOutline));
}

std::shared_ptr<SPoly> cPlane::MakeFill(FillSources& sources, std::size_t pieceEdges)
{
    auto pFill = std::make_shared<SPoly>();
    pFill->SetPoints(sources.outline);
    pFill->Orient(1);
    if (HasContours(*sources.pCuts)) {
        pFill->Subtract(*sources.pCuts, pieceEdges);
        pFill->Orient(1);
    }
    sources.pCuts.reset();
    PruneSpokes(*pFill, sources.records);
    if (sources.removeIslands)
        RemoveIslands(*pFill);
    // The subtraction's work, as large as the fill several times over on a big board, is
    // freed all over the heaps of the threads it ran on, where no other thread's memory
    // comes from: the triangulation of the fill's shapes, which starts next on a worker and
    // is the largest block of work in the program, would otherwise take its memory afresh
    // beside it.
    ReleaseFreeMemory();
    return pFill;
}

void cPlane::PruneSpokes(SPoly& fill, std::vector<ThermalRecord>& records)
{
    const bool copper = HasContours(fill);
    const SPolyLocator locator(fill);
    for (ThermalRecord& r : records) {
        for (int k = 0; k < 8; ++k) {
            if (!(r.mask & (1 << k)))
                continue;
            const CPoint e = SpokeEnd(r, k);
            if (!copper || locator.Locate(e.x, e.y) == 0)
                r.mask &= ~(1 << k);
        }
        const auto bits = [&r](std::int32_t set) {
            return std::popcount(static_cast<std::uint32_t>(r.mask & set));
        };
        const int orthogonal = bits(ThermalRecord::kOrthogonal);
        const int diagonal = bits(ThermalRecord::kDiagonal);
        r.mask &= orthogonal < diagonal ? ~ThermalRecord::kOrthogonal : ~ThermalRecord::kDiagonal;
        for (int k = 0; k < 8; ++k) {
            if (!(r.mask & (1 << k)))
                continue;
            const CPoint e = SpokeEnd(r, k);
            SPoly* pContour = nullptr;
            locator.Locate(e.x, e.y, &pContour);
            if (pContour)
                pContour->SetFlags(pContour->GetFlags() | SPoly::kMarked);
        }
    }
}

void cPlane::RemoveIslands(SPoly& fill)
{
    // The contour after a subtree in preorder: its next sibling, else that of the nearest
    // enclosing contour that has one.
    const auto after = [](SPoly* p) -> SPoly* {
        for (; p; p = p->Enclosing())
            if (p->Next())
                return p->Next();
        return nullptr;
    };
    SPoly* pRoot = &fill;
    if (!HasContours(*pRoot))
        return;
    for (SPoly* c = pRoot; c;) {
        if (!(c->GetFlags() & SPoly::kOrientation) || (c->GetFlags() & SPoly::kMarked)) {
            c = c->NextPreorder();
            continue;
        }
        // The islands of the removed contour's holes follow the place it leaves.
        SPoly* pPrev = c->Prev();
        SPoly* pParent = pPrev ? nullptr : c->Parent();
        SPoly* pBack = c->DeleteSubtree();
        if (!pBack)
            break;
        if (pPrev)
            c = after(pPrev);
        else if (pParent)
            c = pParent->FirstChild() ? pParent->FirstChild() : after(pParent);
        else
            c = pRoot; // the next top-level contour moved into the root
    }
}

namespace {

// The hatch of the shape fill() draws: filled in the picture's pixels where it can be, the
// painter's brush then only outlining; else a pattern brush over a transparent background.
void SelectHatch(CDrawContext& dc, Qt::BrushStyle style, const QColor& colour, QPoint origin,
                 const std::function<void()>& fill)
{
    QPainter* pDevice = dc.GetDevice();
    if (dc.FillInPattern(style, colour, origin, fill)) {
        pDevice->setBrush(Qt::NoBrush);
        return;
    }
    pDevice->setBrush(QBrush(colour, style));
    pDevice->setBrushOrigin(origin);
    pDevice->setBackgroundMode(Qt::TransparentMode);
}

} // namespace

void cPlane::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer || (dc.GetFlags() & CDrawContext::kNoPlanes))
        return;
    QPainter* pDevice = dc.GetDevice();
    const Matrix m = dc.GetMatrix();
    // Hatch patterns start at the board origin, so that they do not crawl when the view
    // scrolls.
    CPoint origin{0, 0};
    dc.TransformPoint(origin);
    const QPoint brushOrigin = CDrawContext::ToDevicePoint(origin);
    const QColor colour = CDrawContext::ToQColor(dc.GetColour());
    if (m_pFill) {
        dc.SelectPen(0, m_spokeWidth, dc.GetColour());
        QBrush oldBrush;
        QPoint oldOrigin;
        Qt::BGMode oldMode = Qt::TransparentMode;
        const bool printing =
            pDevice && pDevice->device() && pDevice->device()->devType() == QInternal::Printer;
        const bool hatch = pDevice && !printing && (dc.GetFlags() & CDrawContext::kHatchedPlanes);
        if (hatch) {
            oldBrush = pDevice->brush();
            oldOrigin = pDevice->brushOrigin();
            oldMode = pDevice->backgroundMode();
            SelectHatch(dc, Qt::DiagCrossPattern, colour, brushOrigin,
                        [&] { dc.DrawSPoly(m_pFill.get(), &m); });
        }
        dc.DrawSPoly(m_pFill.get(), &m);
        for (const ThermalRecord& r : m_thermals)
            for (int k = 0; k < 8; ++k)
                if (r.mask & (1 << k)) {
                    const CPoint e = SpokeEnd(r, k);
                    dc.Line(r.centreX, r.centreY, e.x, e.y, &m);
                }
        if (hatch) {
            pDevice->setBrush(oldBrush);
            pDevice->setBrushOrigin(oldOrigin);
            pDevice->setBackgroundMode(oldMode);
        }
        dc.RestorePen();
        return;
    }
    if (!pDevice || m_points.empty())
        return;
    const QBrush oldBrush = pDevice->brush();
    const QPoint oldOrigin = pDevice->brushOrigin();
    const Qt::BGMode oldMode = pDevice->backgroundMode();
    SelectHatch(dc, Qt::BDiagPattern, colour, brushOrigin,
                [&] { dc.Polygon(m_points.data(), GetCount(), &m, CDrawContext::kPolyFill); });
    dc.SelectPen(0, m_spokeWidth, dc.GetColour());
    dc.Polygon(m_points.data(), GetCount(), &m, CDrawContext::kPolyBoth);
    dc.RestorePen();
    pDevice->setBrush(oldBrush);
    pDevice->setBrushOrigin(oldOrigin);
    pDevice->setBackgroundMode(oldMode);
}

int cPlane::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix*, bool)
{
    MarkVisited(errors);
    if (!m_pFill) {
        GetUiServices().OutputMessage(QStringLiteral("Warning - Power plane needs updating.\n"));
        return 0;
    }
    int result = 0;
    if (rules.IsOn(DesignRule::kClearance) && m_clearance < rules.Value(DesignRule::kClearance)) {
        errors.AddUnique(DRCError::kPlaneClearance, this, nullptr, false);
        result = 1;
    }
    if (rules.IsOn(DesignRule::kConductorWidth) &&
        m_spokeWidth < rules.Value(DesignRule::kConductorWidth)) {
        errors.AddUnique(DesignRule::kConductorWidth, this);
        result = 1;
    }
    return result;
}
