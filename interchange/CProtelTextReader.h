#pragma once

#include "interchange/CAutotraxReader.h"
#include "interchange/CImportOutput.h"

// Reads a Protel 2.80 text board: the Autotrax record structure with its own string records,
// two-line component headers and pad records whose numbers stand on the second line. Every
// line read outside the body is echoed to the output window, up to a limit.
class CProtelTextReader : public CAutotraxReader {
public:
    explicit CProtelTextReader(std::ostream& out) : CAutotraxReader(out) {}

    bool Import(CTextLineReader& lines, CTavopcbDoc& doc);

protected:
    bool ReadPadLines(CTextLineReader& lines, const QByteArray& rest, QByteArray& data,
                      QByteArray& name) override;
    std::unique_ptr<cText> ReadStringRecord(CTextLineReader& lines,
                                            const QByteArray& rest) override;
    bool ReadComponentHeader(CTextLineReader& lines, cFootPrint& footprint,
                             OwnedObjects& list) override;
    bool RecordPosition(double x, double y, CPoint& out) override;
    bool IsBodyStart(const QByteArray& line) const override;
    void SkipBodyHeader(CTextLineReader& lines) override;
    void OnLineOutsideBody(const QByteArray& line) override;

private:
    CLineBudget m_echo;
};
