#pragma once

#include "app/CDropButton.h"
#include "model/PadShape.h"
#include "resources/CommandIds.h"

#include <cstdint>

// The current pad on the Drawing toolbar: the face shows its shape and hole pictures and
// sizes; a click places a pad, the arrow drops down the pad editor. The current pad lives in
// Settings "PadType", "PadShape", "PadHoleShape", "PadX", "PadY", "PadHoleX", "PadHoleY".
class CPadButton : public CDropButton {
    Q_OBJECT

public:
    static constexpr std::uint32_t kId = kIdPadButton;

    explicit CPadButton(QWidget* pParent = nullptr);

    void GetPadSettings(std::int32_t& kind, PadShape& shape, std::int32_t& holeShape,
                        std::int32_t& padX, std::int32_t& padY, std::int32_t& holeX,
                        std::int32_t& holeY) const;
    // Stores the current pad and writes all seven settings.
    void SetPadSettings(std::int32_t kind, PadShape shape, std::int32_t holeShape,
                        std::int32_t padX, std::int32_t padY, std::int32_t holeX,
                        std::int32_t holeY);
    // The face texts in the application's units.
    QString PadSizeText() const;
    QString HoleSizeText() const;

    // A pad of the current settings is handed to the active view to place.
    void PlacePad();
    // The "Current Pad" sheet.
    void EditCurrentPad();

    void DrawContent(QPainter& painter, const QRect& content) override;
    void OnClicked() override { PlacePad(); }
    void OnDropDown() override;
    QSize sizeHint() const override;

    std::int32_t m_nPadType; // 0 hole only, 1 through, 2 through minimum inners, 3 SMD, 4 via
    PadShape m_nPadShape;
    std::int32_t m_nPadHoleShape; // 0 round, 1 slot
    std::int32_t m_nPadX;         // micrometres
    std::int32_t m_nPadY;
    std::int32_t m_nPadHoleX;
    std::int32_t m_nPadHoleY;

private:
    void WriteSettings();
};
