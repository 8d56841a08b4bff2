#include "app/NaturalOrder.h"

#include <QStringView>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Where the trailing run of digits starts.
qsizetype NumberStart(const QString& text)
{
    qsizetype i = text.size();
    while (i > 0 && IsDigit(text[i - 1]))
        --i;
    return i;
}

// Two runs of digits by value, however long: without their leading zeros the longer is the
// larger, and runs of one length compare digit by digit.
int CompareNumbers(QStringView a, QStringView b)
{
    while (!a.isEmpty() && a.front() == QLatin1Char('0'))
        a = a.sliced(1);
    while (!b.isEmpty() && b.front() == QLatin1Char('0'))
        b = b.sliced(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int CompareNatural(const QString& a, const QString& b)
{
    const qsizetype na = NumberStart(a);
    const qsizetype nb = NumberStart(b);
    const int prefix = QStringView(a).first(na).compare(QStringView(b).first(nb));
    if (prefix != 0)
        return prefix < 0 ? -1 : 1;
    const int number = CompareNumbers(QStringView(a).sliced(na), QStringView(b).sliced(nb));
    return number < 0 ? -1 : (number > 0 ? 1 : 0);
}
