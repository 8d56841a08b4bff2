#pragma once

#include <QObject>

#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class CUpDown;

// The spacing fields of the grid popup and the Snap Grid dialog. Unlike other lengths, grid
// spacings are doubles in their own units (0 mm, 1 mil, 2 inch), not micrometres: the fields
// show the given numbers as they are, re-express only untyped edits when the units change
// (rounded to the dialog's precision) and refuse a typed spacing below 0.1 mm.
class CGridSpacingFields : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QLineEdit* pX;
        QLineEdit* pY;
        CUpDown* pXSpin;
        CUpDown* pYSpin;
        QAbstractButton* pXPreset;
        QAbstractButton* pYPreset;
        QCheckBox* pIndependent;
        QComboBox* pUnits;
        QLabel* pSpacingLabel = nullptr;  // "Spacing" / "Horizontal Spacing"
        QLabel* pVerticalLabel = nullptr; // enabled with the vertical spacing
    };
    // The preset spacings, seven rows per unit.
    static double Preset(int row, std::int32_t units);

    // roundingScale: the units change rounds to 1 / scale of a mm (the mil and inch scales
    // follow as 0.1 mil and 0.0001 inch for 1000).
    CGridSpacingFields(const Controls& controls, double roundingScale, QObject* pParent);

    // From the given values; the controls are written.
    void Init(double x, double y, std::int32_t units);
    // Reads and checks; on success x, y and units are the accepted values.
    bool Validate(double& x, double& y, std::int32_t& units);

    // The preset menu's choice; run when a preset button is pressed (tests call it directly).
    void ChoosePreset(bool vertical, int row);
    // Steps a spacing; up: the up arrow.
    void Step(bool vertical, bool up);

private:
    Controls m_c;
    double m_scale;
    double m_givenX = 50.0;
    double m_givenY = 50.0;
    std::int32_t m_givenUnits = 1;
    double m_x = 50.0;
    double m_y = 50.0;
    std::int32_t m_units = 1;
    bool m_independent = false;

    bool Read();
    void Write();
    void EnableVertical();
    void OnUnitsChanged(int index);
    void OnPresetButton(bool vertical);
    double Rounded(double value, std::int32_t units) const;
};
