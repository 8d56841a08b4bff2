#pragma once

#include "model/COLORREF.h"

#include <QString>

#include <cstdint>

class CLibraryFile;

// What the board view's display commands need of the application shell: the program-wide
// units and track settings (which repaint the toolbar buttons), the workspace bar and the
// Drawing toolbar's layer list. The shell installs one; without it the view changes only the
// settings themselves, so views work alone and in tests.
class IViewShell {
public:
    virtual ~IViewShell() = default;
    virtual void SetUnits(std::int32_t units) = 0;
    virtual void SetTrackWidth(std::int32_t micrometres) = 0;
    virtual void SetTrackType(std::int32_t type) = 0;
    // Shows the workspace bar at its Layers page; nothing without a main window.
    virtual void ShowLayersPage() = 0;
    // The layer list: refilled with the layers 1..31 of the mask, the layer selected (-1 none).
    virtual void UpdateLayerCombo(std::int32_t layer, const COLORREF* pColours,
                                  std::uint32_t layerMask) = 0;
    // The layer chosen in it, or -1.
    virtual std::int32_t GetLayerComboLayer() const = 0;

    // The Files page: shown, showing a path, refreshed; its selected library (0 without one;
    // 1 with a null library; else the library's Open) and that library's path.
    virtual void ShowFilesPage() {}
    virtual void ShowPathInFiles(const QString& path) { (void)path; }
    virtual void RefreshLibraryFiles() {}
    // The selected folder of the Files page lists its entries again.
    virtual void RefreshSelectedFolder() {}
    virtual int OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode)
    {
        (void)pLibrary;
        (void)mode;
        return 0;
    }
    virtual QString SelectedLibraryPath() const { return {}; }
};

// The installed one, or nullptr.
IViewShell* GetViewShell();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IViewShell* SetViewShell(IViewShell* pShell);
