#pragma once

#include "dialogs/CHotTrackedButton.h"

#include <QImage>

#include <cstdint>

// The image button of the drop-down editors (their type and shape choices, OK and Cancel): a
// program bitmap centred on a flat face, a dotted face while checked.
class CHotBitmapButton : public CHotTrackedButton {
    Q_OBJECT

public:
    explicit CHotBitmapButton(QWidget* pParent = nullptr);

    // Loads the bitmap; the style becomes border only, with a focus frame.
    void SetBitmap(std::uint32_t bitmapId);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_bitmap;
};
