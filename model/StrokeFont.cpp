/*
 * Loads .pfn stroke fonts into a fixed row of cache slots and turns 8-bit text into polylines or a
 * summed advance. A face name is cut to its base name and looked up in the cache; a miss reads the
 * file, checks the image and puts it in a slot. The check in FromImage comes before a font exists,
 * and the glyph and stroke views rely on it when they walk the image by raw pointer. A returned
 * font belongs to its slot, so dropping that slot or emptying the cache ends the pointer and the
 * views made from it.
 */
#include "model/StrokeFont.h"

#include "model/Geometry.h"
#include "platform/DataPaths.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint16_t kFormatWord = 10;
constexpr std::uint32_t kHeaderSize = 8;
// Code 1, unused 1, length 2, stroke count 2 and advance point 8 make 14 bytes.
constexpr std::uint32_t kGlyphHeaderSize = 14;
constexpr std::uint32_t kStrokeHeaderSize = 4;
constexpr std::uint32_t kPointSize = 8;
constexpr int kReadBlock = 1024;
// Points of one stroke that are drawn; one more slot holds the retrace.
constexpr int kMaxStrokePoints = 19;

std::uint16_t U16(const std::uint8_t* p)
{
    // Read bytewise because a record length may be odd, which leaves later values unaligned; it
    // also fixes the byte order.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t* p)
{
    // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would overflow
    // at << 24.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

StrokeGlyphPoint ReadPoint(const std::uint8_t* p)
{
    // Numerators are reinterpreted as signed, so 0xFFFF is -1; denominators stay unsigned.
    return {U16(p), static_cast<std::int16_t>(U16(p + 2)), U16(p + 4),
            static_cast<std::int16_t>(U16(p + 6))};
}

bool HasZeroDenominator(const std::uint8_t* point)
{
    return U16(point) == 0 || U16(point + 4) == 0;
}

// origin + trunc(offset), held inside the 32-bit range: damaged sizes must not overflow.
int MoveCoordinate(int origin, double offset)
{
    // 2^32 spans the whole int range, so this first clamp cannot change the final result, yet it
    // keeps the cast to 64 bits defined. From the lowest int, adding 2^32 gives 2147483648, which
    // the last clamp lowers to 2147483647.
    constexpr double kLimit = 4294967296.0;
    const double clamped = std::clamp(std::trunc(offset), -kLimit, kLimit);
    const std::int64_t v = origin + static_cast<std::int64_t>(clamped);
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// A slot without a font is free. Filled slots stay together at the front in load order, since
// loading takes the first free one and dropping closes the gap.
struct CacheSlot {
    QString name;
    std::unique_ptr<CStrokeFont> font;
};

std::array<CacheSlot, kStrokeFontCacheSize>& Cache()
{
    static std::array<CacheSlot, kStrokeFontCacheSize> cache;
    return cache;
}

QString& FolderOverride()
{
    static QString folder;
    return folder;
}

// The file name without directory and last extension; either separator counts, since faces
// named in boards may carry the paths of another system.
QString BaseName(const QString& face)
{
    // A separator that is absent gives -1, so a plain name has cut = -1 and is kept from index 0.
    const qsizetype cut =
        std::max({face.lastIndexOf(u'/'), face.lastIndexOf(u'\\'), face.lastIndexOf(u':')});
    QString name = face.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot counts too: ".pfn" becomes an empty name, which LoadStrokeFont refuses.
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

// The font file of a base name. Faces are matched without case and boards made elsewhere may
// name "Standard" for the file standard.pfn, so on a case-sensitive file system the lower-case
// name is tried too (the fonts we ship are named in lower case).
QString FontPath(const QString& baseName)
{
    const QDir folder(StrokeFontFolder());
    // The exact spelling is tried first, so it wins where both files exist.
    for (const QString& name : {baseName, baseName.toLower()}) {
        const QString fileName = name + QStringLiteral(".pfn");
        if (folder.exists(fileName))
            return folder.filePath(fileName);
    }
    return {};
}

} // namespace

int StrokeGlyph::Stroke::PointCount() const
{
    return U16(m_data + 2);
}

StrokeGlyphPoint StrokeGlyph::Stroke::Point(int index) const
{
    // The index is not checked; it must be below PointCount(). Point 2 starts at byte 4 + 8 * 2 =
    // 20 of the stroke.
    return ReadPoint(m_data + kStrokeHeaderSize + kPointSize * index);
}

StrokeGlyph::Stroke StrokeGlyph::Stroke::Next() const
{
    // After the last stroke this points past the stroke data, so callers must count with
    // StrokeCount() and not read from the result.
    return Stroke(m_data + kStrokeHeaderSize + kPointSize * PointCount());
}

std::uint8_t StrokeGlyph::Code() const
{
    return m_record[0];
}

StrokeGlyphPoint StrokeGlyph::Advance() const
{
    return ReadPoint(m_record + 6);
}

int StrokeGlyph::StrokeCount() const
{
    return U16(m_record + 4);
}

StrokeGlyph::Stroke StrokeGlyph::FirstStroke() const
{
    return Stroke(m_record + kGlyphHeaderSize);
}

std::unique_ptr<CStrokeFont> CStrokeFont::FromImage(QByteArray image)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(image.constData());
    const auto size = static_cast<std::uint64_t>(image.size());
    // The size test comes first because the others read the header. At least 8 + 14 = 22 bytes are
    // required, so there is a first glyph for Glyph() to fall back on.
    if (size < kHeaderSize + kGlyphHeaderSize || U16(data) != kFormatWord || U16(data + 2) != 0 ||
        U32(data + 4) != size)
        return nullptr;
    // Every record must hold its own header and end inside the image, every stroke inside its
    // record; a length below the header would loop or step back into the previous record.
    for (std::uint64_t offset = kHeaderSize; offset < size;) {
        const std::uint8_t* record = data + offset;
        if (size - offset < kGlyphHeaderSize)
            return nullptr;
        const std::uint32_t length = U16(record + 2);
        // Comparing with the bytes left, rather than adding to the offset, also makes the last
        // record end exactly at the image's size.
        if (length < kGlyphHeaderSize || length > size - offset || HasZeroDenominator(record + 6))
            return nullptr;
        const std::uint8_t* stroke = record + kGlyphHeaderSize;
        const std::uint8_t* end = record + length;
        // Strokes may end before the record does; the record length, not the strokes, leads to the
        // next record.
        for (int s = U16(record + 4); s > 0; --s) {
            if (end - stroke < static_cast<std::ptrdiff_t>(kStrokeHeaderSize))
                return nullptr;
            const std::uint32_t points = U16(stroke + 2);
            stroke += kStrokeHeaderSize;
            // The room for all points is checked before the first is read, with a 64-bit product.
            if (static_cast<std::uint64_t>(end - stroke) < std::uint64_t{kPointSize} * points)
                return nullptr;
            for (std::uint32_t i = 0; i < points; ++i, stroke += kPointSize) {
                if (HasZeroDenominator(stroke))
                    return nullptr;
            }
        }
        offset += length;
    }
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<CStrokeFont>(new CStrokeFont(std::move(image)));
}

StrokeGlyph CStrokeFont::Glyph(std::uint8_t code) const
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(m_image.constData());
    const std::uint32_t size = TotalSize();
    std::uint32_t offset = kHeaderSize;
    // A linear walk that ends because each length is at least 14 and the last record ends at size.
    // Of records with the same code the first wins; a missing code leaves offset equal to size.
    while (offset < size && data[offset] != code)
        offset += U16(data + offset + 2);
    return StrokeGlyph(data + (offset < size ? offset : kHeaderSize));
}

QString StrokeFontFolder()
{
    const QString& folder = FolderOverride();
    return folder.isEmpty() ? ProgramFontDir() : folder;
}

void SetStrokeFontFolder(const QString& folder)
{
    // Fonts already cached stay as they are; StrokeFontCacheInit must be called for the new folder
    // to apply to them.
    FolderOverride() = folder;
}

void StrokeFontCacheInit()
{
    for (CacheSlot& slot : Cache())
        slot = CacheSlot{};
}

CStrokeFont* FindStrokeFont(const QString& faceName)
{
    const QString base = BaseName(faceName);
    for (CacheSlot& slot : Cache()) {
        // An empty base name equals the empty name of a free slot; that slot has no font, so the
        // search ends and the load returns none.
        if (slot.name.compare(base, Qt::CaseInsensitive) == 0) {
            if (slot.font)
                return slot.font.get();
            break;
        }
    }
    // A failed load is not remembered, so the next request for the face looks for the file again.
    return LoadStrokeFont(base);
}

CStrokeFont* LoadStrokeFont(const QString& baseName)
{
    // A name from a file must not reach outside the font folder.
    const QString base = BaseName(baseName);
    if (base.isEmpty())
        return nullptr;
    const QString path = FontPath(base);
    if (path.isEmpty())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The font is complete before the cache is touched, so a damaged file does not push out a
    // loaded font.
    std::unique_ptr<CStrokeFont> font = ReadStrokeFontFile(file);
    if (!font)
        return nullptr;
    auto& cache = Cache();
    auto slot =
        std::find_if(cache.begin(), cache.end(), [](const CacheSlot& s) { return !s.font; });
    if (slot == cache.end()) {
        // Slot 0 holds the font loaded earliest, not the one least recently used, as a hit does
        // not reorder the slots. Pointers to that font end here; the others stay valid because
        // only their owning pointers move.
        DropStrokeFont(0);
        slot = cache.end() - 1;
    }
    slot->name = base;
    slot->font = std::move(font);
    return slot->font.get();
}

void DropStrokeFont(int slot)
{
    if (slot < 0 || slot >= kStrokeFontCacheSize)
        return;
    auto& cache = Cache();
    // With slot 0, slots 1 to 19 move to 0 to 18, and the first assignment frees the dropped font.
    // For slot 19 the range is empty and the reset below frees it.
    std::move(cache.begin() + slot + 1, cache.end(), cache.begin() + slot);
    cache.back() = CacheSlot{};
}

std::unique_ptr<CStrokeFont> ReadStrokeFontFile(QIODevice& file)
{
    QByteArray image(kHeaderSize, Qt::Uninitialized);
    if (file.read(image.data(), kHeaderSize) != kHeaderSize)
        return nullptr;
    const auto* header = reinterpret_cast<const std::uint8_t*>(image.constData());
    if (U16(header) != kFormatWord || U16(header + 2) != 0)
        return nullptr;
    const std::uint32_t total = U32(header + 4);
    if (total < kHeaderSize)
        return nullptr;
    // A size beyond what the file holds is refused before anything is allocated for it.
    if (!file.isSequential()) {
        // The header has been read already, so its 8 bytes are added back: a 100-byte file at
        // position 8 allows a total of 100. Sequential devices have no known size and skip this
        // test.
        if (static_cast<std::int64_t>(total) > file.size() - file.pos() + kHeaderSize)
            return nullptr;
        image.reserve(total);
    }
    char block[kReadBlock];
    while (static_cast<std::uint32_t>(image.size()) < total) {
        // Asking for no more than is missing leaves bytes after the stated total unread, so the
        // image has the exact size FromImage demands.
        const auto wanted = std::min<std::int64_t>(kReadBlock, total - image.size());
        const qint64 got = file.read(block, wanted);
        // An end of data or a read error before the total means a truncated font.
        if (got <= 0)
            return nullptr;
        image.append(block, got);
    }
    return CStrokeFont::FromImage(std::move(image));
}

std::optional<StrokeGlyph> FindGlyph(std::uint8_t character, const CStrokeFont* font)
{
    if (!font)
        return std::nullopt;
    return font->Glyph(character);
}

StrokeTextMatrix BuildTextMatrix(const StrokeTextPlacement& placement)
{
    const double h = placement.height;
    StrokeTextMatrix m;
    m.m00 = static_cast<float>(h * placement.width * 0.001);
    m.m01 = placement.italic ? static_cast<float>(0.3 * h) : 0.0f;
    m.m10 = 0.0f;
    m.m11 = static_cast<float>(h);
    // The last factor is 1/1800, turning tenths of a degree into radians: an angle of 900 gives
    // about -1.5708.
    const double theta = -static_cast<double>(placement.angle) * 3.1415927 * 0.00055555557;
    if (theta != 0.0) {
        const double c = std::cos(theta);
        // Turning by the opposite angle and negating x afterwards equals mirroring the glyph first
        // and then turning it by theta, so mirrored text keeps its rotation.
        const double s = placement.mirrored ? -std::sin(theta) : std::sin(theta);
        // Each new entry needs both old rows, so they are copied before being overwritten.
        const StrokeTextMatrix old = m;
        m.m00 = static_cast<float>(c * old.m00 - s * old.m10);
        m.m01 = static_cast<float>(c * old.m01 - s * old.m11);
        m.m10 = static_cast<float>(s * old.m00 + c * old.m10);
        m.m11 = static_cast<float>(s * old.m01 + c * old.m11);
    }
    if (placement.mirrored) {
        m.m00 = -m.m00;
        m.m01 = -m.m01;
    }
    return m;
}

CPoint TransformGlyphPoint(const StrokeGlyphPoint& point, const StrokeTextContext& context,
                           CPoint origin)
{
    const StrokeTextMatrix& m = context.matrix;
    // Each axis has its own denominator, non-zero since FromImage. With m00 = 100 and m01 = 0, an
    // x of 1/2 gives 50.
    const double x = point.xNumerator * static_cast<double>(m.m00) / point.xDenominator +
                     point.yNumerator * static_cast<double>(m.m01) / point.yDenominator;
    const double y = point.xNumerator * static_cast<double>(m.m10) / point.xDenominator +
                     point.yNumerator * static_cast<double>(m.m11) / point.yDenominator;
    return {MoveCoordinate(origin.x, x), MoveCoordinate(origin.y, y)};
}

int DrawGlyph(const StrokeTextContext& context, std::uint8_t character, const CStrokeFont* font,
              CPoint& origin)
{
    const std::optional<StrokeGlyph> glyph = FindGlyph(character, font);
    if (!glyph)
        return 0;
    // Without a device the origin still advances, as if the character had been drawn.
    if (context.device) {
        CPoint points[kMaxStrokePoints + 1];
        StrokeGlyph::Stroke stroke = glyph->FirstStroke();
        for (int s = glyph->StrokeCount(); s > 0; --s, stroke = stroke.Next()) {
            // Points past the nineteenth are left out, and a stroke of fewer than two draws
            // nothing. Next() still steps over the full count.
            const int taken = std::min(stroke.PointCount(), kMaxStrokePoints);
            if (taken < 2)
                continue;
            for (int i = 0; i < taken; ++i)
                points[i] = TransformGlyphPoint(stroke.Point(i), context, origin);
            // The pen goes back along the last segment, as the plotter output does.
            points[taken] = points[taken - 2];
            // A stroke A, B, C goes out as A, B, C, B; nineteen points fill all twenty entries.
            context.device->Polyline(points, taken + 1);
        }
    }
    const CPoint start = origin;
    origin = TransformGlyphPoint(glyph->Advance(), context, origin);
    if ((context.underline & 1) && context.device) {
        // Each character underlines its own advance, from the old origin to the new one, so
        // neighbouring pieces join up.
        const CPoint line[2] = {start, origin};
        context.device->Polyline(line, 2);
    }
    return 1;
}

int DrawStrokeString(const StrokeTextContext& context, const CStrokeFont* font, QByteArrayView text)
{
    if (text.isEmpty())
        return -1;
    CPoint origin{context.startX, context.startY};
    for (const char c : text) {
        // The cast keeps codes above 127 positive where char is signed: 0xE9 is looked up as 233.
        if (!DrawGlyph(context, static_cast<std::uint8_t>(c), font, origin))
            return -1;
    }
    return 0;
}

int MeasureStrokeString(const StrokeTextContext& context, const CStrokeFont* font,
                        QByteArrayView text)
{
    if (!font)
        return 0;
    std::int64_t total = 0;
    for (const char c : text) {
        const StrokeGlyphPoint advance = font->Glyph(static_cast<std::uint8_t>(c)).Advance();
        // Only the x advance and the scale count here, not the matrix: an advance of 1/2 at scale
        // 200 adds 100. Callers apply the character width themselves.
        const int a = MulDiv(context.scale, advance.xNumerator, advance.xDenominator);
        // One zero advance voids the whole sum, including the characters already added.
        if (a == 0)
            return 0;
        total += a;
    }
    return static_cast<int>(std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
