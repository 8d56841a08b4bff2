// The board view's undo and redo commands and its snap grid commands.
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "platform/CCmdUI.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

namespace {

const QString kSettings = QStringLiteral("Settings");
constexpr std::uint32_t kIdSnapToGrid = 32776;

} // namespace

void CTavopcbView::RegisterHistoryAndGridCommands()
{
    OnCommand(
        kIdEditUndo, [this] { OnUndoRedoMany(true, 1); }, Kind::changesDocument);
    // The text is set whether or not the command is enabled, so a greyed entry still gets a label;
    // true asks for the undo wording, false for the redo wording.
    OnUpdateCommand(kIdEditUndo, [this](CCmdUI& ui) {
        ui.Enable(GetDocument() && GetDocument()->GetHistory().CanUndo());
        ui.SetText(UndoMenuText(true));
    });
    OnCommand(
        kIdEditRedo, [this] { OnUndoRedoMany(false, 1); }, Kind::changesDocument);
    OnUpdateCommand(kIdEditRedo, [this](CCmdUI& ui) {
        ui.Enable(GetDocument() && GetDocument()->GetHistory().CanRedo());
        ui.SetText(UndoMenuText(false));
    });
    // The grid button and Edit > Snap to Grid (G) both toggle snapping and show it checked.
    for (const std::uint32_t id : {kIdSnapGrid, kIdSnapToGrid}) {
        // The XOR flips the snap bit alone and keeps the other grid flags: with snap set it clears
        // the bit, and a second use sets it again.
        OnCommand(id,
                  [this] { m_grid.SetGridFlags(m_grid.GetGridFlags() ^ CSnapGrid::kFlagSnap); });
        OnUpdateCommand(id, [this](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(m_grid.IsSnapOn() ? 1 : 0);
        });
    }
}

// Returns an empty list when the view has no document, so callers need no check of their own.
QStringList CTavopcbView::GetUndoList(bool undo) const
{
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return {};
    // The cast only serves to reach the non-const history; the document itself is not changed
    // here.
    CCommandHistory& history = const_cast<CTavopcbDoc*>(pDoc)->GetHistory();
    return undo ? history.FillUndoList() : history.FillRedoList();
}

// Undoes or redoes up to count steps and stops at the first one that fails: if the second of three
// returns false, the third is not tried. The menu commands pass 1.
void CTavopcbView::OnUndoRedoMany(bool undo, int count)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // A tool working on this document holds pointers into what undo and redo exchange.
    CTool::CancelToolsOfDocument(*pDoc);
    CCommandHistory& history = pDoc->GetHistory();
    for (int i = 0; i < count; ++i)
        if (!(undo ? history.Undo() : history.Redo()))
            break;
}

GridRecord CTavopcbView::GetGridRecord() const
{
    return {m_grid.GetSpacingX(), m_grid.GetSpacingY(), m_grid.GetUnits()};
}

// Saves what m_grid holds now, so callers must set the spacing first or the old values are written
// again.
void CTavopcbView::WriteGridSettings() const
{
    CAppSettings& app = GetSettings();
    app.WriteProfileDouble(kSettings, QStringLiteral("GridX"), m_grid.GetSpacingX());
    app.WriteProfileDouble(kSettings, QStringLiteral("GridY"), m_grid.GetSpacingY());
    app.WriteProfileInt(kSettings, QStringLiteral("GridUnits"), m_grid.GetUnits());
}

void CTavopcbView::OnGridChanged(const GridRecord& grid)
{
    // An equal grid skips the redraw, but the settings are written in either case.
    if (!(grid == GetGridRecord())) {
        m_grid.SetSpacing(grid.x, grid.y, grid.units);
        Invalidate();
    }
    WriteGridSettings();
}

// Unlike OnGridChanged this applies the grid without comparing, and it stores the view flags along
// with the spacing, so m_viewFlags must already hold the new value when this is called.
void CTavopcbView::SetGridOptions(const GridRecord& grid)
{
    m_grid.SetSpacing(grid.x, grid.y, grid.units);
    WriteGridSettings();
    GetSettings().WriteProfileInt(kSettings, QStringLiteral("ViewFlags"),
                                  std::int32_t(m_viewFlags));
    Invalidate();
}
