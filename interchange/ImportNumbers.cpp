/*
 * Reads numbers with std::from_chars, which ignores the user's locale but takes neither leading
 * white space nor a plus sign, so both are stepped over here first. TakeInt and ScanDouble advance
 * the caller's view past what they read, which lets ScanInts run through a row of numbers.
 * ParseInt differs in that it allows nothing before or after the number.
 */
#include "interchange/ImportNumbers.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QByteArrayView SkipSpace(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return text.sliced(i);
}

// One integer at the start of text; text is advanced past it.
bool TakeInt(QByteArrayView& text, std::int32_t& value)
{
    text = SkipSpace(text);
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    // On failure value is left as it was, which is why LeadingInt can start from 0 and return
    // that.
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc())
        return false;
    text = text.sliced(ptr - text.data());
    return true;
}

} // namespace

int ScanInts(QByteArrayView text, std::int32_t* values, int count)
{
    int read = 0;
    // Values from the returned count on are not written: "3 4 x" with count 3 gives 2 and leaves
    // values[2] alone.
    while (read < count && TakeInt(text, values[read]))
        ++read;
    return read;
}

bool ParseInt(QByteArrayView token, std::int32_t& value)
{
    if (token.isEmpty())
        return false;
    const char* first = token.data();
    const char* last = first + token.size();
    if (*first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The end check refuses a token such as "12a", where only the start is a number.
    return ec == std::errc() && ptr == last;
}

bool ScanDouble(QByteArrayView& text, double& value)
{
    text = SkipSpace(text);
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars leaves value unset here, but ptr still marks the end of the number, so the text
    // can be advanced as usual. "1e400" becomes infinite and "1e-400" becomes 0.
    if (ec == std::errc::result_out_of_range) {
        // A number beyond the range: as the C library gives it, infinite (which every caller
        // refuses) or, below the smallest, 0 or as near to it as a double comes.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        // The copy supplies the terminating NUL that strtod_l needs and the view may lack.
        value = strtod_l(std::string(first, ptr).c_str(), nullptr, c);
    } else if (ec != std::errc()) {
        return false;
    }
    text = text.sliced(ptr - text.data());
    return true;
}

double LeadingDouble(QByteArrayView text)
{
    double value = 0.0;
    return ScanDouble(text, value) ? value : 0.0;
}

std::int32_t LeadingInt(QByteArrayView text)
{
    std::int32_t value = 0;
    return TakeInt(text, value) ? value : 0;
}
