/*
 * Moves values between controls and fields in the direction the CDataExchange object gives,
 * validating on saving. A dialog runs its exchanges one after another on the same object; after a
 * failure the remaining ones return early, so the user gets one message per pass. Fields saved
 * before the failure stay written, and since a range check runs after its value was stored, so
 * does the refused value. The number fields share two templates, one for plain and one for
 * optional values, which format and parse with the same pair of functions.
 */
#include "dialogs/CDataExchange.h"

#include "platform/CNumber.h"
#include "platform/CUiServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <cmath>

bool CDataExchange::Fail(QWidget* pControl, const QString& message)
{
    m_failed = true;
    return ReportField(pControl, message);
}

// The focus is moved after the box has closed, so the box cannot take it back. A null control gets
// only the message, and one that is not a line edit gets the focus without a selection.
bool CDataExchange::ReportField(QWidget* pControl, const QString& message)
{
    GetUiServices().MessageBox(message, MsgButtons::Ok, MsgIcon::Warning);
    if (pControl) {
        pControl->setFocus(Qt::OtherFocusReason);
        if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
            pEdit->selectAll();
        }
    }
    return false;
}

QString FormatFieldNumber(double value, FieldPrecision precision)
{
    // A float of 0.1 widened to double would show as 0.100000001490116 with 15 digits; six digits
    // show 0.1.
    if (precision == FieldPrecision::Float)
        return FormatCString("%.6g", static_cast<double>(static_cast<float>(value)));
    return FormatCString("%.15g", value);
}

// Leaves value untouched unless the whole text is a number. A plus sign is skipped only when
// something other than a second sign follows, so "+5" reads as 5 while "+" and "+-5" are refused.
bool ParseFieldNumber(const QString& text, double& value)
{
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (p < end && isBlank(*p))
        ++p;
    while (end > p && isBlank(end[-1]))
        --end;
    // from_chars takes no plus sign; a person may type one.
    if (p < end && *p == '+' && end - p > 1 && p[1] != '-' && p[1] != '+')
        ++p;
    if (p == end)
        return false;
    double v = 0.0;
    const auto result = std::from_chars(p, end, v, std::chars_format::general);
    // The end test refuses "1,5" and "12mm", where reading stops early. from_chars accepts "inf"
    // and "nan", so finiteness needs its own test.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(v))
        return false;
    // The text must be plain Latin-1: anything else was turned into '?' above.
    if (text.size() != bytes.size())
        return false;
    value = v;
    return true;
}

QString NotANumberMessage()
{
    return QStringLiteral("Please enter a number.");
}

QString RangeMessage(double min, double max, FieldPrecision precision)
{
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(FormatFieldNumber(min, precision), FormatFieldNumber(max, precision));
}

namespace {

// Saving: false with the message when the text is no number. Empty texts count as no number.
bool ReadNumber(CDataExchange& dx, QLineEdit* pEdit, const QString& text, double& value)
{
    if (!ParseFieldNumber(text, value)) {
        dx.Fail(pEdit, NotANumberMessage());
        return false;
    }
    return true;
}

void SetText(QLineEdit* pEdit, const QString& text)
{
    // Writing a control clears its modify flag, as a dialog's own writes do.
    pEdit->setText(text);
    pEdit->setModified(false);
}

template <class T>
void ExchangePlain(CDataExchange& dx, QLineEdit* pEdit, T& value, FieldPrecision precision)
{
    if (dx.Failed())
        return;
    if (!dx.IsSaving()) {
        SetText(pEdit, FormatFieldNumber(value, precision));
        return;
    }
    // Parsed into a local, so a failed read leaves the field's old value in place.
    double v = 0.0;
    if (ReadNumber(dx, pEdit, pEdit->text(), v))
        value = static_cast<T>(v);
}

template <class T>
void ExchangeOptional(CDataExchange& dx, QLineEdit* pEdit, T& value, bool& hasValue,
                      FieldPrecision precision)
{
    if (dx.Failed())
        return;
    if (!dx.IsSaving()) {
        SetText(pEdit, hasValue ? FormatFieldNumber(value, precision) : QString());
        return;
    }
    // The text is read through a 32-byte buffer.
    const QString text = pEdit->text().left(31);
    // Only a truly empty text clears the value. Blanks alone are not trimmed here, so they go on
    // to ReadNumber and fail.
    if (text.isEmpty()) {
        hasValue = false;
        return;
    }
    double v = 0.0;
    if (ReadNumber(dx, pEdit, text, v)) {
        value = static_cast<T>(v);
        hasValue = true;
    }
}

// Both bounds are allowed. The comparison is made in T: against a float minimum of 0.1, a typed
// 0.1 has been rounded to the same float and passes, whereas the double 0.1 would be slightly too
// small.
template <class T>
void CheckRange(CDataExchange& dx, QLineEdit* pEdit, T value, T min, T max,
                FieldPrecision precision)
{
    // After a failed read the value is still the old one, and checking it would bring up a second
    // message.
    if (!dx.IsSaving() || dx.Failed())
        return;
    if (value < min || value > max)
        dx.Fail(pEdit, RangeMessage(min, max, precision));
}

} // namespace

void DDX_Float(CDataExchange& dx, QLineEdit* pEdit, float& value)
{
    ExchangePlain(dx, pEdit, value, FieldPrecision::Float);
}

void DDX_Double(CDataExchange& dx, QLineEdit* pEdit, double& value)
{
    ExchangePlain(dx, pEdit, value, FieldPrecision::Double);
}

void DDX_FloatOpt(CDataExchange& dx, QLineEdit* pEdit, float& value, bool& hasValue)
{
    ExchangeOptional(dx, pEdit, value, hasValue, FieldPrecision::Float);
}

void DDX_DoubleOpt(CDataExchange& dx, QLineEdit* pEdit, double& value, bool& hasValue)
{
    ExchangeOptional(dx, pEdit, value, hasValue, FieldPrecision::Double);
}

void DDV_MinMaxFloat(CDataExchange& dx, QLineEdit* pEdit, float value, float min, float max)
{
    CheckRange(dx, pEdit, value, min, max, FieldPrecision::Float);
}

void DDV_MinMaxDouble(CDataExchange& dx, QLineEdit* pEdit, double value, double min, double max)
{
    CheckRange(dx, pEdit, value, min, max, FieldPrecision::Double);
}

void DDX_Check(CDataExchange& dx, QCheckBox* pCheck, int& value)
{
    if (dx.Failed())
        return;
    if (dx.IsSaving()) {
        const Qt::CheckState state = pCheck->checkState();
        value = state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0;
        return;
    }
    // Three states are allowed only when the loaded value needs them; otherwise a user could click
    // an ordinary box into state 2. Other nonzero values show as checked, so a loaded 5 is saved
    // as 1.
    if (value == 2)
        pCheck->setTristate(true);
    pCheck->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
}

void DDX_Radio(CDataExchange& dx, const QList<QAbstractButton*>& buttons, int& value)
{
    if (dx.Failed())
        return;
    if (dx.IsSaving()) {
        value = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                value = i;
        return;
    }
    // A value of -1 matches no index and clears the whole group. When 0 is loaded over a checked
    // button 2, both are checked until the loop reaches button 2, which it can uncheck only
    // because exclusivity is off.
    for (int i = 0; i < buttons.size(); ++i) {
        // An exclusive group never unchecks its last button by itself.
        const bool exclusive = buttons[i]->autoExclusive();
        buttons[i]->setAutoExclusive(false);
        buttons[i]->setChecked(i == value);
        buttons[i]->setAutoExclusive(exclusive);
    }
}

void DDV_MaxChars(CDataExchange& dx, QLineEdit* pEdit, const QString& value, int maxChars)
{
    if (!dx.IsSaving()) {
        // A longer text given by the program is kept (Qt would cut it) and fails on saving.
        pEdit->setMaxLength(std::max<int>(maxChars, static_cast<int>(value.size())));
        return;
    }
    if (dx.Failed() || value.size() <= maxChars)
        return;
    dx.Fail(pEdit, QStringLiteral("Please enter no more than %1 characters.").arg(maxChars));
}

void DDX_Text(CDataExchange& dx, QLineEdit* pEdit, QString& value)
{
    if (dx.Failed())
        return;
    if (dx.IsSaving())
        value = pEdit->text();
    else
        SetText(pEdit, value);
}

void DDX_Int(CDataExchange& dx, QLineEdit* pEdit, int& value)
{
    if (dx.Failed())
        return;
    if (!dx.IsSaving()) {
        pEdit->setText(QString::number(value));
        return;
    }
    bool ok = false;
    // toInt also reports failure for a number beyond int, so "3000000000" gets the same message as
    // "1.5".
    const int read = pEdit->text().trimmed().toInt(&ok);
    if (!ok) {
        dx.Fail(pEdit, QStringLiteral("Please enter an integer."));
        return;
    }
    value = read;
}

void DDV_MinMaxInt(CDataExchange& dx, QLineEdit* pEdit, int value, int min, int max)
{
    if (!dx.IsSaving() || dx.Failed())
        return;
    // Both bounds pass: between 1 and 10, 10 is accepted and 11 is refused.
    if (value < min || value > max)
        dx.Fail(pEdit,
                QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max));
}
