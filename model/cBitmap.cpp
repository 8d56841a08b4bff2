/*
 * Keeps a one-bit picture as a box-shaped board object: stores and loads it, paints it, gives
 * access to single pixels, and turns its set pixels into polygons. Create sets the image and the
 * two size fields together, and the range checks in the pixel methods rely on that agreement. Scan
 * lines run from the top while row numbers run from the bottom, so access by row goes through
 * m_height - 1 - row. Conversion runs from TraceOutlines to ConvertToObjects, whose polygons stay
 * in pixel units; PixelToBoard gives the matching board position.
 */
#include "model/cBitmap.h"

#include "model/CDrawContext.h"
#include "model/ContextPopup.h"
#include "model/cPoly.h"
#include "platform/CArchive.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

TAVO_IMPLEMENT_SERIAL(cBitmap, cRect, 1)

cBitmap::cBitmap(const cBitmap& source, IBoardDocument* pDocument)
    : cRect(source, pDocument), m_image(source.m_image.copy()), m_width(source.m_width),
      m_height(source.m_height)
{
}

// Widening to 64 bits comes before the addition, so a width near the int32 limit does not
// overflow. A width of 32 gives 4 bytes and 33 gives 8.
std::int64_t cBitmap::BytesPerRow(std::int32_t width)
{
    return width <= 0 ? 0 : (std::int64_t(width) + 31) / 32 * 4;
}

// The old picture is dropped before the size is tested, so a failed call leaves the object empty
// rather than with its former pixels.
bool cBitmap::Create(std::int32_t width, std::int32_t height)
{
    m_image = QImage();
    m_width = 0;
    m_height = 0;
    if (width <= 0 || height <= 0 || BytesPerRow(width) * height > INT32_MAX)
        return false;
    QImage image(width, height, QImage::Format_Mono);
    // Serialize copies whole rows of BytesPerRow bytes, so an image with a different row length
    // cannot be used.
    if (image.isNull() || image.bytesPerLine() != BytesPerRow(width))
        return false;
    image.setColorCount(2);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    // QImage leaves new pixel memory uninitialised; without this the picture would start with
    // random ink.
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    m_image = std::move(image);
    m_width = width;
    m_height = height;
    return true;
}

std::int64_t cBitmap::GetBitsSize() const
{
    return m_image.isNull() ? 0 : BytesPerRow(m_width) * m_height;
}

void cBitmap::Serialize(CArchive& ar)
{
    cRect::Serialize(ar);
    // Serves the storing branch only: on loading, m_width still holds the old width here, so the
    // row length is worked out again from the new one.
    const std::int64_t rowBytes = BytesPerRow(m_width);
    if (ar.IsStoring()) {
        ar << m_width << m_height;
        for (std::int32_t row = 0; row < m_height && !m_image.isNull(); ++row)
            ar.Write(m_image.constScanLine(m_height - 1 - row), static_cast<std::size_t>(rowBytes));
        return;
    }
    std::int32_t width = 0, height = 0;
    ar >> width >> height;
    // The pixels must be in the record before the picture is made for them; a size of no
    // pixels has no pixel bytes, as none are written for it.
    if (width <= 0 || height <= 0) {
        Create(0, 0);
        return;
    }
    // Testing the claimed size against the bytes left stops a damaged header from causing a huge
    // allocation.
    ar.CheckRemaining(static_cast<std::uint64_t>(height),
                      static_cast<std::uint64_t>(BytesPerRow(width)));
    // Pixel bytes for which no picture can be made (too big for the image library or for
    // the memory left) cannot be kept, nor skipped, as the record would then save without
    // them: the file is refused.
    if (!Create(width, height))
        CArchive::ThrowError(CArchiveException::generic, "bitmap picture cannot be made");
    for (std::int32_t row = 0; row < m_height; ++row)
        ar.Read(m_image.scanLine(m_height - 1 - row),
                static_cast<std::size_t>(BytesPerRow(m_width)));
}

std::unique_ptr<cPCBObject> cBitmap::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cBitmap>(*this, pDocument);
}

void cBitmap::TakeOverLinks(cPCBObject*) {}

void cBitmap::Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // Two equal points define no mirror line.
    if (x1 == x2 && y1 == y2)
        return;
    // Invalidated once before and once after the change, so that both the old and the new area are
    // repainted.
    Invalidate(nullptr);
    Transform(Matrix::MirrorAboutLine(x1, y1, x2, y2));
    Invalidate(nullptr);
}

void cBitmap::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer)
        return;
    const bool highlight = (m_flags & kFlagDRCError) != 0;
    if (highlight)
        dc.BeginHighlight();
    // Works on a copy of the context's matrix, so the object's own placement does not leak into
    // what is drawn next.
    Matrix m = dc.GetMatrix();
    Matrix::MultiplyInPlace(m, &m_matrix);
    dc.Bitmap(m_rect, m_image, &m);
    if (highlight)
        dc.EndHighlight();
}

void cBitmap::AppendContextMenu(QMenu* pMenu)
{
    AppendContextPopup(pMenu, kContextMenu);
}

std::int32_t cBitmap::GetType() const
{
    return kTypeBitmap;
}

bool cBitmap::GetPixel(std::int32_t x, std::int32_t row) const
{
    // Also covers the object without a picture: both sizes are then 0, so no coordinate passes and
    // the null image is not touched.
    if (x < 0 || x >= m_width || row < 0 || row >= m_height)
        return false;
    const uchar* line = m_image.constScanLine(m_height - 1 - row);
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it right by 5.
    return (line[x >> 3] >> (7 - (x & 7))) & 1;
}

void cBitmap::SetPixel(std::int32_t x, std::int32_t row, bool set)
{
    if (x < 0 || x >= m_width || row < 0 || row >= m_height)
        return;
    // The non-const scanLine detaches a shared QImage first, so copies handed out by GetImage keep
    // their pixels.
    uchar& byte = m_image.scanLine(m_height - 1 - row)[x >> 3];
    const auto bit = static_cast<uchar>(0x80 >> (x & 7));
    byte = set ? (byte | bit) : (byte & ~bit);
}

// Starts a walk at every set pixel, column by column from the left and upwards within a column.
// Walked pixels stay set, so neighbours each give a polygon of their own: two pixels side by side
// yield two closed polygons of three points.
cBitmap::Trace cBitmap::TraceOutlines() const
{
    Trace out;
    if (m_image.isNull())
        return out;
    // A working copy, bottom row first, so the picture never changes.
    const std::int64_t rowBytes = BytesPerRow(m_width);
    std::vector<uchar> work(static_cast<std::size_t>(rowBytes * m_height));
    for (std::int32_t row = 0; row < m_height; ++row)
        std::memcpy(work.data() + row * rowBytes, m_image.constScanLine(m_height - 1 - row),
                    static_cast<std::size_t>(rowBytes));
    const auto isSet = [&](std::int32_t x, std::int32_t row) {
        return x >= 0 && x < m_width && row >= 0 && row < m_height &&
               ((work[static_cast<std::size_t>(row * rowBytes + (x >> 3))] >> (7 - (x & 7))) & 1);
    };
    // The eight neighbours in counter-clockwise order, starting at the left, with y up. The search
    // below depends on this order.
    static constexpr CPoint kSteps[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                         {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
    std::size_t points = 0, steps = 0;
    // States (pixel, direction) of the current walk: a walk that comes back to one without
    // reaching its start would go round for ever.
    std::unordered_set<std::uint64_t> seen;
    for (std::int32_t x = 0; x < m_width; ++x) {
        for (std::int32_t y = 0; y < m_height; ++y) {
            if (!isSet(x, y))
                continue;
            // Tested only at a set pixel, so a picture whose remainder is clear is not reported as
            // truncated.
            if (out.polygons.size() >= kMaxTracePolygons || points >= kMaxTracePoints ||
                steps >= kMaxTraceSteps) {
                out.truncated = true;
                return out;
            }
            std::vector<CPoint> poly{{x, y}};
            seen.clear();
            int direction = 0;
            CPoint current{x, y};
            for (;;) {
                bool found = false;
                for (int k = 0; k < 8; ++k) {
                    // The search begins one place clockwise of the last heading and turns
                    // counter-clockwise. After a step to the right (4) it tries 3, down-right,
                    // then 4, then 5.
                    const int d = (direction + 7 + k) & 7;
                    const CPoint n{current.x + kSteps[d].x, current.y + kSteps[d].y};
                    if (isSet(n.x, n.y)) {
                        current = n;
                        direction = d;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    break;
                poly.push_back(current);
                if (current == CPoint{x, y})
                    break;
                // Pixel number times 8 plus the direction, unique for each state. The direction
                // has to be part of it, because a walk may rightly pass the same pixel again on
                // another heading.
                const std::uint64_t state =
                    ((std::uint64_t(std::uint32_t(current.y)) * std::uint32_t(m_width) +
                      std::uint32_t(current.x))
                     << 3) |
                    std::uint64_t(direction);
                if (!seen.insert(state).second)
                    break;
                // Both totals run over the whole picture, not one polygon. The walk cut off here
                // is still added below, as an open polygon.
                if (++steps >= kMaxTraceSteps || points + poly.size() >= kMaxTracePoints) {
                    out.truncated = true;
                    break;
                }
            }
            if (poly.size() == 1) {
                // Isolated: cleared, so no later walk comes back to it.
                work[static_cast<std::size_t>(y * rowBytes + (x >> 3))] &=
                    static_cast<uchar>(~(0x80 >> (x & 7)));
                continue;
            }
            points += poly.size();
            out.polygons.push_back(std::move(poly));
            if (out.truncated)
                return out;
        }
    }
    return out;
}

// A trace cut short still returns true with the polygons found so far, so the caller has to look
// at truncated as well.
bool cBitmap::ConvertToObjects(std::vector<std::unique_ptr<cPCBObject>>& objects,
                               bool& truncated) const
{
    truncated = false;
    if (m_image.isNull())
        return false;
    Trace trace = TraceOutlines();
    truncated = trace.truncated;
    for (const std::vector<CPoint>& points : trace.polygons) {
        auto pPoly = std::make_unique<cPoly>();
        pPoly->SetPoints(points);
        objects.push_back(std::move(pPoly));
    }
    return true;
}

// Adding 0.5 aims at the pixel's middle: in a box from 0 to 1000 with 10 columns, column 0 lies at
// 50. The box is normalised first so that row 0 falls on its smaller y, and without a picture the
// box corner is used instead of dividing by zero.
CPoint cBitmap::PixelToBoard(double x, double row) const
{
    const CRect r = m_rect.Normalized();
    const double w = double(r.right) - r.left, h = double(r.bottom) - r.top;
    const double cx = m_width > 0 ? r.left + (x + 0.5) * w / m_width : r.left;
    const double cy = m_height > 0 ? r.top + (row + 0.5) * h / m_height : r.top;
    CPoint p{ClampToInt32(std::int64_t(std::floor(cx + 0.5))),
             ClampToInt32(std::int64_t(std::floor(cy + 0.5)))};
    LocalToWorld(&p, 1);
    return p;
}
