/*
 * Searches two small libraries in a temporary folder through the library search dialog and checks
 * the rows, the returned results and the remembered locations. The search goes on after the click
 * on Find Now returns, so a test waits until IsSearching turns false before it reads the rows. The
 * dialog gets its folder names through a function that maps both library macros to the temporary
 * folder, which keeps the counts independent of the libraries installed on the machine.
 */
#include "dialogs/BrowserPictures.h"
#include "dialogs/CDlgSearchLibraries.h"
#include "dialogs/ui_CDlgSearchLibraries.h"
#include "library/CLibraryFile.h"
#include "model/cPad.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SearchDialog : public ::testing::Test {
protected:
    // Writes two libraries of 15 footprints each, 30 in all. Item names are the first four
    // characters of the file name and a number, so they run from pass0 to pass14 and from sub/0 to
    // sub/14, and each description contains "0805". The expected counts in the tests depend on
    // these numbers.
    void SetUp() override
    {
        ClearTestSettings();
        cPad pad;
        pad.SetLayer(0);
        pad.SetBox({0, 0, 1600, 1600});
        const QByteArray data = CLibraryFile::MakeItemData({&pad});
        for (const char* name : {"passive.vlb", "sub/more.vlb"}) {
            const QString path = m_dir.filePath(QString::fromLatin1(name));
            // The folder "sub" does not exist yet, and writing the second file would fail without
            // it.
            QDir().mkpath(QFileInfo(path).path());
            CLibraryFile image;
            image.CreateMemory(CLibraryFile::NewLibraryDescription());
            for (int i = 0; i < 15; ++i) {
                CLibraryItemHeader header(QByteArray(name).left(4) + QByteArray::number(i),
                                          "resistor 0805", kLibraryPad + 1);
                // A fatal failure in SetUp also keeps the test body from running on half a
                // fixture.
                ASSERT_TRUE(image.AddItemFromMemFile(header, data));
            }
            ASSERT_TRUE(WriteTestFile(path, image.Image()));
        }
    }
    std::unique_ptr<CDlgSearchLibraries> MakeDialog()
    {
        const QString root = m_dir.path();
        // The root is captured by value because the dialog keeps using this function after
        // MakeDialog has returned.
        auto pDlg = std::make_unique<CDlgSearchLibraries>([root](const QString& text) {
            QString expanded = text;
            expanded.replace(QStringLiteral("$(StdLibDir)"), root);
            expanded.replace(QStringLiteral("$(UserLibDir)"), root);
            return expanded;
        });
        pDlg->show();
        return pDlg;
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
};

TEST_F(SearchDialog, FindNowWalksInTurnsAndCloseReturnsAtMostTwentyRowsInListOrder)
{
    auto pDlg = MakeDialog();
    Ui::CDlgSearchLibraries& form = pDlg->Form();
    EXPECT_EQ(form.lookInCombo->currentText(), QStringLiteral("Standard Libraries"));
    form.searchStringEdit->setText(QStringLiteral("0805"));
    QTest::mouseClick(form.findNowButton, Qt::LeftButton);
    // Still searching right after the click: the walk does not finish inside the button's handler,
    // and the button stays disabled meanwhile.
    EXPECT_TRUE(pDlg->IsSearching());
    EXPECT_FALSE(form.findNowButton->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !pDlg->IsSearching(); }, 30000)) << "the search never ended";
    // Both libraries match in full, 2 x 15 items, because the description is searched as well as
    // the name.
    EXPECT_EQ(form.statusLabel->text(), QStringLiteral("30 matching item(s) found."));
    ASSERT_EQ(form.resultList->topLevelItemCount(), 30);
    pDlg->resize(720, 420);
    form.resultList->topLevelItem(0)->setSelected(true);
    pDlg->grab().save(TestOutputPath(QStringLiteral("tavo-search-dialog.png")));
    // The standard folder is not a recent location.
    EXPECT_TRUE(CLibrarySearch::RecentLocations().isEmpty());

    // Selects rows 0 to 24, five more than Close hands back. Result 19 must be row 19, so the
    // surplus is cut from the end of the list and not from its start.
    for (int i = 0; i < 25; ++i)
        form.resultList->topLevelItem(i)->setSelected(true);
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    ASSERT_EQ(pDlg->m_results.size(), 20u);
    EXPECT_EQ(pDlg->m_results.front().name, form.resultList->topLevelItem(0)->text(0).toLatin1());
    EXPECT_EQ(pDlg->m_results[19].name, form.resultList->topLevelItem(19)->text(0).toLatin1());
    EXPECT_TRUE(pDlg->m_results.front().library.endsWith(QStringLiteral(".vlb")));
}

TEST_F(SearchDialog, ATypedFolderIsRememberedAndABadPathIsReported)
{
    auto pDlg = MakeDialog();
    Ui::CDlgSearchLibraries& form = pDlg->Form();
    // No search string is set, so every item below the typed folder matches. Only more.vlb lies
    // there, which gives 15 rows.
    form.lookInCombo->setEditText(m_dir.filePath(QStringLiteral("sub")));
    QTest::mouseClick(form.findNowButton, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !pDlg->IsSearching(); }, 30000)) << "the search never ended";
    EXPECT_EQ(form.resultList->topLevelItemCount(), 15);
    EXPECT_EQ(CLibrarySearch::RecentLocations(),
              QStringList{m_dir.filePath(QStringLiteral("sub"))});

    form.lookInCombo->setEditText(QStringLiteral("Standard Libraries"));
    // Drops the current item, so that the path entered next stands as typed text and not as a
    // listed location.
    form.lookInCombo->setCurrentIndex(-1);
    form.lookInCombo->setEditText(m_dir.filePath(QStringLiteral("nothing here")));
    QTest::mouseClick(form.findNowButton, Qt::LeftButton);
    // A bad path is refused during the click itself, so there is nothing to wait for.
    EXPECT_FALSE(pDlg->IsSearching());
    EXPECT_TRUE(m_ui.LastMessage().startsWith(QStringLiteral("Path invalid - ")));
}

// The rows had no pictures of their kind, nothing moved while the walk ran and the caller had no
// say over what matched. The fixture's libraries hold footprints only, 30 in all.
TEST_F(SearchDialog, RowsShowTheirKindTheAnimationRunsAndTheCallersFilterDecides)
{
    auto pDlg = MakeDialog();
    Ui::CDlgSearchLibraries& form = pDlg->Form();
    EXPECT_FALSE(form.searchAnimation->isVisible());
    QStringList filtered;
    // Records each call before deciding, so rejected items are counted too. The list is captured
    // by reference and read after the search has ended.
    pDlg->m_matchFilter = [&filtered](const CLibraryFile& library,
                                      const CLibraryItemHeader& header) {
        filtered.push_back(library.GetFilePath());
        return header.m_name.endsWith('1');
    };
    QTest::mouseClick(form.findNowButton, Qt::LeftButton);
    EXPECT_TRUE(form.searchAnimation->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !pDlg->IsSearching(); }, 10000)) << "the search never ended";
    EXPECT_FALSE(form.searchAnimation->isVisible());
    // pass1, pass11, sub/1 and sub/11 pass the filter; every match was put to it.
    EXPECT_EQ(filtered.size(), 30);
    ASSERT_EQ(form.resultList->topLevelItemCount(), 4);
    // Icons have no comparison of their own, so both are rendered at 16 x 16 and compared as
    // images.
    const QImage footprint = BrowserKindIcon(kBrowserFootprint).pixmap(16, 16).toImage();
    for (int i = 0; i < 4; ++i) {
        const QTreeWidgetItem* pRow = form.resultList->topLevelItem(i);
        SCOPED_TRACE(pRow->text(0).toStdString());
        EXPECT_TRUE(pRow->text(0).endsWith(QLatin1Char('1')));
        EXPECT_EQ(pRow->icon(0).pixmap(16, 16).toImage(), footprint);
    }
    EXPECT_FALSE(form.lookInCombo->itemIcon(0).isNull());
}

} // namespace
