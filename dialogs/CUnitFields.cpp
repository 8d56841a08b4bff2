/*
 * Moves lengths and angles between stored integers and line edits, in the units picked in a combo.
 * A page registers its fields, Load writes them to the edits, and Save reads them back through the
 * page's data exchange. The edit's modify flag links the two directions: a typed edit is not
 * overwritten by Load or a units change, and an untyped one does not alter its stored number.
 */
#include "dialogs/CUnitFields.h"

#include "model/DisplayUnits.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

CUnitFields::CUnitFields(QComboBox* pUnits, std::int32_t units, QObject* pParent)
    : QObject(pParent), m_pUnits(pUnits), m_units(units)
{
    if (m_pUnits) {
        m_pUnits->setCurrentIndex(units);
        // Connected after the first index is set, so that initial selection does not reach
        // OnUnitsChanged.
        connect(m_pUnits, &QComboBox::currentIndexChanged, this, &CUnitFields::OnUnitsChanged);
    }
}

void CUnitFields::AddLength(QLineEdit* pEdit, std::int32_t* pStored, bool* pHasValue,
                            FieldPrecision precision, std::function<std::int32_t()> offset)
{
    // The edit and the value are held by pointer, so both must stay alive for as long as the
    // fields are loaded or saved.
    m_fields.push_back({pEdit, pStored, pHasValue, precision, std::move(offset), false, false});
}

void CUnitFields::AddAngle(QLineEdit* pEdit, std::int32_t* pTenths, bool* pHasValue, bool truncate)
{
    m_fields.push_back({pEdit, pTenths, pHasValue, FieldPrecision::Float, {}, true, truncate});
}

void CUnitFields::SetRounding(ShownFn shown, StoredFn stored)
{
    m_shown = std::move(shown);
    m_stored = std::move(stored);
}

double CUnitFields::Shown(std::int32_t micrometres, std::int32_t units)
{
    const double v = ToDisplayUnits(micrometres * 0.01, units);
    switch (units) {
    case kUnitsMM:
        // Adding 0.5 before floor rounds to the nearest step, with halves going up: 1.23456 mm
        // becomes 1235 steps, shown as 1.235.
        return std::floor(v * 1000 + 0.5) * 0.001;
    case kUnitsMil:
        return std::floor(v * 10 + 0.5) * 0.1;
    case kUnitsInch:
        return std::floor(v * 10000 + 0.5) * 0.0001;
    default:
        return v;
    }
}

std::int32_t CUnitFields::Stored(double shown, std::int32_t units)
{
    const double v = std::floor(FromDisplayUnits(shown, units) * 100 + 0.5);
    // Clamped while still a double, because casting a value outside the int32 range is undefined.
    return static_cast<std::int32_t>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

std::int64_t CUnitFields::Offset(const Field& field) const
{
    return field.offset ? field.offset() : 0;
}

void CUnitFields::LoadOne(const Field& field)
{
    CDataExchange dx(false);
    bool hasValue = field.pHasValue ? *field.pHasValue : true;
    if (field.angle) {
        float shown = static_cast<float>(*field.pStored * 0.1);
        DDX_FloatOpt(dx, field.pEdit, shown, hasValue);
        return;
    }
    // Subtracted in 64 bits: -2000000000 less an offset of 1000000000 is -3000000000, which then
    // clamps to INT32_MIN instead of overflowing.
    const std::int64_t relative = std::int64_t{*field.pStored} - Offset(field);
    const auto micrometres =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(relative, INT32_MIN, INT32_MAX));
    const double shown = m_shown ? m_shown(micrometres, m_units) : Shown(micrometres, m_units);
    if (field.precision == FieldPrecision::Float) {
        float f = static_cast<float>(shown);
        DDX_FloatOpt(dx, field.pEdit, f, hasValue);
    } else {
        double d = shown;
        DDX_DoubleOpt(dx, field.pEdit, d, hasValue);
    }
}

void CUnitFields::Load()
{
    for (const Field& field : m_fields)
        if (!field.pEdit->isModified())
            LoadOne(field);
}

void CUnitFields::LoadField(QLineEdit* pEdit)
{
    for (const Field& field : m_fields)
        if (field.pEdit == pEdit)
            LoadOne(field);
}

void CUnitFields::SaveOne(CDataExchange& dx, const Field& field)
{
    bool hasValue = field.pHasValue ? *field.pHasValue : true;
    double shown = 0.0;
    if (field.precision == FieldPrecision::Float || field.angle) {
        float f = 0.0f;
        if (field.pHasValue) {
            DDX_FloatOpt(dx, field.pEdit, f, hasValue);
        } else {
            DDX_Float(dx, field.pEdit, f);
        }
        shown = f;
    } else if (field.pHasValue) {
        DDX_DoubleOpt(dx, field.pEdit, shown, hasValue);
    } else {
        DDX_Double(dx, field.pEdit, shown);
    }
    if (dx.Failed())
        return;
    // The flag is updated for untyped edits too; the test below guards just the stored number.
    if (field.pHasValue)
        *field.pHasValue = hasValue;
    if (!field.pEdit->isModified() || !hasValue)
        return;
    if (field.angle) {
        // The half is added before either rounding, so the two differ below zero: -1.26 degrees
        // gives -12.1, which floor takes to -13 and trunc to -12.
        const double t = shown * 10 + 0.5;
        const double r = field.truncate ? std::trunc(t) : std::floor(t);
        *field.pStored =
            static_cast<std::int32_t>(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
        return;
    }
    const std::int64_t stored =
        std::int64_t{m_stored ? m_stored(shown, m_units) : Stored(shown, m_units)} + Offset(field);
    *field.pStored =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(stored, INT32_MIN, INT32_MAX));
}

void CUnitFields::Save(CDataExchange& dx)
{
    for (const Field& field : m_fields) {
        SaveOne(dx, field);
        // Fields before the failing one have already been written to their stored values; nothing
        // rolls them back.
        if (dx.Failed())
            return;
    }
}

void CUnitFields::OnUnitsChanged(int index)
{
    // A combo box reports index -1 when it has no current item; the last units then stay in force.
    if (index < 0)
        return;
    // Set before the reload, since LoadOne converts with m_units.
    m_units = index;
    // Writing an edit clears its modify flag: only untyped edits are written, so every flag
    // stays as it was.
    for (const Field& field : m_fields)
        if (!field.angle && !field.pEdit->isModified())
            LoadOne(field);
    Q_EMIT UnitsChanged(m_units);
}
