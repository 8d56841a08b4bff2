/*
 * Advances the state before reading it, so seed 1 gives 41 first.
 */
#include "document/CRandom15.h"

std::int32_t CRandom15::Next()
{
    m_state = m_state * 214013u + 2531011u;
    return static_cast<std::int32_t>((m_state >> 16) & 0x7FFFu);
}
