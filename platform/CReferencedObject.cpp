/*
 * Defines what TAVO_DECLARE_DYNAMIC declares for CReferencedObject, with CObject as its base.
 */
#include "platform/CReferencedObject.h"

TAVO_IMPLEMENT_DYNAMIC(CReferencedObject, CObject)
