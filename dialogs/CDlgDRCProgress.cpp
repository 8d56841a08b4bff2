#include "dialogs/CDlgDRCProgress.h"

#include "dialogs/ui_CDlgDRCProgress.h"
#include "document/CDRCProgress.h"
#include "platform/CIdleScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

CDlgDRCProgress::CDlgDRCProgress(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgDRCProgress>())
{
    m_pUi->setupUi(this);
    m_pUi->progressBar->setRange(0, 100);
    connect(m_pUi->stopButton, &QPushButton::clicked, this, &CDlgDRCProgress::reject);
}

CDlgDRCProgress::~CDlgDRCProgress() = default;

void CDlgDRCProgress::SetPercent(int percent)
{
    m_pUi->percentLabel->setText(QString::number(percent));
    m_pUi->progressBar->setValue(percent);
}

void CDlgDRCProgress::SetErrorCount(int count)
{
    m_pUi->errorCountLabel->setText(QString::number(count));
}

void CDlgDRCProgress::reject()
{
    if (m_pProgress && !m_pProgress->IsCancelled())
        m_pProgress->Cancel();
    hide();
}

bool CDlgDRCProgress::StepSlice()
{
    QElapsedTimer slice;
    slice.start();
    bool more = true;
    // At least one step per slice, however slow a step is.
    do {
        more = m_pProgress->Step();
        // The texts change only when their numbers do.
        const int percent = m_pProgress->GetPercent();
        if (percent != m_shownPercent) {
            m_shownPercent = percent;
            SetPercent(percent);
        }
        const int errors = m_pProgress->GetErrorCount();
        if (errors != m_shownErrors) {
            m_shownErrors = errors;
            SetErrorCount(errors);
        }
    } while (more && slice.elapsed() < kSliceMs);
    return more;
}

bool CDlgDRCProgress::RunModalLoop()
{
    if (!m_pProgress)
        return true;
    // The check holds positions in the board's object list: nothing else may edit the board
    // (or run the idle connectivity steps) while it runs.
    setWindowModality(Qt::ApplicationModal);
    CIdleSuspend noIdleWork;
    show();
    QEventLoop loop;
    bool ended = false; // by the source, not by the program quitting
    QPointer<CDlgDRCProgress> self(this);
    QTimer slices;
    slices.setInterval(0);
    connect(&slices, &QTimer::timeout, &loop, [&] {
        if (self && StepSlice())
            return;
        ended = true;
        loop.quit();
    });
    slices.start();
    loop.exec();
    slices.stop();
    if (!ended && self && !m_pProgress->IsCancelled())
        m_pProgress->Cancel();
    if (self)
        hide();
    return ended;
}
