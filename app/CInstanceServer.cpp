#include "app/CInstanceServer.h"

#include "app/CAppCommandLineInfo.h"
#include "app/CAutomationBus.h"
#include "app/CDeferredMessages.h"
#include "app/CTavopcbApp.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CScrollView.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>

namespace {

// The answer comes once the boards are open, and waits while the running program shows a modal
// dialog: long enough for a big board and a user who takes a while to answer a box.
constexpr int kForwardTimeoutMs = 600000;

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

CInstanceServer::Handed CInstanceServer::Forward(const QDBusConnection& connection,
                                                 const QStringList& arguments)
{
    if (!connection.isConnected())
        return Handed::notTaken;
    const QString owner = connection.interface()->serviceOwner(CAutomationBus::kService).value();
    if (owner.isEmpty())
        return Handed::notTaken;
    CAppCommandLineInfo info;
    info.Parse(arguments);
    QDBusMessage call =
        QDBusMessage::createMethodCall(owner, kPath, kInterface, QStringLiteral("Open"));
    call.setArguments({info.ResolvedArguments()});
    const QDBusMessage reply = connection.call(call, QDBus::Block, kForwardTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Taken, but no answer came: the running program may be opening the boards still.
        if (reply.errorName() == QDBusError::errorString(QDBusError::NoReply)) {
            std::fprintf(stderr, "tavopcb: the running program did not answer\n");
            return Handed::failed;
        }
        return Handed::notTaken;
    }
    for (const QString& text : reply.arguments().value(1).toStringList())
        std::fprintf(stderr, "tavopcb: %s\n", text.toLocal8Bit().constData());
    // A program that answers nothing took the command line without saying how it went.
    const QVariant opened = reply.arguments().value(0);
    return !opened.isValid() || opened.toBool() ? Handed::opened : Handed::failed;
}

bool CInstanceServer::Open(const QStringList& arguments, const QDBusMessage& message, QStringList&)
{
    message.setDelayedReply(true);
    // Opened from the event loop, so that this call returns to the bus at once; the answer is
    // sent when the boards are open.
    m_held.Hold([this, arguments, message] {
        if (m_activate)
            m_activate();
        // A failure's box waits for nobody: the later start is answered first.
        CDeferredMessages deferred(GetUiServices());
        CTavopcbApp::ForwardedOpen result;
        {
            const CUiServicesScope scope(&deferred);
            result = m_app.OpenForwardedCommandLine(arguments);
        }
        if (result.pLast)
            ActivateDocumentFrame(*result.pLast);
        const std::vector<CDeferredMessages::Message> messages = deferred.Take();
        QStringList texts;
        for (const CDeferredMessages::Message& m : messages)
            texts << m.text;
        m_connection.send(message.createReply({!result.failed, texts}));
        for (const CDeferredMessages::Message& m : messages)
            GetUiServices().ShowMessage(m.text, m.icon, m.caption);
    });
    return false;
}
