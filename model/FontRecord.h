#pragma once

#include <cstdint>
#include <cstring>

class CArchive;

// The 60-byte font record of texts and dimension-line labels, laid out like the window
// system's LOGFONT and stored in that layout. For stroke fonts lfHeight is the text height in
// micrometres, lfWidth the character width in per mille of the height, lfWeight the pen width
// in micrometres and lfFaceName the stroke font's base name; for outline (TrueType) fonts
// lfHeight is the text height in micrometres and the other fields are those of the window
// system's font. The face name is kept as 32 raw bytes, including what follows its end, so
// that a record read from a file is written back unchanged.
struct FontRecord {
    static constexpr int kFaceSize = 32;
    static constexpr int kRecordSize = 60;

    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[kFaceSize] = {};

    friend bool operator==(const FontRecord& a, const FontRecord& b)
    {
        return std::memcmp(&a, &b, sizeof(FontRecord)) == 0;
    }

    // The record new texts and dimension lines start with: height 3000, width 750, pen 250,
    // face "standard", everything else zero.
    static FontRecord Default();

    // The face name up to its first zero byte (at most 32 bytes).
    const char* FaceData() const { return lfFaceName; }
    int FaceLength() const;
    // Clears the whole face field and copies at most 31 bytes of the name, so the field stays
    // zero-terminated.
    void SetFace(const char* name, int length);
    void SetFace(const char* name) { SetFace(name, static_cast<int>(std::strlen(name))); }

    // A record from a settings section written by the font page ("TextFace", "TextCharSet",
    // "TextHeight", "TextWidth", "TextPen"), cleared first; flags receives "TextFlags".
    static FontRecord FromSettings(const char* section, std::int32_t& flags);

    // The 60 bytes in file order; every field little-endian.
    void Serialize(CArchive& ar);
};

static_assert(sizeof(FontRecord) == FontRecord::kRecordSize);
