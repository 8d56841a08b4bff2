#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

class CArchive;
class CObject;

// Run-time class information of a serialisable class: its name (the name stored in archives),
// its schema number and a factory that makes a default-constructed object.
struct CRuntimeClass {
    const char* m_lpszClassName;
    std::uint16_t m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new default-constructed object, or nullptr for an abstract class.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const
    {
        for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
            if (p == pBaseClass)
                return true;
        return false;
    }

    // Looks a board class up by its archive name (CClassTable::Board()); nullptr when unknown.
    static const CRuntimeClass* FromName(std::string_view name);
    // Called by the registration macro: adds the class to CClassTable::Board().
    static void Register(const CRuntimeClass* pClass);
};

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Reads or writes the object's record. A record nested deep in the file continues on a
    // stack of the archive's own, on the same thread (platform/FreshStack.h): a deep file
    // needs no thread, and an override may use per-thread state as any code of that thread.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* pClass) const
    {
        return GetRuntimeClass()->IsDerivedFrom(pClass);
    }

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* ThisClass() { return &classCObject; }
};

// The object as a T (const or not) when its run-time class is T's or derives from it, else
// nullptr. It follows the run-time classes' base pointers, where a dynamic_cast between
// classes of different libraries compares type names; passes over every object of a large
// board tell classes apart this way.
template <class T, class U> T* ObjectCast(U* pObject)
{
    return pObject && pObject->IsKindOf(std::remove_const_t<T>::ThisClass())
               ? static_cast<T*>(pObject)
               : nullptr;
}

#define TAVO_RUNTIME_CLASS(name) (&name::class##name)

// In the class body: the run-time class, its accessor and the factory.
#define TAVO_DECLARE_SERIAL(name)                                                                  \
public:                                                                                            \
    static const CRuntimeClass class##name;                                                        \
    static const CRuntimeClass* ThisClass()                                                        \
    {                                                                                              \
        return &class##name;                                                                       \
    }                                                                                              \
    const CRuntimeClass* GetRuntimeClass() const override;                                         \
    static CObject* CreateObject();

// In one source file: defines the run-time class and registers it by name at start-up.
#define TAVO_IMPLEMENT_SERIAL(name, base, schema)                                                  \
    CObject* name::CreateObject()                                                                  \
    {                                                                                              \
        return new name;                                                                           \
    }                                                                                              \
    const CRuntimeClass name::class##name = {#name, static_cast<std::uint16_t>(schema),            \
                                             &name::CreateObject, TAVO_RUNTIME_CLASS(base)};       \
    const CRuntimeClass* name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return TAVO_RUNTIME_CLASS(name);                                                           \
    }                                                                                              \
    namespace {                                                                                    \
    const bool kRegistered##name = (CRuntimeClass::Register(TAVO_RUNTIME_CLASS(name)), true);      \
    }

// A class that has a run-time class but is never created by name (abstract or not stored).
#define TAVO_DECLARE_DYNAMIC(name)                                                                 \
public:                                                                                            \
    static const CRuntimeClass class##name;                                                        \
    static const CRuntimeClass* ThisClass()                                                        \
    {                                                                                              \
        return &class##name;                                                                       \
    }                                                                                              \
    const CRuntimeClass* GetRuntimeClass() const override;

#define TAVO_IMPLEMENT_DYNAMIC(name, base)                                                         \
    const CRuntimeClass name::class##name = {#name, 0xFFFF, nullptr, TAVO_RUNTIME_CLASS(base)};    \
    const CRuntimeClass* name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return TAVO_RUNTIME_CLASS(name);                                                           \
    }

// As TAVO_IMPLEMENT_SERIAL, but the class goes into the table given (an expression that yields
// a CClassTable&) instead of the board classes.
#define TAVO_IMPLEMENT_SERIAL_IN(name, base, schema, table)                                        \
    CObject* name::CreateObject()                                                                  \
    {                                                                                              \
        return new name;                                                                           \
    }                                                                                              \
    const CRuntimeClass name::class##name = {#name, static_cast<std::uint16_t>(schema),            \
                                             &name::CreateObject, TAVO_RUNTIME_CLASS(base)};       \
    const CRuntimeClass* name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return TAVO_RUNTIME_CLASS(name);                                                           \
    }                                                                                              \
    namespace {                                                                                    \
    const bool kRegistered##name = ((table).Add(TAVO_RUNTIME_CLASS(name)), true);                  \
    }
