#pragma once

#include <QDialog>

#include <memory>

class CTavopcbDoc;
namespace Ui {
class CDlgSelectNets;
}

// "Select Net(s)": the nets whose unrouted connections the board view shows when it shows
// those of chosen nets only. The choice is each net's own flag (cNet::kShowUnrouted), which OK
// rewrites for every listed net; Cancel leaves the nets as they were.
class CDlgSelectNets : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSelectNets(CTavopcbDoc& doc, QWidget* pParent = nullptr);
    ~CDlgSelectNets() override;

    void accept() override;

    Ui::CDlgSelectNets& Form() { return *m_pUi; }

private:
    std::unique_ptr<Ui::CDlgSelectNets> m_pUi;
    CTavopcbDoc& m_doc;
};
