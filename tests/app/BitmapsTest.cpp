// Every bitmap the program asks for exists. The four palette buttons of the Drawing toolbar
// loaded faces 234..237 that were never drawn and so showed blank: here the program runs
// through the places that load bitmaps while every id asked for in vain is collected.
#include "app/CLayersPane.h"
#include "app/CPadButton.h"
#include "app/CPaletteDropButton.h"
#include "app/CWorkspaceBar.h"
#include "dialogs/CDlgCurrentVia.h"
#include "dialogs/CDlgPadPopup.h"
#include "dialogs/CDlgTrackPopup.h"
#include "dialogs/DesignRuleTable.h"
#include "platform/CIdleScheduler.h"
#include "resources/RulePictures.h"
#include "resources/ToolBitmaps.h"
#include "tests/app/AppShellFixture.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <set>

namespace {

std::set<std::uint32_t>& Missing()
{
    static std::set<std::uint32_t> ids;
    return ids;
}

class Bitmaps : public AppShellFixture {
protected:
    void SetUp() override
    {
        Missing().clear();
        m_previous = SetMissingBitmapHandler([](std::uint32_t id) { Missing().insert(id); });
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
    }
    void TearDown() override
    {
        AppShellFixture::TearDown();
        SetMissingBitmapHandler(m_previous);
    }
    static std::string Ids()
    {
        std::string text;
        for (const std::uint32_t id : Missing())
            text += std::to_string(id) + " ";
        return text;
    }

    MissingBitmapHandler m_previous = nullptr;
};

TEST_F(Bitmaps, EveryBitmapTheProgramLoadsIsDrawn)
{
    // The frame has made its toolbars, drop buttons, palettes and status bar; a board is open.
    Frame()->resize(1024, 768);
    Frame()->show();
    Frame()->GetWorkspaceBar()->show();
    Frame()->GetWorkspaceBar()->SelectPage(Frame()->GetWorkspaceBar()->GetLayersPage());
    GetIdleScheduler().RunUntilIdle();
    QCoreApplication::processEvents();
    for (QAction* pTop : Frame()->menuBar()->actions())
        if (QMenu* pMenu = pTop->menu())
            Q_EMIT pMenu->aboutToShow();
    auto* pPadButton = Frame()->findChild<CPadButton*>();
    ASSERT_NE(pPadButton, nullptr);
    for (const PadShape shape : {PadShape::kRound, PadShape::kRectangular, PadShape::kOctagonal})
        for (const std::int32_t hole : {0, 1}) {
            pPadButton->SetPadSettings(2, shape, hole, 1500, 1500, 800, 800);
            pPadButton->grab();
        }
    for (const std::int32_t mode : {0, 1, 2, 3}) {
        m_app->m_nTrackType = mode;
        Frame()->GetDrawingToolBar()->grab();
    }
    {
        CDlgPadPopup pads;
        CDlgTrackPopup tracks;
        CDlgCurrentVia via(600, 300);
        pads.grab();
        tracks.grab();
        via.grab();
    }
    EXPECT_TRUE(Missing().empty()) << "bitmaps without a picture: " << Ids();

    // The faces of the palette buttons are drawn, each its own.
    QDir().mkpath(QStringLiteral(TAVO_BUILD_DIR "/screens"));
    Frame()->GetDrawingToolBar()->grab().save(
        QStringLiteral(TAVO_BUILD_DIR "/screens/drawing-toolbar.png"));
    QList<QImage> faces;
    for (int i = 0; i < 4; ++i) {
        const QImage face = Frame()->GetPaletteButton(i)->grab().toImage();
        for (const QImage& other : faces)
            EXPECT_NE(face, other) << "palette button " << i;
        faces.append(face);
        int drawn = 0;
        const QRgb background = face.pixel(1, 1);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                drawn += face.pixel(x, y) != background;
        EXPECT_GE(drawn, 40) << "palette button " << i;
    }
    // The status bar's pane pictures.
    for (QLabel* pIcon : Frame()->statusBar()->findChildren<QLabel*>())
        if (pIcon->objectName().endsWith(QLatin1String("Icon"))) {
            SCOPED_TRACE(pIcon->objectName().toStdString());
            EXPECT_FALSE(pIcon->pixmap().isNull());
        }
}

// The illustration of every design rule that has one.
TEST(RulePictures, EveryRuleWithAPictureHasIt)
{
    for (const DesignRuleEntry& rule : kDesignRuleTable) {
        if (rule.pictureId == 0)
            continue;
        SCOPED_TRACE(rule.Row().name);
        EXPECT_FALSE(RulePicture(std::uint32_t(rule.pictureId)).isNull());
    }
}

} // namespace
