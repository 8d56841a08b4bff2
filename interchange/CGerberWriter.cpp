#include "interchange/CGerberWriter.h"

#include "model/CPointArray.h"
#include "model/Geometry.h"
#include "model/Matrix.h"
#include "model/RunPieces.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

QByteArray FormatFixed(double v, int decimals)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return QByteArray(buf, static_cast<qsizetype>(r.ptr - buf));
}

QByteArray FormatGeneral(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return QByteArray(buf, static_cast<qsizetype>(r.ptr - buf));
}

CGerberWriter::CGerberWriter() = default;
CGerberWriter::~CGerberWriter() = default;

void CGerberWriter::SetDigits(std::int32_t integerDigits, std::int32_t fractionDigits)
{
    // The sheet offers 2 to 7 digits each; anything else would make unreadable numbers.
    m_integerDigits = std::clamp(integerDigits, 1, 9);
    m_fractionDigits = std::clamp(fractionDigits, 0, 9);
}

void CGerberWriter::Report(const QString& text) const
{
    if (m_sink)
        m_sink(text);
}

bool CGerberWriter::Open(const QString& path)
{
    if (m_closed) {
        // The last file's parts lie over the buffers the next one writes into.
        GetContents();
        m_sealed.clear();
        m_sealedSize = 0;
        m_body.clear();
        m_selectLines.clear();
        m_closed = false;
    }
    m_path = path;
    if (!QFileInfo(path).absoluteDir().exists()) {
        Report(QStringLiteral("Could not open the file : ") + path + QStringLiteral("\n"));
        return false;
    }
    // The Gerber format allows six digits at most before and after the point, and readers
    // refuse a format of seven. Six resolve a nanometre or a millionth of an inch, finer than
    // the design's micrometres, so no coordinate moves for it.
    m_integerDigits = std::min(m_integerDigits, kMaxDigits);
    m_fractionDigits = std::min(m_fractionDigits, kMaxDigits);
    const bool trailing = (m_options & kTrailingZeros) && !(m_options & kLeadingZeros);
    const QByteArray digits =
        QByteArray::number(m_integerDigits) + QByteArray::number(m_fractionDigits);
    m_header = "%FS" + QByteArray(trailing ? "T" : "L") + "AX" + digits + "Y" + digits + "*%\r\n";
    m_header += (m_options & kMetric) ? "%MOMM*%\r\n" : "%MOIN*%\r\n";
    m_header += "%IN" + m_imageName.toUtf8() + "*%\r\n";
    m_header += "%IPPOS*%\r\n";
    m_open = true;
    return true;
}

bool CGerberWriter::WriteFile(QByteArray bytes)
{
    m_file = std::move(bytes);
    return WriteParts({QByteArrayView(m_file)});
}

bool CGerberWriter::WriteParts(std::vector<QByteArrayView> parts)
{
    m_fileParts = std::move(parts);
    m_closed = true;
    m_pStaged.reset();
    m_error.clear();
    if (m_overflow) {
        m_error = QStringLiteral("The board does not fit the number format %1.%2.")
                      .arg(m_integerDigits)
                      .arg(m_fractionDigits);
        Report(QStringLiteral("Error - the board does not fit the number format %1.%2; the "
                              "file %3 was not written. Choose more integer digits.\n")
                   .arg(m_integerDigits)
                   .arg(m_fractionDigits)
                   .arg(m_path));
        return false;
    }
    auto pFile = std::make_unique<CStagedFile>(m_path);
    if (!pFile->Open(&m_error)) {
        Report(QStringLiteral("Could not open the file : ") + m_path + QStringLiteral(" (") +
               m_error + QStringLiteral(")\n"));
        return false;
    }
    const bool written = pFile->Write(m_fileParts, &m_error) &&
                         (m_staging ? pFile->Finish(&m_error) : pFile->Commit(&m_error));
    if (!written) {
        Report(QStringLiteral("Could not write the file : ") + m_path + QStringLiteral(" (") +
               m_error + QStringLiteral(")\n"));
        return false;
    }
    if (m_staging)
        m_pStaged = std::move(pFile);
    return true;
}

const QByteArray& CGerberWriter::GetContents() const
{
    if (m_fileParts.size() > 1 ||
        (m_fileParts.size() == 1 && m_fileParts[0].data() != m_file.constData())) {
        QByteArray whole;
        for (const QByteArrayView part : m_fileParts)
            whole.append(part);
        m_file = std::move(whole);
    }
    m_fileParts.clear();
    return m_file;
}

bool CGerberWriter::Close()
{
    if (!m_open)
        return false;
    m_open = false;
    m_body += "M02*\r\n";
    // The definitions and selections take their numbers now: the first D-code may be set
    // until the file is closed.
    for (std::int32_t i = 0; i < GetApertureCount(); ++i)
        m_apertures[std::size_t(i)]->WriteDefinition(*this, m_firstDCode + i);
    // The file is the header, then the body with the selections let in at their offsets,
    // written as they lie, without being copied together first.
    // Room for every selection line at once, so that the parts' views of them stay valid.
    constexpr qsizetype kLineRoom = 32;
    m_selectLines.clear();
    m_selectLines.reserve(kLineRoom * qsizetype(m_selects.size()));
    std::vector<QByteArrayView> parts;
    parts.reserve(2 * m_selects.size() + m_sealed.size() + 2);
    parts.emplace_back(m_header);
    // The body's bytes up to offset, from where the last part ended, chunk by chunk.
    std::size_t chunk = 0;
    qsizetype chunkStart = 0, from = 0;
    const auto chunkOf = [&](std::size_t k) -> const QByteArray& {
        return k < m_sealed.size() ? m_sealed[k] : m_body;
    };
    const auto bodyUpTo = [&](qsizetype offset) {
        while (from < offset) {
            const QByteArray& bytes = chunkOf(chunk);
            const qsizetype end = std::min(offset, chunkStart + bytes.size());
            if (end > from)
                parts.emplace_back(bytes.constData() + (from - chunkStart), end - from);
            from = end;
            if (from == chunkStart + bytes.size() && chunk < m_sealed.size()) {
                chunkStart += bytes.size();
                ++chunk;
            }
        }
    };
    for (const Select& select : m_selects) {
        char line[kLineRoom] = "G54D";
        char* p = std::to_chars(line + 4, line + sizeof line - 3, m_firstDCode + select.index).ptr;
        std::memcpy(p, "*\r\n", 3);
        const qsizetype at = m_selectLines.size();
        m_selectLines.append(line, qsizetype(p + 3 - line));
        bodyUpTo(select.offset);
        parts.emplace_back(m_selectLines.constData() + at, m_selectLines.size() - at);
    }
    bodyUpTo(m_sealedSize + m_body.size());
    m_selects.clear();
    if (m_skippedShapes > 0)
        Report(QStringLiteral("Warning - %1 shape(s) of zero size left out of %2\n")
                   .arg(m_skippedShapes)
                   .arg(m_path));
    if (m_skippedRegions > 0)
        Report(QStringLiteral("Warning - %1 fill(s) with fewer than three distinct points left "
                              "out of %2\n")
                   .arg(m_skippedRegions)
                   .arg(m_path));
    return WriteParts(std::move(parts));
}

std::int64_t CGerberWriter::ConvertCoordinate(std::int32_t v, std::int32_t origin) const
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double unit = (m_options & kMetric) ? 0.001 : 1.0 / 25400.0;
    const double scaled = (double(v) - double(origin)) * kPowers[m_fractionDigits] * unit;
    return static_cast<std::int64_t>(std::floor(scaled + 0.5));
}

void CGerberWriter::CheckRange(std::int64_t value)
{
    // Digits are at most 9 on either side of the point.
    static constexpr std::int64_t kLimits[] = {1LL,
                                               10LL,
                                               100LL,
                                               1000LL,
                                               10000LL,
                                               100000LL,
                                               1000000LL,
                                               10000000LL,
                                               100000000LL,
                                               1000000000LL,
                                               10000000000LL,
                                               100000000000LL,
                                               1000000000000LL,
                                               10000000000000LL,
                                               100000000000000LL,
                                               1000000000000000LL,
                                               10000000000000000LL,
                                               100000000000000000LL,
                                               1000000000000000000LL};
    const std::int64_t limit = kLimits[m_integerDigits + m_fractionDigits];
    if (value >= limit || value <= -limit)
        m_overflow = true;
}

char* CGerberWriter::WriteCoordinate(char* p, char axis, std::int64_t value) const
{
    char* const start = p;
    *p++ = axis;
    if (value < 0)
        *p++ = '-';
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    int n = int(r.ptr - digits);
    if (m_options & kLeadingZeros) {
        std::memcpy(p, digits, std::size_t(n));
        p += n;
    } else {
        for (int pad = m_integerDigits + m_fractionDigits - n; pad > 0; --pad)
            *p++ = '0';
        std::memcpy(p, digits, std::size_t(n));
        p += n;
        if (m_options & kTrailingZeros) {
            // At least one digit stays, so zero is written "0".
            while (p - start > (value < 0 ? 3 : 2) && p[-1] == '0')
                --p;
        }
    }
    return p;
}

void CGerberWriter::AppendCoordinate(QByteArray& out, char axis, std::int64_t value) const
{
    char buf[kCoordinateChars];
    out.append(buf, qsizetype(WriteCoordinate(buf, axis, value) - buf));
}

QByteArray CGerberWriter::FormatCoordinate(std::int64_t value) const
{
    QByteArray text;
    AppendCoordinate(text, ' ', value);
    return text.mid(1);
}

QByteArray CGerberWriter::FormatSize(double micrometres) const
{
    if (m_options & kMetric)
        return FormatFixed(std::fabs(micrometres * 0.001), 3);
    return FormatFixed(std::fabs(micrometres / 25400.0), 4);
}

void CGerberWriter::AppendBody(const char* begin, const char* end)
{
    // Resized and copied rather than appended: the body takes millions of short lines, and
    // resizing grows it geometrically all the same.
    const qsizetype size = m_body.size();
    m_body.resize(size + qsizetype(end - begin));
    std::memcpy(m_body.data() + size, begin, std::size_t(end - begin));
}

void CGerberWriter::Seal(QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    m_sealedSize += bytes.size();
    m_sealed.push_back(std::exchange(bytes, QByteArray()));
}

void CGerberWriter::WriteSelect(std::int32_t index)
{
    if (m_apertures[std::size_t(index)]->HasDefinition())
        m_selects.push_back({m_sealedSize + m_body.size(), index});
}

std::int32_t CGerberWriter::SelectAperture(std::int32_t index)
{
    const std::int32_t previous = m_current;
    if (index == m_current || index < 0 || index >= GetApertureCount())
        return previous;
    WriteSelect(index);
    m_current = index;
    return previous;
}

std::int32_t CGerberWriter::GetAperture(std::int32_t kind, std::int32_t width, std::int32_t height,
                                        const Matrix* pMatrix)
{
    std::int32_t rotation = 0;
    if (pMatrix) {
        CPoint p[2] = {{0, 0}, {1000, 0}};
        TransformPoints(p, 2, pMatrix);
        rotation = AngleOf(double(p[1].y) - p[0].y, double(p[1].x) - p[0].x);
        rotation = ((rotation % 3600) + 3600) % 3600;
    }
    if (kind == CGerberAperture::kRound) {
        rotation = 0;
        height = 0;
    } else if (rotation == 900 || rotation == 2700) {
        std::swap(width, height);
        rotation = 0;
    } else if (rotation == 1800) {
        rotation = 0;
    }
    if (kind == CGerberAperture::kOctagon && (m_options & kOctagonPolygons))
        kind = CGerberAperture::kOctagonPolygon;
    if (width <= 0 || (kind != CGerberAperture::kRound && height <= 0)) {
        // A shape of no size cannot be photoplotted; what is drawn with it is left out.
        ++m_skippedShapes;
        m_current = -1;
        return -1;
    }

    std::int32_t index = -1;
    for (std::size_t i = 0; i < m_apertures.size(); ++i) {
        const CGerberAperture& a = *m_apertures[i];
        if (a.m_kind == kind && a.m_width == width && a.m_height == height &&
            a.m_rotation == rotation) {
            index = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (index < 0) {
        m_apertures.push_back(std::make_unique<CGerberAperture>(kind, width, height, rotation));
        index = GetApertureCount() - 1;
    }
    if (index != m_current)
        WriteSelect(index);
    m_current = index;
    return index;
}

void CGerberWriter::Plot(std::int32_t x, std::int32_t y, int operation)
{
    if (m_current < 0)
        return; // the shape had no size and was reported
    if (operation == kFlash && m_apertures[std::size_t(m_current)]->IsDrawnAsPolygon()) {
        m_apertures[std::size_t(m_current)]->DrawAsPolygon(x, y, *this);
        return;
    }
    const std::int64_t cx = ConvertCoordinate(x, m_originX);
    const std::int64_t cy = ConvertCoordinate(y, m_originY);
    CheckRange(cx);
    CheckRange(cy);
    if (operation == kDraw && !m_linearSet) {
        // Readers need the interpolation mode before the first draw.
        m_body += "G01*\r\n";
        m_linearSet = true;
    }
    if (m_lastX == cx && m_lastY == cy) {
        if (operation == kFlash)
            m_body += "D03*\r\n";
        return;
    }
    // The line is built in a local buffer and appended once: large boards write millions.
    char line[2 * kCoordinateChars + 8];
    char* p = line;
    const bool modal = (m_options & kModal) != 0;
    if (!modal || m_lastX != cx)
        p = WriteCoordinate(p, 'X', cx);
    if (!modal || m_lastY != cy)
        p = WriteCoordinate(p, 'Y', cy);
    m_lastX = cx;
    m_lastY = cy;
    std::memcpy(p,
                operation == kMove   ? "D02*\r\n"
                : operation == kDraw ? "D01*\r\n"
                                     : "D03*\r\n",
                6);
    AppendBody(line, p + 6);
}

namespace {

// Whether the points hold three different ones.
bool HasThreeDistinct(const CPoint* p, std::int32_t n)
{
    std::int32_t i = 1;
    while (i < n && p[i] == p[0])
        ++i;
    if (i == n)
        return false;
    const CPoint second = p[i];
    for (++i; i < n; ++i)
        if (p[i] != p[0] && p[i] != second)
            return true;
    return false;
}

// Floor division and ceiling division for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

} // namespace

void CGerberWriter::Polygon(const CPoint* pPoints, std::int32_t count, int flags)
{
    if (!pPoints || count <= 0)
        return;
    const bool fill = (flags & kFill) != 0;
    if (fill && !HasThreeDistinct(pPoints, count)) {
        ++m_skippedRegions;
        return;
    }
    if (fill && !(m_options & kRegions)) {
        StrokeFill(pPoints, count, flags);
        return;
    }
    if ((flags & kOutline) && m_current >= 0) {
        Plot(pPoints[0].x, pPoints[0].y, kMove);
        for (std::int32_t i = 1; i < count; ++i)
            Plot(pPoints[i].x, pPoints[i].y, kDraw);
        Plot(pPoints[0].x, pPoints[0].y, kDraw);
    }
    if (fill) {
        // A region needs no aperture; its coordinates share the modal state.
        m_body += "G36*\r\n";
        const auto plot = [&](CPoint p, int op) {
            const std::int64_t cx = ConvertCoordinate(p.x, m_originX);
            const std::int64_t cy = ConvertCoordinate(p.y, m_originY);
            CheckRange(cx);
            CheckRange(cy);
            if (op == kDraw && !m_linearSet) {
                m_body += "G01*\r\n";
                m_linearSet = true;
            }
            if (m_lastX == cx && m_lastY == cy && op != kMove)
                return;
            char line[2 * kCoordinateChars + 8];
            char* q = line;
            const bool modal = (m_options & kModal) != 0;
            if (!modal || m_lastX != cx)
                q = WriteCoordinate(q, 'X', cx);
            if (!modal || m_lastY != cy)
                q = WriteCoordinate(q, 'Y', cy);
            if (modal && m_lastX == cx && m_lastY == cy)
                q = WriteCoordinate(q, 'X', cx); // a region starts with a written point
            m_lastX = cx;
            m_lastY = cy;
            std::memcpy(q, op == kMove ? "D02*\r\n" : "D01*\r\n", 6);
            AppendBody(line, q + 6);
        };
        plot(pPoints[0], kMove);
        for (std::int32_t i = 1; i < count; ++i)
            plot(pPoints[i], kDraw);
        plot(pPoints[0], kDraw);
        m_body += "G37*\r\n";
        if (m_current >= 0)
            WriteSelect(m_current);
    }
}

bool CGerberWriter::PolygonWrites(const CPoint* pPoints, std::int32_t count, int flags) const
{
    if (!pPoints || count <= 0)
        return false;
    if (flags & kFill)
        return HasThreeDistinct(pPoints, count);
    return (flags & kOutline) && m_current >= 0;
}

std::unique_ptr<CGerberWriter> CGerberWriter::PartWriter() const
{
    auto pPart = std::make_unique<CGerberWriter>();
    pPart->m_options = m_options;
    pPart->m_integerDigits = m_integerDigits;
    pPart->m_fractionDigits = m_fractionDigits;
    pPart->m_originX = m_originX;
    pPart->m_originY = m_originY;
    for (const auto& pAperture : m_apertures)
        pPart->m_apertures.push_back(std::make_unique<CGerberAperture>(*pAperture));
    pPart->m_current = m_current;
    pPart->m_open = m_open;
    return pPart;
}

void CGerberWriter::Polygons(const CPoint* pPoints, const std::uint32_t* pCounts, const int* pFlags,
                             std::size_t shapes, const Matrix* pMatrix)
{
    std::vector<std::size_t> starts(shapes + 1, 0);
    for (std::size_t i = 0; i < shapes; ++i)
        starts[i + 1] = starts[i] + pCounts[i];
    // Shape i placed by the matrix, in the caller's buffer; the points as they are without one.
    const auto placed = [&](std::size_t i, std::vector<CPoint>& buffer) {
        const CPoint* p = pPoints + starts[i];
        if (!pMatrix)
            return p;
        buffer.assign(p, p + pCounts[i]);
        TransformPoints(buffer.data(), static_cast<std::int32_t>(buffer.size()), pMatrix);
        return static_cast<const CPoint*>(buffer.data());
    };
    const auto polygon = [&](CGerberWriter& writer, std::size_t i, std::vector<CPoint>& buffer) {
        writer.Polygon(placed(i, buffer), static_cast<std::int32_t>(pCounts[i]), pFlags[i]);
    };
    // Below this many points the threads cost more than they save; stroke fills choose
    // apertures as they go, so they stay in order on this thread.
    constexpr std::size_t kPartPoints = 50000;
    const std::size_t parts = std::size_t(polymath::PiecesFor(starts[shapes], kPartPoints));
    if (parts < 2 || !(m_options & kRegions) || (m_options & kDrill)) {
        std::vector<CPoint> buffer;
        for (std::size_t i = 0; i < shapes; ++i)
            polygon(*this, i, buffer);
        return;
    }
    // Part k takes the shapes from first[k], about as many points each.
    const std::vector<std::size_t> first =
        polymath::PieceFirsts(starts.data(), shapes, starts[shapes], parts);
    std::vector<std::unique_ptr<CGerberWriter>> writers;
    std::vector<CPoint> buffer;
    for (std::size_t k = 0; k < parts; ++k) {
        auto pPart = PartWriter();
        // About the most a point takes ("X-1234567Y-1234567D01*" and the line's end): the part's
        // body is not moved as it grows.
        constexpr qsizetype kPointBytes = 26;
        pPart->m_body.reserve(kPointBytes * qsizetype(starts[first[k + 1]] - starts[first[k]]));
        // The state a part starts from: that after the last shape before it that writes,
        // which is its first point, or this writer's own.
        pPart->m_lastX = m_lastX;
        pPart->m_lastY = m_lastY;
        pPart->m_linearSet = m_linearSet;
        for (std::size_t i = first[k]; i-- > 0;) {
            const CPoint* p = placed(i, buffer);
            if (PolygonWrites(p, static_cast<std::int32_t>(pCounts[i]), pFlags[i])) {
                pPart->m_lastX = ConvertCoordinate(p->x, m_originX);
                pPart->m_lastY = ConvertCoordinate(p->y, m_originY);
                pPart->m_linearSet = true;
                break;
            }
        }
        writers.push_back(std::move(pPart));
    }
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        const std::size_t k = std::size_t(piece);
        std::vector<CPoint> partBuffer;
        for (std::size_t i = first[k]; i < first[k + 1]; ++i)
            polygon(*writers[k], i, partBuffer);
    });
    // The parts' bodies follow the body so far as they are, without being copied together.
    Seal(m_body);
    for (std::size_t k = 0; k < parts; ++k) {
        CGerberWriter& part = *writers[k];
        for (const Select& select : part.m_selects)
            m_selects.push_back({m_sealedSize + select.offset, select.index});
        m_overflow = m_overflow || part.m_overflow;
        m_skippedRegions += part.m_skippedRegions;
        Seal(part.m_body);
    }
    const CGerberWriter& last = *writers.back();
    m_lastX = last.m_lastX;
    m_lastY = last.m_lastY;
    m_linearSet = last.m_linearSet;
}

void CGerberWriter::PolygonWithHoles(CPointArray& polygon, int flags)
{
    // Stroked, the rings stay apart: a bridged outline runs twice along each bridge, so an
    // inset of it crosses itself.
    if ((flags & kFill) && !(m_options & kRegions)) {
        StrokeFillRings(polygon, flags);
        return;
    }
    if (polygon.Next())
        polygon.MergeHoles();
    const auto pts = polygon.Points();
    Polygon(pts.data(), polygon.GetCount(), flags);
}

namespace {

// The ring moved by d to the left of its edges: the moved edges' lines meet in the new
// vertices. Where the ring turns more tightly than d (a finely curved glyph, a short cut), a
// moved edge comes out reversed: its line lies wholly outside the others' and is left out,
// so its neighbours meet instead, until no edge is reversed.
CPointArray InsetRing(const CPointArray& ring, std::int32_t d)
{
    struct Line {
        double x, y, dx, dy; // a point and the unit direction
    };
    std::vector<Line> lines;
    const std::int32_t n = ring.GetCount();
    for (std::int32_t i = 0; i < n; ++i) {
        const CPoint a = ring[i], b = ring[(i + 1) % n];
        const double len = std::hypot(double(b.x - a.x), double(b.y - a.y));
        if (len < 1)
            continue;
        const double dx = (b.x - a.x) / len, dy = (b.y - a.y) / len;
        lines.push_back({a.x - dy * d, a.y + dx * d, dx, dy});
    }
    std::vector<CPoint> points;
    while (lines.size() >= 3) {
        const std::size_t m = lines.size();
        // Vertex j starts line j: where line j - 1 meets it.
        std::vector<double> vx(m), vy(m);
        for (std::size_t j = 0; j < m; ++j) {
            const Line& p = lines[(j + m - 1) % m];
            const Line& q = lines[j];
            const double cross = p.dx * q.dy - p.dy * q.dx;
            if (std::fabs(cross) < 1e-9) {
                vx[j] = q.x, vy[j] = q.y;
                continue;
            }
            const double t = ((q.x - p.x) * q.dy - (q.y - p.y) * q.dx) / cross;
            vx[j] = p.x + p.dx * t, vy[j] = p.y + p.dy * t;
        }
        std::vector<Line> kept;
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t k = (j + 1) % m;
            if ((vx[k] - vx[j]) * lines[j].dx + (vy[k] - vy[j]) * lines[j].dy >= 0)
                kept.push_back(lines[j]);
        }
        if (kept.size() == m) {
            for (std::size_t j = 0; j < m; ++j)
                points.push_back({RoundToInt(vx[j]), RoundToInt(vy[j])});
            break;
        }
        lines = std::move(kept);
    }
    CPointArray inset(points.data(), std::int32_t(points.size()));
    if (inset.GetCount() >= 3)
        inset.Clean();
    return inset;
}

// The outline counter-clockwise and its holes clockwise, so that moving the edges to their
// left takes every ring into the copper; nothing when the outline is degenerate.
std::vector<CPointArray> OrientedRings(const CPointArray& polygon)
{
    std::vector<CPointArray> rings;
    for (const CPointArray* p = &polygon; p; p = p->Next()) {
        CPointArray ring = *p;
        if (ring.Clean() == 2 || ring.Orientation() < 0) {
            if (p == &polygon)
                break;
            continue;
        }
        if ((ring.Orientation() == 1) == (p == &polygon))
            ring.Reverse();
        rings.push_back(ring);
    }
    return rings;
}

} // namespace

void CGerberWriter::StrokeFillRings(const CPointArray& polygon, int flags)
{
    const std::vector<CPointArray> rings = OrientedRings(polygon);
    if (m_current < 0 || rings.empty())
        return;
    std::int32_t inset = 0;
    const std::int32_t w = m_apertures[std::size_t(m_current)]->m_width;
    if (w >= 100) {
        if (!(flags & kOutline))
            inset = w / 2;
    } else {
        // As for a plain outline: the widest of the narrower pens that keeps the outline whole.
        for (const std::int32_t d : {500, 250, 125, 62}) {
            if (InsetRing(rings.front(), d).GetCount() >= 3) {
                inset = d;
                break;
            }
        }
        if (inset == 0)
            return;
        GetAperture(CGerberAperture::kRound, 2 * inset, 0, nullptr);
        if (m_current < 0)
            return;
    }
    std::vector<CPointArray> insets;
    for (const CPointArray& ring : rings) {
        CPointArray moved = inset > 0 ? InsetRing(ring, inset) : ring;
        // A hole grown out of the outline is clipped by the scan lines' pairing.
        if (moved.GetCount() >= 3)
            insets.push_back(std::move(moved));
    }
    if (insets.empty())
        return;
    HatchRings(insets, m_apertures[std::size_t(m_current)]->m_width - 50);
    for (const CPointArray& ring : insets)
        StrokeRing(ring);
    if (inset > 0)
        FillCornerTips(rings, inset);
}

void CGerberWriter::StrokeRing(const CPointArray& ring)
{
    Plot(ring[0].x, ring[0].y, kMove);
    for (std::int32_t i = 1; i < ring.GetCount(); ++i)
        Plot(ring[i].x, ring[i].y, kDraw);
    Plot(ring[0].x, ring[0].y, kDraw);
}

namespace {

// The points of the ring from vertex i along the given direction (+1 or -1) until the path
// is length long, the last one on the edge where it ends; vertex i is not included.
std::vector<CPoint> PathAlong(const CPointArray& ring, std::int32_t i, int direction, double length)
{
    const std::int32_t n = ring.GetCount();
    std::vector<CPoint> path;
    CPoint from = ring[i];
    for (std::int32_t k = 1; k < n && length > 0; ++k) {
        const CPoint to = ring[((i + direction * k) % n + n) % n];
        const double edge = std::hypot(double(to.x - from.x), double(to.y - from.y));
        if (edge >= length) {
            const double f = length / edge;
            path.push_back({RoundToInt(from.x + (to.x - from.x) * f),
                            RoundToInt(from.y + (to.y - from.y) * f)});
            break;
        }
        path.push_back(to);
        length -= edge;
        from = to;
    }
    return path;
}

} // namespace

void CGerberWriter::FillCornerTips(const std::vector<CPointArray>& rings, std::int32_t radius)
{
    const std::int32_t pen = m_current;
    const std::int32_t fine = std::max(radius / 5, 5); // radius of the finer pen
    bool selected = false;
    for (const CPointArray& ring : rings) {
        const std::int32_t n = ring.GetCount();
        for (std::int32_t i = 0; i < n; ++i) {
            const CPoint p = ring[(i + n - 1) % n], v = ring[i], q = ring[(i + 1) % n];
            const double ux = p.x - v.x, uy = p.y - v.y, wx = q.x - v.x, wy = q.y - v.y;
            const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
            // The copper lies left of the edges: a left turn is a corner of copper.
            if (lu < 1 || lw < 1 || (v.x - p.x) * wy - (v.y - p.y) * wx <= 0)
                continue;
            const double cosine = (ux * wx + uy * wy) / (lu * lw);
            // Blunter corners lose less than a sixth of the pen's radius.
            if (cosine < -0.5)
                continue;
            // The tip: the outline from where the pen's circle touches it before the corner
            // to where it touches it after, closed by the chord; it may follow a curve.
            const double t = radius * std::sqrt((1 + cosine) / (1 - cosine));
            std::vector<CPoint> tip = PathAlong(ring, i, -1, t);
            std::reverse(tip.begin(), tip.end());
            tip.push_back(v);
            const std::vector<CPoint> after = PathAlong(ring, i, 1, t);
            tip.insert(tip.end(), after.begin(), after.end());
            CPointArray outline(tip.data(), std::int32_t(tip.size()));
            if (outline.Clean() != 0 || outline.Orientation() != 0)
                continue;
            CPointArray inner = InsetRing(outline, fine);
            if (inner.GetCount() < 3 || inner.Orientation() != 0)
                continue;
            if (!selected) {
                GetAperture(CGerberAperture::kRound, 2 * fine, 0, nullptr);
                selected = true;
            }
            HatchRings({inner}, fine);
            StrokeRing(inner);
        }
    }
    if (selected)
        SelectAperture(pen);
}

void CGerberWriter::HatchRings(const std::vector<CPointArray>& rings, std::int32_t spacing)
{
    if (spacing <= 0)
        return;
    std::int64_t low = rings.front()[0].y, high = low;
    for (const CPointArray& ring : rings)
        for (const CPoint& p : ring.Points())
            low = std::min<std::int64_t>(low, p.y), high = std::max<std::int64_t>(high, p.y);
    std::vector<std::int64_t> crossings;
    for (std::int64_t k = CeilDiv(low, spacing); k <= FloorDiv(high, spacing); ++k) {
        const std::int64_t y = k * spacing;
        crossings.clear();
        for (const CPointArray& ring : rings) {
            const std::int32_t n = ring.GetCount();
            for (std::int32_t i = 0; i < n; ++i) {
                const CPoint a = ring[i], b = ring[(i + 1) % n];
                // Each edge counts from its lower end, so a vertex on the line counts once.
                if ((a.y <= y) == (b.y <= y))
                    continue;
                crossings.push_back(a.x + std::int64_t(b.x - a.x) * (y - a.y) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            Plot(std::int32_t(crossings[i]), std::int32_t(y), kMove);
            Plot(std::int32_t(crossings[i + 1]), std::int32_t(y), kDraw);
        }
    }
}

void CGerberWriter::StrokeFill(const CPoint* pPoints, std::int32_t count, int flags)
{
    if (m_current < 0)
        return;
    CPointArray outline(pPoints, count);
    const int clean = outline.Clean();
    if (clean == 1) {
        Report(QStringLiteral("Error - Polygon contains loops\n"));
        return;
    }
    if (clean == 2) {
        Report(QStringLiteral("Error - Invalid Polygon\n"));
        return;
    }
    const int orientation = outline.Orientation();
    if (orientation < 0)
        return;
    if (orientation == 1)
        outline.Reverse();

    const std::int32_t w = m_apertures[std::size_t(m_current)]->m_width;
    if (w >= 100) {
        if (!(flags & kOutline)) {
            outline = InsetRing(outline, w / 2);
            if (outline.GetCount() < 3 || outline.Clean() != 0)
                return;
        }
    } else {
        bool found = false;
        for (const std::int32_t d : {500, 250, 125, 62}) {
            CPointArray inset = outline;
            inset.Offset(d);
            if (!inset.SelfIntersects() && inset.Orientation() == 0) {
                outline = inset;
                outline.Clean();
                GetAperture(CGerberAperture::kRound, 2 * d, 0, nullptr);
                found = true;
                break;
            }
        }
        if (!found || m_current < 0)
            return;
    }
    const std::int32_t n = outline.GetCount();
    if (n < 3)
        return;
    const std::int32_t spacing = m_apertures[std::size_t(m_current)]->m_width - 50;
    if (spacing > 0) {
        for (std::int32_t i = 0; i < n; ++i) {
            const CPoint p = outline[i];
            const CPoint q = outline[(i + n - 1) % n];
            if (p.y > q.y)
                HatchEdge(outline, q, p, spacing);
        }
    }
    Plot(outline[0].x, outline[0].y, kMove);
    for (std::int32_t i = 0; i < n; ++i)
        Plot(outline[i].x, outline[i].y, kDraw);
    Plot(outline[0].x, outline[0].y, kDraw);
}

void CGerberWriter::HatchEdge(const CPointArray& outline, CPoint q, CPoint p, std::int32_t spacing)
{
    const std::int64_t first = CeilDiv(q.y, spacing);
    const std::int64_t last = FloorDiv(p.y, spacing);
    for (std::int64_t k = first; k <= last; ++k) {
        const auto y = static_cast<std::int32_t>(k * spacing);
        const auto x = static_cast<std::int32_t>(q.x + std::int64_t(p.x - q.x) * (y - q.y) /
                                                           (std::int64_t(p.y) - q.y));
        std::int32_t crossing = 0;
        if (ScanLineCrossing(outline, x, y, crossing)) {
            Plot(x, y, kMove);
            Plot(crossing, y, kDraw);
        }
    }
}

bool CGerberWriter::ScanLineCrossing(const CPointArray& outline, std::int32_t x, std::int32_t y,
                                     std::int32_t& crossing) const
{
    const std::int32_t n = outline.GetCount();
    bool found = false;
    std::int64_t best = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const CPoint a = outline[i];
        const CPoint b = outline[(i + 1) % n];
        if (a.y < y || y < b.y || a.y == b.y)
            continue;
        const std::int64_t xc =
            a.x + std::int64_t(b.x - a.x) * (std::int64_t(y) - a.y) / (std::int64_t(b.y) - a.y);
        if (xc < x && (!found || xc > best)) {
            best = xc;
            found = true;
        }
    }
    if (found)
        crossing = static_cast<std::int32_t>(best);
    return found;
}
