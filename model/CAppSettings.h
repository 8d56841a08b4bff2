#pragma once

#include "model/COLORREF.h"
#include "model/CPrintSettings.h"

#include <QPageLayout>
#include <QString>

#include <cstdint>

// The settings that hold for the whole program and that the board, its commands and its
// views read: units, options, track and via, function keys, colours, drawing order and
// printing, and the profile functions. The application object derives from it; it is the
// current settings object while it lives. Headless, so every layer above the model reaches
// the settings without the application.
class CAppSettings {
public:
    static constexpr int kFunctionKeyCount = 36;
    static constexpr int kColourCount = 34;
    static constexpr int kDrawingOrderSize = 34; // the first 32 are used

    // Bits of m_nOptions.
    static constexpr std::int32_t kOptPlaceAfterPaste = 1;
    static constexpr std::int32_t kOptZoomToFitOnOpen = 2;
    static constexpr std::int32_t kOptReopenLastSession = 4;
    static constexpr std::int32_t kOptWheelForwardZoomsIn = 8;

    // Holds the defaults; becomes the current settings object.
    CAppSettings();
    virtual ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // Start-up: units, track, via, options, printing settings and function keys.
    void LoadSettings();
    // Exit: the display units are written only here.
    void SaveSettingsOnExit();
    // The current via (micrometres), written to "Via" and "ViaHole" at once.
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
    // Paper, orientation and margins from File > Print Setup for every print run; invalid
    // until the user sets them up (the printer's defaults then apply).
    QPageLayout m_pageLayout;

private:
    CAppSettings* m_pPreviousSettings; // the settings object that was current before this one
};

// The current settings object. Before any exists, a default one is made on first use, so
// model code and tests that need the settings never find none.
CAppSettings& GetSettings();
