#pragma once

#include "model/FontRecord.h"

#include <QWidget>

// The font page's live sample: "AaBbXxYy" in the sample's font record at its true size,
// centred, in the button text colour on the button face. Nothing is drawn while invalid.
class CFontSample : public QWidget {
    Q_OBJECT
public:
    explicit CFontSample(QWidget* pParent = nullptr);

    FontRecord m_font;
    bool m_stroke = true;
    bool m_invalid = false;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
