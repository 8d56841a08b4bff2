/*
 * Runs a two-part button from mouse events and a state word that also decides how it is painted. A
 * press on the arrow part only posts an event; event() receives it later and calls OpenDropDown,
 * which runs OnDropDown and then resets the pressed state. A press on the face becomes a command
 * on release. Moving onto a neighbour while a popup is tracked posts the same event, and event()
 * puts it off until the running popup loop has ended. While kDropShowing is set, presses, moves,
 * enter and leave are ignored.
 */
#include "app/CDropButton.h"

#include "app/CPopupFrame.h"
#include "dialogs/BitmapDrawing.h"
#include "platform/CCommandRouter.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"
#include "resources/ToolBitmaps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

// Not owned. It stays set after the drop-down has closed, so SetHot also tests g_bTrackingPopup
// before it relies on this.
QWidget* g_pDropBar = nullptr;

QEvent::Type CDropButton::OpenDropButtonEvent()
{
    // Registered once, on first use, so all drop buttons share one type and can post it to each
    // other.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CDropButton::CDropButton(std::uint32_t id, QWidget* pParent) : QWidget(pParent), m_id(id)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("DropButton%1").arg(id));
    m_arrow = ToolBitmap(204);
}

CDropButton::~CDropButton()
{
    // The buttons may be going away together with their bar, and the pointer must not outlive it.
    if (g_pDropBar == parentWidget())
        g_pDropBar = nullptr;
}

bool CDropButton::LoadBitmaps(std::uint32_t faceBitmapId)
{
    if (faceBitmapId != 0)
        m_face = ToolBitmap(faceBitmapId);
    m_arrow = ToolBitmap(204);
    return true;
}

QSize CDropButton::sizeHint() const
{
    const QSize face = m_face.isNull() ? QSize(16, 15) : m_face.size();
    // A face 16 wide gives 16 + 7 + 14 = 37 pixels, or 23 when the whole button is the arrow part.
    return {face.width() + 7 + ((m_options & kWholeArrow) ? 0 : kArrowWidth), 22};
}

void CDropButton::PlaceBelow(QWidget* pPopup) const
{
    pPopup->move(mapToGlobal(QPoint(0, height())));
}

void CDropButton::SetCheck(int check)
{
    const std::uint32_t state = check == 1 ? (m_state | kChecked) : (m_state & ~kChecked);
    if (state != m_state) {
        m_state = state;
        update();
    }
}

QRect CDropButton::ArrowRect() const
{
    // With kWholeArrow both rectangles cover the whole button. Otherwise a button 37 wide has its
    // face at x 0 to 22 and its arrow at 23 to 36.
    if (m_options & kWholeArrow)
        return rect();
    return QRect(width() - kArrowWidth, 0, kArrowWidth, height());
}

QRect CDropButton::FaceRect() const
{
    if (m_options & kWholeArrow)
        return rect();
    return QRect(0, 0, width() - kArrowWidth, height());
}

void CDropButton::DrawContent(QPainter& painter, const QRect& content)
{
    // The ink is the painter's pen colour, because paintEvent calls this with the palette's text
    // colour when enabled and with black on an off-screen image when disabled.
    DrawBitmapTransparent(painter, content.left() + 3, content.top() + 3, m_face,
                          painter.pen().color());
}

void CDropButton::OnClicked()
{
    GetCommandRouter().SendCommand(m_id);
}

void CDropButton::OnDropDown()
{
    Q_EMIT DropDownRequested();
}

void CDropButton::EndDropDown()
{
    m_state &= kChecked; // the check mark is the command state's, not the drop-down's
    m_pushed = false;
    update();
}

bool CDropButton::RunPopupEditor(CPopupFrame& frame, QWidget& editor, bool acceptEnded,
                                 const std::function<bool()>& validate)
{
    // Not cleared here on either return; when this runs inside OnDropDown, OpenDropDown clears it
    // afterwards.
    m_state |= kDropShowing;
    update();
    editor.show();
    frame.FitToChild(&editor);
    frame.MoveTo(mapToGlobal(QPoint(0, height())));
    for (;;) {
        const int result = frame.TrackPopup();
        // Any other result counts as a cancel and returns without calling validate; kEnded is one
        // of these unless acceptEnded is set.
        const bool accepting =
            result == CPopupFrame::kAccepted || (acceptEnded && result == CPopupFrame::kEnded);
        if (!accepting)
            return false;
        // A refusal has been reported and the editor is still shown: track again.
        if (validate()) {
            frame.hide();
            return true;
        }
    }
}

void CDropButton::OpenDropDown()
{
    g_pDropBar = parentWidget();
    m_state |= kArrowPressed;
    m_pushed = true;
    update();
    // A mouse grab still held by this button would keep the popup from getting mouse events.
    if (QWidget* pGrabber = QWidget::mouseGrabber(); pGrabber == this)
        releaseMouse();
    // OnDropDown may run for long and the button may be deleted meanwhile; no member may be
    // touched until self has been checked.
    QPointer<CDropButton> self(this);
    OnDropDown();
    if (!self)
        return;
    m_pushed = false;
    m_state &= ~(kArrowPressed | kDropShowing);
    update();
}

void CDropButton::SetHot(bool hot)
{
    const std::uint32_t state = hot ? (m_state | kHot) : (m_state & ~kHot);
    // Leaving early when nothing changes means the prompt and the switch below happen once per
    // entry, not on each mouse move.
    if (state == m_state)
        return;
    m_state = state;
    update();
    if (!hot)
        return;
    if (CStringTable::Has(m_id))
        GetUiServices().SetStatusPrompt(CStringTable::Prompt(m_id));
    // Another drop-down of this bar is open: close it and open ours instead.
    if (g_bTrackingPopup && parentWidget() && parentWidget() == g_pDropBar && SwitchesOnHover()) {
        // Posted ahead of the open event, so the bar gets the Escape first.
        QCoreApplication::postEvent(
            parentWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(this, new QEvent(OpenDropButtonEvent()));
    }
}

void CDropButton::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || (m_state & kDropShowing))
        return;
    // Lets the release and move handlers tell a press that started on this button from one that
    // started elsewhere.
    m_state |= kPressBegan;
    if (ArrowRect().contains(pEvent->position().toPoint())) {
        // The drop-down runs after the press has been handled, so its loop never runs inside
        // the press.
        QCoreApplication::postEvent(this, new QEvent(OpenDropButtonEvent()));
        m_state |= kArrowPressed;
        m_pushed = true;
    } else {
        m_state &= ~kArrowPressed;
        m_pushed = true;
    }
    update();
}

void CDropButton::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // Qt sends a double click in place of the second press, so two fast clicks on the face still
    // send the command twice.
    mousePressEvent(pEvent);
}

void CDropButton::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint point = pEvent->position().toPoint();
    // Worked out before the flags are cleared below. A click needs a press begun on the face and a
    // release on it; with kWholeArrow no point lies outside the arrow part, so OnClicked is not
    // reached from here.
    const bool click = m_pushed && FaceRect().contains(point) && !ArrowRect().contains(point) &&
                       !(m_state & kArrowPressed) && (m_state & kPressBegan);
    m_state &= ~(kHot | kArrowPressed | kPressBegan);
    m_pushed = false;
    update();
    // Comes last, so the command runs with the button already back in its released state.
    if (click)
        OnClicked();
}

void CDropButton::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_state & kDropShowing)
        return;
    const bool inside = rect().contains(pEvent->position().toPoint());
    if (pEvent->buttons() & Qt::LeftButton) {
        // Dragging off the button lifts it and dragging back presses it again, as long as the
        // press began here.
        const bool pushed = inside && (m_state & kPressBegan);
        if (pushed != m_pushed) {
            m_pushed = pushed;
            update();
        }
    }
    SetHot(inside);
}

void CDropButton::enterEvent(QEnterEvent* pEvent)
{
    if (!(m_state & kDropShowing))
        SetHot(true);
    QWidget::enterEvent(pEvent);
}

void CDropButton::leaveEvent(QEvent* pEvent)
{
    if (!(m_state & kDropShowing))
        SetHot(false);
    QWidget::leaveEvent(pEvent);
}

void CDropButton::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::EnabledChange) {
        // Without this, a button disabled under the pointer would still look hot or pressed once
        // enabled again.
        m_state &= ~(kHot | kArrowPressed);
        m_pushed = false;
        update();
    }
    QWidget::changeEvent(pEvent);
}

bool CDropButton::event(QEvent* pEvent)
{
    if (pEvent->type() == OpenDropButtonEvent()) {
        // The drop-down a neighbour closed must have returned first: drop-downs never nest.
        if (CPopupFrame::AnyLoopRunning()) {
            QCoreApplication::postEvent(this, new QEvent(OpenDropButtonEvent()));
            return true;
        }
        // The state may have changed between posting and delivery, so a button that was disabled
        // or is already open drops the request.
        if (!(m_state & kDropShowing) && isEnabled())
            OpenDropDown();
        return true;
    }
    return QWidget::event(pEvent);
}

void CDropButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor light = ButtonHighlight(pal);
    const QColor dark = ButtonShadow(pal);
    const QRect faceRect = FaceRect();
    const QRect arrowRect = ArrowRect();
    const bool enabled = isEnabled();
    const bool checked = (m_state & kChecked) != 0;
    const bool hot = (m_state & kHot) != 0;
    const bool arrowPart = (m_state & kArrowPressed) != 0;

    painter.fillRect(rect(), face);
    if (checked)
        FillDotPattern(painter, faceRect.adjusted(2, 2, -2, -2), light, face);

    enum Look { kFlat, kRaised, kSunken, kNone };
    Look faceLook = kFlat;
    Look arrowLook = kFlat;
    // The first matching case wins, so disabled overrides everything and an open drop-down
    // overrides a check mark. A checked button under the pointer, for example, gets a sunken face
    // and a raised arrow.
    if (!enabled) {
        faceLook = arrowLook = kFlat;
    } else if (m_state & kDropShowing) {
        faceLook = kRaised;
        arrowLook = kSunken;
    } else if ((m_pushed || checked) && arrowPart) {
        faceLook = kRaised;
        arrowLook = kSunken;
    } else if (checked) {
        faceLook = kSunken;
        arrowLook = hot ? kRaised : kNone;
    } else if (m_pushed) {
        faceLook = kSunken;
        arrowLook = kRaised;
    } else if (hot) {
        faceLook = arrowLook = kRaised;
    }
    auto border = [&](const QRect& r, Look look) {
        switch (look) {
        case kRaised:
            Draw3dRect(painter, r, light, dark);
            break;
        case kSunken:
            Draw3dRect(painter, r, dark, light);
            break;
        case kFlat:
            Draw3dRect(painter, r, face, face);
            break;
        case kNone:
            break;
        }
    };
    if (m_options & kWholeArrow) {
        border(rect(), arrowLook);
    } else {
        border(faceRect, faceLook);
        border(arrowRect, arrowLook);
    }

    QRect content = faceRect;
    // The face moves by one pixel with a press or a check, but stays put when the arrow part is
    // the one pressed.
    if ((m_pushed || checked) && !arrowPart)
        content.translate(1, 1);
    const QColor ink = pal.color(QPalette::ButtonText);
    if (enabled) {
        painter.save();
        painter.setPen(ink);
        painter.setClipRect(content);
        DrawContent(painter, content);
        painter.restore();
    } else if (!content.isEmpty()) {
        // The disabled face is drawn off-screen in black on light grey and then embossed. An empty
        // rectangle is skipped above, as it would give a null image.
        QImage image(content.size(), QImage::Format_RGB32);
        image.fill(QColor(0xC0, 0xC0, 0xC0));
        {
            // The inner scope ends this painter before the image is read.
            QPainter off(&image);
            off.setFont(font());
            off.setPen(QColor(0, 0, 0));
            // Moves the content's corner to the image's origin: a checked button's content at (1,
            // 1) lands on (0, 0).
            off.translate(-content.topLeft());
            DrawContent(off, content);
        }
        DrawBitmapEmbossed(painter, content.left(), content.top(), image, pal);
    }
    if (!(m_options & kWholeArrow))
        DrawArrow(painter, (m_state & (kArrowPressed | kDropShowing)) ? arrowRect.translated(1, 1)
                                                                      : arrowRect);
}

void CDropButton::DrawArrow(QPainter& painter, const QRect& arrow)
{
    // The arrow's white pixels stay transparent as its grey ones do.
    QImage shape = m_arrow.convertToFormat(QImage::Format_RGB32);
    // Centres the arrow vertically: in a part 22 high, a bitmap 6 high starts 8 pixels down.
    const int y = arrow.top() + (arrow.height() - shape.height()) / 2;
    if (isEnabled()) {
        DrawBitmapTransparent(painter, arrow.left() + 3, y, shape,
                              palette().color(QPalette::ButtonText));
    } else {
        DrawBitmapEmbossed(painter, arrow.left() + 3, y, shape, palette());
    }
}
