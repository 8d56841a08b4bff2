#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cTrack.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandIds.h"
#include "tests/common/CaseName.h"
#include "tests/common/LimitedChild.h"
#include "tests/view/BoardViewFixture.h"
#include "tests/view/ScriptedCamUi.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// How the file holds the chain of footprints: each footprint's record inside the record of
// the one that holds it, or each footprint's record inside the record of its own pad, the
// pads' records in the pad list of a net that the board's first object names, and each
// footprint naming the one below by a back reference.
enum class Layout { kNestedRecords, kBackReferences };

struct DeepCase {
    const char* name;
    Layout layout;
    int depth;
};

constexpr CPoint kOuterPads{10000, -20000};
constexpr CPoint kInnermostPad{30000, -20000};

std::unique_ptr<cPad> ThroughHole(CPoint c, std::int32_t kind = cPad::kThroughHole)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(kind);
    pad->SetShape(PadShape::kRound);
    pad->SetBox({c.x - 800, c.y - 800, c.x + 800, c.y + 800});
    pad->SetHoleSize(500, 500);
    pad->SetPinName(QStringLiteral("1"));
    return pad;
}

// The board's file: a chain of depth footprints, each holding a pad and the one below, all
// pads at one place but the innermost one; a track from the outermost pad to a via of net N1,
// and a plane of net GND with a via of its own on the first inner layer over all of it, not
// filled yet.
QByteArray DeepBoard(Layout layout, int depth)
{
    CTavopcbDoc doc;
    doc.SetOutlineRect({0, -40000, 40000, 0});
    doc.SetEnabledLayers(0xFFFFFFFF);
    std::vector<cPad*> chainPads;
    std::unique_ptr<cFootPrint> pChain;
    for (int level = 0; level < depth; ++level) {
        auto pOuter = std::make_unique<cFootPrint>();
        pOuter->SetId(QStringLiteral("U1"));
        chainPads.push_back(
            static_cast<cPad*>(pOuter->AddChild(ThroughHole(pChain ? kOuterPads : kInnermostPad))));
        if (pChain)
            pOuter->AddChild(std::move(pChain));
        pOuter->RecalcBounds();
        pChain = std::move(pOuter);
    }
    auto n1 = std::make_unique<cNet>(QStringLiteral("N1"));
    auto gnd = std::make_unique<cNet>(QStringLiteral("GND"));
    auto pVia = ThroughHole({10000, -30000}, cPad::kVia);
    pVia->SetNet(n1.get());
    n1->AddPad(pVia.get());
    auto pGroundVia = ThroughHole({20000, -30000}, cPad::kVia);
    pGroundVia->SetNet(gnd.get());
    gnd->AddPad(pGroundVia.get());
    auto pTrack = std::make_unique<cTrack>();
    pTrack->SetLayer(kLayerTop);
    pTrack->SetWidth(300);
    const CPoint ends[2] = {kOuterPads, {10000, -30000}};
    pTrack->SetPoints(ends);
    pTrack->Attach(false, chainPads.back());
    pTrack->Attach(true, pVia.get());
    pTrack->RecalcBounds(nullptr);
    auto pPlane = std::make_unique<cPlane>();
    pPlane->SetLayer(kLayerInner1);
    pPlane->SetNetName(QStringLiteral("GND"));
    pPlane->SetClearance(400);
    const CPoint ring[4] = {{1000, -39000}, {39000, -39000}, {39000, -1000}, {1000, -1000}};
    pPlane->SetPoints(ring);
    pPlane->RecalcBounds(nullptr);

    CTavopcbDoc::OwnedObjects objects;
    if (layout == Layout::kBackReferences) {
        // The archive writes an object at its first reference: the via first, whose net lists
        // the chain's pads innermost first after it. The pads do not name the net, which the
        // board drops from its list when it reads it.
        for (cPad* pPad : chainPads)
            n1->AddPad(pPad);
        objects.push_back(std::move(pVia));
        objects.push_back(std::move(pChain));
    } else {
        objects.push_back(std::move(pChain));
        objects.push_back(std::move(pVia));
    }
    objects.push_back(std::move(pGroundVia));
    objects.push_back(std::move(pTrack));
    objects.push_back(std::move(pPlane));
    doc.AddNet(std::move(n1));
    doc.AddNet(std::move(gnd));
    doc.AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);
    return doc.StoreToBytes();
}

class DeepFootprints : public BoardViewFixture, public testing::WithParamInterface<DeepCase> {
protected:
    void Run(std::uint32_t command)
    {
        const auto* pEntry = m_pView->FindCommand(command);
        ASSERT_NE(pEntry, nullptr);
        pEntry->handler(command);
    }
    QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CScriptedCamUi m_camUi;
};

} // namespace

TEST_P(DeepFootprints, OpenPaintCopyPasteCheckExportAndSave)
{
    // The walks over a footprint's children recursed: a board 20,000 footprints deep that
    // opened and saved overflowed the stack at its first repaint, and at 100,000 under the
    // sanitizers in its drawing and its copy. The fixture is such a chain in either layout,
    // with a track to a via and a plane, through the commands a user runs on it; each case
    // runs in a child process, so that a stack overflow fails the case.
    if (!limited::InChild()) {
        limited::RunInChild(600000);
        return;
    }
    const DeepCase& c = GetParam();
#if defined(__SANITIZE_THREAD__)
    // The thread checker's stack segments for deep records are smaller, and its archive
    // refuses records nested 100,000 deep: its cases go 20,000 deep.
    const int depth = std::min(c.depth, 20000);
#else
    const int depth = c.depth;
#endif
    const QString path = m_dir.filePath(QStringLiteral("deep.pcb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DeepBoard(c.layout, depth));
    }
    NewDocument();
    ASSERT_TRUE(m_pDoc->OnOpenDocument(path));
    m_pDoc->SetPathName(path, false);
    int levels = 0;
    auto pOutermost = m_pDoc->GetObjects().begin();
    if (c.layout == Layout::kBackReferences)
        ++pOutermost;
    for (auto* pLevel = dynamic_cast<const cFootPrint*>(pOutermost->get()); pLevel; ++levels)
        pLevel = dynamic_cast<const cFootPrint*>(pLevel->GetChildren().back().get());
    EXPECT_EQ(levels, depth);

    // Every layer painted: the innermost pad's copper ring shows as the outer pads' does.
    ShowView({320, 320});
    m_pView->SetVisibleMask(0xFFFFFFFF);
    m_pView->ZoomToRect(m_pDoc->GetBoardRect());
    const QImage picture = m_pView->viewport()->grab().toImage();
    const auto ring = [&](CPoint centre) {
        const CPoint at = m_pView->BoardToDevice({centre.x + 600, centre.y});
        return picture.pixel(at.x, at.y);
    };
    EXPECT_EQ(ring(kInnermostPad), ring(kOuterPads));
    EXPECT_NE(QColor(ring(kInnermostPad)), CDrawContext::ToQColor(m_pView->GetColour(33)));

    // The check finds what it finds on a shallow board: the vias' holes and net N1, which
    // names no footprint pin.
    Run(kIdDesignRuleCheck);
    EXPECT_EQ(m_pDoc->GetErrorList().GetCount(), 3u);

    // The export fills the plane first; every pad is flashed on the top layer.
    m_ui.AnswerNextMessage(MsgResult::Yes);
    m_camUi.m_answer = [](CCamExportRequest&) { return true; };
    Run(kIdExportCamFiles);
    EXPECT_EQ(ReadFile(m_dir.filePath(QStringLiteral("deep.g01"))).count("D03*"), depth + 2);

    const std::size_t count = m_pDoc->GetObjectCount();
    QGuiApplication::clipboard()->clear();
    Run(kIdEditSelectAll);
    Run(kIdEditCopy);
    Run(kIdEditPaste);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 2 * count);
    Run(kIdEditUndo);
    EXPECT_EQ(m_pDoc->GetObjectCount(), count);
    Run(kIdEditRedo);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 2 * count);
    // The pasted copies, selected, painted and turned.
    ASSERT_EQ(m_pView->GetSelection().size(), count);
    EXPECT_FALSE(m_pView->viewport()->grab().isNull());
    Run(kIdRotate90);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 2 * count);
    EXPECT_EQ(m_pDoc->GetUndoDescription(), QStringLiteral("rotate 90 degrees"));

    const QString saved = m_dir.filePath(QStringLiteral("saved.pcb"));
    ASSERT_TRUE(m_pDoc->OnSaveDocument(saved));
    const QByteArray bytes = ReadFile(saved);
    CTavopcbDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(saved));
    EXPECT_EQ(reopened.StoreToBytes(), bytes);
    // The export's question about the plane, which was never filled.
    ASSERT_EQ(m_ui.Messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepFootprints,
                         testing::Values(DeepCase{"Nested20000", Layout::kNestedRecords, 20000},
                                         DeepCase{"Nested100000", Layout::kNestedRecords, 100000},
                                         DeepCase{"Chain20000", Layout::kBackReferences, 20000},
                                         DeepCase{"Chain100000", Layout::kBackReferences, 100000},
                                         DeepCase{"Nested3", Layout::kNestedRecords, 3}),
                         CaseName());
