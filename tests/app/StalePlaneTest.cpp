#include "dialogs/CViewDialogs.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/SPolyLocator.h"
#include "model/cPlane.h"
#include "resources/CommandIds.h"
#include "tests/app/ToolShellFixture.h"
#include "view/CPasteTool.h"

#include <QTemporaryDir>

namespace {

constexpr std::uint32_t kIdUpdatePlane = 33084;
const QString kExportQuestion =
    QStringLiteral("Power plane needs updating.\nUpdate the power planes before the export?");

// The routed board with a plane of net N2 on Inner 1 over all of it, saved in a folder of its
// own, filled and changed through the program's commands, closed and opened again.
class StalePlane : public ToolShellFixture {
protected:
    IViewUi* ViewUi() override { return &m_dialogs; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolShellFixture::SetUp());
        AddBoardPlane();
        m_pDoc->SetPathName(m_dir.filePath(QStringLiteral("Amp.pcb")), false);
        m_dialogs.SetRunner([](CPropertySheet&) { return int(QDialog::Rejected); });
    }
    cPlane* Plane() const
    {
        for (const auto& pObject : m_pDoc->GetObjects())
            if (pObject->ClassType() == cPCBObject::kTypePlane)
                return static_cast<cPlane*>(pObject.get());
        return nullptr;
    }
    // Inner 1 becomes the current layer (so it shows), a click inside the plane clear of
    // everything selects it, and its Update command fills it.
    void FillThePlane()
    {
        // The check's progress window had the activation.
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        m_pView->setFocus();
        Key(Qt::Key_1);
        ASSERT_EQ(m_pView->GetCurrentLayer(), kLayerInner1);
        Click(At({45000, -4000}));
        ASSERT_EQ(m_pView->GetSelection().size(), 1u);
        ASSERT_EQ(m_pView->GetSelection().front(), Plane());
        ASSERT_NO_FATAL_FAILURE(Command(kIdUpdatePlane));
        ASSERT_NE(Plane()->GetFill(), nullptr);
    }
    // U1 copied and its copy pasted inside the plane, to the right of the track's via.
    void PasteACopyOfU1()
    {
        Click(PinAt(m_pU1, 1));
        ASSERT_EQ(m_pView->GetDominantObject(), m_pU1);
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(Tool(), CPasteTool::kId);
        const QPoint place = At({33000, -6000});
        Move(place);
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, place);
        QCoreApplication::processEvents();
        ASSERT_EQ(Tool(), CTool::kSelectTool);
    }
    void SaveCloseAndReopen()
    {
        ASSERT_NO_FATAL_FAILURE(ToolShellFixture::SaveCloseAndReopen());
        ASSERT_NE(Plane(), nullptr);
        ASSERT_NE(Plane()->GetFill(), nullptr);
    }
    // The records of the check the DRC page runs that name the plane as needing an update.
    std::size_t StaleRecords()
    {
        Command(kIdDesignRuleCheck);
        std::size_t count = 0;
        const CDRCErrorList& errors = m_pDoc->GetErrorList();
        for (std::size_t i = 0; i < errors.GetCount(); ++i)
            if (errors.GetAt(i).GetType() == DRCError::kPlaneNeedsUpdate &&
                errors.GetAt(i).GetObjectA() == Plane())
                ++count;
        return count;
    }
    // Whether Export CAM Files asks about the plane before its sheet (which is cancelled).
    bool ExportAsks()
    {
        m_ui.ClearRecord();
        m_ui.AnswerNextMessage(MsgResult::Cancel);
        Command(kIdExportCamFiles);
        const bool asked =
            !m_ui.Messages().empty() && m_ui.Messages().front().text == kExportQuestion;
        m_ui.ClearRecord();
        return asked;
    }
    bool CopperAt(CPoint p) const
    {
        return SPolyLocator(*Plane()->GetFill()).Locate(p.x, p.y) != 0;
    }

    QTemporaryDir m_dir;
    CViewDialogs m_dialogs;
};

// A fill made before a part was pasted into the plane counted as current once the board was
// saved and opened again: the check listed nothing, the export asked nothing, and the inner
// layer's copper ran through the copy's pads. Fixture: the routed board with an N2 plane.
TEST_F(StalePlane, APasteIntoAFilledPlaneLeavesItStaleThroughSaveAndReopen)
{
    ASSERT_NO_FATAL_FAILURE(FillThePlane());
    ASSERT_NO_FATAL_FAILURE(PasteACopyOfU1());
    auto* pCopy = dynamic_cast<cFootPrint*>(m_pView->GetDominantObject());
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pCopy, m_pU1);
    const CRect pad = pCopy->FindPad(QStringLiteral("1"))->GetBoundingRect();
    CPoint copyPin1{(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
    pCopy->LocalToWorld(&copyPin1, 1);
    EXPECT_EQ(StaleRecords(), 1u);
    EXPECT_TRUE(ExportAsks());

    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    EXPECT_TRUE(CopperAt(copyPin1));
    EXPECT_EQ(StaleRecords(), 1u);
    EXPECT_TRUE(ExportAsks());
    // Filled again, saved and opened again, the plane is current.
    ASSERT_NO_FATAL_FAILURE(FillThePlane());
    EXPECT_FALSE(CopperAt(copyPin1));
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    EXPECT_EQ(StaleRecords(), 0u);
    EXPECT_FALSE(ExportAsks());
}

} // namespace
