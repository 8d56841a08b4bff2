#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The window with the program's picture and version shown while the main window is made. It
// goes after 1.5 seconds or at the first key or mouse-button press anywhere in the program;
// that press still goes on to its window. Never shown when the program is started for
// automation.
class CSplashWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTimeoutMs = 1500;

    static void EnableSplashScreen(bool enable) { s_enabled = enable; }
    // Shows the splash over the frame (on the screen while the frame is hidden); nothing
    // when it is not enabled or one is shown already.
    static void ShowSplashScreen(QWidget* pFrame);
    // The one splash shown now, or nullptr.
    static CSplashWnd* Current() { return s_pCurrent; }
    // The picture, drawn for the version text.
    static QPixmap Picture();

    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    explicit CSplashWnd(QWidget* pFrame);
    void HideSplashScreen();

    static bool s_enabled;
    static CSplashWnd* s_pCurrent;
    QPixmap m_picture;
    QString m_version;
    QTimer m_timer;
};
