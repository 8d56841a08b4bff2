/*
 * Lets the user pick a board template by folder tab and turns it into a new untitled board.
 * Sub-folder names become tabs, the current tab fills the list, and selecting an item opens its
 * file as a hidden document that feeds the preview and enables OK. m_pLoaded and m_loadedPath
 * describe that one hidden document and change together. Run shows the dialog, copies the path,
 * closes the hidden document and only then opens the file as a board.
 */
#include "app/CNewFromTemplateDlg.h"

#include "app/CTavopcbApp.h"
#include "app/CTemplatePreview.h"
#include "document/CTavopcbDoc.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CUiServices.h"
#include "ui_CNewFromTemplateDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

const QString kGeneralTab = QStringLiteral("General");
const QString kTemplatePattern = QStringLiteral("*.btm");

} // namespace

CNewFromTemplateDlg::CNewFromTemplateDlg(CTavopcbApp& app, QWidget* pParent,
                                         const QStringList& folders)
    : QDialog(pParent), m_ui(std::make_unique<Ui::CNewFromTemplateDlg>()), m_app(app),
      m_folders(folders)
{
    if (m_folders.isEmpty()) {
        // A macro that does not expand is left out, and two that lead to the same path add it
        // once.
        for (QString folder : {QStringLiteral("$(UserTemplates)"), QStringLiteral("$(Templates)")})
            if (m_app.ExpandPathMacros(folder) && !m_folders.contains(folder))
                m_folders << folder;
    }
    m_ui->setupUi(this);
    m_ui->templateList->setIconSize(QSize(32, 32));
    m_ui->templateList->setGridSize(QSize(80, 50 + 32));
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CNewFromTemplateDlg::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CNewFromTemplateDlg::reject);
    connect(m_ui->tabs, &QTabBar::currentChanged, this, [this] { FillList(); });
    connect(m_ui->templateList, &QListWidget::itemSelectionChanged, this,
            &CNewFromTemplateDlg::OnSelectTemplate);
    connect(m_ui->templateList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    FillTabs();
}

CNewFromTemplateDlg::~CNewFromTemplateDlg()
{
    CloseLoaded();
}

void CNewFromTemplateDlg::Run(CTavopcbApp& app, QWidget* pParent, const QStringList& folders)
{
    CNewFromTemplateDlg dlg(app, pParent, folders);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Copied before CloseLoaded clears it. After a cancel it is already empty, because reject has
    // closed the document.
    const QString path = dlg.LoadedPath();
    dlg.CloseLoaded();
    if (!ok || path.isEmpty())
        return;
    // The template document hands its contents to a new untitled board and goes.
    if (CDocTemplate* pTemplates = app.GetDocTemplate(CTavopcbApp::kTemplates))
        pTemplates->OpenDocumentFile(path, true);
}

QTabBar* CNewFromTemplateDlg::Tabs() const
{
    return m_ui->tabs;
}

QListWidget* CNewFromTemplateDlg::List() const
{
    return m_ui->templateList;
}

CTemplatePreview* CNewFromTemplateDlg::Preview() const
{
    return m_ui->preview;
}

bool CNewFromTemplateDlg::IsOkEnabled() const
{
    return m_ui->buttons->button(QDialogButtonBox::Ok)->isEnabled();
}

void CNewFromTemplateDlg::FillTabs()
{
    // With the tab bar's signals blocked, removing and adding tabs does not run FillList at each
    // change of the current tab; it runs once below, when the tabs are complete.
    const QSignalBlocker block(m_ui->tabs);
    while (m_ui->tabs->count())
        m_ui->tabs->removeTab(0);
    m_ui->tabs->addTab(kGeneralTab);
    // Sub-folders in the order the file system gives them, a name the folders share once.
    QStringList names;
    for (const QString& path : m_folders)
        for (const QString& name :
             QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
            if (!names.contains(name)) {
                names << name;
                m_ui->tabs->addTab(name);
            }
    m_ui->tabs->setCurrentIndex(0);
    FillList();
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
}

QStringList CNewFromTemplateDlg::SelectedFolders() const
{
    const int tab = m_ui->tabs->currentIndex();
    QStringList folders;
    for (const QString& path : m_folders) {
        // Tab 0, and -1 for no tab, stand for the template folders themselves; a later tab stands
        // for the sub-folder of that name in each of them. If only one of two folders has such a
        // sub-folder, the isDir test leaves just that one.
        const QString folder = tab <= 0 ? path : QDir(path).filePath(m_ui->tabs->tabText(tab));
        if (QFileInfo(folder).isDir())
            folders << folder;
    }
    return folders;
}

void CNewFromTemplateDlg::FillList()
{
    m_ui->templateList->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& path : SelectedFolders()) {
        const QDir folder(path);
        for (const QString& name :
             folder.entryList({kTemplatePattern}, QDir::Files, QDir::Unsorted)) {
            // The label is the name without the part from its last dot on; the item keeps its
            // file, as two folders may hold templates of one name.
            auto* pItem = new QListWidgetItem(icon, name.left(name.lastIndexOf(QLatin1Char('.'))));
            pItem->setData(Qt::UserRole, folder.filePath(name));
            m_ui->templateList->addItem(pItem);
        }
    }
}

void CNewFromTemplateDlg::CloseLoaded()
{
    // The member is reset before the call, so code that runs while the document closes no longer
    // finds it here.
    if (CDocument* pLoaded = m_pLoaded) {
        m_pLoaded = nullptr;
        pLoaded->OnCloseDocument();
    }
    m_loadedPath.clear();
}

void CNewFromTemplateDlg::OnSelectTemplate()
{
    const QList<QListWidgetItem*> selected = m_ui->templateList->selectedItems();
    // Anything but exactly one selected item counts as no choice and closes the hidden document.
    if (selected.size() == 1) {
        const QString path = selected.front()->data(Qt::UserRole).toString();
        CDocTemplate* pHidden = m_app.GetDocTemplate(CTavopcbApp::kHiddenBoards);
        CDocument* pDocument = pHidden ? pHidden->OpenDocumentFile(path, false) : nullptr;
        if (!pDocument)
            GetUiServices().MessageBox(QStringLiteral("Could not load file:\n %1").arg(path));
        // The old document goes only after the new file has been tried, and stays when opening
        // returned that same document. This must precede the two assignments below, because
        // CloseLoaded resets both members.
        if (m_pLoaded && m_pLoaded != pDocument)
            CloseLoaded();
        m_pLoaded = pDocument;
        m_loadedPath = pDocument ? path : QString();
    } else {
        CloseLoaded();
    }
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(m_pLoaded != nullptr);
    RenderPreview();
}

void CNewFromTemplateDlg::RenderPreview()
{
    // Null when nothing is loaded and also when the document is not a board; either way the
    // preview is emptied.
    const auto* pBoard = dynamic_cast<const CTavopcbDoc*>(m_pLoaded);
    if (!pBoard) {
        m_ui->preview->SetPicture({});
        return;
    }
    m_ui->preview->SetPicture(CTemplatePreview::RenderBoard(*pBoard, m_ui->preview->size()));
}

void CNewFromTemplateDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Rendered again because the picture is made for the preview's current size, which the layout
    // may settle only when the dialog is shown.
    RenderPreview();
}

void CNewFromTemplateDlg::accept()
{
    // Only with a template loaded.
    if (m_pLoaded)
        QDialog::accept();
}

void CNewFromTemplateDlg::reject()
{
    CloseLoaded();
    QDialog::reject();
}
