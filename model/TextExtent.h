#pragma once

#include "model/FontRecord.h"

#include <QByteArrayView>

#include <cstdint>

class QFont;

// A text's extent in units of 10 µm; (-1, -1) when the font cannot be had.
struct TextExtent {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// The character width (per mille of the height) stroke text is drawn and measured with:
// widths below 500 count as 1000. Drawing and measuring share it, so a box always holds its
// strokes.
std::int32_t StrokeWidthPerMille(std::int32_t lfWidth);

// The extent of texts and dimension-line labels: an empty text measures 20 by 20. A stroke
// font gives the measured advance times the width by lfHeight / 10; an outline font the
// measured width plus 10 % by the measured cell height, at an em height of lfHeight / 10.
TextExtent MeasureTextExtent(const FontRecord& font, bool stroke, QByteArrayView text);

// The outline (TrueType) font of a record at an em height in pixels, through the desktop's
// fonts (a face that is not installed gets the nearest substitute). Fonts are cached by
// record and pixel size; the reference is valid until the next call.
const QFont& OutlineFont(const FontRecord& font, int pixelSize);
