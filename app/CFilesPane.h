#pragma once

#include "app/CWorkspacePane.h"
#include "librarypane/ILibraryPaneHost.h"

class CLibraryBar;

// The workspace bar's Files page: the library pane, with the application as its host.
class CFilesPane : public CWorkspacePane, public ILibraryPaneHost {
    Q_OBJECT

public:
    explicit CFilesPane(QWidget* pParent = nullptr);
    ~CFilesPane() override;

    CLibraryBar& GetLibraryBar() const { return *m_pBar; }

    void RecalcLayout() override;
    CTavopcbView* GetActiveBoardView() const override;
    QString ExpandPathMacros(const QString& text) const override;

private:
    CLibraryBar* m_pBar; // a child widget
};
