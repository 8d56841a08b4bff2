// The board view's import commands.
#include "view/CTavopcbView.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "model/CAppSettings.h"
#include "platform/CUiServices.h"

namespace {

const QString kSettings = QStringLiteral("Settings");
// The format last chosen, as its id; the dialog's filter index is the same number.
const QString kNetlistFormatEntry = QStringLiteral("Netlist Format");
constexpr std::uint32_t kIdImportNetlist = 32806;

} // namespace

void CTavopcbView::RegisterImportCommands()
{
    OnCommand(kIdImportNetlist, [this] { OnImportNetlist(); }, Kind::changesDocument);
}

void CTavopcbView::OnImportNetlist()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CUiServices& ui = GetUiServices();
    if (!pDoc->GetNets().empty() &&
        ui.MessageBox(QStringLiteral("%1 already contains netlist data\nOK to replace?")
                          .arg(pDoc->GetTitle()),
                      MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    FileDialogRequest request;
    request.filter = QString::fromLatin1(CNetlistImport::kFilter);
    request.filterIndex = GetSettings().GetProfileInt(kSettings, kNetlistFormatEntry, 1);
    request.defaultExt = QStringLiteral("net");
    request.mustExist = true;
    const FileDialogResult result = ui.OpenFileDialog(request);
    if (!result.accepted)
        return;
    GetSettings().WriteProfileInt(kSettings, kNetlistFormatEntry, result.filterIndex);
    CNetlistImport::ReadNetlist(*pDoc, result.filterIndex, result.Path(), true);
}
