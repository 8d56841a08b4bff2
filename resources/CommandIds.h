#pragma once

#include <cstdint>

// Command and string ids the framework itself knows. Every other id is a plain number at the
// place that handles it, as the command tables list them.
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
constexpr std::uint32_t kIdWebPage = 33124; // Help > Web Page
constexpr std::uint32_t kIdCancelTool = 32793;  // Esc
constexpr std::uint32_t kIdExportCamFiles = 32808;
constexpr std::uint32_t kIdZoomCombo = 32771;   // the Main toolbar's zoom box, shared by frame and view
constexpr std::uint32_t kIdViewToolbar = 59392; // the Main toolbar's bar id as well
constexpr std::uint32_t kIdViewStatusBar = 59393;
constexpr std::uint32_t kIdsIdlePrompt = 57345; // "For Help, press F1"
constexpr std::uint32_t kIdsHelpFailed = 61703; // "Failed to launch help."
