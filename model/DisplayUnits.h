#pragma once

#include <QString>

#include <cstdint>

// Display units, one code for the whole program.
constexpr std::int32_t kUnitsMM = 0;
constexpr std::int32_t kUnitsMil = 1;
constexpr std::int32_t kUnitsInch = 2;
constexpr std::int32_t kUnitsPoints = 3; // font sizes only

// value in units of 100 micrometres -> display units; -1.0 for an unknown code.
double ToDisplayUnits(double value, std::int32_t units);
// value in display units -> units of 100 micrometres; -1.0 for an unknown code. Callers multiply
// by 100 and round with floor(v + 0.5) to get micrometres (MicrometresFromDisplayUnits).
double FromDisplayUnits(double value, std::int32_t units);
// A typed value in display units as micrometres: floor(FromDisplayUnits(v) * 100 + 0.5).
std::int32_t MicrometresFromDisplayUnits(double value, std::int32_t units);

// The length (micrometres) as "%.3fmm", "%.1fmil" or "%.4f\"" in the given units; empty for an
// unknown code. The one-argument form uses the application's current units.
QString FormatLength(std::int32_t micrometres, std::int32_t units);
QString FormatLength(std::int32_t micrometres);

// The units' name as the View > Units menu and the fields show it: "mm", "mil" or "inches";
// empty for an unknown code.
QString DisplayUnitsName(std::int32_t units);

// The application's current display units; defined by the application object.
std::int32_t CurrentDisplayUnits();
