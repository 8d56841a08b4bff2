#pragma once

#include <cstdint>

// Command and string ids. The command tables (CommandData.cpp) list every command by its number,
// in the order of the menus and bars. In code, an id that more than one source file refers to
// (a handler and a tool's menu, a bar or a dialog that names it) is named here, once; an id
// that only its handler's file uses is a named constant in that file.
constexpr std::uint32_t kIdFileNew = 57600;
constexpr std::uint32_t kIdFileOpen = 57601;
constexpr std::uint32_t kIdFileClose = 57602;
constexpr std::uint32_t kIdFileSave = 57603;
constexpr std::uint32_t kIdFileSaveAs = 57604;
constexpr std::uint32_t kIdFilePrintSetup = 57606;
constexpr std::uint32_t kIdFilePrint = 57607;
constexpr std::uint32_t kIdFilePrintPreview = 57609;
constexpr std::uint32_t kIdFileMruFirst = 57616; // recent files 1..16
constexpr std::uint32_t kIdFileMruLast = 57631;
constexpr std::uint32_t kIdEditClear = 57632;
constexpr std::uint32_t kIdEditCopy = 57634;
constexpr std::uint32_t kIdEditCut = 57635;
constexpr std::uint32_t kIdEditPaste = 57637;
constexpr std::uint32_t kIdEditSelectAll = 57642;
constexpr std::uint32_t kIdEditUndo = 57643;
constexpr std::uint32_t kIdEditRedo = 57644;
constexpr std::uint32_t kIdAppAbout = 57664;
constexpr std::uint32_t kIdAppExit = 57665;
constexpr std::uint32_t kIdWebPage = 33124;    // Help > Web Page
constexpr std::uint32_t kIdCancelTool = 32793; // Esc
constexpr std::uint32_t kIdExportCamFiles = 32808;
constexpr std::uint32_t kIdZoomCombo =
    32771; // the Main toolbar's zoom box, shared by frame and view
constexpr std::uint32_t kIdViewToolbar = 59392; // the Main toolbar's bar id as well
constexpr std::uint32_t kIdViewStatusBar = 59393;
constexpr std::uint32_t kIdsIdlePrompt = 57345; // "For Help, press F1"
constexpr std::uint32_t kIdsHelpFailed = 61703; // "Failed to launch help."

// The tool commands of the Place menu and the tools' context menus.
constexpr std::uint32_t kIdToolMenuCancel = 32768; // "&Cancel" of the tools' context menus
constexpr std::uint32_t kIdToolSelect = 32770;     // also "&Selection Tool" of those menus
constexpr std::uint32_t kIdToolText = 32778;
constexpr std::uint32_t kIdToolTrack = 32809;
constexpr std::uint32_t kIdToolRectangle = 32851;
constexpr std::uint32_t kIdToolEllipse = 32852;
constexpr std::uint32_t kIdToolArc = 32853;
constexpr std::uint32_t kIdToolDimLine = 32854;
constexpr std::uint32_t kIdToolPolygon = 32855;
constexpr std::uint32_t kIdToolPlane = 32857;
constexpr std::uint32_t kIdZoomToArea = 32954;
constexpr std::uint32_t kIdToolObround = 33082;
constexpr std::uint32_t kIdToolHighlightNet = 33146;

// Edits of the selection and of one object.
constexpr std::uint32_t kIdAddToSelectedLibrary = 32773;
constexpr std::uint32_t kIdAddToLibrary = 32774;
constexpr std::uint32_t kIdProperties = 32785;
constexpr std::uint32_t kIdInsertCorner = 32826;
constexpr std::uint32_t kIdRotate90 = 32906;
constexpr std::uint32_t kIdMirrorH = 32909;
constexpr std::uint32_t kIdMirrorV = 32910;
constexpr std::uint32_t kIdRotateMinus90 = 32911;
constexpr std::uint32_t kIdSetOrigin = 33090;
constexpr std::uint32_t kIdDefineBoardOutline = 33103;
constexpr std::uint32_t kIdChangeTrackSegment = 33178;

// Zoom.
constexpr std::uint32_t kIdZoomObjects = 32901;
constexpr std::uint32_t kIdZoom100 = 32939;
constexpr std::uint32_t kIdZoomBoard = 32955;
constexpr std::uint32_t kIdZoomIn = 33133;
constexpr std::uint32_t kIdZoomOut = 33134;

// Bars, panes and the layer commands they show.
constexpr std::uint32_t kIdLayerCombo = 32790;  // the Drawing toolbar's layer list
constexpr std::uint32_t kIdPadButton = 32791;   // the Drawing toolbar's pad button
constexpr std::uint32_t kIdTrackButton = 32792; // and its track button
constexpr std::uint32_t kIdSnapGrid = 32794;    // the grid button
constexpr std::uint32_t kIdUnitsMm = 32813;
constexpr std::uint32_t kIdUnitsInches = 32814;
constexpr std::uint32_t kIdUnitsMil = 32815;
constexpr std::uint32_t kIdUnitsButton = 32816;     // the rulers' units button
constexpr std::uint32_t kIdSelectableFirst = 32956; // Selectable Layers: groups, then layers
constexpr std::uint32_t kIdSelectableLast = 32989;
constexpr std::uint32_t kIdVisibleFirst = 33000; // Visible Layers: groups, then layers
constexpr std::uint32_t kIdVisibleLast = 33033;
constexpr std::uint32_t kIdCurrentFirst = 33050;      // Current Layer
constexpr std::uint32_t kIdPositionIndicator = 33104; // status-bar panes
constexpr std::uint32_t kIdSizeIndicator = 33105;

// Import and the design-rule check's commands of the DRC page.
constexpr std::uint32_t kIdImportNetlist = 32806;
constexpr std::uint32_t kIdDesignRuleCheck = 33098;
constexpr std::uint32_t kIdZoomToError = 33142;
constexpr std::uint32_t kIdDRCOptions = 33143;
constexpr std::uint32_t kIdCopyReport = 33144;

// The symbol palettes: their bars, and the palette ids of their settings and default files.
constexpr std::uint32_t kIdPalettePads = 59404;
constexpr std::uint32_t kIdPalettePassive = 59405;
constexpr std::uint32_t kIdPaletteActive = 59406;
constexpr std::uint32_t kIdPaletteIntegrated = 59407;
