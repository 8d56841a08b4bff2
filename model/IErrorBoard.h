#pragma once

#include <QString>

#include <functional>
#include <vector>

class CGroup;
class cNet;
class cPCBObject;

// What an error record asks of the board when it is shown or checked: its nets, its
// connectivity groups, whether it still holds an object, and clearing the error marks. The
// board document implements it.
class IErrorBoard {
public:
    virtual ~IErrorBoard() = default;
    virtual cNet* FindNet(const QString& name) const = 0;
    virtual void ForEachNet(const std::function<void(cNet&)>& fn) const = 0;
    virtual const std::vector<CGroup*>& GetGroups() const = 0;
    // Whether the object is one of the board's, in its list or a child of one of its
    // footprints; for a child, *ppFootprint receives the footprint (else none).
    virtual bool HoldsObject(const cPCBObject* pObject, cPCBObject** ppFootprint) const = 0;
    virtual void ClearErrorMarks() = 0;
};
