/*
 * Takes the view's pick-and-place and solder paste report commands from the stored flags through
 * the options dialog to the written file. The fixture builds a document with one surface-mount
 * footprint, attaches a view and installs a scripted dialog. Run calls a command's handler; the
 * dialog records its presets and then either cancels or lets the test edit them. The tests then
 * check the stored flags, the report file and whether it was opened or a message shown.
 */
#include "document/CTavopcbDoc.h"
#include "interchange/CPlacementReport.h"
#include "model/CAppSettings.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr std::uint32_t kIdPickPlaceReport = 33126;
constexpr std::uint32_t kIdSolderPasteReport = 33203;

// The options dialog's answers given by the test.
class CScriptedReportUi : public IViewUi {
public:
    // Registers itself on construction and puts the previous UI back on destruction, so such
    // objects must be destroyed in the reverse order of their creation.
    CScriptedReportUi() : m_pPrevious(SetViewUi(this)) {}
    ~CScriptedReportUi() override { SetViewUi(m_pPrevious); }
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    bool RunReportOptions(CTavopcbView&, ReportOptions& options) override
    {
        // Copied before the answer can change anything, so m_shown holds the presets and not the
        // final choice. Without an answer the dialog counts as cancelled.
        m_shown.push_back(options);
        return m_answer ? m_answer(options) : false;
    }
    std::function<bool(ReportOptions&)> m_answer;
    std::vector<ReportOptions> m_shown;

private:
    IViewUi* m_pPrevious;
};

class ReportCommand : public testing::Test {
protected:
    void SetUp() override
    {
        // Flags stored by another test would otherwise preset the dialog here.
        ClearTestSettings();
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(QStringLiteral("U1"));
        fp->SetName(QStringLiteral("SOIC8"));
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kSurfaceMount);
        pad->SetLayer(kLayerTop);
        pad->SetBox({-300, -600, 300, 600});
        fp->AddChild(std::move(pad));
        fp->RecalcBounds();
        // A pure translation by 12700 and 30480, which the report line gives as 12.7 and 30.48.
        fp->SetMatrix({1, 0, 12700, 0, 1, 30480});
        m_doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
        m_doc.SetOrigin(0, 0, false);
        // The extra dot shows that only the last suffix is replaced: amp.v2.pcb leads to
        // amp.v2.pck.
        m_doc.SetPathName(m_dir.filePath(QStringLiteral("amp.v2.pcb")), false);
        m_doc.AddView(&m_view);
    }
    // The view is destroyed before the document, being declared after it, so it must be detached
    // first.
    void TearDown() override { m_doc.RemoveView(&m_view); }
    void Run(std::uint32_t id)
    {
        const auto* pEntry = m_view.FindCommand(id);
        // ASSERT leaves only this helper, not the calling test, but it keeps a missing command
        // from being dereferenced.
        ASSERT_NE(pEntry, nullptr);
        pEntry->handler(id);
    }

    QTemporaryDir m_dir;
    CAppSettings m_settings;
    CScriptedUiServices m_services;
    CUiServicesScope m_scope{&m_services};
    CScriptedReportUi m_ui;
    CTavopcbDoc m_doc;
    CTavopcbView m_view;
};

TEST_F(ReportCommand, PresetsFromFlagsStoresThemAndOpensTheReport)
{
    m_settings.m_nUnits = 1;
    // 4 is the comma flag, 8 limits the report to SMD, and the low bits hold the side, here 1. The
    // units come from m_nUnits instead.
    m_settings.WriteProfileInt(QStringLiteral("PickPlace"), QStringLiteral("Flags"), 4 | 8 | 1);
    Run(kIdPickPlaceReport);
    ASSERT_EQ(m_ui.m_shown.size(), 1u);
    const ReportOptions& shown = m_ui.m_shown.front();
    EXPECT_EQ(shown.path, m_dir.filePath(QStringLiteral("amp.v2.pck")));
    EXPECT_FALSE(shown.solderPaste);
    EXPECT_EQ(shown.side, 1);
    EXPECT_TRUE(shown.comma);
    EXPECT_TRUE(shown.smdOnly);
    EXPECT_EQ(shown.units, 1);
    // Cancel writes nothing.
    EXPECT_FALSE(QFile::exists(shown.path));
    EXPECT_TRUE(m_services.OpenedInTextEditor().isEmpty());

    // The comma choice is left as preset, so the 4 stored afterwards is that flag carried over,
    // with side and SMD cleared.
    m_ui.m_answer = [](ReportOptions& o) {
        o.side = 0;
        o.smdOnly = false;
        o.units = 0;
        return true;
    };
    Run(kIdPickPlaceReport);
    EXPECT_EQ(m_settings.GetProfileInt(QStringLiteral("PickPlace"), QStringLiteral("Flags"), -1),
              4);
    const QString path = m_dir.filePath(QStringLiteral("amp.v2.pck"));
    EXPECT_EQ(m_services.OpenedInTextEditor(), QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Seven parts mean six line breaks; each complete line keeps its \r because the split is made
    // at \n alone.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "% Tavo PCB Pick and Place Report\r");
    EXPECT_EQ(lines[1],
              "% " + m_doc.GetPathName().toUtf8() + "\t" +
                  QLocale::c()
                      .toString(QDate::currentDate(), QStringLiteral("dddd, MMMM dd, yyyy"))
                      .toUtf8() +
                  "\r");
    EXPECT_EQ(lines[5], "U1, SOIC8, 12.7, 30.48, , 0, Top, SMD\r");

    // The solder paste report has a settings section of its own; 0x10 is the mirror flag and 2 the
    // side.
    m_settings.WriteProfileInt(QStringLiteral("SolderPasteReport"), QStringLiteral("Flags"),
                               0x10 | 2);
    Run(kIdSolderPasteReport);
    ASSERT_EQ(m_ui.m_shown.size(), 3u);
    EXPECT_TRUE(m_ui.m_shown.back().solderPaste);
    EXPECT_TRUE(m_ui.m_shown.back().mirror);
    EXPECT_EQ(m_ui.m_shown.back().side, 2);
    EXPECT_EQ(m_ui.m_shown.back().path, m_dir.filePath(QStringLiteral("amp.v2.spt")));
}

TEST_F(ReportCommand, AnUnwritablePathIsReportedWithTheSettingsAlreadyStored)
{
    // The directory doesn't exist, so opening the file for writing fails.
    const QString path = m_dir.filePath(QStringLiteral("missing/amp.spt"));
    m_ui.m_answer = [&path](ReportOptions& o) {
        o.path = path;
        o.comma = true;
        o.mirror = true;
        return true;
    };
    Run(kIdSolderPasteReport);
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("The file %1 could not be opened for writing").arg(path));
    // 0x14 is mirror (0x10) plus comma (4) with side 0, stored although the file could not be
    // written.
    EXPECT_EQ(
        m_settings.GetProfileInt(QStringLiteral("SolderPasteReport"), QStringLiteral("Flags"), -1),
        0x14);
    EXPECT_TRUE(m_services.OpenedInTextEditor().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// A desktop without a program for the report left the user with no sign of the file written.
TEST_F(ReportCommand, AReportNoProgramCanShowTellsWhereItWasWritten)
{
    m_ui.m_answer = [](ReportOptions&) { return true; };
    m_services.FailOpening(true);
    Run(kIdPickPlaceReport);
    // The attempt is recorded even though it fails, which gives the test the path.
    ASSERT_EQ(m_services.OpenedInTextEditor().size(), 1u);
    const QString path = m_services.OpenedInTextEditor().front();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("The report has been written to %1, but no program on this desktop "
                             "can show it.")
                  .arg(QDir::toNativeSeparators(path)));
}

} // namespace
