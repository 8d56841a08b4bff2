#pragma once

#include "model/BoardCoord.h"

#include <cmath>
#include <cstdint>

class CArchive;

// A 2 x 3 affine transform: (x, y) -> (a*x + b*y + tx, c*x + d*y + ty). Where a result must be
// a board point each coordinate is rounded with floor(v + 0.5). Stored in archives as the six
// doubles a, b, tx, c, d, ty (48 bytes). Where an operation takes an optional Matrix (a null
// pointer), none means the identity.
struct Matrix {
    double a = 1.0;
    double b = 0.0;
    double tx = 0.0;
    double c = 0.0;
    double d = 1.0;
    double ty = 0.0;

    friend bool operator==(const Matrix&, const Matrix&) = default;

    // Rotation counter-clockwise by angle (tenths of a degree) about the origin.
    static Matrix Rotation(std::int32_t angle);
    // A * B: applies B first, then A.
    static Matrix Multiply(const Matrix& A, const Matrix& B);
    // M := M * N; nothing without N.
    static void MultiplyInPlace(Matrix& M, const Matrix* N);
    // Whether M reverses orientation, judged on rounded images of three points; false without M.
    static bool IsMirroring(const Matrix* M);
    // The reflection about the line through the two points (which must differ).
    static Matrix MirrorAboutLine(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2);

    // The image of a point, rounded to micrometres.
    CPoint Apply(CPoint p) const;
    CPoint Apply(std::int32_t x, std::int32_t y) const { return Apply(CPoint{x, y}); }

    void Serialize(CArchive& ar);
};

// Rounds a double to whole micrometres as board code does everywhere: floor(v + 0.5). Values
// beyond the 32-bit range saturate, NaN gives 0.
inline std::int32_t RoundToInt(double v)
{
    const double r = std::floor(v + 0.5);
    if (!(r > -2147483648.0))
        return std::isnan(r) ? 0 : INT32_MIN;
    if (r > 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

inline CPoint Matrix::Apply(CPoint p) const
{
    return {RoundToInt(a * p.x + b * p.y + tx), RoundToInt(c * p.x + d * p.y + ty)};
}

// Inline: a big board's picture composes and applies matrices for every pad it draws.
inline Matrix Matrix::Multiply(const Matrix& A, const Matrix& B)
{
    Matrix out;
    out.a = A.a * B.a + A.b * B.c;
    out.b = A.a * B.b + A.b * B.d;
    out.tx = A.a * B.tx + A.b * B.ty + A.tx;
    out.c = A.c * B.a + A.d * B.c;
    out.d = A.c * B.b + A.d * B.d;
    out.ty = A.c * B.tx + A.d * B.ty + A.ty;
    return out;
}

inline void Matrix::MultiplyInPlace(Matrix& M, const Matrix* N)
{
    if (N)
        M = Multiply(M, *N);
}

// Whether M only moves by whole micrometres (a unit diagonal, no shear, whole offsets below
// 2^52). Then a*x + b*y + tx is x + tx exactly in doubles (the products are exact, adding a
// signed zero changes nothing), and Apply's result is that sum in 64 bits, saturated.
inline bool IsWholeTranslation(const Matrix& M)
{
    constexpr double kLimit = 4503599627370496.0; // 2^52
    const auto whole = [](double v) {
        return v > -kLimit && v < kLimit && double(static_cast<std::int64_t>(v)) == v;
    };
    return M.a == 1.0 && M.d == 1.0 && M.b == 0.0 && M.c == 0.0 && whole(M.tx) && whole(M.ty);
}

// Each point := M applied to it; nothing without M or with n <= 0.
inline void TransformPoints(CPoint* points, int n, const Matrix* M)
{
    if (!M)
        return;
    // Most placements only move: the same results without the doubles.
    if (IsWholeTranslation(*M)) {
        const auto tx = static_cast<std::int64_t>(M->tx);
        const auto ty = static_cast<std::int64_t>(M->ty);
        const auto clamp = [](std::int64_t v) {
            return static_cast<std::int32_t>(v < INT32_MIN   ? INT32_MIN
                                             : v > INT32_MAX ? INT32_MAX
                                                             : v);
        };
        for (int i = 0; i < n; ++i)
            points[i] = {clamp(points[i].x + tx), clamp(points[i].y + ty)};
        return;
    }
    for (int i = 0; i < n; ++i)
        points[i] = M->Apply(points[i]);
}
// Each point := the inverse of M applied to it; nothing without M, with n <= 0, or when M is
// singular (|det| < 0.00001).
void InverseTransformPoints(CPoint* points, int n, const Matrix* M);
