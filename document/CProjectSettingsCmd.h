#pragma once

#include "document/CCommand.h"
#include "document/ProjectSettingsSheet.h"
#include "model/BoardCoord.h"
#include "model/DesignRuleValues.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The outcome of the "Project Settings" sheet. Do and Undo are the same swap: the command's
// layers, rules and (when it holds one) outline and origin trade places with the document's,
// so after either the command holds the values to go back to.
class CProjectSettingsCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CProjectSettingsCmd)
public:
    CProjectSettingsCmd();

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

    std::uint32_t m_layers = 0;
    DesignRuleValues m_rules{};
    // Per-net overrides: each record's values are set as the net's attributes ("%d"), -1
    // removes the attribute; a net index outside the net array is skipped.
    std::vector<NetRuleRecord> m_netRules;
    // The outline: polygon points, or a rectangle (empty points); neither: the outline and
    // origin are left alone.
    std::vector<CPoint> m_outline;
    CRect m_rect;
    CPoint m_origin;

private:
    using AttributeList = std::vector<std::pair<QString, QString>>;

    void Swap(CTavopcbDoc& doc);
    void SwapNetRules(CTavopcbDoc& doc);

    // After the first application: each record's net attributes as the last swap left them
    // out, restored as a whole so that undo gives back the very attribute order.
    std::vector<AttributeList> m_netAttributes;
    bool m_netRulesApplied = false;
};
