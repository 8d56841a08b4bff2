#pragma once

#include <QString>

// The order of the Netlist page's texts. A text is a run of chunks, each a run of the digits
// '0'..'9' (a number) or a run of other characters (a word); a trailing number 0 is no chunk.
// Texts compare chunk by chunk: numbers by value (leading zeros do not count) before words,
// words code unit by code unit, and a text that runs out first comes first. So R2 sorts before
// R10, C7 before R1, IC3 before U1 and pin "1 ('A')" before "2", and R equals R0 and R01
// equals R1. It is a total order of the texts' chunk runs, as sorting needs: negative, 0 or
// positive as a sorts before, with or after b.
int CompareNatural(const QString& a, const QString& b);
