#pragma once

#include <QByteArray>
#include <QString>

// The temporary folder that holds this test run's settings.
QString TestSettingsDir();
// Empties the settings folder, so a test starts from a fresh profile.
void ClearTestSettings();

// The whole file, or nothing when it cannot be read.
QByteArray ReadTestFile(const QString& path);
// Writes the bytes as the whole file; false when it cannot be written.
bool WriteTestFile(const QString& path, const QByteArray& bytes);
