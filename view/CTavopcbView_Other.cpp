// The board view's remaining commands: Save as Template, Information, Hole Sizes, Options and
// Find Component.
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/CAppSettings.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CUiServices.h"
#include "view/AppOptionsValues.h"
#include "view/CHoleSizeList.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kIdSaveAsTemplate = 33097;
constexpr std::uint32_t kIdInformation = 33168;
constexpr std::uint32_t kIdHoleSizes = 33169;
constexpr std::uint32_t kIdOptions = 33171;
constexpr std::uint32_t kIdFindComponent = 33173;

const QString kSettings = QStringLiteral("Settings");

// Surface mount pads have no hole, so they are left out everywhere hole sizes are gathered or
// changed. The type is tested first, as the cast is valid for pads only.
bool HasDrill(const cPCBObject& object)
{
    return object.ClassType() == cPCBObject::kTypePad &&
           static_cast<const cPad&>(object).GetPadKind() != cPad::kSurfaceMount;
}

// Every drilled pad of the board, loose or in a footprint.
template <typename Fn> void ForEachDrilledPad(const CTavopcbDoc& doc, Fn fn)
{
    for (const auto& pObject : doc.GetObjects()) {
        if (HasDrill(*pObject)) {
            fn(static_cast<cPad&>(*pObject));
        } else if (pObject->ClassType() == cPCBObject::kTypeFootPrint) {
            // Goes one level down: the footprint's own drilled pads are passed on and its other
            // children are skipped.
            static_cast<const cFootPrint&>(*pObject).ForEachChild([&](cPCBObject& child) {
                if (HasDrill(child))
                    fn(static_cast<cPad&>(child));
            });
        }
    }
}

// The pad takes the new hole only when it stays inside the pad's box.
void ApplyNewHole(cPad& pad, const CHoleSizeList& sizes)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The lookup goes by the pad's present hole size; a size without a replacement leaves the pad
    // as it is.
    if (!sizes.LookupNewSize(pad.GetHoleWidth(), pad.GetHoleHeight(), width, height))
        return;
    // Normalized keeps the width and height from being negative. The comparison is strict: in a
    // box 60 wide and 60 high a hole of 59 by 59 is accepted, one of 60 by 59 is not.
    const CRect box = pad.GetRect().Normalized();
    if (width < box.Width() && height < box.Height()) {
        pad.SetHoleSize(width, height);
        // Only a pad whose hole was really set gets a new stamp.
        pad.NewStamp();
    }
}

} // namespace

void CTavopcbView::RegisterOtherCommands()
{
    OnCommand(kIdSaveAsTemplate, [this] { OnSaveAsTemplate(); });
    OnCommand(kIdInformation, [this] { OnInformation(); });
    OnCommand(
        kIdHoleSizes, [this] { OnHoleSizes(); }, Kind::changesDocument);
    OnCommand(kIdOptions, [this] { OnOptions(); });
    OnCommand(kIdFindComponent, [this] { OnFindComponent(); });
}

// Returns true only when the file was written; no document, a cancelled dialog and an empty path
// all give false.
bool CTavopcbView::OnSaveAsTemplate()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return false;
    FileDialogRequest request;
    request.filter = QStringLiteral("Template Files (*.btm)|*.btm|All Files (*.*)|*.*||");
    request.defaultExt = QStringLiteral("btm");
    request.overwritePrompt = true;
    request.mustExist = true;
    IViewUi* pUi = GetViewUi();
    request.initialDir = pUi ? pUi->ExpandPathMacros(QStringLiteral("$(UserTemplates)"))
                             : QStringLiteral("$(UserTemplates)");
    const FileDialogResult result = GetUiServices().SaveFileDialog(request);
    if (!result.accepted || result.Path().isEmpty())
        return false;
    // A copy: the board keeps its own path, title and modified state.
    const bool modified = pDoc->IsModified();
    const bool saved = pDoc->OnSaveDocument(result.Path());
    pDoc->SetModifiedFlag(modified);
    return saved;
}

void CTavopcbView::OnInformation()
{
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // Pads inside footprints count as pads, but texts and tracks inside them are not counted. A
    // board with two loose pads and one footprint of eight pads shows Pads: 10 and Components: 1.
    int pads = 0;
    int components = 0;
    int tracks = 0;
    int texts = 0;
    for (const auto& pObject : pDoc->GetObjects()) {
        switch (pObject->ClassType()) {
        case cPCBObject::kTypeText:
            ++texts;
            break;
        case cPCBObject::kTypePad:
            ++pads;
            break;
        case cPCBObject::kTypeTrack:
            ++tracks;
            break;
        case cPCBObject::kTypeFootPrint:
            ++components;
            static_cast<const cFootPrint&>(*pObject).ForEachChild([&](cPCBObject& child) {
                if (child.ClassType() == cPCBObject::kTypePad)
                    ++pads;
            });
            break;
        default:
            break;
        }
    }
    GetUiServices().MessageBox(QStringLiteral("Pads: %1\nComponents: %2\nTracks: %3\nText: %4")
                                   .arg(pads)
                                   .arg(components)
                                   .arg(tracks)
                                   .arg(texts),
                               MsgButtons::Ok, MsgIcon::Information);
}

// Works in three passes: collect the hole sizes in use, let the dialog assign new ones in the same
// list, then change the pads through a command that can be undone.
void CTavopcbView::OnHoleSizes()
{
    CTavopcbDoc* pDoc = GetDocument();
    IViewUi* pUi = GetViewUi();
    if (!pDoc || !pUi)
        return;
    CHoleSizeList sizes;
    {
        // The inner block ends the wait cursor before the dialog opens; a second one starts after
        // it.
        CWaitCursor wait;
        ForEachDrilledPad(*pDoc, [&](const cPad& pad) {
            sizes.AddHole(pad.GetHoleWidth(), pad.GetHoleHeight());
        });
    }
    if (!pUi->RunHoleSizes(*this, sizes))
        return;

    CWaitCursor wait;
    // Tells whether the list holds a new size for this object's hole. It does not look at the
    // pad's box, so an object may be taken here and still have a pad that ApplyNewHole leaves
    // alone.
    const auto changes = [&sizes](const cPCBObject& object) {
        if (!HasDrill(object))
            return false;
        const auto& pad = static_cast<const cPad&>(object);
        std::int32_t width = 0;
        std::int32_t height = 0;
        return sizes.LookupNewSize(pad.GetHoleWidth(), pad.GetHoleHeight(), width, height);
    };
    std::vector<cPCBObject*> concerned;
    for (const auto& pObject : pDoc->GetObjects()) {
        // A footprint is taken whole as soon as one of its pads changes, because the command works
        // on the board's top-level objects. Once take is true the remaining children are not
        // looked up.
        bool take = changes(*pObject);
        if (!take && pObject->ClassType() == cPCBObject::kTypeFootPrint) {
            static_cast<const cFootPrint&>(*pObject).ForEachChild(
                [&](cPCBObject& child) { take = take || changes(child); });
        }
        if (take)
            concerned.push_back(pObject.get());
    }
    // Without this the selection would be cleared and an empty command begun.
    if (concerned.empty())
        return;
    // Pads are changed whether locked or not: the command works on the whole board.
    SetSelection(concerned);
    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, concerned);
    // If the command cannot begin, it is destroyed on return and the history stays as it was.
    if (!pCmd->Begin(this))
        return;
    // The new sizes go into the command's copies, not into the board's objects; these still have
    // their old holes until the commit.
    for (cPCBObject* pCopy : pCmd->GetCopies()) {
        if (HasDrill(*pCopy)) {
            ApplyNewHole(static_cast<cPad&>(*pCopy), sizes);
        } else if (pCopy->ClassType() == cPCBObject::kTypeFootPrint) {
            static_cast<const cFootPrint&>(*pCopy).ForEachChild([&](cPCBObject& child) {
                if (HasDrill(child))
                    ApplyNewHole(static_cast<cPad&>(child), sizes);
            });
        }
    }
    pCmd->SetDescription(QStringLiteral("change hole sizes"));
    // Only a committed command enters the history, which then owns it; otherwise it is destroyed
    // here.
    if (pCmd->Commit(CTransformCmd::kCommitAll))
        pDoc->GetHistory().Record(std::move(pCmd));
}

// Copies the settings into a separate set of values for the dialog and writes them back only if it
// is confirmed, so cancelling changes nothing.
void CTavopcbView::OnOptions()
{
    IViewUi* pUi = GetViewUi();
    if (!pUi)
        return;
    CAppSettings& app = GetSettings();
    AppOptionsValues values;
    values.reopenLastSession = (app.m_nOptions & CAppSettings::kOptReopenLastSession) != 0;
    values.placeOnPaste = (app.m_nOptions & CAppSettings::kOptPlaceAfterPaste) != 0;
    values.zoomToFitOnOpen = (app.m_nOptions & CAppSettings::kOptZoomToFitOnOpen) != 0;
    // This option is a number in the dialog, 1 for zooming in on a forward wheel turn and 0
    // otherwise, and is compared with 1 again when it is written back.
    values.wheelZoomsIn = (app.m_nOptions & CAppSettings::kOptWheelForwardZoomsIn) ? 1 : 0;
    // The list size is 4 when none is stored. The value read is kept so that a change can be
    // detected after the dialog.
    const int recentFiles = app.GetProfileInt(kSettings, QStringLiteral("MRU File Size"), 4);
    values.recentFiles = recentFiles;
    // std::copy does not check the destination, so values.keys must have room for every entry of
    // m_functionKeys.
    std::copy(std::begin(app.m_functionKeys), std::end(app.m_functionKeys), values.keys.begin());
    if (!pUi->RunOptions(*this, values))
        return;

    // Each key is updated in memory and stored under its own entry, the first one as Key0.
    for (int i = 0; i < CAppSettings::kFunctionKeyCount; ++i) {
        app.m_functionKeys[i] = values.keys[std::size_t(i)];
        app.WriteProfileInt(kSettings, QStringLiteral("Key%1").arg(i), app.m_functionKeys[i]);
    }
    app.m_nOptions = (values.placeOnPaste ? CAppSettings::kOptPlaceAfterPaste : 0) |
                     (values.zoomToFitOnOpen ? CAppSettings::kOptZoomToFitOnOpen : 0) |
                     (values.reopenLastSession ? CAppSettings::kOptReopenLastSession : 0) |
                     (values.wheelZoomsIn == 1 ? CAppSettings::kOptWheelForwardZoomsIn : 0);
    app.WriteProfileInt(kSettings, QStringLiteral("Options"), app.m_nOptions);
    // Written and announced only when the number differs, so the restart message does not appear
    // each time the dialog is confirmed.
    if (values.recentFiles != recentFiles) {
        app.WriteProfileInt(kSettings, QStringLiteral("MRU File Size"), values.recentFiles);
        GetUiServices().MessageBox(QStringLiteral(
            "Changes to the MRU file list size will be applied next time Tavo PCB starts."));
    }
}

// Highlights the footprint that matches the id entered in the dialog, or says that there is none;
// a cancelled dialog ends without a message.
void CTavopcbView::OnFindComponent()
{
    CTavopcbDoc* pDoc = GetDocument();
    IViewUi* pUi = GetViewUi();
    if (!pDoc || !pUi)
        return;
    QString id;
    if (!pUi->RunFindComponent(*this, id))
        return;
    // The search starts at the board's first object each time and does not continue from an
    // earlier match, so repeating an id starts over.
    CTavopcbDoc::ObjectPos pos = pDoc->GetFirstObjectPosition();
    if (cFootPrint* pFootprint = pDoc->FindFootprint(id, pos))
        pDoc->HighlightObject(pFootprint);
    else
        GetUiServices().MessageBox(QStringLiteral("No matching component found."));
}
