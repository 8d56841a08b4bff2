#pragma once

#include "model/COLORREF.h"

#include <cstdint>

// The printing settings: a plain record in the application object, copied for every print run.
// The stored fields come first; the working values are filled by one print run and reset by
// Assign.
class CPrintSettings {
public:
    // Bits of m_flags.
    static constexpr std::uint32_t kCentre = 0x001;    // else placed by the offsets
    static constexpr std::uint32_t kComposite = 0x002; // all layers on one page
    static constexpr std::uint32_t kTile = 0x004;
    static constexpr std::uint32_t kDrawBoard = 0x008;
    static constexpr std::uint32_t kDrawHoles = 0x010;
    static constexpr std::uint32_t kMirror = 0x020;
    static constexpr std::uint32_t kSeparatePages = 0x040;
    static constexpr std::uint32_t kColourModeMask = 0x180; // (flags >> 7) & 3: full colour,
    static constexpr int kColourModeShift = 7;              // black on white, white on black, grey
    static constexpr std::uint32_t kFitToPage = 0x200;
    static constexpr std::uint32_t kPilotHoles = 0x400;

    static constexpr std::uint32_t kDefaultFlags = 157;
    static constexpr std::uint32_t kDefaultVisible = 0xFBFFFFFE;  // all but Holes and Board
    static constexpr std::uint32_t kDefaultMirrored = 0x01400014; // the bottom-side layers
    static constexpr int kColourCount = 34;

    CPrintSettings();

    // Copies the stored fields and starts a clean print run (working values at their defaults).
    void Assign(const CPrintSettings& source);
    // Section "Printing", with the defaults above for missing values.
    void Load();
    void Save() const;

    std::uint32_t m_flags;
    COLORREF m_colours[kColourCount];
    double m_scale;     // 1.0 = 100 %
    double m_pageScale; // device factor of one print run
    std::uint32_t m_inverse;
    std::uint32_t m_transparent;
    std::uint32_t m_visible;  // printed layers
    std::uint32_t m_mirrored; // mirrored layers
    std::int32_t m_xOffset;   // micrometres
    std::int32_t m_yOffset;   // micrometres

    // Working values of one print run.
    std::int32_t m_pages;
    std::int32_t m_pagesAcross;
    std::int32_t m_pagesDown;
    std::int32_t m_pageStepX;
    std::int32_t m_pageStepY;
    std::int32_t m_tilesAcross;
    std::int32_t m_tilesDown;
    std::int32_t m_tileWidth;
    std::int32_t m_tileHeight;
    std::int32_t m_mirrorSum;
    std::int32_t m_originX;
    std::int32_t m_originY;

private:
    void ResetWorkingValues();
};
