#pragma once

#include "model/CDRCError.h"

class cNet;

// A pad that connectivity found joined to the wrong net (or to a net while it has none).
// The names for the text are taken when the record is made, so the text never reads
// the pad, footprint or net; the pointers are compared, never followed, by the record.
class CPadNetError : public CDRCError {
    TAVO_DECLARE_DYNAMIC(CPadNetError)
public:
    CPadNetError(cPCBObject* pFootprint, cPCBObject* pPad, const cNet* pNet,
                 const QString& footprintId, const QString& pinName, const QString& netName);

    std::int32_t GetType() const override;
    void GetText(QString& text) const override;
    bool Involves(const cPCBObject* pObject) const override;
    // Type 22 with the same pad (x) and the same net (y).
    bool IsSame(std::int32_t type, const void* x, const void* y) const override;
    // Nothing to show and never valid for Zoom to Error: the record names no objects.
    void ZoomTo(IErrorBoard& board, IErrorView& view) const override;
    bool StillValid(const IErrorBoard& board) const override;

    cPCBObject* GetPad() const { return m_pPad; }
    const cNet* GetNet() const { return m_pNet; }

private:
    cPCBObject* m_pFootprint;
    cPCBObject* m_pPad;
    const cNet* m_pNet;
    QString m_footprintId;
    QString m_pinName;
    QString m_netName;
};
