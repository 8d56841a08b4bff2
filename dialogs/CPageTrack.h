#pragma once

#include "dialogs/CPropertyPage.h"
#include "model/COLORREF.h"
#include "model/LayerTable.h"

#include <cstdint>
#include <memory>

class CUnitFields;
class CUpDown;
class QLineEdit;
namespace Ui {
class CPageTrack;
}

// "General": the width and layer of tracks and polygons, for one object or several. A blank
// width or no chosen layer leaves each object's own value.
class CPageTrack : public CPropertyPage {
    Q_OBJECT
public:
    // The width rule shared by the track editors, in micrometres.
    static constexpr std::int32_t kMaxWidth = 30000;
    // m_layer when the objects' layers differ.
    static constexpr std::int32_t kLayerDiffers = 1000;

    explicit CPageTrack(QWidget* pParent = nullptr);
    ~CPageTrack() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool ValidateAndStore();

    // "Please enter a width between %.5g and %.5g %s." with the focus on the edit when the
    // width lies outside 0 .. kMaxWidth; true when it is inside.
    static bool CheckWidth(QLineEdit* pEdit, std::int32_t width, std::int32_t units);
    // One up-down step of a width edit: read, step, write back marked as typed.
    static void StepWidth(QLineEdit* pEdit, std::int32_t units, int direction);

    Ui::CPageTrack& Form() { return *m_pUi; }

    std::int32_t m_units = -1;
    std::int32_t m_width = 0; // micrometres
    bool m_hasWidth = true;
    std::int32_t m_layer = 1; // in: the objects' layer (kLayerDiffers); out: -1 when none chosen
    std::int32_t m_flags = 0; // the objects' flag word, kept for the write-back
    bool m_flagsSame = true;
    std::uint32_t m_enabledLayers = 0; // layers the list offers
    COLORREF m_colours[kColourCount] = {};

private:
    std::unique_ptr<Ui::CPageTrack> m_pUi;
    CUnitFields* m_pFields = nullptr;
    CUpDown* m_pSpin = nullptr;

    void FillLayers();
};
