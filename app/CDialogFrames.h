#pragma once

#include <QObject>

// The program's dialogs keep the size they open with, as a dialog does: the window manager
// then lets the user neither maximise one nor drag its border. A dialog that shows a size grip is
// meant to be resized and is left so, as are the toolkit's own file, colour, font, print and
// message dialogs. Installed on the application by the shell.
class CDialogFrames : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
};
