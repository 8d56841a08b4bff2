#include "model/DirectRaster.h"

#include "tests/common/ImageCompare.h"

#include <QBitmap>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

QImage Background(QImage::Format format)
{
    QImage image(400, 300, format);
    image.fill(QColor(30, 60, 90));
    return image;
}

// Every written ellipse must be the raster engine's own, pixel for pixel: every size up to
// the stamp limit at many places, pen and brush alone and together, on both image formats
// drawn on screen; boxes at the pixel origin or across the clip's edge are the painter's.
TEST(DirectRaster, EllipsesMatchTheRasterEngine)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> side(1, DirectRaster::kMaxStampSide);
    std::uniform_int_distribution<int> small(1, 8);
    std::uniform_int_distribution<int> pos(-140, 170);
    std::uniform_int_distribution<int> kind(0, 2);
    int written = 0, left = 0;
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (int round = 0; round < 600; ++round) {
            SCOPED_TRACE(round);
            const bool tiny = round % 2 == 0;
            const QRect box(pos(rng), pos(rng), tiny ? small(rng) : side(rng),
                            tiny ? small(rng) : side(rng));
            const QRect clip =
                round % 3 == 0
                    ? QRect(0, 0, 400, 300)
                    : QRect(QPoint(pos(rng), pos(rng)), QPoint(pos(rng), pos(rng))).normalized();
            const int k = kind(rng);
            const std::optional<QRgb> pen =
                k != 1 ? std::optional<QRgb>(qRgb(0, 0, 0)) : std::nullopt;
            const std::optional<QRgb> brush =
                k != 0 ? std::optional<QRgb>(qRgb(200, 180, 20)) : std::nullopt;

            QImage painted = Background(format);
            {
                QPainter painter(&painted);
                painter.setClipRect(clip);
                painter.setPen(pen ? QPen(QColor::fromRgb(*pen), 0) : QPen(Qt::NoPen));
                painter.setBrush(brush ? QBrush(QColor::fromRgb(*brush)) : QBrush(Qt::NoBrush));
                painter.drawEllipse(DirectRaster::EllipseBox(box));
            }
            QImage direct = Background(format);
            if (!DirectRaster::Ellipse(DirectRaster::Target(direct, clip), box, pen, brush)) {
                ++left;
                ASSERT_EQ(DifferingPixels(direct, Background(format)), 0)
                    << KeepPictures(direct, Background(format), "ellipse-left");
                continue;
            }
            ++written;
            ASSERT_EQ(DifferingPixels(painted, direct), 0)
                << "box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
                << " kind " << k << ": " << KeepPictures(direct, painted, "ellipse");
        }
    }
    EXPECT_GT(written, 300);
    EXPECT_GT(left, 50);
}

// Pattern fills against a one-bit pattern brush over a transparent background: random tiles
// and origins (negative ones too), rectangles across the edges of the image and the clip.
TEST(DirectRaster, PatternFillsMatchThePatternBrush)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255), pos(-30, 170), origin(-20, 20);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        DirectRaster::Pattern pattern{};
        QImage tile(8, 8, QImage::Format_MonoLSB);
        tile.setColor(0, QColor(Qt::color0).rgb());
        tile.setColor(1, QColor(Qt::color1).rgb());
        for (int y = 0; y < 8; ++y) {
            pattern.rows[y] = std::uint8_t(round == 0 ? 0x11 << (y % 4) : byte(rng));
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, (pattern.rows[y] >> x) & 1);
        }
        pattern.origin = QPoint(origin(rng), origin(rng));
        const QRect r = QRect(QPoint(pos(rng), pos(rng)), QPoint(pos(rng), pos(rng))).normalized();
        const QRect clip = round % 2 ? QRect(0, 0, 400, 300) : QRect(10, 7, 120, 90);
        const QRgb colour = qRgb(90, 200, 40);

        QImage painted = Background(QImage::Format_RGB32);
        {
            QPainter painter(&painted);
            painter.setClipRect(clip);
            painter.setPen(Qt::NoPen);
            painter.setBrushOrigin(pattern.origin);
            painter.setBrush(QBrush(QColor::fromRgb(colour), QBitmap::fromImage(tile)));
            painter.drawRect(r);
        }
        QImage written = Background(QImage::Format_RGB32);
        DirectRaster::FillPattern(DirectRaster::Target(written, clip), r, pattern, colour);
        ASSERT_EQ(DifferingPixels(painted, written), 0)
            << KeepPictures(written, painted, "pattern");
    }
}

// The inline mapping and rounding must give the very numbers of QTransform::mapRect and
// std::round, or shapes would land a pixel off: views' scales and random ones, both senses,
// halves, negative values, huge ones and NaN.
TEST(DirectRaster, MappingAndRoundingAreTheLibraryOnes)
{
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> scale(-4, 4), shift(-5000, 5000);
    std::uniform_int_distribution<int> coord(-2000000, 2000000), size(0, 40000);
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (int i = 0; i < 200000; ++i) {
        const double s = 96.0 / 254.0;
        const QTransform t = i % 3 == 0
                                 ? QTransform(s, 0, 0, -s, shift(rng), shift(rng))
                                 : QTransform(scale(rng), 0, 0, scale(rng), shift(rng), shift(rng));
        const QRectF r(QRect(coord(rng), coord(rng), size(rng), size(rng)));
        const QRectF expected = t.mapRect(r), mapped = DirectRaster::MapScaledRect(t, r);
        ASSERT_TRUE(same(expected.left(), mapped.left()) && same(expected.top(), mapped.top()) &&
                    same(expected.right(), mapped.right()) &&
                    same(expected.bottom(), mapped.bottom()))
            << i;
        for (double v : {mapped.left(), mapped.right(), mapped.top(), mapped.bottom()})
            ASSERT_TRUE(same(std::round(v), DirectRaster::RoundHalfAway(v))) << v;
    }
    for (double v : {0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                     4503599627370495.5, 4503599627370496.0, -9e18, 1e300, std::nan("")})
        EXPECT_TRUE(same(std::round(v), DirectRaster::RoundHalfAway(v))) << v;
}

TEST(DirectRaster, LeavesWhatItCannotWrite)
{
    QImage image = Background(QImage::Format_RGB32);
    const DirectRaster::Target target(image, image.rect());
    const std::optional<QRgb> brush = qRgb(1, 2, 3);
    // Too large or empty boxes are the caller's.
    EXPECT_FALSE(DirectRaster::Ellipse(target, QRect(0, 0, DirectRaster::kMaxStampSide + 1, 4),
                                       std::nullopt, brush));
    EXPECT_FALSE(DirectRaster::Ellipse(target, QRect(0, 0, 0, 4), std::nullopt, brush));
    // Images it cannot write into: another format, or one shared with a copy.
    QImage mono(8, 8, QImage::Format_Mono);
    EXPECT_TRUE(DirectRaster::Target(mono, mono.rect()).IsEmpty());
    QImage shared = image;
    EXPECT_TRUE(DirectRaster::Target(shared, shared.rect()).IsEmpty());
    EXPECT_TRUE(DirectRaster::Target(image, QRect(200, 200, 5, 5)).IsEmpty());
    EXPECT_EQ(DifferingPixels(image, Background(QImage::Format_RGB32)), 0)
        << KeepPictures(image, Background(QImage::Format_RGB32), "untouched");
}

} // namespace
