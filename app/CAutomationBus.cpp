/*
 * Answers D-Bus calls on one virtual object by giving each calling connection a CTavoPCBAutomation
 * of its own, made when first needed and dropped when the bus reports the connection gone.
 * handleMessage sorts the calls: property calls are answered at once, while method calls reach
 * RunMethod either directly or after waiting in m_held. RunMethod collects the messages a method
 * raises, sends the reply and then hands them to PassOn, which shows them or keeps them in
 * m_unread. Publish makes the watcher that ObjectFor registers callers with, so it has to come
 * before the first call.
 */
#include "app/CAutomationBus.h"

#include "app/CDeferredMessages.h"
#include "app/CTavoPCBAutomation.h"
#include "app/CTavopcbApp.h"

#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QVariantMap>

#include <limits>
#include <vector>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// An unknown name gives an invalid QVariant, which Get turns into an UnknownProperty error. The
// format is returned as qint16 so that it travels as D-Bus type n, as introspect declares it.
QVariant PropertyValue(const CTavoPCBAutomation& object, const QString& name)
{
    if (name == QLatin1String("csNetlist"))
        return object.m_csNetlist;
    if (name == QLatin1String("nNetlistFormat"))
        return QVariant::fromValue<qint16>(object.m_nNetlistFormat);
    if (name == QLatin1String("csID"))
        return object.m_csID;
    if (name == QLatin1String("csFileName"))
        return object.m_csFileName;
    return {};
}

// Changes nothing when it returns false. The format may come as anything toInt converts, but must
// fit 16 bits: 40000 is refused rather than wrapped to -25536. The three texts must arrive as
// QString, with no conversion.
bool SetPropertyValue(CTavoPCBAutomation& object, const QString& name, const QVariant& value)
{
    if (name == QLatin1String("nNetlistFormat")) {
        bool ok = false;
        const int v = value.toInt(&ok);
        if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            return false;
        object.m_nNetlistFormat = static_cast<std::int16_t>(v);
        return true;
    }
    if (value.metaType().id() != QMetaType::QString)
        return false;
    if (name == QLatin1String("csNetlist"))
        object.m_csNetlist = value.toString();
    else if (name == QLatin1String("csID"))
        object.m_csID = value.toString();
    else if (name == QLatin1String("csFileName"))
        object.m_csFileName = value.toString();
    else
        return false;
    return true;
}

// The names GetAll returns; one added here needs a branch in PropertyValue too, or the map would
// carry an invalid value, which cannot be sent over D-Bus.
const char* const kPropertyNames[] = {"csNetlist", "nNetlistFormat", "csID", "csFileName"};

} // namespace

CAutomationBus::CAutomationBus(CTavopcbApp& app) : m_app(app) {}

// Defined here because destroying m_objects needs the full CTavoPCBAutomation, which the header
// only forward-declares.
CAutomationBus::~CAutomationBus() = default;

bool CAutomationBus::Publish(const QDBusConnection& connection)
{
    if (!connection.isConnected())
        return false;
    QDBusConnection bus = connection;
    m_pWatcher =
        new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_pWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &CAutomationBus::OnCallerGone);
    // The object goes up before the name, so a client that waits for the name finds the object
    // already there.
    if (!bus.registerVirtualObject(kPath, this))
        return false;
    return bus.registerService(kService);
}

QString CAutomationBus::introspect(const QString&) const
{
    return QStringLiteral(
        "  <interface name=\"tavopcb.AppControl\">\n"
        "    <property name=\"csNetlist\" type=\"s\" access=\"readwrite\"/>\n"
        "    <property name=\"nNetlistFormat\" type=\"n\" access=\"readwrite\"/>\n"
        "    <property name=\"csID\" type=\"s\" access=\"readwrite\"/>\n"
        "    <property name=\"csFileName\" type=\"s\" access=\"readwrite\"/>\n"
        "    <method name=\"ImportNetlist\"><arg type=\"b\" direction=\"out\"/></method>\n"
        "    <method name=\"HighlightObject\"><arg type=\"b\" direction=\"out\"/></method>\n"
        "    <method name=\"OpenDocument\"><arg type=\"i\" direction=\"out\"/></method>\n"
        "    <method name=\"Show\"/>\n"
        "  </interface>\n");
}

CTavoPCBAutomation& CAutomationBus::ObjectFor(const QString& caller)
{
    auto it = m_objects.find(caller);
    if (it == m_objects.end()) {
        it = m_objects.emplace(caller, std::make_unique<CTavoPCBAutomation>(m_app)).first;
        if (m_pWatcher)
            m_pWatcher->addWatchedService(caller);
    }
    return *it->second;
}

void CAutomationBus::OnCallerGone(const QString& caller)
{
    if (m_pWatcher)
        m_pWatcher->removeWatchedService(caller);
    // erase returns 0 for a caller without an object, so the handler runs when the last object has
    // just gone, not whenever the map happens to be empty.
    if (m_objects.erase(caller) && m_objects.empty() && m_lastCallerGone)
        m_lastCallerGone();
}

bool CAutomationBus::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != kPath)
        return false;
    if (message.interface() == kPropertiesInterface)
        return HandleProperties(message, connection);
    // D-Bus lets a method call leave out its interface, so an empty one is taken as this object's;
    // returning false leaves the answer to Qt.
    if (!message.interface().isEmpty() && message.interface() != kInterface)
        return false;
    static const QStringList kMethods = {QStringLiteral("ImportNetlist"),
                                         QStringLiteral("HighlightObject"),
                                         QStringLiteral("OpenDocument"), QStringLiteral("Show")};
    if (!kMethods.contains(message.member()) || !message.arguments().isEmpty()) {
        connection.send(
            message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
        return true;
    }
    // Made before any waiting, because the held call later looks the caller up in m_objects to
    // tell whether it is still on the bus.
    ObjectFor(message.service());
    // Calls already waiting hold back a new one even after the nested loop has ended; otherwise it
    // would overtake them.
    if (CHeldCalls::InNestedLoop() || !m_held.IsEmpty()) {
        // Replied once the loop has ended, in the order the calls came; a caller that left
        // the bus meanwhile waits for nothing.
        m_held.Hold([this, message, connection] {
            if (m_objects.count(message.service()))
                RunMethod(message, connection);
        });
        return true;
    }
    RunMethod(message, connection);
    return true;
}

void CAutomationBus::RunMethod(const QDBusMessage& message, const QDBusConnection& connection)
{
    CTavoPCBAutomation& object = ObjectFor(message.service());
    CDeferredMessages deferred(GetUiServices());
    QVariant result;
    {
        // The scope ends before the reply is sent, so PassOn gets the previous services from
        // GetUiServices again, not the collecting ones.
        const CUiServicesScope scope(&deferred);
        const QString& member = message.member();
        if (member == QLatin1String("ImportNetlist"))
            result = object.ImportNetlist();
        else if (member == QLatin1String("HighlightObject"))
            result = object.HighlightObject();
        else if (member == QLatin1String("OpenDocument"))
            result = QVariant::fromValue<qint32>(object.OpenDocument());
        else
            object.Show();
    }
    connection.send(result.isValid() ? message.createReply(result) : message.createReply());
    PassOn(deferred.Take());
}

void CAutomationBus::PassOn(std::vector<CDeferredMessages::Message> messages)
{
    // For information only: the call has already acted on them. A program nobody sees writes
    // them to its output window and keeps them until it is shown (the next netlist import
    // empties that window); a shown one puts up boxes that do not wait, so that later calls
    // are answered while they are up.
    CUiServices& ui = GetUiServices();
    if (!m_windowShown || !m_windowShown()) {
        for (const CDeferredMessages::Message& m : messages)
            ui.OutputMessage(m.text + QLatin1Char('\n'));
        m_unread.insert(m_unread.end(), messages.begin(), messages.end());
        return;
    }
    // Kept messages go first: with two kept and one new, the boxes come in the order the messages
    // were raised. ShowKeptMessages passes an empty list, so just the kept ones appear.
    messages.insert(messages.begin(), m_unread.begin(), m_unread.end());
    m_unread.clear();
    for (const CDeferredMessages::Message& m : messages)
        ui.ShowMessage(m.text, m.icon, m.caption);
}

bool CAutomationBus::HandleProperties(const QDBusMessage& message,
                                      const QDBusConnection& connection)
{
    const QList<QVariant> args = message.arguments();
    const QString& member = message.member();
    const auto reply = [&](const QVariant& v) { connection.send(message.createReply(v)); };
    const auto fail = [&](QDBusError::ErrorType type, const QString& text) {
        connection.send(message.createErrorReply(type, text));
        return true;
    };
    if (args.isEmpty() || args.front().toString() != kInterface)
        return fail(QDBusError::UnknownInterface, QStringLiteral("No such interface"));
    CTavoPCBAutomation& object = ObjectFor(message.service());
    if (member == QLatin1String("GetAll")) {
        QVariantMap all;
        for (const char* name : kPropertyNames)
            all.insert(QString::fromLatin1(name), PropertyValue(object, QString::fromLatin1(name)));
        reply(all);
        return true;
    }
    if (args.size() < 2)
        return fail(QDBusError::InvalidArgs, QStringLiteral("Missing property name"));
    const QString name = args.at(1).toString();
    if (member == QLatin1String("Get") && args.size() == 2) {
        const QVariant value = PropertyValue(object, name);
        if (!value.isValid())
            return fail(QDBusError::UnknownProperty, QStringLiteral("No such property"));
        // Get's reply has the D-Bus type variant, hence the wrapping; GetAll's map needs none, as
        // its values are sent as variants already.
        reply(QVariant::fromValue(QDBusVariant(value)));
        return true;
    }
    if (member == QLatin1String("Set") && args.size() == 3) {
        // An argument that is not a D-Bus variant yields an invalid QVariant here, which
        // SetPropertyValue refuses.
        const QVariant value = args.at(2).value<QDBusVariant>().variant();
        if (!SetPropertyValue(object, name, value))
            return fail(QDBusError::InvalidArgs, QStringLiteral("Wrong property or value"));
        connection.send(message.createReply());
        return true;
    }
    return fail(QDBusError::UnknownMethod, QStringLiteral("No such method"));
}
