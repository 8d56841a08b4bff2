/*
 * Formats and parses numbers under a private C locale, so a decimal comma in the user's locale
 * never reaches the text. Formatting goes through VFormat, which switches the calling thread's
 * locale for the length of the call; parsing hands the locale straight to the C library and
 * switches nothing.
 */
#include "platform/CNumber.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale()
{
    // Made once on first use and kept for the life of the process.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// Switches the calling thread to the C locale for one scope.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

QByteArray VFormat(const char* format, va_list args)
{
    CLocaleScope scope;
    char small[256];
    va_list copy;
    // The first vsnprintf uses up its argument list, and a long result needs a second run over the
    // same arguments.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n leaves out the terminator: 255 characters still fit in the buffer, 256 take the second
    // run.
    if (static_cast<std::size_t>(n) < sizeof small)
        return QByteArray(small, n);
    QByteArray out(n + 1, Qt::Uninitialized);
    std::vsnprintf(out.data(), static_cast<std::size_t>(n) + 1, format, args);
    out.resize(n);
    return out;
}

} // namespace

QByteArray FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QByteArray out = VFormat(format, args);
    va_end(args);
    return out;
}

QString FormatCString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QByteArray out = VFormat(format, args);
    va_end(args);
    return QString::fromLatin1(out);
}

double ParseDoubleC(const QByteArray& text, bool* ok)
{
    const QByteArray z = text; // guarantees a terminator
    char* end = nullptr;
    const double v = strtod_l(z.constData(), &end, CLocale());
    // A number was read only if end moved: "12.5mm" gives 12.5 and true, "mm" gives 0.0 and false.
    if (ok)
        *ok = end != z.constData();
    return end != z.constData() ? v : 0.0;
}

double ParseDoubleC(const QString& text, bool* ok)
{
    return ParseDoubleC(text.toLatin1(), ok);
}

long ParseLongC(const QByteArray& text, bool* ok)
{
    const QByteArray z = text;
    char* end = nullptr;
    const long v = strtol_l(z.constData(), &end, 10, CLocale());
    if (ok)
        *ok = end != z.constData();
    return end != z.constData() ? v : 0;
}
