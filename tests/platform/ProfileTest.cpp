/*
 * Writes settings through CProfile and reads them back as integers, strings and doubles, with
 * emphasis on when the caller's default is returned. The fixture clears the test settings before
 * each test, so a key that the test has not written counts as missing. One check reads the ini
 * file itself, since a round trip alone would not reveal the stored text format.
 */
#include "platform/CProfile.h"
#include "tests/common/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class Profile : public testing::Test {
protected:
    void SetUp() override { ClearTestSettings(); }

    static QByteArray IniFile()
    {
        return ReadTestFile(TestSettingsDir() + QStringLiteral("/Quorvel Systems/tavopcb.ini"));
    }
};

} // namespace

TEST_F(Profile, IntegersRoundTripAndUnreadableValuesGiveTheDefault)
{
    const QString s = QStringLiteral("Settings");
    EXPECT_EQ(CProfile::GetInt(s, QStringLiteral("Units"), 7), 7);
    CProfile::WriteInt(s, QStringLiteral("MRU File Size"), 6);
    CProfile::WriteInt(s, QStringLiteral("Neg"), -2000000);
    // Above the signed 32-bit maximum, so it is stored as -67108866; casting back to unsigned must
    // give the same bits.
    CProfile::WriteInt(s, QStringLiteral("Mask"), static_cast<std::int32_t>(0xFBFFFFFEu));
    EXPECT_EQ(CProfile::GetInt(s, QStringLiteral("MRU File Size"), 4), 6);
    EXPECT_EQ(CProfile::GetInt(s, QStringLiteral("Neg"), 0), -2000000);
    EXPECT_EQ(static_cast<std::uint32_t>(CProfile::GetInt(s, QStringLiteral("Mask"), 0)),
              0xFBFFFFFEu);
    // The leading 12 is not used: text that is not wholly a number gives the default, unlike
    // GetDouble below.
    CProfile::WriteString(s, QStringLiteral("Text"), QStringLiteral("12abc"));
    EXPECT_EQ(CProfile::GetInt(s, QStringLiteral("Text"), 3), 3);
    // An unsigned value written by hand keeps its bits.
    CProfile::WriteString(s, QStringLiteral("Big"), QStringLiteral("4227858430"));
    EXPECT_EQ(static_cast<std::uint32_t>(CProfile::GetInt(s, QStringLiteral("Big"), 0)),
              0xFBFFFFFEu);
    // Sections are separate.
    EXPECT_EQ(CProfile::GetInt(QStringLiteral("View"), QStringLiteral("Neg"), 1), 1);
}

TEST_F(Profile, StringsKeepCommasQuotesAndNonAsciiText)
{
    const QString s = QStringLiteral("LastOpen");
    const QString path = QStringLiteral("/home/u/boards, old/\"x\" \u00e9.pcb");
    CProfile::WriteString(s, QStringLiteral("File1"), path);
    EXPECT_EQ(CProfile::GetString(s, QStringLiteral("File1")), path);
    EXPECT_EQ(CProfile::GetString(s, QStringLiteral("File2"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(Profile, DoublesAreStoredAsPercentFTextInTheCLocale)
{
    const QString s = QStringLiteral("Printing");
    CProfile::WriteDouble(s, QStringLiteral("Scale"), 2.0);
    // Needs the written value to have reached the file by the time WriteDouble returns.
    EXPECT_TRUE(IniFile().contains("Scale=2.000000")) << IniFile().constData();
    EXPECT_EQ(CProfile::GetDouble(s, QStringLiteral("Scale"), 1.0), 2.0);
    struct Case {
        const char* text;
        double value;
    };
    // Only empty text or a missing key gives the default 9.0. Text without a leading number reads
    // as 0.0, and trailing text such as "mm" is ignored.
    const Case cases[] = {{"1.5", 1.5}, {"", 9.0}, {"  -0.25mm", -0.25}, {"abc", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CProfile::WriteString(s, QStringLiteral("Scale"), QString::fromLatin1(c.text));
        EXPECT_EQ(CProfile::GetDouble(s, QStringLiteral("Scale"), 9.0), c.value);
    }
    EXPECT_EQ(CProfile::GetDouble(s, QStringLiteral("Missing"), 9.0), 9.0);
}
