#pragma once

#include <QWidget>

class QToolButton;

// The small up-down arrows beside a number edit. The page decides what a step does.
class CUpDown : public QWidget {
    Q_OBJECT
public:
    explicit CUpDown(QWidget* pParent = nullptr);

    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }
    QSize sizeHint() const override;

    // +1 for the up arrow, -1 for the down arrow.
    Q_SIGNAL void Stepped(int direction);

private:
    QToolButton* m_pUp;
    QToolButton* m_pDown;
};
