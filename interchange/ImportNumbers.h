#pragma once

#include <QByteArrayView>

#include <cstdint>

// Numbers of outside text files, read by the C locale's rules whatever the user's locale is:
// "." is the decimal point and no group separators are taken.

// Like the C library's "%d %d ...": up to count integers, each after optional white space, a
// sign and at least one digit; reading stops at the first field that is not one. Returns how
// many were read. A value beyond 32 bits ends the reading there.
int ScanInts(QByteArrayView text, std::int32_t* values, int count);
// The whole token as one integer (optional sign, digits only).
bool ParseInt(QByteArrayView token, std::int32_t& value);
// Like the C library's atof: the leading number after white space, 0 when there is none; one
// beyond the range of a double is infinite.
double LeadingDouble(QByteArrayView text);
// Like atoi: the leading integer after white space, 0 when there is none or it overflows.
std::int32_t LeadingInt(QByteArrayView text);
// Like "%lg": one real after white space; text is advanced past it. False when none.
bool ScanDouble(QByteArrayView& text, double& value);
