#pragma once

#include <cstdint>

// The 15-bit generator the automatic placement draws its moves from: state := state x 214013 +
// 2531011 (modulo 2^32), and each value is bits 16 to 30 of the new state, 0..kMax. The
// placement's move sizes, acceptance odds and pass decisions are scaled for this range; a
// generator with a wider range would make every move tens of thousands of times too large.
class CRandom15 {
public:
    static constexpr std::int32_t kMax = 32767;

    explicit CRandom15(std::uint32_t seed = 1) : m_state(seed) {}

    void Seed(std::uint32_t seed) { m_state = seed; }
    std::int32_t Next();

private:
    std::uint32_t m_state;
};
