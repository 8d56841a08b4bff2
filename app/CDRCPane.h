#pragma once

#include "app/CWorkspacePane.h"

#include <functional>
#include <memory>

class CDRCReportEdit;
class CDocument;
class CViewBase;
namespace Ui {
class CDRCPane;
}

// The workspace bar's "DRC" page: the design-rule errors of the active board as a report, one
// error per line in error-list order; a double click on a line zooms the active view to that
// error; "Check Now" runs the check and "Options..." opens the design rules.
class CDRCPane : public CWorkspacePane {
    Q_OBJECT

public:
    // The active view of the program, or none.
    using ActiveView = std::function<CViewBase*()>;

    explicit CDRCPane(ActiveView activeView, QWidget* pParent = nullptr);
    ~CDRCPane() override;

    void RecalcLayout() override;
    // Refills the report when the active view's document is not the one shown.
    bool OnUpdatePane(int idleCount) override;
    // The report shows the errors of the active view's document (nothing without one).
    void UpdateReport();
    void ClearReport();
    // A line (text and CR LF) at the end of the report.
    void AppendReport(const QString& line);
    // The error line last right-clicked, -1 before any.
    int GetLastClickedError() const { return m_lastClickedError; }
    CDRCReportEdit* GetReport() const;
    const CDocument* GetShownDocument() const { return m_pShownDocument; }

    // The report's notifications (viewport points).
    void OnReportDblClk(QPoint point);
    void OnReportRClick(QPoint point);
    // The design rules of the active board view's document, in "Project Settings".
    void OnOptions();
    void OnCheckNow();
    // Copies the whole report.
    void OnCopy();

    // How the report's menu is shown: its chosen command id, 0 for none. Tests answer for it.
    using MenuRunner = std::function<std::uint32_t(QMenu& menu, QPoint global)>;
    void SetMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }

private:
    std::unique_ptr<Ui::CDRCPane> m_pUi;
    ActiveView m_activeView;
    // Compared with the active view's document only, never followed.
    const CDocument* m_pShownDocument = nullptr;
    int m_lastClickedError = -1;
    MenuRunner m_runMenu;

    // The report's line under the point: selected; its error index returned.
    int SelectLineAtPoint(QPoint point);
};
