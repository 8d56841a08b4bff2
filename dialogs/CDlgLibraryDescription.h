#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CLibraryFile;

namespace Ui {
class CDlgLibraryDescription;
}

// "Modify Library Description": the description stored in a library's header.
class CDlgLibraryDescription : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxDescription = 1024;

    explicit CDlgLibraryDescription(QWidget* pParent = nullptr);
    ~CDlgLibraryDescription() override;

    int exec() override;
    void accept() override;
    void InitDialog();

    Ui::CDlgLibraryDescription& Form() { return *m_pUi; }

    QString m_description;

    // Runs the dialog over the library's description and writes the text on OK; true when
    // it ended with OK and the description was written. run shows the dialog (exec unless
    // a test drives it).
    static bool EditDescription(CLibraryFile& library,
                                int (*run)(CDlgLibraryDescription&) = nullptr);

private:
    std::unique_ptr<Ui::CDlgLibraryDescription> m_pUi;
};
