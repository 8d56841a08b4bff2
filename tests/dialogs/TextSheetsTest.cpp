/*
 * Edits texts and dimension lines through their property sheets and checks the objects, the undo
 * history and the stored default fonts. The usual path is to add objects, put the user's actions
 * in m_drive and call EditProperties; the fixture's runner then shows the sheet, calls m_drive and
 * returns the sheet's result, so the actions run inside that call. Two tests go round the view's
 * objects: one uses CDlgText directly, the other runs the text tool's sheet with a runner of its
 * own. Lengths are in thousandths of a millimetre and angles in tenths of a degree.
 */
#include "dialogs/CDlgText.h"
#include "dialogs/CObjectSheets.h"
#include "dialogs/CPageDimLine.h"
#include "dialogs/CPageFont.h"
#include "dialogs/CPagePosition.h"
#include "dialogs/CPageText.h"
#include "dialogs/CToolDialogs.h"
#include "dialogs/ui_CPageDimLine.h"
#include "dialogs/ui_CPageFont.h"
#include "dialogs/ui_CPagePosition.h"
#include "dialogs/ui_CPageText.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/cDimLine.h"
#include "model/cText.h"
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/dialogs/SheetTestFixture.h"
#include "view/CTavopcbView.h"

#include <QTabWidget>

#include <functional>

namespace {

class TextSheetsTest : public SheetTestFixture {
protected:
    // SetUp calls this before the view is attached, so the stroke fonts can be found by the time
    // texts are created and drawn.
    void PrepareDocument() override { SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR)); }

    // Builds a text at the origin and then shifts it by the wanted position. The document owns the
    // result; the returned pointer is for looking at it and is valid as long as the document keeps
    // the object.
    cText* AddText(const char* text, const char* face, std::uint32_t flags, CPoint at)
    {
        auto p = std::make_unique<cText>();
        p->LoadDefaultFont();
        FontRecord f = p->GetFont();
        f.SetFace(face);
        p->SetFont(f);
        // The second argument is the mask of bits to replace, so font flags not passed in are
        // cleared.
        p->SetFlags(flags, cText::kFontFlags);
        p->SetLayer(kLayerTopOverlay);
        p->SetBox({0, 0, 0, 0});
        p->SetText(text);
        p->Offset(at.x, at.y);
        return static_cast<cText*>(m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    // Adds a dimension line on the mechanical layer. The bounds are recalculated last because they
    // depend on the end points and flags set before.
    cDimLine* AddDim(CPoint s, CPoint e, std::uint32_t flags)
    {
        auto p = std::make_unique<cDimLine>();
        p->SetStart(s);
        p->SetEnd(e);
        p->SetFlags(flags, 0x1FF);
        p->SetLayer(kLayerMechanical);
        p->RecalcBounds(nullptr);
        return static_cast<cDimLine*>(m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument));
    }
    // Brings a tab to the front and returns its page. The cast is unchecked, so T must be the
    // class of the page at that index: a text sheet has text, position and font at 0, 1 and 2, a
    // dimension line sheet has its own page at 0 and the font at 1.
    template <class T> static T& Page(CPropertySheet& sheet, int index)
    {
        sheet.Tabs()->setCurrentIndex(index);
        return *static_cast<T*>(sheet.Tabs()->widget(index));
    }
};

} // namespace

TEST_F(TextSheetsTest, OneTextIsEditedAsOneUndoStep)
{
    cText* pText = AddText("R12", "standard", cText::kFlagStroke, {10000, 20000});
    // Snapshot of the whole board, taken before the edit, so that undo can be compared byte for
    // byte.
    const QByteArray before = m_doc.StoreToBytes();
    // Set to a unit other than points, to show that the font page does not follow it.
    m_app.m_nUnits = kUnitsMM;
    m_drive = [](CPropertySheet& sheet) {
        auto& general = Page<CPageText>(sheet, 0).Form();
        EXPECT_EQ(general.textEdit->text(), QStringLiteral("R12"));
        // A character beyond ASCII, stored as its Windows-1252 byte.
        general.textEdit->setText(QStringLiteral("R13\u00E9"));
        general.mirroredCheck->click();
        GrabToPng(sheet, QStringLiteral("text-sheet-general"));
        sheet.show();
        auto& position = Page<CPagePosition>(sheet, 1).Form();
        EXPECT_EQ(position.rotationEdit->text(), QStringLiteral("0"));
        Type(position.rotationEdit, QStringLiteral("90"));
        auto& font = Page<CPageFont>(sheet, 2).Form();
        // The font page opens in points whatever the program's units.
        EXPECT_EQ(font.unitsCombo->currentIndex(), CPageFont::kUnitsPoints);
        // The text is 2000 high, that is 2 mm: 2 / 25.4 x 72 gives 5.67 points. The same height
        // reads 79 in mil (78.74 rounded) and 0.079 in inches, so switching units converts the
        // shown value.
        EXPECT_EQ(font.sizeEdit->text(), QStringLiteral("5.67"));
        EXPECT_EQ(font.faceCombo->currentText(), QStringLiteral("standard"));
        // Stroke fonts are drawn with a pen and have no bold; the outline font test below expects
        // the reverse.
        EXPECT_TRUE(font.penEdit->isEnabled());
        EXPECT_FALSE(font.boldCheck->isEnabled());
        font.unitsCombo->setCurrentIndex(kUnitsMil);
        EXPECT_EQ(font.sizeEdit->text(), QStringLiteral("79"));
        font.unitsCombo->setCurrentIndex(kUnitsInch);
        EXPECT_EQ(font.sizeEdit->text(), QStringLiteral("0.079"));
        font.unitsCombo->setCurrentIndex(kUnitsMM);
        // Typed in millimetres, so 3 must be stored as a height of 3000.
        Type(font.sizeEdit, QStringLiteral("3"));
        GrabToPng(sheet, QStringLiteral("text-sheet-font"));
        sheet.show();
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pText->EditProperties(&m_view));
    EXPECT_EQ(m_captions, QStringList{QStringLiteral("Text Properties")});
    // Adding the text left no step in the history, so the single step covers text, flags, rotation
    // and font together.
    ASSERT_EQ(m_doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("text properties"));
    EXPECT_EQ(pText->GetText(), QByteArray("R13\xE9"));
    EXPECT_EQ(pText->GetFont().lfHeight, 3000);
    EXPECT_EQ(pText->GetFlags() & cText::kFontFlags, cText::kFlagStroke | cText::kFlagMirrored);
    // The 90 degrees typed on the position page become 900 tenths.
    EXPECT_EQ(pText->GetMatrix(), Matrix::Rotation(900));
    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

TEST_F(TextSheetsTest, SeveralTextsKeepWhatTheyDoNotShareInOneUndoStep)
{
    // The two texts differ in wording, face and the inverted flag, and share the stroke flag and
    // the height.
    cText* pA = AddText("A", "standard", cText::kFlagStroke | cText::kFlagInverted, {0, 0});
    cText* pB = AddText("B", "serif", cText::kFlagStroke, {0, 10000});
    // EditProperties is called on one text below but works on the whole selection.
    m_view.SetSelection({pA, pB});
    m_drive = [](CPropertySheet& sheet) {
        auto& general = Page<CPageText>(sheet, 0).Form();
        // Values that differ show as blank, and a differing flag as a half-checked box. Left
        // alone, they must not be written to either text on OK.
        EXPECT_TRUE(general.textEdit->text().isEmpty());
        EXPECT_EQ(general.invertedCheck->checkState(), Qt::PartiallyChecked);
        auto& font = Page<CPageFont>(sheet, 2).Form();
        EXPECT_TRUE(font.faceCombo->currentText().isEmpty());
        font.unitsCombo->setCurrentIndex(kUnitsMM);
        // The size is the only value entered, so it is the only one both texts take over: 4 mm
        // becomes 4000.
        Type(font.sizeEdit, QStringLiteral("4"));
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pB->EditProperties(&m_view));
    EXPECT_EQ(m_captions.back(), QStringLiteral("Text Properties (Multiple Selection)"));
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(pA->GetFont().lfHeight, 4000);
    EXPECT_EQ(pB->GetFont().lfHeight, 4000);
    EXPECT_STREQ(pA->GetFont().lfFaceName, "standard");
    EXPECT_STREQ(pB->GetFont().lfFaceName, "serif");
    EXPECT_EQ(pA->GetText(), QByteArray("A"));
    EXPECT_TRUE(pA->GetFlags() & cText::kFlagInverted);
    EXPECT_FALSE(pB->GetFlags() & cText::kFlagInverted);
    m_doc.GetHistory().Undo();
    // One undo takes back the change to both texts; the first is checked here and returns to its
    // 2000.
    EXPECT_EQ(pA->GetFont().lfHeight, 2000);
}

TEST_F(TextSheetsTest, FontPageChecksSizesAndFacesAndSwitchesToOutlineFonts)
{
    cText* pText = AddText("T", "standard", cText::kFlagStroke, {0, 0});
    struct Case {
        const char* size;
        bool accepted;
    };
    // Just below the lower limit, exactly on the upper one, and just above it: 50 itself is still
    // allowed.
    for (const Case& c : {Case{"0.09", false}, Case{"50", true}, Case{"50.001", false}}) {
        SCOPED_TRACE(c.size);
        // The lambda refers to the loop's case, which is sound because the sheet runs and closes
        // within the same round.
        m_drive = [&](CPropertySheet& sheet) {
            auto& page = Page<CPageFont>(sheet, 2);
            page.Form().unitsCombo->setCurrentIndex(kUnitsMM);
            Type(page.Form().sizeEdit, QString::fromLatin1(c.size));
            // Validates the page without pressing OK. The sheet is then rejected, so even the
            // accepted 50 never reaches the text, whose height is still 2000 at the end of this
            // test.
            EXPECT_EQ(page.ValidateAndStore(), c.accepted);
            if (!c.accepted) {
                EXPECT_EQ(MessageTexts(m_ui).back(),
                          QStringLiteral("Font size must be between 0.1mm and 50mm"));
            }
            sheet.reject();
        };
        pText->EditProperties(&m_view);
    }
    // A face the list does not know is refused on a single text.
    m_drive = [&](CPropertySheet& sheet) {
        auto& page = Page<CPageFont>(sheet, 2);
        page.Form().faceCombo->setEditText(QStringLiteral("nonesuch"));
        EXPECT_FALSE(page.ValidateAndStore());
        EXPECT_EQ(MessageTexts(m_ui).back(),
                  QStringLiteral("Please select a font face for the text"));
        sheet.reject();
    };
    // The text keeps its "standard" face, since this sheet is rejected too.
    pText->EditProperties(&m_view);

    // Outline fonts: no pen, bold stores weight 700.
    m_drive = [&](CPropertySheet& sheet) {
        auto& font = Page<CPageFont>(sheet, 2).Form();
        font.windowsRadio->click();
        EXPECT_FALSE(font.penEdit->isEnabled());
        EXPECT_TRUE(font.boldCheck->isEnabled());
        // Fatal on failure, because a face is picked from the list next. It leaves only this
        // lambda.
        ASSERT_GT(font.faceCombo->count(), 0);
        const int dejavu = font.faceCombo->findText(QStringLiteral("DejaVu Sans"));
        // findText gives -1 when the machine lacks this font; the first face in the list then
        // serves as well, since the face itself is not checked.
        font.faceCombo->setCurrentIndex(dejavu >= 0 ? dejavu : 0);
        font.boldCheck->click();
        font.defaultCheck->click();
        GrabToPng(sheet, QStringLiteral("text-sheet-outline"));
        sheet.show();
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pText->EditProperties(&m_view));
    EXPECT_FALSE(pText->IsStroke());
    EXPECT_EQ(pText->GetFont().lfWeight, 700);
    EXPECT_EQ(pText->GetFont().lfHeight, 2000);
    // The default went to the texts' section.
    EXPECT_EQ(CProfile::GetInt(QStringLiteral("DefaultFont"), QStringLiteral("TextFlags"), 1), 0);
    // An outline font has no pen, and the pen entry carries its weight, 700 for bold.
    EXPECT_EQ(CProfile::GetInt(QStringLiteral("DefaultFont"), QStringLiteral("TextPen"), 0), 700);
}

TEST_F(TextSheetsTest, DimensionLinesKeepTheirOwnUnitsWhenTheyDiffer)
{
    // The lines differ in unit and style: the first has unit 0, the second unit 1 and the vertical
    // style, as the checks after OK and undo show.
    cDimLine* pA = AddDim({0, 0}, {20000, 0}, 0x04);
    cDimLine* pB = AddDim({0, 10000}, {20000, 15000}, 0x25);
    m_view.SetSelection({pA, pB});
    m_drive = [](CPropertySheet& sheet) {
        auto& page = Page<CPageDimLine>(sheet, 0);
        auto& form = page.Form();
        // No unit radio is checked when the units differ. None is clicked either, so each line has
        // to keep its own unit.
        EXPECT_FALSE(form.mmRadio->isChecked());
        EXPECT_FALSE(form.milRadio->isChecked());
        EXPECT_FALSE(form.freeRadio->isChecked());
        // The preview follows the page at once: choosing the horizontal style turns its offset
        // from 5000 to -5000, before OK is pressed.
        EXPECT_EQ(form.preview->m_line.GetOffset(), 5000);
        form.horizontalRadio->click();
        EXPECT_EQ(form.preview->m_line.GetOffset(), -5000);
        form.endPointsCheck->click();
        GrabToPng(sheet, QStringLiteral("dimline-sheet"));
        sheet.show();
        auto& font = Page<CPageFont>(sheet, 1).Form();
        EXPECT_EQ(font.unitsCombo->currentIndex(), CPageFont::kUnitsPoints);
        // Asks for the font to be stored as the default when the sheet is accepted.
        font.defaultCheck->click();
        EXPECT_TRUE(PressOk(sheet));
    };
    EXPECT_TRUE(pA->EditProperties(&m_view));
    EXPECT_EQ(m_captions.back(), QStringLiteral("Dimension Line Properties (Multiple Selection)"));
    ASSERT_EQ(m_doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(m_doc.GetHistory().GetUndoDescription(), QStringLiteral("dimension line properties"));
    EXPECT_EQ(pA->GetStyle(), cDimLine::kStyleHorizontal);
    EXPECT_EQ(pB->GetStyle(), cDimLine::kStyleHorizontal);
    EXPECT_EQ(pA->GetUnit(), 0u);
    EXPECT_EQ(pB->GetUnit(), 1u);
    EXPECT_TRUE(pB->GetFlags() & cDimLine::kFlagShowEndPoints);
    // "Set as Default Font" on this sheet writes the dimension lines' section only.
    EXPECT_EQ(CProfile::GetString(QStringLiteral("DimlineFont"), QStringLiteral("TextFace")),
              QStringLiteral("standard"));
    EXPECT_TRUE(
        CProfile::GetString(QStringLiteral("DefaultFont"), QStringLiteral("TextFace")).isEmpty());
    m_doc.GetHistory().Undo();
    // The second line is the telling one here, because it was vertical before the sheet made both
    // horizontal.
    EXPECT_EQ(pB->GetStyle(), cDimLine::kStyleVertical);
}

TEST_F(TextSheetsTest, ANewTextTakesThePagesValues)
{
    CDlgText dialog(QStringLiteral("Text Properties"));
    // Gives the sheet its starting layer, position (12000, 3000) and angle of 45 degrees; the text
    // applied at the end must carry the same values.
    dialog.InitNew(kLayerTopOverlay, 12000, 3000, 0, 0, 450, 0xFFFFFFFF);
    // Set before Prepare, so that the font page has a font when its controls are filled.
    dialog.FontPage().m_font = FontRecord::Default();
    dialog.Sheet().Prepare();
    dialog.Sheet().show();
    EXPECT_EQ(dialog.GeneralPage().Form().textEdit->text(), QStringLiteral("Text"));
    EXPECT_TRUE(PressOk(dialog.Sheet()));
    // Apply writes to a text that belongs to no document, so no board or history is involved.
    cText text;
    dialog.Apply(text);
    EXPECT_EQ(text.GetText(), QByteArray("Text"));
    EXPECT_EQ(text.GetLayer(), kLayerTopOverlay);
    // The inner parentheses are needed: the preprocessor would take the comma inside the braces as
    // a separator between macro arguments.
    EXPECT_EQ(CDlgText::Reference(text), (CPoint{12000, 3000}));
    EXPECT_EQ(CDlgText::Rotation(text), 450);
}

TEST_F(TextSheetsTest, TheTextToolsSheetStartsFromItsValuesAndGivesBackTheUsersChoice)
{
    CToolDialogs dialogs;
    QStringList captions;
    // The tool's sheet has a runner separate from the fixture's, so m_drive and m_captions play no
    // part and the captions are collected locally.
    dialogs.SetRunner([&](CPropertySheet& sheet) {
        sheet.Prepare();
        sheet.show();
        captions << sheet.windowTitle();
        auto& general = Page<CPageText>(sheet, 0).Form();
        EXPECT_EQ(general.textEdit->text(), QStringLiteral("R1"));
        EXPECT_TRUE(general.mirroredCheck->isChecked());
        EXPECT_FALSE(general.invertedCheck->isChecked());
        general.textEdit->setText(QStringLiteral("C7"));
        // The sheet starts with stroke and mirrored set; adding inverted completes the set of bits
        // in kFontFlags, which is what the flags must equal afterwards.
        general.invertedCheck->click();
        auto& position = Page<CPagePosition>(sheet, 1).Form();
        EXPECT_EQ(position.rotationEdit->text(), QStringLiteral("90"));
        GrabToPng(sheet, QStringLiteral("text-tool-sheet"));
        EXPECT_TRUE(PressOk(sheet));
        return sheet.result();
    });
    // Carries values both ways: it fills the sheet before the run and receives the user's choice
    // after OK. The angle of 900 must show as "90" on the position page.
    NewTextValues values;
    values.text = QStringLiteral("R1");
    values.font = FontRecord::Default();
    values.flags = cText::kFlagStroke | cText::kFlagMirrored;
    values.layer = kLayerTopOverlay;
    values.position = {15000, -8000};
    values.angle = 900;
    ASSERT_TRUE(dialogs.RunNewText(m_view, values));
    EXPECT_EQ(captions, QStringList{QStringLiteral("Text Properties")});
    EXPECT_EQ(values.text, QStringLiteral("C7"));
    EXPECT_EQ(values.flags, cText::kFontFlags);
    // Layer, position and angle were not edited and must survive the trip through the controls
    // unchanged.
    EXPECT_EQ(values.layer, kLayerTopOverlay);
    EXPECT_EQ(values.position, (CPoint{15000, -8000}));
    EXPECT_EQ(values.angle, 900);
    EXPECT_EQ(values.font.lfHeight, 3000);

    // Cancel gives nothing back.
    dialogs.SetRunner([](CPropertySheet&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(dialogs.RunNewText(m_view, values));
    EXPECT_EQ(values.text, QStringLiteral("C7"));
}
