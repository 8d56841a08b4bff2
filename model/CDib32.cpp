/*
 * Keeps a bottom-up pixel buffer that can be filled from a QImage, reduced to a quarter of its
 * size and turned back into a QImage. Create has to succeed before the other calls have any
 * effect, because an empty image ignores writes and reads as 0.
 */
#include "model/CDib32.h"

#include <algorithm>
#include <climits>

// The sum must stay 65536: a larger one could push a channel past 255 and into its neighbour. The
// table is symmetric, so the row direction does not matter.
const std::int32_t CDib32::kKernel[5][5] = {{290, 1431, 2462, 1431, 290},
                                            {1431, 4634, 4905, 4634, 1431},
                                            {2462, 4905, 4924, 4905, 2462},
                                            {1431, 4634, 4905, 4634, 1431},
                                            {290, 1431, 2462, 1431, 290}};

CDib32::~CDib32() = default;

bool CDib32::Create(std::int32_t width, std::int32_t height)
{
    // Freed first, so a refused size leaves an empty image and not the old one.
    Free();
    // The product is taken in 64 bits so it cannot wrap, and the limit keeps width x height x 4
    // bytes within a signed 32-bit number.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > INT32_MAX / 4)
        return false;
    m_bits.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    m_width = width;
    m_height = height;
    return true;
}

void CDib32::Free()
{
    m_bits.clear();
    // clear() alone would keep the memory allocated.
    m_bits.shrink_to_fit();
    m_width = 0;
    m_height = 0;
}

std::uint32_t CDib32::Pixel(std::int32_t x, std::int32_t row) const
{
    if (x < 0 || x >= m_width || row < 0 || row >= m_height)
        return 0;
    return m_bits[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)];
}

void CDib32::SetPixel(std::int32_t x, std::int32_t row, std::uint32_t value)
{
    if (x < 0 || x >= m_width || row < 0 || row >= m_height)
        return;
    m_bits[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
           static_cast<std::size_t>(x)] = value;
}

void CDib32::ReadBits(const QImage& picture)
{
    if (m_bits.empty() || picture.isNull())
        return;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // A smaller picture fills the bottom left corner; the other pixels keep their values.
    const int w = std::min(m_width, rgb.width()), h = std::min(m_height, rgb.height());
    // Both counted from the bottom row; the picture's first scan line is its top.
    for (int row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(rgb.height() - 1 - row));
        for (int x = 0; x < w; ++x)
            SetPixel(x, row, line[x] & 0x00FFFFFF);
    }
}

QImage CDib32::ToImage() const
{
    // A size of 0 gives a null image, which is returned as it is.
    QImage image(m_width, m_height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < m_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            line[x] = 0xFF000000u | Pixel(x, m_height - 1 - y);
    }
    return image;
}

void CDib32::Downsample4(const CDib32& source)
{
    // Multiplied in 64 bits, so a large width cannot overflow and match by accident.
    if (m_bits.empty() || source.m_width != 4 * std::int64_t(m_width) ||
        source.m_height != 4 * std::int64_t(m_height))
        return;
    for (std::int32_t y = 0; y < m_height; ++y) {
        for (std::int32_t x = 0; x < m_width; ++x) {
            std::int64_t r = 0, g = 0, b = 0;
            for (int j = 0; j < 5; ++j) {
                // For y = 0 the five rows are 0, 0, 0, 1, 2. At the upper end 4y + 2 stays inside
                // the source, so only the low side is really clamped.
                const std::int32_t sy = std::clamp(4 * y - 2 + j, 0, source.m_height - 1);
                for (int i = 0; i < 5; ++i) {
                    const std::int32_t sx = std::clamp(4 * x - 2 + i, 0, source.m_width - 1);
                    const std::uint32_t p = source.Pixel(sx, sy);
                    const std::int32_t w = kKernel[j][i];
                    r += w * std::int64_t((p >> 16) & 0xFF);
                    g += w * std::int64_t((p >> 8) & 0xFF);
                    b += w * std::int64_t(p & 0xFF);
                }
            }
            // The fraction is cut off, not rounded. A flat area keeps its value: 255 x 65536
            // shifted right by 16 is 255 again.
            SetPixel(x, y,
                     static_cast<std::uint32_t>(((r >> 16) << 16) | ((g >> 16) << 8) | (b >> 16)));
        }
    }
}
