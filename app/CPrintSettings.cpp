/*
 * Holds the print options kept in the profile section Printing, together with the working values
 * of a page layout. Load and Save have to agree on entry names and casts, since a value comes back
 * only through the entry it was written to. The working values never go to the profile:
 * construction and Assign put them back to a single unscaled page.
 */
#include "app/CPrintSettings.h"

#include "app/SettingsTables.h"
#include "platform/CProfile.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Printing");

// Index 0 gives Colour0. Load and Save both build their names here, so changing the pattern would
// leave colours saved earlier unread.
QString ColourEntry(int i)
{
    return QStringLiteral("Colour%1").arg(i);
}
} // namespace

CPrintSettings::CPrintSettings()
    : m_flags(kDefaultFlags), m_scale(1.0), m_inverse(0), m_transparent(0),
      m_visible(kDefaultVisible), m_mirrored(kDefaultMirrored), m_xOffset(0), m_yOffset(0)
{
    std::copy(std::begin(kDefaultPrintColours), std::end(kDefaultPrintColours), m_colours);
    ResetWorkingValues();
}

void CPrintSettings::ResetWorkingValues()
{
    m_pageScale = 1.0;
    m_pages = 1;
    m_pagesAcross = 1;
    m_pagesDown = 1;
    m_pageStepX = 500;
    m_pageStepY = 500;
    m_tilesAcross = 1;
    m_tilesDown = 1;
    m_tileWidth = 500;
    m_tileHeight = 500;
    m_mirrorSum = 0;
    m_originX = 0;
    m_originY = 0;
}

// Copies the options only. Layout results of the source are not taken over and those of this
// object are dropped, so they have to be worked out again for the new options.
void CPrintSettings::Assign(const CPrintSettings& source)
{
    m_flags = source.m_flags;
    m_scale = source.m_scale;
    m_inverse = source.m_inverse;
    m_transparent = source.m_transparent;
    m_visible = source.m_visible;
    m_mirrored = source.m_mirrored;
    m_xOffset = source.m_xOffset;
    m_yOffset = source.m_yOffset;
    std::copy(std::begin(source.m_colours), std::end(source.m_colours), m_colours);
    ResetWorkingValues();
}

void CPrintSettings::Load()
{
    // The profile takes signed integers, so a mask with its top bit set is stored as a negative
    // number: 0x80000000 goes out as -2147483648, and the cast back restores the same bits.
    auto getMask = [](const char* entry, std::uint32_t def) {
        return static_cast<std::uint32_t>(
            CProfile::GetInt(kSection, QLatin1String(entry), static_cast<std::int32_t>(def)));
    };
    m_flags = getMask("Flags", kDefaultFlags);
    m_scale = CProfile::GetDouble(kSection, QStringLiteral("Scale"), 1.0);
    m_inverse = getMask("Inverse", 0);
    m_transparent = getMask("Transparent", 0);
    m_visible = getMask("Visible", kDefaultVisible);
    m_mirrored = getMask("Mirrored", kDefaultMirrored);
    m_xOffset = CProfile::GetInt(kSection, QStringLiteral("cxOffset"), 0);
    m_yOffset = CProfile::GetInt(kSection, QStringLiteral("cyOffset"), 0);
    for (int i = 0; i < kColourCount; ++i)
        m_colours[i] = static_cast<COLORREF>(CProfile::GetInt(
            kSection, ColourEntry(i), static_cast<std::int32_t>(kDefaultPrintColours[i])));
}

void CPrintSettings::Save() const
{
    auto putMask = [](const char* entry, std::uint32_t v) {
        CProfile::WriteInt(kSection, QLatin1String(entry), static_cast<std::int32_t>(v));
    };
    putMask("Flags", m_flags);
    CProfile::WriteDouble(kSection, QStringLiteral("Scale"), m_scale);
    putMask("Inverse", m_inverse);
    putMask("Transparent", m_transparent);
    putMask("Visible", m_visible);
    putMask("Mirrored", m_mirrored);
    CProfile::WriteInt(kSection, QStringLiteral("cxOffset"), m_xOffset);
    CProfile::WriteInt(kSection, QStringLiteral("cyOffset"), m_yOffset);
    for (int i = 0; i < kColourCount; ++i)
        CProfile::WriteInt(kSection, ColourEntry(i), static_cast<std::int32_t>(m_colours[i]));
}
