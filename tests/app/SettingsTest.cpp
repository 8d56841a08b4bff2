/*
 * Checks how the application object and the print settings take their values from the profile,
 * change them and write them back. Each test starts from a cleared profile, the store they all
 * share, and puts in the keys it needs before loading. Calls that should reach the user interface
 * go to a fake shell that records them, so a test can compare which buttons were repainted and
 * which view hints were sent. The time of writing differs by setting: track and via values are
 * stored at once, units only when the settings are saved on exit.
 */
#include "app/CTavopcbApp.h"
#include "app/IAppShell.h"
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Keeps the calls in order and with repeats, so comparing a whole vector also catches a repaint
// too many.
class FakeShell : public IAppShell {
public:
    void RepaintToolbarButton(std::int32_t id) override { repainted.push_back(id); }
    void UpdateAllBoardViews(UpdateHint hint) override { hints.push_back(hint); }
    std::vector<std::int32_t> repainted;
    std::vector<UpdateHint> hints;
};

// The profile outlives a single test, so without the clearing a value written by one would show up
// as a default in the next.
class Settings : public testing::Test {
protected:
    void SetUp() override { ClearTestSettings(); }
    const QString kSettings = QStringLiteral("Settings");
};

} // namespace

TEST_F(Settings, AFreshProfileGivesTheDefaults)
{
    CTavopcbApp app;
    app.LoadSettings();
    EXPECT_EQ(app.m_nOptions, 15);
    EXPECT_EQ(app.m_nUnits, 0);
    EXPECT_EQ(app.m_nTrackWidth, 500);
    EXPECT_EQ(app.m_nTrackType, 0);
    EXPECT_EQ(app.m_nVia, 1270);
    EXPECT_EQ(app.m_nViaHole, 700);
    for (std::int32_t key : app.m_functionKeys)
        EXPECT_EQ(key, 0);
    EXPECT_EQ(app.m_screenColours[0], 0x808080u);
    EXPECT_EQ(app.m_screenColours[26], 0x009F00u);
    EXPECT_EQ(app.m_screenColours[33], 0x808080u);
    // The order begins with 26 and has 25 at index 31; the two entries after that stay 0.
    EXPECT_EQ(app.m_drawingOrder[0], 26);
    EXPECT_EQ(app.m_drawingOrder[31], 25);
    EXPECT_EQ(app.m_drawingOrder[32], 0);
    EXPECT_EQ(app.m_drawingOrder[33], 0);
}

TEST_F(Settings, StartUpReadsTheStoredValues)
{
    CProfile::WriteInt(kSettings, QStringLiteral("Units"), 2);
    CProfile::WriteInt(kSettings, QStringLiteral("Options"), 3);
    CProfile::WriteInt(kSettings, QStringLiteral("TrackWidth"), 254);
    // The number in the key name is the array index itself, with no shift by one; the check of
    // index 26 below guards that.
    CProfile::WriteInt(kSettings, QStringLiteral("Key27"), 33142);
    // Loading the application's settings also loads its print settings. 0x9F is 159, which differs
    // from the default of 157, so the check can't pass by chance.
    CProfile::WriteInt(QStringLiteral("Printing"), QStringLiteral("Flags"), 0x9F);
    CTavopcbApp app;
    app.LoadSettings();
    EXPECT_EQ(app.m_nUnits, 2);
    EXPECT_EQ(app.m_nOptions, 3);
    EXPECT_EQ(app.m_nTrackWidth, 254);
    EXPECT_EQ(app.m_functionKeys[27], 33142);
    EXPECT_EQ(app.m_functionKeys[26], 0);
    EXPECT_EQ(app.m_printSettings.m_flags, 0x9Fu);
}

TEST_F(Settings, SetUnitsRepaintsTheButtonsAlwaysAndHintsOnlyOnAChange)
{
    CTavopcbApp app;
    FakeShell shell;
    app.SetShell(&shell);
    const std::vector<std::int32_t> buttons = {32791, 32792, 32794};
    // Units are 0 already, so this is the call without a change: the buttons are repainted but the
    // views get no hint.
    app.SetUnits(0);
    EXPECT_EQ(shell.repainted, buttons);
    EXPECT_TRUE(shell.hints.empty());
    // Cleared so that the next comparison sees the repaints of the second call alone.
    shell.repainted.clear();
    app.SetUnits(1);
    EXPECT_EQ(app.m_nUnits, 1);
    EXPECT_EQ(shell.repainted, buttons);
    ASSERT_EQ(shell.hints.size(), 1u);
    EXPECT_EQ(static_cast<int>(shell.hints[0]), 5);
    // Units reach the profile only at exit.
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("Units"), -1), -1);
    // The -1 read before this call means the key was absent, which a default of 0 could not tell
    // from a stored 0.
    app.SaveSettingsOnExit();
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("Units"), -1), 1);
}

TEST_F(Settings, TrackAndViaSettersWriteTheirValuesAndRepaintOnlyTheTrackButton)
{
    CTavopcbApp app;
    FakeShell shell;
    app.SetShell(&shell);
    app.SetTrackWidth(300);
    app.SetTrackType(3);
    // One repaint from each of the two setters. SetVia adds none, so the count is still 2 after
    // it.
    EXPECT_EQ(shell.repainted, (std::vector<std::int32_t>{32792, 32792}));
    app.SetVia(1500, 800);
    EXPECT_EQ(shell.repainted.size(), 2u);
    EXPECT_TRUE(shell.hints.empty());
    // Read back without any save on exit: these setters write to the profile themselves.
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("TrackWidth"), 0), 300);
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("TrackType"), 0), 3);
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("Via"), 0), 1500);
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("ViaHole"), 0), 800);
    EXPECT_EQ(app.m_nVia, 1500);
    EXPECT_EQ(app.m_nViaHole, 800);
    // Without a shell the setters still store and write.
    app.SetShell(nullptr);
    app.SetTrackWidth(400);
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("TrackWidth"), 0), 400);
}

TEST_F(Settings, UIColoursAndTheCurrentApplicationObject)
{
    CTavopcbApp outer;
    EXPECT_EQ(outer.GetUIColour(0), 0xC0C0C0u);
    EXPECT_EQ(outer.GetUIColour(1), 0xFFFFFFu);
    EXPECT_EQ(outer.GetUIColour(2), 0u);
    // An index below the range gives 0 and does not read in front of the table.
    EXPECT_EQ(outer.GetUIColour(-1), 0u);
    EXPECT_EQ(&GetApp(), &outer);
    {
        // Constructing an application makes it the one GetApp returns, and its end brings back the
        // one before. This relies on nested lifetimes, the inner object going first.
        CTavopcbApp inner;
        EXPECT_EQ(&GetApp(), &inner);
    }
    EXPECT_EQ(&GetApp(), &outer);
}

TEST_F(Settings, ProfileDoublesThroughTheApplication)
{
    CTavopcbApp app;
    // Doubles are stored as text with six decimals. -1.25 has an exact binary form and fits in
    // them, so it comes back equal; a value with finer digits would not.
    app.WriteProfileDouble(QStringLiteral("Gerber"), QStringLiteral("Offset"), -1.25);
    EXPECT_EQ(app.GetProfileString(QStringLiteral("Gerber"), QStringLiteral("Offset")),
              QStringLiteral("-1.250000"));
    EXPECT_EQ(app.GetProfileDouble(QStringLiteral("Gerber"), QStringLiteral("Offset"), 0), -1.25);
    EXPECT_EQ(app.GetProfileDouble(QStringLiteral("Gerber"), QStringLiteral("None"), 4.5), 4.5);
}

TEST_F(Settings, PrintSettingsDefaults)
{
    const CPrintSettings ps;
    EXPECT_EQ(ps.m_flags, 157u);
    // 157 is 0x9D; the mask and shift take the colour mode out of it, which is 1 by default.
    EXPECT_EQ((ps.m_flags & CPrintSettings::kColourModeMask) >> CPrintSettings::kColourModeShift,
              1u);
    EXPECT_EQ(ps.m_scale, 1.0);
    // All bits are set but 0 and 26. The mirrored mask below has bits 2, 4, 22 and 24.
    EXPECT_EQ(ps.m_visible, 0xFBFFFFFEu);
    EXPECT_EQ(ps.m_mirrored, 0x01400014u);
    EXPECT_EQ(ps.m_colours[0], 0xFFFFFFu);
    EXPECT_EQ(ps.m_colours[3], 0x00FFFFu);
    EXPECT_EQ(ps.m_colours[26], 0x008000u);
    EXPECT_EQ(ps.m_colours[33], 0xFFFFFFu);
}

TEST_F(Settings, AssignCopiesTheStoredFieldsAndStartsACleanPrintRun)
{
    // Each field gets a value other than its default, so a field that Assign leaves out shows up
    // in the copy.
    CPrintSettings used;
    used.m_flags = 0x7FF;
    used.m_scale = 2.5;
    used.m_inverse = 4;
    used.m_transparent = 8;
    used.m_visible = 6;
    used.m_mirrored = 2;
    used.m_xOffset = -1000;
    used.m_yOffset = 2000000;
    used.m_colours[5] = 0x123456;
    used.m_pageScale = 3.0;
    // The working values of a print run. 77 is none of their defaults, so a value carried over by
    // Assign is noticed.
    std::int32_t* work[] = {&used.m_pages,     &used.m_pagesAcross, &used.m_pagesDown,
                            &used.m_pageStepX, &used.m_pageStepY,   &used.m_tilesAcross,
                            &used.m_tilesDown, &used.m_tileWidth,   &used.m_tileHeight,
                            &used.m_mirrorSum, &used.m_originX,     &used.m_originY};
    for (std::int32_t* w : work)
        *w = 77;
    CPrintSettings copy;
    copy.Assign(used);
    EXPECT_EQ(copy.m_flags, 0x7FFu);
    EXPECT_EQ(copy.m_scale, 2.5);
    EXPECT_EQ(copy.m_inverse, 4u);
    EXPECT_EQ(copy.m_transparent, 8u);
    EXPECT_EQ(copy.m_visible, 6u);
    EXPECT_EQ(copy.m_mirrored, 2u);
    EXPECT_EQ(copy.m_xOffset, -1000);
    EXPECT_EQ(copy.m_yOffset, 2000000);
    EXPECT_EQ(copy.m_colours[5], 0x123456u);
    // The source has 3.0 here: the page scale belongs to the run and is not copied, unlike
    // m_scale.
    EXPECT_EQ(copy.m_pageScale, 1.0);
    // In the same order as the list of got below, twelve entries each; a new working field has to
    // go into both, into the pointer list above and into the loop's limit.
    const std::int32_t defaults[] = {1, 1, 1, 500, 500, 1, 1, 500, 500, 0, 0, 0};
    const std::int32_t got[] = {copy.m_pages,     copy.m_pagesAcross, copy.m_pagesDown,
                                copy.m_pageStepX, copy.m_pageStepY,   copy.m_tilesAcross,
                                copy.m_tilesDown, copy.m_tileWidth,   copy.m_tileHeight,
                                copy.m_mirrorSum, copy.m_originX,     copy.m_originY};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(got[i], defaults[i]) << i;
}

TEST_F(Settings, PrintSettingsSaveAndLoadTheSectionPrinting)
{
    CPrintSettings ps;
    ps.m_flags = 0x20D;
    ps.m_scale = 2.0;
    // With the top bit set, this checks that all 32 bits survive the trip through the integer
    // functions of the profile.
    ps.m_visible = 0xFFFFFFFF;
    ps.m_xOffset = -2540;
    ps.m_colours[33] = 0x102030;
    ps.Save();
    const QString p = QStringLiteral("Printing");
    EXPECT_EQ(CProfile::GetString(p, QStringLiteral("Scale")), QStringLiteral("2.000000"));
    EXPECT_EQ(CProfile::GetInt(p, QStringLiteral("Colour33"), 0), 0x102030);
    EXPECT_EQ(CProfile::GetInt(p, QStringLiteral("cxOffset"), 0), -2540);
    CPrintSettings back;
    back.Load();
    EXPECT_EQ(back.m_flags, 0x20Du);
    EXPECT_EQ(back.m_scale, 2.0);
    EXPECT_EQ(back.m_visible, 0xFFFFFFFFu);
    EXPECT_EQ(back.m_xOffset, -2540);
    EXPECT_EQ(back.m_colours[33], 0x102030u);
    // Colour 0 was not changed before saving, so its default has to come through the save and load
    // as well.
    EXPECT_EQ(back.m_colours[0], 0xFFFFFFu);
    // A scale typed by hand, and an empty one.
    CProfile::WriteString(p, QStringLiteral("Scale"), QStringLiteral("1.5"));
    back.Load();
    EXPECT_EQ(back.m_scale, 1.5);
    // Load falls back to 1.0 here; it neither keeps the 1.5 from the load before nor ends up with
    // a scale of 0.
    CProfile::WriteString(p, QStringLiteral("Scale"), QString());
    back.Load();
    EXPECT_EQ(back.m_scale, 1.0);
}
