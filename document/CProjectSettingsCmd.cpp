#include "document/CProjectSettingsCmd.h"

#include "document/CTavopcbDoc.h"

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

    if (!m_outline.empty() || !m_rect.IsEmpty()) {
        // The document's outline as it is now: its rectangle, or its polygon points.
        CRect keptRect;
        std::vector<CPoint> keptPoints;
        if (doc.IsOutlineRect())
            keptRect = doc.GetBoardRect();
        else
            keptPoints = doc.TakeOutlinePoints();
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

    doc.Hint(UpdateHint::EnabledLayers);
}
