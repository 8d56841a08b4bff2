#pragma once

#include "app/CTabbedDialogBar.h"

class CDRCPane;
class CFilesPane;
class CLayersPane;

// The workspace bar: docked on the left or right, its pages in the order Files, Layers,
// Netlist, DRC as they are added.
class CWorkspaceBar : public CTabbedDialogBar {
    Q_OBJECT

public:
    static constexpr int kBarId = 59400;

    explicit CWorkspaceBar(QWidget* pParent);

    // Appends the Files page under its title; the bar keeps a pointer to it.
    void AddFilesPage(CFilesPane* pPage);
    CFilesPane* GetFilesPage() const { return m_pFilesPage; }
    // The Files page refreshes its folder tree and list; nothing without one.
    void RefreshFiles();
    // Appends the Layers page under its title; the bar keeps a pointer to it.
    void AddLayersPage(CLayersPane* pPage);
    CLayersPane* GetLayersPage() const { return m_pLayersPage; }
    // Appends the Netlist page under its title; the bar keeps a pointer to it.
    void AddNetlistPage(CWorkspacePane* pPage);
    CWorkspacePane* GetNetlistPage() const { return m_pNetlistPage; }
    // Appends the DRC page under its title; the bar keeps a pointer to it.
    void AddDRCPage(CDRCPane* pPage);
    CDRCPane* GetDRCPage() const { return m_pDRCPage; }
    // Documents or commands changed: the Netlist page alone is told (it refreshes at idle
    // time); nothing without one.
    void UpdateNetlistPane(int flag);

private:
    CFilesPane* m_pFilesPage = nullptr;       // owned by the bar as its page
    CLayersPane* m_pLayersPage = nullptr;     // likewise
    CWorkspacePane* m_pNetlistPage = nullptr; // likewise
    CDRCPane* m_pDRCPage = nullptr;           // likewise
};
