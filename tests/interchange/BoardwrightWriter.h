#pragma once

#include "tests/common/ByteWriter.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A box in tenths of a millimetre.
struct BoardwrightBox {
    float left = 0, top = 0, right = 0, bottom = 0;
};
// The 16-bit font record's fields that tests vary.
struct BoardwrightFont {
    std::int16_t height = 20, width = 10, escapement = 0;
    std::uint8_t family = 0x22;
    const char* face = "Arial";
};

// Writes Boardwright archives for tests, byte by byte from the format's layouts: class tags
// with schema and name on first use, class back references (0x8000 | index) afterwards, and
// one index sequence shared by classes and objects. Lengths are tenths of a millimetre.
class BoardwrightWriter {
public:
    using Box = BoardwrightBox;
    using Font = BoardwrightFont;

    BoardwrightWriter& F(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        m_w.U32(bits);
        return *this;
    }
    BoardwrightWriter& W(std::uint16_t v)
    {
        m_w.U16(v);
        return *this;
    }
    BoardwrightWriter& D(std::uint32_t v)
    {
        m_w.U32(v);
        return *this;
    }
    BoardwrightWriter& Text(const char* s)
    {
        m_w.Str(s);
        return *this;
    }
    BoardwrightWriter& Bytes(const QByteArray& b)
    {
        for (char c : b)
            m_w.U8(static_cast<std::uint8_t>(c));
        return *this;
    }
    // An object list's count (WORD form).
    BoardwrightWriter& Count(std::uint16_t n) { return W(n); }
    BoardwrightWriter& Null() { return W(0); }
    BoardwrightWriter& Ref(std::uint32_t index) { return W(static_cast<std::uint16_t>(index)); }

    // The tag of a new object of the class; returns the object's index.
    std::uint32_t Begin(const char* cls)
    {
        const auto it = m_classes.find(cls);
        if (it != m_classes.end()) {
            W(static_cast<std::uint16_t>(0x8000 | it->second));
        } else {
            m_w.NewClass(cls, std::strcmp(cls, "CRuler") == 0 ? 0 : 1);
            m_classes.emplace(cls, m_next++);
        }
        return m_next++;
    }

    BoardwrightWriter& DrawObject(Box b, float ox = 0, float oy = 0, std::uint16_t layer = 2)
    {
        return F(b.left).F(b.top).F(b.bottom).F(b.right).F(ox).F(oy).W(layer);
    }
    BoardwrightWriter& FontRecord(const Font& f)
    {
        m_w.U16(static_cast<std::uint16_t>(f.height)).U16(static_cast<std::uint16_t>(f.width));
        m_w.U16(static_cast<std::uint16_t>(f.escapement)).U16(0).U16(400);
        for (int i = 0; i < 7; ++i)
            m_w.U8(0);
        m_w.U8(f.family);
        char face[32] = {};
        std::strncpy(face, f.face, 31);
        for (char c : face)
            m_w.U8(static_cast<std::uint8_t>(c));
        return *this;
    }

    std::uint32_t Rectangle(Box b, float width, std::uint16_t layer = 0)
    {
        const std::uint32_t i = Begin("CRectangle");
        DrawObject(b, 0, 0, layer).F(width);
        return i;
    }
    // A pad of the class, its box centred on the origin (ox, oy).
    std::uint32_t Pad(const char* cls, float ox, float oy, float hole, float plating,
                      std::uint16_t mask = 0x6004, std::uint16_t layer = 2, float size = 16)
    {
        const std::uint32_t i = Begin(cls);
        DrawObject({-size / 2, -size / 2, size / 2, size / 2}, ox, oy, layer);
        Count(0).F(plating).F(hole).W(mask).W(0);
        return i;
    }
    std::uint32_t TextBox(const char* cls, const char* text, Box b, const Font& f = {},
                          std::uint16_t layer = 0)
    {
        const std::uint32_t i = Begin(cls);
        InlineText(text, b, f, layer);
        return i;
    }
    BoardwrightWriter& InlineText(const char* text, Box b, const Font& f = {},
                                  std::uint16_t layer = 0)
    {
        DrawObject(b, 0, 0, layer).FontRecord(f).W(0).Text(text);
        return *this;
    }

    struct Component {
        Box bounds{0, 0, 100, 100};
        float ox = 0, oy = 0;
        const char* id = "U1";
        const char* description = "";
        std::vector<std::pair<std::uint32_t, const char*>> pins;
        std::uint16_t showDescription = 0;
        std::uint16_t showId = 1;
        std::uint32_t prefix = 'U';
    };
    // A component whose children the callback writes (it returns their number).
    std::uint32_t ComponentObject(const Component& c, const std::function<int()>& children)
    {
        const std::uint32_t i = Begin("CComponent");
        DrawObject(c.bounds, c.ox, c.oy, 0);
        const std::size_t countAt = static_cast<std::size_t>(m_w.Bytes().size());
        Count(0);
        const int n = children ? children() : 0;
        PatchWord(countAt, static_cast<std::uint16_t>(n));
        InlineText(c.description, {0, 0, 50, 10});
        InlineText(c.id, {0, -20, 50, -10});
        W(static_cast<std::uint16_t>(c.pins.size()));
        for (const auto& [number, name] : c.pins)
            D(number).Text(name);
        W(0).W(0).W(c.showDescription).W(c.showId).D(c.prefix);
        return i;
    }
    // A track through nodes; a node's pad is an object index or 0.
    std::uint32_t Track(const char* cls, float width,
                        const std::vector<std::tuple<float, float, std::uint32_t>>& nodes,
                        std::uint16_t layer = 2)
    {
        const std::uint32_t i = Begin(cls);
        DrawObject({0, 0, 0, 0}, 0, 0, layer).Count(0).F(width).W(0);
        W(static_cast<std::uint16_t>(nodes.size()));
        for (const auto& [x, y, pad] : nodes)
            F(x).F(y).Ref(pad);
        return i;
    }
    std::uint32_t Net(const char* name,
                      const std::vector<std::tuple<const char*, std::uint16_t, const char*>>& pins)
    {
        const std::uint32_t i = Begin("CNet");
        Text(name).Count(static_cast<std::uint16_t>(pins.size()));
        for (const auto& [component, number, pin] : pins) {
            Begin("CNetConnection");
            Text(component).W(number).Text(pin);
        }
        return i;
    }

    const QByteArray& Bytes() const { return m_w.Bytes(); }

private:
    void PatchWord(std::size_t at, std::uint16_t v)
    {
        QByteArray bytes = m_w.Bytes();
        std::memcpy(bytes.data() + at, &v, 2);
        m_w = ByteWriter();
        for (char c : bytes)
            m_w.U8(static_cast<std::uint8_t>(c));
    }
    ByteWriter m_w;
    std::map<std::string, std::uint32_t> m_classes;
    std::uint32_t m_next = 1;
};

// A DIP-like component: through-hole pads on Top (stored layer 2) and an outline on Top
// Overlay (stored layer 0).
inline int DipComponent(BoardwrightWriter& w, const char* id, float x, float y)
{
    BoardwrightWriter::Component c;
    c.id = id;
    c.ox = x;
    c.oy = y;
    c.pins = {{2, "A"}};
    w.ComponentObject(c, [&] {
        w.Pad("CPad", x, y, 8, 1);
        w.Pad("CSquarePad", x + 25.4f, y, 8, 1);
        w.Rectangle({x - 10, y - 10, x + 35, y + 10}, 2, 0);
        return 3;
    });
    return 1;
}
