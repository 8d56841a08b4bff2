#pragma once

#include "dialogs/CPropertyPage.h"
#include "model/CAppSettings.h"
#include "resources/CommandData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace Ui {
class CDlgKeys;
}

// "Function Keys" of the Options sheet: binds commands of the board window's menu to function
// keys. The slots are the program's function-key table (command ids, 0 for none); the opener
// copies the table in and out.
class CDlgKeys : public CPropertyPage {
    Q_OBJECT
public:
    // The board window's menu, whose commands can be bound.
    static constexpr std::uint32_t kBoardMenu = 129;

    explicit CDlgKeys(QWidget* pParent = nullptr);
    ~CDlgKeys() override;

    void OnInitDialog() override;
    // Adds the menu's commands to the command list, each item's label after its parents'
    // ("File | Import | Netlist...").
    void AddMenuCommands(std::span<const MenuEntry> entries);
    void OnKeySelected();
    void OnCommandSelected();

    Ui::CDlgKeys& Form() { return *m_pUi; }

    std::array<std::int32_t, CAppSettings::kFunctionKeyCount> m_keys{};

private:
    std::unique_ptr<Ui::CDlgKeys> m_pUi;
};
