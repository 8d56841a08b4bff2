#pragma once

#include <QString>

class cPCBObject;
class cText;

// What a footprint needs of its label texts: the class check of a label read from a file,
// the label's text and its owner-footprint pointer.
bool IsFootprintLabelClass(const cPCBObject& object);
const cText* FootprintLabelText(const cPCBObject* pLabel);
QString GetFootprintLabelString(const cPCBObject& label);
void SetFootprintLabelString(cPCBObject& label, const QString& text);
cPCBObject* GetFootprintLabelOwner(const cPCBObject& label);
void SetFootprintLabelOwner(cPCBObject& label, cPCBObject* pFootprint);
