#pragma once

#include "resources/CommandIds.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class CGuidePosDlg;
class CHotTrackedButton;
class CRulerUnitsButton;
class CTavopcbView;

// Where the ticks of a ruler go for a range of display units: major ticks at 1, 2 or 5 times
// a power of ten, each divided into subdivisions minor steps.
struct RulerTicks {
    double majorStep = 0; // display units; negative when the scale is
    double minorStep = 0;
    int subdivisions = 1;
    std::int64_t firstMajor = 0; // major tick indexes; value = index x majorStep
    std::int64_t lastMajor = 0;
};

// One of the two rulers of a board window (22 pixels thick): coordinates from the design
// origin in the program's display units, and the guides the user places by clicking, drags,
// drags off to remove and types into the guide popup. The horizontal ruler also carries the
// units button and the button that hides both rulers. Guides are kept in tenths of a
// millimetre from the design origin, so they move with it; they are not stored.
class CRulerBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThickness = 22; // pixels
    // The corner above the vertical ruler and the buttons at the right of the horizontal one.
    static constexpr int kCornerWidth = 22;
    static constexpr int kButtonsWidth = 72;    // when drawing
    static constexpr int kButtonsHitWidth = 73; // when testing the pointer
    static constexpr int kGuideHitPixels = 2;
    static constexpr int kDragStartPixels = 9; // a drag counts past this distance
    static constexpr std::uint32_t kIdHideRulers = 32820;
    static constexpr std::uint32_t kIdUnitsButton = ::kIdUnitsButton;
    static constexpr std::uint32_t kUnitsMenu = 267;

    // pPopupHost: the widget the guide popup lies over (the board window).
    CRulerBar(bool vertical, QWidget* pPopupHost, QWidget* pParent = nullptr);
    ~CRulerBar() override;

    static RulerTicks ComputeTicks(double start, double end, double scale, std::int32_t units);

    // scale: the view's zoom; origin: the design origin along the ruler's axis, 0.1 mm.
    void SetView(const CTavopcbView* pView, double scale, double origin);
    double GetScale() const { return m_scale; }
    double GetOrigin() const { return m_origin; }

    int GetGuideCount() const { return static_cast<int>(m_guides.size()); }
    // Absolute position (guide plus origin), 0.1 mm.
    double GetGuide(int index) const;
    // From the popup: value in the given display units, not snapped.
    void SetGuide(int index, double value, std::int32_t units);

    // The value (display units from the design origin) at a pixel along the ruler, and back.
    double ValueAtPixel(double pixel) const;
    int PixelOfLogical(double logical) const;
    // Rounds the value to the nearest minor tick; false outside the ruler's visible range.
    bool SnapToTicks(double& value) const;

    CGuidePosDlg* GuidePopup() const { return m_pPopup; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    int Along(const QPoint& p) const { return m_vertical ? p.y() : p.x(); }
    // The tick area along the ruler: [first, last) pixels.
    bool InTickArea(int along, int rightReserve) const;
    QRect TickRect(int rightReserve) const;
    int GuidePixel(int index) const;
    int GuideAt(int along) const;
    void InvalidateBand(int pixel);
    void InvalidateGuideLine(int pixel);
    void ShowPopupAt(int along);
    void UpdatePointer(const QPoint& p);
    void DrawTicks(QPainter& painter);
    void DrawGuides(QPainter& painter);
    void UpdateUnitsCaption();

    const bool m_vertical;
    double m_origin = 0; // 0.1 mm
    double m_scale = 1.0;
    // The view's mapping along the axis, copied so that the ruler's marks and the view's
    // guide lines round alike: pixel = base + round((logical - scaledOrigin) x ppl).
    const CTavopcbView* m_pView = nullptr;
    double m_pixelsPerLogical = 254.0 / 254.0;
    double m_scaledOrigin = 0;
    int m_pixelBase = 0;
    std::vector<double> m_guides; // 0.1 mm from the design origin
    int m_currentGuide = -1;
    int m_pressAlong = 0;
    bool m_dragging = false;
    bool m_remove = false;
    CHotTrackedButton* m_pCloseButton = nullptr;
    CRulerUnitsButton* m_pUnitsButton = nullptr;
    CGuidePosDlg* m_pPopup = nullptr; // a child of the popup host
};
