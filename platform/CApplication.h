#pragma once

#include <QApplication>

// The program's widget application. An event whose handler the system refuses memory is
// abandoned with "Out of memory." and the program goes on, as a command is
// (CCommandRouter::SendCommand), since Qt carries no error through its event loop; a picture
// that cannot be drawn stays as it was, without a message at every repaint.
class CApplication : public QApplication {
public:
    CApplication(int& argc, char** argv);
    bool notify(QObject* pReceiver, QEvent* pEvent) override;

private:
    bool m_reporting = false; // the message is up: a second failure meanwhile adds none
};
