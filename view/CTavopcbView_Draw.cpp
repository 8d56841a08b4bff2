#include "document/CTavopcbDoc.h"
#include "model/CDrawContext.h"
#include "model/CGroup.h"
#include "model/RunPieces.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"
#include "model/cText.h"
#include "platform/CWorkerPool.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/IRulerFrame.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <thread>

namespace {

constexpr std::int32_t kBoardLayer = 26;
constexpr int kGridColour = 32;
constexpr int kBackgroundColour = 33;
// Height of the label font, logical units.
constexpr int kLabelHeight = 40;

QRect ToQRect(const CRect& r)
{
    const CRect n = r.Normalized();
    return QRect(QPoint(n.left, n.top), QPoint(n.right - 1, n.bottom - 1));
}

// The draw-context flags of the view flags; the context starts with its own defaults.
std::uint32_t DrawFlags(std::uint32_t contextFlags, std::uint32_t viewFlags)
{
    std::uint32_t f = contextFlags & ~(CDrawContext::kPadPinNames | CDrawContext::kPadNetNames |
                                       CDrawContext::kNoPlanes | CDrawContext::kHatchedPlanes);
    if (viewFlags & CTavopcbView::kViewPadNames)
        f |= CDrawContext::kPadPinNames;
    if (viewFlags & CTavopcbView::kViewPadNets)
        f |= CDrawContext::kPadNetNames;
    switch (viewFlags & CTavopcbView::kViewPlanesMask) {
    case 0:
        f |= CDrawContext::kNoPlanes;
        break;
    case CTavopcbView::kViewPlanesHatched:
        f |= CDrawContext::kHatchedPlanes;
        break;
    default:
        break;
    }
    return f;
}

// The layers on which the object's Draw may paint, less those whose pass a later pass
// covers: the object paints the same there, opaque, over whatever the passes in between
// left. Without the filter pads and footprints get every layer.
std::uint32_t LayersToDraw(const cPCBObject& object, bool filter, bool labels, std::uint32_t drawn,
                           const std::uint32_t (&later)[32], std::uint32_t withLater)
{
    std::uint32_t on = 0;
    std::uint32_t alike[32];
    switch (object.ClassType()) {
    case cPCBObject::kTypePad: {
        if (!filter)
            return drawn;
        const auto& pad = static_cast<const cPad&>(object);
        on = pad.GetDrawnLayerMask(labels) & drawn;
        for (std::uint32_t bits = on & withLater; bits; bits &= bits - 1) {
            const int layer = std::countr_zero(bits);
            alike[layer] = pad.GetLayersDrawnAlike(layer);
        }
        break;
    }
    case cPCBObject::kTypeFootPrint:
        // Tests give footprints of their own kind.
        if (const auto* pFootprint = dynamic_cast<const cFootPrint*>(&object);
            pFootprint && filter) {
            on = pFootprint->GetDrawnLayers(labels, withLater, alike) & drawn;
            break;
        }
        return drawn;
    default:
        return object.GetLayerMask() & drawn;
    }
    std::uint32_t covered = 0;
    for (std::uint32_t bits = on & withLater; bits; bits &= bits - 1) {
        const int layer = std::countr_zero(bits);
        if (alike[layer] & later[layer] & on)
            covered |= 1u << layer;
    }
    return on & ~covered;
}

// Objects a few places ahead are asked into the cache while the current one is drawn: a
// layer's objects lie far apart in memory on a big board (one of every few in list order),
// and waiting for each in turn is most of a full repaint's time. The first lines of an object
// hold what its bounding rectangle and its Draw read first.
constexpr std::size_t kPrefetchAhead = 8;

void Prefetch(const cPCBObject* p)
{
    const char* bytes = reinterpret_cast<const char*>(p);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 128);
}

// A layer pass's objects, all overlapping the clip, fetched ahead as they are drawn.
class PrefetchedObjects : public CDrawableObjects {
public:
    explicit PrefetchedObjects(const std::vector<cPCBObject*>& objects) : m_objects(objects) {}
    void ForEachObject(const std::function<void(cPCBObject&)>& fn) const override
    {
        const std::size_t n = m_objects.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kPrefetchAhead < n)
                Prefetch(m_objects[i + kPrefetchAhead]);
            fn(*m_objects[i]);
        }
    }
    bool AllOverlapClip() const override { return true; }

private:
    const std::vector<cPCBObject*>& m_objects;
};

// A band needs this many rows at least to be worth a thread of its own.
constexpr int kMinBandRows = 32;
// The most pieces the objects of a picture are gathered in.
constexpr std::size_t kMaxPieces = 512;

// Net names on ratsnest lines from this zoom on, their height in logical units.
constexpr double kNetNameZoom = 3.0;
constexpr double kNetNameHeight = 40;

// The font of the net names at their size in device pixels: a logical unit is scale pixels.
QFont NetNameFont(QFont font, double scale)
{
    font.setPixelSize(std::max(1, int(std::lround(kNetNameHeight * scale))));
    return font;
}

// The device rectangle a ratsnest line's net name is written in, for the line's midpoint.
// The top lies half the name's height above the midpoint.
QRect NetNameRect(QPointF at, double scale, const QFontMetrics& metrics, const QString& name)
{
    const QRect box = metrics.boundingRect(name);
    const QPoint topCentre(int(std::lround(at.x())),
                           int(std::lround(at.y() - kNetNameHeight / 2 * scale)));
    return {topCentre.x() - box.width() / 2 - 1, topCentre.y(), box.width() + 2, metrics.height()};
}

} // namespace

QFont CTavopcbView::LabelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kLabelHeight);
    font.setWeight(QFont::Bold);
    return font;
}

// Document changes.

void CTavopcbView::OnInitialUpdate()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (pDoc)
        m_grid.SetOrigin(pDoc->GetOrigin());
    m_viewFlags = std::uint32_t(GetSettings().GetProfileInt(
        QStringLiteral("Settings"), QStringLiteral("ViewFlags"), std::int32_t(m_viewFlags)));
    UpdateScrollSizes();
    NotifyRulers(3);
    Invalidate();
}

void CTavopcbView::InvalidateObjects(const std::vector<cPCBObject*>& objects)
{
    for (cPCBObject* p : objects)
        p->Invalidate(this);
}

void CTavopcbView::OnUpdate(CViewBase*, UpdateHint hint, const UpdateArg& arg)
{
    CTavopcbDoc* pDoc = GetDocument();
    const std::uint32_t enabled = pDoc ? pDoc->GetEnabledLayers() : 0xFFFFFFFF;
    switch (hint) {
    case UpdateHint::RedrawAll:
        Invalidate();
        break;
    case UpdateHint::InvalidateObject:
        // The document has refiled the object in its search index already.
        if (auto* pObject = dynamic_cast<cPCBObject*>(arg.Object()))
            pObject->Invalidate(this);
        break;
    case UpdateHint::InvalidateObjects:
        if (const auto* pList = arg.As<std::vector<cPCBObject*>>())
            InvalidateObjects(*pList);
        else
            InvalidateObjects(m_selection);
        break;
    case UpdateHint::ClearSelection: {
        const std::vector<cPCBObject*> old = std::move(m_selection);
        m_selection.clear();
        for (std::size_t i = 0; i < old.size(); ++i)
            if (std::find(old.begin(), old.begin() + i, old[i]) == old.begin() + i)
                old[i]->Invalidate(this);
        break;
    }
    case UpdateHint::UpdateRulers:
        NotifyRulers(3);
        break;
    case UpdateHint::SetSelection:
        if (const auto* pList = arg.As<std::vector<cPCBObject*>>())
            SetSelection(*pList);
        break;
    case UpdateHint::InvalidateGroup:
        if (const CGroup* pGroup = arg.As<CGroup>()) {
            const CRect r =
                BoardToDeviceRect({pGroup->m_x1, pGroup->m_y1, pGroup->m_x2, pGroup->m_y2});
            InvalidateDeviceRect(r.Inflated(5));
            InvalidateNetName(*pGroup);
        }
        break;
    case UpdateHint::GridOrigin:
        if (pDoc)
            m_grid.SetOrigin(pDoc->GetOrigin());
        Invalidate();
        break;
    case UpdateHint::EnabledLayers:
        m_visibleMask &= enabled;
        m_selectableMask &= enabled;
        if (m_currentLayer < 0 || m_currentLayer > 31 || !(enabled & (1u << m_currentLayer))) {
            for (std::int32_t layer = 1; layer <= 31; ++layer)
                if (enabled & (1u << layer)) {
                    m_currentLayer = layer;
                    break;
                }
        }
        Invalidate();
        break;
    case UpdateHint::Extents:
        // The picture stays where the user left it: the next click lands where they aim.
        UpdateScrollSizes(true);
        break;
    case UpdateHint::AddVisibleLayers:
        if (arg.HasMask()) {
            m_selectableMask |= arg.GetMask() & enabled;
            m_visibleMask |= arg.GetMask() & enabled;
        }
        Invalidate();
        break;
    case UpdateHint::ZoomAll:
        OnViewBoard();
        break;
    default:
        break;
    }
}

// Invalidation: the board picture (cache) and the overlay.

void CTavopcbView::Invalidate()
{
    m_cacheDirty = QRegion(viewport()->rect());
    viewport()->update();
}

void CTavopcbView::InvalidateDeviceRect(const CRect& device)
{
    const QRect r = ToQRect(device) & viewport()->rect();
    if (r.isEmpty())
        return;
    m_cacheDirty += r;
    // A rebuild of a big board's ratsnest asks for thousands of small areas: past a few
    // dozen, one rectangle round them all repaints sooner than the region grows.
    constexpr int kMaxDirtyRects = 64;
    if (m_cacheDirty.rectCount() > kMaxDirtyRects) {
        m_cacheDirty = m_cacheDirty.boundingRect();
        viewport()->update(m_cacheDirty.boundingRect());
        return;
    }
    viewport()->update(r);
}

IBoardView::PadLabelScale CTavopcbView::GetPadLabelScale() const
{
    if (!(m_viewFlags & (kViewPadNames | kViewPadNets)) || m_zoom < cPad::kLabelZoom)
        return {};
    return {kLabelHeight, m_pixelsPerLogicalX, m_pixelsPerLogicalY, LabelFont()};
}

void CTavopcbView::InvalidateOverlay(const QRect& device)
{
    viewport()->update(device);
}

QRegion CTavopcbView::CrossHairRegion(QPoint p) const
{
    QRegion region(QRect(p.x(), 0, 1, viewport()->height()));
    return region.united(QRect(0, p.y(), viewport()->width(), 1));
}

void CTavopcbView::DrawCrossHair(int x, int y)
{
    const QPoint next(x, y);
    if ((m_viewFlags & kViewCrossHair) && !m_bPanning && next != m_crossHair)
        viewport()->update(CrossHairRegion(m_crossHair).united(CrossHairRegion(next)));
    m_crossHair = next;
}

void CTavopcbView::resizeEvent(QResizeEvent* pEvent)
{
    CScrollView::resizeEvent(pEvent);
    m_cache = QImage();
    Invalidate();
    NotifyRulers(3);
}

void CTavopcbView::scrollContentsBy(int dx, int dy)
{
    // The cached picture moves with the contents; only the uncovered strips are drawn again.
    if (!m_cache.isNull()) {
        const QImage moved = m_cache.copy();
        QPainter painter(&m_cache);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(dx, dy, moved);
        painter.end();
        QRegion exposed(m_cache.rect());
        exposed -= m_cache.rect().translated(dx, dy);
        m_cacheDirty = m_cacheDirty.translated(dx, dy).united(exposed);
    }
    viewport()->update();
    NotifyRulers((dx ? IRulerFrame::kHorizontal : 0) | (dy ? IRulerFrame::kVertical : 0));
}

// Painting.

void CTavopcbView::paintEvent(QPaintEvent* pEvent)
{
    m_paintRegion = pEvent->region();
    CScrollView::paintEvent(pEvent);
    m_paintRegion = QRegion();
}

void CTavopcbView::OnDraw(QPainter& painter)
{
    const QRect client = viewport()->rect();
    const QRegion region = m_paintRegion.isEmpty() ? QRegion(client) : m_paintRegion;
    if (m_cache.size() != client.size()) {
        m_cache = QImage(client.size(), QImage::Format_RGB32);
        m_cacheDirty = QRegion(client);
    }
    if (m_cache.isNull()) {
        // No memory for the picture: straight to the window, with flicker.
        CDrawContext dc;
        RenderBoard(painter, region.boundingRect(), dc);
    } else {
        const QRect dirty = (m_cacheDirty & client).boundingRect();
        if (!dirty.isEmpty()) {
            if (!RenderBoardInBands(m_cache, dirty)) {
                QPainter cachePainter(&m_cache);
                CDrawContext dc;
                RenderBoard(cachePainter, dirty, dc);
            }
            m_cacheDirty -= dirty;
            ++m_boardRenders;
        }
        for (const QRect& r : region)
            painter.drawImage(r, m_cache, r);
    }
    DrawOverlay(painter);
}

void CTavopcbView::DrawOverlay(QPainter& painter)
{
    if (CTool* pTool = CTool::CurrentTool()) {
        painter.save();
        painter.setTransform(LogicalTransform());
        CDrawContext dc;
        dc.Attach(&painter, m_zoom, m_visibleMask);
        pTool->DrawFeedback(*this, dc);
        painter.restore();
    }
    if ((m_viewFlags & kViewCrossHair) && !m_bPanning) {
        // Inverted lines, so they show on every colour.
        painter.save();
        painter.resetTransform();
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QColor darkGrey(128, 128, 128);
        painter.fillRect(QRect(m_crossHair.x(), 0, 1, viewport()->height()), darkGrey);
        painter.fillRect(QRect(0, m_crossHair.y(), viewport()->width(), 1), darkGrey);
        painter.restore();
    }
}

CRect CTavopcbView::LogicalClip(const QRect& deviceClip) const
{
    // Normalised, one grid band pattern (8 pixels) wider than the device clip each way: the
    // mapping rounds to whole logical units, and what a narrower box leaves out at its edges
    // (grid band pixels, objects) a repaint of the whole window draws there. The painter's
    // clip keeps the drawing inside.
    const CPoint a = DeviceToLogical(deviceClip.topLeft() - QPoint(8, 8));
    const CPoint b = DeviceToLogical(deviceClip.bottomRight() + QPoint(9, 9));
    return CRect{a.x, a.y, b.x, b.y}.Normalized();
}

void CTavopcbView::RenderBoard(QPainter& painter, const QRect& deviceClip, CDrawContext& dc)
{
    if (const CTavopcbDoc* pDoc = GetDocument())
        m_visibleMask &= pDoc->GetEnabledLayers();
    RenderBoardPart(painter, deviceClip, dc, nullptr);
}

bool CTavopcbView::RenderBoardInBands(QImage& image, const QRect& deviceClip, int bands)
{
    const QRect clip = deviceClip & image.rect();
    bands = std::min(bands, clip.height() / kMinBandRows);
    // Threads pay for a good part of the window, not for the small areas an edit repaints.
    const bool large = std::int64_t(clip.width()) * clip.height() * 4 >=
                       std::int64_t(image.width()) * image.height();
    if (bands < 2 || !large || image.format() != QImage::Format_RGB32 ||
        image.devicePixelRatio() != 1.0)
        return false;
    // Pad labels and net names are written in the label font: in one piece, as texts in an
    // outline font.
    const std::uint32_t flags = DrawFlags(CDrawContext().GetFlags(), m_viewFlags);
    const bool padLabels = (flags & (CDrawContext::kPadPinNames | CDrawContext::kPadNetNames)) &&
                           m_zoom >= cPad::kLabelZoom;
    const bool netNames = (m_viewFlags & (kViewRatsSelected | kViewRatsAll)) &&
                          (m_viewFlags & kViewRatsNames) && m_zoom >= kNetNameZoom;
    if (padLabels || netNames)
        return false;
    // The selection is known before anything is gathered.
    for (const cPCBObject* p : m_selection)
        if (!p->DrawsBesideOthers())
            return false;
    if (const CTavopcbDoc* pDoc = GetDocument())
        m_visibleMask &= pDoc->GetEnabledLayers();
    // The passes of the whole clip, as RenderBoardPart's context sees the board.
    CDrawContext dc;
    dc.SetFlags(flags);
    dc.Attach(nullptr, m_zoom, m_visibleMask);
    LayerPasses& passes = m_bandPasses;
    CollectLayerPasses(dc, BoardClip(dc, LogicalClip(clip)), passes, kRenderBands);
    for (const LayerPasses::Piece& piece : passes.pieces)
        if (!piece.bandSafe)
            return false;
    passes.selectionRects.clear();
    for (const cPCBObject* p : m_selection)
        passes.selectionRects.push_back(p->GetBoundingRect().Normalized());
    // What the bands read of the program is made here first, not by the first of them:
    // the settings and the palette of the selection marks come into being when first asked.
    GetSettings();
    if (!m_selection.empty())
        QGuiApplication::palette();
    // Every band paints through an image of its own over the same pixels, and only its own
    // rows of them.
    uchar* pBits = image.bits();
    CWorkerPool::Instance().Run(bands, [&](int band) {
        const int top = clip.top() + clip.height() * band / bands;
        const int bottom = clip.top() + clip.height() * (band + 1) / bands;
        QImage part(pBits, image.width(), image.height(), image.bytesPerLine(), image.format());
        QPainter painter(&part);
        CDrawContext bandContext;
        RenderBoardPart(painter, QRect(clip.left(), top, clip.width(), bottom - top), bandContext,
                        &passes);
    });
    return true;
}

void CTavopcbView::RenderBoardPart(QPainter& painter, const QRect& deviceClip, CDrawContext& dc,
                                   const LayerPasses* pPasses)
{
    painter.save();
    painter.setClipRect(deviceClip);
    painter.fillRect(deviceClip, CDrawContext::ToQColor(m_colours[kBackgroundColour]));

    const CRect logicalClip = LogicalClip(deviceClip);

    painter.setTransform(LogicalTransform());
    dc.SetFlags(DrawFlags(dc.GetFlags(), m_viewFlags));
    dc.Attach(&painter, m_zoom, m_visibleMask);
    // The board picture is drawn into an image (the cached picture): small shapes go
    // straight into its pixels.
    if (painter.device() && painter.device()->devType() == QInternal::Image)
        dc.SetRasterTarget(*static_cast<QImage*>(painter.device()), deviceClip);
    dc.SetLayer(kBoardLayer, m_colours[kBoardLayer]);
    painter.setFont(LabelFont());
    dc.SetLabelHeight(kLabelHeight);
    painter.setBrush(CDrawContext::ToQColor(m_colours[kBoardLayer]));
    painter.setPen(QPen(Qt::black, 0));

    FillBoard(dc);
    const CRect boardClip = BoardClip(dc, logicalClip);
    // A pen of its own, not the shared one Qt::NoPen gives: the objects copy the painter's
    // pen often, and pictures drawn in bands at once would all count references on one.
    painter.setPen(QPen(QBrush(Qt::black), 0, Qt::NoPen));
    if (pPasses)
        DrawLayerPasses(dc, *pPasses, boardClip, logicalClip, m_colours, true);
    else
        DrawVisibleLayers(dc, boardClip, logicalClip, m_colours);

    if (m_viewFlags & kViewGrid)
        DrawGridAndGuides(painter, logicalClip, &dc.GetRasterTarget());
    DrawRatsnest(dc);

    // Selection marks: grey for the others, white for the dominant (last) object.
    const QPen grey(CDrawContext::ToQColor(GetSettings().GetUIColour(0)), 0, Qt::DotLine);
    const QPen white(CDrawContext::ToQColor(GetSettings().GetUIColour(1)), 0, Qt::DotLine);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    for (std::size_t i = 0; i < m_selection.size(); ++i) {
        cPCBObject* p = m_selection[i];
        // A band leaves out what lies wholly beyond its board clip, as its layer passes do:
        // the marks keep within a few pixels of the object.
        if (pPasses && i < pPasses->selectionRects.size() &&
            !pPasses->selectionRects[i].Overlaps(boardClip))
            continue;
        painter.setCompositionMode(p->GetFlags() & cPCBObject::kFlagHidden
                                       ? QPainter::RasterOp_SourceXorDestination
                                       : QPainter::CompositionMode_SourceOver);
        const bool dominant = i + 1 == m_selection.size();
        painter.setPen(dominant ? white : grey);
        p->DrawSelected(dc, dominant ? 2 : 1);
    }
    painter.restore();
}

void CTavopcbView::FillBoard(CDrawContext& dc)
{
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || !(m_visibleMask & (1u << kBoardLayer)))
        return;
    if (!pDoc->IsOutlineRect()) {
        const std::vector<CPoint> outline = pDoc->GetBoardOutline();
        dc.Polygon(outline.data(), std::int32_t(outline.size()), &dc.GetMatrix(),
                   CDrawContext::kPolyBoth);
    } else {
        dc.FillRect(pDoc->GetBoardRect(), &dc.GetMatrix());
    }
}

CRect CTavopcbView::BoardClip(const CDrawContext& dc, const CRect& logicalClip)
{
    CPoint corners[2] = {{logicalClip.left, logicalClip.top},
                         {logicalClip.right, logicalClip.bottom}};
    InverseTransformPoints(corners, 2, &dc.GetMatrix());
    return CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y}.Normalized();
}

void CTavopcbView::DrawVisibleLayers(CDrawContext& dc, const CRect& boardClip,
                                     const CRect& logicalClip, const COLORREF* colours)
{
    LayerPasses passes;
    CollectLayerPasses(dc, boardClip, passes);
    DrawLayerPasses(dc, passes, boardClip, logicalClip, colours, false);
}

void CTavopcbView::CollectLayerPasses(const CDrawContext& dc, const CRect& boardClip,
                                      LayerPasses& passes, int pieces)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    const CRect clip = boardClip.Normalized();
    // The objects to look at, in list order. Over a good part of the board, with threads to
    // share the work, the list itself is taken: the index's answer would be most of it,
    // sorted back into list order on one thread.
    const CRect extents = pDoc->GetExtents().Normalized();
    const CRect seen = clip.Intersected(extents);
    std::vector<cPCBObject*> candidates;
    const bool walkList = pieces > 1 && double(seen.Width()) * double(seen.Height()) * 8 >=
                                            double(extents.Width()) * double(extents.Height());
    // The list is walked while the threads sort what it gave so far: candidates below
    // listed are in place.
    std::atomic<std::size_t> listed{0};
    if (walkList)
        candidates.resize(pDoc->GetObjects().size());
    else
        pDoc->QueryIndex(boardClip, candidates);
    const std::size_t indexed = candidates.size();
    if (!walkList)
        listed = indexed;
    const auto walk = [&] {
        constexpr std::size_t kStep = 256;
        std::size_t n = 0;
        for (const auto& p : pDoc->GetObjects()) {
            candidates[n++] = p.get();
            if (n % kStep == 0)
                listed.store(n, std::memory_order_release);
        }
        listed.store(n, std::memory_order_release);
    };
    // During a move or resize the objects are drawn where their edit copies (the selection)
    // are now, not where they were: the originals wait hidden until the edit ends.
    for (cPCBObject* p : m_selection)
        if (p->GetFlags() & cPCBObject::kFlagHidden)
            candidates.push_back(p);
    // Each pass gets the candidates on its layer, in list order, so a big board is not walked
    // once per layer. Pads and footprints draw on layers of their own choosing (masks, holes,
    // labels, their children's layers): they go to the passes where their Draw paints, and
    // leave out a pass that a later one paints over alike (a through-hole pad's copper).
    std::uint32_t drawn = 0;
    for (int pos = 1; pos < 32; ++pos) {
        const std::int32_t layer = m_drawingOrder[pos];
        if (layer >= 0 && layer < 32)
            drawn |= 1u << layer;
    }
    drawn &= m_visibleMask;
    // The layers drawn after each one's (last) pass.
    std::uint32_t later[32] = {};
    std::uint32_t after = 0;
    for (int pos = 31; pos >= 1; --pos) {
        const std::int32_t layer = m_drawingOrder[pos];
        if (layer < 0 || layer > 31 || !(drawn & (1u << layer)))
            continue;
        if (!(after & (1u << layer)))
            later[layer] = after;
        after |= 1u << layer;
    }
    std::uint32_t withLater = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (later[layer])
            withLater |= 1u << layer;
    const bool labels =
        (dc.GetFlags() & (CDrawContext::kPadPinNames | CDrawContext::kPadNetNames)) &&
        dc.GetZoom() >= cPad::kLabelZoom;
    // Each candidate's rectangle is looked at once here, not in every pass. The candidates
    // are cut into fixed pieces in list order, each sorted by a thread of its own when there
    // are several; the passes walk the pieces in order.
    const std::size_t count = candidates.size();
    // Pieces of a fixed size, many more than threads: the objects of some (footprints) take
    // far longer than others.
    constexpr std::size_t kPieceSize = 256;
    if (pieces > 1)
        pieces = int(std::clamp<std::size_t>(count / kPieceSize, 1, kMaxPieces));
    // The lists keep what they held for the last picture, so that a repaint allocates little.
    passes.pieces.resize(std::size_t(pieces));
    for (LayerPasses::Piece& piece : passes.pieces) {
        for (std::vector<PassEntry>& list : piece.byLayer)
            list.clear();
        piece.bandSafe = true;
    }
    const auto collect = [&](int piece) {
        LayerPasses::Piece& out = passes.pieces[std::size_t(piece)];
        const auto [begin, end] = polymath::PieceRange(count, pieces, piece);
        while (listed.load(std::memory_order_acquire) < std::min(end, indexed))
            std::this_thread::yield();
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kPrefetchAhead < end)
                Prefetch(candidates[i + kPrefetchAhead]);
            cPCBObject* p = candidates[i];
            if (i < indexed && (p->GetFlags() & cPCBObject::kFlagHidden))
                continue;
            const CRect rect = p->GetBoundingRect().Normalized();
            if (!rect.Overlaps(clip))
                continue;
            const std::uint32_t on =
                LayersToDraw(*p, m_layerPassFilter, labels, drawn, later, withLater);
            if (on && out.bandSafe)
                out.bandSafe = p->DrawsBesideOthers();
            for (std::uint32_t bits = on; bits; bits &= bits - 1)
                out.byLayer[std::countr_zero(bits)].push_back({p, rect});
        }
    };
    if (pieces > 1) {
        CWorkerPool::Instance().Run(pieces, collect,
                                    walkList ? std::function<void()>(walk) : nullptr);
    } else {
        if (walkList)
            walk();
        collect(0);
    }
}

void CTavopcbView::DrawLayerPasses(CDrawContext& dc, const LayerPasses& passes,
                                   const CRect& boardClip, const CRect& logicalClip,
                                   const COLORREF* colours, bool filterToClip)
{
    const CRect clip = boardClip.Normalized();
    std::vector<cPCBObject*> objects;
    // Position 0 of the drawing order is shown only as the board fill.
    for (int pos = 1; pos < 32; ++pos) {
        const std::int32_t layer = m_drawingOrder[pos];
        if (layer < 0 || layer > 31 || !(m_visibleMask & (1u << layer)))
            continue;
        objects.clear();
        for (const LayerPasses::Piece& piece : passes.pieces)
            for (const PassEntry& entry : piece.byLayer[layer])
                if (!filterToClip || entry.rect.Overlaps(clip))
                    objects.push_back(entry.pObject);
        const std::uint32_t mode = (m_transparentMask & (1u << layer) ? 2u : 0u) |
                                   (m_inverseMask & (1u << layer) ? 4u : 0u);
        dc.DrawLayer(PrefetchedObjects(objects), boardClip, logicalClip, layer, colours[layer],
                     mode);
    }
}

void CTavopcbView::DrawGridAndGuides(QPainter& painter, const CRect& logicalClip,
                                     const DirectRaster::Target* pTarget)
{
    const CRect& c = logicalClip;
    m_grid.Draw(painter, c.left, c.top, c.right, c.bottom, m_zoom, m_colours[kGridColour], pTarget);
    const IRulerFrame* pFrame = RulerFrame();
    if (!pFrame)
        return;
    painter.save();
    painter.setPen(QPen(CDrawContext::ToQColor(m_colours[kGridColour]), 0, Qt::DotLine));
    painter.setBackgroundMode(Qt::TransparentMode);
    for (int i = 0; i < pFrame->GetGuideCount(); ++i) {
        int orientation = 0;
        double position = 0;
        if (!pFrame->GetGuide(i, orientation, position))
            continue;
        const double v = std::floor(position * m_zoom + 0.5);
        if (orientation == IRulerFrame::kGuideHorizontal)
            painter.drawLine(QPointF(c.left - 10.0, v), QPointF(c.right + 10.0, v));
        else
            painter.drawLine(QPointF(v, c.top - 10.0), QPointF(v, c.bottom + 10.0));
    }
    painter.restore();
}

void CTavopcbView::InvalidateNetName(const CGroup& group)
{
    if (!(m_viewFlags & kViewRatsNames) || m_zoom < kNetNameZoom || !group.m_pNet)
        return;
    const CPoint mid =
        BoardToDevice({static_cast<std::int32_t>((std::int64_t(group.m_x1) + group.m_x2) / 2),
                       static_cast<std::int32_t>((std::int64_t(group.m_y1) + group.m_y2) / 2)});
    const double scale = m_pixelsPerLogicalY > 0 ? m_pixelsPerLogicalY : 1.0;
    const QFontMetrics metrics(NetNameFont(LabelFont(), scale));
    const QRect r = NetNameRect(QPointF(mid.x, mid.y), scale, metrics, group.m_pNet->m_name);
    // The midpoint rounds apart from the one drawn by a pixel or two.
    InvalidateDeviceRect(CRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}.Inflated(3));
}

void CTavopcbView::DrawRatsnest(CDrawContext& dc)
{
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || !(m_viewFlags & (kViewRatsSelected | kViewRatsAll)) || !dc.GetDevice())
        return;
    const bool names = (m_viewFlags & kViewRatsNames) && dc.GetZoom() >= kNetNameZoom;
    QPainter& painter = *dc.GetDevice();
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    for (const CGroup* pGroup : pDoc->GetGroups()) {
        const cNet* pNet = pGroup->m_pNet;
        if (!pNet)
            continue;
        if (!(m_viewFlags & kViewRatsAll) && !(pNet->m_flags & cNet::kShowUnrouted))
            continue;
        if (pGroup->m_x1 == pGroup->m_x2 && pGroup->m_y1 == pGroup->m_y2)
            continue;
        dc.Line(pGroup->m_x1, pGroup->m_y1, pGroup->m_x2, pGroup->m_y2, &dc.GetMatrix());
        if (!names)
            continue;
        CPoint mid{static_cast<std::int32_t>((std::int64_t(pGroup->m_x1) + pGroup->m_x2) / 2),
                   static_cast<std::int32_t>((std::int64_t(pGroup->m_y1) + pGroup->m_y2) / 2)};
        dc.TransformPoint(mid);
        dc.LabelText(pNet->m_name, mid, 0x0000FF);
    }
    painter.restore();
}

void CTavopcbView::DrawLayers(QPainter& painter, double zoom, const CRect& logical)
{
    painter.save();
    painter.fillRect(ToQRect(logical), CDrawContext::ToQColor(m_colours[kBackgroundColour]));
    CDrawContext dc;
    dc.Attach(&painter, zoom, m_visibleMask);
    painter.setPen(Qt::NoPen);
    for (int pos = 0; pos < 32; ++pos) {
        const std::int32_t layer = m_drawingOrder[pos];
        if (layer < 0 || layer > 31 || !(m_visibleMask & (1u << layer)))
            continue;
        dc.SetLayer(layer, m_colours[layer]);
        painter.setBrush(CDrawContext::ToQColor(m_colours[layer]));
        for (cPCBObject* p : m_selection)
            p->Draw(dc);
    }
    painter.restore();
}
