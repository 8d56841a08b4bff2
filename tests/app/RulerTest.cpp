/*
 * Checks the rulers of a board window, from the arithmetic of their ticks to clicks, drags and
 * typed positions of guides. The tick tests need no window: they hand a range, a scale and a unit
 * to CRulerBar::ComputeTicks and look at the steps that come back. The window tests share a
 * fixture that starts the program, brings a board window to a fixed size and then sends real mouse
 * and key events. A click gives a guide and opens its popup, so most window tests begin with one
 * and then work on guide 0. Guides are kept as absolute positions, and the origin has to be
 * subtracted before they compare with displayed values.
 */
#include "app/CChildFrame.h"
#include "app/CGuidePosDlg.h"
#include "app/CRulerBar.h"
#include "model/DisplayUnits.h"
#include "platform/CCommandRouter.h"
#include "platform/CProfile.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

// One row of the step table: the zoom and unit that go in, and the major and minor step expected,
// both counted in that unit.
struct TickCase {
    const char* name;
    std::int32_t units;
    double scale;
    double major;
    double minor;
};

class RulerTicksTable : public testing::TestWithParam<TickCase> {};

TEST_P(RulerTicksTable, MajorAndMinorStepsFollowTheZoomInEachUnit)
{
    // The tolerance is relative because the steps run from 0.005 to 2000, and values such as 0.1
    // have no exact binary form.
    const TickCase& c = GetParam();
    const RulerTicks t = CRulerBar::ComputeTicks(0, 100, c.scale, c.units);
    EXPECT_NEAR(t.majorStep, c.major, c.major * 1e-9);
    EXPECT_NEAR(t.minorStep, c.minor, c.minor * 1e-9);
}

// The rows cover each first digit a major step can have: 1 is split into 10 minor steps (1 and
// 0.1), 2 into 4 (20 and 5) and 5 into 5 (50 and 10). The mil rows are the inch rows times 1000,
// so a change to one set must be made in the other.
INSTANTIATE_TEST_SUITE_P(Units, RulerTicksTable,
                         testing::Values(TickCase{"mm_1", kUnitsMM, 1.0, 20, 5},
                                         TickCase{"inch_1", kUnitsInch, 1.0, 1, 0.1},
                                         TickCase{"mil_1", kUnitsMil, 1.0, 1000, 100},
                                         TickCase{"mm_04", kUnitsMM, 0.4, 50, 10},
                                         TickCase{"mm_30", kUnitsMM, 30, 1, 0.1},
                                         TickCase{"inch_04", kUnitsInch, 0.4, 2, 0.5},
                                         TickCase{"inch_30", kUnitsInch, 30, 0.02, 0.005},
                                         TickCase{"mil_04", kUnitsMil, 0.4, 2000, 500},
                                         TickCase{"mil_30", kUnitsMil, 30, 20, 5}),
                         [](const testing::TestParamInfo<TickCase>& tick) {
                             // GoogleTest takes only letters, digits and underscores here and
                             // wants each name once, hence mm_04 for a scale of 0.4.
                             return std::string(tick.param.name);
                         });

TEST(RulerTicks, NegativeRangesGetMajorIndexesBelowZero)
{
    // At this scale the major step is 20 mm. The start, -50 / 20 = -2.5, goes down to -3, where
    // cutting off the fraction would give -2; the end, -0.5, goes up to 0. The ticks at -60 and 0
    // thus enclose the range.
    const RulerTicks t = CRulerBar::ComputeTicks(-50, -10, 1.0, kUnitsMM);
    EXPECT_EQ(t.firstMajor, -3);
    EXPECT_EQ(t.lastMajor, 0);
}

// floor(log10 d) may land a decade low at exact powers of ten, which once gave a first digit
// of 10; over the whole zoom range a major step is 1, 2 or 5 times a power of ten and has at
// least one positive minor step.
TEST(RulerTicks, EveryZoomGivesAWholeFirstDigitAndAPositiveMinorStep)
{
    for (std::int32_t units : {kUnitsMM, kUnitsMil, kUnitsInch}) {
        // Multiplying by 1.0137 gives a little over a thousand scales that fall all over each
        // decade, not on round values.
        for (double scale = 0.001; scale <= 2000; scale *= 1.0137) {
            // The second scale depends on the unit alone: it makes 1000 display units come out at
            // 300, a round case that the sweep itself would hardly meet.
            for (double s : {scale, 300.0 / (FromDisplayUnits(1.0, units) * 1000.0)}) {
                SCOPED_TRACE(testing::Message() << "units " << units << " scale " << s);
                const RulerTicks t = CRulerBar::ComputeTicks(-10, 10, s, units);
                // Splits the step into a first digit and a power of ten: 0.02 gives e = 0.01 and m
                // = 2. The 1e-9 keeps a logarithm that lands just under a whole number from
                // dropping a decade, which would make m 10 here and fail a correct step.
                const double e = std::pow(10.0, std::floor(std::log10(t.majorStep) + 1e-9));
                const double m = t.majorStep / e;
                EXPECT_TRUE(std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 ||
                            std::fabs(m - 5) < 1e-6)
                    << m;
                EXPECT_GE(t.subdivisions, 1);
                EXPECT_GT(t.minorStep, 0);
            }
        }
    }
}

// A real board window with its rulers, in the program as it starts.
class Rulers : public AppShellFixture {
protected:
    // The window is taken out of its maximised state before it is resized, and the events are
    // processed so that the layout has settled before a test asks for widths or pixels. Each
    // pointer is asserted before use, since a failed cast gives nullptr.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        m_pFrame = dynamic_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow());
        ASSERT_NE(m_pFrame, nullptr);
        m_pFrame->showNormal();
        m_pFrame->resize(700, 500);
        QCoreApplication::processEvents();
        m_pView = dynamic_cast<CTavopcbView*>(m_pFrame->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        m_pRuler = m_pFrame->GetTopRuler();
        ASSERT_NE(m_pRuler, nullptr);
        ASSERT_TRUE(m_pRuler->isVisible());
        m_pFrame->UpdateRulers(3);
    }
    // A pixel of the tick area away from guides and the buttons.
    int ClickX() const { return m_pRuler->width() / 2 + 3; }
    // Takes the viewport only, so a mark painted on the ruler does not count as a change in the
    // view.
    QImage ViewPicture() const { return m_pView->viewport()->grab().toImage(); }

    // Borrowed from the running program; the fixture does not delete them.
    CChildFrame* m_pFrame = nullptr;
    CTavopcbView* m_pView = nullptr;
    CRulerBar* m_pRuler = nullptr;
};

TEST_F(Rulers, AClickMakesOneGuideOnTheNearestMinorTickAndTheViewDrawsItUnderTheMark)
{
    const QImage before = ViewPicture();
    QTest::mouseClick(m_pRuler, Qt::LeftButton, {}, QPoint(ClickX(), 11));
    ASSERT_EQ(m_pRuler->GetGuideCount(), 1);
    ASSERT_EQ(m_pFrame->GetGuideCount(), 1);

    // Turned into the displayed value, measured from the origin, because that is the form
    // ValueAtPixel and SnapToTicks work in.
    const double value =
        ToDisplayUnits(m_pRuler->GetGuide(0) - m_pRuler->GetOrigin(), CurrentDisplayUnits());
    // SnapToTicks changes its argument in place, so after the assertion this holds the tick's
    // value and no longer the pixel's.
    double snapped = m_pRuler->ValueAtPixel(ClickX());
    ASSERT_TRUE(m_pRuler->SnapToTicks(snapped));
    EXPECT_NEAR(value, snapped, 1e-9);

    // The only columns of the view that changed are the guide line's, under the ruler's mark.
    QCoreApplication::processEvents();
    const QImage after = ViewPicture();
    ASSERT_EQ(before.size(), after.size());
    // Only x is kept, so a vertical line that differs in hundreds of rows still leaves a single
    // entry.
    std::set<int> changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed.insert(x);
    ASSERT_EQ(changed.size(), 1u);
    // Ruler and viewport have different left edges, so the ruler's zero goes through global
    // coordinates before the mark's pixel is added. floor(x + 0.5) rounds halves upwards on both
    // sides of zero: -2.5 becomes -2, where std::round would give -3.
    const int markInView =
        m_pView->viewport()->mapFromGlobal(m_pRuler->mapToGlobal(QPoint(0, 0))).x() +
        m_pRuler->PixelOfLogical(std::floor(m_pRuler->GetGuide(0) * m_pRuler->GetScale() + 0.5));
    EXPECT_EQ(*changed.begin(), markInView);
    // Nothing more is checked; this guide on the left ruler is there for the saved picture.
    QTest::mouseClick(m_pFrame->GetLeftRuler(), Qt::LeftButton, {}, QPoint(11, 150));
    QCoreApplication::processEvents();
    m_pFrame->grab().save(TestOutputPath(QStringLiteral("tavo-rulers.png")));
}

TEST_F(Rulers, ASecondClickNearAGuideSelectsItAndShortDragsLeaveIt)
{
    QTest::mouseClick(m_pRuler, Qt::LeftButton, {}, QPoint(ClickX(), 11));
    ASSERT_EQ(m_pRuler->GetGuideCount(), 1);
    const double guide = m_pRuler->GetGuide(0);
    // The guide snapped to a tick, so its mark need not lie at ClickX; the pixel is worked out
    // again from the stored position.
    const int mark = m_pRuler->PixelOfLogical(std::floor(guide * m_pRuler->GetScale() + 0.5));
    QTest::mouseClick(m_pRuler, Qt::LeftButton, {}, QPoint(mark + 2, 11));
    EXPECT_EQ(m_pRuler->GetGuideCount(), 1);

    // Pressing on the mark itself takes hold of the guide, and nine pixels is still short enough
    // to leave it alone.
    QTest::mousePress(m_pRuler, Qt::LeftButton, {}, QPoint(mark, 11));
    QTest::mouseMove(m_pRuler, QPoint(mark + 9, 11));
    QTest::mouseRelease(m_pRuler, Qt::LeftButton, {}, QPoint(mark + 9, 11));
    EXPECT_EQ(m_pRuler->GetGuideCount(), 1);
    // Compared exactly: the position must be untouched, not moved away and snapped back to nearly
    // the same value.
    EXPECT_EQ(m_pRuler->GetGuide(0), guide);
}

TEST_F(Rulers, DraggingAGuideOntoTheButtonsRemovesIt)
{
    QTest::mouseClick(m_pRuler, Qt::LeftButton, {}, QPoint(ClickX(), 11));
    ASSERT_EQ(m_pRuler->GetGuideCount(), 1);
    const int mark =
        m_pRuler->PixelOfLogical(std::floor(m_pRuler->GetGuide(0) * m_pRuler->GetScale() + 0.5));
    QTest::mousePress(m_pRuler, Qt::LeftButton, {}, QPoint(mark, 11));
    // Forty pixels from the right end lies over the buttons, and a guide released there is
    // dropped.
    QTest::mouseMove(m_pRuler, QPoint(m_pRuler->width() - 40, 11));
    QTest::mouseRelease(m_pRuler, Qt::LeftButton, {}, QPoint(m_pRuler->width() - 40, 11));
    EXPECT_EQ(m_pRuler->GetGuideCount(), 0);
    // A plain click on the ruler opens the popup, so the release that removes a guide must not
    // leave it showing.
    EXPECT_FALSE(m_pRuler->GuidePopup()->isVisible());
}

// A text that is not a number left the guide where it was; it reads as 0, as a number is read
// from its leading digits. Fixture: a guide made by a click, then the texts typed with Enter,
// each into the popup of a guide made by a click at the same spot.
TEST_F(Rulers, TypedPositionsMoveTheGuideExactlyAndANonNumberMovesItToZero)
{
    QTest::mouseClick(m_pRuler, Qt::LeftButton, {}, QPoint(ClickX(), 11));
    CGuidePosDlg* pPopup = m_pRuler->GuidePopup();
    ASSERT_TRUE(pPopup->isVisible());
    // Found by object name, so renaming either widget in the dialog stops the test at the
    // assertions below.
    auto* pEdit = pPopup->findChild<QLineEdit*>(QStringLiteral("valueEdit"));
    auto* pUnits = pPopup->findChild<QComboBox*>(QStringLiteral("unitsCombo"));
    ASSERT_NE(pEdit, nullptr);
    ASSERT_NE(pUnits, nullptr);

    // Before typing, a unit change converts the shown value.
    const double position = m_pRuler->GetGuide(0) - m_pRuler->GetOrigin();
    // The unit constant doubles as the combo's index, so the entries must stay in the order of the
    // constants.
    pUnits->setCurrentIndex(kUnitsMil);
    EXPECT_EQ(pEdit->text().toDouble(), CGuidePosDlg::RoundedValue(position, kUnitsMil));

    pEdit->selectAll();
    QTest::keyClicks(pEdit, QStringLiteral("12.5"));
    // After typing, a unit change keeps the text: it is read in the chosen unit.
    pUnits->setCurrentIndex(kUnitsMM);
    // The combo already stood on mil, so it goes to mm and back to make real changes of unit.
    pUnits->setCurrentIndex(kUnitsMil);
    EXPECT_EQ(pEdit->text(), QStringLiteral("12.5"));
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_FALSE(pPopup->isVisible());
    EXPECT_NEAR(m_pRuler->GetGuide(0) - m_pRuler->GetOrigin(), FromDisplayUnits(12.5, kUnitsMil),
                1e-12);

    // Only leading digits count: "x1" starts with a letter and gives 0, while "7.5 mil" stops at
    // the space and gives 7.5.
    const struct {
        const char* typed;
        double mil;
    } texts[] = {{"x1", 0}, {"7.5 mil", 7.5}, {"", 0}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.typed);
        QTest::mouseClick(m_pRuler, Qt::LeftButton, {}, QPoint(ClickX(), 11));
        ASSERT_TRUE(pPopup->isVisible());
        // Earlier guides stay on the ruler, so the one just made is the last; its index is taken
        // before Enter moves it.
        const int guide = m_pRuler->GetGuideCount() - 1;
        pUnits->setCurrentIndex(kUnitsMil);
        // Delete empties the field on its own, so the result does not hang on typed keys replacing
        // a selection.
        pEdit->selectAll();
        QTest::keyClick(pEdit, Qt::Key_Delete);
        QTest::keyClicks(pEdit, QString::fromLatin1(t.typed));
        QTest::keyClick(pEdit, Qt::Key_Return);
        EXPECT_FALSE(pPopup->isVisible());
        EXPECT_NEAR(m_pRuler->GetGuide(guide) - m_pRuler->GetOrigin(),
                    FromDisplayUnits(t.mil, kUnitsMil), 1e-12);
    }
}

TEST_F(Rulers, TheCloseButtonHidesBothRulersForLaterWindowsAndExitStoresIt)
{
    ASSERT_TRUE(GetCommandRouter().SendCommand(CRulerBar::kIdHideRulers));
    EXPECT_FALSE(m_pFrame->GetTopRuler()->isVisible());
    EXPECT_FALSE(m_pFrame->GetLeftRuler()->isVisible());
    // The -1 stands for a command that reports no check state at all, which must not pass for
    // unchecked.
    EXPECT_EQ(GetCommandRouter().UpdateCommand(32913).m_check.value_or(-1), 0);
    m_app->OnFileNew();
    QCoreApplication::processEvents();
    auto* pNext = dynamic_cast<CChildFrame*>(Frame()->MdiArea()->activeSubWindow());
    ASSERT_NE(pNext, nullptr);
    ASSERT_NE(pNext, m_pFrame);
    // isVisibleTo asks whether the ruler would show once its window does, so the answer does not
    // depend on the state of the windows around it.
    EXPECT_FALSE(pNext->GetTopRuler()->isVisibleTo(pNext));
    CChildFrame::SaveSettings();
    // The default is 1, so a 0 can only come from the profile.
    EXPECT_EQ(CProfile::GetInt(QStringLiteral("Settings"), QStringLiteral("Rulers"), 1), 0);
    // The menu command shows them again.
    ASSERT_TRUE(GetCommandRouter().SendCommand(32913));
    EXPECT_TRUE(pNext->GetLeftRuler()->isVisibleTo(pNext));
}

} // namespace
