/*
 * Builds font records from fixed defaults or profile settings and moves them to and from an
 * archive. Both builders set the face through SetFace, which keeps it zero-terminated; loading
 * takes the face bytes as they come.
 */
#include "model/FontRecord.h"

#include "platform/CArchive.h"
#include "platform/CProfile.h"

#include <algorithm>

FontRecord FontRecord::Default()
{
    FontRecord r;
    r.lfHeight = 3000;
    r.lfWidth = 750;
    r.lfWeight = 250;
    r.SetFace("standard");
    return r;
}

int FontRecord::FaceLength() const
{
    // The search is bounded because a loaded face may fill the field without a zero byte; the
    // length is then kFaceSize.
    const void* end = std::memchr(lfFaceName, 0, kFaceSize);
    return end ? static_cast<int>(static_cast<const char*>(end) - lfFaceName) : kFaceSize;
}

void FontRecord::SetFace(const char* name, int length)
{
    // Zeroing the whole field supplies the terminator and keeps remnants of a longer earlier name
    // out of the archive.
    std::memset(lfFaceName, 0, kFaceSize);
    std::memcpy(lfFaceName, name, static_cast<std::size_t>(std::clamp(length, 0, kFaceSize - 1)));
}

void FontRecord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The field order is the stored layout, so the load below must match it.
        ar << lfHeight << lfWidth << lfEscapement << lfOrientation << lfWeight << lfItalic
           << lfUnderline << lfStrikeOut << lfCharSet << lfOutPrecision << lfClipPrecision
           << lfQuality << lfPitchAndFamily;
        ar.Write(lfFaceName, kFaceSize);
    } else {
        ar.CheckRemaining(1, kRecordSize);
        ar >> lfHeight >> lfWidth >> lfEscapement >> lfOrientation >> lfWeight >> lfItalic >>
            lfUnderline >> lfStrikeOut >> lfCharSet >> lfOutPrecision >> lfClipPrecision >>
            lfQuality >> lfPitchAndFamily;
        ar.Read(lfFaceName, kFaceSize);
    }
}

FontRecord FontRecord::FromSettings(const char* section, std::int32_t& flags)
{
    const QString s = QString::fromLatin1(section);
    FontRecord r;
    const QByteArray face = CProfile::GetString(s, QStringLiteral("TextFace"),
                                                QStringLiteral("standard"))
                                .toLatin1(); // face names are ASCII
    r.SetFace(face.constData(), static_cast<int>(face.size()));
    // Only the low 8 bits survive: 256 becomes 0.
    r.lfCharSet = static_cast<std::uint8_t>(CProfile::GetInt(s, QStringLiteral("TextCharSet"), 0));
    // Missing entries give height 2000 and weight 200, not Default()'s 3000 and 250.
    r.lfHeight = CProfile::GetInt(s, QStringLiteral("TextHeight"), 2000);
    r.lfWidth = CProfile::GetInt(s, QStringLiteral("TextWidth"), 750);
    r.lfWeight = CProfile::GetInt(s, QStringLiteral("TextPen"), 200);
    flags = CProfile::GetInt(s, QStringLiteral("TextFlags"), 1);
    return r;
}
