#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Stored 8-bit text (texts, labels, dimension lines) is Windows-1252, the character set 0 of
// the font records. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character there; they
// decode to the C1 control of the same value so that encoding gives the byte back, and a
// decoded text therefore always encodes to the bytes it came from.
QString DecodeWindows1252(QByteArrayView bytes);
// Characters Windows-1252 cannot hold become '?'.
QByteArray EncodeWindows1252(const QString& text);
