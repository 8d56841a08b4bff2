#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The per-user profile: values in named sections, kept in an INI file under the company key
// "Quorvel Systems" for the application "tavopcb". Integers are stored as decimal text, doubles
// as "%f" text, always in the C locale. Reading never fails: a missing or unreadable value gives
// the default.
class CProfile {
public:
    static constexpr const char* kCompany = "Quorvel Systems";
    static constexpr const char* kApplication = "tavopcb";

    static std::int32_t GetInt(const QString& section, const QString& entry, std::int32_t def);
    static void WriteInt(const QString& section, const QString& entry, std::int32_t value);
    static QString GetString(const QString& section, const QString& entry,
                             const QString& def = QString());
    static void WriteString(const QString& section, const QString& entry, const QString& value);
    // The leading decimal number of the stored text (as atof); the default when it is empty.
    static double GetDouble(const QString& section, const QString& entry, double def);
    static void WriteDouble(const QString& section, const QString& entry, double value);
    // The names of the entries the section holds, in the file's order.
    static QStringList GetEntries(const QString& section);
};
