/*
 * Prints the board, on a printer or into the preview, along one path that ends in PrintTo.
 * OnPreparePrinting copies the settings and measures the page, OnBeginPrinting works out scale,
 * page grid, tiles and origin, and then for each page OnPrepareDC picks the logical unit and
 * OnPrint draws the tiles through PrintPage. The steps share one CPrintInfo and its settings copy,
 * each relying on what the earlier ones stored there. OnPrint hands colours, zoom and layer masks
 * to PrintPage by changing the view and the application settings, and puts them back before it
 * returns.
 */
#include "document/CTavopcbDoc.h"
#include "model/CDrawContext.h"
#include "model/CPrintSettings.h"
#include "model/cPCBObject.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QGraphicsView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t kIdFilePrintDirect = 57608;
constexpr std::int32_t kBoardLayer = 26;
constexpr std::int32_t kHolesLayer = 0;
constexpr double kMinScale = 0.4;
constexpr double kMaxScale = 30.0;

// Printer pixels of a length in logical units of the given size (millimetres per unit).
int Pixels(double logical, double dpi, double mmPerLogical)
{
    // 100 units of 0.1 mm at 600 dpi give 100 * 0.1 * 600 / 25.4 = 236.2, rounded to 236 pixels.
    return int(std::lround(logical * mmPerLogical * dpi / 25.4));
}

// The index (from bit 0) of the n-th set bit of the mask, or -1.
int NthLayer(std::uint32_t mask, int n)
{
    // For mask 0b1010 and n = 1, bit 1 counts n down to 0 and bit 3 is returned.
    for (int layer = 0; layer < 32; ++layer)
        if (mask & (1u << layer)) {
            if (n == 0)
                return layer;
            --n;
        }
    return -1;
}

} // namespace

void CTavopcbView::RegisterPrintCommands()
{
    OnCommand(kIdFilePrint, [this] {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            PrintTo(printer);
    });
    OnCommand(kIdFilePrintDirect, [this] {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer);
        PrintTo(printer);
    });
    OnCommand(kIdFilePrintSetup, [this] {
        if (IViewUi* pUi = GetViewUi())
            pUi->RunPrintOptions(*this);
    });
    OnCommand(kIdFilePrintPreview, [this] {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer);
        QPrintPreviewDialog preview(&printer, this);
        // The pages are shown scaled down: a line thinner than a screen pixel is drawn
        // faint, never dropped.
        for (QGraphicsView* pPages : preview.findChildren<QGraphicsView*>())
            pPages->setRenderHints(pPages->renderHints() | QPainter::Antialiasing |
                                   QPainter::SmoothPixmapTransform);
        // The preview may ask for its pages more than once; each request runs a whole print job
        // with a fresh CPrintInfo, so nothing carries over from the last one.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* pPrinter) { PrintTo(*pPrinter); });
        preview.exec();
    });
}

void CTavopcbView::SetUpPrinter(QPrinter& printer) const
{
    const QPageLayout& layout = GetSettings().m_pageLayout;
    if (layout.isValid())
        printer.setPageLayout(layout);
}

bool CTavopcbView::OnPreparePrinting(CPrintInfo& info, QPrinter& printer)
{
    // The job works on its own copy, because OnBeginPrinting overwrites the scale and fills in the
    // page layout; the stored settings keep the user's values. Layers the document has not enabled
    // are masked out of the copy.
    info.m_pSettings = std::make_unique<CPrintSettings>();
    info.m_pSettings->Assign(GetSettings().m_printSettings);
    if (const CTavopcbDoc* pDoc = GetDocument())
        info.m_pSettings->m_visible &= pDoc->GetEnabledLayers();
    info.m_dpiX = printer.resolution();
    info.m_dpiY = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paint = layout.paintRectPixels(printer.resolution());
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    info.m_hres = paint.width();
    info.m_vres = paint.height();
    info.m_hsize = int(mm.width());
    info.m_vsize = int(mm.height());
    return info.m_hres > 0 && info.m_vres > 0 && info.m_hsize > 0 && info.m_vsize > 0;
}

void CTavopcbView::OnBeginPrinting(QPainter&, CPrintInfo& info)
{
    CPrintSettings& s = *info.m_pSettings;
    const CTavopcbDoc* pDoc = GetDocument();
    const CRect extents = pDoc ? pDoc->GetExtents().Normalized() : CRect{};
    // Page geometry in tenths of a millimetre, the unit of this step.
    constexpr double kLoMetric = 0.1;
    auto devX = [&](double logical) { return Pixels(logical, info.m_dpiX, kLoMetric); };
    auto devY = [&](double logical) { return Pixels(logical, info.m_dpiY, kLoMetric); };
    // Neighbouring pages overlap by 100 units, that is 10 mm, so the step is the printable size
    // less that strip: 4800 pixels at 600 dpi give 4800 - 236 = 4564.
    s.m_pageStepX = info.m_hres - devX(100);
    s.m_pageStepY = info.m_vres - devY(100);

    if (s.m_flags & CPrintSettings::kFitToPage) {
        // The margin of 10 keeps the divisors above zero even when the extents are empty. Board
        // units are thousandths of a millimetre here: 200 mm of paper less 5 mm of slack, over a
        // width of 97500, gives 195000 / 97500 = scale 2.
        const CRect r = extents.Inflated(10);
        s.m_scale = std::min((info.m_hsize - 5) * 1000.0 / r.Width(),
                             (info.m_vsize - 5) * 1000.0 / r.Height());
    }
    // A scale stored as "nan" or "inf" text (settings are outside input) prints at 100 %.
    if (!std::isfinite(s.m_scale))
        s.m_scale = 1.0;
    s.m_scale = std::clamp(s.m_scale, kMinScale, kMaxScale);

    // Board units to tenths of a millimetre at the print scale: 100000 at scale 2 becomes 2000, or
    // 200 mm.
    auto scaled = [&](std::int32_t v) { return std::int32_t(std::trunc(v * s.m_scale * 0.01)); };
    const std::int32_t L = scaled(extents.left);
    const std::int32_t T = scaled(extents.top);
    const std::int32_t Rt = scaled(extents.right);
    const std::int32_t B = scaled(extents.bottom);

    auto pagesFor = [](std::int32_t size, std::int32_t page) {
        if (page * 10 >= size)
            return 1;
        // Each page adds its size less the 10 mm overlap, and the last one also shows its full
        // strip, so a remainder of up to 100 needs no further page. For a 200 mm page, usable is
        // 1900: size 3900 takes 2 pages, size 4000 leaves 200 and takes 3.
        const std::int32_t usable = page * 10 - 100;
        if (usable <= 0)
            return 1;
        return size / usable + (size % usable > 100 ? 1 : 0);
    };
    s.m_pagesAcross = pagesFor(Rt - L, info.m_hsize);
    s.m_pagesDown = pagesFor(B - T, info.m_vsize);

    s.m_tilesAcross = s.m_tilesDown = 1;
    s.m_tileWidth = s.m_tileHeight = 0;
    // Mirroring maps x to this sum minus x, which swaps the left and right edges and keeps the
    // picture in the same place.
    s.m_mirrorSum = devX(L) + devX(Rt);
    if (s.m_flags & CPrintSettings::kTile) {
        // Each copy takes the picture plus a gap of 20, that is 2 mm: a 200 mm page and a picture
        // 480 wide give 2000 / 500 = 4 copies. A picture larger than the page still gets one.
        s.m_tilesAcross = std::max(1, (info.m_hsize * 10) / (Rt - L + 20));
        s.m_tilesDown = std::max(1, (info.m_vsize * 10) / (B - T + 20));
        s.m_tileWidth = devX(Rt - L + 20);
        s.m_tileHeight = devY(B - T + 20);
    }
    // The picture's top-left corner (L, B); y grows upwards in logical units.
    s.m_originX = -devX(L);
    s.m_originY = devY(B);
    s.m_pages = s.m_pagesAcross * s.m_pagesDown;

    if (s.m_flags & CPrintSettings::kCentre) {
        const std::int32_t blockLeft = L;
        // The block spans all tiles without the gap after the last one. Its middle, in pixels from
        // logical zero, is subtracted from the middle of the page area, which replaces the origin
        // set above; the stored offsets apply only when not centring.
        const std::int32_t blockRight = L + (Rt - L + 20) * s.m_tilesAcross - 20;
        const std::int32_t blockTop = B;
        const std::int32_t blockBottom = B - ((B - T + 20) * s.m_tilesDown - 20);
        const int cx = (devX(blockLeft) + devX(blockRight)) / 2;
        const int cy = (-devY(blockTop) - devY(blockBottom)) / 2;
        s.m_originX = (s.m_pagesAcross * info.m_hres) / 2 - cx;
        s.m_originY = (s.m_pagesDown * info.m_vres) / 2 - cy;
    } else {
        s.m_originX += devX(s.m_xOffset / 100.0);
        s.m_originY += devY(s.m_yOffset / 100.0);
    }

    if (!(s.m_flags & CPrintSettings::kComposite)) {
        const int n = std::popcount(s.m_visible);
        if (s.m_flags & CPrintSettings::kSeparatePages) {
            s.m_pages *= n;
        } else {
            const int perPage = s.m_tilesAcross * s.m_tilesDown;
            // Layers share the tiles of a page, rounded up: 5 layers on 4 tiles need (5 + 3) / 4 =
            // 2 pages for each position in the page grid.
            s.m_pages *= (n + perPage - 1) / perPage;
        }
    }
    info.m_nMinPage = 1;
    // With no visible layer m_pages is 0, yet one page is still run.
    info.m_nMaxPage = std::max(1, s.m_pages);
}

void CTavopcbView::OnPrepareDC(QPainter&, CPrintInfo& info)
{
    CPrintSettings& s = *info.m_pSettings;
    const CTavopcbDoc* pDoc = GetDocument();
    const CRect e = pDoc ? pDoc->GetExtents() : CRect{};
    const double h = std::max({std::abs(double(e.left)), std::abs(double(e.right)),
                               std::abs(double(e.top)), std::abs(double(e.bottom))}) +
                     100;
    // The largest coordinate in 0.01 mm, which picks the finest unit that keeps it below 32760;
    // the coarsest unit has no such bound. A reach of 500100 at scale 1 gives 50010, too much for
    // 0.01 mm but only 19689 in 0.001 inch. m_pageScale is a tenth of m_logicalPerMM in each case,
    // so zoom and device transform change together and the printed size stays the same.
    const double x = h * s.m_scale * 0.1;
    // Logical units per millimetre and the device factor of the chosen mapping mode.
    if (x < 32760) {
        info.m_logicalPerMM = 100.0; // 0.01 mm
        s.m_pageScale = 10.0;
    } else if (x < 83210) {
        info.m_logicalPerMM = 1000.0 / 25.4; // 0.001 inch
        s.m_pageScale = 3.937;
    } else if (x < 327600) {
        info.m_logicalPerMM = 10.0; // 0.1 mm
        s.m_pageScale = 1.0;
    } else {
        info.m_logicalPerMM = 100.0 / 25.4; // 0.01 inch
        s.m_pageScale = 0.3937;
    }
}

void CTavopcbView::OnPrint(QPainter& painter, CPrintInfo& info)
{
    const CPrintSettings& s = *info.m_pSettings;
    CAppSettings& app = GetSettings();
    const std::uint32_t savedInverse = m_inverseMask;
    const std::uint32_t savedTransparent = m_transparentMask;
    const double savedZoom = m_zoom;
    const std::uint32_t savedVisible = m_visibleMask;
    m_inverseMask = s.m_inverse;
    m_transparentMask = s.m_transparent;
    m_zoom = s.m_pageScale * s.m_scale;
    m_visibleMask = s.m_visible;

    const bool separatePages = (s.m_flags & CPrintSettings::kSeparatePages) != 0;
    const bool composite = (s.m_flags & CPrintSettings::kComposite) != 0;
    const int layersPerPage = separatePages ? 1 : s.m_tilesAcross * s.m_tilesDown;
    const int P = std::max(1, s.m_pagesAcross * s.m_pagesDown);
    const int i = info.m_nCurPage - 1;
    // Index among the visible layers of the first one on this page. With separate pages and P = 2,
    // pages 1 and 2 get index 0, pages 3 and 4 index 1.
    int j = layersPerPage * i / P;

    int x0 = s.m_originX;
    int y0 = s.m_originY;
    const bool mirror = (s.m_flags & CPrintSettings::kMirror) != 0;
    if (composite && mirror)
        x0 += s.m_mirrorSum;
    if (P > 1) {
        // Pages run along a row first: with 3 across and k = 4, the page is column 1, row 1, and
        // the origin moves back by one step each way.
        const int k = i % P;
        x0 -= (k % s.m_pagesAcross) * s.m_pageStepX;
        y0 -= (k / s.m_pagesAcross) * s.m_pageStepY;
    }

    std::uint32_t extra = 0;
    if (s.m_flags & CPrintSettings::kDrawHoles)
        extra |= 1u << kHolesLayer;
    if (s.m_flags & CPrintSettings::kDrawBoard)
        extra |= 1u << kBoardLayer;

    // PrintPage reads its colours from the application settings, so the colour mode is applied
    // there; the saved array must be copied back before returning or the change would outlast the
    // page.
    COLORREF savedColours[CPrintSettings::kColourCount];
    std::copy(std::begin(app.m_printSettings.m_colours), std::end(app.m_printSettings.m_colours),
              savedColours);
    COLORREF* colours = app.m_printSettings.m_colours;
    switch ((s.m_flags & CPrintSettings::kColourModeMask) >> CPrintSettings::kColourModeShift) {
    case 1: // black on white
        std::fill(colours, colours + CPrintSettings::kColourCount, 0x000000);
        colours[kHolesLayer] = colours[kBoardLayer] = 0xFFFFFF;
        break;
    case 2: // white on black
        std::fill(colours, colours + CPrintSettings::kColourCount, 0xFFFFFF);
        colours[kHolesLayer] = colours[kBoardLayer] = 0x000000;
        extra |= 1u << kBoardLayer;
        break;
    case 3: // greyscale
        for (int c = 0; c < CPrintSettings::kColourCount; ++c) {
            const COLORREF v = colours[c];
            // The plain mean of the three channels: 0x3060F0 gives (240 + 96 + 48) / 3 = 128, so
            // 0x808080.
            const COLORREF g = ((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3;
            colours[c] = g | (g << 8) | (g << 16);
        }
        break;
    default:
        break;
    }
    m_visibleMask |= extra;

    const double pxPerLogicalX = info.m_dpiX / 25.4 / info.m_logicalPerMM;
    const double pxPerLogicalY = info.m_dpiY / 25.4 / info.m_logicalPerMM;
    for (int r = 0; r < s.m_tilesDown; ++r) {
        for (int c = 0; c < s.m_tilesAcross; ++c) {
            int x = x0 + c * s.m_tileWidth;
            const int y = y0 + r * s.m_tileHeight;
            bool mirrorTile = composite && mirror;
            if (!composite) {
                // A composite page draws all visible layers in each tile. Otherwise a tile shows
                // one layer: the next in turn, or, with separate pages, the same one in every
                // tile. Once the layers run out j stays put, so the remaining rows stay empty too.
                const int layer = NthLayer(s.m_visible, j);
                if (layer < 0)
                    break;
                m_visibleMask = (1u << layer) | extra;
                mirrorTile = (s.m_mirrored & (1u << layer)) != 0;
                // Single layers mirror by their own bit in m_mirrored and not by kMirror, so the
                // sum is added per tile; for composites it is already in x0.
                if (mirrorTile)
                    x += s.m_mirrorSum;
                if (!separatePages)
                    ++j;
            }
            // The viewport origin is the tile's device position; logical y grows upwards. A
            // mirrored tile runs x the other way, the mirror sum bringing it back in place.
            painter.save();
            painter.setTransform(QTransform(mirrorTile ? -pxPerLogicalX : pxPerLogicalX, 0, 0,
                                            -pxPerLogicalY, x, y));
            PrintPage(painter, mirrorTile);
            painter.restore();
        }
    }

    std::copy(std::begin(savedColours), std::end(savedColours), colours);
    m_inverseMask = savedInverse;
    m_transparentMask = savedTransparent;
    m_zoom = savedZoom;
    m_visibleMask = savedVisible;
    if (info.m_nCurPage >= s.m_pages)
        info.m_bContinuePrinting = false;
}

void CTavopcbView::PrintPage(QPainter& painter, bool)
{
    if (!GetDocument())
        return;
    const COLORREF* colours = GetSettings().m_printSettings.m_colours;
    CDrawContext dc;
    dc.SetFlags(GetSettings().m_printSettings.m_flags & CPrintSettings::kPilotHoles
                    ? CDrawContext::kPilotHoles
                    : 0);
    dc.Attach(&painter, m_zoom, m_visibleMask);
    dc.SetLayer(kBoardLayer, colours[kBoardLayer]);
    painter.setFont(LabelFont());
    painter.setBrush(CDrawContext::ToQColor(colours[kBoardLayer]));
    painter.setPen(QPen(Qt::black, 0));
    FillBoard(dc);
    // The page's clip box in logical units.
    const QRectF logical = painter.transform().inverted().mapRect(QRectF(painter.viewport()));
    // Rounded outwards, so that objects touching the page edge are not clipped away.
    const CRect logicalClip =
        CRect{int(std::floor(logical.left())), int(std::floor(logical.top())),
              int(std::ceil(logical.right())), int(std::ceil(logical.bottom()))}
            .Normalized();
    painter.setPen(Qt::NoPen);
    DrawVisibleLayers(dc, BoardClip(dc, logicalClip), logicalClip, colours);
}

void CTavopcbView::OnEndPrinting(CPrintInfo& info)
{
    info.m_pSettings.reset();
}

// Returns the number of pages drawn, or 0 when the page has no printable area or the painter
// cannot start on the printer.
int CTavopcbView::PrintTo(QPrinter& printer)
{
    CPrintInfo info;
    if (!OnPreparePrinting(info, printer))
        return 0;
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    OnBeginPrinting(painter, info);
    int printed = 0;
    for (int page = info.m_nMinPage; page <= info.m_nMaxPage && info.m_bContinuePrinting; ++page) {
        // The painter already starts on a first page, so a new one is begun only before the later
        // pages.
        if (page > info.m_nMinPage)
            printer.newPage();
        info.m_nCurPage = page;
        OnPrepareDC(painter, info);
        OnPrint(painter, info);
        ++printed;
    }
    painter.end();
    OnEndPrinting(info);
    return printed;
}
