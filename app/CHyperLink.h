#pragma once

#include <QAbstractButton>
#include <QTimer>

// A link in a dialog: its text right-aligned and underlined, dark blue while the pointer is
// over it and black otherwise, with the pointing-hand cursor. A timer notices the pointer
// leaving, as the pointer may leave without the link being told.
class CHyperLink : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHoverPollMs = 100;
    static inline const QColor kHoverColour{0x00, 0x00, 0xC0}; // dark blue

    explicit CHyperLink(QWidget* pParent = nullptr);
    bool IsHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;

private:
    void StartHover();
    void OnHoverTimer();

    bool m_hovered = false;
    QTimer m_hoverTimer;
};
