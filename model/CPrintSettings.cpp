/*
 * Gives the print settings their defaults, copies them for a print run and keeps them in the
 * profile. Load and Save both walk ForEachStoredField, so entry names and field order are written
 * down once. The constructor and Assign also reset the working values, whereas Load leaves them
 * alone. A new stored field has to be added to the constructor, ForEachStoredField and Assign.
 */
#include "model/CPrintSettings.h"

#include "model/SettingsTables.h"
#include "platform/CProfile.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Printing");

QString ColourEntry(int i)
{
    return QStringLiteral("Colour%1").arg(i);
}

// One stored value by its type; masks and colours are kept as their signed 32-bit value.
void Read(const QString& entry, std::uint32_t& v, std::uint32_t def)
{
    // The round trip through a signed value keeps all 32 bits: the default 0xFBFFFFFE is stored as
    // -67108866 and comes back unchanged.
    v = static_cast<std::uint32_t>(
        CProfile::GetInt(kSection, entry, static_cast<std::int32_t>(def)));
}
void Read(const QString& entry, std::int32_t& v, std::int32_t def)
{
    v = CProfile::GetInt(kSection, entry, def);
}
void Read(const QString& entry, double& v, double def)
{
    v = CProfile::GetDouble(kSection, entry, def);
}
void Write(const QString& entry, std::uint32_t v)
{
    CProfile::WriteInt(kSection, entry, static_cast<std::int32_t>(v));
}
void Write(const QString& entry, std::int32_t v)
{
    CProfile::WriteInt(kSection, entry, v);
}
void Write(const QString& entry, double v)
{
    CProfile::WriteDouble(kSection, entry, v);
}

// Every stored field with its entry and default, in the order they are kept.
template <class Settings, class F> void ForEachStoredField(Settings& s, F f)
{
    f(QStringLiteral("Flags"), s.m_flags, CPrintSettings::kDefaultFlags);
    f(QStringLiteral("Scale"), s.m_scale, 1.0);
    // The u suffix matters: field and default must have the same type, or the call to Read would
    // not settle on one overload.
    f(QStringLiteral("Inverse"), s.m_inverse, 0u);
    f(QStringLiteral("Transparent"), s.m_transparent, 0u);
    f(QStringLiteral("Visible"), s.m_visible, CPrintSettings::kDefaultVisible);
    f(QStringLiteral("Mirrored"), s.m_mirrored, CPrintSettings::kDefaultMirrored);
    f(QStringLiteral("cxOffset"), s.m_xOffset, 0);
    f(QStringLiteral("cyOffset"), s.m_yOffset, 0);
    // The entries run from Colour0 to Colour33, so the default table must have 34 colours.
    for (int i = 0; i < CPrintSettings::kColourCount; ++i)
        f(ColourEntry(i), s.m_colours[i], kDefaultPrintColours[i]);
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
    // A single page and a single tile at factor 1, with no origin shift, are the starting point of
    // a run.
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
    // Results of an earlier run are not taken over from the source.
    ResetWorkingValues();
}

void CPrintSettings::Load()
{
    ForEachStoredField(*this, [](const QString& entry, auto& v, auto def) { Read(entry, v, def); });
}

void CPrintSettings::Save() const
{
    // Settings is deduced as const here, and the default is ignored: every field is written, even
    // one that still has its default value.
    ForEachStoredField(*this, [](const QString& entry, const auto& v, auto) { Write(entry, v); });
}
