#pragma once

#include "app/CAppShell.h"
#include "app/CMainFrame.h"
#include "app/CTavopcbApp.h"
#include "document/CTavopcbDoc.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>
#include <memory>

// The program with real board documents and board views, started with the kinds a test
// completes, on cleared settings, and closed again after the test.
class AppShellFixture : public testing::Test {
protected:
    static CDocumentKinds BoardKinds()
    {
        CDocumentKinds kinds;
        kinds.board = [] { return std::make_unique<CTavopcbDoc>(); };
        kinds.boardView = [] { return new CTavopcbView; };
        return kinds;
    }
    // Fatal failures end the caller's SetUp only when it checks: call it under
    // ASSERT_NO_FATAL_FAILURE.
    void Start(CDocumentKinds kinds)
    {
        ClearTestSettings();
        m_app = std::make_unique<CTavopcbApp>();
        m_shell = std::make_unique<CAppShell>(*m_app, std::move(kinds));
        ASSERT_TRUE(m_app->InitInstance({}));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (m_app)
            m_app->GetDocManager().CloseAllDocuments();
        // The closed windows go before any idle work runs, as they do in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        m_shell.reset();
        m_app.reset();
    }

    CMainFrame* Frame() const { return m_shell->GetMainFrame(); }
    // A footprint on the board with two through-hole pads, pins "1" and "2", 5 mm and 10 mm
    // below its origin (x, y).
    static cFootPrint* AddTwoPadFootprint(CTavopcbDoc& doc, const char* id, std::int32_t x,
                                          std::int32_t y)
    {
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(QString::fromLatin1(id));
        for (int pin = 1; pin <= 2; ++pin) {
            auto pad = std::make_unique<cPad>();
            pad->SetPadKind(cPad::kThroughHole);
            pad->SetBox({-800, -800 - pin * 5000, 800, 800 - pin * 5000});
            pad->SetPinName(QString::number(pin));
            fp->AddChild(std::move(pad));
        }
        fp->RecalcBounds();
        fp->SetMatrix({1, 0, double(x), 0, 1, double(y)});
        return static_cast<cFootPrint*>(doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument));
    }
    // The board the program opened at start.
    CTavopcbDoc* FirstBoard() const
    {
        return dynamic_cast<CTavopcbDoc*>(
            m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments().at(0));
    }

    std::unique_ptr<CTavopcbApp> m_app;
    std::unique_ptr<CAppShell> m_shell;
};
