/*
 * Translates a layer mask to and from three linked controls: board type, inner-layer count and
 * layer list. Choosing a type or count selects the matching layers, while selecting layers by hand
 * turns the type into Customise. Because each control can change the others, updates made by code
 * block the signals or raise m_filling. On OK the mask is built from the selected rows alone, not
 * from the type.
 */
#include "dialogs/CDlgBoardLayers.h"

#include "dialogs/ui_CDlgBoardLayers.h"
#include "model/LayerTable.h"

#include <QSignalBlocker>

CDlgBoardLayers::CDlgBoardLayers(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Layers"), pParent),
      m_pUi(std::make_unique<Ui::CDlgBoardLayers>())
{
    m_pUi->setupUi(this);
}

CDlgBoardLayers::~CDlgBoardLayers() = default;

int CDlgBoardLayers::Classify(std::uint32_t mask, int& innerCount)
{
    innerCount = 0;
    if (mask == kSingleSidedMask)
        return kSingleSided;
    if (mask == kDoubleSidedMask)
        return kDoubleSided;
    // Leaves bits 5 to 20 out of the comparison and requires the others to equal the double-sided
    // mask.
    if ((mask & 0xFFE0001Fu) == kDoubleSidedMask) {
        int count = 0;
        bool gap = false;
        // The inner layers must be used from the first one on without a gap. The first three give
        // a count of 3; the first and third alone are Customise, with innerCount still 0.
        for (int bit = kLayerInner1; bit <= kLayerInner16; ++bit) {
            if (mask & (1u << bit)) {
                if (gap)
                    return kCustomise;
                ++count;
            } else {
                gap = true;
            }
        }
        innerCount = count;
        return kMultiLayer;
    }
    return kCustomise;
}

std::uint32_t CDlgBoardLayers::TypeMask(int type, int innerCount)
{
    switch (type) {
    case kSingleSided:
        return kSingleSidedMask;
    case kDoubleSided:
        return kDoubleSidedMask;
    default: {
        std::uint32_t mask = kDoubleSidedMask;
        // A count of zero, or the -1 of a combo without a selection, adds nothing and leaves the
        // double-sided mask.
        for (int i = 0; i < innerCount && i < 16; ++i)
            mask |= 1u << (kLayerInner1 + i);
        return mask;
    }
    }
}

void CDlgBoardLayers::OnInitDialog()
{
    m_filling = true;
    for (std::int32_t layer = 1; layer <= 31; ++layer) {
        if (layer == kLayerKeepOutTop || layer == kLayerKeepOutBottom)
            continue;
        auto* pItem =
            new QListWidgetItem(QString::fromLatin1(GetLayerInfo(layer).name), m_pUi->layerList);
        // The skipped layers make row and layer number differ, so each item carries its own
        // number.
        pItem->setData(Qt::UserRole, layer);
    }
    // The row number is used directly as the board type, so this order must match kSingleSided to
    // kCustomise.
    for (const char* name : {"Single Sided", "Double Sided", "Multi-layer", "Customise"})
        m_pUi->boardTypeList->addItem(QString::fromLatin1(name));
    m_boardType = Classify(m_mask, m_innerCount);
    UpdateData(false);
    m_pUi->numberOfLayersCombo->setEnabled(m_boardType == kMultiLayer);
    SelectMask(m_mask);
    m_filling = false;

    // Connected only after the fill, so that building the lists does not run the handlers.
    connect(m_pUi->boardTypeList, &QListWidget::currentRowChanged, this,
            &CDlgBoardLayers::OnTypeOrCountChanged);
    connect(m_pUi->numberOfLayersCombo, &QComboBox::currentIndexChanged, this,
            &CDlgBoardLayers::OnTypeOrCountChanged);
    connect(m_pUi->layerList, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_filling)
            return;
        // Reads the count and the default box first, since the second call writes all three
        // controls back.
        UpdateData(true);
        m_boardType = kCustomise;
        UpdateData(false);
    });
}

void CDlgBoardLayers::UpdateData(bool save)
{
    if (save) {
        m_boardType = m_pUi->boardTypeList->currentRow();
        m_innerCount = m_pUi->numberOfLayersCombo->currentIndex();
        m_setAsDefault = m_pUi->setAsDefaultCheck->isChecked();
        return;
    }
    // Without the blockers, setting the row would run OnTypeOrCountChanged, which reads the count
    // back before it has been updated.
    const QSignalBlocker blockType(m_pUi->boardTypeList);
    const QSignalBlocker blockCount(m_pUi->numberOfLayersCombo);
    m_pUi->boardTypeList->setCurrentRow(m_boardType);
    m_pUi->numberOfLayersCombo->setCurrentIndex(m_innerCount);
    m_pUi->setAsDefaultCheck->setChecked(m_setAsDefault);
}

void CDlgBoardLayers::OnTypeOrCountChanged()
{
    UpdateData(true);
    m_pUi->numberOfLayersCombo->setEnabled(m_boardType == kMultiLayer);
    // Customise, and -1 for no row, keep the layers selected as they are.
    if (m_boardType >= kSingleSided && m_boardType <= kMultiLayer)
        SelectMask(TypeMask(m_boardType, m_innerCount));
}

void CDlgBoardLayers::SelectMask(std::uint32_t mask)
{
    // Restored at the end, not cleared, because OnInitDialog calls this with the flag already
    // raised.
    const bool filling = m_filling;
    m_filling = true;
    QListWidget* pList = m_pUi->layerList;
    const QSignalBlocker block(pList);
    for (int i = 0; i < pList->count(); ++i) {
        QListWidgetItem* pItem = pList->item(i);
        const int layer = pItem->data(Qt::UserRole).toInt();
        // The unsigned 1 matters for layer 31, whose bit would be the sign bit of an int.
        pItem->setSelected((mask & (1u << layer)) != 0);
    }
    pList->viewport()->update();
    m_filling = filling;
}

void CDlgBoardLayers::OnOK()
{
    UpdateData(true);
    std::uint32_t mask = 0;
    QListWidget* pList = m_pUi->layerList;
    for (int i = 0; i < pList->count(); ++i)
        if (pList->item(i)->isSelected())
            mask |= 1u << pList->item(i)->data(Qt::UserRole).toInt();
    m_mask = mask;
}
