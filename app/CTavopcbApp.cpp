#include "app/CTavopcbApp.h"

#include "app/IAppShell.h"
#include "app/SettingsTables.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "platform/CDocument.h"
#include "platform/CProfile.h"
#include "resources/CommandIds.h"

#include <algorithm>
#include <memory>

namespace {

CTavopcbApp* g_pCurrentApp = nullptr;

const QString kSettings = QStringLiteral("Settings");

} // namespace

CTavopcbApp& GetApp()
{
    if (!g_pCurrentApp) {
        // Lives to the end of the run; never replaces an application object made later.
        static std::unique_ptr<CTavopcbApp> fallback;
        fallback = std::make_unique<CTavopcbApp>();
    }
    return *g_pCurrentApp;
}

std::int32_t CurrentDisplayUnits()
{
    return GetApp().m_nUnits;
}

CTavopcbApp::CTavopcbApp()
    : m_nUnits(kUnitsMM), m_nOptions(15), m_nTrackWidth(500), m_nTrackType(0), m_nVia(1270),
      m_nViaHole(700), m_pPrevious(g_pCurrentApp)
{
    std::fill(std::begin(m_functionKeys), std::end(m_functionKeys), 0);
    std::copy(std::begin(kDefaultScreenColours), std::end(kDefaultScreenColours), m_screenColours);
    std::fill(std::begin(m_drawingOrder), std::end(m_drawingOrder), 0);
    std::copy(std::begin(kDefaultDrawingOrder), std::end(kDefaultDrawingOrder), m_drawingOrder);
    g_pCurrentApp = this;

    OnCommand(kIdFileNew, [this] { OnFileNew(); });
    OnCommand(kIdFileOpen, [this] { OnFileOpen(); });
    OnCommand(kIdFilePrintSetup, [this] { OnFilePrintSetup(); });
    OnCommandRange(kIdFileMruFirst, kIdFileMruLast, [this](std::uint32_t id) {
        CRecentFileList& recent = m_docManager.GetRecentFileList();
        const int index = static_cast<int>(id - kIdFileMruFirst);
        if (index >= recent.Files().size())
            return;
        const QString path = recent.Files()[index];
        // A file that cannot be opened any more leaves the list.
        if (!OpenDocumentFile(path))
            recent.Remove(static_cast<int>(recent.Files().indexOf(path)));
    });
    OnUpdateCommandRange(kIdFileMruFirst, kIdFileMruLast, [this](CCmdUI& cmdUI) {
        const int index = static_cast<int>(cmdUI.m_nID - kIdFileMruFirst);
        cmdUI.Enable(index < m_docManager.GetRecentFileList().Files().size());
    });
}

CTavopcbApp::~CTavopcbApp()
{
    if (g_pCurrentApp == this)
        g_pCurrentApp = m_pPrevious;
}

void CTavopcbApp::LoadSettings()
{
    m_nUnits = GetProfileInt(kSettings, QStringLiteral("Units"), kUnitsMM);
    m_nTrackWidth = GetProfileInt(kSettings, QStringLiteral("TrackWidth"), 500);
    m_nTrackType = GetProfileInt(kSettings, QStringLiteral("TrackType"), 0);
    m_nVia = GetProfileInt(kSettings, QStringLiteral("Via"), 1270);
    m_nViaHole = GetProfileInt(kSettings, QStringLiteral("ViaHole"), 700);
    m_nOptions = GetProfileInt(kSettings, QStringLiteral("Options"), 15);
    m_printSettings.Load();
    for (int i = 0; i < kFunctionKeyCount; ++i)
        m_functionKeys[i] = GetProfileInt(kSettings, QStringLiteral("Key%1").arg(i), 0);
}

void CTavopcbApp::SaveSettingsOnExit()
{
    WriteProfileInt(kSettings, QStringLiteral("Units"), m_nUnits);
}

void CTavopcbApp::Repaint(std::int32_t commandId)
{
    if (m_pShell)
        m_pShell->RepaintToolbarButton(commandId);
}

void CTavopcbApp::SetUnits(std::int32_t units)
{
    if (units != m_nUnits) {
        m_nUnits = units;
        if (m_pShell)
            m_pShell->UpdateAllBoardViews(UpdateHint::UpdateRulers); // hint 5
    }
    // The buttons repaint even for the same units.
    Repaint(kCmdPlacePad);
    Repaint(kCmdRouteTrack);
    Repaint(kCmdSnapGrid);
}

void CTavopcbApp::SetTrackWidth(std::int32_t micrometres)
{
    m_nTrackWidth = micrometres;
    WriteProfileInt(kSettings, QStringLiteral("TrackWidth"), micrometres);
    Repaint(kCmdRouteTrack);
}

void CTavopcbApp::SetTrackType(std::int32_t type)
{
    m_nTrackType = type;
    WriteProfileInt(kSettings, QStringLiteral("TrackType"), type);
    Repaint(kCmdRouteTrack);
}

void CTavopcbApp::SetVia(std::int32_t diameter, std::int32_t hole)
{
    m_nVia = diameter;
    m_nViaHole = hole;
    WriteProfileInt(kSettings, QStringLiteral("Via"), diameter);
    WriteProfileInt(kSettings, QStringLiteral("ViaHole"), hole);
}

COLORREF CTavopcbApp::GetUIColour(int index) const
{
    switch (index) {
    case 0:
        return 0xC0C0C0;
    case 1:
        return 0xFFFFFF;
    default:
        return 0;
    }
}

std::int32_t CTavopcbApp::GetProfileInt(const QString& section, const QString& entry,
                                        std::int32_t def) const
{
    return CProfile::GetInt(section, entry, def);
}

void CTavopcbApp::WriteProfileInt(const QString& section, const QString& entry, std::int32_t value)
{
    CProfile::WriteInt(section, entry, value);
}

QString CTavopcbApp::GetProfileString(const QString& section, const QString& entry,
                                      const QString& def) const
{
    return CProfile::GetString(section, entry, def);
}

void CTavopcbApp::WriteProfileString(const QString& section, const QString& entry,
                                     const QString& value)
{
    CProfile::WriteString(section, entry, value);
}

double CTavopcbApp::GetProfileDouble(const QString& section, const QString& entry, double def) const
{
    return CProfile::GetDouble(section, entry, def);
}

void CTavopcbApp::WriteProfileDouble(const QString& section, const QString& entry, double value)
{
    CProfile::WriteDouble(section, entry, value);
}
