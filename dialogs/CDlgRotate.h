#pragma once

#include <QDialog>

#include <memory>

class CUpDown;
namespace Ui {
class CDlgRotate;
}

// "Rotation Angle": the angle (degrees, -360 to 360) and direction of Edit > Rotate.
class CDlgRotate : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAntiClockwise = 0;
    static constexpr int kClockwise = 1;

    explicit CDlgRotate(QWidget* pParent = nullptr);
    ~CDlgRotate() override;

    // Closes only with an angle inside the range.
    void accept() override;
    // Shows the fields (the spin's position is the angle's whole part).
    void Load();

    float m_angle = 0.0f;
    int m_direction = kAntiClockwise;

    Ui::CDlgRotate& Form() { return *m_pUi; }
    CUpDown* Spin() const { return m_pSpin; }

private:
    std::unique_ptr<Ui::CDlgRotate> m_pUi;
    CUpDown* m_pSpin = nullptr;
    int m_spinPosition = 0;
    bool Exchange(bool save);
};
