/*
 * Draws a board picture in code and shows it with the version text in a frameless window that
 * removes itself. ShowSplashScreen creates the window and records it in s_pCurrent, which also
 * blocks a second one. The constructor starts a one-shot timer and installs an application-wide
 * event filter, and both lead to HideSplashScreen. That method detaches the filter, clears
 * s_pCurrent and closes the window, which deletes it.
 */
#include "app/CSplashWnd.h"

#include "resources/CStringTable.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

bool CSplashWnd::s_enabled = true;
// Does not own the window. HideSplashScreen and the destructor both reset it, so it does not
// outlive the object it points to.
CSplashWnd* CSplashWnd::s_pCurrent = nullptr;

namespace {

constexpr std::uint32_t kIdsVersion = 101;
const QColor kBoard(0x1B, 0x5E, 0x20);
const QColor kCopper(0xE0, 0xA0, 0x40);

} // namespace

QPixmap CSplashWnd::Picture()
{
    // A corner of a board: copper tracks between pads over the green of the solder mask.
    QPixmap picture(420, 240);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, picture.height());
    g.setColorAt(0, kBoard.lighter(130));
    g.setColorAt(1, kBoard);
    p.fillRect(picture.rect(), g);
    p.setPen(QPen(kCopper, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tracks;
    tracks.moveTo(60, 200);
    tracks.lineTo(140, 120);
    tracks.lineTo(300, 120);
    tracks.lineTo(360, 60);
    tracks.moveTo(60, 160);
    tracks.lineTo(100, 120);
    tracks.moveTo(200, 200);
    tracks.lineTo(240, 160);
    tracks.lineTo(380, 160);
    p.drawPath(tracks);
    p.setPen(Qt::NoPen);
    p.setBrush(kCopper);
    // The copper pads have radius 11. The dark holes of radius 4 are drawn over them afterwards at
    // the same centres, so a pad moved here must move in the second list too.
    for (const QPointF c : {QPointF(60, 200), QPointF(60, 160), QPointF(360, 60), QPointF(200, 200),
                            QPointF(380, 160)}) {
        p.drawEllipse(c, 11, 11);
    }
    p.setBrush(kBoard.darker(150));
    for (const QPointF c : {QPointF(60, 200), QPointF(60, 160), QPointF(360, 60), QPointF(200, 200),
                            QPointF(380, 160)})
        p.drawEllipse(c, 4, 4);
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(17, 70, 380, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tavo PCB"));
    return picture;
}

CSplashWnd::CSplashWnd(QWidget* pFrame)
    : QWidget(pFrame, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(Picture()),
      m_version(QStringLiteral("Version %1").arg(CStringTable::Load(kIdsVersion)))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // ShowSplashScreen keeps no owning pointer, so it is close() that frees the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    // Must come before the move below, which uses rect(). At 420 by 240 the rect's centre is (209,
    // 119), so a frame centred on (960, 540) puts the window at (751, 421).
    setFixedSize(m_picture.size());
    // Centred over the frame, or on the screen while the frame is not shown yet.
    const QRect over = pFrame && pFrame->isVisible()
                           ? pFrame->frameGeometry()
                           : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    move(over.center() - rect().center());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashWnd::HideSplashScreen);
    m_timer.start(kTimeoutMs);
    // A filter on the application object sees events bound for other windows as well, which is how
    // a press elsewhere ends the splash.
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd()
{
    // Covers destruction that did not pass through HideSplashScreen, such as the parent frame
    // deleting its children.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void CSplashWnd::ShowSplashScreen(QWidget* pFrame)
{
    if (!s_enabled || s_pCurrent)
        return;
    s_pCurrent = new CSplashWnd(pFrame);
    s_pCurrent->show();
    // Paints at once instead of waiting for the event loop, which may not run while the program is
    // still starting.
    s_pCurrent->repaint();
}

void CSplashWnd::HideSplashScreen()
{
    // Removed first, so that events raised by the closing itself do not come back into
    // eventFilter.
    qApp->removeEventFilter(this);
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
    QWidget* pFrame = parentWidget();
    // Deletion on close is deferred to the event loop, so eventFilter can still use this object
    // after the call returns.
    close();
    if (pFrame)
        pFrame->update();
}

bool CSplashWnd::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        // The press still goes on to its window.
        HideSplashScreen();
        break;
    default:
        break;
    }
    // The base filter returns false, which lets the event continue to its receiver.
    return QWidget::eventFilter(pWatched, pEvent);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        p.drawPixmap(17, 13, icon.pixmap(32, 32));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    // drawText at a point places the baseline, not the top: 50 is the top of the line and 15 the
    // font's pixel size.
    p.drawText(QPoint(17, 50 + 15), m_version);
}
