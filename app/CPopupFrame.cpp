#include "app/CPopupFrame.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

bool g_bTrackingPopup = false;
int CPopupFrame::s_runningLoops = 0;

namespace {

// How often the loop looks at the flag when nothing else happens, milliseconds.
constexpr int kFlagPollInterval = 50;
// A window manager activates the window a press lands on before the press itself arrives: an
// activation of the owner window is taken for the start of such a press for this long,
// milliseconds, and ends tracking as cancelled only when no press follows.
constexpr int kPressAfterActivation = 400;

} // namespace

// After a press outside the frame has ended tracking, its release goes nowhere either, so
// the window under the pointer never sees half a click.
class CPopupFrame::ReleaseEater : public QObject {
public:
    explicit ReleaseEater(Qt::MouseButton button) : m_button(button)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(pEvent)->button() == m_button) {
            deleteLater();
            return true;
        }
        if (pEvent->type() == QEvent::MouseButtonPress)
            deleteLater(); // the release was lost somewhere else
        return false;
    }

private:
    Qt::MouseButton m_button;
};

QEvent::Type CPopupFrame::EndPopupEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void CPopupFrame::PostEndPopup(QObject* pReceiver)
{
    QCoreApplication::postEvent(pReceiver ? pReceiver : qApp, new QEvent(EndPopupEvent()));
}

CPopupFrame::CPopupFrame(QWidget* pParent) : QFrame(pParent, Qt::Tool | Qt::FramelessWindowHint)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    hide();
}

CPopupFrame::~CPopupFrame()
{
    if (m_pLoop) {
        g_bTrackingPopup = false;
        m_pLoop->exit(kCancelled);
    }
}

bool CPopupFrame::CreatePopup(QWidget* pParent, int id)
{
    // Owned by the button's window: a child window of the button itself would be disabled
    // and hidden with it.
    setParent(pParent ? pParent->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint);
    m_id = id;
    setGeometry(0, 0, 100, 100);
    hide();
    return true;
}

int CPopupFrame::BorderWidth() const
{
    return frameWidth();
}

void CPopupFrame::FitToChild(QWidget* pChild)
{
    const int border = BorderWidth();
    pChild->adjustSize();
    pChild->move(border, border);
    // The vertical border is taken to be the horizontal one.
    resize(pChild->width() + 2 * border, pChild->height() + 2 * border);
    move(0, 0);
}

void CPopupFrame::MoveTo(QPoint screen)
{
    move(screen);
}

bool CPopupFrame::IsOurs(const QObject* pObject) const
{
    for (const QObject* p = pObject; p; p = p->parent())
        if (p == this)
            return true;
    return false;
}

void CPopupFrame::Finish(int result, bool hideFrame)
{
    g_bTrackingPopup = false;
    // The first end wins; events looked at before the loop has returned change nothing.
    if (m_result != kRunning)
        return;
    m_result = result;
    if (hideFrame)
        hide();
    if (m_pLoop)
        m_pLoop->exit(result);
}

void CPopupFrame::KeepSelection()
{
    auto* pEdit = qobject_cast<QLineEdit*>(focusWidget());
    m_kept = pEdit ? KeptSelection{pEdit, pEdit->text(), pEdit->selectionStart(),
                                   pEdit->selectionLength()}
                   : KeptSelection{};
}

void CPopupFrame::RestoreSelection()
{
    QLineEdit* pEdit = m_kept.pEdit;
    if (pEdit && pEdit == focusWidget() && m_kept.length > 0 && !pEdit->hasSelectedText() &&
        pEdit->text() == m_kept.text)
        pEdit->setSelection(m_kept.start, m_kept.length);
}

int CPopupFrame::TrackPopup()
{
    if (m_pLoop)
        return kCancelled; // only one loop at a time
    KeepSelection();
    show();
    raise();
    activateWindow();
    g_bTrackingPopup = true;
    m_result = kRunning;
    QEventLoop loop;
    m_pLoop = &loop;
    QPointer<CPopupFrame> self(this);
    qApp->installEventFilter(this);
    QTimer poll;
    m_ownerActivated.invalidate();
    QObject::connect(&poll, &QTimer::timeout, &loop, [this] {
        if (!g_bTrackingPopup)
            Finish(kCancelled, false);
        else if (m_ownerActivated.isValid() && m_ownerActivated.hasExpired(kPressAfterActivation))
            Finish(kCancelled, true);
    });
    poll.start(kFlagPollInterval);
    ++s_runningLoops;
    loop.exec();
    --s_runningLoops;
    poll.stop();
    if (!self)
        return kCancelled;
    qApp->removeEventFilter(this);
    m_pLoop = nullptr;
    g_bTrackingPopup = false;
    if (m_result == kRunning)
        m_result = kCancelled;
    return m_result;
}

bool CPopupFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (!m_pLoop || (!pWatched->isWidgetType() && pEvent->type() != EndPopupEvent()))
        return false;
    if (!g_bTrackingPopup) {
        Finish(kCancelled, false);
        return false;
    }
    const bool ours = IsOurs(pWatched);
    switch (pEvent->type()) {
    case QEvent::ApplicationDeactivate:
        Finish(kCancelled, true);
        return false;
    case QEvent::WindowActivate: {
        const auto* pWindow = static_cast<QWidget*>(pWatched);
        if (!pWindow->isWindow())
            return false;
        if (ours) {
            if (pWindow == this) {
                m_ownerActivated.invalidate();
                RestoreSelection();
            }
        } else if (pWindow == parentWidget()) {
            if (!m_ownerActivated.isValid())
                m_ownerActivated.start();
        } else {
            // Another top-level window of the program took over (not one opened from ours).
            Finish(kCancelled, true);
        }
        return false;
    }
    case QEvent::WindowDeactivate:
        if (pWatched == this)
            KeepSelection();
        return false;
    case QEvent::Show:
        // A menu of another window opens.
        if (!ours && qobject_cast<QMenu*>(pWatched))
            Finish(kCancelled, true);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress: {
        if (ours)
            return false;
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const QPoint global = pMouse->globalPosition().toPoint();
        if (frameGeometry().contains(global))
            return false;
        new ReleaseEater(pMouse->button());
        Finish(kAccepted, false);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        // Keys of a list or menu opened from the popup (a combo's list) stay with it.
        if (ours && static_cast<QWidget*>(pWatched)->window() != this)
            return false;
        if (key == Qt::Key_Escape) {
            Finish(kCancelled, true);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (pEvent->spontaneous())
                OnEnterKey();
            Finish(kAccepted, false);
            return true;
        }
        return false;
    }
    default:
        if (pEvent->type() == EndPopupEvent()) {
            Finish(kEnded, false);
            return true;
        }
        return false;
    }
}
