/*
 * Turns drawing calls into plot commands of one open output file. SetLayer closes the previous
 * file, creates a writer and hands it the stored path, options, digits and origin, so these must
 * be set before it. The primitives then map their points through the matrix and plot them; without
 * a writer they do nothing. Lines, polylines and arcs use whatever aperture was chosen last, and
 * flashes and text change it, so a pen has to be selected again after those. CloseFile ends the
 * file and keeps its staged result and error for the caller.
 */
#include "interchange/CCamDevice.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CCamFills.h"
#include "interchange/CExcellonWriter.h"
#include "model/CPointArray.h"
#include "model/FontRecord.h"
#include "model/Geometry.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/StrokeFont.h"
#include "model/TextExtent.h"
#include "model/Windows1252.h"
#include "model/cPCBObject.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Pen of the outline of a drawn (not flashed) ellipse, micrometres.
constexpr std::int32_t kEllipsePen = 10;
// Points of a drawn ellipse: every 5 degrees, the first repeated at 360.
constexpr int kEllipsePoints = 73;
// Pen of the stroke fill of glyphs, micrometres.
constexpr std::int32_t kGlyphPen = 100;
// Glyph outlines are taken at this pixel size and scaled, so that no hinting of small sizes
// bends them.
constexpr int kGlyphPixels = 1000;
// At most this many characters of a text are drawn.
constexpr int kMaxTextLength = 256;
// Arc points: every 2 degrees, at most this many before the end point.
constexpr int kArcStep = 20;
// A full turn needs 3600 / 20 + 1 = 181 points, so the limit does not cut it short.
constexpr int kMaxArcPoints = 200;

} // namespace

CCamDevice::CCamDevice()
{
    SetZoomAndMatrix(1.0, Matrix());
    SetFlags(0); // no labels, no pilot holes, no highlight
}

CCamDevice::~CCamDevice() = default;

void CCamDevice::SetDigits(std::int32_t integerDigits, std::int32_t fractionDigits)
{
    // Only stored here: a file already open keeps the format it was given in SetLayer.
    m_integerDigits = integerDigits;
    m_fractionDigits = fractionDigits;
}

void CCamDevice::SetMessageSink(CamMessageSink sink)
{
    m_sink = std::move(sink);
    // The member is passed on, not the parameter, which has just been moved from.
    if (m_pWriter)
        m_pWriter->SetMessageSink(m_sink);
}

void CCamDevice::Report(const QString& text) const
{
    if (m_sink)
        m_sink(text);
}

bool CCamDevice::CloseFile()
{
    if (!m_pWriter)
        return false;
    // A writer whose file never opened skips Close and counts as not written, but its error is
    // still fetched below. The staged file and the error have to be taken before the writer is
    // destroyed. Without a writer the method returns early and leaves the results of the previous
    // close in place.
    const bool written = m_pWriter->IsOpen() && m_pWriter->Close();
    m_pStaged = m_pWriter->TakeStagedFile();
    m_error = m_pWriter->GetError();
    m_pWriter.reset();
    return written;
}

void CCamDevice::SetFirstCode(std::int32_t code)
{
    // Renumbers the open file only; m_nextDCode and m_nextTool, from which the next SetLayer
    // starts, stay as they are.
    if (m_pWriter)
        m_pWriter->SetFirstDCode(code);
}

std::int32_t CCamDevice::GetCodeCount() const
{
    return m_pWriter ? m_pWriter->GetApertureCount() : 0;
}

void CCamDevice::SetLayer(std::int32_t layer, COLORREF colour)
{
    // Closing comes first because the old writer is replaced below, and its staged file and error
    // would be lost with it.
    CloseFile();
    if (m_options & CGerberWriter::kDrill) {
        auto pDrill = std::make_unique<CExcellonWriter>();
        pDrill->SetFirstTool(m_nextTool);
        m_pWriter = std::move(pDrill);
    } else {
        m_pWriter = std::make_unique<CGerberWriter>();
        m_pWriter->SetFirstDCode(m_nextDCode);
        m_pWriter->SetImageName(GetLayerName(layer).remove(QLatin1Char('&')));
    }
    m_pWriter->SetOptions(m_options);
    m_pWriter->SetStaging(m_staging);
    m_pWriter->SetDigits(m_integerDigits, m_fractionDigits);
    m_pWriter->SetOrigin(m_origin);
    m_pWriter->SetMessageSink(m_sink);
    CDrawContext::SetLayer(layer, colour);
    // All settings are handed over before Open. If opening fails the writer stays in place, so
    // that CloseFile can still pass on its error; the path is reported only on success.
    if (m_pWriter->Open(m_outputPath))
        Report(m_outputPath + QStringLiteral("\n"));
}

void CCamDevice::ExportLayer(const CTavopcbDoc& doc, std::int32_t layer, std::mutex* pAlone)
{
    SetLayer(layer, 0);
    auto pos = doc.GetFirstObjectPosition();
    while (pos) {
        cPCBObject* pObject = doc.GetNextObject(pos);
        if (!pObject)
            continue;
        if (pAlone && !pObject->DrawsBesideOthers()) {
            // The lock is held for a single object's Draw, so devices sharing the mutex can take
            // turns between objects instead of waiting for a whole file.
            const std::lock_guard<std::mutex> lock(*pAlone);
            pObject->Draw(*this);
        } else {
            pObject->Draw(*this);
        }
    }
    // Only the counter of the current kind of file advances: with m_nextDCode at 10 and 5
    // apertures used, the next Gerber file starts at 15. The file itself stays open, so
    // SetFirstCode can still renumber it until CloseFile.
    if (m_pWriter) {
        if (m_options & CGerberWriter::kDrill)
            m_nextTool += m_pWriter->GetApertureCount();
        else
            m_nextDCode += m_pWriter->GetApertureCount();
    }
}

const CPoint* CCamDevice::Mapped(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                                 std::vector<CPoint>& large) const
{
    // The result points into the shared buffer or into large. It holds only until the buffer is
    // used again or large is destroyed, so callers plot from it at once. The caller's own points
    // are not changed unless they lie in that buffer.
    CPoint* pOut = GetPointBuffer();
    if (count > kBufferSize) {
        large.resize(std::size_t(count));
        pOut = large.data();
    }
    // memmove: the caller's points may lie in the shared buffer themselves.
    std::memmove(pOut, pPoints, sizeof(CPoint) * std::size_t(count));
    TransformPoints(pOut, count, pMatrix);
    return pOut;
}

void CCamDevice::Flash(std::int32_t kind, const CRect& rect, const Matrix* pMatrix)
{
    if (!m_pWriter)
        return;
    const CRect r = rect.Normalized();
    // The aperture gets the untransformed size together with the matrix; only the centre is
    // transformed here.
    m_pWriter->GetAperture(kind, r.Width(), r.Height(), pMatrix);
    // The sum is taken in 64 bits, as two edges of 2,000,000,000 would overflow 32. The division
    // drops a half towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint centre{static_cast<std::int32_t>((std::int64_t(r.left) + r.right) / 2),
                  static_cast<std::int32_t>((std::int64_t(r.top) + r.bottom) / 2)};
    TransformPoints(&centre, 1, pMatrix);
    m_pWriter->Plot(centre.x, centre.y, CGerberWriter::kFlash);
}

void CCamDevice::FillRect(const CRect& rect, const Matrix* pMatrix)
{
    Flash(CGerberAperture::kRectangle, rect, pMatrix);
}

void CCamDevice::Obround(const CRect& rect, const Matrix* pMatrix)
{
    Flash(CGerberAperture::kObround, rect, pMatrix);
}

void CCamDevice::Octagon(const CRect& rect, const Matrix* pMatrix)
{
    Flash(CGerberAperture::kOctagon, rect, pMatrix);
}

void CCamDevice::Ellipse(const CRect& rect, const Matrix* pMatrix)
{
    if (!m_pWriter)
        return;
    const CRect r = rect.Normalized();
    // A circle looks the same however it is turned or mirrored, so its aperture needs only the
    // diameter and no matrix. Unequal sides are drawn as a filled polygon instead.
    if (r.Width() == r.Height()) {
        m_pWriter->GetAperture(CGerberAperture::kRound, r.Width(), 0, nullptr);
        CPoint centre{static_cast<std::int32_t>((std::int64_t(r.left) + r.right) / 2),
                      static_cast<std::int32_t>((std::int64_t(r.top) + r.bottom) / 2)};
        TransformPoints(&centre, 1, pMatrix);
        m_pWriter->Plot(centre.x, centre.y, CGerberWriter::kFlash);
        return;
    }
    m_pWriter->GetAperture(CGerberAperture::kRound, kEllipsePen, 0, nullptr);
    CPoint* p = GetPointBuffer();
    // The centre and radii are kept as doubles, so a box with an odd width keeps its half
    // micrometre until each point is rounded.
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double rx = double(r.Width()) / 2, ry = double(r.Height()) / 2;
    for (int i = 0; i < kEllipsePoints; ++i) {
        const double a = i * 5 * kPi / 180;
        p[i] = {RoundToInt(std::cos(a) * rx + cx), RoundToInt(std::sin(a) * ry + cy)};
    }
    TransformPoints(p, kEllipsePoints, pMatrix);
    m_pWriter->Polygon(p, kEllipsePoints, CGerberWriter::kFill);
}

void CCamDevice::Polygon(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                         std::int32_t mode)
{
    if (!m_pWriter || !pPoints || count <= 0)
        return;
    // Declared outside the call because Mapped may return a pointer into it, which the writer
    // still reads.
    std::vector<CPoint> large;
    m_pWriter->Polygon(Mapped(pPoints, count, pMatrix, large), count, mode);
}

void CCamDevice::Polyline(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix)
{
    if (!m_pWriter || !pPoints || count <= 0)
        return;
    std::vector<CPoint> large;
    const CPoint* p = Mapped(pPoints, count, pMatrix, large);
    // One move, then a draw to each further point; a single point therefore gives a move and no
    // stroke. No aperture is chosen here, the current one draws.
    m_pWriter->Plot(p[0].x, p[0].y, CGerberWriter::kMove);
    for (std::int32_t i = 1; i < count; ++i)
        m_pWriter->Plot(p[i].x, p[i].y, CGerberWriter::kDraw);
}

void CCamDevice::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      const Matrix* pMatrix)
{
    const CPoint p[2] = {{x1, y1}, {x2, y2}};
    Polyline(p, 2, pMatrix);
}

void CCamDevice::Marker(std::int32_t, std::int32_t, const Matrix*) {}

void CCamDevice::SelectPen(int /*style*/, std::int32_t width, COLORREF /*colour*/)
{
    // Style and colour have no use here. The width is passed without a matrix, so it is taken as
    // micrometres whatever transform the following lines use.
    if (m_pWriter)
        m_pWriter->GetAperture(CGerberAperture::kRound, width, 0, nullptr);
}

void CCamDevice::Arc(CRect box, CPoint start, CPoint end, const Matrix* pMatrix)
{
    if (!m_pWriter)
        return;
    box = box.Normalized();
    const double rx = double(box.Width()) / 2, ry = double(box.Height()) / 2;
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    // A box without width or height has no curve, and its zero radius would be a divisor below, so
    // a straight line from start to end replaces it.
    if (std::fabs(rx) < 1e-5 || std::fabs(ry) < 1e-5) {
        Line(start.x, start.y, end.x, end.y, pMatrix);
        return;
    }
    // Angles are in tenths of a degree. Equal start and end points keep these values and draw the
    // full turn.
    std::int32_t a0 = 0, a1 = 3600;
    if (!(start == end)) {
        // Dividing by the radii turns the ellipse into a unit circle, so the result is the angle
        // that at() needs. Only the direction from the centre counts: start and end need not lie
        // on the curve.
        a0 = AngleOf((start.y - cy) / ry, (start.x - cx) / rx);
        a1 = AngleOf((end.y - cy) / ry, (end.x - cx) / rx);
        // Lifts the end angle past the start so that the loop below runs upwards. From 2700 to 900
        // one turn is added, giving 4500 and a sweep of 180 degrees; two equal angles become a
        // full turn.
        if (a1 <= a0)
            a1 += 3600 * ((a0 - a1 + 3600) / 3600);
    }
    CPoint* p = GetPointBuffer();
    int n = 0;
    const auto at = [&](std::int32_t a) {
        const double t = a * kPi / 1800;
        return CPoint{RoundToInt(std::cos(t) * rx + cx), RoundToInt(std::sin(t) * ry + cy)};
    };
    for (std::int32_t a = a0; a <= a1 && n < kMaxArcPoints; a += kArcStep)
        p[n++] = at(a);
    // The end is added by itself because the sweep is seldom a multiple of the step: 0 to 50 gives
    // 0, 20, 40 and then 50. When it is a multiple, the last point simply appears twice.
    p[n++] = at(a1);
    Polyline(p, n, pMatrix);
}

void CCamDevice::DrawSPoly(const SPoly* pPoly, const Matrix* pMatrix)
{
    if (!m_pWriter || !pPoly || pPoly->IsEmpty())
        return;
    // Regions, or, as stroke fills hatch each triangle on its own, single triangles.
    const bool regions = (m_options & CGerberWriter::kRegions) != 0;
    // Holds shapes that belong to this call; pShapes may point into it, so it must live until
    // Polygons has returned. When there are no prepared fills, or Take has nothing for this
    // polygon, the shapes are computed here.
    std::optional<CCamFills::Shapes> owned;
    const CCamFills::Shapes* pShapes = m_pFills ? m_pFills->Take(pPoly, regions, owned) : nullptr;
    if (!pShapes) {
        owned = CCamFills::Compute(*pPoly, regions);
        pShapes = &*owned;
    }
    // Shapes kept with their plane stay as they are: the writer places each as it writes it.
    m_pWriter->Polygons(pShapes->points.data(), pShapes->counts.data(), pShapes->flags.data(),
                        pShapes->counts.size(), pMatrix);
}

int CCamDevice::Bitmap(const CRect& box, const QImage& bitmap, const Matrix* pMatrix)
{
    if (!m_pWriter || bitmap.isNull() || bitmap.depth() != 1)
        return 0;
    const CRect r = box.Normalized();
    // Whole micrometres per pixel: a box 1000 wide with 300 pixels gets cells of 3, so the picture
    // covers 900 from the left edge, and the rest stays empty. In height the remainder is left at
    // the smaller y.
    const std::int32_t cellW = r.Width() / bitmap.width();
    const std::int32_t cellH = r.Height() / bitmap.height();
    // A picture smaller than one micrometre per pixel has cells of no size: the aperture
    // lookup reports it and nothing is flashed.
    m_pWriter->GetAperture(CGerberAperture::kRectangle, cellW, cellH, pMatrix);
    if (cellW <= 0 || cellH <= 0)
        return 0;
    // Each pixel of index 1 becomes one flash at the middle of its cell; with cells of 10, column
    // 2 lies at left + 25.
    for (int i = 0; i < bitmap.width(); ++i) {
        for (int j = 0; j < bitmap.height(); ++j) {
            if (bitmap.pixelIndex(i, j) != 1)
                continue;
            // The first image row is the top of the picture, at the box's larger y, as the
            // screen draws it.
            CPoint c{RoundToInt(r.left + (i + 0.5) * cellW),
                     RoundToInt(r.bottom - (j + 0.5) * cellH)};
            TransformPoints(&c, 1, pMatrix);
            m_pWriter->Plot(c.x, c.y, CGerberWriter::kFlash);
        }
    }
    return 1;
}

void CCamDevice::Text(const char* pText, const CRect& box, std::uint32_t flags,
                      const FontRecord& font, const Matrix* pMatrix)
{
    if (!m_pWriter || !pText)
        return;
    // The length limit also bounds the read, so a text of 256 or more characters is cut without
    // looking for its end.
    const QByteArrayView text(pText, static_cast<qsizetype>(strnlen(pText, kMaxTextLength)));
    if (text.isEmpty())
        return;
    const bool mirrored = (flags & kTextMirrored) != 0;
    if (flags & kTextStroke) {
        // Stroke records: lfWeight is the pen in micrometres, lfWidth the width per mille.
        StrokeOutline(text, box, mirrored,
                      DecodeWindows1252(QByteArrayView(font.lfFaceName, font.FaceLength())),
                      font.lfWeight, font.lfWidth, font.lfItalic != 0, font.lfUnderline != 0,
                      pMatrix);
        return;
    }
    OutlineText(DecodeWindows1252(text), box, mirrored, OutlineFont(font, kGlyphPixels), pMatrix);
}

void CCamDevice::OutlineText(const QString& text, const CRect& box, bool mirrored,
                             const QFont& font, const Matrix* pMatrix)
{
    if (!m_pWriter)
        return;
    const CRect r = box.Normalized();
    const QString shown = text.left(kMaxTextLength);
    QFont f(font);
    f.setPixelSize(kGlyphPixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a character's advance does not depend on its neighbours, which suits the
    // placing of single characters below.
    f.setKerning(false);
    const QFontMetricsF metrics(f);
    const double extent = metrics.horizontalAdvance(shown);
    const double cell = metrics.height();
    // An empty string, or one without width, has nothing to spread over the box.
    if (shown.isEmpty() || !(extent > 0) || !(cell > 0) || r.Height() <= 0)
        return;
    const double scale = r.Height() / cell;   // micrometres per font unit, both axes
    const double spread = r.Width() / extent; // the characters' places along the box
    m_pWriter->GetAperture(CGerberAperture::kRound, kGlyphPen, 0, nullptr);

    // Characters are placed with spread but shaped with scale, so fitting the width changes the
    // gaps and not the glyphs. With a box 5000 wide and an extent of 2000, a character after an
    // advance of 600 starts at 1500.
    double advance = 0;
    for (const QChar ch : shown) {
        const double place = std::floor(advance * spread + 0.5);
        // Added before the check for contours, so that a space, which has none, still moves the
        // following characters on.
        advance += metrics.horizontalAdvance(ch);
        QPainterPath path;
        // The baseline lies one ascent down, so y runs from 0 at the top of the character cell to
        // its full height at the bottom, matching the scale.
        path.addText(0, metrics.ascent(), f, QString(ch));
        const QList<QPolygonF> contours = path.toSubpathPolygons();
        if (contours.isEmpty())
            continue;
        // A contour inside an even number of others is an outline, inside an odd number a
        // hole of the innermost outline around it: glyphs such as i, j, % and accented letters
        // have several outlines.
        const int n = int(contours.size());
        std::vector<int> depth(std::size_t(n), 0), parent(std::size_t(n), -1);
        std::vector<double> area(std::size_t(n), 0);
        // Shoelace area of each contour; the absolute value makes it independent of the direction
        // in which the contour runs.
        for (int i = 0; i < n; ++i) {
            const QPolygonF& c = contours[i];
            double a = 0;
            for (qsizetype k = 0; k < c.size(); ++k) {
                const QPointF& p = c[k];
                const QPointF& q = c[(k + 1) % c.size()];
                a += p.x() * q.y() - q.x() * p.y();
            }
            area[std::size_t(i)] = std::fabs(a) / 2;
        }
        for (int i = 0; i < n; ++i) {
            if (contours[i].isEmpty())
                continue;
            // One point stands for the whole contour, which holds as long as contours do not cross
            // each other.
            const QPointF probe = contours[i].front();
            for (int j = 0; j < n; ++j) {
                if (j == i || !contours[j].containsPoint(probe, Qt::OddEvenFill))
                    continue;
                // The depth counts all enclosing contours, while the parent is the one with the
                // smallest area. With nested areas of 100, 60 and 20, the innermost has depth 2
                // and the parent of area 60, so it starts an outline of its own.
                ++depth[std::size_t(i)];
                const int pj = parent[std::size_t(i)];
                if (pj < 0 || area[std::size_t(j)] < area[std::size_t(pj)])
                    parent[std::size_t(i)] = j;
            }
        }
        // Font y grows downwards and board y upwards, so heights are subtracted from the larger y.
        // Mirrored text measures from the right edge instead of the left.
        const auto toBoard = [&](const QPolygonF& c) {
            std::vector<CPoint> points;
            points.reserve(std::size_t(c.size()));
            for (const QPointF& p : c) {
                const double dx = place + p.x() * scale;
                points.push_back({RoundToInt(mirrored ? r.right - dx : r.left + dx),
                                  RoundToInt(r.bottom - p.y() * scale)});
            }
            // Closed subpaths repeat their first point at the end.
            if (points.size() > 1 && points.front() == points.back())
                points.pop_back();
            TransformPoints(points.data(), int(points.size()), pMatrix);
            return points;
        };
        for (int i = 0; i < n; ++i) {
            if (depth[std::size_t(i)] % 2 != 0)
                continue;
            const std::vector<CPoint> outer = toBoard(contours[i]);
            CPointArray outline(outer.data(), std::int32_t(outer.size()));
            // Orientation is tested on the transformed points, because mirroring reverses the
            // direction of a contour. Outlines are brought to 0 and holes to 1, so the two run
            // opposite ways. A negative result drops the contour, and for an outline its holes
            // too.
            if (outline.Orientation() < 0)
                continue;
            if (outline.Orientation() == 1)
                outline.Reverse();
            for (int h = 0; h < n; ++h) {
                if (parent[std::size_t(h)] != i || depth[std::size_t(h)] % 2 == 0)
                    continue;
                const std::vector<CPoint> ring = toBoard(contours[h]);
                auto pHole = std::make_unique<CPointArray>(ring.data(), std::int32_t(ring.size()));
                if (pHole->Orientation() < 0)
                    continue;
                if (pHole->Orientation() == 0)
                    pHole->Reverse();
                outline.AddHole(std::move(pHole));
            }
            m_pWriter->PolygonWithHoles(outline, CGerberWriter::kFill);
        }
    }
}

namespace {

// Glyph strokes become strokes of the current aperture.
class CWriterStrokes : public CStrokeOutput {
public:
    explicit CWriterStrokes(CGerberWriter& writer) : m_writer(writer) {}
    void Polyline(const CPoint* points, int count) override
    {
        // Fewer than two points make no stroke, so not even a move is written.
        if (count < 2)
            return;
        m_writer.Plot(points[0].x, points[0].y, CGerberWriter::kMove);
        for (int i = 1; i < count; ++i)
            m_writer.Plot(points[i].x, points[i].y, CGerberWriter::kDraw);
    }

private:
    CGerberWriter& m_writer;
};

// A width below this per mille of the height counts as the font's own width.
constexpr std::int32_t kNarrowestWidth = 500;

} // namespace

void CCamDevice::StrokeOutline(QByteArrayView text, const CRect& box, bool mirrored,
                               const QString& face, std::int32_t strokeWidth,
                               std::int32_t widthPerMille, bool italic, bool underline,
                               const Matrix* pMatrix)
{
    if (!m_pWriter)
        return;
    const CStrokeFont* pFont = FindStrokeFont(face);
    if (!pFont)
        return;
    // Strokes spread half the pen to each side, so the centre lines must stay that far inside: a
    // pen of 150 in a box 1000 high leaves a height of 850.
    const std::int32_t half = strokeWidth / 2;
    CRect r = box.Normalized();
    r = {r.left + half, r.top + half, r.right - half, r.bottom - half};
    CPoint corner[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
    TransformPoints(corner, 4, pMatrix);
    StrokeTextPlacement placement;
    // Corner 0 is the left end at the smaller y, corner 3 the right end; mirrored text starts from
    // the right.
    const CPoint origin = mirrored ? corner[3] : corner[0];
    placement.originX = origin.x;
    placement.originY = origin.y;
    // The direction is read from the transformed edge between corners 1 and 2, so it includes any
    // turn in the matrix. Without one the edge runs along x and the angle is 0.
    placement.angle =
        -AngleOf(double(corner[2].y) - corner[1].y, double(corner[2].x) - corner[1].x);
    placement.height = r.bottom - r.top;
    placement.width = widthPerMille < kNarrowestWidth ? 1000 : widthPerMille;
    placement.mirrored = mirrored ? 1 : 0;
    placement.italic = italic ? 1 : 0;
    // A matrix that mirrors in x makes that edge run backwards: the angle is -1800, and taking off
    // 1800 more gives -3600, a whole turn, so the baseline is level again. The flip itself moves
    // into the mirrored flag, where it cancels a mirroring asked for by the text.
    if (Matrix::IsMirroring(pMatrix)) {
        placement.angle -= 1800;
        placement.mirrored ^= 1;
    }
    m_pWriter->GetAperture(CGerberAperture::kRound, strokeWidth, 0, nullptr);
    CWriterStrokes output(*m_pWriter);
    StrokeTextContext context;
    // The context only points to output, so both stay local to this call and last until the string
    // is drawn.
    context.device = &output;
    context.matrix = BuildTextMatrix(placement);
    context.startX = placement.originX;
    context.startY = placement.originY;
    context.underline = underline ? 1 : 0;
    DrawStrokeString(context, pFont, text);
}
