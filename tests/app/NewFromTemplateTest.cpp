#include "app/CLibraryFoldersHost.h"
#include "app/CNewFromTemplateDlg.h"
#include "app/CTemplatePreview.h"
#include "dialogs/CViewDialogs.h"
#include "document/CTemplateDoc.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "model/cPad.h"
#include "platform/CCommandRouter.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kBoardColour = 26;
constexpr std::int32_t kBackgroundColour = 33;

class NewFromTemplate : public AppShellFixture {
protected:
    // The kinds must be complete before Start, which takes them by move. ASSERT_NO_FATAL_FAILURE
    // is needed because a fatal failure inside Start returns only from Start, and the setup would
    // otherwise carry on with a half-made shell.
    void SetUp() override
    {
        CDocumentKinds kinds = BoardKinds();
        // The lambda looks up the application and its kBoards template when it is called, not
        // here, so it can be set up before Start has run.
        kinds.boardTemplate = [] {
            return std::make_unique<CTemplateDoc>(*GetApp().GetDocTemplate(CTavopcbApp::kBoards));
        };
        m_viewDialogs.SetFoldersHost(&m_foldersHost);
        kinds.pViewUi = &m_viewDialogs;
        ASSERT_NO_FATAL_FAILURE(Start(std::move(kinds)));
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Analog")));
    }
    // A template: a board of the size (micrometres) at the origin with one pad in the middle.
    QString WriteTemplate(const QString& relative, std::int32_t width, std::int32_t height,
                          bool withPad = true)
    {
        CTavopcbDoc doc;
        doc.SetOutlineRect({0, 0, width, height});
        if (withPad) {
            auto pad = std::make_unique<cPad>();
            // Coordinates are micrometres, so the pad is a 1 mm square: a 20000 x 10000 board gets
            // it at 9500..10500 by 4500..5500.
            pad->SetBox({width / 2 - 500, height / 2 - 500, width / 2 + 500, height / 2 + 500});
            doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        }
        doc.RecalcExtents();
        const QString path = QDir(m_dir.path()).filePath(relative);
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and this
        // method returns the path.
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
    // Sorted, so the tests using it compare which templates are listed and not the order the list
    // shows them in.
    static QStringList Labels(const QListWidget& list)
    {
        QStringList labels;
        for (int i = 0; i < list.count(); ++i)
            labels << list.item(i)->text();
        labels.sort();
        return labels;
    }
    // Counts the documents the manager holds, including the one a dialog has loaded for its
    // preview. Compare it with a count taken earlier, not with a fixed number.
    int OpenDocuments() const
    {
        return static_cast<int>(m_app->GetDocManager().GetDocuments().size());
    }
    static QColor Colour(int index)
    {
        return CDrawContext::ToQColor(GetSettings().m_screenColours[index]);
    }

    CLibraryFoldersHost m_foldersHost;
    CViewDialogs m_viewDialogs;
    QTemporaryDir m_dir;
    // m_uiScope takes the address of m_ui, so it is declared after it: members are destroyed in
    // reverse order, and the scope ends while m_ui still exists.
    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
};

TEST_F(NewFromTemplate, TabsListTheFoldersAndSelectionLoadsOneTemplate)
{
    WriteTemplate(QStringLiteral("a.btm"), 20000, 10000);
    WriteTemplate(QStringLiteral("my.board.btm"), 20000, 10000);
    WriteTemplate(QStringLiteral("Analog/c.btm"), 20000, 10000);
    const int before = OpenDocuments();
    CNewFromTemplateDlg dlg(*m_app, Frame(), {m_dir.path()});
    // Three files but two tabs: files directly in the folder go under General, and the sub-folder
    // gets a tab with its own name.
    ASSERT_EQ(dlg.Tabs()->count(), 2);
    EXPECT_EQ(dlg.Tabs()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(dlg.Tabs()->tabText(1), QStringLiteral("Analog"));
    // Only the last suffix is dropped, so my.board.btm is listed as my.board and not as my.
    EXPECT_EQ(Labels(*dlg.List()), QStringList({"a", "my.board"}));
    EXPECT_FALSE(dlg.IsOkEnabled());
    dlg.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(Labels(*dlg.List()), QStringList({"c"}));
    // Back to General, because the following steps need its two items; the Analog tab lists just
    // one.
    dlg.Tabs()->setCurrentIndex(0);

    dlg.List()->item(0)->setSelected(true);
    EXPECT_TRUE(dlg.IsOkEnabled());
    EXPECT_EQ(OpenDocuments(), before + 1);
    // Two selected: nothing is loaded and OK is off.
    dlg.List()->item(1)->setSelected(true);
    EXPECT_FALSE(dlg.IsOkEnabled());
    EXPECT_EQ(dlg.LoadedDocument(), nullptr);
    EXPECT_TRUE(dlg.Preview()->GetPicture().isNull());
    EXPECT_EQ(OpenDocuments(), before);
}

TEST_F(NewFromTemplate, ADamagedTemplateSaysSoAndLoadsNothing)
{
    ASSERT_TRUE(WriteTestFile(QDir(m_dir.path()).filePath(QStringLiteral("bad.btm")), "garbage"));
    CNewFromTemplateDlg dlg(*m_app, Frame(), {m_dir.path()});
    ASSERT_EQ(dlg.List()->count(), 1);
    dlg.List()->item(0)->setSelected(true);
    // The open's own report, then the dialog's.
    EXPECT_EQ(
        m_ui.LastMessage(),
        QStringLiteral("Could not load file:\n %1").arg(QDir(m_dir.path()).filePath("bad.btm")));
    EXPECT_FALSE(dlg.IsOkEnabled());
}

TEST_F(NewFromTemplate, ThePreviewCentresTheBoardAndStopsAtZoom20)
{
    WriteTemplate(QStringLiteral("board.btm"), 40000, 20000);
    WriteTemplate(QStringLiteral("tiny.btm"), 1000, 1000, false);
    CNewFromTemplateDlg dlg(*m_app, Frame(), {m_dir.path()});
    dlg.resize(600, 400);
    dlg.show();
    // Found by its text, since the folder holds two templates and the index of either is not part
    // of this test.
    const QList<QListWidgetItem*> items =
        dlg.List()->findItems(QStringLiteral("board"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    items.front()->setSelected(true);
    QImage picture = dlg.Preview()->GetPicture();
    ASSERT_FALSE(picture.isNull());
    // The two saved pictures are for looking at; no check depends on them.
    picture.save(TestOutputPath(QStringLiteral("tavo-template-preview.png")));
    dlg.grab().save(TestOutputPath(QStringLiteral("tavo-template-dialog.png")));
    // The pad sits in the board's middle; a quarter in is the board colour, the corners the
    // background.
    const QPoint c = picture.rect().center();
    // The pad reaches 0.5 mm from the centre and the board 20 mm. If the board's width fills 95 %
    // of the picture, a quarter of the picture is about 10.5 mm, well clear of both edges.
    EXPECT_EQ(QColor(picture.pixel(c.x() + picture.width() / 4, c.y())), Colour(kBoardColour));
    EXPECT_EQ(QColor(picture.pixel(1, 1)), Colour(kBackgroundColour));

    // Deselect first: with two items selected the dialog loads nothing and the picture would be
    // null.
    items.front()->setSelected(false);
    dlg.List()->findItems(QStringLiteral("tiny"), Qt::MatchExactly).front()->setSelected(true);
    picture = dlg.Preview()->GetPicture();
    // 1 mm at zoom 20 is 2 mm of screen, not the 95 % of the preview: a small square in the
    // middle.
    QRect drawn;
    // Grows a rectangle around the pixels that differ from the background. The null QRect it
    // starts from adds nothing to the union, so the result is the exact bounds of what was drawn.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (QColor(picture.pixel(x, y)) != Colour(kBackgroundColour))
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    // At 96 dpi this is 96 * 2 / 25.4 + 2, about 9.6, so the square may be at most 9 pixels wide.
    // The 2 allows for rounding at the edges.
    EXPECT_LE(drawn.width(), picture.logicalDpiX() * 2 / 25.4 + 2);
    // The centre c comes from the first picture, so this relies on both pictures having the same
    // size. One pixel is allowed because QRect::center rounds for even sizes.
    EXPECT_LE(std::abs(drawn.center().x() - c.x()), 1);
    EXPECT_LE(std::abs(drawn.center().y() - c.y()), 1);
}

TEST_F(NewFromTemplate, ABoardWithoutExtentsShowsOnlyTheBackground)
{
    CTavopcbDoc doc;
    // A width of zero with a height of 5000: one empty dimension is enough to leave nothing to
    // scale to.
    doc.SetOutlineRect({0, 0, 0, 5000});
    doc.RecalcExtents();
    const QImage picture = CTemplatePreview::RenderBoard(doc, QSize(50, 40));
    // ASSERT stops at the first wrong pixel; EXPECT could report up to 2000 of them for a 50 x 40
    // picture.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(QColor(picture.pixel(x, y)), Colour(kBackgroundColour));
}

TEST_F(NewFromTemplate, OkMakesAnUntitledBoardAndLeavesTheTemplateAsItWas)
{
    const QString path = WriteTemplate(QStringLiteral("a.btm"), 20000, 10000);
    const QByteArray bytes = ReadTestFile(path);
    const int before = OpenDocuments();
    // Run blocks in the dialog's own event loop, so the clicks must be queued before it. The zero
    // timer fires once that loop is running, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* pDlg = qobject_cast<CNewFromTemplateDlg*>(QApplication::activeModalWidget());
        if (!pDlg)
            return;
        pDlg->List()->item(0)->setSelected(true);
        pDlg->accept();
    });
    CNewFromTemplateDlg::Run(*m_app, Frame(), {m_dir.path()});
    QCoreApplication::processEvents();
    // One more board, untitled, holding the template's pad; no hidden board stays.
    ASSERT_EQ(OpenDocuments(), before + 1);
    // The new board is expected last in the manager's list. The count check above also guarantees
    // the list is not empty when back() is called.
    auto* pBoard = dynamic_cast<CTavopcbDoc*>(m_app->GetDocManager().GetDocuments().back());
    ASSERT_NE(pBoard, nullptr);
    EXPECT_TRUE(pBoard->GetPathName().isEmpty());
    EXPECT_EQ(pBoard->GetObjects().size(), 1u);
    EXPECT_EQ(pBoard->GetDocTemplate(), m_app->GetDocTemplate(CTavopcbApp::kBoards));
    EXPECT_TRUE(m_app->GetDocTemplate(CTavopcbApp::kHiddenBoards)->GetDocuments().empty());
    EXPECT_EQ(ReadTestFile(path), bytes);
}

// The shipped templates kept a new board's origin (5000, -75000) beside an outline at (0, 0),
// so a board's lower-left corner read (-0.1 : 75.8) and Project Settings moved the board off
// its mounting holes. Each template as File > New from Template opens it: the corners read
// 0 : 0 and width : height, and the board sits where a new board and Project Settings put it.
TEST_F(NewFromTemplate, ShippedTemplatesMeasureFromTheBoardsLowerLeftCorner)
{
    // Copied before any template is opened; it is the position a new board has, which the
    // templates are compared with.
    const CRect fresh = FirstBoard()->GetBoardRect();
    QStringList shipped;
    QDirIterator it(QDir(QStringLiteral(TAVO_BUILD_DIR)).filePath(QStringLiteral("Templates")),
                    {QStringLiteral("*.btm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        shipped << it.next();
    // Without this an empty or missing folder would let the loop run zero times and the test pass
    // having checked nothing.
    ASSERT_FALSE(shipped.isEmpty());
    Frame()->resize(900, 700);
    Frame()->show();
    for (const QString& path : shipped) {
        SCOPED_TRACE(path.toStdString());
        m_app->GetDocTemplate(CTavopcbApp::kTemplates)->OpenDocumentFile(path, true);
        QCoreApplication::processEvents();
        auto* pBoard = dynamic_cast<CTavopcbDoc*>(m_app->GetDocManager().GetDocuments().back());
        auto* pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        ASSERT_NE(pBoard, nullptr);
        ASSERT_NE(pView, nullptr);
        // The readings below come from the view and the expected sizes from the board, so both
        // must belong to the same document. Boards from earlier passes are not closed here.
        ASSERT_EQ(pView->GetDocument(), pBoard);
        const CRect board = pBoard->GetBoardRect();
        EXPECT_EQ(board.left, fresh.left);
        EXPECT_EQ(board.bottom, fresh.bottom);
        // Board y grows upwards, so top is the smaller y and (left, top) is the lower-left corner.
        // The upper-right corner is therefore (right, bottom).
        EXPECT_EQ(pBoard->GetOrigin(), (CPoint{board.left, board.top}));
        for (const auto& pObject : pBoard->GetObjects()) {
            const CRect hole = pObject->GetBoundingRect();
            EXPECT_TRUE(hole.left >= board.left && hole.right <= board.right &&
                        hole.top >= board.top && hole.bottom <= board.bottom);
        }
        // Must come before the corners are converted and the pixel size is measured, since both
        // depend on the view's current zoom.
        pView->OnViewBoard();
        QString shown;
        QObject::connect(pView, &CTavopcbView::CursorPositionChanged,
                         [&shown](const QString& text) { shown = text; });
        // The status bar's reading in millimetres ("x : y") with the pointer on a corner,
        // within the one pixel the pointer can miss the corner by.
        auto reading = [&](CPoint corner) {
            const CPoint d = pView->BoardToDevice(corner);
            // sendEvent delivers the move before it returns, and the signal is connected directly,
            // so shown already holds the new text on the next line.
            QMouseEvent move(QEvent::MouseMove, QPointF(d.x, d.y),
                             pView->viewport()->mapToGlobal(QPointF(d.x, d.y)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pView->viewport(), &move);
            const QStringList parts = shown.split(QStringLiteral(" : "));
            EXPECT_EQ(parts.size(), 2) << shown.toStdString();
            // On malformed text the huge point makes the comparisons that follow fail, instead of
            // reading a part that does not exist.
            return parts.size() == 2 ? QPointF(parts[0].toDouble(), parts[1].toDouble())
                                     : QPointF(1e9, 1e9);
        };
        // The board distance between two neighbouring device pixels, turned from micrometres into
        // millimetres: 100 micrometres per pixel gives a tolerance of 0.1.
        const double pixel =
            std::abs(pView->DeviceToBoard({1, 0}).x - pView->DeviceToBoard({0, 0}).x) * 0.001;
        const QPointF lowerLeft = reading({board.left, board.top});
        EXPECT_LE(std::abs(lowerLeft.x()), pixel) << shown.toStdString();
        EXPECT_LE(std::abs(lowerLeft.y()), pixel) << shown.toStdString();
        const QPointF upperRight = reading({board.right, board.bottom});
        // A board 100000 wide and 80000 high should read 100 : 80 here, give or take one pixel.
        EXPECT_LE(std::abs(upperRight.x() - (board.right - board.left) * 0.001), pixel);
        EXPECT_LE(std::abs(upperRight.y() - (board.bottom - board.top) * 0.001), pixel);
    }
}

// The shipped templates belong to whoever installed the program: Save As Template offers the
// user's own folder, and New from Template lists the user's templates, then the shipped ones,
// a sub-folder both have as one tab. The shipped folder is read-only; as the administrator
// (who may write anyway) the test holds that the program leaves it as it was.
TEST_F(NewFromTemplate, SaveAsTemplateGoesToTheUsersFolderAndBothFoldersAreListed)
{
    constexpr std::uint32_t kIdSaveAsTemplate = 33097;
    WriteTemplate(QStringLiteral("Shipped.btm"), 20000, 10000);
    WriteTemplate(QStringLiteral("Analog/Filter.btm"), 20000, 10000);
    const QString shipped = m_dir.path();
    const QStringList shippedFiles =
        QDir(shipped).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // No write permission for anyone. The execute bits stay because on Unix-like systems a folder
    // cannot be entered without them, and the dialog has to list its files.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(shipped, readOnly));
    ASSERT_TRUE(QFile::setPermissions(QDir(shipped).filePath(QStringLiteral("Analog")), readOnly));
    m_app->SetTemplatesFolder(shipped);
    const QString user = CTavopcbApp::UserTemplatesDir();
    // Analog exists in both folders and Digital only in the user's, where it is empty; it is still
    // expected to get a tab.
    ASSERT_TRUE(QDir(user).mkpath(QStringLiteral("Analog")));
    ASSERT_TRUE(QDir(user).mkpath(QStringLiteral("Digital")));

    CTavopcbDoc* pBoard = FirstBoard();
    ASSERT_NE(pBoard, nullptr);
    AddTwoPadFootprint(*pBoard, "R1", 10000, 10000);
    const QString mine = QDir(user).filePath(QStringLiteral("Mine.btm"));
    // The answer has to be queued before the command is sent, as the file dialog is asked for
    // while the command runs.
    m_ui.AnswerNextFileDialog(mine);
    ASSERT_TRUE(GetCommandRouter().SendCommand(kIdSaveAsTemplate));
    ASSERT_FALSE(m_ui.FileDialogs().empty());
    EXPECT_EQ(m_ui.FileDialogs().back().initialDir, user);
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_EQ(QDir(shipped).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), shippedFiles);

    {
        // No folder list is passed, so the dialog works out the folders itself, the user's first.
        // The block destroys the dialog before the permissions are restored.
        CNewFromTemplateDlg dlg(*m_app, Frame());
        EXPECT_EQ(dlg.TemplatesFolders(), QStringList({user, shipped}));
        QStringList tabs;
        for (int i = 0; i < dlg.Tabs()->count(); ++i)
            tabs << dlg.Tabs()->tabText(i);
        tabs.sort();
        EXPECT_EQ(tabs, QStringList({"Analog", "Digital", "General"}));
        ASSERT_EQ(dlg.List()->count(), 2);
        EXPECT_EQ(dlg.List()->item(0)->text(), QStringLiteral("Mine"));
        EXPECT_EQ(dlg.List()->item(1)->text(), QStringLiteral("Shipped"));
        // The user's own template opens from the user's folder.
        dlg.List()->item(0)->setSelected(true);
        EXPECT_EQ(dlg.LoadedPath(), mine);
        EXPECT_TRUE(dlg.IsOkEnabled());
        ASSERT_NE(dlg.LoadedDocument(), nullptr);
        EXPECT_EQ(static_cast<CTavopcbDoc*>(dlg.LoadedDocument())->GetObjects().size(),
                  pBoard->GetObjects().size());
        for (int i = 0; i < dlg.Tabs()->count(); ++i)
            if (dlg.Tabs()->tabText(i) == QLatin1String("Analog"))
                dlg.Tabs()->setCurrentIndex(i);
        // The user's Analog is empty, so Filter can only come from the shipped folder, which shows
        // that the shared tab merges both.
        EXPECT_EQ(Labels(*dlg.List()), QStringList({"Filter"}));
    }
    // Write permission is given back so that QTemporaryDir can delete the folder and its contents
    // when the fixture is destroyed.
    const QFileDevice::Permissions writable = readOnly | QFileDevice::WriteOwner;
    QFile::setPermissions(QDir(shipped).filePath(QStringLiteral("Analog")), writable);
    QFile::setPermissions(shipped, writable);
}

} // namespace
