#pragma once

#include "platform/CObject.h"

#include <cstdint>
#include <typeinfo>

// What a document tells its views when it changed. The numbers are stored nowhere; they are
// fixed all the same, because views, traces and the command tables name hints by number and a
// number must keep its meaning.
enum class UpdateHint : std::int32_t {
    RedrawAll = 0,         // no argument
    InvalidateObject = 1,  // the object
    InvalidateObjects = 2, // an object list, or none for each view's own selection
    Unused3 = 3,
    ClearSelection = 4,    // no argument
    UpdateRulers = 5,      // no argument
    SetSelection = 6,      // an object list
    InvalidateGroup = 7,   // a connectivity group
    GridOrigin = 8,        // no argument
    EnabledLayers = 9,     // no argument
    Extents = 10,          // no argument
    AddVisibleLayers = 11, // a layer mask
    ZoomAll = 12,          // no argument
};

// The argument of an update hint: nothing, an object, a typed pointer (object lists, groups)
// or a layer mask. A pointer is handed back only as the exact type it was stored with, so a
// receiver never reinterprets a pointer meant for another hint.
class UpdateArg {
public:
    UpdateArg() = default;
    // An object (hint 1); any class derived from CObject converts.
    UpdateArg(CObject* pObject) : m_pObject(pObject) {}

    template <class T> static UpdateArg Pointer(const T* p)
    {
        UpdateArg arg;
        arg.m_pPointer = p;
        arg.m_pType = p ? &typeid(T) : nullptr;
        return arg;
    }
    static UpdateArg Mask(std::uint32_t mask)
    {
        UpdateArg arg;
        arg.m_mask = mask;
        arg.m_hasMask = true;
        return arg;
    }

    CObject* Object() const { return m_pObject; }
    // The pointer when it was stored as a T, else nullptr.
    template <class T> const T* As() const
    {
        return m_pType && *m_pType == typeid(T) ? static_cast<const T*>(m_pPointer) : nullptr;
    }
    bool HasMask() const { return m_hasMask; }
    std::uint32_t GetMask() const { return m_mask; }

private:
    CObject* m_pObject = nullptr;
    const void* m_pPointer = nullptr;
    const std::type_info* m_pType = nullptr;
    std::uint32_t m_mask = 0;
    bool m_hasMask = false;
};
