/*
 * Keeps one current settings object, which callers reach through GetSettings(), and moves its
 * values to and from the profile. Constructing an object makes it current and remembers the one
 * before it; destroying it puts that one back, so the lifetimes of settings objects have to nest.
 * LoadSettings() reads stored values over the constructor's defaults, SetVia() stores its pair at
 * once, and the units wait for SaveSettingsOnExit().
 */
#include "model/CAppSettings.h"

#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/SettingsTables.h"
#include "platform/CProfile.h"

#include <algorithm>
#include <memory>

namespace {

CAppSettings* g_pCurrentSettings = nullptr;

const QString kSettings = QStringLiteral("Settings");

} // namespace

CAppSettings& GetSettings()
{
    if (!g_pCurrentSettings) {
        // Lives to the end of the run; never replaces a settings object made later.
        static std::unique_ptr<CAppSettings> fallback;
        // The constructor itself sets g_pCurrentSettings, so the return below has an object to
        // refer to although no assignment is seen here.
        fallback = std::make_unique<CAppSettings>();
    }
    return *g_pCurrentSettings;
}

std::int32_t CurrentDisplayUnits()
{
    return GetSettings().m_nUnits;
}

CAppSettings::CAppSettings()
    : m_nUnits(kUnitsMM), m_nOptions(15), m_nTrackWidth(500), m_nTrackType(0), m_nVia(1270),
      m_nViaHole(700), m_pPreviousSettings(g_pCurrentSettings)
{
    std::fill(std::begin(m_functionKeys), std::end(m_functionKeys), 0);
    std::copy(std::begin(kDefaultScreenColours), std::end(kDefaultScreenColours), m_screenColours);
    // The copy that follows covers only as many entries as the table has; the zero fill gives a
    // defined value to whatever it does not reach.
    std::fill(std::begin(m_drawingOrder), std::end(m_drawingOrder), 0);
    std::copy(std::begin(kDefaultDrawingOrder), std::end(kDefaultDrawingOrder), m_drawingOrder);
    g_pCurrentSettings = this;
}

CAppSettings::~CAppSettings()
{
    // An object that is no longer current leaves the pointer to the newer one alone.
    if (g_pCurrentSettings == this)
        g_pCurrentSettings = m_pPreviousSettings;
}

// The defaults passed here repeat those of the constructor, so a change to one belongs in both.
// Colours, drawing order and page layout are not read here and keep their present values.
void CAppSettings::LoadSettings()
{
    m_nUnits = GetProfileInt(kSettings, QStringLiteral("Units"), kUnitsMM);
    m_nTrackWidth = GetProfileInt(kSettings, QStringLiteral("TrackWidth"), 500);
    m_nTrackType = GetProfileInt(kSettings, QStringLiteral("TrackType"), 0);
    m_nVia = GetProfileInt(kSettings, QStringLiteral("Via"), 1270);
    m_nViaHole = GetProfileInt(kSettings, QStringLiteral("ViaHole"), 700);
    m_nOptions = GetProfileInt(kSettings, QStringLiteral("Options"), 15);
    m_printSettings.Load();
    // One entry per key, numbered from zero: "Key0" to "Key35".
    for (int i = 0; i < kFunctionKeyCount; ++i)
        m_functionKeys[i] = GetProfileInt(kSettings, QStringLiteral("Key%1").arg(i), 0);
}

void CAppSettings::SetVia(std::int32_t diameter, std::int32_t hole)
{
    m_nVia = diameter;
    m_nViaHole = hole;
    WriteProfileInt(kSettings, QStringLiteral("Via"), diameter);
    WriteProfileInt(kSettings, QStringLiteral("ViaHole"), hole);
}

void CAppSettings::SaveSettingsOnExit()
{
    WriteProfileInt(kSettings, QStringLiteral("Units"), m_nUnits);
}

COLORREF CAppSettings::GetUIColour(int index) const
{
    switch (index) {
    case 0:
        return 0xC0C0C0;
    case 1:
        return 0xFFFFFF;
    // Any other index, negative ones included, gives black.
    default:
        return 0;
    }
}

std::int32_t CAppSettings::GetProfileInt(const QString& section, const QString& entry,
                                         std::int32_t def) const
{
    return CProfile::GetInt(section, entry, def);
}

void CAppSettings::WriteProfileInt(const QString& section, const QString& entry, std::int32_t value)
{
    CProfile::WriteInt(section, entry, value);
}

QString CAppSettings::GetProfileString(const QString& section, const QString& entry,
                                       const QString& def) const
{
    return CProfile::GetString(section, entry, def);
}

void CAppSettings::WriteProfileString(const QString& section, const QString& entry,
                                      const QString& value)
{
    CProfile::WriteString(section, entry, value);
}

double CAppSettings::GetProfileDouble(const QString& section, const QString& entry,
                                      double def) const
{
    return CProfile::GetDouble(section, entry, def);
}

void CAppSettings::WriteProfileDouble(const QString& section, const QString& entry, double value)
{
    CProfile::WriteDouble(section, entry, value);
}
