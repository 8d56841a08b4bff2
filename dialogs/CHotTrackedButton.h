#pragma once

#include <QAbstractButton>

#include <cstdint>

class CArchive;

// A flat button that raises a 3-D border while the pointer is over it. It draws its caption
// (caption mode) or only its border; the drop-down editors' image buttons, the palette items
// and the ruler's units button are made of it. Its style word begins each palette item of a
// palette file, so its bits keep their stored values.
class CHotTrackedButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr std::uint32_t kHot = 0x01; // never stored
    static constexpr std::uint32_t kBorder = 0x02;
    static constexpr std::uint32_t kCaption = 0x04;
    static constexpr std::uint32_t kLeftAligned = 0x10;
    static constexpr std::uint32_t kNoFocusFrame = 0x20;
    static constexpr std::uint32_t kChecked = 0x40;
    static constexpr std::uint32_t kTransparentFace = 0x80;
    static constexpr std::uint32_t kDefaultStyle = kBorder | kCaption;

    explicit CHotTrackedButton(QWidget* pParent = nullptr);

    std::uint32_t GetStyle() const { return m_style; }
    void SetStyle(std::uint32_t style);
    // 1 checked, 0 not.
    void SetCheck(int check);
    bool IsHot() const { return (m_style & kHot) != 0; }
    bool IsCheckedStyle() const { return (m_style & kChecked) != 0; }

    // The style word without the hot bit (32 bits, little-endian), then the caption.
    void Serialize(CArchive& ar);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    // The border and the focus frame over what a subclass drew.
    void DrawBorderAndFocus(QPainter& painter);
    QColor FaceColour() const;

private:
    std::uint32_t m_style = kDefaultStyle;
};
