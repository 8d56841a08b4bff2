#pragma once

#include "platform/CFrameWindows.h"

#include <cstdint>

// The window of a board or footprint in the main frame. The way board windows are shown
// (maximised or normal) and whether they show rulers are program-wide: they follow the user's
// last choice in any window and are kept in the settings.
class CChildFrame : public CChildFrameBase {
    Q_OBJECT

public:
    static constexpr std::int32_t kShowNormal = 1;
    static constexpr std::int32_t kShowMaximized = 3;

    CChildFrame();

    // Settings "ShowCmd" and "Rulers": read at start-up, written at exit (ShowCmd only when
    // it changed).
    static void LoadSettings();
    static void SaveSettings();
    static std::int32_t GetShowCommand() { return s_showCommand; }
    static bool GetRulersShown() { return s_rulersShown != 0; }

    void InitialUpdateFrame(CDocument& document, bool makeVisible) override;
    // -1 uses the remembered show command.
    void ActivateFrame(std::int32_t showCommand = -1);

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    static std::int32_t s_showCommand;
    static std::int32_t s_showCommandRead;
    static std::int32_t s_rulersShown;
    bool m_bRulers; // this window's rulers
};
