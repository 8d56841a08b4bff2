#include "model/CRecordingDrawContext.h"
#include "model/StrokeFont.h"
#include "model/Windows1252.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "platform/CProfile.h"
#include "tests/common/ByteWriter.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override { SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR)); }
};

// The font record's 60 bytes, built field by field.
void WriteFont(ByteWriter& w, const FontRecord& f)
{
    w.I32(f.lfHeight).I32(f.lfWidth).I32(f.lfEscapement).I32(f.lfOrientation).I32(f.lfWeight);
    for (std::uint8_t b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                           f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
        w.U8(b);
    for (char c : f.lfFaceName)
        w.U8(static_cast<std::uint8_t>(c));
}

QByteArray Store(const cPCBObject& object)
{
    CArchive out;
    out.WriteObject(&object);
    return out.TakeBuffer();
}

} // namespace

TEST_F(TextTest, RecordsOfStrokeOutlineMirroredAndRotatedTextsRoundTripByteForByte)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t angle;
        const char* face;
        QByteArray text;
    };
    // 0xE9 and 0x80 are e-acute and the euro sign in Windows-1252.
    const Case cases[] = {
        {"stroke", cText::kFlagStroke, 0, "standard", QByteArray("R12")},
        {"outline", 0, 0, "DejaVu Sans", QByteArray("Caf\xE9 \x80", 6)},
        {"mirrored", cText::kFlagStroke | cText::kFlagMirrored, 0, "serif", QByteArray("MIR")},
        {"rotated inverted", cText::kFlagInverted, 300, "Liberation Serif", QByteArray("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cText text;
        text.SetFlags(c.flags, 0xFFFFFFFF);
        text.SetLayer(3);
        FontRecord font = FontRecord::Default();
        font.SetFace(c.face);
        // Bytes after the face's end belong to the record as well.
        font.lfFaceName[30] = 'Z';
        font.lfWeight = 700;
        font.lfItalic = 1;
        font.lfQuality = 5;
        text.SetFont(font);
        text.SetText(c.text);
        text.Rotate(c.angle, 100, 200, nullptr);
        const QByteArray stored = Store(text);

        ByteWriter w;
        w.NewClass("cText");
        w.U32(text.GetFlags()).I32(3);
        const CRect& r = text.GetRect();
        w.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
        const Matrix& m = text.GetMatrix();
        for (double v : {m.a, m.b, m.tx, m.c, m.d, m.ty})
            w.F64(v);
        w.I32(0);
        WriteFont(w, font);
        w.U8(static_cast<std::uint8_t>(c.text.size())).Chars(c.text.constData());
        w.U16(0); // no owner
        EXPECT_EQ(stored.toHex(), w.Bytes().toHex());

        CArchive in(stored);
        auto loaded = in.ReadOwnedObjectT<cText>();
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(loaded->GetText(), c.text);
        EXPECT_EQ(loaded->GetFont(), font);
        EXPECT_EQ(loaded->GetType(), cPCBObject::kTypeText);
        EXPECT_EQ(Store(*loaded), stored);

        CArchive cut(stored.left(stored.size() - 3));
        EXPECT_THROW(cut.ReadOwnedObjectT<cText>(), CArchiveException);
    }
}

TEST_F(TextTest, StoredBytesDecodeAsWindows1252AndEncodeBackUnchanged)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString s = DecodeWindows1252(all);
    EXPECT_EQ(s[0x80 - 1], QChar(0x20AC));
    EXPECT_EQ(s[0xE9 - 1], QChar(0xE9));
    EXPECT_EQ(EncodeWindows1252(s), all);
    EXPECT_EQ(EncodeWindows1252(QStringLiteral("\u4E2D")), QByteArray("?"));
}
