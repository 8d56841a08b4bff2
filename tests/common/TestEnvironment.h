#pragma once

#include <QByteArray>
#include <QString>

// The temporary folder that holds this test run's settings.
QString TestSettingsDir();
// Empties the settings folder, so a test starts from a fresh profile.
void ClearTestSettings();

// Where a test writes a picture or other output for a person to look at, under the name given:
// the folder named by TAVO_TEST_OUTPUT, or else this run's own temporary folder, which goes
// when the run ends. Tests write nowhere else but into temporary folders of their own.
QString TestOutputPath(const QString& fileName);

// The whole file, or nothing when it cannot be read.
QByteArray ReadTestFile(const QString& path);
// Writes the bytes as the whole file; false when it cannot be written.
bool WriteTestFile(const QString& path, const QByteArray& bytes);
