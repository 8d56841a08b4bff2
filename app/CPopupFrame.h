#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QString>

class QLineEdit;

// True while a CPopupFrame::TrackPopup loop runs. Clearing it from outside (the main frame when
// the application is deactivated, a palette item click) ends the running loop with 0 at the
// next event it looks at.
extern bool g_bTrackingPopup;

// The caption-less window that drops down under a toolbar button and hosts a drop-down editor,
// the undo and redo list or a palette. The owner creates it, puts a child dialog into it,
// places it and tracks it; the loop ends with 0 (cancelled: Esc, or another window,
// application or menu took over; the frame is then hidden), 1 (accepted: Enter, or a press
// outside the frame, which goes no further, also when the window manager activates the owner
// window for it first) or 2 (an end-popup event arrived). After 1 and 2
// the frame is still shown, so the owner can validate and track again.
class CPopupFrame : public QFrame {
    Q_OBJECT

public:
    enum Result { kCancelled = 0, kAccepted = 1, kEnded = 2 };
    // The event that ends tracking with 2; posted to the frame or to the application.
    static QEvent::Type EndPopupEvent();
    static void PostEndPopup(QObject* pReceiver = nullptr);

    explicit CPopupFrame(QWidget* pParent = nullptr);
    ~CPopupFrame() override;

    // Makes the frame a hidden top-level window owned by the parent's window (the parent is
    // the drop button). The id is kept for the owner's use.
    bool CreatePopup(QWidget* pParent, int id);
    // The frame's client area holds the child exactly; the frame goes to screen (0, 0).
    void FitToChild(QWidget* pChild);
    // Top-left corner to the screen point, size kept.
    void MoveTo(QPoint screen);
    int TrackPopup();

    // A tracking loop has not returned yet (also while it is ending).
    static bool AnyLoopRunning() { return s_runningLoops > 0; }

    // The width of the frame's border on each side, pixels.
    int BorderWidth() const;

protected:
    // Enter typed by the user (not one posted by an OK button) is about to accept.
    virtual void OnEnterKey() {}
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    class ReleaseEater;
    class QEventLoop* m_pLoop = nullptr;
    static constexpr int kRunning = -1;
    static int s_runningLoops;
    int m_result = kCancelled;
    int m_id = 0;
    // Since the owner window became active while tracking; invalid when it is not.
    QElapsedTimer m_ownerActivated;
    // The focused field's text and selection while the frame is not the active window. A line
    // edit clears its selection when its window's activation reaches it only after the window
    // has lost the activation again, as when the window manager hands the activation to the
    // owner and back after a refusal's box: the field keeps it, as the owner left it or as it
    // was when the frame lost the activation.
    struct KeptSelection {
        QPointer<QLineEdit> pEdit;
        QString text;
        int start = 0;
        int length = 0;
    };
    KeptSelection m_kept;

    void KeepSelection();
    void RestoreSelection();

    void Finish(int result, bool hide);
    // The object belongs to this frame's window or to a popup opened from it.
    bool IsOurs(const QObject* pObject) const;
};
