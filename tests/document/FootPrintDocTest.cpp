/*
 * Edits a footprint of one document inside a second one and checks how the result returns to the
 * board. BeginEdit fills the editor with copies of the footprint's children; the board's own stay
 * as they are until SaveModified writes the edit back through the board's undo history. The
 * modified flag decides whether there is anything to write, and the footprint must still be on the
 * board.
 */
#include "document/CFootPrintDoc.h"
#include "model/cFootPrint.h"
#include "platform/CCmdUI.h"
#include "resources/CommandIds.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/DocumentTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FootPrintDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_board.OnNewDocument();
        auto pFootprint = std::make_unique<cFootPrint>();
        pFootprint->SetName(QStringLiteral("SOT23"));
        pFootprint->AddChild(MakeBox(0, 0, 10000, 1000, 3));
        pFootprint->AddChild(MakeBox(2000, 3000, 4000, 4000, 3));
        pFootprint->RecalcBounds();
        m_pFootprint = static_cast<cFootPrint*>(
            m_board.AddObject(std::move(pFootprint), CTavopcbDoc::kSetDocument));
        m_editor.OnNewDocument();
        // Comes last because it copies the children the footprint has at this point.
        m_editor.BeginEdit(&m_board, m_pFootprint);
    }
    // Looks the footprint up in the board's list, so the result does not depend on m_pFootprint
    // still being the object in use after an edit or an undo. Normalizing makes the boxes
    // comparable whatever the order of their corners.
    std::vector<CRect> ChildBoxes() const
    {
        std::vector<CRect> boxes;
        for (const auto& pObject : m_board.GetObjects())
            if (pObject->GetType() == cPCBObject::kTypeFootPrint)
                for (const auto& pChild : static_cast<const cFootPrint&>(*pObject).GetChildren())
                    boxes.push_back(pChild->GetBoundingRect().Normalized());
        return boxes;
    }

    // Declared before the editor, so it outlives the editor that was given its address.
    CTavopcbDoc m_board;
    cFootPrint* m_pFootprint = nullptr;
    CFootPrintDoc m_editor;
};

TEST_F(FootPrintDocTest, EditorHoldsCopiesWithRoomAroundThem)
{
    EXPECT_EQ(m_editor.GetObjectCount(), 2u);
    // The children together cover (0, 0) to (10000, 4000), and the editor's board adds 5000 on all
    // sides.
    EXPECT_EQ(m_editor.GetBoardRect(), (CRect{-5000, -5000, 15000, 9000}));
    EXPECT_EQ(m_editor.GetTitle(), QStringLiteral("Footprint Editor - SOT23"));
    EXPECT_EQ(m_editor.GetEnabledLayers(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pFootprint->GetChildren().size(), 2u); // the board keeps its own
    for (const auto& pObject : m_editor.GetObjects())
        EXPECT_EQ(pObject->GetDocument(), &m_editor);
    EXPECT_EQ(m_editor.CloseMenuText(), QStringLiteral("&Close and Update ") + m_board.GetTitle());
}

TEST_F(FootPrintDocTest, ClosingWritesTheEditBackAsOneUndoStep)
{
    // Unmodified: nothing recorded.
    EXPECT_TRUE(m_editor.SaveModified());
    EXPECT_TRUE(m_board.FillUndoList().isEmpty());

    const std::vector<CRect> before = ChildBoxes();
    // Remove one copy and move the other, as the editor's commands would.
    cPCBObject* pFirst = m_editor.GetObjects().front().get();
    // The returned owner is dropped, which deletes this copy at once; pFirst is the other object
    // and stays valid.
    m_editor.RemoveObjects({m_editor.GetObjects().back().get()}, 0);
    pFirst->Offset(500, 0);
    // Without this flag SaveModified would record nothing, as the check above shows.
    m_editor.SetModifiedFlag(true);
    EXPECT_TRUE(m_editor.SaveModified());
    EXPECT_EQ(m_board.FillUndoList(), QStringList{QStringLiteral("1 - Footprint edit")});
    // The surviving box has moved by 500 in x, from 0..10000 to 500..10500.
    EXPECT_EQ(ChildBoxes(), (std::vector<CRect>{{500, 0, 10500, 1000}}));
    EXPECT_EQ(m_editor.GetObjectCount(), 0u);
    // The cast needs no type check because the footprint is the board's one object. Its children
    // must now name the board, since the editor is destroyed first.
    for (const auto& pObject : m_board.GetObjects())
        for (const auto& pChild : static_cast<const cFootPrint&>(*pObject).GetChildren())
            EXPECT_EQ(pChild->GetDocument(), &m_board);

    // One undo brings back both the removed box and the moved one, so the edit is a single step.
    ASSERT_TRUE(m_board.GetHistory().Undo());
    EXPECT_EQ(ChildBoxes(), before);
    ASSERT_TRUE(m_board.GetHistory().Redo());
    EXPECT_EQ(ChildBoxes().size(), 1u);
}

TEST_F(FootPrintDocTest, SaveWritesNoFileAndIsDisabled)
{
    // The edit belongs to the board; a file of the editor's empty contents would be useless.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("footprint.pcb"));
    EXPECT_FALSE(m_editor.DoSave(path));
    EXPECT_FALSE(m_editor.DoFileSave());
    EXPECT_FALSE(QFile::exists(path));
    for (const std::uint32_t id : {kIdFileSave, kIdFileSaveAs}) {
        CCmdUI ui(id);
        // Asserted before the handler is called through the same lookup, which would otherwise
        // follow a null pointer.
        ASSERT_NE(m_editor.FindUpdate(id), nullptr);
        m_editor.FindUpdate(id)->handler(ui);
        EXPECT_EQ(ui.m_enabled, false) << id;
    }
    // A refused save leaves the copies in the editor, unlike SaveModified, which empties it after
    // writing back.
    EXPECT_EQ(m_editor.GetObjectCount(), 2u);
}

TEST_F(FootPrintDocTest, EditOfAFootprintThatLeftTheBoardIsDropped)
{
    m_board.RemoveWithUndo({m_pFootprint});
    m_editor.SetModifiedFlag(true);
    // Still returns true although there is no footprint on the board to write to; the undo list
    // does not grow.
    EXPECT_TRUE(m_editor.SaveModified());
    EXPECT_EQ(m_board.FillUndoList().size(), 1); // only the removal
}

} // namespace
