#include "app/CLayerComboBox.h"
#include "app/CSymbolPalette.h"
#include "dialogs/CViewDialogs.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CProfile.h"
#include "platform/CQtUiServices.h"
#include "resources/CommandIds.h"
#include "tests/app/ToolShellFixture.h"
#include "tests/app/wm/RealInput.h"
#include "tests/app/wm/WhenModal.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "view/CZoomTool.h"
#include "view/IViewUi.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

namespace {

// The program with a routed board open, used with real clicks through the window manager.
class ShellInUse : public ToolShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolShellFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(DismissSplash());
    }
    CLayerComboBox* LayerCombo() const
    {
        return Frame()->findChild<CLayerComboBox*>(QStringLiteral("LayerCombo"));
    }
};

// The program with an empty untitled board and the real file dialogs.
class FileDialogs : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"boards", "netlists", "palettes"})
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromLatin1(folder)));
        CProfile::WriteString(QStringLiteral("Directories"), QStringLiteral("userlib"),
                              Folder("palettes"));
        CProfile::WriteInt(QStringLiteral("Settings"), QStringLiteral("Netlist Format"), 7);
        ASSERT_TRUE(WriteTestFile(m_dir.filePath(QStringLiteral("netlists/eagle.net")),
                                  "Netlist\n;\nGND C1 2\n    U1 7\n;\n"));
        m_ui.SetDialogParent(Frame());
        Frame()->show();
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    QString Folder(const char* name) const
    {
        return QDir(m_dir.filePath(QString::fromLatin1(name))).absolutePath();
    }
    // Runs the action; the file dialog it opens tells the folder it shows, then takes the file
    // typed into its name field with Enter, or is cancelled with Esc when none is given. With
    // a question first (replace the netlist?) Yes answers it.
    QString FolderOffered(const std::function<void()>& action, const QString& typed = QString(),
                          bool question = false)
    {
        QString offered;
        const auto answer = [&offered, typed] {
            WhenModal<QFileDialog>([&offered, typed](QFileDialog& dialog) {
                offered = dialog.directory().absolutePath();
                auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(pName, nullptr);
                if (typed.isEmpty()) {
                    QTest::keyClick(pName, Qt::Key_Escape);
                    return;
                }
                QTest::keyClicks(pName, typed);
                QTest::keyClick(pName, Qt::Key_Return);
            });
        };
        if (question)
            WhenModal<QMessageBox>([answer](QMessageBox& box) {
                answer();
                box.button(QMessageBox::Yes)->click();
            });
        else
            answer();
        action();
        return offered;
    }
    static void Command(std::uint32_t id) { GetCommandRouter().SendCommand(id); }

    QTemporaryDir m_dir;
    CQtUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
};

} // namespace

// Every file dialog opened where the last one of any kind had been: Save As offered the
// palettes' folder, Import Netlist the folder a template went to. Fixture: an untitled board
// saved into boards/, a netlist imported from netlists/, then a palette saved into the
// library folder, palettes/; the later dialogs are cancelled.
TEST_F(FileDialogs, EachKindOfFileOffersTheFolderItWasLastIn)
{
    const QString board = Folder("boards") + QStringLiteral("/first.pcb");
    FolderOffered([] { Command(kIdFileSave); }, board);
    ASSERT_TRUE(QFileInfo::exists(board));
    FolderOffered([] { Command(32806); }, Folder("netlists") + QStringLiteral("/eagle.net"));
    CSymbolPalette* pPalette = Frame()->findChildren<CSymbolPalette*>().value(0);
    ASSERT_NE(pPalette, nullptr);
    EXPECT_EQ(FolderOffered([&] { pPalette->OnSaveAs(false); }, QStringLiteral("mine.sbc")),
              Folder("palettes"));
    ASSERT_TRUE(QFileInfo::exists(Folder("palettes") + QStringLiteral("/mine.sbc")));

    EXPECT_EQ(FolderOffered([] { Command(kIdFileSaveAs); }), Folder("boards"));
    EXPECT_EQ(FolderOffered([] { Command(32806); }, QString(), true), Folder("netlists"));
    // The folders are kept for the next start, whose dialogs are new ones.
    CQtUiServices next;
    next.SetDialogParent(Frame());
    const CUiServicesScope nextScope(&next);
    EXPECT_EQ(FolderOffered([] { Command(kIdFileOpen); }), Folder("boards"));
}

// The layer list opened over its box with the current layer under the pointer, so a click at
// the same spot of the open list picked another layer each time. Fixture: the routed board,
// Top current; the list opened twice by a click on the box, then clicked at one screen spot.
TEST_F(ShellInUse, TheLayerListDropsDownBelowItsBoxAndTheSameSpotPicksTheSameLayer)
{
    CLayerComboBox* pCombo = LayerCombo();
    ASSERT_NE(pCombo, nullptr);
    m_pView->SetCurrentLayer(kLayerTop);
    GetIdleScheduler().RunUntilIdle();
    ASSERT_EQ(pCombo->currentData().toInt(), kLayerTop);
    QAbstractItemView* pList = pCombo->view();
    QPoint spot;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RealClick(pCombo, pCombo->rect().center());
        ASSERT_TRUE(WaitUntil([&] { return pList->isVisible(); })) << "the list did not open";
        const QRect list = pList->window()->frameGeometry();
        EXPECT_GE(list.top(), pCombo->mapToGlobal(QPoint(0, pCombo->height())).y() - 1);
        EXPECT_EQ(pCombo->currentData().toInt(), round == 0 ? kLayerTop : kLayerBottom);
        if (round == 0) {
            const int bottom = pCombo->findData(kLayerBottom);
            ASSERT_GE(bottom, 0);
            spot = pList->viewport()->mapToGlobal(
                pList->visualRect(pCombo->model()->index(bottom, 0)).center());
        }
        RealClickAt(spot);
        ASSERT_TRUE(WaitUntil([&] { return !pList->isVisible(); })) << "the list stayed open";
        EXPECT_TRUE(WaitUntil([&] { return m_pView->GetCurrentLayer() == kLayerBottom; }))
            << "current layer " << m_pView->GetCurrentLayer();
    }
}

// A click of the zoom tool zoomed about the point clicked and brought it to the middle of the
// window, so the spot the user pointed at jumped away. Fixture: the routed board shown whole,
// the zoom tool clicked at U1's first pin and three times at the via, then with Shift at the
// via (where the board is larger than the window both ways, so the view can keep the spot).
TEST_F(ShellInUse, AZoomToolClickKeepsTheSpotClickedUnderThePointer)
{
    Frame()->Commands().Action(32954)->trigger();
    ASSERT_EQ(CTool::GetCurrentToolId(), CZoomTool::kId);
    const struct {
        CPoint spot;
        const char* held;
        double factor;
    } clicks[] = {{{kU1X, kRowY}, "", 1.25},
                  {{kViaX, kRowY}, "", 1.25},
                  {{kViaX, kRowY}, "", 1.25},
                  {{kViaX, kRowY}, "", 1.25},
                  {{kViaX, kRowY}, "shift", 0.75}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.held << " at zoom " << m_pView->GetZoom());
        const QPoint pixel = At(c.spot);
        const double zoom = m_pView->GetZoom();
        RealClick(Viewport(), pixel, 1, QString::fromLatin1(c.held));
        ASSERT_TRUE(WaitUntil([&] { return m_pView->GetZoom() != zoom; })) << "no zoom";
        EXPECT_DOUBLE_EQ(m_pView->GetZoom(), zoom * c.factor);
        // Within the rounding of whole pixels and scroll steps.
        const QPoint now = At(c.spot);
        EXPECT_TRUE(std::abs(now.x() - pixel.x()) <= 2 && std::abs(now.y() - pixel.y()) <= 2)
            << now.x() << "," << now.y() << " not " << pixel.x() << "," << pixel.y();
        EXPECT_EQ(CTool::GetCurrentToolId(), CZoomTool::kId);
    }
}

namespace {

// What the window manager lets the user do with the window (its _NET_WM_ALLOWED_ACTIONS),
// once it has framed it; empty when it has not.
QString AllowedActions(const QWidget& window)
{
    QString actions;
    WaitUntil([&] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window.winId()),
                     QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        if (!xprop.waitForFinished(5000))
            return false;
        actions = QString::fromLatin1(xprop.readAllStandardOutput());
        return actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"));
    });
    return actions;
}

} // namespace

// Dialogs could be maximised and resized, which a dialog cannot. Fixture: Track Width and
// Current Via opened with their keys, Select Window by More Windows with eleven boards open,
// and Search Libraries, the one dialog meant to be resized. The window manager used here draws
// its theme's buttons on every window and lets every window be minimised, whatever the window
// asks: what it lets the user do with the window is read.
TEST_F(ShellInUse, DialogsKeepTheirSizeAndOnlyTheResizableOneCanBeMaximised)
{
    CViewDialogs dialogs;
    IViewUi* pPrevious = SetViewUi(&dialogs);
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_N, Qt::ControlModifier);
    const struct {
        const char* name;
        std::function<void()> open;
        bool resizable;
    } cases[] = {
        {"Track Width", [] { Key(Qt::Key_T, Qt::AltModifier); }, false},
        {"Current Via", [] { Key(Qt::Key_V, Qt::AltModifier); }, false},
        {"Select Window", [this] { Frame()->Commands().Action(0xFF09)->trigger(); }, false},
        {"Search Libraries", [this] { Frame()->Commands().Action(32788)->trigger(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString actions;
        bool shown = false;
        WhenModal<QDialog>([&](QDialog& dialog) {
            shown = dialog.windowTitle() == QString::fromLatin1(c.name);
            actions = AllowedActions(dialog);
            dialog.grab().save(TestOutputPath(QString::fromLatin1(c.name) + ".png"));
            dialog.reject();
        });
        c.open();
        EXPECT_TRUE(shown);
        ASSERT_FALSE(actions.isEmpty()) << "the window manager never framed it";
        EXPECT_EQ(actions.contains(QStringLiteral("MAXIMIZE")), c.resizable)
            << actions.toStdString();
        EXPECT_EQ(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), c.resizable);
    }
    SetViewUi(pPrevious);
}
