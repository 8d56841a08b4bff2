#include "app/CGuidePosDlg.h"

#include "app/CRulerBar.h"
#include "model/DisplayUnits.h"
#include "platform/CNumber.h"
#include "ui_CGuidePosDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

CGuidePosDlg::CGuidePosDlg(CRulerBar& ruler, QWidget* pHost)
    : QFrame(pHost), m_ui(std::make_unique<Ui::CGuidePosDlg>()), m_ruler(ruler)
{
    m_ui->setupUi(this);
    hide();
    adjustSize();
    m_ui->valueEdit->installEventFilter(this);
    m_ui->unitsCombo->installEventFilter(this);
    connect(m_ui->unitsCombo, &QComboBox::currentIndexChanged, this, &CGuidePosDlg::OnUnitsChanged);
    connect(qApp, &QApplication::focusChanged, this, &CGuidePosDlg::OnFocusChanged);
}

CGuidePosDlg::~CGuidePosDlg() = default;

double CGuidePosDlg::RoundedValue(double position, std::int32_t units)
{
    const double v = ToDisplayUnits(position, units);
    const double step = units == kUnitsMil ? 0.1 : units == kUnitsInch ? 0.0001 : 0.001;
    return std::floor(v / step + 0.5) * step;
}

void CGuidePosDlg::MoveTo(QPoint host)
{
    const QWidget* pHost = parentWidget();
    const int x = std::clamp(host.x(), 0, std::max(0, pHost->width() - width()));
    const int y = std::clamp(host.y(), 0, std::max(0, pHost->height() - height()));
    move(x, y);
}

void CGuidePosDlg::LoadValue(std::int32_t units)
{
    // The C locale's digits, as everywhere numbers are shown for editing.
    m_ui->valueEdit->setText(QString::number(RoundedValue(m_position, units), 'g', 12));
    m_ui->valueEdit->setModified(false);
    m_ui->valueEdit->selectAll();
}

void CGuidePosDlg::ShowValue(int index, double position, std::int32_t units)
{
    m_position = position;
    m_index = index;
    {
        const QSignalBlocker block(m_ui->unitsCombo);
        m_ui->unitsCombo->setCurrentIndex(std::clamp(units, 0, 2));
    }
    LoadValue(units);
    show();
    raise();
    m_ui->valueEdit->setFocus(Qt::PopupFocusReason);
    m_ui->valueEdit->selectAll();
}

void CGuidePosDlg::Dismiss()
{
    m_ui->valueEdit->setModified(false);
    hide();
}

std::int32_t CGuidePosDlg::GetUnits() const
{
    return m_ui->unitsCombo->currentIndex();
}

void CGuidePosDlg::OnUnitsChanged(int index)
{
    // A typed number is read in the newly chosen unit later.
    if (!m_ui->valueEdit->isModified())
        LoadValue(index);
}

bool CGuidePosDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress && isVisible()) {
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_ui->valueEdit->isModified() && !TypedValue()) {
                // Beyond the board's limits: the guide keeps its place and shows its value again.
                LoadValue(GetUnits());
                return true;
            }
            Deactivate();
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_ui->valueEdit->setModified(false);
            Deactivate();
            return true;
        }
    }
    return QFrame::eventFilter(pWatched, pEvent);
}

void CGuidePosDlg::OnFocusChanged(QWidget*, QWidget* pNow)
{
    // Leaving the popup for any other widget deactivates it; the units list's own drop-down
    // belongs to it.
    if (!isVisible() || (pNow && (isAncestorOf(pNow) || pNow == this)))
        return;
    if (pNow && pNow->window() != window() && m_ui->unitsCombo->view() &&
        m_ui->unitsCombo->view()->isAncestorOf(pNow))
        return;
    Deactivate();
}

std::optional<double> CGuidePosDlg::TypedValue() const
{
    // The leading number of the text by the C locale's rules, as a decimal number is read:
    // a text that is none reads as 0. A guide stays within the board's limits.
    constexpr double kLimit = 2000000; // micrometres
    const double value = ParseDoubleC(m_ui->valueEdit->text());
    if (!std::isfinite(value))
        return std::nullopt;
    if (std::fabs(FromDisplayUnits(value, GetUnits()) * 100) > kLimit)
        return std::nullopt;
    return value;
}

void CGuidePosDlg::Deactivate()
{
    if (m_deactivating)
        return;
    m_deactivating = true;
    hide();
    if (m_ui->valueEdit->isModified()) {
        m_ui->valueEdit->setModified(false);
        if (const std::optional<double> value = TypedValue())
            m_ruler.SetGuide(m_index, *value, GetUnits());
    }
    m_deactivating = false;
}
