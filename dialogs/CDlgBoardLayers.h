#pragma once

#include "dialogs/CPropertyPage.h"

#include <cstdint>
#include <memory>

namespace Ui {
class CDlgBoardLayers;
}

// "Layers": the board's enabled-layer mask through a board type, an inner-layer count and a
// free list of layers. The opener sets the mask and reads it after the sheet's OK; a page
// never shown hands back the mask it was given.
class CDlgBoardLayers : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kSingleSided = 0;
    static constexpr int kDoubleSided = 1;
    static constexpr int kMultiLayer = 2;
    static constexpr int kCustomise = 3;
    static constexpr std::uint32_t kSingleSidedMask = 0xC740000D;
    static constexpr std::uint32_t kDoubleSidedMask = 0xC7E0001F;

    explicit CDlgBoardLayers(QWidget* pParent = nullptr);
    ~CDlgBoardLayers() override;

    void OnInitDialog() override;
    void OnOK() override;

    // The board type of a mask, with the inner-layer count of a multi-layer board.
    static int Classify(std::uint32_t mask, int& innerCount);
    // The mask of a board type other than Customise.
    static std::uint32_t TypeMask(int type, int innerCount);
    void SelectMask(std::uint32_t mask);

    Ui::CDlgBoardLayers& Form() { return *m_pUi; }

    std::uint32_t m_mask = 0;
    int m_boardType = kDoubleSided;
    int m_innerCount = 0; // index of the count combo: n inner layers
    bool m_setAsDefault = false;

private:
    void UpdateData(bool save);
    void OnTypeOrCountChanged();

    std::unique_ptr<Ui::CDlgBoardLayers> m_pUi;
    bool m_filling = false;
};
