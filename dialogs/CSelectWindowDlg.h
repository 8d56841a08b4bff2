#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class QListWidget;
namespace Ui {
class CSelectWindowDlg;
}

// "Select Window", behind the Window menu's "More Windows...": every open window by its
// title, the active one selected; OK or a double-click chooses one.
class CSelectWindowDlg : public QDialog {
    Q_OBJECT

public:
    // current: the index of the active window among the titles, or -1.
    CSelectWindowDlg(const QStringList& titles, int current, QWidget* pParent = nullptr);
    ~CSelectWindowDlg() override;

    // The index of the window chosen, -1 when none is selected.
    int Chosen() const;
    QListWidget* GetList() const;

private:
    std::unique_ptr<Ui::CSelectWindowDlg> m_ui;
};
