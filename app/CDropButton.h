#pragma once

#include <QEvent>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class CPopupFrame;
class QPainter;

// The toolbar whose drop button opened its drop-down last. While a drop-down is open, moving
// the pointer onto another drop button of that bar closes it and opens the other's, as a
// menu bar does.
extern QWidget* g_pDropBar;

// A split toolbar button: a face part that sends the button's command and a 14-pixel arrow
// part that drops down an editor or list. Flat, with a raised border while the pointer is over
// it. Subclasses draw the face (DrawContent), act on the face (OnClicked) and open their
// drop-down (OnDropDown), setting kDropShowing for its duration.
class CDropButton : public QWidget {
    Q_OBJECT

public:
    // State bits.
    static constexpr std::uint32_t kHot = 0x01;
    static constexpr std::uint32_t kArrowPressed = 0x02;
    static constexpr std::uint32_t kDropShowing = 0x04;
    static constexpr std::uint32_t kChecked = 0x08;
    static constexpr std::uint32_t kPressBegan = 0x10;
    // Option bit: the whole button is the arrow part.
    static constexpr std::uint32_t kWholeArrow = 0x01;
    static constexpr int kArrowWidth = 14; // pixels
    // From the end of a value text to the face's right edge: the inner margin, the frame and
    // the pushed-in offset, pixels.
    static constexpr int kFaceEnd = 8;

    // The event a drop button opens its drop-down on (posted by a neighbour on the same bar).
    static QEvent::Type OpenDropButtonEvent();

    CDropButton(std::uint32_t id, QWidget* pParent = nullptr);
    ~CDropButton() override;

    // The face bitmap when the id is not 0; the arrow bitmap always.
    bool LoadBitmaps(std::uint32_t faceBitmapId);
    // Moves the popup so its top-left corner is the button's bottom-left corner on the screen.
    void PlaceBelow(QWidget* pPopup) const;

    std::uint32_t GetId() const { return m_id; }
    std::uint32_t GetState() const { return m_state; }
    void SetState(std::uint32_t state) { m_state = state; }
    void SetOptions(std::uint32_t options) { m_options = options; }
    // 1 checked; repaints only when it changes.
    void SetCheck(int check);
    bool IsChecked() const { return (m_state & kChecked) != 0; }
    // The arrow part and the face part in client coordinates.
    QRect ArrowRect() const;
    QRect FaceRect() const;

    virtual void DrawContent(QPainter& painter, const QRect& content);
    virtual void OnClicked();
    virtual void OnDropDown();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The base drop-down: the owner opens something of its own.
    void DropDownRequested();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    // Whether moving onto this button while another drop-down of its bar is open opens ours.
    virtual bool SwitchesOnHover() const { return true; }
    // Ends a drop-down: state word 0 and a repaint.
    void EndDropDown();
    // The drop-down of an editor already inside the frame: fitted, placed below the button and
    // tracked until the editor's validate agrees to an accepting end (1, and 2 when
    // acceptEnded) or the user cancels. True when the values were accepted; the frame is then
    // hidden.
    bool RunPopupEditor(CPopupFrame& frame, QWidget& editor, bool acceptEnded,
                        const std::function<bool()>& validate);

    QImage m_face;
    QImage m_arrow;

private:
    std::uint32_t m_id;
    std::uint32_t m_state = 0;
    std::uint32_t m_options = 0;
    bool m_pushed = false; // shown pushed

    void OpenDropDown();
    void SetHot(bool hot);
    void DrawArrow(QPainter& painter, const QRect& arrow);
};
