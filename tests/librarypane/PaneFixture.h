#pragma once

#include "librarypane/CFileListCtrl.h"
#include "librarypane/CFolderTreeCtrl.h"
#include "librarypane/CLibraryBar.h"
#include "tests/librarypane/FolderFixture.h"

// The Files page over the fixture's folder, initialised from Settings "BrowserDirectory".
class PaneFixture : public FolderFixture {
protected:
    void TearDown() override
    {
        m_pBar.reset();
        FolderFixture::TearDown();
    }
    // The pane, shown at the size.
    void MakePane(QSize size = {260, 600})
    {
        m_pBar = std::make_unique<CLibraryBar>(m_host);
        m_pBar->resize(size);
        m_pBar->OnInitPane();
        m_pBar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pBar.get()));
    }
    // The pane showing the folder or library at path.
    void ShowInPane(const QString& path)
    {
        // The pane going writes its own selection to the setting.
        m_pBar.reset();
        GetSettings().WriteProfileString(QStringLiteral("Settings"),
                                         QStringLiteral("BrowserDirectory"), path);
        MakePane();
    }
    void SelectRows(std::initializer_list<int> rows)
    {
        m_pBar->List().clearSelection();
        for (int row : rows)
            m_pBar->List().item(row)->setSelected(true);
    }

    std::unique_ptr<CLibraryBar> m_pBar;
};
