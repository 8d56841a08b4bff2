#pragma once

#include <functional>
#include <memory>
#include <span>

class cPCBObject;
class cText;
struct Matrix;

// What texts ask of the footprint they label, and of footprints they meet in a check: the
// three label slots, the children in their local coordinates, the placement and the side.
// cFootPrint implements it; a label reaches it from its owner pointer (a cPCBObject) by a
// cross-cast, so the text does not depend on the footprint's class.
class IFootprint {
public:
    // Label slots; also the kind of the label link records.
    static constexpr int kLabelIdentifier = 0;
    static constexpr int kLabelDescription = 1;
    static constexpr int kLabelName = 2;
    static constexpr int kLabelCount = 3;

    virtual ~IFootprint() = default;

    // The label of a slot, or none; not owned (labels are document objects).
    virtual cText* GetLabel(int slot) const = 0;
    virtual void SetLabel(int slot, cText* pLabel) = 0;
    // The children in order, in the footprint's local coordinates.
    virtual void ForEachChild(const std::function<void(cPCBObject&)>& fn) const = 0;
    // The same children as one array, for the walks a check makes for every pair it meets.
    virtual std::span<const std::unique_ptr<cPCBObject>> GetChildObjects() const = 0;
    // Local to board coordinates.
    virtual const Matrix& GetMatrix() const = 0;
    virtual bool IsBottomSide() const = 0;
    // fromLabels: the label texts go into the identifier, description and name; otherwise
    // those strings go into the labels.
    virtual void SyncLabels(int fromLabels) = 0;
};
