/*
 * Runs view commands as a user would, from the items of a menu bar, and works the dialogs they
 * open by filling in their controls. Triggering an item starts the command; its dialog goes to a
 * runner in the OtherCommands fixture, which shows it, lets the test's driver function act on it
 * and hands back the result. Results are then read from the document, its undo history, the stored
 * settings and the scripted message and file boxes. The hole size dialog is also tested alone, and
 * the last test draws dialogs into image files.
 */
#include "dialogs/CDlgFindComponent.h"
#include "dialogs/CDlgKeys.h"
#include "dialogs/CDlgTools.h"
#include "dialogs/CEditListCtrl.h"
#include "dialogs/CPageAppOptions.h"
#include "dialogs/CPropertySheet.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgFindComponent.h"
#include "dialogs/ui_CDlgKeys.h"
#include "dialogs/ui_CDlgTools.h"
#include "dialogs/ui_CPageAppOptions.h"
#include "document/CTavopcbDoc.h"
#include "document/CTemplateDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocManager.h"
#include "platform/CDocTemplate.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandData.h"
#include "resources/CommandIds.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidgetItem>

#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kIdSaveAsTemplate = 33097;
constexpr std::uint32_t kIdInformation = 33168;
constexpr std::uint32_t kIdHoleSizes = 33169;
constexpr std::uint32_t kIdOptions = 33171;
constexpr std::uint32_t kIdFindComponent = 33173;

// Builds a square pad round (cx, cy) with a round hole. Half the size is taken in whole units on
// both sides, so sizes should be even: 1001 would give a pad 1000 wide.
std::unique_ptr<cPad> Pad(std::int32_t cx, std::int32_t cy, std::int32_t size, std::int32_t hole,
                          std::int32_t kind = cPad::kThroughHole)
{
    auto p = std::make_unique<cPad>();
    p->SetPadKind(kind);
    p->SetBox({cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2});
    p->SetHoleSize(hole, hole);
    p->SetLayer(1);
    return p;
}

// The pads are placed in the footprint's own coordinates, and the matrix then shifts them by x and
// y without turning or scaling. A pad at (0, 2540) in a footprint at (30000, -10000) lies at
// (30000, -7460) on the board.
std::unique_ptr<cFootPrint> Footprint(const QString& id, std::vector<std::unique_ptr<cPad>> pads,
                                      std::int32_t x, std::int32_t y)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(id);
    for (auto& pPad : pads)
        fp->AddChild(std::move(pPad));
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, double(x), 0, 1, double(y)});
    return fp;
}

// A folders host that knows only where templates go.
class TemplatesHost : public CDlgFolders::IHost {
public:
    explicit TemplatesHost(QString folder) : m_folder(std::move(folder)) {}
    QString ExpandPathMacros(const QString& text) override
    {
        QString expanded = text;
        return expanded.replace(QStringLiteral("$(UserTemplates)"), m_folder);
    }
    void RefreshFolderTree() override {}

private:
    QString m_folder;
};

// A board in a board view with the view's dialogs installed and the board window's menu bar
// built over the view, so commands run from their menu items. Dialogs and sheets run without
// a modal loop: m_driveDialog and m_driveSheet (when set) work them before their result is
// read; unset they are cancelled.
class OtherCommands : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        ASSERT_TRUE(m_dir.isValid());
        m_doc.OnNewDocument();
        m_doc.AddView(&m_view);
        m_view.resize(600, 400);
        m_view.OnInitialUpdate();
        // SetViewUi hands back the interface it replaces. It is kept for TearDown, because
        // m_dialogs dies with the fixture and must not stay installed.
        m_pPreviousUi = SetViewUi(&m_dialogs);
        // Takes the place of exec(). QDialog::result() stays 0, which is Rejected, unless
        // something accepts the dialog, so a missing driver means Cancel.
        m_dialogs.SetDialogRunner([this](QDialog& dlg) {
            dlg.show();
            m_captions << dlg.windowTitle();
            if (m_driveDialog)
                m_driveDialog(dlg);
            return dlg.result();
        });
        m_dialogs.SetRunner([this](CPropertySheet& sheet) {
            sheet.Prepare();
            sheet.show();
            m_captions << sheet.windowTitle();
            if (m_driveSheet)
                m_driveSheet(sheet);
            return sheet.result();
        });
        // The route holds the view alone, so commands meet the view's handlers without a frame or
        // document in between.
        m_router.SetRoute([this] { return std::vector<CCmdTarget*>{&m_view}; });
        m_commands.BuildMenu(FindMenu(CDlgKeys::kBoardMenu)->entries, &m_bar);
    }
    void TearDown() override
    {
        SetViewUi(m_pPreviousUi);
        // Members are destroyed in reverse order, the view before the document, so the document
        // has to let go of the view here.
        m_doc.RemoveView(&m_view);
    }

    // The item of the menu bar at the path ("&Tools/Hole Sizes..."), its pop-ups opened on the
    // way so that their update handlers have run.
    QAction* Item(const QString& path)
    {
        // Each part is compared with the whole item text, including the ampersand and the dots,
        // and the search goes on in the pop-up of the item found. The result is null when a part
        // is missing or when a part before the last has no pop-up.
        QWidget* pAt = &m_bar;
        const QStringList parts = path.split(QLatin1Char('/'));
        for (int i = 0; i < parts.size(); ++i) {
            QAction* pFound = nullptr;
            for (QAction* pAction : pAt->actions())
                if (pAction->text() == parts[i])
                    pFound = pAction;
            if (!pFound)
                return nullptr;
            if (i + 1 == parts.size())
                return pFound;
            if (!pFound->menu())
                return nullptr;
            // The update handlers hang on aboutToShow; without it the enabled state read
            // afterwards could be stale.
            Q_EMIT pFound->menu()->aboutToShow();
            pAt = pFound->menu();
        }
        return nullptr;
    }
    // The command runs to its end inside trigger(), dialog included, so drivers and scripted
    // answers must be in place before the call. A disabled action ignores trigger(), hence the
    // check. A failed ASSERT leaves only this helper, and the calling test goes on.
    void Choose(const QString& path)
    {
        QAction* pItem = Item(path);
        ASSERT_NE(pItem, nullptr) << path.toStdString();
        ASSERT_TRUE(pItem->isEnabled()) << path.toStdString();
        pItem->trigger();
    }
    // The document takes ownership. The returned pointer no longer leads to the board's pad once a
    // command has replaced that pad by a changed copy, as the hole size command does.
    cPad* AddPad(std::unique_ptr<cPad> pPad)
    {
        return static_cast<cPad*>(m_doc.AddObject(std::move(pPad), CTavopcbDoc::kSetDocument));
    }
    cFootPrint* AddFootprint(std::unique_ptr<cFootPrint> pFootprint)
    {
        return static_cast<cFootPrint*>(
            m_doc.AddObject(std::move(pFootprint), CTavopcbDoc::kSetDocument));
    }

    QTemporaryDir m_dir;
    CAppSettings m_app;
    CScriptedUiServices m_ui;
    // Declared after m_ui, so the scope begins with a finished service object and ends before that
    // object is destroyed.
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    CTavopcbView m_view;
    CViewDialogs m_dialogs;
    IViewUi* m_pPreviousUi = nullptr;
    CCommandRouter m_router;
    CCommandManager m_commands{m_router};
    QMenuBar m_bar;
    // An unset function tests as false, and the runners then leave the dialog unanswered. A driver
    // stays in force for later commands until it is replaced.
    std::function<void(QDialog&)> m_driveDialog;
    std::function<void(CPropertySheet&)> m_driveSheet;
    QStringList m_captions;
};

// On an empty board every command is there; the plane update only with a plane dominant.
TEST_F(OtherCommands, MenuItemsCarryTheirCommands)
{
    const struct {
        const char* path;
        std::uint32_t id;
        bool enabled;
    } items[] = {
        {"&File/Save As &Template...", kIdSaveAsTemplate, true},
        {"&Tools/Information...", kIdInformation, true},
        {"&Tools/Hole Sizes...", kIdHoleSizes, true},
        {"&Tools/Find Component...", kIdFindComponent, true},
        {"&View/Options...", kIdOptions, true},
        {"&View/&Power Planes/Update", 33084, false},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.path);
        QAction* pItem = Item(QString::fromLatin1(item.path));
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(CCommandManager::IdOf(pItem), item.id);
        EXPECT_EQ(pItem->isEnabled(), item.enabled);
    }
}

// The dominant object decides: a plane selected under a dominant track is not updated, also
// when the command arrives without its menu (a function key).
TEST_F(OtherCommands, PlaneUpdateWorksOnTheDominantPlaneOnly)
{
    auto plane = std::make_unique<cPlane>();
    plane->SetLayer(kLayerInner1);
    // The first argument holds the new bits and the second selects the ones to change, so both
    // flags are cleared.
    plane->SetFlags(0, cPlane::kRemoveIslands | cPlane::kConnectByNet);
    const CPoint ring[4] = {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    plane->SetPoints(ring);
    plane->RecalcBounds(nullptr);
    auto* pPlane =
        static_cast<cPlane*>(m_doc.AddObject(std::move(plane), CTavopcbDoc::kSetDocument));
    auto track = std::make_unique<cTrack>();
    track->SetLayer(kLayerTop);
    track->SetPoints(std::vector<CPoint>{{20000, 0}, {30000, 0}});
    track->RecalcBounds(nullptr);
    cPCBObject* pTrack = m_doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument);

    // The last object in the selection is the dominant one: here the track, further down the
    // plane.
    m_view.SetSelection({pPlane, pTrack});
    EXPECT_FALSE(Item(QStringLiteral("&View/&Power Planes/Update"))->isEnabled());
    // Calling the handler directly goes round the disabled menu item, so the handler must make the
    // same check itself; the plane still needing its update shows that it did.
    m_view.FindCommand(33084)->handler(33084);
    EXPECT_TRUE(pPlane->NeedsUpdate());

    m_view.SetSelection({pTrack, pPlane});
    Choose(QStringLiteral("&View/&Power Planes/Update"));
    // The update does not count as an edit: it shows no message and leaves no undo step.
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(pPlane->NeedsUpdate());
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
}

// The template holds the board as it is (objects, rules, layers, outline, origin) and opens
// as a new untitled board; the board itself keeps its path, title and modified state.
TEST_F(OtherCommands, SaveAsTemplateWritesACopyThatOpensAsANewBoard)
{
    // Three objects go onto the board: a pad, a track and a footprint. The footprint's own pad is
    // its child and does not count in GetObjectCount.
    AddPad(Pad(20000, -20000, 1600, 800));
    auto track = std::make_unique<cTrack>();
    track->SetLayer(kLayerBottom);
    track->SetPoints(std::vector<CPoint>{{10000, -10000}, {30000, -10000}});
    track->RecalcBounds(nullptr);
    m_doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument);
    std::vector<std::unique_ptr<cPad>> pads;
    pads.push_back(Pad(0, 0, 1600, 900));
    AddFootprint(Footprint(QStringLiteral("U1"), std::move(pads), 40000, -30000));
    DesignRuleValues rules = m_doc.GetDesignRules();
    rules.m_values[0] = 333;
    rules.m_enableMask = 0x0000FFFFu;
    m_doc.SetDesignRules(rules);
    m_doc.SetEnabledLayers(0x4FE0007Fu | (1u << kLayerInner1));
    m_doc.SetOutlinePolygon({{0, 0}, {60000, 0}, {60000, -50000}, {0, -50000}});
    m_doc.SetOrigin(1234, -5678, false);
    m_doc.SetPathName(m_dir.filePath(QStringLiteral("board.pcb")), false);
    const QString title = m_doc.GetTitle();
    // Taken after the last change to the board's contents, as the template file and the board
    // opened from it must both match it byte for byte.
    const QByteArray board = m_doc.StoreToBytes();

    TemplatesHost host(m_dir.path());
    m_dialogs.SetFoldersHost(&host);
    const QString path = m_dir.filePath(QStringLiteral("copy.btm"));
    // Both states are tried, since writing a copy must neither clear the modified mark nor set it.
    // On the second pass the file from the first already exists.
    for (const bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        m_doc.SetModifiedFlag(modified);
        // One answer serves one file dialog, so it is queued again on each pass.
        m_ui.AnswerNextFileDialog(path);
        Choose(QStringLiteral("&File/Save As &Template..."));
        EXPECT_EQ(m_doc.IsModified(), modified);
        EXPECT_EQ(m_doc.GetPathName(), m_dir.filePath(QStringLiteral("board.pcb")));
        EXPECT_EQ(m_doc.GetTitle(), title);
    }
    ASSERT_FALSE(m_ui.FileDialogs().empty());
    const FileDialogRequest& request = m_ui.FileDialogs().back();
    EXPECT_EQ(request.filter, QStringLiteral("Template Files (*.btm)|*.btm|All Files (*.*)|*.*||"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("btm"));
    EXPECT_EQ(request.initialDir, m_dir.path());
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(ReadTestFile(path), board);

    CDocManager manager;
    // The board template is registered first because the factory for template files captures
    // pBoards. Opening the .btm file goes through a CTemplateDoc, and the resulting board belongs
    // to pBoards, which is why it is looked for there.
    CDocTemplate* pBoards = manager.AddDocTemplate(std::make_unique<CDocTemplate>(
        128, QStringLiteral("\nUntitled\nBoard\nBoard Files (*.pcb)\n.pcb\nBoard\nBoard"),
        [] { return std::make_unique<CTavopcbDoc>(); }, CDocTemplate::FrameFactory{}));
    manager.AddDocTemplate(std::make_unique<CDocTemplate>(
        131, QStringLiteral("\nTemplate\n\nTemplates (*.btm)\n.btm\nTemplate\nTemplate"),
        [pBoards] { return std::make_unique<CTemplateDoc>(*pBoards); },
        CDocTemplate::FrameFactory{}, CDocTemplate::Options{false, false}));
    manager.OpenDocumentFile(path);
    ASSERT_EQ(pBoards->GetDocumentCount(), 1u);
    auto* pNew = dynamic_cast<CTavopcbDoc*>(pBoards->GetDocuments().front());
    ASSERT_NE(pNew, nullptr);
    EXPECT_TRUE(pNew->GetPathName().isEmpty());
    EXPECT_TRUE(pNew->GetTitle().startsWith(QStringLiteral("Untitled")));
    EXPECT_EQ(pNew->GetObjectCount(), 3u);
    EXPECT_EQ(pNew->GetDesignRules().m_values[0], 333);
    EXPECT_EQ(pNew->GetDesignRules().m_enableMask, 0x0000FFFFu);
    EXPECT_EQ(pNew->GetEnabledLayers(), m_doc.GetEnabledLayers());
    EXPECT_EQ(pNew->GetOutlinePoints(), m_doc.GetOutlinePoints());
    EXPECT_EQ(pNew->GetOrigin(), (CPoint{1234, -5678}));
    EXPECT_EQ(pNew->StoreToBytes(), board);

    // Cancelled: nothing is written.
    QFile::remove(path);
    // No answer is queued, so the file dialog comes back cancelled. The file was removed before,
    // so that its presence would prove a write.
    Choose(QStringLiteral("&File/Save As &Template..."));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(OtherCommands, InformationCountsFootprintPadsAndLabels)
{
    std::vector<std::unique_ptr<cPad>> pads;
    for (int i = 0; i < 8; ++i)
        pads.push_back(Pad(0, i * 2540, 1600, 800));
    cFootPrint* pFootprint = AddFootprint(Footprint(QStringLiteral("U1"), std::move(pads), 0, 0));
    for (int slot = 0; slot < 3; ++slot) {
        auto text = std::make_unique<cText>();
        text->SetText("U1");
        auto* pText =
            static_cast<cText*>(m_doc.AddObject(std::move(text), CTavopcbDoc::kSetDocument));
        // The label is an object of the document as well as a part of the footprint, yet it is
        // counted once: three slots give 3 texts. Pads inside the footprint do count with the free
        // ones, 8 + 3 = 11.
        pFootprint->SetLabel(slot, pText);
    }
    for (int i = 0; i < 3; ++i)
        AddPad(Pad(30000 + i * 3000, 0, 1600, 800));
    auto track = std::make_unique<cTrack>();
    track->SetPoints(std::vector<CPoint>{{0, 0}, {1000, 0}});
    m_doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument);

    Choose(QStringLiteral("&Tools/Information..."));
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Pads: 11\nComponents: 1\nTracks: 1\nText: 3"));
    EXPECT_EQ(m_ui.Messages().back().icon, MsgIcon::Information);
}

// Pads 1000 wide cannot take a 1000 hole (it must stay below the pad's size), pads 1200
// wide can; surface-mount pads have no drill and are never listed or changed; locked pads
// change like the others.
TEST_F(OtherCommands, HoleSizesChangesOnlyHolesThatStayInsideTheirPads)
{
    // Four pads with 800 holes share one row: this one, the wide one and both in the footprint.
    // The surface-mount pad also carries 800 but is left out, and the 900 hole has a row of its
    // own.
    cPad* pNarrow = AddPad(Pad(0, 0, 1000, 800));
    cPad* pWide = AddPad(Pad(5000, 0, 1200, 800));
    pWide->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    cPad* pSmd = AddPad(Pad(10000, 0, 1200, 800, cPad::kSurfaceMount));
    cPad* pOther = AddPad(Pad(15000, 0, 1500, 900));
    std::vector<std::unique_ptr<cPad>> pads;
    pads.push_back(Pad(0, 0, 1200, 800));
    pads.push_back(Pad(0, 2540, 1000, 800));
    AddFootprint(Footprint(QStringLiteral("U1"), std::move(pads), 30000, -10000));
    const std::size_t objects = m_doc.GetObjectCount();

    // The driver below captures rows and newDiameter by reference, so it serves two runs with
    // different input.
    QStringList rows;
    QString newDiameter = QStringLiteral("1");
    m_driveDialog = [&](QDialog& dlg) {
        auto& tools = static_cast<CDlgTools&>(dlg);
        CEditListCtrl* pList = tools.List();
        rows.clear();
        for (int r = 0; r < pList->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << pList->topLevelItem(r)->text(c);
            rows << cells.join(QLatin1Char('|'));
        }
        // A click on the cell opens its edit field. Row 0 holds the smallest diameter, and that is
        // 0.8 in both runs, because two 800 holes remain after the first.
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->CellRect(0, CDlgTools::kColDiameter).center());
        ASSERT_TRUE(pList->Edit()->isVisible());
        Type(pList->Edit(), newDiameter);
        tools.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    Choose(QStringLiteral("&Tools/Hole Sizes..."));
    EXPECT_EQ(m_captions, QStringList{QStringLiteral("Hole Sizes")});
    // The cells are number, diameter, width, unit and count. The width is blank for a round hole.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1|0.8||mm|4"), QStringLiteral("2|0.9||mm|1")}));

    // The commit replaced the changed objects by their copies, in their places.
    const auto& list = m_doc.GetObjects();
    ASSERT_EQ(m_doc.GetObjectCount(), objects);
    // Pads are reached by position, in the order they were added, because pointers such as pWide
    // may lead to the replaced object.
    auto padAt = [&](std::size_t i) {
        return static_cast<const cPad*>(std::next(list.begin(), long(i))->get());
    };
    // A hole of 1000 is not below this pad's 1000, so it stays at 800; the next pad is 1200 wide
    // and takes it.
    EXPECT_EQ(padAt(0)->GetHoleWidth(), 800);
    EXPECT_EQ(padAt(1)->GetHoleWidth(), 1000);
    EXPECT_EQ(padAt(1)->GetHoleHeight(), 1000);
    EXPECT_EQ(padAt(2)->GetHoleWidth(), 800);
    EXPECT_EQ(padAt(3)->GetHoleWidth(), 900);
    const auto* pFootprint = static_cast<const cFootPrint*>(list.back().get());
    std::vector<std::int32_t> childHoles;
    pFootprint->ForEachChild(
        [&](cPCBObject& child) { childHoles.push_back(static_cast<cPad&>(child).GetHoleWidth()); });
    EXPECT_EQ(childHoles, (std::vector<std::int32_t>{1000, 800}));
    EXPECT_EQ(m_doc.GetUndoDescription(), QStringLiteral("change hole sizes"));
    m_commands.UpdateAction(kIdEditUndo);
    EXPECT_EQ(m_commands.Action(kIdEditUndo)->text(),
              QStringLiteral("&Undo change hole sizes\tCrtl+Z"));
    (void)pNarrow;
    (void)pSmd;
    (void)pOther;

    // A hole too big for every pad of its size changes nothing, yet the step is recorded.
    const std::size_t steps = m_doc.GetHistory().GetCount();
    // The two pads that still have 800 holes are 1000 wide, so 2000 fits neither.
    newDiameter = QStringLiteral("2");
    Choose(QStringLiteral("&Tools/Hole Sizes..."));
    EXPECT_EQ(m_doc.GetHistory().GetCount(), steps + 1);
    EXPECT_EQ(padAt(0)->GetHoleWidth(), 800);

    // Undo gives every pad its hole back.
    m_doc.GetHistory().Undo();
    // The first Undo took back the step without changes, this one the real change.
    m_doc.GetHistory().Undo();
    EXPECT_EQ(padAt(1)->GetHoleWidth(), 800);
    EXPECT_EQ(m_doc.GetRedoDescription(), QStringLiteral("change hole sizes"));

    // Cancel changes nothing.
    m_driveDialog = {};
    Choose(QStringLiteral("&Tools/Hole Sizes..."));
    // Both steps are undone, so there is no undo description left; a step recorded by the
    // cancelled dialog would have given one.
    EXPECT_EQ(m_doc.GetUndoDescription(), QString());
    EXPECT_EQ(m_doc.GetRedoDescription(), QStringLiteral("change hole sizes"));
}

// The Options sheet shows the program's choices and keys and gives them all back: each of the
// 36 keys and the option word are written, the recent-file count only when it changed.
TEST_F(OtherCommands, OptionsStoresEveryKeyAndTheOptionWord)
{
    // Both bits are expected back as control states on the General page. Of the key slots used
    // here, 3 is F5, 12 is Shift + F3 and 27, assigned through the sheet, is Ctrl + F5.
    m_app.m_nOptions = CAppSettings::kOptReopenLastSession | CAppSettings::kOptWheelForwardZoomsIn;
    m_app.m_functionKeys[3] = kIdFileSave; // F5
    m_app.m_functionKeys[12] = 12345;      // Shift + F3: a command the menu does not have
    // Exactly one item must match. ClearAndSelect drops the old selection, as a plain click would,
    // so one item at a time is selected.
    const auto select = [](QListWidget* pList, const QString& text) {
        const QList<QListWidgetItem*> found = pList->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        pList->setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
    };
    const auto selected = [](QListWidget* pList) {
        const QList<QListWidgetItem*> items = pList->selectedItems();
        return items.isEmpty() ? QString() : items.front()->text();
    };
    m_driveSheet = [&](CPropertySheet& sheet) {
        ASSERT_EQ(sheet.Tabs()->count(), 2);
        EXPECT_EQ(sheet.Tabs()->tabText(0), QStringLiteral("General"));
        EXPECT_EQ(sheet.Tabs()->tabText(1), QStringLiteral("Function Keys"));
        auto& general = static_cast<CPageAppOptions&>(*sheet.Tabs()->widget(0));
        EXPECT_TRUE(general.Form().reopenFilesCheck->isChecked());
        EXPECT_FALSE(general.Form().zoomToFitCheck->isChecked());
        EXPECT_FALSE(general.Form().placeOnPasteCheck->isChecked());
        EXPECT_TRUE(general.Form().zoomInRadio->isChecked());
        EXPECT_EQ(general.Form().recentFilesEdit->text(), QStringLiteral("4"));
        general.Form().placeOnPasteCheck->setChecked(true);
        // The wheel bit belongs to zoomInRadio, so choosing zoomOutRadio clears it. With the paste
        // box checked, the stored word becomes reopen plus place-after-paste.
        general.Form().zoomOutRadio->setChecked(true);

        ASSERT_TRUE(sheet.SetActivePage(1));
        auto& keys = static_cast<CDlgKeys&>(*sheet.Tabs()->widget(1));
        QListWidget* pKeys = keys.Form().keyList;
        QListWidget* pCommands = keys.Form().commandList;
        // The list offers 29 of the 36 slots; F10 and Ctrl + F4 are among those left out, yet the
        // values of all slots are written on OK.
        EXPECT_EQ(pKeys->count(), 29);
        EXPECT_TRUE(pKeys->selectedItems().isEmpty());
        EXPECT_TRUE(pCommands->selectedItems().isEmpty());
        EXPECT_EQ(pCommands->item(0)->text(), QStringLiteral("-- none --"));
        EXPECT_EQ(pCommands->item(1)->text(), QStringLiteral("File | New"));
        EXPECT_EQ(
            pCommands->findItems(QStringLiteral("File | Import | Netlist..."), Qt::MatchExactly)
                .size(),
            1);
        EXPECT_TRUE(pKeys->findItems(QStringLiteral("F10"), Qt::MatchExactly).isEmpty());
        EXPECT_TRUE(pKeys->findItems(QStringLiteral("Ctrl + F4"), Qt::MatchExactly).isEmpty());

        // Selecting a key moves the command list to that key's command, and selecting a command
        // assigns it to the key selected at that time, so the key has to be chosen first.
        select(pKeys, QStringLiteral("F5"));
        EXPECT_EQ(selected(pCommands), QStringLiteral("File | Save"));
        select(pCommands, QStringLiteral("-- none --"));
        select(pKeys, QStringLiteral("Shift + F3")); // its command is not listed: kept
        // Showing none for an unlisted command must not write none to the key, or the 12345 would
        // be lost on OK.
        EXPECT_EQ(selected(pCommands), QStringLiteral("-- none --"));
        select(pKeys, QStringLiteral("Ctrl + F5"));
        select(pCommands, QStringLiteral("File | New"));
        EXPECT_TRUE(PressOk(sheet));
    };
    Choose(QStringLiteral("&View/Options..."));
    EXPECT_EQ(m_captions, QStringList{QStringLiteral("Options")});
    EXPECT_EQ(m_app.m_functionKeys[3], 0);
    EXPECT_EQ(m_app.m_functionKeys[12], 12345);
    EXPECT_EQ(m_app.m_functionKeys[27], std::int32_t(kIdFileNew));
    const QString settings = QStringLiteral("Settings");
    // The default of -1 tells a key that was never written from one stored as 0, so slots without
    // a command are checked as well.
    for (int i = 0; i < CAppSettings::kFunctionKeyCount; ++i)
        EXPECT_EQ(m_app.GetProfileInt(settings, QStringLiteral("Key%1").arg(i), -1),
                  m_app.m_functionKeys[i])
            << "slot " << i;
    const std::int32_t options =
        CAppSettings::kOptReopenLastSession | CAppSettings::kOptPlaceAfterPaste;
    EXPECT_EQ(m_app.m_nOptions, options);
    EXPECT_EQ(m_app.GetProfileInt(settings, QStringLiteral("Options"), -1), options);
    EXPECT_EQ(m_app.GetProfileInt(settings, QStringLiteral("MRU File Size"), -1), -1);
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(OtherCommands, OptionsRefusesTooManyRecentFilesAndTellsOfAChangedCount)
{
    m_driveSheet = [&](CPropertySheet& sheet) {
        auto& general = static_cast<CPageAppOptions&>(*sheet.Tabs()->widget(0));
        // The limits are 0 and 10. After the refusal the sheet is still up, and the same driver
        // corrects the value and presses OK again.
        Type(general.Form().recentFilesEdit, QStringLiteral("11"));
        EXPECT_FALSE(PressOk(sheet));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Please enter an integer between 0 and 10."));
        Type(general.Form().recentFilesEdit, QStringLiteral("6"));
        EXPECT_TRUE(PressOk(sheet));
    };
    Choose(QStringLiteral("&View/Options..."));
    EXPECT_EQ(m_app.GetProfileInt(QStringLiteral("Settings"), QStringLiteral("MRU File Size"), -1),
              6);
    // One message is the refusal, the other the note after OK that the new count waits for the
    // next start.
    ASSERT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral(
                  "Changes to the MRU file list size will be applied next time Tavo PCB starts."));

    // Cancelled: nothing is written.
    m_app.m_functionKeys[0] = 4242;
    m_driveSheet = {};
    Choose(QStringLiteral("&View/Options..."));
    // The first run stored 0 for this key. 4242 is set in memory only, so finding 0 means that
    // Cancel wrote nothing.
    EXPECT_EQ(m_app.GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Key0"), -1), 0);
}

// Identifiers are compared exactly: a case difference is another component.
TEST_F(OtherCommands, FindComponentHighlightsTheFootprintWithTheExactIdentifier)
{
    std::vector<cFootPrint*> footprints;
    int x = 10000;
    for (const char* id : {"U1", "u2", "R1"}) {
        std::vector<std::unique_ptr<cPad>> pads;
        pads.push_back(Pad(0, 0, 1600, 800));
        footprints.push_back(
            AddFootprint(Footprint(QString::fromLatin1(id), std::move(pads), x, -20000)));
        x += 10000;
    }
    QString typed;
    QStringList listed;
    m_driveDialog = [&](QDialog& dlg) {
        auto& find = static_cast<CDlgFindComponent&>(dlg);
        QComboBox* pCombo = find.Form().identifierCombo;
        listed.clear();
        for (int i = 0; i < pCombo->count(); ++i)
            listed << pCombo->itemText(i);
        EXPECT_TRUE(pCombo->currentText().isEmpty());
        Type(pCombo->lineEdit(), typed);
        find.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    typed = QStringLiteral("U2");
    Choose(QStringLiteral("&Tools/Find Component..."));
    // The list is sorted and not in the order in which the footprints were added, which was U1,
    // u2, R1.
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("R1"), QStringLiteral("U1"), QStringLiteral("u2")}));
    EXPECT_EQ(MessageTexts(m_ui), QStringList{QStringLiteral("No matching component found.")});
    for (const cFootPrint* p : footprints)
        EXPECT_EQ(p->GetFlags() & cPCBObject::kFlagDRCError, 0u);

    typed = QStringLiteral("u2");
    Choose(QStringLiteral("&Tools/Find Component..."));
    // Still the one message of the failed search: a hit is marked on the footprint through
    // kFlagDRCError and not reported in a box.
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(footprints[1]->GetFlags() & cPCBObject::kFlagDRCError, 0u);
    EXPECT_EQ(footprints[0]->GetFlags() & cPCBObject::kFlagDRCError, 0u);
}

// Each kind's tip under the pointer: a footprint adds a line for every one of its pads there,
// and the whole tip holds at most 259 characters.
TEST_F(OtherCommands, ToolTipShowsTheLinesOfTheObjectUnderThePointer)
{
    auto track = std::make_unique<cTrack>();
    track->SetLayer(kLayerTop);
    track->SetWidth(500);
    track->SetPoints(std::vector<CPoint>{{10000, -10000}, {20000, -10000}});
    track->RecalcBounds(nullptr);
    m_doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument);
    const cPad* pFree = AddPad(Pad(30000, -10000, 1600, 800));
    std::vector<std::unique_ptr<cPad>> pads;
    // Both pads lie at the footprint's own (0, 0), so the pointer is over both and the tip gets
    // two pin lines.
    pads.push_back(Pad(0, 0, 1600, 800));
    pads.push_back(Pad(0, 0, 1200, 700));
    pads[0]->SetPinName(QStringLiteral("1"));
    pads[1]->SetPinName(QStringLiteral("2"));
    cFootPrint* pU1 = AddFootprint(Footprint(QStringLiteral("U1"), std::move(pads), 40000, -10000));
    pU1->SetName(QStringLiteral("DIP8"));
    std::vector<std::unique_ptr<cPad>> more;
    more.push_back(Pad(0, 0, 1600, 800));
    more.back()->SetPinName(QStringLiteral("7"));
    // Without an id the tip begins with a fixed text. The 300 characters of description push the
    // tip past its limit, so the line for pin 7 drops out.
    cFootPrint* pLong = AddFootprint(Footprint(QString(), std::move(more), 50000, -10000));
    pLong->SetDescription(QString(300, QLatin1Char('d')));
    m_view.ZoomToRect({5000, -20000, 60000, 0});

    // The text before the description is 36 characters long, so 259 - 36 = 223 of the 300 letters
    // remain.
    const QString longTip =
        (QStringLiteral("Unidentified Footprint\nDescription: ") + QString(300, QLatin1Char('d')))
            .left(259);
    const struct {
        CPoint at;
        QString tip;
    } cases[] = {
        {{15000, -10000}, FormatLength(500) + QStringLiteral(" Track")},
        {{30000, -10000}, pFree->GetShapeDescription()},
        {{40000, -10000}, QStringLiteral("U1\nName: DIP8\nPin: 1\nPin: 2")},
        {{50000, -10000}, longTip},
        {{25000, -15000}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip.left(30).toStdString());
        const CPoint device = m_view.BoardToDevice(c.at);
        EXPECT_EQ(m_view.ToolTipAt({device.x, device.y}), c.tip);
    }

    // The help event reaches the view through its viewport and shows the tip there.
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    const CPoint device = m_view.BoardToDevice({40000, -10000});
    QHelpEvent help(QEvent::ToolTip, QPoint(device.x, device.y),
                    m_view.viewport()->mapToGlobal(QPoint(device.x, device.y)));
    // sendEvent returns after the event has been handled, so the tip's text can be read at once.
    QApplication::sendEvent(m_view.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("U1\nName: DIP8\nPin: 1\nPin: 2"));
    // The tip belongs to the application, not to the view, and could otherwise remain for later
    // tests.
    QToolTip::hideText();
    m_view.hide();
}

// Works a CDlgTools alone, without a board. Sizes go in and come out in thousandths of a
// millimetre, while the cells show and read the unit of their row.
class HoleSizesDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        // With this attribute show() lays out the dialog and makes it visible for Qt, but no
        // window appears. The clicks and the isVisible checks depend on that layout.
        m_dlg.setAttribute(Qt::WA_DontShowOnScreen);
    }
    void Fill(std::initializer_list<std::array<std::int32_t, 3>> sizes)
    {
        // AddHole is called once for each hole, and the dialog gathers equal sizes into a row with
        // a count. The holes go in before InitDialog, which prepares the list.
        for (const auto& [diameter, width, count] : sizes)
            for (int i = 0; i < count; ++i)
                m_dlg.AddHole(diameter, width);
        m_dlg.InitDialog();
        m_dlg.show();
    }
    QString Row(int row) const
    {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << m_dlg.List()->topLevelItem(row)->text(c);
        return cells.join(QLatin1Char('|'));
    }
    void Click(int row, int column)
    {
        CEditListCtrl* pList = m_dlg.List();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->CellRect(row, column).center());
    }
    // Types into the cell and ends the editing with a click on the row's number.
    void Enter(int row, int column, const QString& text)
    {
        // The first click opens the edit field that Type writes to; the second, on the number
        // column, ends the editing and keeps what was typed.
        Click(row, column);
        Type(m_dlg.List()->Edit(), text);
        Click(row, CDlgTools::kColNumber);
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CDlgTools m_dlg;
};

TEST_F(HoleSizesDialog, RowsAreSortedAndShownInTheirUnits)
{
    // The sizes are given out of order: rows sort by diameter, then by width. The last row shows a
    // width, 1.2, because it differs from the diameter.
    Fill({{800, 1200, 1}, {800, 800, 5}, {600, 600, 2}});
    EXPECT_EQ(m_dlg.List()->headerItem()->text(CDlgTools::kColCount), QStringLiteral("Count"));
    EXPECT_EQ(Row(0), QStringLiteral("1|0.6||mm|2"));
    EXPECT_EQ(Row(1), QStringLiteral("2|0.8||mm|5"));
    EXPECT_EQ(Row(2), QStringLiteral("3|0.8|1.2|mm|1"));

    // Another unit for one row: its cells follow, a typed value is read in it.
    m_dlg.SetUnitChooser([] { return 1; });
    // The chooser set above answers for the user: 1 is mil, and 2, used below, is inches. The cell
    // then shows 800 / 25.4 = 31.4961.
    Click(1, CDlgTools::kColUnits);
    EXPECT_EQ(Row(1), QStringLiteral("2|31.4961||mil|5"));
    EXPECT_EQ(Row(0), QStringLiteral("1|0.6||mm|2"));
    Enter(1, CDlgTools::kColDiameter, QStringLiteral("47.2441"));
    // A typed cell keeps its text when the unit changes again.
    m_dlg.SetUnitChooser([] { return 2; });
    Click(1, CDlgTools::kColUnits);
    EXPECT_EQ(Row(1), QStringLiteral("2|47.2441||inches|5"));
    // Back to mil before OK, where 47.2441 * 25.4 gives 1200. Read as inches the same text would
    // be about 1200 mm, far beyond the limit of 30 mm.
    m_dlg.SetUnitChooser([] { return 1; });
    Click(1, CDlgTools::kColUnits);
    m_dlg.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
    std::int32_t d = 0;
    std::int32_t w = 0;
    // The lookup goes by the old diameter and width. It returns false for rows in which nothing
    // was typed, such as 600, and for sizes not in the list, such as 700.
    ASSERT_TRUE(m_dlg.LookupNewSize(800, 800, d, w));
    EXPECT_EQ(d, 1200);
    EXPECT_EQ(w, 1200); // the width cell was empty: the hole stays round
    EXPECT_FALSE(m_dlg.LookupNewSize(600, 600, d, w));
    EXPECT_FALSE(m_dlg.LookupNewSize(800, 1200, d, w));
    EXPECT_FALSE(m_dlg.LookupNewSize(700, 700, d, w));
}

TEST_F(HoleSizesDialog, ValidationKeepsTheDialogOpenOnTheBadCell)
{
    // The limits are in millimetres and inclusive: 0.1 gives 100 and 30 gives 30000, while 0.09
    // and 30.001 are refused. A cell that was not typed into keeps its size, 800 or 1200.
    const struct {
        int column;
        const char* text;
        const char* message; // nullptr: accepted
        std::int32_t diameter;
        std::int32_t width;
    } cases[] = {
        {CDlgTools::kColDiameter, "abc", "Please enter a number.", 0, 0},
        {CDlgTools::kColDiameter, "0.09", "Please enter a number between 0.1 and 30", 0, 0},
        {CDlgTools::kColDiameter, "30.001", "Please enter a number between 0.1 and 30", 0, 0},
        {CDlgTools::kColWidth, "x1", "Please enter a number.", 0, 0},
        {CDlgTools::kColWidth, "31", "Please enter a number between 0.1 and 30", 0, 0},
        {CDlgTools::kColDiameter, "0.1", nullptr, 100, 1200},
        {CDlgTools::kColWidth, "30", nullptr, 800, 30000},
        {CDlgTools::kColWidth, "", nullptr, 800, 800}, // an emptied width: round again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(c.column));
        CDlgTools dlg;
        dlg.setAttribute(Qt::WA_DontShowOnScreen);
        dlg.AddHole(800, 1200);
        dlg.InitDialog();
        dlg.show();
        m_ui.ClearRecord();
        CEditListCtrl* pList = dlg.List();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                          pList->CellRect(0, c.column).center());
        Type(pList->Edit(), QString::fromLatin1(c.text));
        // The edit field is still open at this point, so accept has to take in the text being
        // typed before it checks.
        dlg.accept();
        if (c.message) {
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(m_ui.LastMessage(), QString::fromLatin1(c.message));
            // After a refusal the field stays open over the bad cell with its text, so the user
            // can correct it.
            EXPECT_TRUE(pList->Edit()->isVisible());
            EXPECT_EQ(pList->Edit()->text(), QString::fromLatin1(c.text));
            EXPECT_EQ(pList->Edit()->geometry(), pList->CellRect(0, c.column));
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_TRUE(m_ui.Messages().empty());
            std::int32_t d = 0;
            std::int32_t w = 0;
            ASSERT_TRUE(dlg.LookupNewSize(800, 1200, d, w));
            EXPECT_EQ(d, c.diameter);
            EXPECT_EQ(w, c.width);
        }
    }
}

// Draws the dialogs to image files and checks merely that the files load as images; how the
// dialogs look is not compared with anything.
TEST(OtherDialogScreenshots, OptionsSheetAndHoleSizes)
{
    ClearTestSettings();
    CAppSettings app;
    CPageAppOptions general;
    general.m_reopenFiles = 1;
    general.m_wheelDirection = 1;
    general.m_recentFiles = 4;
    CDlgKeys keys;
    CPropertySheet sheet(QStringLiteral("Options"));
    sheet.AddPage(&general);
    sheet.AddPage(&keys);
    sheet.Prepare();
    for (int i = 0; i < 2; ++i) {
        sheet.SetActivePage(i);
        const QImage image(GrabToPng(sheet, QStringLiteral("options-%1").arg(i + 1)));
        EXPECT_FALSE(image.isNull());
    }

    CDlgTools tools;
    // Diameter, width and count. After sorting, the slot of 800 by 1600 is row 1, the one edited
    // further down.
    const std::array<std::array<std::int32_t, 3>, 3> sizes{
        {{800, 800, 14}, {1000, 1000, 6}, {800, 1600, 2}}};
    for (const auto& [d, w, n] : sizes)
        for (int i = 0; i < n; ++i)
            tools.AddHole(d, w);
    tools.InitDialog();
    EXPECT_FALSE(QImage(GrabToPng(tools, QStringLiteral("hole-sizes"))).isNull());
    // A cell being typed into.
    tools.show();
    tools.StartEditing(1, CDlgTools::kColWidth);
    tools.List()->Edit()->setText(QStringLiteral("1.75"));
    const QString editing = GrabToPng(tools, QStringLiteral("hole-sizes-editing"));
    EXPECT_FALSE(QImage(editing).isNull());

    CTavopcbDoc doc;
    doc.OnNewDocument();
    CDlgFindComponent find(doc);
    find.InitDialog();
    EXPECT_FALSE(QImage(GrabToPng(find, QStringLiteral("find-component"))).isNull());
}

} // namespace
