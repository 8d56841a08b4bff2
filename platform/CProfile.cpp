/*
 * Reads and writes the user's INI settings as text under "section/entry" keys. Each call opens its
 * own QSettings object, so no state is held between calls. Numbers pass through the C locale
 * helpers on writing, and the readers turn the text back, falling back on the caller's default
 * when the entry is missing.
 */
#include "platform/CProfile.h"

#include "platform/CNumber.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

QSettings Settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, CProfile::kCompany,
                     CProfile::kApplication);
}

QString Key(const QString& section, const QString& entry)
{
    return section + QLatin1Char('/') + entry;
}

// A hand-edited INI line with unquoted commas reads back as a list; it was one text.
QString ToText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

std::int32_t CProfile::GetInt(const QString& section, const QString& entry, std::int32_t def)
{
    const QVariant v = Settings().value(Key(section, entry));
    if (!v.isValid())
        return def;
    const QString text = ToText(v).trimmed();
    bool ok = false;
    const std::int32_t i = text.toInt(&ok);
    if (ok)
        return i;
    // Masks and colours written by other tools as unsigned values keep their bits.
    const std::uint32_t u = text.toUInt(&ok);
    return ok ? static_cast<std::int32_t>(u) : def;
}

void CProfile::WriteInt(const QString& section, const QString& entry, std::int32_t value)
{
    Settings().setValue(Key(section, entry), FormatCString("%d", value));
}

QString CProfile::GetString(const QString& section, const QString& entry, const QString& def)
{
    const QVariant v = Settings().value(Key(section, entry));
    return v.isValid() ? ToText(v) : def;
}

void CProfile::WriteString(const QString& section, const QString& entry, const QString& value)
{
    Settings().setValue(Key(section, entry), value);
}

double CProfile::GetDouble(const QString& section, const QString& entry, double def)
{
    const QString text = GetString(section, entry);
    // GetString gives empty text for a missing entry, so missing and empty entries both yield the
    // default.
    return text.isEmpty() ? def : ParseDoubleC(text);
}

QStringList CProfile::GetEntries(const QString& section)
{
    // Kept in a variable because beginGroup must act on the same object that childKeys then reads.
    QSettings settings = Settings();
    settings.beginGroup(section);
    return settings.childKeys();
}

void CProfile::WriteDouble(const QString& section, const QString& entry, double value)
{
    // "%f" keeps six decimals, so 0.0000001 is stored as "0.000000" and reads back as 0.
    WriteString(section, entry, FormatCString("%f", value));
}
