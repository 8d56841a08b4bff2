#pragma once

// How GoogleTest prints our values in a failure message and in a parameter's description,
// rather than as the bytes of the object: Qt's texts quoted and escaped, board coordinates as
// numbers, a case of a parameterised test by its name, a scoped enumerator by its number.
// Every test source sees these (tests/CMakeLists.txt includes this header first), as
// GoogleTest only finds the overloads declared where a comparison is compiled.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <concepts>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace TestPrinters {

// Longer values are cut here, so that a failed comparison of two whole files stays readable.
constexpr qsizetype kMaxPrinted = 1024;

// The shown part of a value of `size` units, quoted and escaped.
inline void PrintCut(const QByteArray& shown, qsizetype size, const char* pUnits,
                     std::ostream* pOut)
{
    *pOut << ::testing::PrintToString(shown.toStdString());
    if (size > kMaxPrinted)
        *pOut << "... (" << size << ' ' << pUnits << " in all)";
}

} // namespace TestPrinters

inline void PrintTo(const QString& text, std::ostream* pOut)
{
    TestPrinters::PrintCut(text.left(TestPrinters::kMaxPrinted).toUtf8(), text.size(), "characters",
                           pOut);
}

inline void PrintTo(const QByteArray& bytes, std::ostream* pOut)
{
    TestPrinters::PrintCut(bytes.left(TestPrinters::kMaxPrinted), bytes.size(), "bytes", pOut);
}

inline void PrintTo(QChar c, std::ostream* pOut)
{
    PrintTo(QString(c), pOut);
    *pOut << " (U+" << QString::number(c.unicode(), 16).rightJustified(4, u'0').toStdString()
          << ')';
}

// Board coordinates (model/BoardCoord.h) as the tests write them. Templates, so that this
// header needs no layer's types: they are complete wherever a comparison prints them.
struct CPoint;
struct CRect;

template <std::same_as<CPoint> Point> void PrintTo(const Point& p, std::ostream* pOut)
{
    *pOut << '{' << p.x << ", " << p.y << '}';
}

template <std::same_as<CRect> Rect> void PrintTo(const Rect& r, std::ostream* pOut)
{
    *pOut << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
}

namespace TestPrinters {

// Hides the PrintTo overloads of the enclosing scopes: only those argument-dependent lookup
// finds, the ones declared beside a type, count.
void PrintTo() = delete;
template <class T>
concept HasOwnPrinter = requires(const T& value, std::ostream* pOut)
{
    PrintTo(value, pOut);
};

template <class T>
concept HasName = requires(const T& c)
{
    std::string_view(c.name);
};

// A case of a table of parameterised tests, known by its name (see CaseName.h).
template <class T>
concept NamedCase = std::is_class_v<T> && !std::is_const_v<T> && !HasOwnPrinter<T> && HasName<T>;

template <class T>
concept ScopedEnum = std::is_enum_v<T> && !std::is_const_v<T> && !HasOwnPrinter<T> &&
                     !std::is_convertible_v<T, std::underlying_type_t<T>>;

} // namespace TestPrinters

// The cases and enumerators of the tests are types of their files' anonymous namespaces, where
// no printer declared here is found: GoogleTest's printer of every value is specialised for
// them instead.
namespace testing::internal {

template <TestPrinters::NamedCase T> class UniversalPrinter<T> {
public:
    static void Print(const T& c, std::ostream* pOut) { *pOut << std::string_view(c.name); }
};

template <TestPrinters::ScopedEnum T> class UniversalPrinter<T> {
public:
    static void Print(T value, std::ostream* pOut)
    {
        *pOut << +static_cast<std::underlying_type_t<T>>(value);
    }
};

} // namespace testing::internal
