#pragma once

#include "platform/CCmdTarget.h"
#include "platform/CDocTemplate.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <vector>

class CCommandRouter;
class CDocument;
class CScrollView;
class QMdiArea;

// A document window inside the main frame: holds one view, is a command target between the
// document and the main frame, and asks the document before the user closes its last window.
class CChildFrameBase : public QMdiSubWindow, public CFrameBase, public CCmdTarget {
    Q_OBJECT

public:
    CChildFrameBase();
    ~CChildFrameBase() override;

    // The frame takes the view (a widget child from now on).
    void SetView(CScrollView* pView);
    CScrollView* GetActiveView() const { return m_pView; }
    CDocument* GetActiveDocument() const;

    void InitialUpdateFrame(CDocument& document, bool makeVisible) override;
    void DestroyFrame() override;
    void OnUpdateFrameTitle(const CDocument& document) override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    // The frame's client for a view: the view itself, or a widget holding it with what a
    // frame adds around it (rulers).
    virtual QWidget* MakeClient(CScrollView* pView);

private:
    CScrollView* m_pView = nullptr; // owned as a widget child
};

// A frame that is never shown: documents made only to be read or drawn elsewhere (template
// previews) still get a view.
class CNoFrame : public QWidget, public CFrameBase {
public:
    CNoFrame();
    void SetView(CScrollView* pView);
    void InitialUpdateFrame(CDocument& document, bool makeVisible) override;
    void DestroyFrame() override;

private:
    CScrollView* m_pView = nullptr;
};

// The main window: child frames in an MDI area, and the end of the command route before the
// application.
class CMainFrameBase : public QMainWindow, public CCmdTarget {
    Q_OBJECT

public:
    CMainFrameBase();
    ~CMainFrameBase() override;

    QMdiArea* MdiArea() const { return m_pMdiArea; }
    // The child frame the user works in (kept while another program has the focus).
    CChildFrameBase* GetActiveChildFrame() const;
    CScrollView* GetActiveView() const;

    // Active view, its document, the child frame, this frame, then the application.
    std::vector<CCmdTarget*> CommandRoute(CCmdTarget* pApp) const;
    void InstallRoute(CCommandRouter& router, CCmdTarget* pApp);

    // Adds a new child frame to the MDI area, hidden until its initial update.
    void AddChildFrame(CChildFrameBase* pFrame);

    // The frame factory of a template: Frame derives from CChildFrameBase, View from
    // CScrollView; both are default-constructible.
    template <class Frame, class View> CDocTemplate::FrameFactory ChildFrameFactory()
    {
        return [this](CDocument& document) -> CFrameBase* {
            auto* pFrame = new Frame;
            auto* pView = new View;
            pFrame->SetView(pView);
            AttachView(document, pView);
            AddChildFrame(pFrame);
            return pFrame;
        };
    }

private:
    QMdiArea* m_pMdiArea;
    QPointer<CChildFrameBase> m_pLastActive; // its view was told it is active

    static void AttachView(CDocument& document, CScrollView* pView);
    void OnSubWindowActivated(QMdiSubWindow* pWindow);
};
