/*
 * Edits one font record that serves two kinds of face: stroke faces, where lfWeight is the pen
 * width in micrometres, and outline faces, where it is the usual weight. The opener calls FillFrom
 * for the first object and MarkDiffering for the others, then OnInitDialog copies the record into
 * the controls. UpdateSample draws from the controls without changing m_font; ValidateAndStore
 * alone turns the form into the result when the page is left. OnOK writes m_font to the profile,
 * so it relies on that store having run.
 */
#include "dialogs/CPageFont.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CPageFont.h"
#include "model/DisplayUnits.h"
#include "model/StrokeFont.h"
#include "model/Windows1252.h"
#include "platform/CProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Packs the whole record into the item data of an outline entry; RecordOf unpacks it again.
QByteArray RecordBytes(const FontRecord& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof(FontRecord));
}

FontRecord RecordOf(const QVariant& data)
{
    FontRecord r;
    const QByteArray bytes = data.toByteArray();
    // Data of another size, such as that of an entry without a record, gives a default record.
    if (bytes.size() == sizeof(FontRecord))
        std::memcpy(&r, bytes.constData(), sizeof(FontRecord));
    return r;
}

// The base name of a face in lower case: no folder, no extension.
QString BaseFace(const FontRecord& r)
{
    return QFileInfo(DecodeWindows1252(QByteArrayView(r.lfFaceName, r.FaceLength())))
        .completeBaseName()
        .toLower();
}

} // namespace

CPageFont::CPageFont(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Font"), pParent), m_pUi(std::make_unique<Ui::CPageFont>())
{
    m_pUi->setupUi(this);
    m_font.lfHeight = 2000;
    m_font.lfWeight = 200;
    m_font.SetFace("standard");
}

CPageFont::~CPageFont() = default;

// Rounds for display, so a value can change on its way through Stored. In points, 2000 micrometres
// is 5.6689, shown as 5.67, and comes back as 5.67 * 3.528 * 100 = 2000.4, rounded to 2000. In
// mils it shows as 79 and comes back as 2007, which is why only edited fields are written to the
// record.
double CPageFont::Shown(std::int32_t micrometres, std::int32_t units)
{
    switch (units) {
    case kUnitsMM:
        return std::floor(micrometres * 0.001 * 1000 + 0.5) * 0.001;
    case kUnitsMil:
        return std::floor(ToDisplayUnits(micrometres * 0.01, kUnitsMil) + 0.5);
    case kUnitsInch:
        return std::floor(ToDisplayUnits(micrometres * 0.01, kUnitsInch) * 1000 + 0.5) * 0.001;
    case kUnitsPoints:
        return std::floor(micrometres * 0.002834467 * 100 + 0.5) * 0.01;
    default:
        return 0.0;
    }
}

std::int32_t CPageFont::Stored(double shown, std::int32_t units)
{
    const double tenths = units == kUnitsPoints ? shown * 3.528 : FromDisplayUnits(shown, units);
    const double v = std::floor(tenths * 100 + 0.5);
    // Converting a double outside the integer's range is undefined in C++, so it is clamped before
    // the cast.
    return static_cast<std::int32_t>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

void CPageFont::OnInitDialog()
{
    // The fields edit these copies; the record takes them over only in ValidateAndStore, after the
    // range checks.
    m_pen = m_font.lfWeight;
    m_size = m_font.lfHeight;
    m_pUi->boldCheck->setTristate(m_several);
    m_pUi->italicCheck->setTristate(m_several);
    m_pUi->underlineCheck->setTristate(m_several);
    m_pFields = new CUnitFields(m_pUi->unitsCombo, m_units, this);
    // Set before Load, so that the first texts already use this page's rounding and its points
    // unit.
    m_pFields->SetRounding(&CPageFont::Shown, &CPageFont::Stored);
    m_pFields->AddLength(m_pUi->sizeEdit, &m_size, &m_hasSize);
    m_pFields->AddLength(m_pUi->penEdit, &m_pen, &m_hasPen);
    m_pFields->Load();
    CDataExchange dx(false);
    DDX_Check(dx, m_pUi->boldCheck, m_bold);
    DDX_Check(dx, m_pUi->italicCheck, m_italic);
    DDX_Check(dx, m_pUi->underlineCheck, m_underline);
    DDX_Check(dx, m_pUi->defaultCheck, m_setDefault);
    // Kinds that differ leave both radios clear, and FillFaces then lists the stroke faces, since
    // it only asks whether the outline radio is checked. That is also why it runs after this
    // exchange.
    int radio = m_kind == 2 ? -1 : m_kind;
    DDX_Radio(dx, {m_pUi->vectorRadio, m_pUi->windowsRadio}, radio);
    FillFaces();

    connect(m_pUi->vectorRadio, &QRadioButton::clicked, this, &CPageFont::OnKindChanged);
    connect(m_pUi->windowsRadio, &QRadioButton::clicked, this, &CPageFont::OnKindChanged);
    connect(m_pUi->faceCombo, &QComboBox::currentIndexChanged, this, &CPageFont::UpdateSample);
    for (QCheckBox* p : {m_pUi->boldCheck, m_pUi->italicCheck, m_pUi->underlineCheck})
        connect(p, &QCheckBox::clicked, this, &CPageFont::UpdateSample);
    for (QLineEdit* p : {m_pUi->sizeEdit, m_pUi->penEdit})
        connect(p, &QLineEdit::editingFinished, this, &CPageFont::UpdateSample);
    connect(m_pFields, &CUnitFields::UnitsChanged, this, &CPageFont::UpdateSample);
    UpdateSample();
}

void CPageFont::OnKindChanged()
{
    FillFaces();
    UpdateSample();
}

void CPageFont::FillFaces()
{
    QComboBox* combo = m_pUi->faceCombo;
    // Keeps clearing and refilling the box from running UpdateSample for every change of index;
    // both callers that can leave a stale sample refresh it themselves afterwards.
    const QSignalBlocker block(combo);
    combo->clear();
    const bool outline = m_pUi->windowsRadio->isChecked();
    QStringList names;
    if (!outline) {
        const QDir folder(StrokeFontFolder());
        for (const QFileInfo& f :
             folder.entryInfoList({QStringLiteral("*.pfn")}, QDir::Files, QDir::Name))
            names << f.completeBaseName().toLower();
        // Lower-casing can make two file names equal, so duplicates are dropped after it.
        names.removeDuplicates();
        names.sort();
        for (const QString& n : names)
            combo->addItem(n);
        combo->setCurrentIndex(combo->findText(BaseFace(m_font), Qt::MatchFixedString));
    } else {
        for (const QString& family : QFontDatabase::families()) {
            if (!QFontDatabase::isSmoothlyScalable(family))
                continue;
            const QByteArray name = EncodeWindows1252(family);
            // The encoded name must be shorter than the record's face field, so longer families
            // are left out.
            if (name.size() >= FontRecord::kFaceSize || names.contains(family))
                continue;
            names << family;
        }
        names.sort(Qt::CaseInsensitive);
        for (const QString& family : names) {
            // Each entry carries a complete record of normal weight, which ValidateAndStore and
            // UpdateSample take over as a whole.
            FontRecord r;
            const QByteArray name = EncodeWindows1252(family);
            r.SetFace(name.constData(), static_cast<int>(name.size()));
            r.lfWeight = 400;
            combo->addItem(family, RecordBytes(r));
        }
        const QString current =
            DecodeWindows1252(QByteArrayView(m_font.lfFaceName, m_font.FaceLength()));
        combo->setCurrentIndex(combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // With no matching entry the text is emptied, so FaceIndex returns -1 until a face is chosen.
    if (combo->currentIndex() < 0)
        combo->setEditText(QString());
    // Stroke faces have a pen and no bold; outline faces the other way round.
    m_pUi->penEdit->setEnabled(!outline);
    m_pUi->penLabel->setEnabled(!outline);
    m_pUi->boldCheck->setEnabled(outline);
}

int CPageFont::FaceIndex() const
{
    const QString text = m_pUi->faceCombo->currentText();
    if (text.isEmpty())
        return -1;
    // Typed text counts only if it equals an entry, case included.
    return m_pUi->faceCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

bool CPageFont::ValidateAndStore()
{
    CDataExchange dx(true);
    int radio = -1;
    DDX_Radio(dx, {m_pUi->vectorRadio, m_pUi->windowsRadio}, radio);
    DDX_Check(dx, m_pUi->boldCheck, m_bold);
    DDX_Check(dx, m_pUi->italicCheck, m_italic);
    DDX_Check(dx, m_pUi->underlineCheck, m_underline);
    DDX_Check(dx, m_pUi->defaultCheck, m_setDefault);
    m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    // No radio checked means the kinds still differ; neither branch below then runs, and face,
    // width and weight stay as they were.
    m_kind = radio < 0 ? 2 : radio;
    m_units = m_pFields->Units();

    const int index = FaceIndex();
    m_faceValid = index >= 0;
    // A missing face is accepted only for several objects; m_faceValid tells the opener which case
    // it was.
    if (!m_faceValid && !m_several)
        return CDataExchange::ReportField(m_pUi->faceCombo,
                                          QStringLiteral("Please select a font face for the text"));
    if (m_kind == 0) {
        if (m_faceValid) {
            const QByteArray face = EncodeWindows1252(m_pUi->faceCombo->itemText(index));
            m_font.SetFace(face.constData(), static_cast<int>(face.size()));
        }
        // An untouched or blank pen field leaves lfWeight alone, so display rounding can't alter
        // it.
        if (m_pUi->penEdit->isModified() && m_hasPen) {
            if (m_pen < 0 || m_pen > kMaxPen)
                return CDataExchange::ReportField(
                    m_pUi->penEdit, QStringLiteral("Pen size must be between 0 and 10mm"));
            m_font.lfWeight = m_pen;
        }
        m_font.lfWidth = 750;
    } else if (m_kind == 1 && m_faceValid) {
        // The entry's record replaces all of m_font, so the height is saved across it. Italic and
        // underline are written further down for the same reason, and weight is 400 from the entry
        // unless bold raises it to 700.
        const std::int32_t height = m_font.lfHeight;
        m_font = RecordOf(m_pUi->faceCombo->itemData(index));
        m_font.lfHeight = height;
        if (m_bold == 1)
            m_font.lfWeight = 700;
    }
    if (m_pUi->sizeEdit->isModified() && m_hasSize) {
        if (m_size < kMinSize || m_size > kMaxSize)
            return CDataExchange::ReportField(
                m_pUi->sizeEdit, QStringLiteral("Font size must be between 0.1mm and 50mm"));
        m_font.lfHeight = m_size;
    }
    // A check still at 2 writes nothing.
    if (m_italic != 2)
        m_font.lfItalic = static_cast<std::uint8_t>(m_italic);
    if (m_underline != 2)
        m_font.lfUnderline = static_cast<std::uint8_t>(m_underline);
    return true;
}

bool CPageFont::OnKillActive()
{
    return ValidateAndStore();
}

void CPageFont::OnOK()
{
    if (m_setDefault != 1)
        return;
    CProfile::WriteString(
        m_section, QStringLiteral("TextFace"),
        DecodeWindows1252(QByteArrayView(m_font.lfFaceName, m_font.FaceLength())));
    CProfile::WriteInt(m_section, QStringLiteral("TextCharSet"), m_font.lfCharSet);
    CProfile::WriteInt(m_section, QStringLiteral("TextHeight"), m_font.lfHeight);
    CProfile::WriteInt(m_section, QStringLiteral("TextWidth"), m_font.lfWidth);
    CProfile::WriteInt(m_section, QStringLiteral("TextPen"), m_font.lfWeight);
    // 1 marks a stroke face, where TextPen holds a pen width; for an outline face TextPen holds
    // the weight.
    CProfile::WriteInt(m_section, QStringLiteral("TextFlags"), m_kind == 0 ? 1 : 0);
}

void CPageFont::UpdateSample()
{
    CFontSample* sample = m_pUi->sample;
    sample->m_invalid = false;
    const bool outline = m_pUi->windowsRadio->isChecked();
    const int index = FaceIndex();
    bool ok = index >= 0;
    double shown = 0.0;
    // An unedited field yields the stored value instead of its rounded text; text that doesn't
    // parse marks the sample invalid.
    const auto typed = [&](QLineEdit* edit, std::int32_t fallback) {
        if (!edit->isModified())
            return fallback;
        if (!ParseFieldNumber(edit->text(), shown)) {
            ok = false;
            return fallback;
        }
        return Stored(shown, m_pFields->Units());
    };
    FontRecord r = sample->m_font;
    if (ok && !outline) {
        const QByteArray face = EncodeWindows1252(m_pUi->faceCombo->itemText(index));
        r.SetFace(face.constData(), static_cast<int>(face.size()));
        r.lfWidth = 750;
        r.lfWeight = typed(m_pUi->penEdit, m_font.lfWeight);
        ok = ok && r.lfWeight >= 0 && r.lfWeight <= kMaxPen;
    } else if (ok) {
        r = RecordOf(m_pUi->faceCombo->itemData(index));
        r.lfWidth = 0;
        if (m_pUi->boldCheck->checkState() == Qt::Checked)
            r.lfWeight = 700;
    }
    const std::int32_t size = typed(m_pUi->sizeEdit, m_font.lfHeight);
    ok = ok && size >= kMinSize && size <= kMaxSize;
    // Bad input leaves the sample's last good font in place and only sets m_invalid.
    if (ok) {
        r.lfHeight = size;
        r.lfItalic = m_pUi->italicCheck->checkState() == Qt::Checked;
        r.lfUnderline = m_pUi->underlineCheck->checkState() == Qt::Checked;
        sample->m_font = r;
        sample->m_stroke = !outline;
    }
    sample->m_invalid = !ok;
    sample->update();
}

void CPageFont::FillFrom(const FontRecord& font, int kind, bool several)
{
    m_font = font;
    m_kind = kind;
    // 700 and above counts as bold, matching the weight ValidateAndStore writes for it.
    m_bold = font.lfWeight > 699 ? 1 : 0;
    m_italic = font.lfItalic != 0;
    m_underline = font.lfUnderline != 0;
    m_several = several;
}

// Needs FillFrom first, as it compares with the first object's values. Differences stick: a check
// or kind at 2 stays 2, and m_hasSize and m_hasPen never return to true here, so the order of the
// other objects doesn't matter.
void CPageFont::MarkDiffering(const FontRecord& f, int kind)
{
    if (kind != m_kind)
        m_kind = 2;
    if ((f.lfWeight > 699 ? 1 : 0) != m_bold)
        m_bold = 2;
    if ((f.lfItalic != 0) != (m_italic == 1))
        m_italic = 2;
    if ((f.lfUnderline != 0) != (m_underline == 1))
        m_underline = 2;
    if (std::memcmp(f.lfFaceName, m_font.lfFaceName, FontRecord::kFaceSize) != 0)
        m_font.SetFace("");
    m_hasSize = m_hasSize && f.lfHeight == m_font.lfHeight;
    m_hasPen = m_hasPen && f.lfWeight == m_font.lfWeight;
}
