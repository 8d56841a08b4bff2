#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/CAppSettings.h"
#include "model/LayerTable.h"
#include "model/cPad.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandIds.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"
#include "document/IDocumentUi.h"
#include "view/IViewUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The sheet's answers given by the test, and the output window.
class CScriptedCamUi : public IViewUi, public IDocumentUi {
public:
    CScriptedCamUi() : m_pPreviousView(SetViewUi(this)), m_pPreviousDoc(SetDocumentUi(this)) {}
    ~CScriptedCamUi() override
    {
        SetViewUi(m_pPreviousView);
        SetDocumentUi(m_pPreviousDoc);
    }
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    bool RunCamExport(CTavopcbView&, CCamExportRequest& request) override
    {
        m_shown.push_back(request);
        return m_answer ? m_answer(request) : false;
    }
    void UpdateNetlistPane(CTavopcbDoc*) override {}
    bool RunProjectSettings(CTavopcbDoc&, ProjectSettingsSheet&) override { return false; }
    void OutputMessage(const QString& text) override { m_output += text; }

    std::function<bool(CCamExportRequest&)> m_answer;
    std::vector<CCamExportRequest> m_shown;
    QString m_output;

private:
    IViewUi* m_pPreviousView;
    IDocumentUi* m_pPreviousDoc;
};

class CamExportCommand : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_pDoc = std::make_unique<CTavopcbDoc>();
        m_pDoc->SetEnabledLayers((1u << kLayerTop) | (1u << kLayerBottom));
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kThroughHole);
        pad->SetBox({0, 0, 1600, 1600});
        m_pDoc->AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        m_pDoc->SetPathName(m_dir.filePath(QStringLiteral("Amp.pcb")), false);
        m_pView = std::make_unique<CTavopcbView>();
        m_pDoc->AddView(m_pView.get());
    }
    void TearDown() override { m_pDoc->RemoveView(m_pView.get()); }
    void Run()
    {
        const auto* pEntry = m_pView->FindCommand(kIdExportCamFiles);
        ASSERT_NE(pEntry, nullptr);
        pEntry->handler(kIdExportCamFiles);
    }

    QTemporaryDir m_dir;
    CAppSettings m_settings;
    CScriptedUiServices m_services;
    CUiServicesScope m_scope{&m_services};
    CScriptedCamUi m_ui;
    std::unique_ptr<CTavopcbDoc> m_pDoc;
    std::unique_ptr<CTavopcbView> m_pView;
};

TEST_F(CamExportCommand, CancelWritesNothingAndOkWritesFilesThenOpensTheReport)
{
    Run();
    ASSERT_EQ(m_ui.m_shown.size(), 1u);
    const CCamExportRequest& shown = m_ui.m_shown.front();
    EXPECT_EQ(QDir(shown.folder), QDir(m_dir.path()));
    EXPECT_EQ(shown.entries[kLayerTop].name, QStringLiteral("Amp.g01"));
    EXPECT_EQ(shown.layerMask, (1u << kLayerTop) | (1u << kLayerBottom) | 0x4000001u);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(m_ui.m_output.isEmpty());

    m_ui.m_answer = [](CCamExportRequest&) { return true; };
    Run();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Amp.drl", "Amp.dru", "Amp.g01", "Amp.g02", "Amp.g26", "Amp.txt"}));
    EXPECT_TRUE(m_ui.m_output.startsWith(QStringLiteral("\fWriting CAM files:\n")));
    EXPECT_TRUE(m_ui.m_output.contains(m_dir.filePath(QStringLiteral("Amp.g01")) + "\n"));
    EXPECT_EQ(m_services.OpenedWithDefaultProgram(),
              QStringList{m_dir.filePath(QStringLiteral("Amp.txt"))});
    EXPECT_EQ(m_services.WaitCursorDepth(), 0);
    EXPECT_GE(m_services.WaitCursorBegins(), 1);
}

TEST_F(CamExportCommand, RefusedNamesShowWhyAndWriteNothing)
{
    m_ui.m_answer = [](CCamExportRequest& r) {
        r.entries[kLayerTop].name = QStringLiteral("../Amp.g01");
        return true;
    };
    Run();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{});
    ASSERT_EQ(m_services.Messages().size(), 1u);
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("The file name \"../Amp.g01\" is not a plain file name."));
    EXPECT_TRUE(m_services.OpenedWithDefaultProgram().isEmpty());
}

// A desktop without a program for the report left the user with no sign of the file written.
TEST_F(CamExportCommand, AReportNoProgramCanShowTellsWhereItWasWritten)
{
    m_ui.m_answer = [](CCamExportRequest&) { return true; };
    m_services.FailOpening(true);
    Run();
    const QString report = m_dir.filePath(QStringLiteral("Amp.txt"));
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("The manufacturing report has been written to %1, but no program "
                             "on this desktop can show it.")
                  .arg(QDir::toNativeSeparators(report)));
}

} // namespace
