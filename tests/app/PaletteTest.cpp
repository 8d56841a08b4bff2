/*
 * Tests the symbol palettes: their file format, grid, keys, thumbnails, pasting, saving, menus and
 * docking. The fixture starts the application shell with a temporary folder and scripted UI
 * services, and Make stores a path in the profile before it creates the palette that loads it. The
 * fixture holds one such palette at a time, so references from an earlier Make die with the next.
 * Modal dialogs and menus run nested event loops, so their answers are queued on timers before the
 * call that opens them.
 */
#include "app/CCaptionStrip.h"
#include "app/CPaletteDropButton.h"
#include "app/CSymbButton.h"
#include "app/CSymbolPalette.h"
#include "dialogs/CButtonDescDlg.h"
#include "document/CObjectArchive.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CArchive.h"
#include "platform/CProfile.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

const QString kSection = QStringLiteral("Settings");

// Puts one object into a palette item, as dropping it on the item does.
void Hold(CSymbButton& item, std::unique_ptr<cPCBObject> pObject)
{
    CSymbButton::ObjectList objects;
    objects.push_back(std::move(pObject));
    item.SetObjects(std::move(objects));
}

// Builds a round pad centred on (x, y) with a hole half its width. Lengths are in thousandths of a
// millimetre, so 1500 gives a box from -750 to 750 and a hole of 750. The halves are integer
// divisions, so an odd size would come out one unit smaller.
std::unique_ptr<cPad> MakePad(std::int32_t size, std::int32_t x = 0, std::int32_t y = 0)
{
    auto pPad = std::make_unique<cPad>();
    pPad->SetPadKind(cPad::kThroughHole);
    pPad->SetLayer(1);
    pPad->SetBox({x - size / 2, y - size / 2, x + size / 2, y + size / 2});
    pPad->SetShape(PadShape::kRound);
    pPad->SetHoleSize(size / 2, size / 2);
    return pPad;
}

// A two-pad footprint with a description, as the library's resistors look.
std::unique_ptr<cFootPrint> MakeFootprint()
{
    auto pFootPrint = std::make_unique<cFootPrint>();
    // The pads sit 10160 units apart, which is 10.16 mm or the 0.4 in of the description.
    pFootPrint->AddChild(MakePad(1600, -5080, 0));
    pFootPrint->AddChild(MakePad(1600, 5080, 0));
    pFootPrint->SetDescription(QStringLiteral("Resistor 0.4 in"));
    pFootPrint->SetId(QStringLiteral("R"));
    return pFootPrint;
}

// Gives an empty array for a file that cannot be opened, just as for an empty one, so tests that
// must tell them apart also check the size or the file's existence.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file closes when the function returns, so a palette made next reads the complete bytes. A
// failed assertion leaves only this helper and the calling test runs on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Accepts the next modal dialog once it shows, typing the text into its description first.
void AcceptNextDescription(const QString* pText = nullptr, QString* pProposed = nullptr)
{
    // The timer fires in the dialog's own event loop, so this must be called before the call that
    // opens the dialog. Only the pointers are captured, so the strings behind them must live until
    // the dialog has closed.
    QTimer::singleShot(0, [pText, pProposed] {
        auto* pDialog = qobject_cast<CButtonDescDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(pDialog);
        // The proposal is read before the new text replaces it.
        if (pProposed)
            *pProposed = pDialog->GetEdit()->text();
        if (pText)
            pDialog->GetEdit()->setText(*pText);
        pDialog->accept();
    });
}

// Answers the menus and dialogs a press opens while their nested loops run: the first popup or
// modal window to show goes to the check (one of the two may be null), and every one that
// shows is closed, so that the press returns. Watches for 5 s after the last one closed.
class CloseWhatShows {
public:
    // Must exist before the press it serves, since the press may not return until the menu or
    // dialog is closed. The timer keeps firing inside those nested loops, and the connection ends
    // with the timer when this object goes.
    explicit CloseWhatShows(std::function<void(QWidget* pPopup, QWidget* pModal)> check)
        : m_check(std::move(check))
    {
        m_quiet.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(10);
    }
    bool Checked() const { return m_checked; }

private:
    void Look()
    {
        QWidget* pPopup = QApplication::activePopupWidget();
        QWidget* pModal = QApplication::activeModalWidget();
        // Nothing is open: keep polling until 5 s have passed since the start or the last closing,
        // then stop the timer.
        if (!pPopup && !pModal) {
            if (m_quiet.elapsed() > 5000)
                m_timer.stop();
            return;
        }
        // The flag is set before the check runs, so a check that itself ran an event loop would
        // not be called a second time. Later windows are only closed.
        if (!m_checked) {
            m_checked = true;
            m_check(pPopup, pModal);
        }
        if (pPopup)
            pPopup->close();
        // The cast gives null when there is no modal window or when it is not a QDialog, and then
        // nothing is rejected.
        if (auto* pDialog = qobject_cast<QDialog*>(pModal))
            pDialog->reject();
        m_quiet.restart();
    }

    std::function<void(QWidget*, QWidget*)> m_check;
    QTimer m_timer;
    QElapsedTimer m_quiet;
    bool m_checked = false;
};

class Palettes : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A fatal failure inside Start returns only from Start; the wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("user"))));
        // Points the user library at a folder inside the temporary one, where a palette that
        // cannot be written in its own place is expected to be saved.
        GetSettings().WriteProfileString(QStringLiteral("Directories"), QStringLiteral("userlib"),
                                         Path(QStringLiteral("user")));
        m_scope = std::make_unique<CUiServicesScope>(&m_ui);
    }
    void TearDown() override
    {
        // The palette was made with the main frame, so it goes first, while the frame and the
        // scripted services are still there. The base class takes the shell down last.
        m_palette.reset();
        m_scope.reset();
        AppShellFixture::TearDown();
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // A palette of the first id made as the frame makes it, from the file.
    CSymbolPalette& Make(const QString& path)
    {
        // The path must be in the profile before Create, which loads the palette from the file
        // named there. An empty or missing file name is allowed and gives an empty palette.
        CProfile::WriteString(kSection, QStringLiteral("SymbBar59404"), path);
        // The assignment deletes the palette of the previous Make, so references to it or to its
        // items must not be used after this.
        m_palette = std::make_unique<CSymbolPalette>(Frame());
        m_palette->Create(Frame(), CSymbolPalette::kFirstPaletteId);
        m_palette->move(0, 0);
        return *m_palette;
    }
    QString Setting() const
    {
        // The default "?" separates a setting that was never written from one that was cleared to
        // an empty string, which is what a damaged file leaves.
        return CProfile::GetString(kSection, QStringLiteral("SymbBar59404"), QStringLiteral("?"));
    }
    // One empty item as stored, 8 bytes: four of style, one of caption length, two of object count
    // and one of description length.
    static QByteArray EmptyItem()
    {
        return QByteArray::fromHex("02000000"
                                   "00"
                                   "0000"
                                   "00");
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    std::unique_ptr<CUiServicesScope> m_scope;
    std::unique_ptr<CSymbolPalette> m_palette;
};

TEST_F(Palettes, AFreshPaletteSavesTheTwoHundredSixtyBytesOfItsLayout)
{
    // Header: floating 0, rows 6, columns 5, items 30 x 30, window (0, 0), 30 items; then 30
    // records of style 2, empty caption, no objects and empty description.
    QByteArray expected = QByteArray::fromHex("0000"
                                              "0600"
                                              "0500"
                                              "1e00"
                                              "1e00"
                                              "00000000"
                                              "00000000"
                                              "1e00");
    for (int i = 0; i < 30; ++i)
        expected += QByteArray::fromHex("02000000"
                                        "00"
                                        "0000"
                                        "00");
    // Checks the expectation itself: a header of 20 bytes and 30 items of 8 bytes make 260.
    ASSERT_EQ(expected.size(), 260);

    // The file does not exist yet, so this palette starts empty and takes its title from the file
    // name alone.
    CSymbolPalette& palette = Make(Path(QStringLiteral("Fresh.sbc")));
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("Fresh"));
    ASSERT_TRUE(palette.SaveFile(Path(QStringLiteral("Fresh.sbc"))));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Fresh.sbc"))), expected);
}

TEST_F(Palettes, APadAndAFootprintReadBackAndSaveByteIdentical)
{
    const QString first = Path(QStringLiteral("Parts.sbc"));
    {
        CSymbolPalette& palette = Make(first);
        Hold(*palette.Item(0), MakePad(1500));
        palette.Item(0)->SetDescription(QStringLiteral("Round 1.5 mm"));
        Hold(*palette.Item(7), MakeFootprint());
        palette.Item(7)->SetDescription(QStringLiteral("Resistor"));
        // The hot bit is never stored.
        palette.Item(7)->SetStyle(CSymbButton::kItemStyle | CSymbButton::kHot);
        ASSERT_TRUE(palette.SaveFile(first));
    }
    const QByteArray bytes = ReadAll(first);
    // More than the 260 bytes of an empty palette shows that the objects and descriptions were
    // written at all, so the comparison below is not between two empty layouts.
    ASSERT_GT(bytes.size(), 260);
    CSymbolPalette& again = Make(first);
    ASSERT_EQ(again.Item(0)->GetObjects().size(), 1u);
    EXPECT_EQ(again.Item(0)->GetObjects()[0]->GetType(), cPCBObject::kTypePad);
    EXPECT_EQ(again.Item(0)->toolTip(), QStringLiteral("Round 1.5 mm"));
    ASSERT_EQ(again.Item(7)->GetObjects().size(), 1u);
    EXPECT_EQ(again.Item(7)->GetObjects()[0]->GetType(), cPCBObject::kTypeFootPrint);
    // The style was saved with the hot bit set, so getting the plain item style back proves that
    // the bit was dropped on the way.
    EXPECT_EQ(again.Item(7)->GetStyle(), CSymbButton::kItemStyle);
    EXPECT_FALSE(again.Item(0)->GetThumbnail().isNull());
    const QString second = Path(QStringLiteral("Again.sbc"));
    // Saving what was just loaded must give the same bytes, which also covers fields not compared
    // above, such as the footprint's pads and its id.
    ASSERT_TRUE(again.SaveFile(second));
    EXPECT_EQ(ReadAll(second), bytes);
}

TEST_F(Palettes, DamagedAndMissingFilesGiveEmptyPalettes)
{
    const QString path = Path(QStringLiteral("Pads.sbc"));
    {
        CSymbolPalette& palette = Make(path);
        Hold(*palette.Item(0), MakePad(1500));
        ASSERT_TRUE(palette.SaveFile(path));
    }
    const QByteArray whole = ReadAll(path);
    // The lengths cut the file at different depths: nothing at all, inside the 20-byte header, one
    // byte into the first item, and just before the last byte. In the last case the pad of item 0
    // is intact in the file, yet the palette must still come out empty, so a load succeeds as a
    // whole or not at all.
    for (const qsizetype length : {qsizetype(0), qsizetype(7), qsizetype(21), whole.size() - 1}) {
        SCOPED_TRACE(length);
        WriteAll(path, whole.left(length));
        CSymbolPalette& palette = Make(path);
        EXPECT_EQ(palette.windowTitle(), QStringLiteral("Palette Window"));
        // The palette lets go of the damaged file: the setting is cleared and no path is kept.
        EXPECT_EQ(Setting(), QString());
        EXPECT_TRUE(palette.GetPath().isEmpty());
        for (int i = 0; i < CSymbolPalette::kItemCount; ++i)
            EXPECT_TRUE(palette.Item(i)->GetObjects().empty());
        // The damaged file is left as it was.
        EXPECT_EQ(ReadAll(path), whole.left(length));
    }

    // A path that does not exist: an empty palette under the file's name; the first change
    // creates the file.
    const QString missing = Path(QStringLiteral("Later/Passive Parts.sbc"));
    // Only the folder is made; the file stays missing, so the palette has a place to save to but
    // nothing to load.
    QDir().mkpath(Path(QStringLiteral("Later")));
    CSymbolPalette& palette = Make(missing);
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("Passive Parts"));
    EXPECT_EQ(Setting(), missing);
    EXPECT_FALSE(QFile::exists(missing));
    QTimer::singleShot(0, [] {
        auto* pDialog = qobject_cast<CButtonDescDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(pDialog);
        pDialog->GetEdit()->setText(QStringLiteral("Spare"));
        pDialog->accept();
    });
    palette.Item(3)->OnChangeDescription();
    ASSERT_TRUE(QFile::exists(missing));
    // The 260 bytes of an empty palette plus the five letters of "Spare"; the length byte was
    // already there for the empty description.
    EXPECT_EQ(ReadAll(missing).size(), 265);
}

TEST_F(Palettes, FileLayoutIsClampedAndHiddenItemsKeepTheirContents)
{
    // Rows 2 and columns 3: six items show; item 10 holds a pad and keeps it.
    const QString path = Path(QStringLiteral("Small.sbc"));
    {
        CSymbolPalette& palette = Make(path);
        // Index 9 lies outside the two by three grid set below, so this item is hidden when the
        // palette is saved and loaded.
        Hold(*palette.Item(9), MakePad(1000));
        palette.Item(9)->SetDescription(QStringLiteral("kept"));
        palette.SetLayout(2, 3, 30, 30);
        ASSERT_TRUE(palette.SaveFile(path));
    }
    const QByteArray bytes = ReadAll(path);
    CSymbolPalette& palette = Make(path);
    EXPECT_EQ(palette.GetRows(), 2);
    EXPECT_EQ(palette.GetColumns(), 3);
    int shown = 0;
    // isVisibleTo tells whether an item would show if the palette did, so the count works although
    // the palette itself is never shown here.
    for (int i = 0; i < CSymbolPalette::kItemCount; ++i)
        shown += palette.Item(i)->isVisibleTo(&palette) ? 1 : 0;
    EXPECT_EQ(shown, 6);
    // Index 5 is the third column of the second row: x is 2 * 30, and y is one row of 30 below the
    // 10-pixel grip strip. The whole palette is then 3 * 30 wide and 10 + 2 * 30 high.
    EXPECT_EQ(palette.Item(5)->geometry(), QRect(60, 10 + 30, 30, 30));
    EXPECT_EQ(palette.size(), QSize(90, 70));
    ASSERT_TRUE(palette.SaveFile(Path(QStringLiteral("Small2.sbc"))));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Small2.sbc"))), bytes);

    // Values outside the properties page's ranges are clamped into them when loading.
    struct Case {
        std::uint16_t rows, columns, width, height;
        int wantRows, wantColumns, wantWidth, wantHeight;
    };
    // Rows and columns are held to 1 to 30, item sizes to 10 to 150. The value 60000 must be read
    // as unsigned: as a signed 16-bit number it would be -5536 and end at the lower limit instead
    // of the upper.
    for (const Case& c :
         {Case{0, 0, 0, 0, 1, 1, 10, 10}, Case{60000, 31, 60000, 151, 30, 30, 150, 150},
          Case{30, 30, 9, 150, 30, 30, 10, 150}}) {
        SCOPED_TRACE(c.rows);
        CArchive ar;
        // Written in the order of the file header: floating, rows, columns, item width, item
        // height, then the window position and the number of items.
        ar << std::uint16_t(0) << c.rows << c.columns << c.width << c.height;
        ar << std::int32_t(100) << std::int32_t(100) << std::uint16_t(30);
        QByteArray file = ar.TakeBuffer();
        for (int i = 0; i < 30; ++i)
            file += EmptyItem();
        WriteAll(path, file);
        CSymbolPalette& clamped = Make(path);
        // The title taken from the file name shows that the file was accepted; a rejected one
        // would give "Palette Window".
        EXPECT_EQ(clamped.windowTitle(), QStringLiteral("Small"));
        EXPECT_EQ(clamped.GetRows(), c.wantRows);
        EXPECT_EQ(clamped.GetColumns(), c.wantColumns);
        EXPECT_EQ(clamped.GetItemWidth(), c.wantWidth);
        EXPECT_EQ(clamped.GetItemHeight(), c.wantHeight);
        EXPECT_EQ(clamped.width(), c.wantColumns * c.wantWidth);
    }
}

TEST_F(Palettes, UpAndDownMoveBetweenRowsAndWrap)
{
    CSymbolPalette& palette = Make(Path(QStringLiteral("Keys.sbc")));
    // The palette is made a shown and active window of its own, so that its items can take the
    // focus and the keys.
    palette.SetFloating();
    palette.show();
    palette.activateWindow();
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // Six rows of five: Up from the first row lands in the same column of the last row.
    for (const Case& c : {Case{1, Qt::Key_Up, 26}, Case{26, Qt::Key_Down, 1},
                          Case{7, Qt::Key_Up, 2}, Case{7, Qt::Key_Down, 12}}) {
        SCOPED_TRACE(c.from);
        palette.Item(c.from)->setFocus();
        QTest::keyClick(palette.Item(c.from), c.key);
        EXPECT_EQ(palette.focusWidget(), palette.Item(c.to));
    }
    // The step must follow the current grid, not the first one: with three columns and two rows,
    // Up from item 1 wraps to item 4.
    palette.SetLayout(2, 3, 30, 30);
    palette.RecalcLayout();
    palette.show();
    palette.Item(1)->setFocus();
    QTest::keyClick(palette.Item(1), Qt::Key_Up);
    EXPECT_EQ(palette.focusWidget(), palette.Item(4));
}

TEST_F(Palettes, ThumbnailsFitTheirItemAndDrawTheChosenLayers)
{
    CSymbolPalette& palette = Make(Path(QStringLiteral("Draw.sbc")));
    // Ink of the colour in the picture: its width in pixels.
    auto inkWidth = [](const QImage& image, QRgb colour) {
        // The bounds start crossed, left past the last column and right at -1, so a picture
        // without the colour gives a width of 0.
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right < left ? 0 : right - left + 1;
    };
    auto render = [](CSymbButton& item, int size) {
        QImage image(size, size, QImage::Format_RGB32);
        // 3780 dots per metre are 96 per inch, so the sizes in millimetres below do not depend on
        // the screen the test runs on.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        item.RenderObjects(painter, image.rect());
        return image;
    };
    CSymbButton& item = *palette.Item(0);
    // Eight times 1.5 mm is 12 mm, more than the 9.5 mm of the small picture, so there the size of
    // the picture decides: 0.95 * 36 is about 34 pixels. In the 96-pixel picture the factor of 8
    // decides, and 12 mm come to about 45 pixels.
    Hold(item, MakePad(1500));
    // 36 pixels are 9.5 mm: the pad fills 95 % of them (no more than 8 times its size).
    EXPECT_NEAR(inkWidth(render(item, 36), qRgb(0, 0, 255)), 0.95 * 36, 1.5);
    // 96 pixels (a 30-pixel item at four times its size) would need 16 times: 8 is the limit,
    // 12 mm.
    EXPECT_NEAR(inkWidth(render(item, 96), qRgb(0, 0, 255)), 12.0 / 25.4 * 96, 1.5);
    // A pad of 0.1 mm stops at 0.8 mm, about 3 pixels, however much room is left.
    Hold(item, MakePad(100));
    EXPECT_LE(inkWidth(render(item, 96), qRgb(0, 0, 255)), 0.8 / 25.4 * 96 + 1.5);

    // The hole is drawn with the default mask; with "SymbBarLayers" 2 only top copper.
    Hold(item, MakePad(1500));
    EXPECT_GT(inkWidth(render(item, 36), qRgb(128, 128, 128)), 0);
    // Written before the next button is made, so the mask is in place however early the button
    // reads it.
    CProfile::WriteInt(kSection, QStringLiteral("SymbBarLayers"), 2);
    CSymbButton topOnly(401, &palette);
    Hold(topOnly, MakePad(1500));
    const QImage top = render(topOnly, 36);
    EXPECT_GT(inkWidth(top, qRgb(0, 0, 255)), 30);
    EXPECT_EQ(inkWidth(top, qRgb(128, 128, 128)), 0);

    // The thumbnail is the item's size, reduced from four times it.
    topOnly.resize(30, 30);
    // The picture follows the item's size at the time of the call, so the resize has to come
    // first.
    topOnly.UpdateThumbnail();
    EXPECT_EQ(topOnly.GetThumbnail().size(), QSize(30, 30));
}

TEST_F(Palettes, PasteProposesADescriptionAndAcceptsOnlyBoardObjects)
{
    auto pPad = MakePad(1500);
    auto pFootPrint = MakeFootprint();
    // One object alone lends its own description: a pad that of its shape, a footprint its stored
    // text. Two objects together give no proposal.
    EXPECT_EQ(CSymbButton::ProposeDescription({pPad.get()}), pPad->GetShapeDescription());
    EXPECT_FALSE(pPad->GetShapeDescription().isEmpty());
    EXPECT_EQ(CSymbButton::ProposeDescription({pFootPrint.get()}),
              QStringLiteral("Resistor 0.4 in"));
    EXPECT_EQ(CSymbButton::ProposeDescription({pPad.get(), pFootPrint.get()}), QString());

    const QString path = Path(QStringLiteral("Paste.sbc"));
    CSymbolPalette& palette = Make(path);
    CSymbButton& item = *palette.Item(2);
    item.resize(30, 30);

    // Paste is offered only with board objects on the clipboard.
    QMimeData text;
    text.setText(QStringLiteral("R1"));
    // Paste is the first action of the item's menu.
    EXPECT_FALSE(item.MakeContextMenu(&text)->actions().at(0)->isEnabled());
    QMimeData board;
    board.setData(CObjectArchive::kMimeType,
                  CObjectArchive::Write(*FirstBoard(), {pFootPrint.get()}));
    EXPECT_TRUE(item.MakeContextMenu(&board)->actions().at(0)->isEnabled());

    QString proposed;
    AcceptNextDescription(nullptr, &proposed);
    // The dialog is accepted without typing, so the proposed text itself becomes the item's
    // description.
    ASSERT_TRUE(item.OnPaste(&board));
    EXPECT_EQ(proposed, QStringLiteral("Resistor 0.4 in"));
    EXPECT_EQ(item.toolTip(), QStringLiteral("Resistor 0.4 in"));
    ASSERT_EQ(item.GetObjects().size(), 1u);
    EXPECT_FALSE(item.GetThumbnail().isNull());
    // The palette was saved at once.
    const QByteArray saved = ReadAll(path);
    EXPECT_GT(saved.size(), 260);

    // A damaged archive keeps nothing, reports the error and changes nothing.
    for (const qsizetype cut :
         {qsizetype(1), qsizetype(9), board.data(CObjectArchive::kMimeType).size() - 1}) {
        SCOPED_TRACE(cut);
        QMimeData damaged;
        damaged.setData(CObjectArchive::kMimeType, board.data(CObjectArchive::kMimeType).left(cut));
        // The count is taken anew for each cut, so exactly one message per failed paste is
        // checked.
        const std::size_t messages = m_ui.Messages().size();
        // No dialog answer is queued here: the archive has to be refused before the description is
        // asked for, or the test would stay in the modal loop.
        EXPECT_FALSE(item.OnPaste(&damaged));
        EXPECT_EQ(m_ui.Messages().size(), messages + 1);
        EXPECT_EQ(item.GetObjects().size(), 1u);
        EXPECT_EQ(item.toolTip(), QStringLiteral("Resistor 0.4 in"));
        EXPECT_EQ(ReadAll(path), saved);
    }

    // Cancelling the description keeps the item as it was.
    QMimeData padData;
    padData.setData(CObjectArchive::kMimeType, CObjectArchive::Write(*FirstBoard(), {pPad.get()}));
    QTimer::singleShot(0, [] {
        if (auto* pDialog = QApplication::activeModalWidget())
            static_cast<QDialog*>(pDialog)->reject();
    });
    // A cancelled paste returns false like a failed one, and the footprint stays in place of the
    // pad.
    EXPECT_FALSE(item.OnPaste(&padData));
    EXPECT_EQ(item.GetObjects()[0]->GetType(), cPCBObject::kTypeFootPrint);
    EXPECT_EQ(item.toolTip(), QStringLiteral("Resistor 0.4 in"));
}

TEST_F(Palettes, AChangeToAPaletteThatCannotBeWrittenIsKeptInTheUserFolder)
{
    // The shipped palette's folder cannot be written: here a path below a plain file, which
    // no user (not even the administrator) can create.
    const QString shipped = Path(QStringLiteral("Shipped.sbc"));
    {
        CSymbolPalette& palette = Make(shipped);
        ASSERT_TRUE(palette.SaveFile(shipped));
    }
    WriteAll(Path(QStringLiteral("blocker")), "x");
    const QString locked = Path(QStringLiteral("blocker/Pads.sbc"));
    // The file cannot be opened, so the palette starts empty but keeps the path, and the first
    // change tries to save there.
    CSymbolPalette& palette = Make(locked);
    EXPECT_EQ(palette.GetPath(), locked);
    const QString text = QStringLiteral("Via 0.6 mm");
    AcceptNextDescription(&text);
    palette.Item(0)->OnChangeDescription();
    const QString kept = Path(QStringLiteral("user/Pads.sbc"));
    ASSERT_TRUE(QFile::exists(kept));
    // The palette and the setting both move to the copy, so later changes and the next start use
    // it. No message is shown, because the change was saved after all.
    EXPECT_EQ(palette.GetPath(), kept);
    EXPECT_EQ(Setting(), kept);
    EXPECT_TRUE(m_ui.Messages().empty());
    CSymbolPalette& reopened = Make(kept);
    EXPECT_EQ(reopened.Item(0)->toolTip(), text);
}

// A right press on an item opened the modal Palette Properties first and the item's menu only
// after it closed: the palette took every right press its items passed on. Fixture: a shown
// palette, pressed through its window as the window system does.
TEST_F(Palettes, ARightPressOnAnItemOpensItsMenuAndBesideTheItemsTheProperties)
{
    CSymbolPalette& palette = Make(Path(QStringLiteral("Pads.sbc")));
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    struct Shown {
        QString popup;
        QString modal;
    };
    const auto rightPress = [&](QPoint at) {
        Shown shown;
        // Made before the press and kept until both waits are over, so that it can close whatever
        // the press opens.
        const CloseWhatShows closer([&shown](QWidget* pPopup, QWidget* pModal) {
            if (auto* pMenu = qobject_cast<QMenu*>(pPopup))
                for (const QAction* pAction : pMenu->actions())
                    shown.popup += pAction->text() + QLatin1Char(' ');
            if (pModal)
                shown.modal = pModal->windowTitle();
        });
        // The point is in palette coordinates, the same ones in which the items' geometry is
        // given.
        QTest::mousePress(palette.windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(palette.windowHandle(), Qt::RightButton, {}, at);
        EXPECT_TRUE(WaitUntil([&closer] { return closer.Checked(); }, 6000));
        // Everything must be closed before the next press, or a leftover menu would take it.
        EXPECT_TRUE(WaitUntil([] {
            return !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
        }));
        return shown;
    };
    CSymbButton* pItem = palette.Item(7);
    const Shown onItem = rightPress(pItem->geometry().center());
    // Each action adds its text and a space. An action with no text, as a separator has, adds only
    // the space, hence the two spaces before "&Load File".
    EXPECT_EQ(onItem.popup, QStringLiteral("&Paste &Modify P&lace &Remove  &Load File &New "));
    EXPECT_TRUE(onItem.modal.isEmpty()) << onItem.modal.toStdString();
    // The grip strip above the items is the palette's own.
    const Shown onStrip = rightPress(QPoint(20, 4));
    // The point (20, 4) lies within the strip's 10 pixels, above the first row of items.
    EXPECT_TRUE(onStrip.popup.isEmpty());
    EXPECT_EQ(onStrip.modal, QStringLiteral("Palette Properties"));
}

// "Palette file save failed" is the palette's own word on a file it made but could not write
// whole, before the command's "File save failed"; a file it cannot make gets the latter alone.
// The write fails as on a full disk: the process may not write files longer than 64 bytes.
TEST_F(Palettes, ASaveThatFailsWhileWritingSaysSoBeforeTheCommand)
{
    // Made without a path, so that an empty path after each failed save shows that the palette did
    // not adopt the chosen name.
    CSymbolPalette& palette = Make(QString());
    const struct {
        QString path;
        bool full;
        QStringList messages;
    } cases[] = {
        {Path(QStringLiteral("full.sbc")), true, {"Palette file save failed", "File save failed"}},
        {Path(QStringLiteral("missing/folder.sbc")), false, {"File save failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_ui.ClearRecord();
        m_ui.AnswerNextFileDialog(c.path);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        // A write past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write just fails with an error.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.full) {
            rlimit small = before;
            // Only the soft limit is lowered, so the process may raise it again without special
            // rights. Even an empty palette needs 260 bytes, so 64 are sure to be too few.
            small.rlim_cur = 64;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        palette.OnSaveAs(false);
        // The limit is lifted before the expectations run, so that it cannot cut off other files,
        // and before the old signal handler returns.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
        QStringList shown;
        for (const auto& m : m_ui.Messages())
            shown << m.text;
        EXPECT_EQ(shown, c.messages);
        // A file that could be made but not filled must be gone again, not left behind cut short.
        EXPECT_FALSE(QFile::exists(c.path));
        EXPECT_TRUE(palette.GetPath().isEmpty());
    }
}

TEST_F(Palettes, ADockedPalettePlacesAndClosesAFloatingOnePlacesAndStays)
{
    // This test uses the frame's own palette and its button, not one from Make, because the
    // drop-down belongs to the two together.
    CPaletteDropButton* pButton = Frame()->GetPaletteButton(0);
    CSymbolPalette* pPalette = Frame()->GetPalette(0);
    ASSERT_TRUE(pButton && pPalette);
    ASSERT_TRUE(pPalette->LoadFile(QStringLiteral(TAVO_BUILD_DIR "/Libraries/Pads.sbc")));
    pPalette->UpdateThumbnails();
    Frame()->show();
    // Replaces whatever the library file had in item 0 by a known pad, so that a click there
    // places exactly one object.
    Hold(*pPalette->Item(0), MakePad(1500));
    CTavopcbDoc* pDoc = FirstBoard();
    const std::size_t before = pDoc->GetObjects().size();

    bool shownDocked = false;
    bool clicked = false;
    // Queued before the click on the button, since the drop-down may run its own loop inside that
    // click. The 50 ms let the palette open first.
    QTimer::singleShot(50, [&] {
        clicked = true;
        shownDocked =
            pPalette->isVisible() && !pPalette->IsFloating() && pPalette->GetStrip()->isVisible();
        pPalette->grab().save(TestOutputPath(QStringLiteral("palette-dropped.png")));
        QTest::mouseClick(pPalette->Item(0), Qt::LeftButton, {}, QPoint(15, 15));
    });
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    // Two waits tell two failures apart: the drop-down that never ran its loop, and the palette
    // that did not close after placing.
    ASSERT_TRUE(WaitUntil([&] { return clicked; })) << "the drop-down never ran";
    ASSERT_TRUE(WaitUntil([&] { return !pPalette->isVisible(); }))
        << "the docked palette stayed open after its click";
    EXPECT_TRUE(shownDocked);
    EXPECT_EQ(pDoc->GetObjects().size(), before + 1);

    // Torn off by the grip, the palette floats; a click places and it stays.
    clicked = false;
    QTimer::singleShot(50, [&] {
        clicked = true;
        // The press takes hold of the grip strip and the release lies outside it, which tears the
        // palette off.
        QTest::mousePress(pPalette, Qt::LeftButton, {}, QPoint(20, 4));
        QTest::mouseRelease(pPalette, Qt::LeftButton, {}, QPoint(60, 40));
    });
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return clicked; })) << "the drop-down never ran";
    // The tracking flag and the popup loops must both be finished before the floating state is
    // checked, or the next clicks could still go to the drop-down.
    ASSERT_TRUE(WaitUntil([] { return !g_bTrackingPopup && !CPopupFrame::AnyLoopRunning(); }))
        << "the drop-down did not end when the palette was torn off";
    ASSERT_TRUE(pPalette->IsFloating());
    ASSERT_TRUE(WaitUntil([&] { return pPalette->isVisible(); }))
        << "the torn-off palette is not shown";
    EXPECT_FALSE(pPalette->GetStrip()->isVisible());
    pPalette->grab().save(TestOutputPath(QStringLiteral("palette-floating.png")));
    QTest::mouseClick(pPalette->Item(0), Qt::LeftButton, {}, QPoint(15, 15));
    // One object from the docked click and one from the floating click.
    EXPECT_EQ(pDoc->GetObjects().size(), before + 2);
    EXPECT_TRUE(pPalette->isVisible());

    // A press on the button while the palette floats hides it.
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(WaitUntil([&] { return !pPalette->isVisible(); }))
        << "the floating palette stayed after a press on its button";
}

TEST_F(Palettes, TheDefaultPalettesComeFilledFromTheStandardLibrary)
{
    for (int id = 59404; id <= 59407; ++id) {
        const QString name = CSymbolPalette::DefaultFileName(id);
        SCOPED_TRACE(name.toStdString());
        const QString path = QStringLiteral(TAVO_BUILD_DIR "/Libraries/") + name;
        // Each pass replaces the palette of the one before, so nothing from an earlier file can be
        // counted here.
        CSymbolPalette& palette = Make(path);
        EXPECT_EQ(palette.windowTitle(), QFileInfo(name).completeBaseName());
        int filled = 0;
        for (int i = 0; i < CSymbolPalette::kItemCount; ++i) {
            const CSymbButton& item = *palette.Item(i);
            if (item.GetObjects().empty())
                continue;
            ++filled;
            EXPECT_FALSE(item.GetThumbnail().isNull());
            EXPECT_FALSE(item.toolTip().isEmpty());
        }
        // Without this, a palette that loaded empty would pass, because the loop skips items
        // without objects.
        EXPECT_GT(filled, 0);
        const QString copy = Path(name);
        // Saved under the same name in the temporary folder, which leaves the library file
        // untouched for the comparison.
        ASSERT_TRUE(palette.SaveFile(copy));
        EXPECT_EQ(ReadAll(copy), ReadAll(path));
        if (id == 59407) {
            palette.SetFloating();
            palette.show();
            palette.grab().save(TestOutputPath(QStringLiteral("palette-circuits.png")));
        }
    }
}

} // namespace
