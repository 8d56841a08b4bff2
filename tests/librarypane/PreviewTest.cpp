/*
 * Drives CPreviewWnd through its public calls and simulated mouse input, then judges it by the
 * pixels it paints and by the number of objects in the document. The fixture shows a 300 by 200
 * window wired to the host, and the tests hand it objects through ShowObjects. Fit is measured
 * from a grabbed image, so those checks cover the painting as well as the zoom. Placement needs a
 * view in the host, which the placing test sets before it shows a footprint.
 */
#include "librarypane/CPreviewWnd.h"
#include "model/cText.h"
#include "tests/librarypane/FolderFixture.h"

#include <QPushButton>
#include <QTextEdit>

namespace {

class Preview : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        m_pPreview = std::make_unique<CPreviewWnd>();
        m_pPreview->SetHost(&m_host);
        m_pPreview->resize(300, 200);
        m_pPreview->show();
        // A failed assertion here makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPreview.get()));
    }
    void TearDown() override
    {
        // The preview was handed the address of m_host, so it goes before the base fixture is torn
        // down.
        m_pPreview.reset();
        FolderFixture::TearDown();
    }
    void ShowFootprint(int pins)
    {
        CLibraryItem::ObjectList objects;
        objects.push_back(MakeTestFootprint(pins));
        m_pPreview->ShowObjects(std::move(objects), QStringLiteral("a footprint"),
                                QStringLiteral("DIP"));
    }
    // The box of the pixels inside the picture that differ from its grey background.
    QRect DrawnBox()
    {
        // Widget coordinates index this image directly, which holds at a device pixel ratio of 1.
        // The grab paints the window at once, with no wait for a paint event.
        const QImage image = m_pPreview->grab().toImage();
        const QRect picture = m_pPreview->PictureRect();
        const QRgb grey = qRgb(0x80, 0x80, 0x80);
        // Starts null, and uniting with a null rectangle gives the other one, so a picture that is
        // all grey returns an empty box.
        QRect box;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x)
                if (image.pixel(x, y) != grey)
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }
    void ExpectFitted()
    {
        const QRect picture = m_pPreview->PictureRect();
        const QRect box = DrawnBox();
        ASSERT_FALSE(box.isEmpty());
        const double wide = double(box.width()) / picture.width();
        const double high = double(box.height()) / picture.height();
        // The tighter direction decides the zoom: in a 200 by 100 picture, a box of 190 by 50
        // gives 0.95 and 0.5 and passes. The other ratio may be anything up to 0.96.
        EXPECT_NEAR(std::max(wide, high), 0.95, 0.02);
        EXPECT_LE(std::min(wide, high), 0.96);
        EXPECT_NEAR(box.center().x(), picture.center().x(), 2);
        EXPECT_NEAR(box.center().y(), picture.center().y(), 2);
    }

    std::unique_ptr<CPreviewWnd> m_pPreview;
};

TEST_F(Preview, AFootprintFillsNinetyFivePercentCentredAndFollowsAResize)
{
    ShowFootprint(8);
    ExpectFitted();
    const int before = DrawnBox().width();
    m_pPreview->resize(500, 160);
    ExpectFitted();
    // Guards against a stale drawing that keeps its old size after the resize.
    EXPECT_NE(DrawnBox().width(), before);
    m_pPreview->resize(120, 300);
    ExpectFitted();
}

// An item without width or height divided by zero in the zoom; an extent below 1 um now
// counts as 1 um.
TEST_F(Preview, ItemsWithoutExtentDrawWithoutAFault)
{
    // Factories rather than objects, because each preview takes ownership of a fresh one.
    std::vector<std::function<std::unique_ptr<cPCBObject>()>> makers = {
        [] { return MakeTestPad(500, 500, 0, 0); },
        [] {
            auto pTrack = std::make_unique<cTrack>();
            pTrack->SetLayer(1);
            // A single point leaves the track's centre line without length.
            pTrack->AddPoint({100, 100}, nullptr);
            return std::unique_ptr<cPCBObject>(std::move(pTrack));
        },
        [] {
            auto pText = std::make_unique<cText>();
            pText->SetLayer(3);
            return std::unique_ptr<cPCBObject>(std::move(pText));
        },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        CLibraryItem::ObjectList objects;
        objects.push_back(makers[i]());
        m_pPreview->ShowObjects(std::move(objects), {}, QStringLiteral("empty"));
        EXPECT_FALSE(m_pPreview->grab().isNull());
    }
}

TEST_F(Preview, PlaceTwiceMakesTwoCopiesAndTheDescriptionTabIgnoresDoubleClicks)
{
    ShowView();
    // Set before the footprint is shown, since the button is expected to be enabled right after.
    m_host.m_pView = m_pView.get();
    ShowFootprint(4);
    QPushButton* pPlace = m_pPreview->GetPlaceButton();
    ASSERT_TRUE(pPlace->isEnabled());
    const std::size_t before = m_pDoc->GetObjects().size();
    QTest::mouseClick(pPlace, Qt::LeftButton);
    QTest::mouseClick(pPlace, Qt::LeftButton);
    EXPECT_EQ(m_pDoc->GetObjects().size(), before + 2);
    // The preview still holds its one object after two placements, so the same footprint can be
    // placed again.
    EXPECT_EQ(m_pPreview->GetObjects().size(), 1u);

    const QPoint inPicture = m_pPreview->PictureRect().center();
    QTest::mouseDClick(m_pPreview.get(), Qt::LeftButton, {}, inPicture);
    EXPECT_EQ(m_pDoc->GetObjects().size(), before + 3);
    QTest::mouseClick(m_pPreview.get(), Qt::LeftButton, {},
                      m_pPreview->TabRect(CPreviewWnd::kDescriptionTab).center());
    // Fatal, because the double click below proves nothing unless the description tab is active.
    ASSERT_EQ(m_pPreview->GetActiveTab(), CPreviewWnd::kDescriptionTab);
    EXPECT_TRUE(m_pPreview->GetDescriptionEdit()->isVisible());
    EXPECT_EQ(m_pPreview->GetDescriptionEdit()->toPlainText(), QStringLiteral("a footprint"));
    QTest::mouseDClick(m_pPreview.get(), Qt::LeftButton, {}, QPoint(m_pPreview->width() / 2, 4));
    EXPECT_EQ(m_pDoc->GetObjects().size(), before + 3);

    // An empty preview has nothing to place.
    m_pPreview->ShowObjects({}, {}, {});
    EXPECT_FALSE(pPlace->isEnabled());
}

} // namespace
