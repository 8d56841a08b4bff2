#pragma once

#include <QString>

// The temporary folder that holds this test run's settings.
QString TestSettingsDir();
// Empties the settings folder, so a test starts from a fresh profile.
void ClearTestSettings();
