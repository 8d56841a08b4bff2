#pragma once

#include <QDialog>

#include <memory>

class CHyperLink;
namespace Ui {
class CAboutDlg;
}

// Help > About: the program's picture, its version and a link to its home page, which the
// desktop opens.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
    ~CAboutDlg() override;

    CHyperLink* Link() const;
    QString VersionText() const;
    // Where the link leads: string 349 when it is a web address, else the help's contents.
    static QString LinkTarget();

private:
    std::unique_ptr<Ui::CAboutDlg> m_ui;
};
