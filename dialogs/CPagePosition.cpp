/*
 * Binds an object's position, size, rotation and layer to the widgets of one tab. OnInitDialog
 * gives a CUnitFields pointers to the members, and that object then moves values between them and
 * the edits, so the feature bits, origin and values must be set before the page is first shown.
 * ValidateAndStore runs the save pass and then the range checks, putting X and Y back if either
 * refuses. OnKillActive calls it first and only then turns the list's choice into m_layer.
 */
#include "dialogs/CPagePosition.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CPagePosition.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

CPagePosition::CPagePosition(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Size and Position"), pParent),
      m_pUi(std::make_unique<Ui::CPagePosition>())
{
    m_pUi->setupUi(this);
    // The program's screen colours until the sheet gives the view's.
    const CAppSettings& settings = GetSettings();
    std::copy(std::begin(settings.m_screenColours), std::end(settings.m_screenColours),
              std::begin(m_colours));
}

CPagePosition::~CPagePosition() = default;

void CPagePosition::OnInitDialog()
{
    m_pFields = new CUnitFields(m_pUi->unitsCombo, CurrentDisplayUnits(), this);
    m_pFields->AddLength(m_pUi->heightEdit, &m_height, &m_hasHeight);
    m_pFields->AddLength(m_pUi->widthEdit, &m_width, &m_hasWidth);
    // The origin is given as a callback rather than a number, so that a change of m_mode takes
    // effect without registering the field again.
    m_pFields->AddLength(m_pUi->xEdit, &m_x, &m_hasX, FieldPrecision::Float,
                         [this] { return m_mode == 0 ? m_originX : 0; });
    m_pFields->AddLength(m_pUi->yEdit, &m_y, &m_hasY, FieldPrecision::Float,
                         [this] { return m_mode == 0 ? m_originY : 0; });
    m_pFields->AddAngle(m_pUi->rotationEdit, &m_rotation, &m_hasRotation);

    FillLayers();
    const bool position = m_features & kPosition;
    const bool size = m_features & kSize;
    const bool rotation = m_features & kRotation;
    for (QWidget* p : {static_cast<QWidget*>(m_pUi->xEdit), static_cast<QWidget*>(m_pUi->yEdit),
                       static_cast<QWidget*>(m_pUi->xLabel), static_cast<QWidget*>(m_pUi->yLabel),
                       static_cast<QWidget*>(m_pUi->relativeButton),
                       static_cast<QWidget*>(m_pUi->absoluteButton)})
        p->setEnabled(position);
    for (QWidget* p :
         {static_cast<QWidget*>(m_pUi->widthEdit), static_cast<QWidget*>(m_pUi->heightEdit),
          static_cast<QWidget*>(m_pUi->widthLabel), static_cast<QWidget*>(m_pUi->heightLabel)})
        p->setEnabled(size);
    // Units matter to lengths only, so a page that offers just rotation has the units list
    // disabled.
    m_pUi->unitsCombo->setEnabled(position || size);
    m_pUi->unitsLabel->setEnabled(position || size);
    m_pUi->rotationEdit->setEnabled(rotation);
    m_pUi->rotationLabel->setEnabled(rotation);

    // setChecked does not emit clicked, so setting the buttons here never reaches OnModeChanged.
    m_pUi->relativeButton->setChecked(m_mode == 0);
    m_pUi->absoluteButton->setChecked(m_mode == 1);
    m_pFields->Load();

    connect(m_pUi->relativeButton, &QRadioButton::clicked, this, [this] { OnModeChanged(0); });
    connect(m_pUi->absoluteButton, &QRadioButton::clicked, this, [this] { OnModeChanged(1); });
}

void CPagePosition::FillLayers()
{
    QComboBox* pCombo = m_pUi->layerCombo;
    pCombo->clear();
    std::uint32_t mask = 0;
    // The layer list wins when both layer bits are set. With neither, the combo stays empty and
    // disabled, which OnKillActive reports as -1.
    if (m_features & kLayerList) {
        mask = m_enabledLayers;
    } else if (m_features & kBoardSide) {
        m_pUi->layerLabel->setText(QStringLiteral("Place on"));
        mask = (1u << kLayerTop) | (1u << kLayerBottom);
    } else {
        m_pUi->layerLabel->setEnabled(false);
        pCombo->setEnabled(false);
        return;
    }
    for (std::int32_t layer = 0; layer < kBoardLayerCount; ++layer) {
        if (!(mask & (1u << layer)))
            continue;
        QPixmap swatch(12, 12);
        const COLORREF c = m_colours[layer];
        // A COLORREF holds red in its lowest byte, then green, then blue: 0x0000FF gives a red
        // swatch.
        swatch.fill(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        // The layer number travels as item data because rows and layers drift apart once a layer
        // is masked out: mask 0x5 puts layer 2 in row 1.
        pCombo->addItem(QIcon(swatch),
                        QString::fromLatin1(GetLayerInfo(layer).name).remove(QLatin1Char('&')),
                        layer);
        if (layer == m_layer)
            pCombo->setCurrentIndex(pCombo->count() - 1);
    }
    // Qt selects the first item added to an empty combo, so a differing or unlisted layer would
    // otherwise show as the first one and be stored on leaving.
    if (m_layer == kLayerDiffers || pCombo->findData(m_layer) < 0)
        pCombo->setCurrentIndex(-1);
}

void CPagePosition::OnModeChanged(int mode)
{
    if (mode == m_mode)
        return;
    // The mode must change before Load, since the origin callbacks read it.
    m_mode = mode;
    // Untyped X and Y show the stored point in the new mode; a typed number stays and is
    // read in the new mode.
    m_pFields->Load();
}

bool CPagePosition::ValidateAndStore()
{
    // Save writes straight into the members, so the old point is kept aside for a refusal.
    const std::int32_t x = m_x, y = m_y;
    CDataExchange dx(true);
    m_pFields->Save(dx);
    // The limits are in degrees while m_rotation holds tenths, so the edit's text is parsed again:
    // a typed 45 is tested as 45, not 450.
    if (!dx.Failed() && m_hasRotation && (m_features & kRotation)) {
        double degrees = 0.0;
        if (ParseFieldNumber(m_pUi->rotationEdit->text(), degrees))
            DDV_MinMaxFloat(dx, m_pUi->rotationEdit, static_cast<float>(degrees), -360.0f, 360.0f);
    }
    if (dx.Failed()) {
        m_x = x;
        m_y = y;
        return false;
    }
    if (m_features & kPosition) {
        // Both ends are allowed: 2000000 passes and 2000001 is refused. The test is on the
        // absolute coordinate in either mode.
        const auto outside = [](std::int32_t v) {
            return v < -kPositionLimit || v > kPositionLimit;
        };
        if (m_hasX && outside(m_x)) {
            m_x = x;
            m_y = y;
            return CDataExchange::ReportField(m_pUi->xEdit,
                                              QStringLiteral("X position exceeds maximum size"));
        }
        if (m_hasY && outside(m_y)) {
            m_x = x;
            m_y = y;
            return CDataExchange::ReportField(m_pUi->yEdit,
                                              QStringLiteral("Y position exceeds maximum size"));
        }
    }
    return true;
}

bool CPagePosition::OnKillActive()
{
    if (!ValidateAndStore())
        return false;
    const QVariant chosen = m_pUi->layerCombo->currentData();
    // A disabled list or one without a choice gives -1, so kLayerDiffers does not come back out of
    // an accepted page.
    m_layer = m_pUi->layerCombo->isEnabled() && chosen.isValid() ? chosen.toInt() : -1;
    return true;
}
