#include "platform/CQtUiServices.h"

#include "platform/CHelpWindow.h"
#include "platform/CProfile.h"
#include "resources/CStringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QUrl>

namespace {

constexpr std::uint32_t kIdlePrompt = 57345;

// The folder each kind of file was last opened from or saved to, by the name of the kind's
// first filter ("Tavo PCB Files", "Symbol Palette Files", ...): a netlist is looked for where
// the netlists are, not in the folder a palette was just saved to.
const QString kFileFolders = QStringLiteral("File Dialogs");

QString FileKind(const QString& filter)
{
    QString name = filter.section(QLatin1Char('|'), 0, 0);
    if (const qsizetype paren = name.indexOf(QLatin1Char('(')); paren >= 0)
        name.truncate(paren);
    return name.trimmed();
}

// Where a dialog for the request starts: the folder it names, else the one its kind of file
// was last in, else the current folder.
QString StartFolder(const FileDialogRequest& request, const QString& kind)
{
    if (!request.initialDir.isEmpty())
        return request.initialDir;
    const QString last = kind.isEmpty() ? QString() : CProfile::GetString(kFileFolders, kind);
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::currentPath();
}

// A file dialog that shows files and folders and takes either: the entry named in its edit or
// selected in its list, or the folder it shows when nothing is.
class CFolderOrFileDialog : public QFileDialog {
public:
    CFolderOrFileDialog(QWidget* pParent, const QString& title, const QString& initialDir)
        : QFileDialog(pParent, title, initialDir)
    {
        setObjectName(QStringLiteral("folderOrFileDialog"));
        setFileMode(QFileDialog::AnyFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    }
    QString Choice() const { return m_choice; }

    void accept() override
    {
        const QStringList files = selectedFiles();
        const QString chosen = files.isEmpty() ? directory().absolutePath() : files.front();
        const QFileInfo info(chosen);
        if (!info.exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("%1\nThis file or folder does not exist.")
                                     .arg(QDir::toNativeSeparators(chosen)));
            return;
        }
        m_choice = info.absoluteFilePath();
        done(QDialog::Accepted);
    }

private:
    QString m_choice;
};

QMessageBox::StandardButtons QtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon QtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

MsgResult FromQt(int button, MsgButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    case QMessageBox::Abort:
        return MsgResult::Abort;
    case QMessageBox::Retry:
        return MsgResult::Retry;
    case QMessageBox::Ignore:
        return MsgResult::Ignore;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        // Closed with the window's close button: what Escape would answer.
        return buttons == MsgButtons::Ok      ? MsgResult::Ok
               : buttons == MsgButtons::YesNo ? MsgResult::No
                                              : MsgResult::Cancel;
    }
}

} // namespace

CQtUiServices::CQtUiServices() = default;

CQtUiServices::~CQtUiServices()
{
    while (m_waitDepth > 0)
        EndWaitCursor();
    delete m_pHelp;
}

MsgResult CQtUiServices::MessageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                    const QString& caption)
{
    // Over the window the user works in (a popup, a sheet), which gets the activation back
    // when the box closes; a splash screen goes by itself, and its children with it.
    QWidget* pActive = QApplication::activeWindow();
    if (pActive && pActive->windowType() == Qt::SplashScreen)
        pActive = nullptr;
    // A parent that goes while the box is up takes the box with it: the answer is then that of
    // the box's close button.
    const QPointer<QMessageBox> pBox =
        new QMessageBox(QtIcon(icon), Caption(caption), text, QtButtons(buttons),
                        pActive ? pActive : m_pParent.data());
    const int answer = pBox->exec();
    delete pBox;
    return FromQt(answer, buttons);
}

void CQtUiServices::ShowMessage(const QString& text, MsgIcon icon, const QString& caption)
{
    auto* pBox =
        new QMessageBox(QtIcon(icon), Caption(caption), text, QMessageBox::Ok, m_pParent.data());
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->setWindowModality(Qt::NonModal);
    pBox->show();
}

QString CQtUiServices::Caption(const QString& caption) const
{
    if (!caption.isEmpty())
        return caption;
    return m_programName.isEmpty() ? QGuiApplication::applicationDisplayName() : m_programName;
}

QStringList CQtUiServices::QtNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString name = parts[i];
        const qsizetype paren = name.indexOf(QLatin1Char('('));
        if (paren >= 0)
            name = name.left(paren).trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QStringLiteral("*.*"))
                p = QStringLiteral("*");
        out.append(QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' '))));
    }
    return out;
}

FileDialogResult CQtUiServices::RunFileDialog(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(m_pParent, request.title.isEmpty()
                                      ? (save ? QStringLiteral("Save As") : QStringLiteral("Open"))
                                      : request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save                  ? QFileDialog::AnyFile
                       : request.multiSelect ? QFileDialog::ExistingFiles
                       : request.mustExist   ? QFileDialog::ExistingFile
                                             : QFileDialog::AnyFile);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    dialog.setDefaultSuffix(request.defaultExt);
    const QString kind = FileKind(request.filter);
    dialog.setDirectory(StartFolder(request, kind));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted)
        return result;
    result.accepted = true;
    result.paths = dialog.selectedFiles();
    if (!kind.isEmpty() && !result.paths.isEmpty())
        CProfile::WriteString(kFileFolders, kind, QFileInfo(result.Path()).absolutePath());
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex < 1)
        result.filterIndex = request.filterIndex;
    return result;
}

FileDialogResult CQtUiServices::OpenFileDialog(const FileDialogRequest& request)
{
    return RunFileDialog(request, false);
}

FileDialogResult CQtUiServices::SaveFileDialog(const FileDialogRequest& request)
{
    return RunFileDialog(request, true);
}

QString CQtUiServices::BrowseForFolder(const QString& title, const QString& initialDir)
{
    return QFileDialog::getExistingDirectory(m_pParent, title, initialDir,
                                             QFileDialog::ShowDirsOnly);
}

QString CQtUiServices::BrowseForFolderOrFile(const QString& title, const QString& initialDir)
{
    CFolderOrFileDialog dialog(m_pParent, title, initialDir);
    return dialog.exec() == QDialog::Accepted ? dialog.Choice() : QString();
}

bool CQtUiServices::ChooseColour(QColor& colour)
{
    const QColor chosen = QColorDialog::getColor(colour, m_pParent);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

bool CQtUiServices::ChooseFolder(const QString& title, QString& folder)
{
    const QString chosen =
        QFileDialog::getExistingDirectory(m_pParent, title, folder, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

bool CQtUiServices::PageSetup(QPageLayout& layout)
{
    QPrinter printer(QPrinter::HighResolution);
    if (layout.isValid())
        printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, m_pParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    layout = printer.pageLayout();
    return true;
}

bool CQtUiServices::ShowHelp(const QString& page, bool search)
{
    if (!m_pHelp) {
        m_pHelp = new CHelpWindow;
        m_pHelp->setAttribute(Qt::WA_DeleteOnClose, false);
        // The help belongs to the program's windows: it never keeps the program running once
        // the main window has closed.
        m_pHelp->setAttribute(Qt::WA_QuitOnClose, false);
    }
    const bool shown = search ? m_pHelp->ShowSearch(page) : m_pHelp->ShowPage(page);
    if (shown) {
        m_pHelp->show();
        m_pHelp->raise();
        m_pHelp->activateWindow();
    }
    return shown;
}

bool CQtUiServices::OpenWithDefaultProgram(const QString& fileOrUrl)
{
    // A path opens as a file; an address only with a scheme meant for a browser or mailer,
    // so a stored text can never make the desktop run something.
    const QUrl url(fileOrUrl);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return QDesktopServices::openUrl(url);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath()));
}

bool CQtUiServices::OpenInTextEditor(const QString& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

void CQtUiServices::SetClipboard(std::unique_ptr<QMimeData> data)
{
    QGuiApplication::clipboard()->setMimeData(data.release()); // the clipboard owns it
}

const QMimeData* CQtUiServices::Clipboard()
{
    return QGuiApplication::clipboard()->mimeData();
}

void CQtUiServices::BeginWaitCursor()
{
    if (m_waitDepth++ == 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUiServices::EndWaitCursor()
{
    if (m_waitDepth > 0 && --m_waitDepth == 0)
        QGuiApplication::restoreOverrideCursor();
}

void CQtUiServices::SetStatusPrompt(const QString& text)
{
    if (m_pStatusBar)
        m_pStatusBar->showMessage(text.isEmpty() ? CStringTable::Prompt(kIdlePrompt) : text);
}
