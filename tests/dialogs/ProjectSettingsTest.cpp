/*
 * Tests the Project Settings sheet from the document's command down to the stored bytes.
 * OnProjectSettings reaches the installed IDocumentUi, which fills a real dialog, hands it to the
 * test's m_drive function and reads the values back only if the dialog was accepted. The tests
 * then look at the document, its nets, the undo history and the serialized bytes. The board size
 * and layers pages are also tested alone in a plain property sheet, where the page's own members
 * carry the values in and out. Lengths are stored in micrometres, whatever units a page shows.
 */
#include "dialogs/CProjectSettingsDlg.h"
#include "dialogs/DesignRuleTable.h"
#include "dialogs/ui_CDlgBoardLayers.h"
#include "dialogs/ui_CDlgDRCOptions.h"
#include "dialogs/ui_CPageBoardSize.h"
#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "document/ProjectSettingsSheet.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/cNet.h"
#include "platform/CArchive.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The document's dialogs seam running the real Project Settings sheet, driven by the test
// instead of a person. The driver presses OK (or not) itself.
class CDrivenProjectSettings : public IDocumentUi {
public:
    // Installs itself as the document interface and keeps the one it replaces, which the
    // destructor puts back. Such objects must therefore end in the reverse order of their
    // creation.
    CDrivenProjectSettings() : m_pPrevious(SetDocumentUi(this)) {}
    ~CDrivenProjectSettings() override { SetDocumentUi(m_pPrevious); }

    void UpdateNetlistPane(CTavopcbDoc*) override {}
    // Fill must come before Prepare, and the driver works on a sheet that is shown but not modal,
    // so everything happens inside this call. The return value tells the document whether to take
    // over what is in the sheet.
    bool RunProjectSettings(CTavopcbDoc& doc, ProjectSettingsSheet& sheet) override
    {
        CProjectSettingsDlg dialog;
        dialog.Fill(doc, sheet);
        dialog.Sheet().Prepare();
        dialog.Sheet().show();
        // With no driver set nobody accepts the dialog, so its result stays Rejected and the call
        // counts as a cancel.
        if (m_drive)
            m_drive(dialog);
        // Counts cancelled runs too, so a test can prove that its driver was really called.
        ++m_runs;
        if (dialog.Sheet().result() != QDialog::Accepted)
            return false;
        // Reached only after OK. On a cancel the caller's sheet keeps the values it came with.
        dialog.Read(sheet);
        return true;
    }

    std::function<void(CProjectSettingsDlg&)> m_drive;
    int m_runs = 0;

private:
    IDocumentUi* m_pPrevious;
};

QString NetAttribute(const CTavopcbDoc& doc, int index, const char* key)
{
    const auto* pNet =
        dynamic_cast<const cNet*>(doc.GetNets()[static_cast<std::size_t>(index)].get());
    QString value = QStringLiteral("<none>");
    pNet->GetAttribute(QString::fromLatin1(key), value);
    return value;
}

class ProjectSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_doc.OnNewDocument();
        // VCC is added first and so has index 0 in the document, while the page's net list is
        // sorted and has GND at index 0. Tests use both orders. Adding nets this way makes no undo
        // step.
        m_doc.AddNet(std::make_unique<cNet>(QStringLiteral("VCC")));
        m_doc.AddNet(std::make_unique<cNet>(QStringLiteral("GND")));
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CDrivenProjectSettings m_docUi;
    CTavopcbDoc m_doc;
};

// One bit for each of the three pages: board size, layers and design rules, which then have the
// page indexes 0, 1 and 2.
constexpr std::uint32_t kAllPages = 7;

TEST_F(ProjectSettingsTest, OkWithoutTypingKeepsEveryValue)
{
    m_app.m_nUnits = kUnitsMil;
    m_doc.SetBoardRect({5000, -66234, 106234, -5000}); // 101234 x 61234 um: rounded in mil
    m_doc.SetOrigin(5000, -66234, false);
    // A copy, changed here and kept as the expected values for the comparison after OK.
    DesignRuleValues rules = m_doc.GetDesignRules();
    rules.Value(DesignRule::kClearance) = 1234;
    rules.Value(DesignRule::kTrackWidth) = 127;
    m_doc.SetDesignRules(rules);
    const std::uint32_t layers = m_doc.GetEnabledLayers();
    // The width of 101234 micrometres is 3985.59 mil and appears as 3985.6. The document must get
    // back its exact old number and not one worked out from the rounded text.
    m_docUi.m_drive = [](CProjectSettingsDlg& dialog) {
        EXPECT_EQ(dialog.BoardSizePage().Form().widthEdit->text(), QStringLiteral("3985.6"));
        // Every page shown, rules visited, then OK.
        dialog.Sheet().SetActivePage(1);
        dialog.Sheet().SetActivePage(2);
        auto& rulesForm = dialog.DesignRulesPage().Form();
        // Selecting a rule loads its value into the edit, and leaving it takes the edit back.
        // Walking through every row with GND chosen shows that just looking at a by-net rule does
        // not create an override for that net.
        rulesForm.categoryCombo->setCurrentIndex(1);
        rulesForm.netCombo->setCurrentIndex(0);
        for (int row = 0; row < rulesForm.ruleList->count(); ++row)
            rulesForm.ruleList->setCurrentRow(row);
        rulesForm.categoryCombo->setCurrentIndex(2);
        rulesForm.ruleList->setCurrentRow(2);
        // Rewrites the shown value in inches just before OK, one more chance for an untouched
        // value to be changed by rounding.
        rulesForm.unitsCombo->setCurrentIndex(kUnitsInch);
        EXPECT_TRUE(PressOk(dialog.Sheet()));
    };
    m_doc.OnProjectSettings(kAllPages);
    EXPECT_EQ(m_doc.GetBoardRect(), (CRect{5000, -66234, 106234, -5000}));
    EXPECT_EQ(m_doc.GetEnabledLayers(), layers);
    EXPECT_EQ(m_doc.GetDesignRules().Value(DesignRule::kClearance), 1234);
    EXPECT_EQ(m_doc.GetDesignRules().Value(DesignRule::kTrackWidth), 127);
    for (int i = 0; i < DesignRuleValues::kRuleCount; ++i)
        EXPECT_EQ(m_doc.GetDesignRules().m_values[i], rules.m_values[i]) << i;
    EXPECT_EQ(m_doc.GetDesignRules().m_enableMask, rules.m_enableMask);
    EXPECT_EQ(NetAttribute(m_doc, 1, cNet::kClearanceKey), QStringLiteral("<none>"));
    EXPECT_EQ(m_app.m_nUnits, kUnitsMil); // the page's units stay the page's
}

TEST_F(ProjectSettingsTest, ChangesAreOneUndoStepThatRestoresTheFileBytes)
{
    const QByteArray before = m_doc.StoreToBytes();
    // Taken before the command so that all changes on the three pages together can be counted as
    // one step.
    const std::size_t commands = m_doc.GetHistory().GetCount();
    m_docUi.m_drive = [](CProjectSettingsDlg& dialog) {
        auto& size = dialog.BoardSizePage().Form();
        Type(size.widthEdit, QStringLiteral("50"));
        size.unitsCombo->setCurrentIndex(kUnitsMil); // the typed 50 now means mil
        Type(size.heightEdit, QStringLiteral("1000"));
        size.unitsCombo->setCurrentIndex(kUnitsMM); // and now mm again
        dialog.Sheet().SetActivePage(1);
        auto& layers = dialog.LayersPage().Form();
        layers.boardTypeList->setCurrentRow(CDlgBoardLayers::kMultiLayer);
        // The index is the number of inner layers, so 4 asks for four of them.
        layers.numberOfLayersCombo->setCurrentIndex(4);
        dialog.Sheet().SetActivePage(2);
        auto& rules = dialog.DesignRulesPage().Form();
        rules.categoryCombo->setCurrentIndex(1); // Signals: Clearance first
        Type(rules.minimumEdit, QStringLiteral("0.3"));
        // Leaving the Clearance row is what takes over the 0.3 typed for it. The by-net rule below
        // has a value of its own for each net.
        rules.ruleList->setCurrentRow(1);   // Clearance (by net)
        rules.netCombo->setCurrentIndex(0); // GND, sorted first
        Type(rules.minimumEdit, QStringLiteral("0.45"));
        EXPECT_TRUE(PressOk(dialog.Sheet()));
    };
    m_doc.OnProjectSettings(kAllPages);
    EXPECT_EQ(m_doc.GetHistory().GetCount(), commands + 1);
    // A unit change does not convert typed text, so at OK 50 and 1000 are both read as
    // millimetres. From the corner at 5000, -5000 that gives 5000 + 50000 = 55000 and -5000 -
    // 1000000 = -1005000.
    EXPECT_EQ(m_doc.GetBoardRect(), (CRect{5000, -1005000, 55000, -5000}));
    // 0x1E0 is bits 5 to 8, the four inner layers. Bit 0 is present although the layers page does
    // not list it, because it is set again after the page returns its mask.
    EXPECT_EQ(m_doc.GetEnabledLayers(), 0xC7E0001Fu | 0x1E0u);
    EXPECT_EQ(m_doc.GetDesignRules().Value(DesignRule::kClearance), 300);
    // The override is kept on the net as text in micrometres: 0.45 mm is stored as 450. VCC at
    // index 0 stays without one.
    EXPECT_EQ(NetAttribute(m_doc, 1, cNet::kClearanceKey), QStringLiteral("450"));
    EXPECT_EQ(NetAttribute(m_doc, 0, cNet::kClearanceKey), QStringLiteral("<none>"));

    // The per-net rule survives saving and loading.
    const QByteArray after = m_doc.StoreToBytes();
    {
        CTavopcbDoc loaded;
        CArchive ar(after, &loaded);
        loaded.Serialize(ar);
        EXPECT_EQ(NetAttribute(loaded, 1, cNet::kClearanceKey), QStringLiteral("450"));
    }

    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
    EXPECT_EQ(NetAttribute(m_doc, 1, cNet::kClearanceKey), QStringLiteral("<none>"));
    // Redo must give the very same bytes as the first run, and the second undo shows that a redone
    // step can be taken back again.
    m_doc.GetHistory().Redo();
    EXPECT_EQ(m_doc.StoreToBytes(), after);
    m_doc.GetHistory().Undo();
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

TEST_F(ProjectSettingsTest, PerNetOverridesAreChangedAndRemovedInTheirOrder)
{
    // A net with attributes of its own keeps their order through change, removal and undo.
    auto* pGnd = dynamic_cast<cNet*>(m_doc.GetNets()[1].get());
    // Two attributes that are design rules surround one that is not, so removing the first and
    // changing the last must leave the middle one alone.
    pGnd->SetAttribute(QStringLiteral("Via Size"), QStringLiteral("900"));
    pGnd->SetAttribute(QStringLiteral("Colour"), QStringLiteral("red"));
    pGnd->SetAttribute(QStringLiteral("Clearance"), QStringLiteral("250"));
    const QByteArray before = m_doc.StoreToBytes();
    m_docUi.m_drive = [](CProjectSettingsDlg& dialog) {
        auto& rules = dialog.DesignRulesPage().Form();
        rules.categoryCombo->setCurrentIndex(1);
        // Both the row and the net have to be chosen before the edit shows GND's own 900
        // micrometres as 0.9. GND, having its own via size, is expected in blue in the net list.
        rules.ruleList->setCurrentRow(5);   // Via Size (by net)
        rules.netCombo->setCurrentIndex(0); // GND
        EXPECT_EQ(rules.minimumEdit->text(), QStringLiteral("0.9"));
        EXPECT_TRUE(rules.defaultButton->isEnabled());
        EXPECT_EQ(rules.netCombo->itemData(0, Qt::ForegroundRole).value<QColor>(),
                  QColor(0, 0, 255));
        // The argument is not the list row, since the via size rule is in row 5. Restoring removes
        // the net's own value, so the edit falls back to the board's.
        dialog.DesignRulesPage().RestoreDefault(3);                  // via size
        EXPECT_EQ(rules.minimumEdit->text(), QStringLiteral("1.2")); // the board's via size
        rules.ruleList->setCurrentRow(1);                            // Clearance (by net)
        Type(rules.minimumEdit, QStringLiteral("0.3"));
        EXPECT_TRUE(PressOk(dialog.Sheet()));
    };
    m_doc.OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
    EXPECT_EQ(NetAttribute(m_doc, 1, cNet::kViaSizeKey), QStringLiteral("<none>"));
    EXPECT_EQ(NetAttribute(m_doc, 1, cNet::kClearanceKey), QStringLiteral("300"));
    EXPECT_EQ(NetAttribute(m_doc, 1, "Colour"), QStringLiteral("red"));
    m_doc.GetHistory().Undo();
    // A lookup by key cannot tell in which order the attributes sit, so the stored bytes are
    // compared to show that undo put the removed one back in its old place.
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

TEST_F(ProjectSettingsTest, CancelChangesNothing)
{
    const QByteArray before = m_doc.StoreToBytes();
    m_docUi.m_drive = [](CProjectSettingsDlg& dialog) {
        Type(dialog.BoardSizePage().Form().widthEdit, QStringLiteral("55"));
        dialog.Sheet().reject();
    };
    m_doc.OnProjectSettings(kAllPages);
    // Shows that the dialog did open, so the unchanged document is the result of the cancel and
    // not of a command that did nothing.
    EXPECT_EQ(m_docUi.m_runs, 1);
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
    EXPECT_EQ(m_doc.StoreToBytes(), before);
}

// The Board Size and Shape page on its own.
class BoardSizePageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        // The sizes must be set before Prepare, which brings them into the controls: 23000
        // micrometres appear as 23.
        m_page.m_width = 23000;
        m_page.m_height = 40000;
        m_sheet.AddPage(&m_page);
        m_sheet.Prepare();
        m_sheet.show();
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CPageBoardSize m_page;
    CPropertySheet m_sheet{QStringLiteral("Project Settings")};
};

TEST_F(BoardSizePageTest, SizesOutsideTenToThousandMillimetresAreRefused)
{
    auto& form = m_page.Form();
    struct Case {
        QLineEdit* pEdit;
        const char* text;
        const char* message;
    } cases[] = {
        {form.widthEdit, "9.999", "Please enter a width between 10 and 1000mm"},
        {form.widthEdit, "1000.001", "Please enter a width between 10 and 1000mm"},
        {form.heightEdit, "5", "Please enter a height between 10 and 1000mm"},
        {form.widthEdit, "1,5", "Please enter a number."},
        {form.heightEdit, "12abc", "Please enter a number."},
    };
    // Both edits start each round with a valid 100, so the refusal belongs to the edit under test.
    // 9.999 and 1000.001 miss the limits by a single micrometre.
    for (const Case& c : cases) {
        m_ui.ClearRecord();
        Type(form.widthEdit, QStringLiteral("100"));
        Type(form.heightEdit, QStringLiteral("100"));
        Type(c.pEdit, QString::fromLatin1(c.text));
        EXPECT_FALSE(PressOk(m_sheet)) << c.text;
        EXPECT_EQ(m_ui.LastMessage(), QString::fromLatin1(c.message)) << c.text;
        EXPECT_EQ(m_sheet.focusWidget(), c.pEdit) << c.text;
    }
    // Both limits are allowed values, and OK converts them to 10000 and 1000000 micrometres in the
    // page's members.
    Type(form.widthEdit, QStringLiteral("10"));
    Type(form.heightEdit, QStringLiteral("1000"));
    EXPECT_TRUE(PressOk(m_sheet));
    EXPECT_EQ(m_page.m_width, 10000);
    EXPECT_EQ(m_page.m_height, 1000000);
}

TEST_F(BoardSizePageTest, ArrowsStepToTheNextMultipleAndPolygonDisablesTheSize)
{
    auto& form = m_page.Form();
    EXPECT_EQ(form.widthEdit->text(), QStringLiteral("23"));
    // An arrow goes to the next multiple of 10 instead of adding 10: up from 23 gives 30 and not
    // 33, then 40, and down from 23 gives 20.
    form.widthSpin->UpButton()->click();
    EXPECT_EQ(form.widthEdit->text(), QStringLiteral("30"));
    // QLineEdit clears this flag when its text is set from code, so a step has to set it again to
    // count as an edit.
    EXPECT_TRUE(form.widthEdit->isModified());
    form.widthSpin->UpButton()->click();
    EXPECT_EQ(form.widthEdit->text(), QStringLiteral("40"));
    Type(form.widthEdit, QStringLiteral("23"));
    form.widthSpin->DownButton()->click();
    EXPECT_EQ(form.widthEdit->text(), QStringLiteral("20"));

    // The second click falls on a button that is already checked and must still show the
    // explanation, hence two messages.
    for (int i = 0; i < 2; ++i)
        form.polygonButton->click();
    EXPECT_EQ(m_ui.Messages().size(), 2u);
    EXPECT_TRUE(
        m_ui.LastMessage().startsWith(QStringLiteral("To define a polygon shaped outline")));
    EXPECT_TRUE(m_ui.LastMessage().contains(
        QStringLiteral("\"Polygon Object\\Define as Board Outline\" from \nthe pop-up menu.")));
    EXPECT_FALSE(form.widthEdit->isEnabled());
    EXPECT_FALSE(form.resetOriginCheck->isEnabled());
    EXPECT_TRUE(form.widthSpin->isEnabled());
    form.rectangleButton->click();
    EXPECT_TRUE(form.widthEdit->isEnabled());
}

// The Layers page on its own.
class LayersPageTest : public testing::Test {
protected:
    // The mask has to be in the page before the sheet is prepared, as the board type and the
    // selected layers are worked out from it.
    void Open(std::uint32_t mask)
    {
        m_page.m_mask = mask;
        m_sheet.AddPage(&m_page);
        m_sheet.Prepare();
    }
    // Presses OK and returns the mask the page wrote back. It can be called again after further
    // changes, as the page keeps its controls.
    std::uint32_t Ok()
    {
        EXPECT_TRUE(PressOk(m_sheet));
        return m_page.m_mask;
    }

    CAppSettings m_app;
    CDlgBoardLayers m_page;
    CPropertySheet m_sheet{QStringLiteral("Project Settings")};
};

TEST_F(LayersPageTest, BoardTypesSelectTheirMasks)
{
    Open(0x4FE0007F);
    auto& form = m_page.Form();
    // The mask has inner layers 5 and 6, but compared with the multi-layer mask 0xC7E0007F it has
    // bit 27 in addition and lacks bit 31, so no fixed board type matches.
    EXPECT_EQ(form.boardTypeList->currentRow(), CDlgBoardLayers::kCustomise);
    EXPECT_FALSE(form.numberOfLayersCombo->isEnabled());
    form.boardTypeList->setCurrentRow(CDlgBoardLayers::kSingleSided);
    EXPECT_EQ(Ok(), 0xC740000Cu); // Holes is not listed: the opener sets it again
    form.boardTypeList->setCurrentRow(CDlgBoardLayers::kDoubleSided);
    EXPECT_EQ(Ok(), 0xC7E0001Eu);
    form.boardTypeList->setCurrentRow(CDlgBoardLayers::kMultiLayer);
    EXPECT_TRUE(form.numberOfLayersCombo->isEnabled());
    // Sixteen inner layers fill bits 5 to 20, which is 0x1FFFE0. Added to the double sided
    // 0xC7E0001E this gives 0xC7FFFFFE.
    form.numberOfLayersCombo->setCurrentIndex(16);
    EXPECT_EQ(Ok(), 0xC7FFFFFEu);
    form.numberOfLayersCombo->setCurrentIndex(2);
    EXPECT_EQ(Ok(), 0xC7E0007Eu);
    // Clicking a layer makes the type Customise.
    form.layerList->item(0)->setSelected(false);
    EXPECT_EQ(form.boardTypeList->currentRow(), CDlgBoardLayers::kCustomise);
    // The first list entry stands for bit 1, as bit 0 is not listed, so deselecting it turns 0x7E
    // into 0x7C.
    EXPECT_EQ(Ok(), 0xC7E0007Cu);
}

TEST_F(LayersPageTest, MasksAreClassified)
{
    // Starts at a value that no mask can give, so the first check fails if Classify does not set
    // the count.
    int count = -1;
    EXPECT_EQ(CDlgBoardLayers::Classify(0xC7E0001F | 0x1FFFE0, count),
              CDlgBoardLayers::kMultiLayer);
    EXPECT_EQ(count, 16);
    // Bits 5, 6 and 8 leave a gap at bit 7. Inner layers must follow one another from bit 5 to
    // count as a multi-layer board.
    EXPECT_EQ(CDlgBoardLayers::Classify(0xC7E0001F | 0x20 | 0x40 | 0x100, count),
              CDlgBoardLayers::kCustomise);
    EXPECT_EQ(CDlgBoardLayers::Classify(0xC7E0001F | 0x20, count), CDlgBoardLayers::kMultiLayer);
    EXPECT_EQ(count, 1);
    // The same mask without inner layers is double sided, so a count of one, as above, is the
    // smallest multi-layer board.
    EXPECT_EQ(CDlgBoardLayers::Classify(0xC7E0001F, count), CDlgBoardLayers::kDoubleSided);
    EXPECT_EQ(CDlgBoardLayers::Classify(0xC740000D, count), CDlgBoardLayers::kSingleSided);
    // Bit 28 belongs to none of the fixed types, and one such extra bit is enough to make the mask
    // Customise.
    EXPECT_EQ(CDlgBoardLayers::Classify(0xC7E0001F | (1u << 28), count),
              CDlgBoardLayers::kCustomise);
}

TEST_F(LayersPageTest, AllInnerLayersShowEighteenAndKeepOutsAreDropped)
{
    Open(0xC7E0001F | 0x1FFFE0 | (3u << 28));
    auto& form = m_page.Form();
    EXPECT_EQ(form.boardTypeList->currentRow(), CDlgBoardLayers::kCustomise);
    // Bits 28 and 29 are the keep-outs. The page does not hand them back, so OK on this page
    // clears them.
    EXPECT_EQ(Ok() & (3u << 28), 0u);

    // A second page is needed because the first was opened with the keep-out bits, which made it
    // Customise. The list shows 18 for sixteen inner layers, two more than the index.
    CDlgBoardLayers page;
    page.m_mask = 0xC7E0001F | 0x1FFFE0;
    CPropertySheet sheet(QStringLiteral("Project Settings"));
    sheet.AddPage(&page);
    sheet.Prepare();
    EXPECT_EQ(page.Form().boardTypeList->currentRow(), CDlgBoardLayers::kMultiLayer);
    EXPECT_EQ(page.Form().numberOfLayersCombo->currentText(), QStringLiteral("18"));
}

TEST_F(ProjectSettingsTest, UnshownLayersPageKeepsTheGivenMask)
{
    // Includes the keep-out bits, which the layers page would drop on OK. With that page left out
    // of the sheet the document's mask must come through whole.
    m_doc.SetEnabledLayers(0x4FE0007F | (3u << 28));
    m_docUi.m_drive = [](CProjectSettingsDlg& dialog) { EXPECT_TRUE(PressOk(dialog.Sheet())); };
    m_doc.OnProjectSettings(ProjectSettingsSheet::kBoardSizePage |
                            ProjectSettingsSheet::kDesignRulesPage);
    EXPECT_EQ(m_doc.GetEnabledLayers(), 0x4FE0007Fu | (3u << 28));
}

TEST_F(ProjectSettingsTest, RuleValuesAreRangeCheckedInThePageUnits)
{
    m_docUi.m_drive = [this](CProjectSettingsDlg& dialog) {
        auto& rules = dialog.DesignRulesPage().Form();
        rules.categoryCombo->setCurrentIndex(1); // Clearance
        rules.unitsCombo->setCurrentIndex(kUnitsMil);
        // The range applies to the number in the chosen units, so 1000.5 mil is too much. Picking
        // another rule is refused just like OK, and the old row comes back.
        Type(rules.minimumEdit, QStringLiteral("1000.5"));
        rules.ruleList->setCurrentRow(2);
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Please enter a number between 0 and 1000."));
        EXPECT_EQ(rules.ruleList->currentRow(), 0); // back on Clearance
        EXPECT_FALSE(PressOk(dialog.Sheet()));
        Type(rules.minimumEdit, QStringLiteral("1000"));
        // The unavailable rules stay grey whatever "All" says.
        rules.allCheck->click(); // all on
        rules.allCheck->click(); // all off
        EXPECT_EQ(rules.ruleList->item(1)->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(rules.ruleList->item(0)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(PressOk(dialog.Sheet()));
    };
    m_doc.OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
    // 1000 mil, the upper limit, is 25400 micrometres. The rule itself is off because the last
    // click on "All" cleared every rule that can be checked.
    EXPECT_EQ(m_doc.GetDesignRules().Value(DesignRule::kClearance), 25400);
    EXPECT_FALSE(m_doc.GetDesignRules().IsOn(DesignRule::kClearance));
}

// A click on another rule after a refused value left the clicked rule selected while the edit
// still belonged to the rule shown, so the next number went to a rule the user did not pick.
TEST_F(ProjectSettingsTest, RefusedValueSelectsTheShownRuleCategoryAndNetAgain)
{
    m_docUi.m_drive = [this](CProjectSettingsDlg& dialog) {
        auto& rules = dialog.DesignRulesPage().Form();
        rules.categoryCombo->setCurrentIndex(1); // Signals: Clearance first
        rules.unitsCombo->setCurrentIndex(kUnitsMil);
        // Types a number above the limit, runs the given way of leaving the rule and checks that
        // category, row, selection and edit are all back on Clearance, with the refused text
        // selected for retyping.
        auto refuseThen = [&](const std::function<void()>& pick) {
            Type(rules.minimumEdit, QStringLiteral("2000"));
            pick();
            // Handles whatever was posted during the pick, so the checks see the selection in its
            // final state.
            QCoreApplication::processEvents();
            EXPECT_EQ(m_ui.LastMessage(),
                      QStringLiteral("Please enter a number between 0 and 1000."));
            EXPECT_EQ(rules.categoryCombo->currentIndex(), 1);
            EXPECT_EQ(rules.ruleList->currentRow(), 0);
            // ASSERT leaves only this lambda, which works because it returns nothing, and keeps
            // front() from being called on an empty list.
            ASSERT_EQ(rules.ruleList->selectedItems().size(), 1);
            EXPECT_EQ(rules.ruleList->selectedItems().front(), rules.ruleList->item(0));
            EXPECT_EQ(rules.minimumEdit->selectedText(), QStringLiteral("2000"));
        };
        const QRect third = rules.ruleList->visualItemRect(rules.ruleList->item(2));
        // A real mouse click, since the list handles the selection itself during a click, which a
        // call to setCurrentRow would not repeat.
        refuseThen([&] {
            QTest::mouseClick(rules.ruleList->viewport(), Qt::LeftButton, {}, third.center());
        });
        refuseThen([&] { rules.categoryCombo->setCurrentIndex(3); });
        Type(rules.minimumEdit, QStringLiteral("10"));
        EXPECT_TRUE(PressOk(dialog.Sheet()));
    };
    const std::int32_t conductor = m_doc.GetDesignRules().Value(DesignRule::kConductorWidth);
    m_doc.OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
    // The last number, 10 mil, is 254 micrometres and must arrive at Clearance, leaving the
    // conductor width as it was before the dialog.
    EXPECT_EQ(m_doc.GetDesignRules().Value(DesignRule::kClearance), 254);
    EXPECT_EQ(m_doc.GetDesignRules().Value(DesignRule::kConductorWidth), conductor);
}

// The sheet opened with no parent window and hid behind the main window while its messages
// showed; it now belongs to the window the command came from.
TEST_F(ProjectSettingsTest, SheetBelongsToTheActiveWindow)
{
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    mainWindow.activateWindow();
    // Activation happens asynchronously, and the sheet takes its parent from the window that is
    // active when Run is called.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    QWidget* pOwner = nullptr;
    // Queued before Run because Run blocks until the sheet closes. The timer fires inside the
    // sheet's own event loop, notes the parent and closes the sheet, which makes Run return false.
    QTimer::singleShot(0, [&] {
        if (QWidget* pSheet = QApplication::activeModalWidget()) {
            pOwner = pSheet->parentWidget();
            pSheet->close();
        }
    });
    // Calls the dialog's own Run and not the driven interface of the fixture, which creates its
    // dialog without going through it.
    ProjectSettingsSheet sheet;
    sheet.m_pages = kAllPages;
    EXPECT_FALSE(CProjectSettingsDlg::Run(m_doc, sheet));
    EXPECT_EQ(pOwner, &mainWindow);
}

// 20 of the 29 rules showed an empty picture panel. Each rule now shows its drawn picture or,
// without one, its help text; the page is grabbed for every rule.
TEST_F(ProjectSettingsTest, EveryRuleShowsItsPictureOrItsHelpText)
{
    m_docUi.m_drive = [](CProjectSettingsDlg& dialog) {
        auto& rules = dialog.DesignRulesPage().Form();
        int shown = 0;
        for (int category = 0; category < rules.categoryCombo->count(); ++category) {
            rules.categoryCombo->setCurrentIndex(category);
            for (int row = 0; row < rules.ruleList->count(); ++row) {
                rules.ruleList->setCurrentRow(row);
                // The row's user data is the index in kDesignRuleTable. The list row will not do,
                // because each category starts again at 0.
                const int tableRow = rules.ruleList->item(row)->data(Qt::UserRole).toInt();
                SCOPED_TRACE(kDesignRuleTable[tableRow].Row().name);
                const bool hasPicture = kDesignRuleTable[tableRow].pictureId != 0;
                // A picture id of 0 means there is no picture. The panel must hold either a
                // picture or a text, so exactly one of the two is empty.
                EXPECT_EQ(!rules.picture->pixmap().isNull(), hasPicture);
                EXPECT_EQ(rules.picture->text().isEmpty(), hasPicture);
                dialog.Sheet().grab().save(
                    TestOutputPath(QStringLiteral("drc-rule-%1.png").arg(tableRow)));
                ++shown;
            }
        }
        // Guards against a rule missing from the categories, which the loop alone would pass over
        // without a failure.
        EXPECT_EQ(shown, kDesignRuleCount);
        dialog.Sheet().reject();
    };
    m_doc.OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
}

TEST_F(ProjectSettingsTest, BoardWithoutNetsDisablesByNetValues)
{
    // A document of its own, because the fixture's already has two nets.
    CTavopcbDoc bare;
    bare.OnNewDocument();
    m_docUi.m_drive = [](CProjectSettingsDlg& dialog) {
        auto& rules = dialog.DesignRulesPage().Form();
        EXPECT_EQ(rules.netCombo->count(), 0);
        rules.categoryCombo->setCurrentIndex(1);
        rules.ruleList->setCurrentRow(1);
        // A by-net value needs a net to belong to, so with an empty net list the edit is disabled.
        // OK must still be accepted.
        EXPECT_FALSE(rules.minimumEdit->isEnabled());
        EXPECT_TRUE(rules.netCombo->isEnabled());
        EXPECT_TRUE(PressOk(dialog.Sheet()));
    };
    bare.OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
    EXPECT_EQ(m_docUi.m_runs, 1);
}

} // namespace

namespace {

// Accepts the next modal dialog once it is shown (the name dialog of "Save Set As...").
void AcceptNextModal()
{
    // Must be called before the click that opens the dialog, since that click does not return
    // until the dialog closes. The timer fires once inside the dialog's event loop and does
    // nothing if the active modal widget is not a QDialog.
    QTimer::singleShot(0, [] {
        if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            pDialog->accept();
    });
}

TEST_F(ProjectSettingsTest, RuleSetsAreSavedAndRecalled)
{
    m_docUi.m_drive = [this](CProjectSettingsDlg& dialog) {
        auto& rules = dialog.DesignRulesPage().Form();
        rules.categoryCombo->setCurrentIndex(1); // Clearance
        // The set is saved under the name the dialog offers, "Design Rule Set 1". Each value has
        // the key name, dot, number, so the 0.5 mm clearance is stored as 500 under "Design Rule
        // Set 1.22".
        Type(rules.minimumEdit, QStringLiteral("0.5"));
        AcceptNextModal();
        rules.saveSetAsButton->click();
        EXPECT_EQ(rules.ruleSetCombo->count(), 1);
        Type(rules.minimumEdit, QStringLiteral("0.7"));
        rules.ruleList->setCurrentRow(2);
        // Same name again: No writes nothing, Yes overwrites without a second entry.
        m_ui.AnswerNextMessage(MsgResult::No);
        AcceptNextModal();
        rules.saveSetAsButton->click();
        EXPECT_EQ(m_ui.LastMessage(),
                  QStringLiteral("Replace exisiting rule set with the same name?"));
        EXPECT_EQ(m_app.GetProfileInt(QStringLiteral("DesignRules"),
                                      QStringLiteral("Design Rule Set 1.22"), 0),
                  500);
        m_ui.AnswerNextMessage(MsgResult::Yes);
        AcceptNextModal();
        rules.saveSetAsButton->click();
        EXPECT_EQ(m_app.GetProfileInt(QStringLiteral("DesignRules"),
                                      QStringLiteral("Design Rule Set 1.22"), 0),
                  700);
        // "Saved" holds the number of sets, which an overwrite must not raise.
        EXPECT_EQ(m_app.GetProfileInt(QStringLiteral("DesignRules"), QStringLiteral("Saved"), 0),
                  1);
        EXPECT_EQ(rules.ruleSetCombo->count(), 1);

        // A set without flags unchecks every checkable rule.
        m_app.WriteProfileInt(QStringLiteral("DesignRules"), QStringLiteral("Saved"), 2);
        m_app.WriteProfileString(QStringLiteral("DesignRules"), QStringLiteral("Set2"),
                                 QStringLiteral("Bare"));
        m_app.WriteProfileInt(QStringLiteral("DesignRules"), QStringLiteral("Bare.22"), 150);
        rules.ruleSetCombo->addItem(QStringLiteral("Bare"));
        rules.ruleSetCombo->setCurrentIndex(rules.ruleSetCombo->findText(QStringLiteral("Bare")));
        // QComboBox emits activated only when the user picks an entry, not for setCurrentIndex, so
        // the signal is sent by hand to make the page load the set.
        Q_EMIT rules.ruleSetCombo->activated(rules.ruleSetCombo->currentIndex());
        EXPECT_EQ(rules.ruleList->item(0)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(PressOk(dialog.Sheet()));
    };
    m_doc.OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
    // The 150 comes from "Bare.22", so loading a set replaces the 0.7 mm typed earlier, and the
    // cleared check marks reach the document as an empty mask.
    EXPECT_EQ(m_doc.GetDesignRules().Value(DesignRule::kClearance), 150);
    EXPECT_EQ(m_doc.GetDesignRules().m_enableMask, 0u);
}

} // namespace
