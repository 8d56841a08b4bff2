#pragma once

#include "model/IFootprint.h"
#include "model/Matrix.h"
#include "model/cPCBObject.h"
#include "model/cRect.h"
#include "model/cText.h"

#include <memory>
#include <vector>

// A footprint for label and check tests: children in local coordinates, a placement, a side
// and three label slots. Its rect is the children's bounds on the board.
class FakeFootprint : public cPCBObject, public IFootprint {
public:
    cText* GetLabel(int slot) const override { return m_labels[slot]; }
    void SetLabel(int slot, cText* pLabel) override { m_labels[slot] = pLabel; }
    void ForEachChild(const std::function<void(cPCBObject&)>& fn) const override
    {
        for (const auto& c : m_children)
            fn(*c);
    }
    std::span<const std::unique_ptr<cPCBObject>> GetChildObjects() const override
    {
        return m_children;
    }
    const Matrix& GetMatrix() const override { return m_placement; }
    bool IsBottomSide() const override { return m_bottom; }
    void SyncLabels(int fromLabels) override { m_synced = fromLabels; }
    std::int32_t GetType() const override { return kTypeFootPrint; }
    CRect GetBoundingRect() const override { return m_rect; }
    std::uint32_t GetLayerMask() const override { return 0xFFFFFFFF; }

    // A rectangle child on a layer, local coordinates; the rect follows.
    cRect* AddChild(const CRect& box, std::int32_t layer)
    {
        auto r = std::make_unique<cRect>();
        r->SetBox(box);
        r->SetLayer(layer);
        cRect* p = r.get();
        m_children.push_back(std::move(r));
        UpdateRect();
        return p;
    }
    void UpdateRect()
    {
        bool first = true;
        for (const auto& c : m_children) {
            CRect b = c->GetBoundingRect();
            CPoint p[4] = {
                {b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
            TransformPoints(p, 4, &m_placement);
            b = BoundsOf(p, 4);
            m_rect = first ? b : m_rect.United(b);
            first = false;
        }
    }
    // Makes the text the label of the slot, both ways.
    void Attach(int slot, cText& text)
    {
        m_labels[slot] = &text;
        text.SetOwner(this);
    }

    std::vector<std::unique_ptr<cPCBObject>> m_children;
    cText* m_labels[kLabelCount] = {};
    Matrix m_placement;
    bool m_bottom = false;
    int m_synced = -1;
};
