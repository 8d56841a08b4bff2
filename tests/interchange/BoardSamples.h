#pragma once

#include "tests/common/ByteWriter.h"

#include <QByteArray>

#include <cstdint>

// Sample files of the board formats, built here from the formats' record tables.

// An Autotrax board: a component with labels, two through pads and a track, free tracks that
// merge through a via, a surface-mount pad with its hole, a fill, an arc and a string.
inline QByteArray AutotraxSample(const char* eol = "\r\n")
{
    QByteArray text;
    for (const char* line : {"PCB FILE 4",
                             "COMP",
                             "R1",
                             "AXIAL0.3",
                             "10k",
                             "1000 1200 60 0 8 7",
                             "1000 1100 60 0 8 7",
                             "1000 1000 1 1 0",
                             "CP",
                             "1000 1000 60 60 2 30 0 13",
                             "1",
                             "CP",
                             "1300 1000 60 60 1 30 0 13",
                             "2",
                             "CT",
                             "1000 1050 1300 1050 10 7 0",
                             "CA",
                             "1150 1000 40 15 8 7",
                             "ENDCOMP",
                             "FT",
                             "1000 1000 1150 1000 12 1 0",
                             "FT",
                             "1150 1000 1300 1000 12 1 0",
                             "FV",
                             "1150 1000 50 28",
                             "FP",
                             "2000 2000 60 80 2 20 0 1",
                             "A",
                             "FF",
                             "900 900 1400 950 6",
                             "FA",
                             "1150 1200 50 15 8 7",
                             "FS",
                             "500 500 60 1 8 7",
                             "HELLO",
                             "ENDPCB"}) {
        text += line;
        text += eol;
    }
    return text;
}

// A Tango board in text form with every record kind.
inline QByteArray TangoTextSample()
{
    return "VERSION 1\r\n"
           "; a comment\r\n"
           "BOARD 0 0 4000 3000\r\n"
           "PAD EL 60 60 28 AL x 1 1000 1000 1 5 0\r\n"
           "COMP \"R1\" \"x\" \"10k\" \"AXIAL0.4\" \"y\" 1000 1000 0 0 0 0 5 0\r\n"
           "PAD SQ 60 60 0 AL x 2 1400 1000 2 5 0\r\n"
           "PAD RR 50 30 12 TL x 3 1600 1000 2 5 0\r\n"
           "NET GND 1 x x x x\r\n"
           "NET VCC 2 x x x x\r\n"
           "\r\n"
           "TR 12 0 1000 1000 1400 1000 0 0 0\r\n"
           "LINE 8 8 900 900 1500 900 0 5 0\r\n"
           "STR \".refdes\" 60 0 8 8 1000 1100 0 0 0 0 5 0\r\n"
           "TEXT \"free\" 60 17 8 8 200 200 0 0 0 0 0 0\r\n"
           "POLY 0 3 0 0 10\r\n"
           "PNT 0 0\r\n"
           "PNT 100 0\r\n"
           "PNT 100 100\r\n"
           "ARC 50 0 90 8 8 2000 2000 0 0 0\r\n"
           "VIA x 50 28 x 1200 1200 0 0\r\n";
}

// A Tango board in binary form with every record type: the "yy" line, the header up to byte
// 139, then the records.
inline QByteArray TangoBinarySample()
{
    ByteWriter w;
    w.Chars("yy\r\n");
    while (w.Bytes().size() < 139)
        w.U8(0);
    const auto str = [&](const char* s) {
        w.U16(static_cast<std::uint16_t>(std::strlen(s))).Chars(s);
    };
    // Component 0x10005 (WORD 5, high byte 1) and component 5.
    for (std::uint8_t high : {std::uint8_t{1}, std::uint8_t{0}}) {
        w.U8(3).U16(0);
        str(high ? "U1" : "R1");
        str("-");
        str(high ? "LM358" : "10k");
        str(high ? "SO8" : "AXIAL0.4");
        w.U16(high ? 3000 : 1000).U16(1000);
        for (int i = 0; i < 4; ++i)
            w.U16(0);
        w.U16(5).U8(high);
    }
    // Pads of component 5: two through pads (kind 3) and one surface-mount pad (kind 1) on
    // Bottom with a hole.
    const auto pad = [&](const char* pin, std::uint8_t shape, std::uint8_t kind, std::uint8_t layer,
                         std::uint16_t x, std::uint16_t comp, std::uint8_t hole) {
        w.U8(4).U16(0);
        str(pin);
        w.U8(shape)
            .U16(60)
            .U16(60)
            .U8(hole)
            .U8(kind)
            .U8(layer)
            .U16(x)
            .U16(1000)
            .U16(0)
            .U16(comp)
            .U8(0);
    };
    pad("1", 1, 3, 0, 1000, 5, 28);
    pad("2", 2, 3, 0, 1400, 5, 0);
    pad("3", 3, 1, 2, 1600, 5, 12);
    // Via: size 50, hole 28 at (1200, 1200).
    w.U8(5).U8(0).U8(0).U8(0).U8(50).U8(28).U8(0).U16(1200).U16(1200);
    for (int i = 0; i < 5; ++i)
        w.U8(0);
    // Arc of component 5: radius 50, 0 to 90 degrees, width 8 on layer 8.
    w.U8(6).U16(0).U16(50).U16(0).U16(90).U8(8).U8(8).U16(2000).U16(2000).U16(0).U16(5).U8(0);
    // Polygon of three points on layer 0.
    w.U8(7).U8(0).U8(0).U8(0).U16(3).U8(0).U8(0).U16(0).U8(0);
    for (std::uint16_t v : {0, 0, 100, 0, 100, 100})
        w.U16(v);
    // Texts: the ID label of component 5 and a free mirrored text.
    for (const char* text : {".REFDES", "free"}) {
        const bool label = text[0] == '.';
        w.U8(8).U16(0);
        str(text);
        w.U16(60).U8(label ? 0 : 16).U8(8).U8(8).U16(label ? 1000 : 200).U16(label ? 1100 : 200);
        for (int i = 0; i < 4; ++i)
            w.U16(0);
        w.U16(label ? 5 : 0).U8(0);
    }
    // Track: width 12 on layer 0 of no component.
    w.U8(9).U16(0).U8(12).U8(0).U16(1000).U16(1000).U16(1400).U16(1000).U16(0).U16(0).U8(0);
    return w.Bytes();
}

// A Protel 2.80 text board: text before and after the body, a component, merging tracks, a
// pad and a turned string.
inline QByteArray ProtelTextSample()
{
    return "Protel PCB 2.80\r\n"
           "PCB FILE 5\r\n"
           "not echoed\r\n"
           "COMP\r\n"
           "DIP8\r\n"
           "unused\r\n"
           "CP\r\n"
           "first line\r\n"
           "1000 1000 60 60 2 30 0 13\r\n"
           "CT\r\n"
           "0 0 100000 0 10 7 0\r\n"
           "ENDCOMP\r\n"
           "FT\r\n"
           "0 0 100000 0 10 1 0\r\n"
           "FT\r\n"
           "100000 0 100000 100000 10 1 0\r\n"
           "FV\r\n"
           "1000 2000 50 28\r\n"
           "FS\r\n"
           "0 0 50000 20000 60 45.5 0 0 7 0 0 0 0 8000 0 0 0\r\n"
           "TEXT\r\n"
           "ENDPCB\r\n"
           "after the body\r\n";
}
