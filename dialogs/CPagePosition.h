#pragma once

#include "dialogs/CPropertyPage.h"
#include "model/COLORREF.h"
#include "model/LayerTable.h"

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CPagePosition;
}

// "Size and Position": an object's reference point (relative to the design origin or
// absolute), size, rotation and layer, for one object or several. The sheet sets the feature
// bits, the origin, the values and their has-value flags before the page is shown; a blank
// field (has-value clear) leaves each object's own value.
class CPagePosition : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kPosition = 0x1;
    static constexpr std::uint32_t kSize = 0x2;
    static constexpr std::uint32_t kLayerList = 0x4;
    static constexpr std::uint32_t kBoardSide = 0x8;
    static constexpr std::uint32_t kRotation = 0x10;
    static constexpr std::int32_t kLayerDiffers = 1000;
    static constexpr std::int32_t kPositionLimit = 2000000;

    explicit CPagePosition(QWidget* pParent = nullptr);
    ~CPagePosition() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool ValidateAndStore();

    Ui::CPagePosition& Form() { return *m_pUi; }

    std::int32_t m_mode = 0;       // 0 relative to the origin, 1 absolute
    std::int32_t m_layer = 0;      // in: the objects' layer (1000 differing); out: -1 = unchanged
    std::int32_t m_x = 0, m_y = 0; // absolute board coordinates
    std::int32_t m_originX = 0, m_originY = 0;
    std::int32_t m_width = 0, m_height = 0;
    std::int32_t m_rotation = 0; // tenths of a degree
    std::uint32_t m_features = 0;
    std::uint32_t m_enabledLayers = 0;     // layers the list offers
    COLORREF m_colours[kColourCount] = {}; // the layers' colours in the list
    bool m_hasHeight = true, m_hasWidth = true, m_hasX = true, m_hasY = true, m_hasRotation = true;

private:
    void FillLayers();
    void OnModeChanged(int mode);

    std::unique_ptr<Ui::CPagePosition> m_pUi;
    CUnitFields* m_pFields = nullptr;
};
