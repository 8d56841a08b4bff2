#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What update handlers say about one command: enabled, check state, radio mark, text. Only
// what a handler set is applied to the menu item, button or pane; the rest stays as it was.
class CCmdUI {
public:
    explicit CCmdUI(std::uint32_t id) : m_nID(id) {}

    void Enable(bool on = true) { m_enabled = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int check = 1) { m_check = check; }
    void SetRadio(bool on = true) { m_radio = on; }
    void SetText(const QString& text) { m_text = text; }

    const std::uint32_t m_nID;
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<QString> m_text;
};
