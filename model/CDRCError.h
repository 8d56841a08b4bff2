#pragma once

#include "model/DRCErrorTypes.h"
#include "platform/CObject.h"

#include <QString>

#include <cstdint>

class IErrorBoard;
class IErrorView;
class cPCBObject;

// One finding of the design-rule check: up to two board objects and a text. The record does
// not own its objects. It never dereferences them either: the error list that holds it does,
// and the list drops every record naming an object before that object leaves the document
// (CDRCErrorList::RemoveFor), so a record cannot outlive what it names.
class CDRCError : public CObject {
    TAVO_DECLARE_DYNAMIC(CDRCError)
public:
    CDRCError(std::int32_t type, const QString& text, cPCBObject* pA, cPCBObject* pB);
    ~CDRCError() override = default;

    virtual std::int32_t GetType() const;
    virtual void GetText(QString& text) const;
    virtual bool Involves(const cPCBObject* pObject) const;
    // Same type and {x, y} equal to {a, b} in either order.
    virtual bool IsSame(std::int32_t type, const void* x, const void* y) const;
    // Marks the record's objects and brings them into the view (for an incomplete net: its
    // unrouted connections, the net then the only one selected).
    virtual void ZoomTo(IErrorBoard& board, IErrorView& view) const;
    // Whether the board still holds what the record names.
    virtual bool StillValid(const IErrorBoard& board) const;

    cPCBObject* GetObjectA() const { return m_pA; }
    cPCBObject* GetObjectB() const { return m_pB; }
    const QString& GetRecordText() const { return m_text; }

protected:
    cPCBObject* m_pA;
    cPCBObject* m_pB;
    std::int32_t m_type;
    QString m_text;
};
