#pragma once

#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/CSnapGrid.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QSize>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

// A real board view on a document of its own, for the tests that drive the view's widget.
// A fixture's SetUp calls NewDocument, prepares the document, then ShowView.
class BoardViewFixture : public testing::Test {
protected:
    // Fresh settings and an empty document (no view yet).
    void NewDocument()
    {
        ClearTestSettings();
        m_pApp = std::make_unique<CAppSettings>();
        m_pDoc = std::make_unique<CTavopcbDoc>();
    }
    // The document's view, shown at the size and laid out; activated unless asked not to.
    void ShowView(QSize size = {800, 600}, bool activate = true)
    {
        m_pView = std::make_unique<CTavopcbView>();
        m_pDoc->AddView(m_pView.get());
        m_pView->resize(size);
        m_pView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pView.get()));
        m_pView->OnInitialUpdate();
        if (activate)
            m_pView->OnActivateView(true);
    }
    // Without snapping a board point is exactly the one under the pointer.
    void SnapOff()
    {
        CSnapGrid& grid = m_pView->GetSnapGrid();
        grid.SetGridFlags(grid.GetGridFlags() & ~CSnapGrid::kFlagSnap);
    }
    void TearDown() override
    {
        // As the program closes a board: the document ends the views' work and lets go of its
        // contents before the view widget goes.
        if (m_pDoc) {
            m_pDoc->EndViewInteraction();
            if (m_pView)
                m_pDoc->RemoveView(m_pView.get());
            m_pDoc->DeleteContents();
        }
        m_pView.reset();
        m_pDoc.reset();
        m_pApp.reset();
        CTool::SetCurrentToolId(CTool::kSelectTool);
    }
    QWidget* Viewport() { return m_pView->viewport(); }
    CPoint BoardAt(QPoint client) { return m_pView->DeviceToBoard({client.x(), client.y()}); }

    std::unique_ptr<CAppSettings> m_pApp;
    std::unique_ptr<CTavopcbDoc> m_pDoc;
    std::unique_ptr<CTavopcbView> m_pView;
};
