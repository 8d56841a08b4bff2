/*
 * Drives the library item, library description and folders dialogs in code and checks what each
 * leaves in its fields, in the library file and in the stored settings. Tests fill a dialog's
 * public fields or its host, call InitDialog() to load the form, act on the widgets, then call
 * accept() directly, so no modal loop runs. Questions and file dialogs go to a scripted UI
 * service, whose next answer has to be queued before the step that asks. Library files and folders
 * live in a temporary directory belonging to the test.
 */
#include "dialogs/CDlgFolders.h"
#include "dialogs/CDlgLibraryDescription.h"
#include "dialogs/CDlgLibraryItemProps.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgFolders.h"
#include "dialogs/ui_CDlgLibraryDescription.h"
#include "dialogs/ui_CDlgLibraryItemProps.h"
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/cFootPrint.h"
#include "model/cRect.h"
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/model/PadTestSupport.h"
#include "view/CTavopcbView.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class LibraryDialogsTest : public testing::Test {
protected:
    // The folder tests assert that entries are absent from the profile, so values stored by an
    // earlier test must be gone first.
    void SetUp() override { ClearTestSettings(); }

    // A library with items "A" and "B" open read-write.
    void MakeLibrary(CLibraryFile& lib)
    {
        ASSERT_EQ(lib.Create(m_dir.filePath(QStringLiteral("parts.vlb"))), 0);
        for (const char* name : {"A", "B"}) {
            // Both items are fragments built from the same box, so tests can tell them apart only
            // by name.
            CLibraryItemHeader header(name, "", kLibraryFragment);
            ASSERT_TRUE(lib.AddItemFromMemFile(header, CLibraryFile::MakeItemData({&m_box})));
        }
    }

    // GoogleTest builds a new fixture for each test, so each one gets its own directory, which is
    // removed along with its contents at the end.
    QTemporaryDir m_dir;
    // Passed to dialogs by address. The dialogs are locals of the test body and so are gone before
    // this member is.
    cRect m_box;
    CScriptedUiServices m_ui;
    // Declared after m_ui because members are destroyed in reverse order: the scope, which was
    // given a pointer to m_ui, ends while m_ui still exists.
    CUiServicesScope m_scope{&m_ui};
};

// InitDialog() derives the item type from the kinds of object selected, and the type then decides
// which radio buttons are enabled and whether the name and description are replaced.
TEST_F(LibraryDialogsTest, ItemTypeIsProposedFromTheObjects)
{
    auto pad1 = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1524, 1524, 800);
    auto pad2 = MakePad(cPad::kThroughHole, PadShape::kRound, 2540, 0, 1524, 1524, 800);
    // Differs from the other two pads in shape and height, so the expected text can only come from
    // this one: 1524 by 2000 units reads as "1.524 x 2.000mm".
    auto pad3 = MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 5080, 0, 1524, 2000, 800, 1);
    cFootPrint footprint1;
    footprint1.SetName(QStringLiteral("DIP8"));
    footprint1.SetDescription(QStringLiteral("8 pin DIL"));
    cFootPrint footprint2;
    struct Case {
        const char* name;
        std::vector<cPCBObject*> objects;
        int type;
        QString description;
        bool padEnabled;
        bool footprintEnabled;
    };
    // The cases hold plain pointers to the pads, footprints and box above, which must stay alive
    // until the loop ends.
    const Case cases[] = {
        {"three pads: the last one's shape",
         {pad1.get(), pad2.get(), pad3.get()},
         CDlgLibraryItemProps::kPad,
         QStringLiteral("1.524 x 2.000mm rectangular pad"),
         true,
         false},
        {"a pad and a box",
         {pad1.get(), &m_box},
         CDlgLibraryItemProps::kFragment,
         QStringLiteral("given"),
         false,
         false},
        {"a footprint and a box: the footprint's texts",
         {&footprint1, &m_box},
         CDlgLibraryItemProps::kFootprint,
         QStringLiteral("8 pin DIL"),
         false,
         true},
        {"two footprints",
         {&footprint1, &footprint2},
         CDlgLibraryItemProps::kFragment,
         QStringLiteral("given"),
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgLibraryItemProps dlg;
        // The fields are set before InitDialog(), which reads them to fill the form. "mine" and
        // "given" match no proposed text, so a value that was kept is easy to tell from one that
        // was replaced.
        dlg.m_objects = c.objects;
        dlg.m_name = QStringLiteral("mine");
        dlg.m_description = QStringLiteral("given");
        dlg.InitDialog();
        auto& form = dlg.Form();
        EXPECT_EQ(dlg.m_type, c.type);
        // Only a footprint brings its own name. A pad changes the description but leaves the
        // caller's name alone.
        EXPECT_EQ(form.nameEdit->text(), c.type == CDlgLibraryItemProps::kFootprint
                                             ? QStringLiteral("DIP8")
                                             : QStringLiteral("mine"));
        EXPECT_EQ(form.descriptionEdit->toPlainText(), c.description);
        EXPECT_EQ(form.padRadio->isChecked(), c.type == CDlgLibraryItemProps::kPad);
        EXPECT_EQ(form.fragmentRadio->isChecked(), c.type == CDlgLibraryItemProps::kFragment);
        EXPECT_EQ(form.padRadio->isEnabled(), c.padEnabled);
        EXPECT_EQ(form.footprintRadio->isEnabled(), c.footprintEnabled);
        // Fragment stays available for every selection, including those where Pad or Footprint is
        // proposed.
        EXPECT_TRUE(form.fragmentRadio->isEnabled());
        EXPECT_FALSE(form.typeIcon->pixmap().isNull());
    }

    // With kKeepProposal the caller's values stand.
    CDlgLibraryItemProps kept;
    kept.m_objects = {pad1.get()};
    kept.m_flags = CDlgLibraryItemProps::kKeepName | CDlgLibraryItemProps::kKeepProposal |
                   CDlgLibraryItemProps::kNoClashCheck;
    kept.m_name = QStringLiteral("P");
    kept.m_description = QStringLiteral("stored");
    // Deliberately at odds with the selection, which is a lone pad, so the check below shows that
    // the stored type wins.
    kept.m_type = CDlgLibraryItemProps::kFragment;
    kept.InitDialog();
    EXPECT_TRUE(kept.Form().fragmentRadio->isChecked());
    EXPECT_EQ(kept.Form().descriptionEdit->toPlainText(), QStringLiteral("stored"));
    // The user picks Pad: the picture follows at once and OK takes it.
    kept.show();
    // Taken as an image before the click, because QPixmap has no comparison of contents while
    // QImage does.
    const QImage fragmentPicture = kept.Form().typeIcon->pixmap().toImage();
    QTest::mouseClick(kept.Form().padRadio, Qt::LeftButton);
    EXPECT_NE(kept.Form().typeIcon->pixmap().toImage(), fragmentPicture);
    kept.accept();
    EXPECT_EQ(kept.result(), QDialog::Accepted);
    EXPECT_EQ(kept.m_type, CDlgLibraryItemProps::kPad);
}

TEST_F(LibraryDialogsTest, ItemNameClashIsSettledWithoutRemovingTheOldItem)
{
    CLibraryFile lib;
    MakeLibrary(lib);
    // Bytes of the file before the dialog runs, to show later that confirming the replacement does
    // not write to it.
    const QByteArray before =
        lib.GetFilePath().isEmpty() ? QByteArray() : ReadTestFile(lib.GetFilePath());
    CDlgLibraryItemProps dlg;
    dlg.m_objects = {&m_box};
    // Gives the dialog a library to check the name against; "A" is already in it.
    dlg.m_pTarget = &lib;
    dlg.InitDialog();
    Type(dlg.Form().nameEdit, QStringLiteral("A"));

    m_ui.AnswerNextMessage(MsgResult::No);
    dlg.accept();
    // QDialog::Rejected is also the result of a dialog that has not been closed yet, so this value
    // means that accept() did not go through.
    EXPECT_EQ(dlg.result(), QDialog::Rejected); // still open
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("The item A already exists in library "
                                                 "parts.vlb.\n\nDo you want to replace the item?"));
    EXPECT_EQ(dlg.Form().nameEdit->text(), QStringLiteral("A"));

    m_ui.AnswerNextMessage(MsgResult::Yes);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.ReplacesExisting());
    // The old item is still there until the caller stores the new one in its place.
    EXPECT_EQ(ReadTestFile(lib.GetFilePath()), before);
    // The caller does the storing. Adding kLibraryPad converts the dialog's type number into the
    // one used in library headers.
    CLibraryItemHeader header(dlg.m_name.toLatin1(), dlg.m_description.toLatin1(),
                              dlg.m_type + kLibraryPad);
    ASSERT_TRUE(lib.ReplaceItem(header, CLibraryFile::MakeItemData({&m_box})));
    // Still two items: "A" was replaced in place and "B" was left alone, where an added item would
    // have made three.
    EXPECT_EQ(lib.GetItemCount(), 2);

    // A 51-character name given by the caller cannot be confirmed.
    CDlgLibraryItemProps longName;
    longName.m_objects = {&m_box};
    // One character over the limit, and set through the field rather than typed. The edit shows
    // all 51 characters, so it is accept() that has to refuse them.
    longName.m_name = QString(51, QLatin1Char('n'));
    longName.InitDialog();
    EXPECT_EQ(longName.Form().nameEdit->text().size(), 51);
    longName.accept();
    EXPECT_EQ(longName.result(), QDialog::Rejected);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Please enter no more than 50 characters."));
    // Typing stops at 50.
    CDlgLibraryItemProps typed;
    typed.m_objects = {&m_box};
    typed.InitDialog();
    // Of 60 typed characters the edit keeps the first 50, so a typed name cannot reach the message
    // tested above.
    Type(typed.Form().nameEdit, QString(60, QLatin1Char('m')));
    EXPECT_EQ(typed.Form().nameEdit->text().size(), 50);
}

// EditDescription() hands its dialog to the callback, which stands in for running it modally. The
// returned result code decides whether the header is written.
TEST_F(LibraryDialogsTest, DescriptionDialogRewritesTheHeaderAndRefusesAnEmptyText)
{
    CLibraryFile lib;
    MakeLibrary(lib);
    const QByteArray before = ReadTestFile(lib.GetFilePath());
    // Unchanged: the same header is written again.
    EXPECT_TRUE(CDlgLibraryDescription::EditDescription(lib, [](CDlgLibraryDescription& dlg) {
        dlg.InitDialog();
        // The text a library has when it was created without a description being given.
        EXPECT_EQ(dlg.Form().descriptionEdit->text(), QStringLiteral("Tavo PCB Library"));
        dlg.accept();
        return dlg.result();
    }));
    EXPECT_EQ(ReadTestFile(lib.GetFilePath()), before);

    EXPECT_TRUE(CDlgLibraryDescription::EditDescription(lib, [](CDlgLibraryDescription& dlg) {
        dlg.InitDialog();
        Type(dlg.Form().descriptionEdit, QStringLiteral("Connectors"));
        dlg.accept();
        return dlg.result();
    }));
    EXPECT_EQ(lib.GetDescription(), "Connectors");

    // A new baseline, since the rename has just changed the file.
    const QByteArray renamed = ReadTestFile(lib.GetFilePath());
    EXPECT_FALSE(CDlgLibraryDescription::EditDescription(lib, [](CDlgLibraryDescription& dlg) {
        dlg.InitDialog();
        dlg.Form().descriptionEdit->clear();
        // With an empty text accept() does not close the dialog, so the callback returns Rejected
        // and the file keeps its bytes.
        dlg.accept();
        return dlg.result();
    }));
    EXPECT_EQ(ReadTestFile(lib.GetFilePath()), renamed);
    // A plain cancel: the callback never touches the dialog, and EditDescription() reports false.
    EXPECT_FALSE(CDlgLibraryDescription::EditDescription(
        lib, [](CDlgLibraryDescription&) { return int(QDialog::Rejected); }));
}

// Host stub that gives the dialog its two default folders and counts how often the tree is
// rebuilt.
class CFoldersHost : public CDlgFolders::IHost {
public:
    QString ExpandPathMacros(const QString& text) override
    {
        // Any text other than exactly this macro expands to the user folder.
        return text == QLatin1String("$(StdLibDir)") ? m_std : m_user;
    }
    void RefreshFolderTree() override { ++m_refreshes; }
    QString m_std;
    QString m_user;
    int m_refreshes = 0;
};

TEST_F(LibraryDialogsTest, FoldersAreCreatedOneLevelOnlyAndStoredOnOk)
{
    CFoldersHost host;
    // Not created on disk, so the first accept() has to ask about it, while the user folder is the
    // existing temporary directory.
    host.m_std = m_dir.filePath(QStringLiteral("std"));
    host.m_user = m_dir.path();
    CDlgFolders dlg(host);
    dlg.InitDialog();
    auto& form = dlg.Form();
    EXPECT_EQ(form.stdFolderEdit->text(), host.m_std);
    const QString directories = QStringLiteral("Directories");

    // A missing folder and No: the dialog stays open and nothing is written.
    m_ui.AnswerNextMessage(MsgResult::No);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("The folder, \"%1\", does not exist.\nDo you want to create it?")
                  .arg(host.m_std));
    // One refused folder holds back the whole OK: no setting is written and the tree is not
    // refreshed.
    EXPECT_TRUE(CProfile::GetString(directories, QStringLiteral("stdlib"), QString()).isEmpty());
    EXPECT_EQ(host.m_refreshes, 0);

    // Two missing levels: an error, the focus on that field.
    dlg.show();
    // Neither "a" nor "b" exists. Only the last level of a path is created, so this fails even
    // though the answer is Yes.
    const QString deep = m_dir.filePath(QStringLiteral("a/b"));
    Type(form.userFolderEdit, deep);
    // The standard folder now exists, which leaves the user folder as the only one to be asked
    // about.
    form.stdFolderEdit->setText(m_dir.path());
    m_ui.AnswerNextMessage(MsgResult::Yes);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Error : Could not create the specified folder"));
    EXPECT_EQ(dlg.focusWidget(), form.userFolderEdit);
    EXPECT_TRUE(CProfile::GetString(directories, QStringLiteral("userlib"), QString()).isEmpty());

    // One missing level is made; both folders are stored and the tree rebuilt.
    const QString user = m_dir.filePath(QStringLiteral("user"));
    Type(form.userFolderEdit, user);
    m_ui.AnswerNextMessage(MsgResult::Yes);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(user).isDir());
    // Stored as well, because the field no longer holds the missing "std" folder that InitDialog()
    // showed.
    EXPECT_EQ(CProfile::GetString(directories, QStringLiteral("stdlib"), QString()), m_dir.path());
    EXPECT_EQ(CProfile::GetString(directories, QStringLiteral("userlib"), QString()), user);
    // One refresh after three calls to accept(): the two that failed did not cause any.
    EXPECT_EQ(host.m_refreshes, 1);
}

// A folder left as the dialog showed it keeps following the program's default: OK stores only
// the folder the user changed.
TEST_F(LibraryDialogsTest, OkStoresOnlyTheFolderTheUserChanged)
{
    CFoldersHost host;
    host.m_std = m_dir.path();
    host.m_user = m_dir.path();
    CDlgFolders dlg(host);
    dlg.InitDialog();
    const QString directories = QStringLiteral("Directories");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Both fields are as InitDialog() filled them, so OK succeeds without writing an entry.
    EXPECT_TRUE(CProfile::GetEntries(directories).isEmpty());

    const QString user = m_dir.filePath(QStringLiteral("mine"));
    // Made beforehand so that accept() finds the folder and has no question to ask; no answer is
    // queued here.
    ASSERT_TRUE(QDir().mkdir(user));
    // Loads the fields again, so that the next accept() compares against freshly shown values.
    dlg.InitDialog();
    dlg.show();
    Type(dlg.Form().userFolderEdit, user);
    dlg.accept();
    EXPECT_EQ(CProfile::GetEntries(directories), QStringList{QStringLiteral("userlib")});
    EXPECT_EQ(CProfile::GetString(directories, QStringLiteral("userlib")), user);
}

TEST_F(LibraryDialogsTest, BrowseStartsAtTheFolderWithoutItsTrailingSeparator)
{
    CFoldersHost host;
    // The separator is added on purpose: the expected start folder and field text below are the
    // same path without it.
    host.m_std = m_dir.path() + QLatin1Char('/');
    host.m_user = m_dir.path();
    CDlgFolders dlg(host);
    dlg.InitDialog();
    // Cancelled: the field loses its separator all the same.
    QTest::mouseClick(dlg.Form().stdBrowseButton, Qt::LeftButton);
    // No answer was queued for this file dialog, which therefore counts as cancelled.
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_EQ(m_ui.FileDialogs().back().title, QStringLiteral("Select Folder"));
    EXPECT_EQ(m_ui.FileDialogs().back().initialDir, m_dir.path());
    EXPECT_EQ(dlg.Form().stdFolderEdit->text(), m_dir.path());

    // This folder need not exist, because the test never calls accept(), where folders are
    // checked.
    m_ui.AnswerNextFileDialog(QStringLiteral("/chosen"));
    QTest::mouseClick(dlg.Form().userBrowseButton, Qt::LeftButton);
    EXPECT_EQ(dlg.Form().userFolderEdit->text(), QStringLiteral("/chosen"));
    // Each browse button fills its own field; the choice for the user folder leaves the standard
    // one as it was.
    EXPECT_EQ(dlg.Form().stdFolderEdit->text(), m_dir.path());
}

TEST_F(LibraryDialogsTest, ViewCommandRunsTheFoldersDialogOverTheHostsFolders)
{
    CTavopcbDoc doc;
    doc.OnNewDocument();
    CTavopcbView view;
    doc.AddView(&view);
    CViewDialogs dialogs;
    // Installs the local dialogs object as the view's UI and keeps the former one, which must be
    // put back before dialogs goes out of scope.
    IViewUi* pPrevious = SetViewUi(&dialogs);
    CFoldersHost host;
    host.m_std = m_dir.path();
    host.m_user = m_dir.path();
    QStringList shown;
    // Runs in place of the modal loop. It captures by reference, so shown has to outlive each call
    // of the command's handler.
    dialogs.SetFoldersRunner([&](CDlgFolders& dlg) {
        dlg.InitDialog();
        shown << dlg.windowTitle() << dlg.Form().stdFolderEdit->text();
        dlg.accept();
        return dlg.result();
    });
    constexpr std::uint32_t kIdLibraryFolders = 33127;
    const auto* pEntry = view.FindCommand(kIdLibraryFolders);
    ASSERT_NE(pEntry, nullptr);
    pEntry->handler(kIdLibraryFolders); // no host yet: nothing
    EXPECT_TRUE(shown.isEmpty());
    dialogs.SetFoldersHost(&host);
    pEntry->handler(kIdLibraryFolders);
    // Exactly one title and one folder: the first call, made without a host, added nothing to the
    // list.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Folders"), m_dir.path()}));
    // OK refreshes the tree even though neither folder was changed.
    EXPECT_EQ(host.m_refreshes, 1);
    SetViewUi(pPrevious);
    doc.RemoveView(&view);
}

// Renders each dialog to a picture with typical contents and checks only that the grab gave a
// result, not how it looks.
TEST_F(LibraryDialogsTest, Screenshots)
{
    auto pad = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1524, 1524, 800);
    CDlgLibraryItemProps item;
    item.m_objects = {pad.get()};
    item.m_name = QStringLiteral("PAD60");
    item.InitDialog();
    EXPECT_FALSE(GrabToPng(item, QStringLiteral("library-item-properties")).isEmpty());
    CDlgLibraryDescription description;
    description.m_description = QStringLiteral("Tavo PCB Library");
    description.InitDialog();
    EXPECT_FALSE(GrabToPng(description, QStringLiteral("library-description")).isEmpty());
    CFoldersHost host;
    // Fixed paths, unlike the temporary directory's, give the same text in every run. They need
    // not exist, as this dialog is never accepted.
    host.m_std = QStringLiteral("/usr/share/tavopcb/Libraries");
    host.m_user = QStringLiteral("/home/user/.local/share/tavopcb/Libraries");
    CDlgFolders folders(host);
    folders.InitDialog();
    EXPECT_FALSE(GrabToPng(folders, QStringLiteral("library-folders")).isEmpty());
}

} // namespace
