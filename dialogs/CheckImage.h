#pragma once

#include <QIcon>

class QWidget;

// The picture of a check box in the widget's style, for list columns that show a check as an
// image: state 1 checked, 0 unchecked, anything else unchecked and greyed.
QIcon CheckImage(QWidget* pWidget, int state);
