#include "app/CInstanceServer.h"

#include "app/CAppCommandLineInfo.h"
#include "app/CAutomationBus.h"
#include "app/CTavopcbApp.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CScrollView.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Long enough for a program that is busy starting or loading a big board.
constexpr int kForwardTimeoutMs = 20000;

void ActivateDocumentFrame(CDocument& document)
{
    for (CViewBase* pView : document.GetViews()) {
        auto* pScrollView = dynamic_cast<CScrollView*>(pView);
        auto* pFrame =
            pScrollView ? dynamic_cast<QMdiSubWindow*>(pScrollView->GetParentFrame()) : nullptr;
        if (pFrame && pFrame->mdiArea()) {
            if (pFrame->isMinimized())
                pFrame->showNormal();
            pFrame->mdiArea()->setActiveSubWindow(pFrame);
            return;
        }
    }
}

} // namespace

CInstanceServer::CInstanceServer(CTavopcbApp& app, std::function<void()> activate)
    : m_app(app), m_activate(std::move(activate))
{
}

CInstanceServer::~CInstanceServer()
{
    if (m_connection.isConnected())
        m_connection.unregisterObject(kPath);
}

bool CInstanceServer::Register(QDBusConnection& connection)
{
    if (!connection.isConnected() ||
        !connection.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    m_connection = connection;
    return true;
}

bool CInstanceServer::Forward(const QDBusConnection& connection, const QStringList& arguments)
{
    if (!connection.isConnected())
        return false;
    const QString owner = connection.interface()->serviceOwner(CAutomationBus::kService).value();
    if (owner.isEmpty())
        return false;
    CAppCommandLineInfo info;
    info.Parse(arguments);
    QDBusMessage call =
        QDBusMessage::createMethodCall(owner, kPath, kInterface, QStringLiteral("Open"));
    call.setArguments({info.ResolvedArguments()});
    const QDBusMessage reply = connection.call(call, QDBus::Block, kForwardTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void CInstanceServer::Open(const QStringList& arguments)
{
    // Opened from the event loop: the caller has its reply at once, and a board that fails
    // to open says so after it.
    m_held.Hold([this, arguments] {
        if (m_activate)
            m_activate();
        if (CDocument* pDocument = m_app.OpenForwardedCommandLine(arguments))
            ActivateDocumentFrame(*pDocument);
    });
}
