#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CDlgArrayPaste;
}

// "Array Paste": copies of the clipboard on a grid (linear) or on rings (radial). Spacings are
// in the dialog's units; the angular spacing is in degrees.
class CDlgArrayPaste : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLinear = 0;
    static constexpr int kRadial = 1;
    static constexpr int kMaxCopies = 5000;
    // Largest extent of an array, micrometres.
    static constexpr double kMaxExtent = 300000.0;

    explicit CDlgArrayPaste(QWidget* pParent = nullptr);
    ~CDlgArrayPaste() override;

    // Takes the grid spacings and their units, shows the fields.
    void Load();
    void UpdateLabels();
    void accept() override;

    int m_units = 0;
    int m_fullCircle = 1;
    int m_rotateObjects = 1;
    int m_count1 = 2;
    int m_count2 = 1;
    int m_startAngle = 0;
    double m_spacing2 = 0.0;
    double m_spacing1 = 0.0;
    int m_arrangement = kLinear;
    int m_autoIncrement = 1;
    double m_gridSpacingX = 0.0;
    double m_gridSpacingY = 0.0;
    int m_gridUnits = 0;

    Ui::CDlgArrayPaste& Form() { return *m_pUi; }

private:
    std::unique_ptr<Ui::CDlgArrayPaste> m_pUi;
    double m_savedAngular = 45.0;
    bool Exchange(bool save);
    // A grid spacing re-expressed in the dialog's units.
    double GridInUnits(double gridValue) const;
    void OnLinear();
    void OnRadial();
    void OnUnitsChanged(int units);
    bool Refuse(const QString& message);
};
