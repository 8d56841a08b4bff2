#pragma once

#include "document/CCommand.h"
#include "model/BoardCoord.h"

#include <memory>
#include <vector>

class cPoly;
class cPCBObject;

// Makes a polygon of the board the board outline: the polygon leaves the board and hands its
// vertices to the outline; undo gives them back and restores the outline it replaced. While
// done the command owns the polygon and the replaced outline.
class CSetBoardOutlineCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CSetBoardOutlineCmd)

public:
    explicit CSetBoardOutlineCmd(cPoly* pPolygon);
    ~CSetBoardOutlineCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    cPoly* m_pPolygon;
    std::unique_ptr<cPCBObject> m_pOwned; // the polygon while done
    std::vector<CPoint> m_keptPoints;     // the replaced polygon outline
    CRect m_keptRect;                     // the replaced rectangle outline
    bool m_keptIsRect = true;
    std::vector<std::size_t> m_place; // the polygon's place in the list
    bool m_done = false;
};
