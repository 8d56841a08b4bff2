/*
 * Drives the current-via dialog with simulated clicks and typing, first on its own and then
 * through the view's command 32899. Sizes are held in micrometres and shown in the chosen units,
 * so the checks pair a typed text with the whole number it must become. Messages go to scripted UI
 * services that a test reads back. The command test installs its own dialog runner and puts the
 * former view UI back before its locals go.
 */
#include "dialogs/CDlgCurrentVia.h"
#include "dialogs/CUpDown.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgCurrentVia.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "view/CTavopcbView.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

#include <functional>

namespace {

class CurrentVia : public testing::Test {
protected:
    // GoogleTest calls this after the fixture's members are built, so m_app already exists when
    // the stored settings are cleared.
    void SetUp() override { ClearTestSettings(); }

    // The result is reset to 0 (Rejected) first. A refused OK leaves the dialog open without
    // setting a result, and an earlier acceptance would otherwise be read as a new one.
    static bool PressOk(QDialog& dlg)
    {
        dlg.setResult(0);
        QTest::mouseClick(dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        return dlg.result() == QDialog::Accepted;
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    // Declared after m_ui because it takes its address; members are destroyed in reverse, so the
    // scope ends while the services still exist.
    CUiServicesScope m_scope{&m_ui};
};

TEST_F(CurrentVia, OpensInTheDisplayUnitsAndReExpressesUntypedFields)
{
    CDlgCurrentVia dlg(1270, 700);
    Ui::CDlgCurrentVia& ui = dlg.Form();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Current Via"));
    EXPECT_EQ(ui.diameterEdit->text(), QStringLiteral("1.27"));
    EXPECT_EQ(ui.holeEdit->text(), QStringLiteral("0.7"));
    const QString path = GrabToPng(dlg, QStringLiteral("CDlgCurrentVia"));
    EXPECT_GT(QImage(path).width(), 100);

    // One mil is 25.4 um: 1270 / 25.4 = 50, and 700 / 25.4 = 27.56, shown as 27.6.
    ui.unitsCombo->setCurrentIndex(kUnitsMil);
    EXPECT_EQ(ui.diameterEdit->text(), QStringLiteral("50"));
    EXPECT_EQ(ui.holeEdit->text(), QStringLiteral("27.6"));
    // A typed number stays when the units change and is read in the units shown on OK.
    Type(ui.holeEdit, QStringLiteral("20"));
    ui.unitsCombo->setCurrentIndex(kUnitsInch);
    EXPECT_EQ(ui.diameterEdit->text(), QStringLiteral("0.05"));
    EXPECT_EQ(ui.holeEdit->text(), QStringLiteral("20"));
    ui.unitsCombo->setCurrentIndex(kUnitsMil);
    ASSERT_TRUE(PressOk(dlg));
    // The untouched diameter is not converted back, so rounding never changes it.
    EXPECT_EQ(dlg.Diameter(), 1270);
    // 20 was typed, and mil is the unit at OK: 20 x 25.4 = 508 um.
    EXPECT_EQ(dlg.Hole(), 508);
}

TEST_F(CurrentVia, OkChecksHoleAgainstDiameterZeroAndThirtyMillimetres)
{
    struct Case {
        const char* diameter;
        const char* hole;
        const char* message; // nullptr: accepted
    };
    // The rows also pin which message wins. 0 / -1 passes the comparison with the hole, since 0 is
    // larger than -1, and so reaches the zero check. 30 itself is accepted, 31 is not.
    const Case cases[] = {
        {"1", "1", "Via diameter must be larger than hole"},
        {"1", "1.5", "Via diameter must be larger than hole"},
        {"1", "0", "Please enter a number larger than zero"},
        {"0", "-1", "Please enter a number larger than zero"},
        {"31", "1", "Maximum via size is 30mm"},
        {"30", "1", nullptr},
        {"0.6", "0.3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.diameter) + " / " + c.hole);
        m_ui.ClearRecord();
        CDlgCurrentVia dlg(1270, 700);
        dlg.show();
        Type(dlg.Form().diameterEdit, QString::fromLatin1(c.diameter));
        Type(dlg.Form().holeEdit, QString::fromLatin1(c.hole));
        EXPECT_EQ(PressOk(dlg), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(MessageTexts(m_ui), QStringList{QString::fromLatin1(c.message)});
        } else {
            EXPECT_TRUE(m_ui.Messages().empty());
        }
        // What was typed is kept in micrometres either way.
        EXPECT_EQ(dlg.Diameter(),
                  MicrometresFromDisplayUnits(QString::fromLatin1(c.diameter).toDouble(), 0));
    }
}

TEST_F(CurrentVia, PresetsAndSpinsMarkTheFieldTyped)
{
    CDlgCurrentVia dlg(1270, 700);
    Ui::CDlgCurrentVia& ui = dlg.Form();
    dlg.show();
    ui.unitsCombo->setCurrentIndex(kUnitsInch);
    dlg.ChoosePreset(true, 5);
    EXPECT_EQ(ui.holeEdit->text(), QStringLiteral("0.036"));
    EXPECT_TRUE(ui.holeEdit->isModified());
    EXPECT_FALSE(ui.diameterEdit->isModified());
    EXPECT_DOUBLE_EQ(CDlgCurrentVia::Preset(false, 1, kUnitsMM), 1.25);
    EXPECT_DOUBLE_EQ(CDlgCurrentVia::Preset(false, 5, kUnitsMil), 150);
    EXPECT_DOUBLE_EQ(CDlgCurrentVia::Preset(true, 0, kUnitsMil), 16);
    // The diameter's spin goes to the next multiple of 0.001 inch.
    dlg.DiameterSpin()->UpButton()->click();
    EXPECT_EQ(ui.diameterEdit->text(), QStringLiteral("0.051"));
    EXPECT_TRUE(ui.diameterEdit->isModified());
    ASSERT_TRUE(PressOk(dlg));
    // 0.036 inch is 914.4 um, stored as 914; the spun 0.051 inch is 1295.4 um, stored as 1295.
    EXPECT_EQ(dlg.Hole(), 914);
    EXPECT_EQ(dlg.Diameter(), 1295);
}

TEST_F(CurrentVia, CommandStoresTheViaInTheSettingsOnlyAfterOk)
{
    CTavopcbDoc doc;
    doc.OnNewDocument();
    CTavopcbView view;
    doc.AddView(&view);
    view.OnInitialUpdate();
    CViewDialogs dialogs;
    IViewUi* pPrevious = SetViewUi(&dialogs);
    std::function<bool(CDlgCurrentVia&)> drive;
    // The runner holds drive by reference, so assigning a new script changes what the next dialog
    // does. A script must be set before the command runs, because calling an empty std::function
    // throws.
    dialogs.SetDialogRunner([&](QDialog& dlg) {
        auto& via = dynamic_cast<CDlgCurrentVia&>(dlg);
        via.show();
        return drive(via) ? QDialog::Accepted : QDialog::Rejected;
    });
    const auto* pCommand = view.FindCommand(32899);
    ASSERT_NE(pCommand, nullptr);

    drive = [](CDlgCurrentVia& dlg) {
        Type(dlg.Form().diameterEdit, QStringLiteral("2"));
        return false;
    };
    pCommand->handler(32899);
    // The rejected dialog had 2 typed in it, yet the setting still holds 1270.
    EXPECT_EQ(GetSettings().m_nVia, 1270);

    drive = [](CDlgCurrentVia& dlg) {
        EXPECT_EQ(dlg.Form().diameterEdit->text(), QStringLiteral("1.27"));
        Type(dlg.Form().diameterEdit, QStringLiteral("2"));
        Type(dlg.Form().holeEdit, QStringLiteral("1"));
        return PressOk(dlg);
    };
    pCommand->handler(32899);
    EXPECT_EQ(GetSettings().m_nVia, 2000);
    EXPECT_EQ(GetSettings().m_nViaHole, 1000);
    // The stored profile entries are checked besides the members, so the values were written out
    // and not just held in memory.
    EXPECT_EQ(GetSettings().GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Via"), 0),
              2000);
    EXPECT_EQ(GetSettings().GetProfileInt(QStringLiteral("Settings"), QStringLiteral("ViaHole"), 0),
              1000);
    // dialogs is a local of this test, so the former UI must be back in place before it is
    // destroyed.
    SetViewUi(pPrevious);
    doc.RemoveView(&view);
}

} // namespace
