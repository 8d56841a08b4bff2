#pragma once

#include <QString>

#include <cstdint>

// The number format and options of manufacturing output, kept in the profile section
// "Gerber" (the General page of "Export CAM Files" edits them).
struct CCamOptions {
    static constexpr const char* kSection = "Gerber";

    std::int32_t integerDigitsIndex = 1;  // "Int": integer digits = index + 2
    std::int32_t fractionDigitsIndex = 2; // "Fract": fraction digits = index + 2
    bool modal = true;                    // "Modal": coordinates written only when they change
    bool strokePolygons = false;          // "StrokePolys": fills as strokes instead of regions
    std::int32_t zeroSuppression = 0;     // "ZeroSupp": 0 leading, 1 trailing, 2 none
    std::int32_t units = 0;               // "Units": 0 millimetres, 1 inches

    // The stored values, each index clamped to what the page offers.
    static CCamOptions Load();
    void Save() const;

    std::int32_t IntegerDigits() const { return integerDigitsIndex + 2; }
    std::int32_t FractionDigits() const { return fractionDigitsIndex + 2; }
    // Whether fills are written as regions rather than as strokes over single triangles: the
    // mode a plane's photoplot shapes are worked out in ahead, right after its fill.
    bool Regions() const { return !strokePolygons; }
    // The option word of the output device for Gerber files (drill files add kDrill).
    std::uint32_t OptionWord() const;
    // The report's format line without its line end: "3.4, mm, leading zero suppression".
    QString FormatLine() const;
};
