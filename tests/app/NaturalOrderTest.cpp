#include "app/NaturalOrder.h"

#include <QStringList>

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(NaturalOrder, KeepsTheOrderTheNetlistPageShows)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"R2", "R10", -1},
        {"C7", "R1", -1},
        {"IC3", "U1", -1},
        {"R", "R0", 0},
        {"R01", "R1", 0},
        {"R9", "R10", -1},
        {"", "0", 0},
        {"U10", "U9", 1},
        {"R2x", "R9", -1},
        {"R10", "R2x", 1},
        {"1 ('A')", "2", -1},
        {"R", "R00x", -1},
        // A number of more digits than any integer holds still compares by value.
        {"N123456789012345678901", "N123456789012345678900", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(Sign(CompareNatural(QString::fromLatin1(c.a), QString::fromLatin1(c.b))), c.sign);
        EXPECT_EQ(Sign(CompareNatural(QString::fromLatin1(c.b), QString::fromLatin1(c.a))),
                  -c.sign);
    }
    QStringList parts{"R10", "C3", "R2", "R1"};
    std::stable_sort(parts.begin(), parts.end(),
                     [](const QString& x, const QString& y) { return CompareNatural(x, y) < 0; });
    EXPECT_EQ(parts, QStringList({"C3", "R1", "R2", "R10"}));
}

// The order compared whole texts when the prefixes differed in length and numbers otherwise:
// R2x before R9, R9 before R10 and R10 before R2x, which no sort can take. Over thousands of
// generated names it is antisymmetric and transitive.
TEST(NaturalOrder, IsATotalOrderOverGeneratedNames)
{
    std::mt19937 random(38);
    const QString letters = QStringLiteral("ABRUx-_");
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> pick(0, int(letters.size()) + 9);
    std::vector<QString> names;
    for (int i = 0; i < 3000; ++i) {
        QString name;
        for (int n = length(random); n > 0; --n) {
            const int k = pick(random);
            name +=
                k < letters.size() ? letters[k] : QChar(char16_t(u'0' + (k - int(letters.size()))));
        }
        names.push_back(name);
    }
    names.insert(names.end(),
                 {QString(), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("R2x"),
                  QStringLiteral("R9"), QStringLiteral("R10"), QStringLiteral("R010")});
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i; j < names.size(); j += 7)
            ASSERT_EQ(Sign(CompareNatural(names[i], names[j])),
                      -Sign(CompareNatural(names[j], names[i])))
                << names[i].toStdString() << " / " << names[j].toStdString();
    // Sorted, every later name compares at or after every earlier one.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& x, const QString& y) { return CompareNatural(x, y) < 0; });
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        ASSERT_LE(CompareNatural(names[i], names[i + 1]), 0) << names[i].toStdString();
    std::uniform_int_distribution<std::size_t> any(0, names.size() - 1);
    for (int n = 0; n < 20000; ++n) {
        std::size_t a = any(random), b = any(random), c = any(random);
        if (a > b)
            std::swap(a, b);
        if (b > c)
            std::swap(b, c);
        if (a > b)
            std::swap(a, b);
        ASSERT_LE(CompareNatural(names[a], names[c]), 0)
            << names[a].toStdString() << " / " << names[c].toStdString();
    }
}
