#pragma once

// How GoogleTest prints Qt's texts in a failure message and in a parameter's description:
// as quoted, escaped text rather than the bytes of the object. Every test source sees these
// (tests/CMakeLists.txt includes this header first), as GoogleTest only finds the overloads
// declared where a comparison is compiled.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <gtest/gtest.h>
#include <ostream>
#include <string>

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
