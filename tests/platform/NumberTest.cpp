/*
 * Checks number formatting and parsing that must use a decimal point whatever the process locale
 * says. One test runs under a comma-decimal locale, and the others cover partial input and long
 * output.
 */
#include "platform/CNumber.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// Runs a check with the process switched to a comma-decimal locale, when the machine has one.
template <class F> void UnderGermanLocale(F check)
{
    // Copied into a string because a later setlocale call may overwrite the text its result points
    // to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    check();
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace

TEST(Number, FormatsAndParsesWithADecimalPointUnderACommaLocale)
{
    UnderGermanLocale([] {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%f", 1.5);
        ASSERT_STREQ(buf, "1,500000") << "the test locale does not use a decimal comma";
        EXPECT_EQ(FormatC("%f", 1.5), QByteArray("1.500000"));
        EXPECT_EQ(FormatCString("%.5g mm", 0.25), QStringLiteral("0.25 mm"));
        EXPECT_DOUBLE_EQ(ParseDoubleC(QByteArray("2.75")), 2.75);
        EXPECT_DOUBLE_EQ(ParseDoubleC(FormatC("%f", -1234.125)), -1234.125);
    });
}

TEST(Number, ParsesTheLeadingNumberLikeAtof)
{
    struct Case {
        const char* text;
        double value;
        bool ok;
    };
    for (const Case& c :
         {Case{"  3.25abc", 3.25, true}, Case{"", 0.0, false}, Case{"x1", 0.0, false},
          Case{"-0.5e1", -5.0, true}, Case{"1,5", 1.0, true}}) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected flag, so a parser that leaves it unset fails the
        // check.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(ParseDoubleC(QByteArray(c.text), &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(ParseLongC(QByteArray(" 42mm")), 42);
}

TEST(Number, LongOutputIsNotCut)
{
    // Pads 7 with 299 zeros, so a short fixed buffer would show up as a smaller size.
    const QByteArray s = FormatC("%0300d", 7);
    EXPECT_EQ(s.size(), 300);
    EXPECT_EQ(s.back(), '7');
}
