#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class CDlgRenumberPads;
}

// "Renumber Pads": the order in which selected pads receive new names and the first name.
class CDlgRenumberPads : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRadial = 0;
    static constexpr int kLinear = 1;
    static constexpr int kIncreasing = 0;
    static constexpr int kDecreasing = 1;

    explicit CDlgRenumberPads(QWidget* pParent = nullptr);
    ~CDlgRenumberPads() override;

    void accept() override;
    // Shows the fields and the controls that belong to the arrangement.
    void Load();
    // Enables and names the controls after the arrangement and the primary axis.
    void UpdateControls();

    int m_alphanumericGrid = 0;
    int m_firstOrder = -1;
    int m_secondOrder = -1;
    int m_arrangement = -1;
    int m_primaryAxis = -1;
    QString m_secondaryAxisName;
    int m_startAngle = 0; // degrees
    QString m_startText = QStringLiteral("1");

    Ui::CDlgRenumberPads& Form() { return *m_pUi; }

private:
    std::unique_ptr<Ui::CDlgRenumberPads> m_pUi;
    bool Exchange(bool save);
};
