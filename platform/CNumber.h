#pragma once

#include <QByteArray>
#include <QString>

// Numbers in files, settings and reports are always formatted and parsed in the C locale,
// whatever locale Qt or the user has set for the process.

// printf-style formatting in the C locale ("%f", "%.5g", "%d", ...).
QByteArray FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
QString FormatCString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The leading decimal number of the text, as the C library's atof reads it in the C locale:
// leading white space skipped, conversion stops at the first character that does not fit,
// 0.0 when there is no number. *ok (when given) tells whether any number was read.
double ParseDoubleC(const QByteArray& text, bool* ok = nullptr);
double ParseDoubleC(const QString& text, bool* ok = nullptr);
// The leading integer of the text, as atol reads it (base 10).
long ParseLongC(const QByteArray& text, bool* ok = nullptr);
