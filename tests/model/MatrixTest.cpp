/*
 * Pins down the arithmetic of 2D affine matrices on integer points. The six numbers are two rows,
 * x' = m0*x + m1*y + m2 and y' = m3*x + m4*y + m5, and results are rounded to whole coordinates.
 * Later tests build on the rounding, rotation and multiplication checked first: they compose
 * matrices, move points there and back, and stream the entries through an archive.
 */
#include "model/Matrix.h"

#include "platform/CArchive.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(Matrix, ApplyRoundsHalvesUpwardsOnBothSidesOfZero)
{
    // Scaling by one half turns odd coordinates into exact halves, which a double holds without
    // error, so the cases test the rounding rule alone: floor(v + 0.5).
    const Matrix half{0.5, 0, 0, 0, 0.5, 0};
    struct Case {
        CPoint in, out;
    };
    const Case cases[] = {
        {{3, 5}, {2, 3}},     // 1.5 -> 2, 2.5 -> 3
        {{-3, -5}, {-1, -2}}, // -1.5 -> -1, -2.5 -> -2
        {{-1, 1}, {0, 1}},    // -0.5 -> 0, 0.5 -> 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(half.Apply(c.in), c.out);
    // x' and y' both use the old x and y.
    const Matrix swap{0, 1, 10, 1, 0, -10};
    // x' = 7 + 10 = 17 and y' = 2 - 10 = -8. Reusing the new x for y' would give 7 instead.
    EXPECT_EQ(swap.Apply(2, 7), (CPoint{17, -8}));
}

TEST(Matrix, RotationsOfAQuarterTurnAreExactAfterRounding)
{
    const CPoint p{2000000, -1999999};
    // Angles are in tenths of a degree, counted from +x towards +y, so 900 maps (x, y) to (-y, x).
    EXPECT_EQ(Matrix::Rotation(900).Apply(p), (CPoint{1999999, 2000000}));
    EXPECT_EQ(Matrix::Rotation(1800).Apply(p), (CPoint{-2000000, 1999999}));
    EXPECT_EQ(Matrix::Rotation(-900).Apply(p), (CPoint{-1999999, -2000000}));
    EXPECT_EQ(Matrix::Rotation(450).Apply(1000, 0), (CPoint{707, 707}));
}

TEST(Matrix, MultiplyAppliesTheRightOperandFirst)
{
    const Matrix shift{1, 0, 100, 0, 1, 0};
    const Matrix rot = Matrix::Rotation(900);
    // The origin is shifted to (100, 0) and then turned to (0, 100). With the operands exchanged
    // the turn leaves the origin alone and only the shift shows.
    EXPECT_EQ(Matrix::Multiply(rot, shift).Apply(0, 0), (CPoint{0, 100}));
    EXPECT_EQ(Matrix::Multiply(shift, rot).Apply(0, 0), (CPoint{100, 0}));
    Matrix m = shift;
    Matrix::MultiplyInPlace(m, nullptr);
    EXPECT_EQ(m, shift);
    // The argument becomes the right operand, so it acts first: (10, 0) turns to (0, 10), then
    // shifts to (100, 10). A null argument leaves m as it was.
    Matrix::MultiplyInPlace(m, &rot);
    EXPECT_EQ(m.Apply(10, 0), (CPoint{100, 10}));
}

TEST(Matrix, IsMirroringDetectsReflectionsNotRotations)
{
    const Matrix flip{1, 0, 0, 0, -1, 0};
    const Matrix half = Matrix::Rotation(1800);
    const Matrix mirrored = Matrix::MirrorAboutLine(0, 0, 10, 10);
    EXPECT_TRUE(Matrix::IsMirroring(&flip));
    EXPECT_FALSE(Matrix::IsMirroring(&half));
    EXPECT_TRUE(Matrix::IsMirroring(&mirrored));
    EXPECT_FALSE(Matrix::IsMirroring(nullptr));
    // Damaged matrices whose images saturate at the 32-bit limits.
    const Matrix hugeFlip{1e9, 0, -2e9, 0, -1e9, 2e9};
    // The sign of the determinant gives the expected answers: -1e18 for hugeFlip is a reflection,
    // +1e24 for hugeTurn is a rotation.
    const Matrix hugeTurn{0, -1e12, 2e9, 1e12, 0, -2e9};
    EXPECT_TRUE(Matrix::IsMirroring(&hugeFlip));
    EXPECT_FALSE(Matrix::IsMirroring(&hugeTurn));
}

TEST(Matrix, MirrorAboutLineHasWholeEntriesForAxisAndDiagonalLines)
{
    // Mirroring about x = 5 is x' = 10 - x, hence the offset of twice the line's position.
    EXPECT_EQ(Matrix::MirrorAboutLine(5, 0, 5, 100), (Matrix{-1, 0, 10, 0, 1, 0}));
    EXPECT_EQ(Matrix::MirrorAboutLine(0, -3, 7, -3), (Matrix{1, 0, 0, 0, -1, -6}));
    EXPECT_EQ(Matrix::MirrorAboutLine(0, 0, 10, 10), (Matrix{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(Matrix::MirrorAboutLine(0, 0, -4, 4), (Matrix{0, -1, 0, -1, 0, 0}));
}

TEST(Matrix, TransformAndInverseRoundTripAndSkipSingularOrMissingMatrices)
{
    // Turns first, then shifts. The entries are whole after rounding, so the inverse can restore
    // the points exactly; a 45 degree turn could lose units to rounding.
    const Matrix m = Matrix::Multiply(Matrix{1, 0, -1234, 0, 1, 5678}, Matrix::Rotation(900));
    CPoint pts[] = {{0, 0}, {2000000, -2000000}, {-1, 1}};
    const CPoint orig[] = {{0, 0}, {2000000, -2000000}, {-1, 1}};
    TransformPoints(pts, 3, &m);
    EXPECT_EQ(pts[0], (CPoint{-1234, 5678}));
    InverseTransformPoints(pts, 3, &m);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pts[i], orig[i]);

    const Matrix singular{0.001, 0.002, 5, 0.002, 0.004, 5}; // det 0
    const Matrix tiny{0.003, 0, 5, 0, 0.003, 5};             // det 9e-6 < 1e-5
    // With no usable inverse the points must stay as they are, not become huge or undefined
    // coordinates.
    for (const Matrix* M : {&singular, &tiny, static_cast<const Matrix*>(nullptr)}) {
        CPoint p[] = {{7, -9}};
        InverseTransformPoints(p, 1, M);
        EXPECT_EQ(p[0], (CPoint{7, -9}));
    }
    CPoint p[] = {{7, -9}};
    TransformPoints(p, 1, nullptr);
    TransformPoints(p, 0, &m);
    EXPECT_EQ(p[0], (CPoint{7, -9}));
}

TEST(Matrix, ArchiveHoldsTheSixDoublesInOrder)
{
    Matrix m{1.5, -2, 3, 4, 0.25, -6};
    CArchive out;
    m.Serialize(out);
    QByteArray expected;
    for (double v : {1.5, -2.0, 3.0, 4.0, 0.25, -6.0}) {
        char bytes[8];
        std::memcpy(bytes, &v, 8); // the build machine is little-endian like the file
        expected.append(bytes, 8);
    }
    EXPECT_EQ(out.Buffer(), expected);
    CArchive in(expected);
    Matrix back;
    back.Serialize(in);
    EXPECT_EQ(back, m);
    // Six doubles take 48 bytes, so 47 cuts the last one short.
    CArchive shortInput(expected.left(47));
    EXPECT_THROW(back.Serialize(shortInput), CArchiveException);
}
