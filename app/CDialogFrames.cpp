#include "app/CDialogFrames.h"

#include <QDialog>
#include <QEvent>

namespace {

// The toolkit's dialogs, which size themselves as their kind needs (the print preview grows
// with the window, the file dialog with its list).
constexpr const char* kToolkitDialogs[] = {
    "QFileDialog",     "QColorDialog",        "QFontDialog",      "QInputDialog",
    "QProgressDialog", "QPrintPreviewDialog", "QPageSetupDialog", "QAbstractPrintDialog",
    "QMessageBox",     "QErrorMessage"};

bool IsToolkitDialog(const QDialog& dialog)
{
    for (const char* name : kToolkitDialogs)
        if (dialog.inherits(name))
            return true;
    return false;
}

} // namespace

bool CDialogFrames::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Before the window is mapped, so the window manager frames it as a fixed one at once.
    if (pEvent->type() == QEvent::Show) {
        auto* pDialog = qobject_cast<QDialog*>(pWatched);
        if (pDialog && pDialog->isWindow() && !pDialog->isSizeGripEnabled() &&
            pDialog->minimumSize() != pDialog->maximumSize() && !IsToolkitDialog(*pDialog))
            pDialog->setFixedSize(pDialog->size());
    }
    return QObject::eventFilter(pWatched, pEvent);
}
