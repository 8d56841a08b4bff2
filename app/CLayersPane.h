#pragma once

#include "app/CWorkspacePane.h"
#include "model/COLORREF.h"

#include <QIcon>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CNotifyListCtrl;
class CTavopcbView;
class CViewBase;
class QTreeWidgetItem;
namespace Ui {
class CLayersPane;
}

// The workspace bar's "Layers" page: the active board view's layers in its drawing order, top
// most first, between the rows All, Conductors and Inner and the rows Grid and Background.
// Clicks set the current layer, switch layers visible or selectable and choose colours; the
// page works on the view's display state, not on the document. At idle time it mirrors the
// view and rewrites only the cells whose state changed.
class CLayersPane : public CWorkspacePane {
    Q_OBJECT

public:
    // The active view of the program, or none.
    using ActiveView = std::function<CViewBase*()>;

    // Cell images of columns 0 to 2 (none: no image).
    enum Image { kNone = -1, kUnchecked, kChecked, kGreyed, kRadioOff, kRadioOn };
    static constexpr int kColumnLayer = 0;
    static constexpr int kColumnVisible = 1;
    static constexpr int kColumnSelectable = 2;
    static constexpr int kColumnColour = 3;

    explicit CLayersPane(ActiveView activeView, QWidget* pParent = nullptr);
    ~CLayersPane() override;

    void RecalcLayout() override;
    // Mirrors the active board view; always false.
    bool OnUpdatePane(int idleCount) override;
    // A click on the cell (column 0 the label).
    void OnItemClick(int row, int column);

    CNotifyListCtrl* GetList() const;
    // The layer code of each row, from the top.
    const std::vector<std::int32_t>& GetRowCodes() const { return m_rows; }
    // The image a cell shows.
    Image GetCellImage(int row, int column) const;
    // Cell images and swatches written since the page was made: an idle pass that finds
    // nothing changed writes none.
    int GetCellWrites() const { return m_cellWrites; }

private:
    CTavopcbView* ActiveBoardView() const;
    void FillLayerList();
    void UpdateStates();
    void SetCellImage(int row, int column, Image image);
    void SetSwatch(int row);
    Image CellState(std::int32_t code, int column) const;
    void ChooseColour(int row);

    std::unique_ptr<Ui::CLayersPane> m_pUi;
    ActiveView m_activeView;
    std::vector<std::int32_t> m_rows;
    std::vector<std::array<Image, 3>> m_images; // columns 0..2 of each row as shown
    int m_cellWrites = 0;
    // The mirrored display state of the active view.
    std::uint32_t m_enabled = 0;
    bool m_grid = false;
    std::uint32_t m_visible = 0;
    std::uint32_t m_selectable = 0;
    std::int32_t m_currentLayer = -1;
    std::array<std::int32_t, 32> m_order{};
    std::array<COLORREF, 34> m_colours{};
    bool m_filled = false;
};
