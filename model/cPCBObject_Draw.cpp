#include "model/cPCBObject.h"

// Selection handles are drawn through the draw context; until it exists nothing is drawn.
void cPCBObject::DrawSelected(CDrawContext&, int) {}
