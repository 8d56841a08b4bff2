/*
 * Decides by type code whether an object can serve as a footprint label; the getters return empty
 * values and the setters change nothing.
 */
#include "model/cFootPrintLabels.h"

#include "model/cPCBObject.h"

// Only the type code counts, so a text that no footprint owns passes too.
bool IsFootprintLabelClass(const cPCBObject& object)
{
    return object.GetType() == cPCBObject::kTypeText;
}

const cText* FootprintLabelText(const cPCBObject*)
{
    return nullptr;
}

QString GetFootprintLabelString(const cPCBObject&)
{
    return {};
}

void SetFootprintLabelString(cPCBObject&, const QString&) {}

cPCBObject* GetFootprintLabelOwner(const cPCBObject&)
{
    return nullptr;
}

void SetFootprintLabelOwner(cPCBObject&, cPCBObject*) {}
