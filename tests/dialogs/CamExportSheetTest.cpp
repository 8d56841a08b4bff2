/*
 * Opens the CAM export sheet on a request made from a small document, works its two pages with
 * mouse and keys, and checks the list, the entries behind it and the request that comes out. SetUp
 * prepares the document and request, a test may then change them, and Open builds and fills the
 * sheet. Questions and folder choices go to scripted services, whose answers must be queued before
 * the click that needs them.
 */
#include "dialogs/CCamExportSheet.h"
#include "dialogs/CNotifyListCtrl.h"
#include "dialogs/ui_CCamGeneralPage.h"
#include "dialogs/ui_CCamLayersPage.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/CAppSettings.h"
#include "model/LayerTable.h"
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

class CamExportSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        // One bit for each layer, at the layer's number. These four layers account for four of the
        // eight rows that the list shows.
        m_doc.SetEnabledLayers((1u << kLayerTop) | (1u << kLayerBottom) |
                               (1u << kLayerTopPasteMask) | (1u << kLayerTopOverlay));
        m_doc.SetTitle(QStringLiteral("Amp"));
        // Made after the layers and the title are set, as the file names come from the title:
        // "Amp" gives "Amp.g01" for the top layer. The folder is then replaced by a temporary one.
        m_request = CCamExport::MakeRequest(m_doc);
        m_request.folder = m_dir.path();
    }
    // Not part of SetUp, so that a test can change m_request before the sheet is filled from it.
    void Open()
    {
        m_pSheet = std::make_unique<CCamExportSheet>();
        m_pSheet->Fill(m_request);
        m_pSheet->Sheet().Prepare();
        m_pSheet->Sheet().show();
    }
    Ui::CCamLayersPage& Layers() { return m_pSheet->LayersPage().Form(); }
    CNotifyListCtrl* List() { return Layers().fileList; }
    QStringList RowLabels()
    {
        QStringList labels;
        for (int row = 0; row < List()->topLevelItemCount(); ++row)
            labels << List()->topLevelItem(row)->text(0);
        return labels;
    }
    // The row of an entry, found by the entry number kept in the first column's user data. Rows
    // and entry numbers differ, since layers that are not enabled have no row; such an entry gives
    // -1.
    int RowOf(int entry)
    {
        for (int row = 0; row < List()->topLevelItemCount(); ++row)
            if (List()->topLevelItem(row)->data(0, Qt::UserRole).toInt() == entry)
                return row;
        return -1;
    }
    // Clicks the middle of a cell. The row is scrolled into view before its rectangle is read, as
    // scrolling moves it; a column that starts at 40 and is 30 wide is clicked at x = 55. An entry
    // without a row gives no item, and the assertion then ends this helper but not the test that
    // called it.
    void ClickCell(int entry, int column)
    {
        QTreeWidgetItem* pItem = List()->topLevelItem(RowOf(entry));
        ASSERT_NE(pItem, nullptr);
        List()->scrollToItem(pItem);
        const QRect r = List()->visualItemRect(pItem);
        const int x = List()->header()->sectionViewportPosition(column) +
                      List()->header()->sectionSize(column) / 2;
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    }
    // On its box: the check box may be wider than what reacts to the mouse.
    static void ClickCheck(QAbstractButton* pButton)
    {
        QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(8, pButton->height() / 2));
    }
    // Reads the page's own entry rather than the list, so it also answers for entries without a
    // row.
    bool Exported(int entry) const { return m_pSheet->LayersPage().m_entries[entry].IsExported(); }

    QTemporaryDir m_dir;
    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    CCamExportRequest m_request;
    // Declared last and so destroyed first, while the document, the request and the scripted
    // services still exist.
    std::unique_ptr<CCamExportSheet> m_pSheet;
};

// At the sheet's size as it opens, the type column cut "Gerber RS274X" short (and the layer
// column "Bottom Solder Mask"). Fixture: every layer enabled, so the list scrolls.
TEST_F(CamExportSheetTest, TheSheetOpensWithEveryLayerAndTypeWhole)
{
    // Sets bits 1 to 31 and leaves bit 0 clear.
    m_doc.SetEnabledLayers(0xFFFFFFFEu);
    // The request has to be made anew to take in the added layers. This also drops the temporary
    // folder set in SetUp, which does no harm as long as the test does not press OK.
    m_request = CCamExport::MakeRequest(m_doc);
    Open();
    // Lets pending layout work finish before widths are measured.
    QCoreApplication::processEvents();
    CNotifyListCtrl* pList = List();
    // A maximum of 0 means that the columns together fit the viewport, with nothing to scroll
    // sideways.
    EXPECT_EQ(pList->horizontalScrollBar()->maximum(), 0);
    for (int row = 0; row < pList->topLevelItemCount(); ++row)
        for (const int column : {0, 3}) {
            // Columns 0 and 3 hold the layer and the type. The delegate's size hint is the width
            // that the whole text needs, and the visual rectangle is the width that the cell has.
            const QModelIndex index = pList->model()->index(row, column);
            SCOPED_TRACE(index.data().toString().toStdString());
            QStyleOptionViewItem option;
            option.initFrom(pList->viewport());
            EXPECT_LE(pList->itemDelegate()->sizeHint(option, index).width(),
                      pList->visualRect(index).width());
        }
    m_pSheet->Sheet().grab().save(TestOutputPath(QStringLiteral("cam-sheet.png")));
}

TEST_F(CamExportSheetTest, RowsForEnabledLayersWithTheirStartingExportBits)
{
    CTavopcbDoc unsaved;
    unsaved.SetTitle(QStringLiteral("Untitled"));
    const CCamExportRequest fresh = CCamExport::MakeRequest(unsaved);
    // A document without a path gets a folder under the home directory, which the test program has
    // pointed at its temporary settings folder.
    EXPECT_EQ(fresh.folder, QDir::home().filePath(QStringLiteral("Gerber Files")));
    EXPECT_EQ(fresh.entries[kLayerTop].name, QStringLiteral("Untitled.g01"));

    Open();
    EXPECT_EQ(m_pSheet->Sheet().windowTitle(), QStringLiteral("Export CAM Files"));
    // The holes, the board and the report have rows beside those of the four enabled layers.
    EXPECT_EQ(RowLabels(), (QStringList{"Plated Holes", "Unplated Holes", "Top", "Bottom",
                                        "Top Overlay", "Top Paste Mask", "Board", "Report File"}));
    EXPECT_EQ(List()->topLevelItem(RowOf(kLayerTop))->text(2), QStringLiteral("Amp.g01"));
    EXPECT_EQ(List()->topLevelItem(RowOf(kLayerTop))->text(3), QStringLiteral("Gerber RS274X"));
    EXPECT_EQ(List()->topLevelItem(0)->text(3), QStringLiteral("Excellon"));
    EXPECT_EQ(List()->topLevelItem(RowOf(CCamExport::kReportEntry))->text(3),
              QStringLiteral("Report"));
    EXPECT_FALSE(Exported(kLayerTopPasteMask)); // paste masks start unexported
    EXPECT_TRUE(Exported(kLayerTopOverlay));
    // Neither on nor off, as the paste mask is not exported while other entries are.
    EXPECT_EQ(Layers().allLayersCheck->checkState(), Qt::PartiallyChecked);
}

TEST_F(CamExportSheetTest, ExportCellsAndAllLayers)
{
    Open();
    ClickCell(kLayerTop, CCamLayersPage::kExportColumn);
    EXPECT_FALSE(Exported(kLayerTop));
    ClickCell(kLayerTop, CCamLayersPage::kExportColumn);
    EXPECT_TRUE(Exported(kLayerTop));
    ClickCheck(Layers().allLayersCheck);
    // Goes through the entries and not the rows: the box also switches those of layers that the
    // list does not show.
    for (int e = 0; e < CCamExport::kEntryCount; ++e)
        EXPECT_TRUE(Exported(e)) << e;
    EXPECT_EQ(Layers().allLayersCheck->checkState(), Qt::Checked);
    ClickCheck(Layers().allLayersCheck);
    for (int e = 0; e < CCamExport::kEntryCount; ++e)
        EXPECT_FALSE(Exported(e)) << e;
    EXPECT_EQ(Layers().allLayersCheck->checkState(), Qt::Unchecked);
    // One exported entry is enough to bring the box from unchecked to its middle state.
    ClickCell(CCamExport::kReportEntry, CCamLayersPage::kExportColumn);
    EXPECT_EQ(Layers().allLayersCheck->checkState(), Qt::PartiallyChecked);
}

TEST_F(CamExportSheetTest, NamesAreEditedInPlaceAndEnterStaysWithTheEdit)
{
    Open();
    QLineEdit* pEdit = m_pSheet->LayersPage().NameEdit();
    ClickCell(kLayerTop, CCamLayersPage::kNameColumn);
    ASSERT_TRUE(pEdit->isVisible());
    // The whole name starts out selected, so typing replaces it instead of adding to it.
    EXPECT_EQ(pEdit->selectedText(), QStringLiteral("Amp.g01"));
    QTest::keyClicks(pEdit, QStringLiteral("top.gtl"));
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_FALSE(pEdit->isVisible());
    EXPECT_TRUE(m_pSheet->Sheet().isVisible()); // Enter ended the edit, not the sheet
    EXPECT_EQ(m_pSheet->LayersPage().m_entries[kLayerTop].name, QStringLiteral("top.gtl"));
    EXPECT_EQ(List()->topLevelItem(RowOf(kLayerTop))->text(2), QStringLiteral("top.gtl"));

    ClickCell(kLayerBottom, CCamLayersPage::kNameColumn);
    QTest::keyClicks(pEdit, QStringLiteral("lost"));
    QTest::keyClick(pEdit, Qt::Key_Escape);
    EXPECT_TRUE(m_pSheet->Sheet().isVisible());
    // Escape ends the edit without storing "lost", and the sheet stays open.
    EXPECT_EQ(m_pSheet->LayersPage().m_entries[kLayerBottom].name, QStringLiteral("Amp.g02"));

    // Clicking elsewhere keeps what was typed.
    ClickCell(kLayerBottom, CCamLayersPage::kNameColumn);
    QTest::keyClicks(pEdit, QStringLiteral("bottom.gbl"));
    // This click does two things: it ends the edit of the bottom layer's name, and it toggles the
    // export of the top layer.
    ClickCell(kLayerTop, CCamLayersPage::kExportColumn);
    EXPECT_EQ(m_pSheet->LayersPage().m_entries[kLayerBottom].name, QStringLiteral("bottom.gbl"));

    // A name that leaves the folder is refused on OK.
    ClickCell(kLayerBottom, CCamLayersPage::kNameColumn);
    QTest::keyClicks(pEdit, QStringLiteral("../escape.g02"));
    QTest::keyClick(pEdit, Qt::Key_Return);
    // Enter has accepted the name into the entry; the check comes with OK, which keeps the sheet
    // open.
    EXPECT_FALSE(PressOk(m_pSheet->Sheet()));
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("The file name \"../escape.g02\" is not a plain file name."));
}

TEST_F(CamExportSheetTest, FolderMustExistOrBeCreated)
{
    Open();
    Type(Layers().folderEdit, QString());
    EXPECT_FALSE(PressOk(m_pSheet->Sheet()));
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("Please enter the folder, or click Browse to browse for the folder"));

    // Neither "out" nor "cam" exists yet, so a Yes has to create both levels.
    const QString missing = m_dir.filePath(QStringLiteral("out/cam"));
    Type(Layers().folderEdit, missing);
    // Queued before OK is pressed, because the question is asked and answered within that press.
    // No leaves the sheet open and the disk untouched.
    m_ui.AnswerNextMessage(MsgResult::No);
    EXPECT_FALSE(PressOk(m_pSheet->Sheet()));
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("The folder, \"%1\", does not exist.\nDo you "
                                                 "want to create it?")
                                      .arg(QDir::toNativeSeparators(missing)));
    EXPECT_FALSE(QFileInfo::exists(missing));
    m_ui.AnswerNextMessage(MsgResult::Yes);
    EXPECT_TRUE(PressOk(m_pSheet->Sheet()));
    EXPECT_TRUE(QFileInfo(missing).isDir());
    CCamExportRequest out;
    // Applied to a fresh request, so the folder found in it can only have come from the sheet.
    m_pSheet->Apply(out);
    EXPECT_EQ(out.folder, missing);
}

TEST_F(CamExportSheetTest, BrowseStartsAtTheFolderAndReplacesIt)
{
    Open();
    // The slash added here must be gone from the folder that the chooser starts in.
    Type(Layers().folderEdit, m_dir.path() + QStringLiteral("/"));
    m_ui.AnswerNextFolder(QStringLiteral("/tmp"));
    QTest::mouseClick(Layers().browseButton, Qt::LeftButton);
    ASSERT_EQ(m_ui.FolderChoices().size(), 1u);
    EXPECT_EQ(m_ui.FolderChoices()[0].first, QStringLiteral("Select Folder"));
    EXPECT_EQ(m_ui.FolderChoices()[0].second, m_dir.path());
    EXPECT_EQ(Layers().folderEdit->text(), QStringLiteral("/tmp"));
}

TEST_F(CamExportSheetTest, GeneralPageStartsFromTheProfileAndOkStoresIt)
{
    // The stored number is not the count of digits: for a stored 3 the page shows 5.
    CProfile::WriteInt(QStringLiteral("Gerber"), QStringLiteral("Fract"), 3);
    // SetUp made the request before the profile was written, so the options are loaded again.
    m_request.options = CCamOptions::Load();
    Open();
    // Brings the general page to the front, as the clicks below need its buttons visible.
    m_pSheet->Sheet().SetActivePage(1);
    Ui::CCamGeneralPage& g = m_pSheet->GeneralPage().Form();
    EXPECT_EQ(g.integerCombo->currentText(), QStringLiteral("3"));
    EXPECT_EQ(g.fractionCombo->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(g.modalCheck->isChecked());
    EXPECT_FALSE(g.strokeCheck->isChecked());
    EXPECT_TRUE(g.leadingButton->isChecked());
    EXPECT_TRUE(g.mmButton->isChecked());
    g.integerCombo->setCurrentIndex(0);
    ClickCheck(g.inchesButton);
    ClickCheck(g.trailingButton);
    ClickCheck(g.strokeCheck);
    ASSERT_TRUE(PressOk(m_pSheet->Sheet()));
    // Loaded from the profile again, which shows that OK stored the choices and did not just keep
    // them in the sheet.
    const CCamOptions stored = CCamOptions::Load();
    // The first entry of the integer list is 2, and the fraction still stands at 5, hence "2.5".
    EXPECT_EQ(stored.FormatLine(), QStringLiteral("2.5, inches, trailing zero suppression"));
    EXPECT_TRUE(stored.strokePolygons);
    CCamExportRequest out;
    m_pSheet->Apply(out);
    EXPECT_EQ(out.options.OptionWord(), stored.OptionWord());
}

TEST_F(CamExportSheetTest, Screenshots)
{
    Open();
    auto& sheet = m_pSheet->Sheet();
    for (int i = 0; i < 2; ++i) {
        sheet.SetActivePage(i);
        const QString path = GrabToPng(sheet, QStringLiteral("export-cam-files-%1").arg(i + 1));
        // Loading the picture back shows that the file was written and can be read.
        EXPECT_FALSE(QImage(path).isNull());
    }
}

} // namespace
