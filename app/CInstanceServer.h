#pragma once

#include "app/CHeldCalls.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <functional>

class CTavopcbApp;

// One program per user session: the program that holds the bus name "tavopcb.AppControl" also
// takes the command lines of programs started after it, on the object "/Instance" with the
// interface "tavopcb.Instance". A later start hands its command line over (Forward) and ends,
// so that one board is never open in two programs that save over each other.
class CInstanceServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "tavopcb.Instance")

public:
    static inline const QString kInterface = QStringLiteral("tavopcb.Instance");
    static inline const QString kPath = QStringLiteral("/Instance");

    // activate: brings the main window to the front.
    CInstanceServer(CTavopcbApp& app, std::function<void()> activate);
    ~CInstanceServer() override;

    // Registers the object on the connection (before the bus name is taken, so that a
    // command line sent at once finds it).
    bool Register(QDBusConnection& connection);

    // What became of a command line handed over.
    enum class Handed {
        notTaken, // no program took it: this one runs on its own
        opened,   // the running program opened every board named
        failed    // a board could not be opened, or the running program did not answer
    };
    // Hands the command line (the arguments after the program name, resolved against the
    // current folder) to the program that owns the bus name on the connection and waits for
    // its answer; what the running program said of a failure goes to the standard error.
    static Handed Forward(const QDBusConnection& connection, const QStringList& arguments);

public Q_SLOTS:
    // A later start's command line, its paths absolute: the boards are opened (a board
    // already open is brought to the front), the netlist read, and the main window activated.
    // The reply, sent once that is done (the values given here are never sent): whether every
    // board opened, and the messages said meanwhile, shown here too in boxes that do not wait.
    Q_SCRIPTABLE bool Open(const QStringList& arguments, const QDBusMessage& message,
                           QStringList& messages);

private:
    CTavopcbApp& m_app;
    std::function<void()> m_activate;
    // Command lines that came while a modal dialog or popup ran, opened once it has ended.
    CHeldCalls m_held;
    QDBusConnection m_connection{QString()};
};
