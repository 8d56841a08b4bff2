/*
 * Checks how edit fields turn text into stored numbers and back. Lengths are kept as whole
 * micrometres and angles as tenths of a degree, while the texts follow a units combo. The fixture
 * builds a small page, Make binds its edits to the fixture's own variables and loads them, and
 * Save reads them back and reports failure. The last test covers the exchange helpers for check
 * boxes and radio buttons, where a mixed state has to survive a round trip.
 */
#include "dialogs/CDataExchange.h"
#include "dialogs/CUnitFields.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <clocale>

namespace {

// A page with a units combo, two lengths (one optional) and an angle.
class FieldsTest : public testing::Test {
protected:
    // The widgets are children of m_page, which deletes them, so the fixture keeps plain pointers.
    // The items must stand in the order of the kUnits constants, since the tests select units by
    // using those as indexes.
    void SetUp() override
    {
        ClearTestSettings();
        auto* pLayout = new QVBoxLayout(&m_page);
        m_pUnits = new QComboBox(&m_page);
        m_pUnits->addItems({QStringLiteral("mm"), QStringLiteral("mil"), QStringLiteral("inches")});
        m_pLength = new QLineEdit(&m_page);
        m_pOptional = new QLineEdit(&m_page);
        m_pAngle = new QLineEdit(&m_page);
        for (QWidget* p : {static_cast<QWidget*>(m_pUnits), static_cast<QWidget*>(m_pLength),
                           static_cast<QWidget*>(m_pOptional), static_cast<QWidget*>(m_pAngle)})
            pLayout->addWidget(p);
        m_page.show();
    }
    // Stored values a test wants to see must be set before this call, because Load puts them into
    // the edits. The fields keep the addresses of the fixture's members.
    void Make(std::int32_t units)
    {
        m_pFields = std::make_unique<CUnitFields>(m_pUnits, units);
        m_pFields->AddLength(m_pLength, &m_length);
        m_pFields->AddLength(m_pOptional, &m_optional, &m_hasOptional);
        m_pFields->AddAngle(m_pAngle, &m_angle, &m_hasAngle);
        m_pFields->Load();
    }
    // true selects the saving direction, from the edits to the variables.
    bool Save()
    {
        CDataExchange dx(true);
        m_pFields->Save(dx);
        return !dx.Failed();
    }

    CAppSettings m_app;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    QWidget m_page;
    QComboBox* m_pUnits = nullptr;
    QLineEdit* m_pLength = nullptr;
    QLineEdit* m_pOptional = nullptr;
    QLineEdit* m_pAngle = nullptr;
    // Declared after m_page and so destroyed before it, while the edits it refers to still exist.
    std::unique_ptr<CUnitFields> m_pFields;
    std::int32_t m_length = 1234;
    std::int32_t m_optional = 777;
    std::int32_t m_angle = 451;
    bool m_hasOptional = true;
    bool m_hasAngle = true;
};

TEST_F(FieldsTest, NumbersAreReadWithTheCLocaleRulesOnly)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5}, {"  -3 ", true, -3.0}, {"+4", true, 4.0},   {"1e3", true, 1000.0},
        {".5", true, 0.5},    {"1,5", false, 0},     {"12abc", false, 0}, {"", false, 0},
        {"  ", false, 0},     {"inf", false, 0},     {"nan", false, 0},   {"0x10", false, 0},
        {"1.5.2", false, 0},  {"--1", false, 0},     {"+-1", false, 0},   {"1 2", false, 0},
    };
    // A desktop language with a decimal comma changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
    // If this locale isn't installed, the call returns null and leaves the current one in force,
    // so the cases still run.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        double v = -99.0;
        EXPECT_EQ(ParseFieldNumber(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(FormatFieldNumber(1.5, FieldPrecision::Float), QStringLiteral("1.5"));
    EXPECT_EQ(FormatFieldNumber(48.6, FieldPrecision::Float), QStringLiteral("48.6"));
    EXPECT_EQ(FormatFieldNumber(0.1, FieldPrecision::Double), QStringLiteral("0.1"));
    EXPECT_EQ(RangeMessage(40, 2000, FieldPrecision::Double),
              QStringLiteral("Please enter a number between 40 and 2000."));
    // The locale belongs to the whole process and would leak into later tests. The checks above
    // are EXPECTs, which don't return early, so this line is reached after a failure too.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(FieldsTest, UntypedFieldsKeepTheirStoredValuesExactly)
{
    Make(kUnitsMil);
    EXPECT_EQ(m_pLength->text(), QStringLiteral("48.6")); // 1234 um rounded to 0.1 mil
    EXPECT_EQ(m_pAngle->text(), QStringLiteral("45.1"));
    // The units end on mil again after the texts have gone through mm and inches; the stored 1234,
    // 777 and 451 must come out of Save as they went in.
    for (int units : {kUnitsMM, kUnitsInch, kUnitsMil})
        m_pUnits->setCurrentIndex(units);
    ASSERT_TRUE(Save());
    EXPECT_EQ(m_length, 1234);
    EXPECT_EQ(m_optional, 777);
    EXPECT_EQ(m_angle, 451);
    EXPECT_TRUE(m_hasOptional);
}

TEST_F(FieldsTest, TypedNumberStaysAndIsReadInTheNewUnits)
{
    m_optional = 1000;
    Make(kUnitsMM);
    EXPECT_EQ(m_pOptional->text(), QStringLiteral("1"));
    Type(m_pLength, QStringLiteral("10"));
    m_pUnits->setCurrentIndex(kUnitsMil);
    EXPECT_EQ(m_pLength->text(), QStringLiteral("10"));
    EXPECT_TRUE(m_pLength->isModified());
    EXPECT_EQ(m_pOptional->text(), QStringLiteral("39.4")); // re-expressed, untyped
    ASSERT_TRUE(Save());
    // 10 was typed under mm but saved under mil: 10 x 25.4 = 254 um.
    EXPECT_EQ(m_length, 254);
    // Reading the shown 39.4 mil back would give 1000.76 um, so 1001; an exact 1000 proves the
    // untyped text was not parsed.
    EXPECT_EQ(m_optional, 1000);
}

TEST_F(FieldsTest, BlankOptionalFieldMeansNoValue)
{
    m_hasOptional = false;
    Make(kUnitsMM);
    EXPECT_TRUE(m_pOptional->text().isEmpty());
    ASSERT_TRUE(Save());
    EXPECT_FALSE(m_hasOptional);
    // A blank field clears the flag and leaves the number behind it alone, so the number means
    // something just while the flag is set.
    EXPECT_EQ(m_optional, 777);

    Type(m_pOptional, QStringLiteral(" 2.5 "));
    ASSERT_TRUE(Save());
    EXPECT_TRUE(m_hasOptional);
    EXPECT_EQ(m_optional, 2500);

    Type(m_pOptional, QString());
    ASSERT_TRUE(Save());
    EXPECT_FALSE(m_hasOptional);
    EXPECT_EQ(m_optional, 2500);
}

TEST_F(FieldsTest, UnparsableNumbersKeepTheFocusOnTheField)
{
    Make(kUnitsMM);
    for (const char* text : {"1,5", "12abc"}) {
        m_ui.ClearRecord();
        Type(m_pOptional, QString::fromLatin1(text));
        // Focus is moved away first, so finding it on the optional field afterwards proves that
        // the failed Save put it there.
        m_pLength->setFocus();
        EXPECT_FALSE(Save()) << text;
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Please enter a number.")) << text;
        EXPECT_EQ(m_page.focusWidget(), m_pOptional) << text;
        EXPECT_EQ(m_pOptional->selectedText(), QString::fromLatin1(text));
        EXPECT_EQ(m_optional, 777);
    }
}

TEST_F(FieldsTest, AnglesRoundToTenths)
{
    // Rounding up from the half, or toward zero for fields that truncate (the arc page).
    struct Case {
        // Both columns fit adding half a tenth first; they differ in how the fraction goes. For
        // -45.04 the sum is -450.4 + 0.5 = -449.9: rounding down gives -450, cutting toward zero
        // gives -449.
        const char* text;
        std::int32_t rounded;
        std::int32_t truncated;
    } cases[] = {{"45.04", 450, 450},
                 {"45.06", 451, 451},
                 {"-45.06", -451, -450},
                 {"-45.04", -450, -449},
                 {"0", 0, 0}};
    for (bool truncate : {false, true}) {
        // The truncation choice is fixed when an angle is added, so each mode needs a new field
        // set. Load isn't called, as Type supplies the text.
        m_pFields = std::make_unique<CUnitFields>(m_pUnits, kUnitsMM);
        m_pFields->AddAngle(m_pAngle, &m_angle, &m_hasAngle, truncate);
        for (const Case& c : cases) {
            Type(m_pAngle, QString::fromLatin1(c.text));
            ASSERT_TRUE(Save());
            EXPECT_EQ(m_angle, truncate ? c.truncated : c.rounded) << c.text;
        }
    }
}

} // namespace

namespace {

TEST(DataExchangeTest, DifferingChecksAndRadiosShowNoChoice)
{
    QWidget page;
    auto* pCheck = new QCheckBox(&page);
    QList<QAbstractButton*> radios{new QRadioButton(&page), new QRadioButton(&page)};
    // 2 and -1 stand for "differs": the box shows its partial state and no radio is on. Saving
    // untouched controls must give the same two values back.
    int check = 2, radio = -1;
    CDataExchange load(false);
    DDX_Check(load, pCheck, check);
    DDX_Radio(load, radios, radio);
    EXPECT_EQ(pCheck->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(radios[0]->isChecked() || radios[1]->isChecked());
    CDataExchange save(true);
    DDX_Check(save, pCheck, check);
    DDX_Radio(save, radios, radio);
    EXPECT_EQ(check, 2);
    EXPECT_EQ(radio, -1);
    pCheck->click(); // three-state: on to the next state
    // Radio buttons with one parent exclude each other by default in Qt, so the second click
    // switches this one off again and index 0 is saved.
    radios[1]->click();
    radios[0]->click();
    CDataExchange again(true);
    DDX_Check(again, pCheck, check);
    DDX_Radio(again, radios, radio);
    EXPECT_NE(check, 2);
    EXPECT_EQ(radio, 0);
    EXPECT_FALSE(radios[1]->isChecked());
}

} // namespace
