#pragma once

// What the board view needs of a frame with rulers: telling the rulers that the zoom, the
// scroll position or the origin changed, and the guide lines the user dragged out of them.
// A child frame with rulers implements it; the view asks its parent frame for it and does
// without when the frame has none.
class IRulerFrame {
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;
    // Guide orientations.
    static constexpr int kGuideVertical = 0;
    static constexpr int kGuideHorizontal = 1;

    virtual ~IRulerFrame() = default;
    // flags: kHorizontal, kVertical. The rulers read the zoom, the design origin and the
    // mapping from the frame's view.
    virtual void UpdateRulers(int flags) = 0;
    virtual int GetGuideCount() const = 0;
    // Guide index (0-based): its orientation and its position in tenths of a millimetre.
    virtual bool GetGuide(int index, int& orientation, double& position) const = 0;
};
