/*
 * Exchanges the document's project settings with the values held by the command, so doing and
 * undoing are the same operation. One pass covers enabled layers, board outline and origin, design
 * rules and the rules of single nets, and ends with a hint to the views. After each pass the
 * command holds what the document had before it.
 */
#include "document/CProjectSettingsCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/cNet.h"
#include "platform/CNumber.h"

#include <utility>

TAVO_IMPLEMENT_DYNAMIC(CProjectSettingsCmd, CCommand)

CProjectSettingsCmd::CProjectSettingsCmd() = default;

bool CProjectSettingsCmd::Do(CTavopcbDoc& doc)
{
    Swap(doc);
    return true;
}

bool CProjectSettingsCmd::Undo(CTavopcbDoc& doc)
{
    Swap(doc);
    return true;
}

QString CProjectSettingsCmd::GetDescription() const
{
    return QStringLiteral("project settings");
}

void CProjectSettingsCmd::Swap(CTavopcbDoc& doc)
{
    const std::uint32_t layers = doc.GetEnabledLayers();
    doc.SetEnabledLayers(m_layers);
    m_layers = layers;

    // With neither polygon points nor a rectangle stored, both the outline and the origin stay as
    // they are.
    if (!m_outline.empty() || !m_rect.IsEmpty()) {
        // The document's outline as it is now: its rectangle, or its polygon points.
        CRect keptRect;
        std::vector<CPoint> keptPoints;
        if (doc.IsOutlineRect())
            keptRect = doc.GetBoardRect();
        else
            keptPoints = doc.TakeOutlinePoints();
        // Stored points win over a stored rectangle. Only one of the two kept values above was
        // filled, so the next pass restores the same kind of outline.
        if (!m_outline.empty())
            doc.SetOutlinePolygon(std::move(m_outline));
        else
            doc.SetOutlineRect(m_rect);
        m_outline = std::move(keptPoints);
        m_rect = keptRect;

        const CPoint origin = doc.GetOrigin();
        doc.SetOrigin(m_origin.x, m_origin.y, false);
        m_origin = origin;
    }

    const DesignRuleValues rules = doc.GetDesignRules();
    doc.SetDesignRules(m_rules);
    m_rules = rules;

    SwapNetRules(doc);

    doc.Hint(UpdateHint::EnabledLayers);
}

void CProjectSettingsCmd::SwapNetRules(CTavopcbDoc& doc)
{
    const auto& nets = doc.GetNets();
    m_netAttributes.resize(m_netRules.size());
    for (std::size_t i = 0; i < m_netRules.size(); ++i) {
        NetRuleRecord& record = m_netRules[i];
        // A record whose index lies outside the net list is skipped and the others still apply.
        if (record.netIndex < 0 || static_cast<std::size_t>(record.netIndex) >= nets.size())
            continue;
        auto* pNet = dynamic_cast<cNet*>(nets[static_cast<std::size_t>(record.netIndex)].get());
        if (!pNet)
            continue;
        // The whole attribute list is copied before any change; it is stored at the end of the
        // loop body as the state for the next pass.
        AttributeList current = pNet->GetAttributes();
        if (!m_netRulesApplied) {
            std::int32_t* values[] = {&record.clearance, &record.conductorWidth, &record.viaSize,
                                      &record.viaHole};
            const char* keys[] = {cNet::kClearanceKey, cNet::kConductorKey, cNet::kViaSizeKey,
                                  cNet::kViaHoleKey};
            const std::int32_t previousValues[] = {pNet->GetClearance(-1),
                                                   pNet->GetConductorWidth(-1),
                                                   pNet->GetViaSize(-1), pNet->GetViaHole(-1)};
            for (int k = 0; k < 4; ++k) {
                const QString key = QString::fromLatin1(keys[k]);
                const std::int32_t previous = previousValues[k];
                // The value -1 stands for no setting of the net's own: a clearance of 300 writes
                // the text "300", while -1 removes the key.
                if (*values[k] == -1)
                    pNet->RemoveAttribute(key);
                else
                    pNet->SetAttribute(key, FormatCString("%d", *values[k]));
                *values[k] = previous;
            }
        } else {
            // Later passes replace the complete attribute list instead of four values. The loop
            // walks the copy, so removing from the net does not disturb it.
            for (const auto& attribute : current)
                pNet->RemoveAttribute(attribute.first);
            for (const auto& attribute : m_netAttributes[i])
                pNet->SetAttribute(attribute.first, attribute.second);
        }
        m_netAttributes[i] = std::move(current);
    }
    // Set only after the loop, so every record of the first pass takes the branch that applies
    // single values.
    m_netRulesApplied = true;
}
