#include "tests/fuzz/BoardUse.h"

#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "resources/CommandIds.h"
#include "tests/fuzz/FuzzSupport.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QApplication>
#include <QClipboard>

#include <cstdint>

namespace {

// A small view: every object still draws, at a few pixels.
constexpr int kViewPixels = 64;

void RunCommand(CTavopcbView& view, std::uint32_t id)
{
    if (const auto* pEntry = view.FindCommand(id))
        pEntry->handler(id);
}

// The picture as the view's paint event makes it, on every layer.
void Paint(CTavopcbDoc& doc, CTavopcbView& view)
{
    const std::uint32_t enabled = doc.GetEnabledLayers();
    doc.SetEnabledLayers(0xFFFFFFFF);
    if (view.viewport()->grab().isNull())
        FuzzFailure("the board view paints no picture");
    doc.SetEnabledLayers(enabled);
}

// The edit just made, from the board saved as before: undone, the board saves those bytes
// again; redone, those after the edit. An edit that changed nothing is left alone.
void CheckUndoRedo(CTavopcbDoc& doc, CTavopcbView& view, const QByteArray& before,
                   const char* undoneWhat, const char* redoneWhat)
{
    const QByteArray after = SavedBytes(doc);
    if (after == before)
        return;
    RunCommand(view, kIdEditUndo);
    CheckSavesAs(doc, before, undoneWhat);
    RunCommand(view, kIdEditRedo);
    CheckSavesAs(doc, after, redoneWhat);
}

} // namespace

// The board view is a widget.
void MakeFuzzApplication(int* argc, char*** argv)
{
    new QApplication(*argc, *argv);
}

void UseBoard(CTavopcbDoc& doc)
{
    CTavopcbView view;
    doc.AddView(&view);
    view.resize(kViewPixels, kViewPixels);
    view.OnInitialUpdate();
    view.SetVisibleMask(0xFFFFFFFF);
    view.ZoomToRect(doc.GetExtents());
    Paint(doc, view);
    if (doc.GetObjectCount() <= static_cast<std::size_t>(kMaxEditedObjects)) {
        const QByteArray opened = SavedBytes(doc);
        QGuiApplication::clipboard()->clear();
        RunCommand(view, kIdEditSelectAll);
        RunCommand(view, kIdEditCopy);
        RunCommand(view, kIdEditPaste);
        // A paste may go on in the paste tool; the copies are where the paste put them.
        CTool::SetCurrentToolId(CTool::kSelectTool);
        Paint(doc, view);
        CheckUndoRedo(doc, view, opened, "undoing a paste does not give the board back",
                      "redoing a paste gives another board");
        const QByteArray pasted = SavedBytes(doc);
        RunCommand(view, kIdEditSelectAll);
        RunCommand(view, kIdEditClear);
        Paint(doc, view);
        CheckUndoRedo(doc, view, pasted, "undoing a removal does not give the board back",
                      "redoing a removal gives another board");
        // The board goes on with its objects and their copies.
        if (doc.GetHistory().CanUndo() && SavedBytes(doc) != pasted) {
            RunCommand(view, kIdEditUndo);
            CheckSavesAs(doc, pasted, "undoing a removal twice does not give the board back");
        }
    }
    doc.EndViewInteraction();
    doc.RemoveView(&view);
}
