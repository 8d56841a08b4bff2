#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QWidget;

// One pass of a dialog's data exchange: loading the controls from the fields, or saving the
// controls into the fields with validation. The first failure ends the pass: the user has
// been told, the offending control has the focus with its text selected, and later exchanges
// of the same pass do nothing.
class CDataExchange {
public:
    explicit CDataExchange(bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate) {}

    bool IsSaving() const { return m_bSaveAndValidate; }
    bool Failed() const { return m_failed; }
    // Shows the message (OK button), puts the focus on the control, selects its whole text and
    // fails the pass. Returns false so callers can write `return dx.Fail(...)`.
    bool Fail(QWidget* pControl, const QString& message);

    // The same message and focus handling outside a pass: the page range checks.
    static bool ReportField(QWidget* pControl, const QString& message);

private:
    bool m_bSaveAndValidate;
    bool m_failed = false;
};

// How a number field shows its value: floats with 6 significant digits, doubles with 15.
enum class FieldPrecision { Float, Double };

// The text a number field shows ("%.6g" or "%.15g", always with the C locale's point).
QString FormatFieldNumber(double value, FieldPrecision precision);
// A number as a person types it: blanks around it are allowed, nothing else; the C locale's
// rules whatever the desktop's language, so "1,5" is not a number. Non-finite values are not
// numbers either.
bool ParseFieldNumber(const QString& text, double& value);

// The message of an unparsable number.
QString NotANumberMessage();
// "Please enter a number between %1 and %2." with the bounds in the field's precision.
QString RangeMessage(double min, double max, FieldPrecision precision);

// Plain number exchange: the field always has a value.
void DDX_Float(CDataExchange& dx, QLineEdit* pEdit, float& value);
void DDX_Double(CDataExchange& dx, QLineEdit* pEdit, double& value);
// Optional number exchange: loading shows the value when hasValue is set, else nothing;
// saving reads at most 31 characters: an empty text clears hasValue and leaves the value,
// a number sets both, anything else fails with "Please enter a number.".
void DDX_FloatOpt(CDataExchange& dx, QLineEdit* pEdit, float& value, bool& hasValue);
void DDX_DoubleOpt(CDataExchange& dx, QLineEdit* pEdit, double& value, bool& hasValue);
// Range checks of a saved value (nothing when loading or after a failure).
void DDV_MinMaxFloat(CDataExchange& dx, QLineEdit* pEdit, float value, float min, float max);
void DDV_MinMaxDouble(CDataExchange& dx, QLineEdit* pEdit, double value, double min, double max);

// A check box: 0 clear, 1 set, 2 the objects differ (the box becomes three-state and shows
// the indeterminate mark; saving keeps 2 while the user leaves it so).
void DDX_Check(CDataExchange& dx, QCheckBox* pCheck, int& value);
// A radio group: the index of the checked button, -1 = none (the objects differ).
void DDX_Radio(CDataExchange& dx, const QList<QAbstractButton*>& buttons, int& value);
// A text; an empty text stands for differing texts on a sheet over several objects.
void DDX_Text(CDataExchange& dx, QLineEdit* pEdit, QString& value);

// Whole numbers: blanks around the digits allowed, nothing else ("Please enter an integer.").
void DDX_Int(CDataExchange& dx, QLineEdit* pEdit, int& value);
// "Please enter an integer between %1 and %2." unless min <= value <= max.
void DDV_MinMaxInt(CDataExchange& dx, QLineEdit* pEdit, int value, int min, int max);
// A saved text longer than maxChars fails with "Please enter no more than %1 characters."; the edit
// is limited to that length too, so only a text given by the program can be longer.
void DDV_MaxChars(CDataExchange& dx, QLineEdit* pEdit, const QString& value, int maxChars);
