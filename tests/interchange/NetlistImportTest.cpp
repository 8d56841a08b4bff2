/*
 * Runs netlist texts through CNetlistImport::ReadNetlist and checks the board, the undo history
 * and the output text afterwards. Each test writes a file, imports it into the fixture's board and
 * compares names and counts with what SetUp put there. The import reaches its output and its
 * footprint placing through the host installed with SetNetlistHost, so a test picks the depth:
 * boxes from the fake host, or footprints from the library on disk. The host is global state,
 * therefore it has to be installed before ReadNetlist and put back afterwards.
 */
#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "interchange/INetlistHost.h"
#include "library/CFootprintPlacement.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Collects the output and stands in for the libraries: each entry placed is a box.
class CFakeHost : public INetlistHost {
public:
    std::ostringstream m_out;
    // Lets a test prove that an import was refused before it touched the output at all.
    int m_opened = 0;
    int m_placeCalls = 0;

    std::ostream& OpenOutput() override
    {
        ++m_opened;
        return m_out;
    }
    void CloseOutput() override {}
    // One box per entry, so the board's object count equals the number of components handed over.
    // All boxes go in with a single AddWithUndo call, which is the step the second Undo of the
    // first test takes back.
    void PlaceComponents(CTavopcbDoc& doc,
                         const std::vector<std::unique_ptr<cCompData>>& entries) override
    {
        ++m_placeCalls;
        CTavopcbDoc::OwnedObjects placed;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto p = std::make_unique<cRect>();
            p->SetBox({0, 0, 100, 100});
            placed.push_back(std::move(p));
        }
        doc.AddWithUndo(placed);
    }
};

// Places the footprints from the shipped library, as the program does.
class CLibraryHost : public CFakeHost {
public:
    // Doesn't count in m_placeCalls, which stays 0 with this host. The pointers collected here are
    // borrowed: the entries keep ownership, and the placement object ends with the call.
    void PlaceComponents(CTavopcbDoc& doc,
                         const std::vector<std::unique_ptr<cCompData>>& entries) override
    {
        std::vector<const cCompData*> components;
        for (const auto& pEntry : entries)
            components.push_back(pEntry.get());
        CFootprintPlacement placement(doc, QStringLiteral(TAVO_BUILD_DIR "/Libraries"),
                                      QStringLiteral(TAVO_BUILD_DIR "/Libraries"),
                                      [this](const QString& line) { m_out << line.toStdString(); });
        placement.PlaceComponents(components);
    }
};

// Starts each test with one net, OLD, and one component, X1, so that a replaced netlist can be
// told from an untouched one. Adding them leaves the undo history empty, which the tests counting
// undo steps rely on.
class NetlistImportTest : public ::testing::Test {
protected:
    CFakeHost m_host;
    INetlistHost* m_pPrevious = nullptr;
    CTavopcbDoc m_doc;

    void SetUp() override
    {
        m_pPrevious = SetNetlistHost(&m_host);
        m_doc.AddNet(std::make_unique<cNet>(QStringLiteral("OLD")));
        m_doc.AddComponent(std::make_unique<cCompData>("X1", "F", "V"));
    }
    void TearDown() override { SetNetlistHost(m_pPrevious); }

    QString Write(const char* name, const QByteArray& text)
    {
        const QString path = QDir(TestSettingsDir()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteTestFile(path, text));
        return path;
    }
    // Names come in list order, and comparing them as a QStringList checks that order too.
    QStringList NetNames() const
    {
        QStringList names;
        for (const auto& p : m_doc.GetNets())
            names << static_cast<const cNet&>(*p).m_name;
        return names;
    }
};

TEST_F(NetlistImportTest, ImportPlacesThenReplacesAsTwoUndoSteps)
{
    const QString path = Write("ok.net", "[\r\nC1\r\nRAD0.2\r\n10uF\r\n]\r\n(\r\nGND\r\nC1-1\r\n)");
    ASSERT_TRUE(CNetlistImport::ReadNetlist(m_doc, 1, path, true));
    // The whole output is compared, so one additional message would fail here.
    EXPECT_EQ(m_host.m_out.str(), "\fFormat : Protel\nReading " + path.toStdString() +
                                      " ...\nSuccessfully read netlist.\n");
    EXPECT_EQ(NetNames(), QStringList{"GND"});
    EXPECT_EQ(m_doc.GetObjectCount(), 1u);
    auto& history = m_doc.GetHistory();
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("netlist import"));
    // The steps come off in reverse: the first Undo brings back OLD and X1 while the placed box
    // stays, the second removes the box.
    history.Undo();
    EXPECT_EQ(NetNames(), QStringList{"OLD"});
    EXPECT_EQ(static_cast<const cCompData&>(*m_doc.GetComponents()[0]).m_id, "X1");
    EXPECT_EQ(m_doc.GetObjectCount(), 1u);
    history.Undo();
    EXPECT_EQ(m_doc.GetObjectCount(), 0u);
}

TEST_F(NetlistImportTest, DamagedFileReportsWhatWasSkipped)
{
    // R5 stands on the file's fourth line and has no "-pin" part. Only that line is lost: GND
    // keeps its place, VCC after it is still read, and the import returns true.
    const QString path = Write("bad.net", "(\nGND\nC1-1\nR5\n)\n(\nVCC\nU1-14\n)\n");
    ASSERT_TRUE(CNetlistImport::ReadNetlist(m_doc, 1, path, false));
    const std::string out = m_host.m_out.str();
    EXPECT_NE(out.find("Error: line 4 - Missing pin name\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Netlist read with errors: 1 line skipped.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Successfully"), std::string::npos) << out;
    EXPECT_EQ(NetNames(), (QStringList{"GND", "VCC"}));
    EXPECT_EQ(m_host.m_placeCalls, 0);
}

TEST_F(NetlistImportTest, NothingReadLeavesTheBoardAlone)
{
    struct Case {
        int format;
        QByteArray text;
    };
    for (const Case& c :
         {Case{1, "[\nC1\n"}, Case{1, ""}, Case{6, "( ( 1 DIP8 U1 x\n"}, Case{7, "GND C1 2\n"},
          Case{3, "*PART*\n*SIG"}, Case{7, ";\nSIGNAL 'GND'\n   'R1' '2'\n   'U1' '4'\n;\n"},
          Case{1, "PROTEL NETLIST 2.0\n[\nDESIGNATOR\nC1\nFOOTPRINT\nRAD\n]\n"}}) {
        SCOPED_TRACE(c.text.toStdString());
        // The host is shared by all cases; without emptying the text, a message from an earlier
        // case would satisfy the search in a later one.
        m_host.m_out.str({});
        const QString path = Write("nothing.net", c.text);
        EXPECT_FALSE(CNetlistImport::ReadNetlist(m_doc, c.format, path, true));
        const std::string out = m_host.m_out.str();
        EXPECT_NE(out.find("Could not read netlist.\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("Successfully"), std::string::npos) << out;
        EXPECT_EQ(NetNames(), QStringList{"OLD"});
        EXPECT_EQ(m_doc.GetComponents().size(), 1u);
        EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
        // Placing was asked for with true, yet it must not start when the reading gave nothing.
        EXPECT_EQ(m_host.m_placeCalls, 0);
    }
}

TEST_F(NetlistImportTest, UnknownFormatOrMissingFile)
{
    // Formats 0 and 8 are turned away before the output is opened, whereas the missing file below
    // gets as far as writing to it.
    EXPECT_FALSE(CNetlistImport::ReadNetlist(m_doc, 0, QStringLiteral("x.net"), true));
    EXPECT_FALSE(CNetlistImport::ReadNetlist(m_doc, 8, QStringLiteral("x.net"), true));
    EXPECT_EQ(m_host.m_opened, 0);

    CScriptedUiServices ui;
    // Declared after ui, so it is destroyed first and the services outlive their installation.
    CUiServicesScope scope(&ui);
    EXPECT_FALSE(CNetlistImport::ReadNetlist(m_doc, 2, QStringLiteral("/nonexistent.net"), true));
    EXPECT_NE(m_host.m_out.str().find("Could not read netlist.\n"), std::string::npos);
    EXPECT_EQ(ui.LastMessage(), QStringLiteral("Error - could not open file /nonexistent.net"));
    EXPECT_EQ(NetNames(), QStringList{"OLD"});
}

TEST_F(NetlistImportTest, BoardWithPlacedFootprintsSavesReopensAndSavesIdentical)
{
    // Nets across the footprints the import placed from the library: each pad's net leads the
    // writer to the pads, and so the footprints, further along.
    CLibraryHost host;
    // Takes the place of m_host; TearDown puts back the host that SetUp saved, so the return value
    // isn't needed.
    SetNetlistHost(&host);
    const QString path = Write("placed.net", "[\r\nU1\r\nDIP8\r\nNE555\r\n]\r\n"
                                             "[\r\nR1\r\nR0805\r\n10k\r\n]\r\n"
                                             "[\r\nR2\r\nR0805\r\n1k\r\n]\r\n"
                                             "(\r\nN1\r\nU1-1\r\nR1-1\r\nR2-2\r\n)\r\n"
                                             "(\r\nN2\r\nR1-2\r\nU1-8\r\n)\r\n");
    ASSERT_TRUE(CNetlistImport::ReadNetlist(m_doc, 1, path, true));
    EXPECT_EQ(host.m_out.str().find("not found"), std::string::npos) << host.m_out.str();
    ASSERT_EQ(m_doc.GetObjectCount(), 3u);
    // Runs the connectivity work to its end, as is done for the reopened board, so that both are
    // compared in the same settled state.
    while (m_doc.ConnectivityIdleStep()) {
    }
    QTemporaryDir dir;
    CScriptedUiServices ui;
    CUiServicesScope scope(&ui);
    const QString file = dir.filePath(QStringLiteral("placed.pcb"));
    ASSERT_TRUE(m_doc.OnSaveDocument(file));
    CTavopcbDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file)) << ui.LastMessage().toStdString();
    while (reopened.ConnectivityIdleStep()) {
    }
    // Compared inside EXPECT_TRUE, so a failure doesn't print two whole boards.
    EXPECT_TRUE(reopened.StoreToBytes() == m_doc.StoreToBytes());
    int onNets = 0;
    // The cast to cFootPrint is unchecked and holds because this board has nothing but the three
    // placed footprints. Each pad with a net adds 1: U1-1, R1-1 and R2-2 on N1, R1-2 and U1-8 on
    // N2, which makes 5.
    for (const auto& p : reopened.GetObjects())
        for (const auto& pChild : static_cast<const cFootPrint&>(*p).GetChildren())
            onNets += pChild->GetType() == cPCBObject::kTypePad &&
                      static_cast<const cPad&>(*pChild).GetNet();
    EXPECT_EQ(onNets, 5);
}

} // namespace
