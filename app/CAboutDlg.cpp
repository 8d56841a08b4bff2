/*
 * Fills the About box from the string table, the splash picture and the window icon. LinkTarget()
 * gives both the link's caption and what a click opens.
 */
#include "app/CAboutDlg.h"

#include "app/CHyperLink.h"
#include "app/CSplashWnd.h"
#include "app/CTavopcbApp.h"
#include "app/HelpTopics.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"
#include "ui_CAboutDlg.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

namespace {

constexpr std::uint32_t kIdsVersion = 101;
constexpr std::uint32_t kIdsHomePage = 349;

} // namespace

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent), m_ui(std::make_unique<Ui::CAboutDlg>())
{
    m_ui->setupUi(this);
    m_ui->pictureLabel->setPixmap(CSplashWnd::Picture());
    m_ui->iconLabel->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    QFont bold = m_ui->versionField->font();
    bold.setBold(true);
    m_ui->versionField->setFont(bold);
    m_ui->versionField->setText(CStringTable::Load(kIdsVersion));
    m_ui->link->setText(LinkTarget().startsWith(QLatin1String("http")) ? LinkTarget()
                                                                       : tr("Tavo PCB Help"));
    // The target is worked out anew at each click, so the lambda captures nothing of the dialog.
    connect(m_ui->link, &QAbstractButton::clicked, this,
            [] { GetUiServices().OpenWithDefaultProgram(LinkTarget()); });
}

// Defined here, where ui_CAboutDlg.h makes the form's type complete; the unique_ptr could not
// delete it from the header alone.
CAboutDlg::~CAboutDlg() = default;

CHyperLink* CAboutDlg::Link() const
{
    return m_ui->link;
}

QString CAboutDlg::VersionText() const
{
    return m_ui->versionField->text();
}

QString CAboutDlg::LinkTarget()
{
    const QString home = CStringTable::Load(kIdsHomePage);
    // Text without a scheme, such as a bare host name, gives an empty scheme and so leads to the
    // help.
    const QString scheme = QUrl(home).scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return home;
    // No home page of its own yet: the installed help's contents.
    return QDir(GetApp().GetHelpFolder()).filePath(kHelpContents);
}
