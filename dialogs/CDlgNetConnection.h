#pragma once

#include <QDialog>

#include <memory>

class CTavopcbDoc;
namespace Ui {
class CDlgNetConnection;
}

// "Insert Net Connection", or "Modify Net Connection" for a connection that exists: a
// component identifier and a pin, offered from the footprints of the board and the entries of
// the component list (the pins of the footprint chosen); each text at most 80 characters.
class CDlgNetConnection : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 80;
    enum class Purpose { insert, modify };

    // The fields start with the texts; the lists come from the board.
    CDlgNetConnection(const CTavopcbDoc& doc, const QString& component, const QString& pin,
                      Purpose purpose = Purpose::insert, QWidget* pParent = nullptr);
    ~CDlgNetConnection() override;

    void accept() override;
    QString m_component;
    QString m_pin;

    Ui::CDlgNetConnection& Form() { return *m_pUi; }

private:
    void FillPins();

    std::unique_ptr<Ui::CDlgNetConnection> m_pUi;
    const CTavopcbDoc& m_doc;
};
