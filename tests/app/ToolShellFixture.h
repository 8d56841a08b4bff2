#pragma once

#include "document/CCommandHistory.h"
#include "document/CFootPrintDoc.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/LayerTable.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cRect.h"
#include "model/cTrack.h"
#include "platform/CCommandManager.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandIds.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/WaitUntil.h"
#include "tests/model/PadTestSupport.h"
#include "view/CFootPrintView.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

// The program with one routed board open in its window, driven only by keys sent to the
// focused widget and mouse events on the board window: two footprints U1 and U2 of two pads,
// net "N1" from U1.1 through a via to U2.1 (a Top track, the via, a Bottom track, attached
// at every end), net "N2" from U1.2 to U2.2 unrouted, and a rectangle on Top Overlay.
class ToolShellFixture : public AppShellFixture {
protected:
    static constexpr std::int32_t kU1X = 10000;
    static constexpr std::int32_t kU2X = 40000;
    static constexpr std::int32_t kRowY = -15000;
    static constexpr std::int32_t kPinPitch = 5080;
    static constexpr std::int32_t kViaX = 25000;

    void SetUp() override
    {
        CDocumentKinds kinds = BoardKinds();
        kinds.footprint = [] { return std::make_unique<CFootPrintDoc>(); };
        kinds.footprintView = [] { return new CFootPrintView; };
        kinds.pViewUi = ViewUi();
        ASSERT_NO_FATAL_FAILURE(Start(std::move(kinds)));
        m_pDoc = FirstBoard();
        ASSERT_NE(m_pDoc, nullptr);
        BuildRoutedBoard();
        m_pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        Frame()->resize(1100, 800);
        Frame()->show();
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        m_pView->OnViewBoard();
        m_pView->setFocus();
        QCoreApplication::processEvents();
        CTool::SetCurrentToolId(CTool::kSelectTool);
    }
    void TearDown() override
    {
        CTool::SetCurrentToolId(CTool::kSelectTool);
        AppShellFixture::TearDown();
    }
    // A plane of net N2 on Inner 1 over all of the board, not filled.
    cPlane* AddBoardPlane()
    {
        auto pPlane = std::make_unique<cPlane>();
        pPlane->SetNetName(QStringLiteral("N2"));
        pPlane->SetLayer(kLayerInner1);
        const CPoint ring[4] = {{1000, -29000}, {49000, -29000}, {49000, -1000}, {1000, -1000}};
        pPlane->SetPoints(ring);
        pPlane->RecalcBounds(nullptr);
        return static_cast<cPlane*>(
            m_pDoc->AddObject(std::move(pPlane), CTavopcbDoc::kSetDocument | CTavopcbDoc::kRedraw));
    }
    // The dialogs of the board view's commands: none unless a test gives them.
    virtual IViewUi* ViewUi() { return nullptr; }
    // A command of the program's menus, as its menu item triggers it.
    void Command(std::uint32_t id)
    {
        QAction* pAction = Frame()->Commands().Action(id);
        ASSERT_NE(pAction, nullptr) << id;
        Frame()->UpdateMenuBar();
        ASSERT_TRUE(pAction->isEnabled()) << id;
        pAction->trigger();
        QCoreApplication::processEvents();
    }
    // The board, which has a path, saved, closed with the Window menu and opened again; the
    // idle work after the open has run.
    void SaveCloseAndReopen()
    {
        constexpr std::uint32_t kIdWindowClose = 33206;
        const QString path = m_pDoc->GetPathName();
        ASSERT_FALSE(path.isEmpty());
        ASSERT_NO_FATAL_FAILURE(Command(kIdFileSave));
        ASSERT_FALSE(m_pDoc->IsModified());
        ASSERT_NO_FATAL_FAILURE(Command(kIdWindowClose));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments().empty());
        m_pDoc = dynamic_cast<CTavopcbDoc*>(m_app->OpenDocumentFile(path));
        ASSERT_NE(m_pDoc, nullptr);
        m_pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        GetIdleScheduler().RunUntilIdle();
    }

    void BuildRoutedBoard()
    {
        m_pDoc->SetOutlineRect({0, -30000, 50000, 0});
        m_pDoc->SetEnabledLayers(m_pDoc->GetEnabledLayers() | (1u << kLayerTop) |
                                 (1u << kLayerBottom));
        CTavopcbDoc::OwnedObjects objects;
        for (const auto& [id, x] : {std::pair{"U1", kU1X}, std::pair{"U2", kU2X}}) {
            auto pFootprint = std::make_unique<cFootPrint>();
            pFootprint->SetId(QString::fromLatin1(id));
            pFootprint->SetName(QStringLiteral("PAIR"));
            for (int pin = 0; pin < 2; ++pin) {
                auto pPad = MakePad(cPad::kThroughHole, PadShape::kRound, 0, -pin * kPinPitch, 2000,
                                    2000, 900);
                pPad->SetPinName(QString::number(pin + 1));
                pFootprint->AddChild(std::move(pPad));
            }
            pFootprint->RecalcBounds();
            pFootprint->SetMatrix({1, 0, double(x), 0, 1, double(kRowY)});
            (id[1] == '1' ? m_pU1 : m_pU2) = pFootprint.get();
            objects.push_back(std::move(pFootprint));
            m_pDoc->AddComponent(std::make_unique<cCompData>(QString::fromLatin1(id),
                                                             QStringLiteral("PAIR"), QString()));
        }
        auto pVia = MakePad(cPad::kVia, PadShape::kRound, kViaX, kRowY, 1200, 1200, 600);
        m_pVia = pVia.get();
        m_pTopTrack = AddTrack(objects, kLayerTop, kU1X, kViaX, *Pin(m_pU1, 1), *m_pVia);
        m_pBottomTrack = AddTrack(objects, kLayerBottom, kViaX, kU2X, *m_pVia, *Pin(m_pU2, 1));
        objects.push_back(std::move(pVia));
        auto pRect = std::make_unique<cRect>();
        pRect->SetLayer(kLayerTopOverlay);
        pRect->SetBox({20000, -26000, 30000, -22000});
        m_pRect = pRect.get();
        objects.push_back(std::move(pRect));
        m_pDoc->AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);

        auto pN1 = std::make_unique<cNet>(QStringLiteral("N1"));
        pN1->AddConnection(QStringLiteral("U1"), QStringLiteral("1"));
        pN1->AddConnection(QStringLiteral("U2"), QStringLiteral("1"));
        m_pVia->SetNet(pN1.get());
        pN1->AddPad(m_pVia);
        m_pDoc->AddNet(std::move(pN1));
        auto pN2 = std::make_unique<cNet>(QStringLiteral("N2"));
        pN2->AddConnection(QStringLiteral("U1"), QStringLiteral("2"));
        pN2->AddConnection(QStringLiteral("U2"), QStringLiteral("2"));
        m_pDoc->AddNet(std::move(pN2));
        m_pDoc->RelinkNets();
        m_pDoc->ResolveNets();
        m_pDoc->MarkConnectivityDirty();
        m_pDoc->RecalcExtents();
        m_pDoc->SetModifiedFlag(false);
        m_pDoc->UpdateAllViews(nullptr, UpdateHint::RedrawAll);
    }
    static cTrack* AddTrack(CTavopcbDoc::OwnedObjects& objects, std::int32_t layer, std::int32_t x1,
                            std::int32_t x2, cPad& start, cPad& end)
    {
        auto pTrack = std::make_unique<cTrack>();
        pTrack->SetLayer(layer);
        pTrack->SetWidth(300);
        pTrack->AddPoint({x1, kRowY}, nullptr);
        pTrack->AddPoint({x2, kRowY}, nullptr);
        pTrack->Attach(false, &start);
        pTrack->Attach(true, &end);
        pTrack->RecalcBounds(nullptr);
        cTrack* p = pTrack.get();
        objects.push_back(std::move(pTrack));
        return p;
    }
    static cPad* Pin(cFootPrint* pFootprint, int pin)
    {
        return pFootprint->FindPad(QString::number(pin));
    }

    // The widget that has the keyboard focus; keys go there as they do from the keyboard. Right
    // after a dialog closes no widget has it until the window manager activates the window
    // below again, which a loaded machine delays.
    static QWidget* Focused()
    {
        WaitUntil([] { return QApplication::focusWidget() != nullptr; });
        QWidget* pFocus = QApplication::focusWidget();
        EXPECT_NE(pFocus, nullptr) << "no widget has the focus";
        return pFocus;
    }
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QWidget* pFocus = Focused())
            QTest::keyClick(pFocus, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Client pixel of a board point.
    QPoint At(CPoint board) const
    {
        const CPoint d = m_pView->BoardToDevice(board);
        return {d.x, d.y};
    }
    QPoint PinAt(const cFootPrint* pFootprint, int pin) const
    {
        const std::int32_t x = pFootprint == m_pU1 ? kU1X : kU2X;
        return At({x, kRowY - (pin - 1) * kPinPitch});
    }
    QWidget* Viewport() const { return m_pView->viewport(); }
    void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton)
    {
        // A move with a button held is what the window system sends during a drag.
        QMouseEvent move(QEvent::MouseMove, p, Viewport()->mapToGlobal(p), Qt::NoButton, held,
                         QGuiApplication::keyboardModifiers());
        QApplication::sendEvent(QWidget::mouseGrabber() ? QWidget::mouseGrabber() : Viewport(),
                                &move);
        QCoreApplication::processEvents();
    }
    void Press(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, modifiers, p);
        QCoreApplication::processEvents();
    }
    void Release(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(Viewport(), Qt::LeftButton, modifiers, p);
        QCoreApplication::processEvents();
    }
    void Click(QPoint p)
    {
        Move(p);
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }
    // Presses on the point and moves on in steps to the end, the button held.
    void DragTo(QPoint from, QPoint to, int steps = 4)
    {
        Move(from);
        Press(from);
        for (int i = 1; i <= steps; ++i)
            Move(from + (to - from) * i / steps, Qt::LeftButton);
    }
    // The board as a file stores it, once the idle work (connectivity) has settled.
    QByteArray Bytes() const
    {
        GetIdleScheduler().RunUntilIdle();
        return m_pDoc->StoreToBytes();
    }
    CCommandHistory& History() const { return m_pDoc->GetHistory(); }
    std::int32_t Tool() const { return CTool::GetCurrentToolId(); }
    QMdiSubWindow* BoardWindow() const
    {
        return dynamic_cast<QMdiSubWindow*>(m_pView->GetParentFrame());
    }

    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbDoc* m_pDoc = nullptr;
    CTavopcbView* m_pView = nullptr;
    cFootPrint* m_pU1 = nullptr;
    cFootPrint* m_pU2 = nullptr;
    cPad* m_pVia = nullptr;
    cTrack* m_pTopTrack = nullptr;
    cTrack* m_pBottomTrack = nullptr;
    cRect* m_pRect = nullptr;
};
