#pragma once

#include "dialogs/CDataExchange.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;

// The unit-aware fields of one dialog page. Every length is kept as int32 micrometres; the
// edit shows it in the units chosen in the page's own units combo ("mm", "mil", "inches"),
// rounded to 0.001 mm, 0.1 mil or 0.0001 inch. Only an edit the user typed into (its modify
// flag) is converted back, so opening and closing a page never changes a value by rounding.
// A length may be optional: a has-value flag, shown blank when clear; a blank edit leaves the
// stored value and clears the flag. Changing the units re-expresses the untyped edits; a typed
// number stays and is read in the new units.
//
// A page declares its fields once, in its exchange order, and calls Load when it shows its
// stored values and Save (inside its own data exchange) when it reads them back.
class CUnitFields : public QObject {
    Q_OBJECT
public:
    // The combo's items are the unit codes (item index = code); it starts at units.
    CUnitFields(QComboBox* pUnits, std::int32_t units, QObject* pParent = nullptr);

    // A length shown in the units. pHasValue: optional field. offset: subtracted before showing
    // and added after reading (positions relative to an origin); read each time it is needed.
    void AddLength(QLineEdit* pEdit, std::int32_t* pStored, bool* pHasValue = nullptr,
                   FieldPrecision precision = FieldPrecision::Float,
                   std::function<std::int32_t()> offset = {});
    // An angle kept in tenths of a degree and shown in degrees. Reading back rounds
    // floor(degrees x 10 + 0.5), or toward zero when truncate is set.
    void AddAngle(QLineEdit* pEdit, std::int32_t* pTenths, bool* pHasValue = nullptr,
                  bool truncate = false);

    // A page whose lengths round their own way (the font page, which also offers points):
    // the shown value of micrometres in units, and a typed value back to micrometres. They
    // replace Shown and Stored for this page's lengths.
    using ShownFn = std::function<double(std::int32_t micrometres, std::int32_t units)>;
    using StoredFn = std::function<std::int32_t(double shown, std::int32_t units)>;
    void SetRounding(ShownFn shown, StoredFn stored);

    std::int32_t Units() const { return m_units; }

    // Shows every field whose edit was not typed into; typed edits keep their text.
    void Load();
    // Shows one field (whatever its modify flag) from its stored value.
    void LoadField(QLineEdit* pEdit);
    // Reads every field; a typed edit is converted into its stored value. The first failure
    // ends the pass (dx.Failed()).
    void Save(CDataExchange& dx);
    // The shown value of a stored length in units, rounded as the fields show it.
    static double Shown(std::int32_t micrometres, std::int32_t units);
    // A shown length back to micrometres: floor(FromDisplayUnits(v) x 100 + 0.5), saturated.
    static std::int32_t Stored(double shown, std::int32_t units);

    // Emitted after a units change re-expressed the fields.
    Q_SIGNAL void UnitsChanged(std::int32_t units);

private:
    struct Field {
        QLineEdit* pEdit;
        std::int32_t* pStored;
        bool* pHasValue;
        FieldPrecision precision;
        std::function<std::int32_t()> offset;
        bool angle;
        bool truncate;
    };

    void OnUnitsChanged(int index);
    void LoadOne(const Field& field);
    void SaveOne(CDataExchange& dx, const Field& field);
    std::int64_t Offset(const Field& field) const;

    QComboBox* m_pUnits;
    std::int32_t m_units;
    std::vector<Field> m_fields;
    ShownFn m_shown;
    StoredFn m_stored;
};
