#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class CDlgReportOptions;
}

// "Pick and Place Report", and in solder-paste mode "Solder Paste Locations Report": the
// output file, the sides reported, comma or column cells, the units, and "S&MD Components
// Only" (pick and place) or "M&irror Pads on Bottom" (solder paste). The opener fills the
// fields, runs the dialog and reads them back after OK.
class CDlgReportOptions : public QDialog {
    Q_OBJECT

public:
    // The file name holds at most this many characters.
    static constexpr int kMaxFileName = 260;

    explicit CDlgReportOptions(QWidget* pParent = nullptr);
    ~CDlgReportOptions() override;

    // Once, after the fields are set; exec() does it too.
    void OnInitDialog();
    int exec() override;
    // Reads the controls; closes only when they are valid.
    void accept() override;
    // "B&rowse...": a save dialog over the file name's folder.
    void OnBrowse();
    // The data exchange, in the dialog's order; false when a control refused its value.
    bool UpdateData(bool save);

    Ui::CDlgReportOptions& Form() { return *m_pUi; }

    int m_comma = 0;
    int m_smdOnly = 0;
    QString m_fileName;
    int m_side = -1;  // 0 both, 1 top, 2 bottom; -1 none chosen
    int m_units = -1; // 0 mm, 1 mil, 2 inches; -1 none chosen
    int m_mirror = 0;
    int m_solderPaste = 0;

private:
    std::unique_ptr<Ui::CDlgReportOptions> m_pUi;
    bool m_initialised = false;
};
