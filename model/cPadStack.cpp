/*
 * Serialize neither reads nor writes anything, which keeps the stack's record empty.
 */
#include "model/cPadStack.h"

TAVO_IMPLEMENT_SERIAL(cPadStack, CReferencedObject, 1)

void cPadStack::Serialize(CArchive&) {}
