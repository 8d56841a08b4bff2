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
                                         const QString& folder)
    : QDialog(pParent), m_ui(std::make_unique<Ui::CNewFromTemplateDlg>()), m_app(app),
      m_folder(folder)
{
    if (m_folder.isEmpty()) {
        m_folder = QStringLiteral("$(Templates)");
        m_app.ExpandPathMacros(m_folder);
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

void CNewFromTemplateDlg::Run(CTavopcbApp& app, QWidget* pParent, const QString& folder)
{
    CNewFromTemplateDlg dlg(app, pParent, folder);
    const bool ok = dlg.exec() == QDialog::Accepted;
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
    const QSignalBlocker block(m_ui->tabs);
    while (m_ui->tabs->count())
        m_ui->tabs->removeTab(0);
    m_ui->tabs->addTab(kGeneralTab);
    // Sub-folders in the order the file system gives them.
    const QDir folder(TemplatesFolder());
    for (const QString& name :
         folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        m_ui->tabs->addTab(name);
    m_ui->tabs->setCurrentIndex(0);
    FillList();
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
}

QString CNewFromTemplateDlg::SelectedFolder() const
{
    const int tab = m_ui->tabs->currentIndex();
    const QDir folder(TemplatesFolder());
    return tab <= 0 ? folder.path() : folder.filePath(m_ui->tabs->tabText(tab));
}

void CNewFromTemplateDlg::FillList()
{
    m_ui->templateList->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const QDir folder(SelectedFolder());
    for (const QString& name : folder.entryList({kTemplatePattern}, QDir::Files, QDir::Unsorted)) {
        // The label is the name without the part from its last dot on.
        auto* pItem = new QListWidgetItem(icon, name.left(name.lastIndexOf(QLatin1Char('.'))));
        m_ui->templateList->addItem(pItem);
    }
}

void CNewFromTemplateDlg::CloseLoaded()
{
    if (CDocument* pLoaded = m_pLoaded) {
        m_pLoaded = nullptr;
        pLoaded->OnCloseDocument();
    }
    m_loadedPath.clear();
}

void CNewFromTemplateDlg::OnSelectTemplate()
{
    const QList<QListWidgetItem*> selected = m_ui->templateList->selectedItems();
    if (selected.size() == 1) {
        const QString path =
            QDir(SelectedFolder()).filePath(selected.front()->text() + QStringLiteral(".btm"));
        CDocTemplate* pHidden = m_app.GetDocTemplate(CTavopcbApp::kHiddenBoards);
        CDocument* pDocument = pHidden ? pHidden->OpenDocumentFile(path, false) : nullptr;
        if (!pDocument)
            GetUiServices().MessageBox(QStringLiteral("Could not load file:\n %1").arg(path));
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
