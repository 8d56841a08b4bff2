/*
 * Shows the design-rule errors of the active view's document as text and maps clicks in it back to
 * errors. OnUpdatePane compares the active document with the one last shown and refills the report
 * only when they differ, so new errors in the same document need a direct call to UpdateReport. A
 * click becomes a line number, which is passed to the board view as the error index. The active
 * view is asked for afresh on each use and may be null.
 */
#include "app/CDRCPane.h"

#include "app/CDRCReportEdit.h"
#include "app/ui_CDRCPane.h"
#include "document/CTavopcbDoc.h"
#include "document/ProjectSettingsSheet.h"
#include "model/CDRCErrorList.h"
#include "platform/CCommandRouter.h"
#include "resources/CommandData.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"

#include <QMenu>

namespace {

// Commands of the report's menu (menu 422) and of the page's buttons.
constexpr std::uint32_t kReportMenu = 422;

} // namespace

CDRCPane::CDRCPane(ActiveView activeView, QWidget* pParent)
    : CWorkspacePane(pParent), m_pUi(std::make_unique<Ui::CDRCPane>()),
      m_activeView(std::move(activeView)),
      m_runMenu([](QMenu& menu, QPoint global) -> std::uint32_t {
          // Used until SetMenuRunner replaces it: the menu runs modally, the chosen action's data
          // holds the command id, and a dismissed menu gives 0.
          const QAction* pChosen = menu.exec(global);
          return pChosen ? pChosen->data().toUInt() : 0;
      })
{
    m_pUi->setupUi(this);
    connect(m_pUi->checkNowButton, &QPushButton::clicked, this, [this] { OnCheckNow(); });
    connect(m_pUi->optionsButton, &QPushButton::clicked, this, [this] { OnOptions(); });
    connect(m_pUi->reportEdit, &CDRCReportEdit::DoubleClicked, this,
            [this](QPoint point) { OnReportDblClk(point); });
    connect(m_pUi->reportEdit, &CDRCReportEdit::RightClicked, this,
            [this](QPoint point) { OnReportRClick(point); });
}

// Defined here because unique_ptr needs the complete Ui::CDRCPane to delete it, and the header
// only declares that class.
CDRCPane::~CDRCPane() = default;

CDRCReportEdit* CDRCPane::GetReport() const
{
    return m_pUi->reportEdit;
}

void CDRCPane::RecalcLayout()
{
    // The form's layout keeps the report under the buttons, filling the rest of the page.
}

bool CDRCPane::OnUpdatePane(int)
{
    CViewBase* pView = m_activeView ? m_activeView() : nullptr;
    const CDocument* pDocument = pView ? pView->GetDocument() : nullptr;
    if (pDocument != m_pShownDocument)
        UpdateReport();
    return false;
}

void CDRCPane::UpdateReport()
{
    CViewBase* pView = m_activeView ? m_activeView() : nullptr;
    CDocument* pDocument = pView ? pView->GetDocument() : nullptr;
    // Remembered even when it is null or not a board, so OnUpdatePane does not clear the report
    // again on each call.
    m_pShownDocument = pDocument;
    ClearReport();
    auto* pBoard = dynamic_cast<CTavopcbDoc*>(pDocument);
    if (!pBoard)
        return;
    const CDRCErrorList& errors = pBoard->GetErrorList();
    QString text;
    // GetNextText moves pos on. The texts go in by list order because the line number later serves
    // as the error index.
    for (auto pos = errors.GetHeadPosition(); pos != CDRCErrorList::kEnd;)
        text += errors.GetNextText(pos) + QStringLiteral("\r\n");
    AppendReport(text);
}

void CDRCPane::ClearReport()
{
    m_pUi->reportEdit->clear();
}

void CDRCPane::AppendReport(const QString& line)
{
    m_pUi->reportEdit->AppendText(line);
}

int CDRCPane::SelectLineAtPoint(QPoint point)
{
    CDRCReportEdit& report = *m_pUi->reportEdit;
    const int position = report.CharFromPos(point);
    report.SelectLineAt(position);
    return report.LineFromChar(position);
}

void CDRCPane::OnReportDblClk(QPoint point)
{
    const int index = SelectLineAtPoint(point);
    if (auto* pView = dynamic_cast<CTavopcbView*>(m_activeView ? m_activeView() : nullptr))
        pView->OnErrorListMessage(index);
}

void CDRCPane::OnReportRClick(QPoint point)
{
    // Stored before the menu opens, since the zoom command below needs the line that was clicked.
    m_lastClickedError = SelectLineAtPoint(point);
    m_pUi->reportEdit->setFocus();
    const MenuData* pData = FindMenu(kReportMenu);
    if (!pData)
        return;
    QMenu menu(this);
    for (const MenuEntry& entry : pData->entries) {
        if (entry.depth != 1)
            continue;
        // An entry with id 0 becomes a separator, which leaves 0 free to mean that nothing was
        // chosen.
        if (!entry.id) {
            menu.addSeparator();
            continue;
        }
        QAction* pAction = menu.addAction(QString::fromUtf8(entry.text));
        pAction->setData(entry.id);
        // A command whose update leaves the enabled state unset is shown disabled.
        pAction->setEnabled(GetCommandRouter().UpdateCommand(entry.id).m_enabled.value_or(false));
    }
    const std::uint32_t chosen = m_runMenu(menu, m_pUi->reportEdit->viewport()->mapToGlobal(point));
    switch (chosen) {
    case 0:
        break;
    case kIdCopyReport:
        OnCopy();
        break;
    case kIdZoomToError:
        if (auto* pView = dynamic_cast<CTavopcbView*>(m_activeView ? m_activeView() : nullptr))
            pView->OnErrorListMessage(m_lastClickedError);
        break;
    case kIdDRCOptions:
        OnOptions();
        break;
    default:
        // Check Now and anything else go to the program's commands.
        GetCommandRouter().PostCommand(chosen);
        break;
    }
}

void CDRCPane::OnCheckNow()
{
    if (m_activeView && m_activeView())
        GetCommandRouter().SendCommand(kIdDesignRuleCheck);
}

void CDRCPane::OnOptions()
{
    auto* pView = dynamic_cast<CTavopcbView*>(m_activeView ? m_activeView() : nullptr);
    if (CTavopcbDoc* pBoard = pView ? pView->GetDocument() : nullptr)
        pBoard->OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
}

void CDRCPane::OnCopy()
{
    CDRCReportEdit& report = *m_pUi->reportEdit;
    // Copying takes the selection, so the whole report is selected first and stays selected
    // afterwards.
    report.selectAll();
    report.ensureCursorVisible();
    report.copy();
}
