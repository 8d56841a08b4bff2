/*
 * Lets the user edit two library folder paths, creates missing folders on request, and stores the
 * paths that changed. InitDialog expands the two macros into the path members and keeps a second
 * copy of each; exec runs it before the dialog shows. After that, text moves from the edit fields
 * to the members through TakeFields, which both Browse and accept call first. accept goes on only
 * when both folders exist or were just created, then compares them with the copies, writes the
 * settings and has the host refresh its tree.
 */
#include "dialogs/CDlgFolders.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CDlgFolders.h"
#include "platform/CProfile.h"
#include "platform/CUiServices.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDirectories = QStringLiteral("Directories");

} // namespace

CDlgFolders::CDlgFolders(IHost& host, QWidget* pParent)
    : QDialog(pParent), m_host(host), m_pUi(std::make_unique<Ui::CDlgFolders>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgFolders::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgFolders::reject);
    connect(m_pUi->stdBrowseButton, &QPushButton::clicked, this, [this] { Browse(m_stdFolder); });
    connect(m_pUi->userBrowseButton, &QPushButton::clicked, this, [this] { Browse(m_userFolder); });
}

CDlgFolders::~CDlgFolders() = default;

void CDlgFolders::InitDialog()
{
    m_stdFolder = m_host.ExpandPathMacros(QStringLiteral("$(StdLibDir)"));
    m_userFolder = m_host.ExpandPathMacros(QStringLiteral("$(UserLibDir)"));
    // TakeFields and Browse overwrite the members, so the starting values need copies of their
    // own.
    m_shownStdFolder = m_stdFolder;
    m_shownUserFolder = m_userFolder;
    CDataExchange dx(false);
    DDX_Text(dx, m_pUi->stdFolderEdit, m_stdFolder);
    DDV_MaxChars(dx, m_pUi->stdFolderEdit, m_stdFolder, kMaxPath);
    DDX_Text(dx, m_pUi->userFolderEdit, m_userFolder);
    DDV_MaxChars(dx, m_pUi->userFolderEdit, m_userFolder, kMaxPath);
}

int CDlgFolders::exec()
{
    InitDialog();
    return QDialog::exec();
}

bool CDlgFolders::TakeFields()
{
    CDataExchange dx(true);
    DDX_Text(dx, m_pUi->stdFolderEdit, m_stdFolder);
    DDV_MaxChars(dx, m_pUi->stdFolderEdit, m_stdFolder, kMaxPath);
    DDX_Text(dx, m_pUi->userFolderEdit, m_userFolder);
    DDV_MaxChars(dx, m_pUi->userFolderEdit, m_userFolder, kMaxPath);
    return !dx.Failed();
}

// folder is one of the two members, by reference. Both fields are read first because both are
// written back below, and text typed in either would otherwise be lost. The size test keeps a lone
// "/" whole.
void CDlgFolders::Browse(QString& folder)
{
    if (!TakeFields())
        return;
    // The browser starts at the folder itself, which a trailing separator would hide.
    if (folder.size() > 1 &&
        (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    const QString chosen = GetUiServices().BrowseForFolder(QStringLiteral("Select Folder"), folder);
    if (!chosen.isEmpty())
        folder = chosen;
    CDataExchange dx(false);
    DDX_Text(dx, m_pUi->stdFolderEdit, m_stdFolder);
    DDX_Text(dx, m_pUi->userFolderEdit, m_userFolder);
}

// isDir is also false for a path that names a plain file; the question appears then too, and mkdir
// fails.
bool CDlgFolders::EnsureFolder(const QString& folder, QWidget* pEdit)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString question =
        QStringLiteral("The folder, \"%1\", does not exist.\nDo you want to create it?")
            .arg(folder);
    if (GetUiServices().MessageBox(question, MsgButtons::YesNo, MsgIcon::Question) !=
        MsgResult::Yes)
        return false;
    // One level only: a folder whose parent is missing is an error, not a surprise tree.
    if (folder.isEmpty() || !QDir().mkdir(folder)) {
        GetUiServices().MessageBox(QStringLiteral("Error : Could not create the specified folder"),
                                   MsgButtons::Ok, MsgIcon::Warning);
        pEdit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void CDlgFolders::accept()
{
    if (!TakeFields())
        return;
    // The || stops at the first folder that fails, so the second is not asked about until the
    // first is settled.
    if (!EnsureFolder(m_stdFolder, m_pUi->stdFolderEdit) ||
        !EnsureFolder(m_userFolder, m_pUi->userFolderEdit))
        return;
    // Only a folder the user changed is stored: one left as shown keeps following the
    // program's default, wherever the program is installed.
    if (m_stdFolder != m_shownStdFolder)
        CProfile::WriteString(kDirectories, QStringLiteral("stdlib"), m_stdFolder);
    if (m_userFolder != m_shownUserFolder)
        CProfile::WriteString(kDirectories, QStringLiteral("userlib"), m_userFolder);
    // Comes after the writes, so a host that reads the settings here finds the new paths.
    m_host.RefreshFolderTree();
    QDialog::accept();
}
