/*
 * Works out the box of a text, from a stroke font's advances or from the metrics of an outline
 * font. Stroke faces come from the stroke font cache, while outline fonts are built from the
 * record and kept in a list ordered by last use. Both paths take a tenth of lfHeight as the text
 * height and limit their results to 32 bits.
 */
#include "model/TextExtent.h"

#include "model/StrokeFont.h"
#include "model/Windows1252.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <list>

namespace {

// Outline text is measured at this em size and scaled, so that hinting at small sizes does
// not change a box.
constexpr int kReferencePixels = 1024;
// Larger requests share one entry at this size, because the clamp comes before the lookup.
constexpr int kMaxPixels = 8192;
constexpr std::size_t kCacheSize = 48;

struct CachedFont {
    FontRecord record;
    int pixelSize = 0;
    QFont font;
};

std::list<CachedFont>& Cache()
{
    static std::list<CachedFont> cache;
    return cache;
}

QFont MakeFont(const FontRecord& r, int pixelSize)
{
    QFont f(DecodeWindows1252(QByteArrayView(r.lfFaceName, r.FaceLength())));
    f.setPixelSize(pixelSize);
    // The record's weights use the same 1..1000 scale; 0 is the default weight.
    const int weight = r.lfWeight <= 0 ? 400 : std::clamp(r.lfWeight, 1, 1000);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(r.lfItalic != 0);
    f.setUnderline(r.lfUnderline != 0);
    f.setStrikeOut(r.lfStrikeOut != 0);
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

} // namespace

std::int32_t StrokeWidthPerMille(std::int32_t lfWidth)
{
    // Zero and negative widths take the default as well; 499 becomes 1000 while 500 stays 500.
    return lfWidth < 500 ? 1000 : lfWidth;
}

const QFont& OutlineFont(const FontRecord& font, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, kMaxPixels);
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->pixelSize == pixelSize && it->record == font) {
            // Splicing relinks the node without copying the font, and keeps the list ordered by
            // last use.
            cache.splice(cache.begin(), cache, it);
            return cache.front().font;
        }
    }
    cache.push_front({font, pixelSize, MakeFont(font, pixelSize)});
    // The back entry is the least recently used; the new one is at the front, so the returned
    // reference survives.
    if (cache.size() > kCacheSize)
        cache.pop_back();
    return cache.front().font;
}

TextExtent MeasureTextExtent(const FontRecord& font, bool stroke, QByteArrayView text)
{
    if (text.isEmpty())
        return {20, 20};
    const std::int32_t height = font.lfHeight / 10;
    if (stroke) {
        const CStrokeFont* pFont =
            FindStrokeFont(DecodeWindows1252(QByteArrayView(font.lfFaceName, font.FaceLength())));
        if (!pFont)
            return {-1, -1};
        StrokeTextContext context;
        // The scale field has 16 bits, so a negative height counts as 0 here; the returned height
        // is not clamped.
        context.scale = static_cast<std::uint16_t>(std::clamp(height, 0, 0xFFFF));
        const std::int64_t measured = MeasureStrokeString(context, pFont, text);
        // Multiplied in 64 bits before dividing: 250 at a width of 800 gives 200.
        const std::int64_t w = measured * StrokeWidthPerMille(font.lfWidth) / 1000;
        return {static_cast<std::int32_t>(std::clamp<std::int64_t>(w, INT32_MIN, INT32_MAX)),
                height};
    }
    const QFontMetricsF fm(OutlineFont(font, kReferencePixels));
    const double scale = double(std::max(height, 1)) / kReferencePixels;
    const double width = std::round(fm.horizontalAdvance(DecodeWindows1252(text)) * scale);
    const double cell = std::round(fm.height() * scale);
    // The cap keeps the cast and the product within 64 bits. The added tenth is truncated: 105
    // gives 1155 / 10 = 115.
    const std::int64_t w = static_cast<std::int64_t>(std::min(width, 1e12)) * 11 / 10;
    return {static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX)),
            static_cast<std::int32_t>(std::min(cell, 2e9))};
}
