#pragma once

#include "app/CDeferredMessages.h"
#include "app/CHeldCalls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CTavoPCBAutomation;
class CTavopcbApp;
class QDBusServiceWatcher;

// The automation object on the session bus: service and interface "tavopcb.AppControl",
// object "/AppControl", with the properties csNetlist (s), nNetlistFormat (n), csID (s) and
// csFileName (s) and the methods ImportNetlist (b), HighlightObject (b), OpenDocument (i) and
// Show. Each calling connection has an object of its own, as each client made its own; it is
// dropped when that connection leaves the bus. A method that changes documents waits while
// the program runs a nested loop (a modal dialog, a popup) and replies when it ends; no call
// shows a message before it has replied, and none waits for the user afterwards.
class CAutomationBus : public QDBusVirtualObject {
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("tavopcb.AppControl");
    static inline const QString kInterface = QStringLiteral("tavopcb.AppControl");
    static inline const QString kPath = QStringLiteral("/AppControl");

    explicit CAutomationBus(CTavopcbApp& app);
    ~CAutomationBus() override;

    // Registers the object and takes the service name on the connection; false when the bus
    // cannot be reached or another program holds the name.
    bool Publish(const QDBusConnection& connection);
    // Called once no caller is left (the program then ends when nothing else keeps it).
    void SetLastCallerGone(std::function<void()> handler) { m_lastCallerGone = std::move(handler); }
    // Whether the user sees the program now; without it the program counts as unseen, and a
    // call's messages go to the output window instead of message boxes, and to boxes too once
    // a later call finds the program shown.
    void SetWindowShown(std::function<bool()> shown) { m_windowShown = std::move(shown); }
    std::size_t CallerCount() const { return m_objects.size(); }
    // Puts up the messages kept while nobody saw the program, once it is shown.
    void ShowKeptMessages() { PassOn({}); }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    CTavoPCBAutomation& ObjectFor(const QString& caller);
    void OnCallerGone(const QString& caller);
    bool HandleProperties(const QDBusMessage& message, const QDBusConnection& connection);
    // Runs a method call now; its reply goes before any message box it raised.
    void RunMethod(const QDBusMessage& message, const QDBusConnection& connection);
    // The messages a call held back, once its reply has gone.
    void PassOn(std::vector<CDeferredMessages::Message> messages);

    CTavopcbApp& m_app;
    std::map<QString, std::unique_ptr<CTavoPCBAutomation>> m_objects; // by caller
    QDBusServiceWatcher* m_pWatcher = nullptr;
    CHeldCalls m_held; // the method calls that came during a nested loop
    std::function<void()> m_lastCallerGone;
    std::function<bool()> m_windowShown;
    // Messages of calls made while nobody saw the program, not yet shown in boxes.
    std::vector<CDeferredMessages::Message> m_unread;
};
