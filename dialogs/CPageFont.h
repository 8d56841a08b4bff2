#pragma once

#include "dialogs/CPropertyPage.h"
#include "model/FontRecord.h"

#include <QString>

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CPageFont;
}

// "Font": a stroke ("vector") face from the program's .pfn files or a desktop outline
// ("Windows") face, size, pen width, bold, italic and underline, with a live sample. The
// opener gives the record and the switches before the page is shown; after the page was left
// the record holds the result, m_faceValid says whether the face box named a known face, and
// m_hasSize and m_hasPen whether those fields hold a value (blank: each object keeps its own).
// Sizes show in the page's own units, points at first, with this page's rounding.
class CPageFont : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr std::int32_t kUnitsPoints = 3;
    static constexpr std::int32_t kMaxPen = 10000;  // micrometres
    static constexpr std::int32_t kMinSize = 100;   // micrometres
    static constexpr std::int32_t kMaxSize = 50000; // micrometres

    explicit CPageFont(QWidget* pParent = nullptr);
    ~CPageFont() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;
    bool ValidateAndStore();

    // The shown value of a length in this page's units and rounding: points = micrometres x
    // 0.002834467 to 0.01, mil to whole mils, mm and inches to 0.001.
    static double Shown(std::int32_t micrometres, std::int32_t units);
    // A typed value back to micrometres: mm x 10, mil x 0.253999863, inch x 253.999863,
    // points x 3.528, then x 100 rounded.
    static std::int32_t Stored(double shown, std::int32_t units);

    Ui::CPageFont& Form() { return *m_pUi; }

    // Fills the page from the first object's font; kind 0 vector, 1 outline.
    void FillFrom(const FontRecord& font, int kind, bool several);
    // Marks what another object of the selection has otherwise as differing.
    void MarkDiffering(const FontRecord& font, int kind);

    FontRecord m_font; // in: the objects' record; out: the page's
    std::int32_t m_units = kUnitsPoints;
    int m_bold = 0; // 0, 1, 2 = the objects differ
    int m_italic = 0;
    int m_underline = 0;
    int m_kind = 0; // 0 vector, 1 outline, 2 the objects differ
    int m_setDefault = 0;
    bool m_hasPen = true;
    bool m_hasSize = true;
    bool m_faceValid = false;
    bool m_several = false; // three-state checks; an unknown face is allowed
    QString m_section = QStringLiteral("DefaultFont");

private:
    void FillFaces();
    // The entry of the face box's text, or -1.
    int FaceIndex() const;
    void UpdateSample();
    void OnKindChanged();

    std::unique_ptr<Ui::CPageFont> m_pUi;
    CUnitFields* m_pFields = nullptr;
    std::int32_t m_pen = 0;  // micrometres
    std::int32_t m_size = 0; // micrometres
};
