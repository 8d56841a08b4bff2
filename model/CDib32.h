#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// A 32-bit scratch image: pixels 0x00RRGGBB (blue in the lowest byte), rows of width x 4
// bytes, the bottom row first, as the window system's DIB sections hold them. Bitmaps are
// rendered through one and thumbnails are reduced with Downsample4.
class CDib32 {
public:
    // The 5 x 5 weights of Downsample4; they sum to 65536.
    static const std::int32_t kKernel[5][5];

    CDib32() = default;
    virtual ~CDib32();
    CDib32(const CDib32&) = delete;
    CDib32& operator=(const CDib32&) = delete;

    // A new all-zero image; false, with size 0, for a size that cannot be made.
    bool Create(std::int32_t width, std::int32_t height);
    void Free();
    // Row 0 is the bottom row; nothing outside the image.
    std::uint32_t Pixel(std::int32_t x, std::int32_t row) const;
    void SetPixel(std::int32_t x, std::int32_t row, std::uint32_t value);

    // Copies the picture's pixels, converted, into the image (as many rows and columns as
    // both have); nothing without an image.
    void ReadBits(const QImage& picture);
    // The image with its first scan line on top, as the painter takes it.
    QImage ToImage() const;
    // Fills this image (W x H) from a source of exactly 4W x 4H: each pixel the weighted sum
    // of the 5 x 5 source block centred on source pixel (4x, 4y), indices clamped into the
    // source, every channel shifted right by 16. Other sizes do nothing.
    void Downsample4(const CDib32& source);

private:
    std::vector<std::uint32_t> m_bits;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
