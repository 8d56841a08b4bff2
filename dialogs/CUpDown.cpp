/*
 * Stacks two small arrow buttons and turns their clicks into Stepped signals, holding no number
 * itself.
 */
#include "dialogs/CUpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

CUpDown::CUpDown(QWidget* pParent)
    : QWidget(pParent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this))
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    for (QToolButton* pButton : {m_pUp, m_pDown}) {
        // A button held down keeps emitting clicked, so Stepped repeats until it is released.
        pButton->setAutoRepeat(true);
        // Keyboard focus stays where it was when an arrow is pressed.
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setFixedSize(16, 11);
        pLayout->addWidget(pButton);
    }
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    m_pUp->setObjectName(QStringLiteral("up"));
    m_pDown->setObjectName(QStringLiteral("down"));
    connect(m_pUp, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Q_EMIT Stepped(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CUpDown::sizeHint() const
{
    // One button wide and two 11-pixel buttons high.
    return {16, 22};
}
