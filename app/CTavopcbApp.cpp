/*
 * Keeps track of the current application object and wires up its commands, help pages and
 * program-wide setters. Constructing an object makes it current and destroying it hands the place
 * back to the one before, while GetApp makes a default on demand. Work on windows goes through the
 * shell; without one those calls do nothing, but the setters still store their values.
 */
#include "app/CTavopcbApp.h"

#include "app/IAppShell.h"
#include "platform/CDocument.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"

#include <QDir>
#include <QUrl>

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
        // The constructor itself sets g_pCurrentApp, so the return below finds the new object.
        fallback = std::make_unique<CTavopcbApp>();
    }
    return *g_pCurrentApp;
}

CTavopcbApp::CTavopcbApp() : m_pPrevious(g_pCurrentApp)
{
    g_pCurrentApp = this;

    OnCommand(kIdFileNew, [this] { OnFileNew(); });
    OnCommand(kIdFileOpen, [this] { OnFileOpen(); });
    OnCommand(kIdFilePrintSetup, [this] { OnFilePrintSetup(); });
    OnCommand(kIdHelpTopics, [] { OpenHelpPage(QString::fromLatin1(kHelpContents)); });
    OnCommand(kIdWebPage, [] { OpenHelpPage(CStringTable::Load(kIdsWebPage)); });
    OnCommand(kIdCompanyWebPage, [] { OpenHelpPage(CStringTable::Load(kIdsCompanyWebPage)); });
    OnCommandRange(kIdFileMruFirst, kIdFileMruLast, [this](std::uint32_t id) {
        CRecentFileList& recent = m_docManager.GetRecentFileList();
        // The command id carries the position: kIdFileMruFirst + 2 means index 2. Ids past the end
        // of a shorter list are ignored.
        const int index = static_cast<int>(id - kIdFileMruFirst);
        if (index >= recent.Files().size())
            return;
        // Copied here and looked up again by path below, so a list reordered by the opening does
        // not lose the wrong entry.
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

void CTavopcbApp::OpenHelpPage(const QString& address)
{
    // An absolute path without a scheme is kept too, as absoluteFilePath leaves it alone.
    const QString target = QUrl(address).scheme().isEmpty()
                               ? QDir(ProgramDataDir()).absoluteFilePath(address)
                               : address;
    if (!GetUiServices().OpenWithDefaultProgram(target))
        GetUiServices().MessageBoxId(kIdsHelpFailed);
}

CTavopcbApp::~CTavopcbApp()
{
    // An object that is no longer current leaves the pointer alone, so destroying an older one
    // does not displace a newer one.
    if (g_pCurrentApp == this)
        g_pCurrentApp = m_pPrevious;
}

void CTavopcbApp::Repaint(std::int32_t commandId)
{
    if (m_pShell)
        m_pShell->RepaintToolbarButton(commandId);
}

void CTavopcbApp::SetUnits(std::int32_t units)
{
    // Only a real change updates the board views. Unlike the track setters, nothing is written to
    // the profile here.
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
    // Set before the repaint so that the button can show the new width. The profile entry is
    // written on each call, even for an unchanged value.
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

void CTavopcbApp::ShowPathInFiles(const QString& path)
{
    if (m_pShell)
        m_pShell->ShowPathInFiles(path);
}

void CTavopcbApp::RefreshFolderTree()
{
    if (m_pShell)
        m_pShell->RefreshFolderTree();
}

void CTavopcbApp::RefreshSelectedFolder()
{
    if (m_pShell)
        m_pShell->RefreshSelectedFolder();
}

int CTavopcbApp::OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode)
{
    // Without a shell the library is not touched and the result is 0.
    return m_pShell ? m_pShell->OpenSelectedLibrary(pLibrary, mode) : 0;
}
