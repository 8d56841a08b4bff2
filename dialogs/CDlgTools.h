#pragma once

#include "view/CHoleSizeList.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class CEditListCtrl;
namespace Ui {
class CDlgTools;
}

// "Hole Sizes": one row per distinct drill size of the board with its count; a diameter or
// width typed into a row (in the row's units) becomes that size's new size on OK.
class CDlgTools : public QDialog {
    Q_OBJECT
public:
    // Columns of the list.
    static constexpr int kColNumber = 0;
    static constexpr int kColDiameter = 1;
    static constexpr int kColWidth = 2;
    static constexpr int kColUnits = 3;
    static constexpr int kColCount = 4;
    // Item data of a row: its unit code and which cells were typed into.
    static constexpr int kUnitMask = 0xF;
    static constexpr int kDiameterEdited = 0x1000;
    static constexpr int kWidthEdited = 0x2000;
    // New sizes must lie within these (micrometres).
    static constexpr std::int32_t kMinHole = 100;
    static constexpr std::int32_t kMaxHole = 30000;

    explicit CDlgTools(QWidget* pParent = nullptr);
    ~CDlgTools() override;

    void AddHole(std::int32_t diameter, std::int32_t width) { m_sizes.AddHole(diameter, width); }
    bool LookupNewSize(std::int32_t diameter, std::int32_t width, std::int32_t& newDiameter,
                       std::int32_t& newWidth) const
    {
        return m_sizes.LookupNewSize(diameter, width, newDiameter, newWidth);
    }
    CHoleSizeList& Sizes() { return m_sizes; }

    // Fills the list from the sizes in the program's display units.
    void InitDialog();
    // Closes only when every row holds valid sizes.
    void accept() override;
    // Every row's new size from its cells; false (with the message, the cell being edited
    // again) at the first bad cell.
    bool ValidateAll();

    void StartEditing(int row, int column);
    void EndEditing();
    // Shows the row's cells that were not typed into in the unit.
    void ShowRow(int row, std::int32_t unit);
    // Picks a unit for a row; the default shows the units menu at the pointer. Returns the
    // unit code, or -1 when nothing was chosen.
    void SetUnitChooser(std::function<int()> chooser) { m_chooseUnit = std::move(chooser); }

    Ui::CDlgTools& Form() { return *m_pUi; }
    CEditListCtrl* List() const;

private:
    void OnCellClicked(int row, int column);
    static int ChooseUnitFromMenu();

    std::unique_ptr<Ui::CDlgTools> m_pUi;
    CHoleSizeList m_sizes;
    int m_editRow = -1;
    int m_editColumn = -1;
    std::function<int()> m_chooseUnit;
};
