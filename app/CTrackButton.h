#pragma once

#include "app/CDropButton.h"
#include "resources/CommandIds.h"

// The routing mode and current track width on the Drawing toolbar: a click starts the track
// tool of the active view, the arrow drops down the track editor. The values are the
// application's ("TrackWidth", "TrackType").
class CTrackButton : public CDropButton {
    Q_OBJECT

public:
    static constexpr std::uint32_t kId = kIdTrackButton;
    static constexpr std::uint32_t kIdPlaceTrack = kIdToolTrack;

    explicit CTrackButton(QWidget* pParent = nullptr);

    QString TrackText() const;

    void DrawContent(QPainter& painter, const QRect& content) override;
    void OnClicked() override;
    void OnDropDown() override;
    QSize sizeHint() const override;
};
