/*
 * Exercises the Rotate, Renumber Pads and Array Paste dialogs through simulated input, then the
 * view-level calls that run them and hand back their results. A test sets a dialog's members,
 * calls Load to fill the fields, acts on the form, presses OK and reads the members again.
 * Refusals are recognised by the dialog staying open and by the last message in the scripted UI
 * services. The final test replaces the modal run with a lambda that fills in the form and accepts
 * it.
 */
#include "dialogs/CDlgArrayPaste.h"
#include "dialogs/CDlgRenumberPads.h"
#include "dialogs/CDlgRotate.h"
#include "dialogs/CUpDown.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgArrayPaste.h"
#include "dialogs/ui_CDlgRenumberPads.h"
#include "dialogs/ui_CDlgRotate.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "view/CTavopcbView.h"
#include "view/PadRenumbering.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QToolButton>

namespace {

class EditDialogs : public testing::Test {
protected:
    CScriptedUiServices m_ui;
    // Built from m_ui's address and destroyed before it, so the order of these two members
    // matters.
    CUiServicesScope m_scope{&m_ui};

    // Sets the fields, presses OK; true when the dialog closed.
    static bool PressOk(QDialog& dlg)
    {
        // Cleared so that an acceptance from an earlier press on the same dialog can't pass for
        // this one; several tests press OK repeatedly on one dialog.
        dlg.setResult(0);
        QTest::mouseClick(dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        return dlg.result() == QDialog::Accepted;
    }
    // A failed ASSERT leaves just this helper, not the calling test, which goes on with its own
    // checks.
    static void Screenshot(QDialog& dlg, const char* name)
    {
        const QString path = GrabToPng(dlg, QString::fromLatin1(name));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 100);
    }
};

TEST_F(EditDialogs, RotateChecksTheRangeAndGivesAngleAndDirection)
{
    CDlgRotate dlg;
    // Members are set before Load, which copies them into the fields; the fields are checked right
    // after it.
    dlg.m_angle = 45.0f;
    dlg.Load();
    EXPECT_EQ(dlg.Form().angleEdit->text(), QStringLiteral("45"));
    EXPECT_TRUE(dlg.Form().antiClockwiseRadio->isChecked());
    Screenshot(dlg, "CDlgRotate");

    // The spin steps from the angle's whole part.
    Q_EMIT dlg.Spin()->Stepped(1);
    EXPECT_EQ(dlg.Form().angleEdit->text(), QStringLiteral("46"));
    // They stepped from the angle at opening, not from a typed one: 100 up gave 46.
    Type(dlg.Form().angleEdit, QStringLiteral("100.7"));
    // The step starts from the whole part of the typed text: 100.7 gives 100, and one up is 101.
    QTest::mouseClick(dlg.Spin()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.Form().angleEdit->text(), QStringLiteral("101"));
    Type(dlg.Form().angleEdit, QStringLiteral("-360"));
    // -360 is the lower end of the range, so a step down leaves the text as it is.
    QTest::mouseClick(dlg.Spin()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.Form().angleEdit->text(), QStringLiteral("-360"));

    // Half a degree above the upper end: the range check looks at the fraction as well, not at the
    // whole part 360.
    Type(dlg.Form().angleEdit, QStringLiteral("360.5"));
    EXPECT_FALSE(PressOk(dlg));
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Please enter a number between -360 and 360."));

    Type(dlg.Form().angleEdit, QStringLiteral("12.34"));
    QTest::mouseClick(dlg.Form().clockwiseRadio, Qt::LeftButton);
    ASSERT_TRUE(PressOk(dlg));
    EXPECT_FLOAT_EQ(dlg.m_angle, 12.34f);
    EXPECT_EQ(dlg.m_direction, CDlgRotate::kClockwise);
}

TEST_F(EditDialogs, RenumberPadsFollowsTheArrangement)
{
    CDlgRenumberPads dlg;
    dlg.m_startText = QStringLiteral("1");
    dlg.m_secondaryAxisName = QStringLiteral("X");
    dlg.m_alphanumericGrid = 0;
    dlg.m_arrangement = CDlgRenumberPads::kLinear;
    dlg.m_primaryAxis = 0;
    dlg.m_startAngle = 0;
    dlg.m_firstOrder = dlg.m_secondOrder = CDlgRenumberPads::kIncreasing;
    dlg.Load();
    auto& f = dlg.Form();
    // The start angle belongs to the radial arrangement and the alphanumeric grid to the linear
    // one, so switching the arrangement swaps which of the two is enabled.
    EXPECT_FALSE(f.startAngleCombo->isEnabled());
    EXPECT_TRUE(f.alphanumericCheck->isEnabled());
    EXPECT_EQ(f.primaryAxis0Radio->text(), QStringLiteral("X"));
    EXPECT_EQ(f.secondaryAxisLabel->text(), QStringLiteral("Y"));
    Screenshot(dlg, "CDlgRenumberPads");

    QTest::mouseClick(f.radialRadio, Qt::LeftButton);
    EXPECT_TRUE(f.startAngleCombo->isEnabled());
    EXPECT_FALSE(f.alphanumericCheck->isEnabled());
    EXPECT_EQ(f.primaryAxis0Radio->text(), QStringLiteral("Angle"));
    EXPECT_EQ(f.primaryAxis1Radio->text(), QStringLiteral("Radius"));
    EXPECT_EQ(f.secondaryAxisLabel->text(), QStringLiteral("Radius"));
    // The label names whichever axis is not primary: with Radius chosen as primary, Angle is left
    // as the secondary one.
    QTest::mouseClick(f.primaryAxis1Radio, Qt::LeftButton);
    EXPECT_EQ(f.secondaryAxisLabel->text(), QStringLiteral("Angle"));

    // The combo is editable, so a text that is no whole number can get in and has to be refused at
    // OK.
    f.startAngleCombo->setEditText(QStringLiteral("4.5"));
    EXPECT_FALSE(PressOk(dlg));
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Please enter an integer."));
    // The third list entry stands for 90 degrees, as the stored start angle shows after OK.
    f.startAngleCombo->setCurrentIndex(2);
    Type(f.startTextEdit, QStringLiteral("R7"));
    ASSERT_TRUE(PressOk(dlg));
    EXPECT_EQ(dlg.m_startAngle, 90);
    EXPECT_EQ(dlg.m_startText, QStringLiteral("R7"));
    EXPECT_EQ(dlg.m_arrangement, CDlgRenumberPads::kRadial);
    EXPECT_EQ(dlg.m_primaryAxis, 1);
}

TEST_F(EditDialogs, ArrayPasteLimitsAndLabels)
{
    // Gives both array tests the same start: a grid of 25.4 by 12.7 mm, loaded into the linear
    // arrangement.
    auto open = [](CDlgArrayPaste& dlg) {
        dlg.m_gridSpacingX = 25.4;
        dlg.m_gridSpacingY = 12.7;
        dlg.m_gridUnits = kUnitsMM;
        dlg.Load();
    };
    {
        CDlgArrayPaste dlg;
        open(dlg);
        auto& f = dlg.Form();
        EXPECT_EQ(f.spacing1Edit->text(), QStringLiteral("25.4"));
        EXPECT_EQ(f.spacing2Edit->text(), QStringLiteral("12.7"));
        EXPECT_FALSE(f.startAngleEdit->isEnabled());
        EXPECT_EQ(f.spacing1Label->text(), QStringLiteral("&Horizontal"));
        Screenshot(dlg, "CDlgArrayPaste");

        // Untyped spacings follow the units.
        f.unitsCombo->setCurrentIndex(kUnitsMil);
        // Qt emits activated for a user's choice, not for setCurrentIndex, so it is sent by hand
        // to act as a real selection would.
        Q_EMIT f.unitsCombo->activated(kUnitsMil);
        // 25.4 mm is 1000 mil.
        EXPECT_EQ(f.spacing1Edit->text(), QStringLiteral("1000"));

        // 100 x 51 = 5100 items break the limit. The spacings are zero so that the 300 mm extent
        // check can't be the one that refuses.
        Type(f.count1Edit, QStringLiteral("100"));
        Type(f.count2Edit, QStringLiteral("51"));
        Type(f.spacing1Edit, QStringLiteral("0"));
        Type(f.spacing2Edit, QStringLiteral("0"));
        EXPECT_FALSE(PressOk(dlg));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Array size is limited to 5000"));
        // 100 x 50 is exactly 5000, which is still accepted.
        Type(f.count2Edit, QStringLiteral("50"));
        ASSERT_TRUE(PressOk(dlg));

        // 1000 mil x 12 is 304.8 mm.
        Type(f.count1Edit, QStringLiteral("12"));
        Type(f.count2Edit, QStringLiteral("1"));
        Type(f.spacing1Edit, QStringLiteral("1000"));
        EXPECT_FALSE(PressOk(dlg));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Horizontal count x spacing exceeds 300 mm"));
        // 11 x 25.4 mm = 279.4 mm, back within the 300 mm.
        Type(f.count1Edit, QStringLiteral("11"));
        EXPECT_TRUE(PressOk(dlg));
        // One above the highest count for a single field, which is reported as a range error.
        Type(f.count1Edit, QStringLiteral("1001"));
        EXPECT_FALSE(PressOk(dlg));
        EXPECT_EQ(m_ui.LastMessage(),
                  QStringLiteral("Please enter an integer between 1 and 1000."));
    }
    {
        CDlgArrayPaste dlg;
        open(dlg);
        auto& f = dlg.Form();
        QTest::mouseClick(f.radialRadio, Qt::LeftButton);
        // The radial arrangement has its own first spacing, 45 degrees, instead of the grid's
        // 25.4.
        EXPECT_EQ(f.spacing1Edit->text(), QStringLiteral("45"));
        EXPECT_EQ(f.spacing1Label->text(), QStringLiteral("Angular (Deg CCW)"));
        EXPECT_FALSE(f.count1Edit->isEnabled()); // "360 Degrees" is on
        EXPECT_TRUE(f.startAngleEdit->isEnabled());
        Screenshot(dlg, "CDlgArrayPasteRadial");
        Type(f.spacing2Edit, QStringLiteral("10"));
        // 31 rings of 10 mm reach 310 mm; the 30 typed next give exactly 300, which is accepted.
        Type(f.count2Edit, QStringLiteral("31"));
        EXPECT_FALSE(PressOk(dlg));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Radial count x spacing exceeds 300 mm."));
        Type(f.count2Edit, QStringLiteral("30"));
        ASSERT_TRUE(PressOk(dlg));
        // With the full circle on, the count is derived from the angle: 360 / 45 = 8. It is stored
        // and also written back to the disabled edit.
        EXPECT_EQ(dlg.m_count1, 8);
        EXPECT_EQ(f.count1Edit->text(), QStringLiteral("8"));
        // "360 Degrees" at 1 degree pastes 360 copies per ring: 360 x 600 passed the limit,
        // which looked at the count shown (8) before it was worked out.
        Type(f.spacing1Edit, QStringLiteral("1"));
        Type(f.count2Edit, QStringLiteral("600"));
        // 600 x 0.1 mm is just 60 mm, so the extent check passes and the item limit has to catch
        // this input.
        Type(f.spacing2Edit, QStringLiteral("0.1"));
        EXPECT_FALSE(PressOk(dlg));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Array size is limited to 5000"));
        // 360 x 13 = 4680 fits under 5000; 14 rings would make 5040.
        Type(f.count2Edit, QStringLiteral("13"));
        ASSERT_TRUE(PressOk(dlg));
        EXPECT_EQ(dlg.m_count1, 360);
        Type(f.spacing1Edit, QStringLiteral("0.5"));
        EXPECT_FALSE(PressOk(dlg));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Minimum Angular displacement is 1 degree."));
        // Back to linear: the angular spacing is kept, the grid spacing comes back.
        QTest::mouseClick(f.linearRadio, Qt::LeftButton);
        QTest::mouseClick(f.radialRadio, Qt::LeftButton);
        EXPECT_EQ(f.spacing1Edit->text(), QStringLiteral("0.5"));
    }
}

TEST_F(EditDialogs, ViewDialogsHandBackTheArrangement)
{
    // Stored settings are cleared before CAppSettings is built, so values left by another test
    // can't reach the dialogs.
    ClearTestSettings();
    CAppSettings app;
    CTavopcbView view;
    view.GetSnapGrid().SetSpacing(1.27, 2.54, kUnitsMM);
    CViewDialogs dialogs;
    dialogs.SetDialogRunner([](QDialog& dlg) {
        auto& f = static_cast<CDlgArrayPaste&>(dlg).Form();
        // The dialog opens at ten times the snap grid: 1.27 becomes 12.7 and 2.54 becomes 25.4.
        EXPECT_EQ(f.spacing1Edit->text(), QStringLiteral("12.7"));
        EXPECT_EQ(f.spacing2Edit->text(), QStringLiteral("25.4"));
        QTest::mouseClick(f.radialRadio, Qt::LeftButton);
        Type(f.spacing2Edit, QStringLiteral("10"));
        Type(f.startAngleEdit, QStringLiteral("30"));
        // accept() is called directly in place of a click on OK; the returned result tells
        // RunArrayPaste whether to take the values over.
        dlg.accept();
        return dlg.result();
    });
    CArrayPasteParams params;
    ASSERT_TRUE(dialogs.RunArrayPaste(view, params));
    EXPECT_TRUE(params.radial);
    // No count was typed: 8 is again 360 / 45, worked out while accepting.
    EXPECT_EQ(params.count1, 8);
    EXPECT_EQ(params.spacing1, 45.0);
    EXPECT_EQ(params.spacing2, 10.0);
    EXPECT_EQ(params.startAngle, 30);
    EXPECT_EQ(params.units, kUnitsMM);

    dialogs.SetDialogRunner([](QDialog& dlg) {
        // The cast is unchecked and relies on the call below opening a CDlgRotate.
        auto& f = static_cast<CDlgRotate&>(dlg).Form();
        EXPECT_EQ(f.angleEdit->text(), QStringLiteral("45"));
        QTest::mouseClick(f.clockwiseRadio, Qt::LeftButton);
        dlg.accept();
        return dlg.result();
    });
    double degrees = 45.0;
    bool clockwise = false;
    ASSERT_TRUE(dialogs.RunRotateAngle(view, degrees, clockwise));
    EXPECT_EQ(degrees, 45.0);
    EXPECT_TRUE(clockwise);

    // Renumber Pads opens on "1", linear, X first, both increasing.
    dialogs.SetDialogRunner([](QDialog& dlg) {
        auto& f = static_cast<CDlgRenumberPads&>(dlg).Form();
        EXPECT_EQ(f.startTextEdit->text(), QStringLiteral("1"));
        EXPECT_TRUE(f.linearRadio->isChecked());
        EXPECT_TRUE(f.primaryAxis0Radio->isChecked());
        EXPECT_TRUE(f.firstIncreasingRadio->isChecked());
        EXPECT_TRUE(f.secondIncreasingRadio->isChecked());
        QTest::mouseClick(f.radialRadio, Qt::LeftButton);
        QTest::mouseClick(f.primaryAxis1Radio, Qt::LeftButton);
        QTest::mouseClick(f.secondDecreasingRadio, Qt::LeftButton);
        f.startAngleCombo->setEditText(QStringLiteral("90"));
        Type(f.startTextEdit, QStringLiteral("P1"));
        dlg.accept();
        return dlg.result();
    });
    PadRenumberChoice choice;
    ASSERT_TRUE(dialogs.RunRenumberPads(view, choice));
    EXPECT_EQ(choice.start, QStringLiteral("P1"));
    EXPECT_TRUE(choice.radial);
    EXPECT_FALSE(choice.primaryIsFirstAxis);
    EXPECT_FALSE(choice.primaryDecreasing);
    EXPECT_TRUE(choice.secondaryDecreasing);
    EXPECT_EQ(choice.startAngle, 90);
    // The signs go by axis, not by rank. The second axis is primary and increasing, so s2 is +1;
    // the first is secondary and decreasing, so s1 is -1. The start angle turns from 90 degrees
    // into 900 tenths.
    const PadSortSettings settings = choice.SortSettings();
    EXPECT_EQ(settings.s1, -1);
    EXPECT_EQ(settings.s2, +1);
    EXPECT_EQ(settings.start, 900);
    // A cancelled dialog must make the call return false.
    dialogs.SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(dialogs.RunRenumberPads(view, choice));
}

} // namespace
