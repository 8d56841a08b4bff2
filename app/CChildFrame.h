#pragma once

#include "platform/CFrameWindows.h"
#include "view/IRulerFrame.h"

#include <cstdint>

class CRulerBar;

// The window of a board or footprint in the main frame. The way board windows are shown
// (maximised or normal) and whether they show rulers are program-wide: they follow the user's
// last choice in any window and are kept in the settings. Its rulers run along the top and
// the left of the view and give the view their guides.
class CChildFrame : public CChildFrameBase, public IRulerFrame {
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

    // The board view tells the rulers of a scroll, a zoom or an origin change.
    void UpdateRulers(int flags) override;
    // The top ruler's guides first (vertical lines), then the left ruler's.
    int GetGuideCount() const override;
    bool GetGuide(int index, int& orientation, double& position) const override;
    CRulerBar* GetTopRuler() const { return m_pTopRuler; }
    CRulerBar* GetLeftRuler() const { return m_pLeftRuler; }

protected:
    void changeEvent(QEvent* pEvent) override;
    QWidget* MakeClient(CScrollView* pView) override;

private:
    void ShowRulers(bool show);

    static std::int32_t s_showCommand;
    static std::int32_t s_showCommandRead;
    static std::int32_t s_rulersShown;
    bool m_bRulers; // this window's rulers
    QWidget* m_pCorner = nullptr;
    CRulerBar* m_pTopRuler = nullptr; // widget children of the client
    CRulerBar* m_pLeftRuler = nullptr;
};
