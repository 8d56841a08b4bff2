#pragma once

// Stroke (vector) fonts: `.pfn` files in the program folder, a program-wide cache of the loaded
// faces, glyph lookup and the drawing and measuring of 8-bit text as polylines.
//
// .pfn layout, all integers little-endian:
//   header: uint16 format word (10), uint16 0, uint32 total size of the file in bytes
//   glyph records up to the total size:
//     uint8 character code, uint8 unused, uint16 record length, uint16 stroke count,
//     advance point (8 bytes), then the strokes
//   stroke: uint16 unused, uint16 point count n, n points of 8 bytes
//   point: x then y, each a uint16 denominator followed by an int16 numerator; the coordinate
//     is numerator / denominator in units of the text height from the character's origin on
//     the base line, x to the right and y upwards.

#include "model/BoardCoord.h"
#include "model/COLORREF.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;

// One coordinate pair of a glyph, as stored: each axis a fraction of the text height.
struct StrokeGlyphPoint {
    std::uint16_t xDenominator = 1;
    std::int16_t xNumerator = 0;
    std::uint16_t yDenominator = 1;
    std::int16_t yNumerator = 0;
};

// A view of one glyph record inside a loaded font image. Only valid while the font is cached.
class StrokeGlyph {
public:
    // One stroke of the glyph; Next() steps over all its points, however many are drawn.
    class Stroke {
    public:
        int PointCount() const;
        StrokeGlyphPoint Point(int index) const;
        Stroke Next() const;

    private:
        friend class StrokeGlyph;
        explicit Stroke(const std::uint8_t* data) : m_data(data) {}
        const std::uint8_t* m_data;
    };

    std::uint8_t Code() const;
    StrokeGlyphPoint Advance() const;
    int StrokeCount() const;
    Stroke FirstStroke() const;

private:
    friend class CStrokeFont;
    explicit StrokeGlyph(const std::uint8_t* record) : m_record(record) {}
    const std::uint8_t* m_record;
};

// A loaded stroke font: the whole file image, header included, in one allocation. Every
// record, stroke and denominator was checked when the image was accepted, so walking the
// glyphs never leaves the image and never divides by zero.
class CStrokeFont {
public:
    // The font for a file image, or none when the header, a record length, a stroke or a
    // denominator is damaged, or the image holds no glyph.
    static std::unique_ptr<CStrokeFont> FromImage(QByteArray image);

    std::uint32_t TotalSize() const { return static_cast<std::uint32_t>(m_image.size()); }

    // The record of the character; the first record stands in for a missing one.
    StrokeGlyph Glyph(std::uint8_t code) const;

private:
    explicit CStrokeFont(QByteArray image) : m_image(std::move(image)) {}
    QByteArray m_image;
};

// Where drawn strokes go: the draw context's device or the manufacturing output.
class CStrokeOutput {
public:
    virtual ~CStrokeOutput() = default;
    // An open polyline in device units, drawn with the pen the caller selected.
    virtual void Polyline(const CPoint* points, int count) = 0;
};

// The input of BuildTextMatrix.
struct StrokeTextPlacement {
    std::int32_t originX = 0; // device units
    std::int32_t originY = 0; // device units
    std::int32_t angle = 0;   // tenths of a degree, counter-clockwise; callers pass the
                              // negated direction of the base line
    std::int32_t height = 0;  // device units
    std::int32_t width = 0;   // per mille of the height
    std::int32_t mirrored = 0;
    std::int32_t italic = 0;
};

// A 2 x 2 matrix taking glyph coordinates (units of the text height) to device units.
struct StrokeTextMatrix {
    float m00 = 0.0f;
    float m01 = 0.0f;
    float m10 = 0.0f;
    float m11 = 0.0f;
};

// The state of one stroke-text drawing or measuring.
struct StrokeTextContext {
    CStrokeOutput* device = nullptr; // not owned
    StrokeTextMatrix matrix;
    std::int32_t startX = 0;    // device units
    std::int32_t startY = 0;    // device units
    std::uint16_t scale = 0;    // the text height in the unit a measurement is wanted in
    std::int32_t underline = 0; // bit 0
    COLORREF colour = 0;
};

// Number of cache slots; the oldest font is dropped when a further one is loaded.
inline constexpr int kStrokeFontCacheSize = 20;

// The folder holding the .pfn files: the installed fonts folder, or the build folder of a
// program run from there, unless set otherwise (tests).
QString StrokeFontFolder();
void SetStrokeFontFolder(const QString& folder);

// Empties every cache slot, freeing the fonts held.
void StrokeFontCacheInit();
// The cached font for the face's base name (directory and extension dropped, case ignored),
// loaded on a miss; none when it cannot be loaded.
CStrokeFont* FindStrokeFont(const QString& faceName);
// Reads "<base name>.pfn" from the font folder into the cache; the font or none.
CStrokeFont* LoadStrokeFont(const QString& baseName);
// Frees the font of a slot and moves the later slots down by one.
void DropStrokeFont(int slot);
// The font image read from an open device, or none for a damaged file.
std::unique_ptr<CStrokeFont> ReadStrokeFontFile(QIODevice& file);

// The glyph of the character (the first glyph when it is missing); none without a font.
std::optional<StrokeGlyph> FindGlyph(std::uint8_t character, const CStrokeFont* font);
StrokeTextMatrix BuildTextMatrix(const StrokeTextPlacement& placement);
// The glyph point through the context's text matrix, moved to the origin, in device units.
CPoint TransformGlyphPoint(const StrokeGlyphPoint& point, const StrokeTextContext& context,
                           CPoint origin);
// Draws one character at the origin and advances the origin; 1, or 0 without a glyph.
int DrawGlyph(const StrokeTextContext& context, std::uint8_t character, const CStrokeFont* font,
              CPoint& origin);
// Draws the text from the context's start origin; 0 when done, -1 for an empty text or a
// missing font.
int DrawStrokeString(const StrokeTextContext& context, const CStrokeFont* font,
                     QByteArrayView text);
// The sum of the characters' advances in units of the context's scale; 0 when a character
// advances by 0 at that scale, for an empty text and without a font.
int MeasureStrokeString(const StrokeTextContext& context, const CStrokeFont* font,
                        QByteArrayView text);
