/*
 * Edits a width and a layer, with an up-down control beside the width. Set-up registers m_width
 * with a CUnitFields, fills the layer list and loads the edit; leaving the page runs the save, the
 * width check and the layer read-back in that order. CheckWidth and StepWidth are static and get
 * their edit and units as arguments, so they depend on no page state.
 */
#include "dialogs/CPageTrack.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/CUnitFields.h"
#include "dialogs/CUpDown.h"
#include "dialogs/StepSpin.h"
#include "dialogs/ui_CPageTrack.h"
#include "model/DisplayUnits.h"

#include <QPixmap>

namespace {

const char* const kUnitNames[] = {"mm", "mil", "inches"};

} // namespace

CPageTrack::CPageTrack(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent), m_pUi(std::make_unique<Ui::CPageTrack>())
{
    m_pUi->setupUi(this);
    m_pSpin = new CUpDown(this);
    m_pUi->widthLayout->addWidget(m_pSpin);
}

CPageTrack::~CPageTrack() = default;

void CPageTrack::OnInitDialog()
{
    // A negative m_units means that no units were preset, and the current display units are taken.
    m_pFields =
        new CUnitFields(m_pUi->unitsCombo, m_units < 0 ? CurrentDisplayUnits() : m_units, this);
    m_pFields->AddLength(m_pUi->widthEdit, &m_width, &m_hasWidth);
    FillLayers();
    m_pFields->Load();
    connect(m_pSpin, &CUpDown::Stepped, this,
            [this](int direction) { StepWidth(m_pUi->widthEdit, m_pFields->Units(), direction); });
}

void CPageTrack::FillLayers()
{
    QComboBox* pCombo = m_pUi->layerCombo;
    pCombo->clear();
    for (std::int32_t layer = 0; layer < kBoardLayerCount; ++layer) {
        if (!(m_enabledLayers & (1u << layer)))
            continue;
        QPixmap swatch(12, 12);
        const COLORREF c = m_colours[layer];
        swatch.fill(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        pCombo->addItem(QIcon(swatch),
                        QString::fromLatin1(GetLayerInfo(layer).name).remove(QLatin1Char('&')),
                        layer);
    }
    // findData gives -1 for a layer that is not offered, so that case also leaves the list without
    // a choice.
    pCombo->setCurrentIndex(m_layer == kLayerDiffers ? -1 : pCombo->findData(m_layer));
}

void CPageTrack::StepWidth(QLineEdit* pEdit, std::int32_t units, int direction)
{
    double shown = 0.0;
    if (!ParseFieldNumber(pEdit->text(), shown))
        return;
    // The up arrow is a change of 0 or less.
    if (!StepSpinFloat(shown, units, direction > 0 ? -1 : 1))
        return;
    pEdit->setText(FormatFieldNumber(shown, FieldPrecision::Float));
    // setText clears the modified mark, so it has to be set afterwards for the stepped width to
    // count as typed.
    pEdit->setModified(true);
}

bool CPageTrack::CheckWidth(QLineEdit* pEdit, std::int32_t width, std::int32_t units)
{
    if (width >= 0 && width <= kMaxWidth)
        return true;
    // The value indexes kUnitNames, so anything outside 0 to 2 falls back to millimetres.
    const std::int32_t u = units >= 0 && units <= 2 ? units : kUnitsMM;
    return CDataExchange::ReportField(
        pEdit, QString::asprintf("Please enter a width between %.5g and %.5g %s.", 0.0,
                                 ToDisplayUnits(kMaxWidth / 100, u), kUnitNames[u]));
}

bool CPageTrack::ValidateAndStore()
{
    // Save overwrites m_width before the range is known; the old width is put back if the new one
    // is refused.
    const std::int32_t width = m_width;
    CDataExchange dx(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    if (m_hasWidth && !CheckWidth(m_pUi->widthEdit, m_width, m_pFields->Units())) {
        m_width = width;
        return false;
    }
    const int index = m_pUi->layerCombo->currentIndex();
    m_layer = index < 0 ? -1 : m_pUi->layerCombo->itemData(index).toInt();
    return true;
}

bool CPageTrack::OnKillActive()
{
    return ValidateAndStore();
}
