#pragma once

#include "interchange/CNetlistReader.h"

// Format 6: one parenthesised list, components at depth 2 ("( stamp footprint ID value"),
// their pins at depth 3 ("( pin net )"); text in braces is a comment.
class COrcadNetlistReader : public CNetlistReader {
public:
    bool Parse(std::ostream& out) override;
    QString GetName() const override;

private:
    QString m_componentId; // the component whose pins are being read
    // Pins whose net is "?": schematic editors write unconnected pins so; they join no net.
    std::int32_t m_unconnectedPins = 0;

    bool ParseComponent(std::ostream& out);
    bool ParsePin(std::ostream& out);
    // A word: up to white space or a parenthesis.
    QString ReadWord();
    // A net name: up to white space, keeping balanced parentheses inside it
    // ("Net-(R1-Pad1)"); an unbalanced ")" ends it.
    QString ReadNetName();
    // Through the "}" of a comment whose "{" was just read.
    void SkipComment();
    // Passes over the rest of a list whose depth is given, through its closing ")".
    void SkipList(int depth);
};
