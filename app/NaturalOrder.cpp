#include "app/NaturalOrder.h"

#include <QStringView>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The chunks of a text, read one at a time.
class CChunks {
public:
    explicit CChunks(QStringView text) : m_text(text)
    {
        // A trailing number of value 0 counts as none: R equals R0.
        qsizetype start = m_text.size();
        while (start > 0 && IsDigit(m_text[start - 1]))
            --start;
        bool zero = start < m_text.size();
        for (qsizetype i = start; i < m_text.size(); ++i)
            zero = zero && m_text[i] == QLatin1Char('0');
        if (zero)
            m_text = m_text.first(start);
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    // The next chunk; whether it is a number.
    QStringView Next(bool& number)
    {
        number = IsDigit(m_text[m_at]);
        const qsizetype start = m_at;
        while (m_at < m_text.size() && IsDigit(m_text[m_at]) == number)
            ++m_at;
        return m_text.sliced(start, m_at - start);
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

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

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

int CompareNatural(const QString& a, const QString& b)
{
    CChunks x(a), y(b);
    while (!x.AtEnd() && !y.AtEnd()) {
        bool xNumber = false, yNumber = false;
        const QStringView cx = x.Next(xNumber);
        const QStringView cy = y.Next(yNumber);
        if (xNumber != yNumber)
            return xNumber ? -1 : 1;
        const int c = xNumber ? CompareNumbers(cx, cy) : cx.compare(cy);
        if (c != 0)
            return Sign(c);
    }
    if (x.AtEnd() && y.AtEnd())
        return 0;
    return x.AtEnd() ? -1 : 1;
}
