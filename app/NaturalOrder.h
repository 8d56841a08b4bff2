#pragma once

#include <QString>

// The order of the Netlist page's texts: a text is a prefix and a trailing run of the digits
// '0'..'9'; prefixes compare first, code unit by code unit, then the trailing numbers by value
// (an empty run counts as 0, leading zeros do not count). So R2 sorts before R10, C7 before
// R1 and IC3 before U1, and R equals R0 and R01 equals R1. It is a total order on the
// (prefix, number) pairs, as sorting needs: negative, 0 or positive as a sorts before, with or
// after b.
int CompareNatural(const QString& a, const QString& b);
