/*
 * Moves a loaded item's object list out, passing ownership to the caller.
 */
#include "library/CLibraryItem.h"

CLibraryItem::ObjectList CLibraryItem::Detach()
{
    ObjectList objects = std::move(m_objects);
    m_objects.clear();
    return objects;
}
