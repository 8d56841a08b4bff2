#pragma once

#include "app/CPopupFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// The popup editor of the kind that is showing now, or nullptr.
template <class T> T* ShownPopup()
{
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (auto* pFrame = qobject_cast<CPopupFrame*>(pWindow); pFrame && pFrame->isVisible())
            if (T* p = pFrame->findChild<T*>())
                return p;
    return nullptr;
}

// The edit's whole text replaced by typed keys.
inline void TypeInto(QLineEdit* pEdit, const QString& text)
{
    pEdit->setFocus();
    pEdit->selectAll();
    QTest::keyClicks(pEdit, text);
}
