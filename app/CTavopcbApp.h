#pragma once

#include "app/CPrintSettings.h"
#include "model/COLORREF.h"

#include <QString>

#include <cstdint>

class IAppShell;

// The application object: the settings that hold for the whole program and the profile
// functions. One object is current at a time (GetApp); the program makes one at start-up,
// a test makes its own.
class CTavopcbApp {
public:
    static constexpr int kFunctionKeyCount = 36;
    static constexpr int kColourCount = 34;
    static constexpr int kDrawingOrderSize = 34; // the first 32 are used

    // Bits of m_nOptions.
    static constexpr std::int32_t kOptPlaceAfterPaste = 1;
    static constexpr std::int32_t kOptZoomToFitOnOpen = 2;
    static constexpr std::int32_t kOptReopenLastSession = 4;
    static constexpr std::int32_t kOptWheelForwardZoomsIn = 8;

    // Toolbar buttons that show values in units.
    static constexpr std::int32_t kCmdPlacePad = 32791;
    static constexpr std::int32_t kCmdRouteTrack = 32792;
    static constexpr std::int32_t kCmdSnapGrid = 32794;

    // Holds the defaults; becomes the current application object.
    CTavopcbApp();
    ~CTavopcbApp();
    CTavopcbApp(const CTavopcbApp&) = delete;
    CTavopcbApp& operator=(const CTavopcbApp&) = delete;

    // Start-up: units, track, via, options, printing settings and function keys.
    void LoadSettings();
    // Exit: the display units are written only here.
    void SaveSettingsOnExit();

    // Not owned; nullptr removes it.
    void SetShell(IAppShell* shell) { m_pShell = shell; }

    void SetUnits(std::int32_t units);
    void SetTrackWidth(std::int32_t micrometres);
    void SetTrackType(std::int32_t type);
    void SetVia(std::int32_t diameter, std::int32_t hole);
    COLORREF GetUIColour(int index) const;

    // Profile functions; sections and entries as stored.
    std::int32_t GetProfileInt(const QString& section, const QString& entry,
                               std::int32_t def) const;
    void WriteProfileInt(const QString& section, const QString& entry, std::int32_t value);
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& def = QString()) const;
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);
    double GetProfileDouble(const QString& section, const QString& entry, double def) const;
    void WriteProfileDouble(const QString& section, const QString& entry, double value);

    std::int32_t m_nUnits;                          // 0 mm, 1 mil, 2 inch
    std::int32_t m_nOptions;                        // kOpt... bits
    std::int32_t m_nTrackWidth;                     // micrometres
    std::int32_t m_nTrackType;                      // 0 free, 1 45 degrees, 2 90 degrees, 3 guided
    std::int32_t m_nVia;                            // via diameter, micrometres
    std::int32_t m_nViaHole;                        // via hole, micrometres
    std::int32_t m_functionKeys[kFunctionKeyCount]; // command ids, 0 = none
    COLORREF m_screenColours[kColourCount];         // layers 0..31, grid, background
    std::int32_t m_drawingOrder[kDrawingOrderSize];
    CPrintSettings m_printSettings;

private:
    void Repaint(std::int32_t commandId);
    IAppShell* m_pShell = nullptr;
    CTavopcbApp* m_pPrevious; // the application object that was current before this one
};

// The current application object. Before any exists, a default one is made on first use, so
// model code and tests that need the settings never find none.
CTavopcbApp& GetApp();
