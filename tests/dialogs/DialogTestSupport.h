#pragma once

#include "dialogs/CPropertySheet.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Types into an edit as a person does: the old text replaced, the modify flag set.
inline void Type(QLineEdit* pEdit, const QString& text)
{
    pEdit->setFocus();
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    QTest::keyClicks(pEdit, text);
}

// Saves a picture of the window with the test run's output and returns its path.
inline QString GrabToPng(QWidget& window, const QString& name)
{
    window.adjustSize();
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    const QString path = TestOutputPath(name + QStringLiteral(".png"));
    window.grab().save(path);
    window.hide();
    return path;
}

// Presses the sheet's OK as the user does; true when the sheet closed accepted.
inline bool PressOk(CPropertySheet& sheet)
{
    sheet.accept();
    return sheet.result() == QDialog::Accepted;
}

// The messages shown, as texts.
inline QStringList MessageTexts(const CScriptedUiServices& ui)
{
    QStringList texts;
    for (const auto& m : ui.Messages())
        texts << m.text;
    return texts;
}
