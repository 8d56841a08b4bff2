/*
 * These tests drive the program's D-Bus automation interface on bus daemons they start themselves.
 * The Automation fixture runs the application inside the test process, publishes it through one
 * connection and calls it through others. One thread is then both server and caller, so calls go
 * out asynchronously and Wait runs the event loop until the reply is in. The AutomationProgram
 * tests use the built executable instead, started by the daemon from its service file or directly,
 * and can block on a call because another process answers. A program started by the daemon is no
 * child of the test, so its end is read from /proc before its folders are removed.
 */
#include "app/CAutomationBus.h"
#include "app/CInstanceServer.h"
#include "app/CTavoPCBAutomation.h"
#include "model/cFootPrint.h"
#include "model/cText.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>

namespace {

// A session bus of the test's own: dbus-daemon started for the test and ended with it.
class PrivateBus {
public:
    // The environment given here is also what the daemon hands to the programs it starts from
    // service files, which is how a test chooses their home and data folders. A daemon that cannot
    // be started leaves the address empty, so callers check Address() before they connect.
    explicit PrivateBus(
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_daemon.setProcessEnvironment(environment);
        // With --nofork the daemon stays the child that QProcess knows, so the destructor's
        // terminate() reaches it. --print-address=1 writes the address to standard output, the
        // channel that readLine() reads below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            return;
        QElapsedTimer t;
        t.start();
        // Waiting for a complete line keeps a partly written address from being taken. The slices
        // of 100 ms let the limit of 5 s be checked between reads.
        while (!m_daemon.canReadLine() && t.elapsed() < 5000)
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Connections should be gone by now, because the bus ends here. Waiting collects the
        // child; a daemon that outlasts the 3 s is killed by the QProcess destructor.
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    const QString& Address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

bool HaveDaemon()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

// The program itself, as a user starts it: offscreen, with a home of its own, on the bus.
QProcessEnvironment ProgramEnvironment(const QString& busAddress, const QString& home)
{
    // Starting from the inherited environment keeps such things as the search path; insert()
    // replaces an inherited value of the same name. Home, configuration and data all point to one
    // folder, so that a started program does not read or write the settings of whoever runs the
    // tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    return env;
}

// Waits until the process has ended, this thread serving the bus meanwhile.
bool WaitForEnd(QProcess& process, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    // Each round gives both sides a turn: waitForFinished() notices the end of the process, and
    // processEvents() answers the calls it makes to the application in this one. Without the
    // second half, a start that hands its board to the fixture's program would wait for a reply
    // this thread never sends. A process that never started counts as ended, so callers check the
    // exit status and code as well.
    while (process.state() != QProcess::NotRunning && t.elapsed() < ms) {
        process.waitForFinished(20);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return process.state() == QProcess::NotRunning;
}

// Ends a program the test started and that may still run.
void EndProgram(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The polite request comes first so that the program can close down by itself; only after 5 s
    // without an end is it killed.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Waits until the process has ended: gone, or left for its parent (the bus daemon that
// started it) to reap. A test waits for a program the bus started before its folders go, as
// the program writes its settings into them on its way out.
bool WaitForEnd(uint pid, int ms = 30000)
{
    // QProcess can wait only for processes it started itself, so this overload polls /proc by
    // process id. A missing stat file means the process is gone.
    return WaitUntil(
        [pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return true;
            // The state follows the program's name, which is in brackets.
            const QByteArray line = stat.readAll();
            // For a line such as "812 (tavopcb) Z 790" the last bracket is followed by a space and
            // the state, so an offset of 2 gives "Z", an ended process not yet reaped. The last
            // bracket is searched because the name itself may contain one. An empty read gives no
            // state and is simply tried again.
            return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
        },
        ms);
}

// Waits for a call while this thread goes on serving the bus.
QDBusMessage Wait(const QDBusPendingCall& call, int ms = 10000)
{
    // A blocking call from this thread would stop the in-process server from ever answering it, so
    // the reply is awaited by running events. When the time runs out, reply() gives a message of
    // invalid type, which First turns into an invalid value.
    QDBusPendingCallWatcher watcher(call);
    QElapsedTimer t;
    t.start();
    while (!watcher.isFinished() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return watcher.reply();
}

// The application, its published object and its callers share one process and one private bus. The
// server and each client have connections of their own, so the automation sees the clients as
// separate callers.
class Automation : public AppShellFixture {
protected:
    void SetUp() override
    {
        // The skip comes before the address check, because without the executable m_bus has no
        // address and the test would fail instead. TearDown runs after a skip too, when the
        // application and the server do not exist yet, so everything it does must cope with null
        // pointers.
        if (!HaveDaemon())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(m_bus.Address().isEmpty());
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        // The application must be running before the automation is built on it, and the connection
        // must exist before the object is published on it. TearDown takes these apart in the
        // opposite order.
        m_server = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("tavo-server")));
        m_automation = std::make_unique<CAutomationBus>(*m_app);
        ASSERT_TRUE(m_automation->Publish(*m_server));
    }
    void TearDown() override
    {
        // The automation goes first because it was built on the application and published on the
        // connection. Dropping m_server and then the name in Qt's list removes both references,
        // which lets the connection close. The application itself is closed last, by the base
        // class.
        m_automation.reset();
        m_server.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tavo-server"));
        for (const QString& name : m_clients)
            QDBusConnection::disconnectFromBus(name);
        AppShellFixture::TearDown();
    }
    QDBusConnection Client(const QString& name)
    {
        // Names are remembered so that TearDown can disconnect them even if the test stopped at a
        // failed assertion. Use a new name for each caller: Qt returns the existing connection for
        // a name it already knows, and two callers would become one.
        m_clients.append(name);
        return QDBusConnection::connectToBus(m_bus.Address(), name);
    }
    // This only builds the message; nothing is sent until asyncCall(). The default interface is
    // the program's own, while the property and introspection calls name a standard interface on
    // the same object.
    static QDBusMessage Call(const QString& method, const QVariantList& args = {},
                             const QString& interface = CAutomationBus::kInterface)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(CAutomationBus::kService,
                                                        CAutomationBus::kPath, interface, method);
        m.setArguments(args);
        return m;
    }
    // The standard Set call takes its value as a D-Bus variant, hence the QDBusVariant wrapper.
    // The type inside still counts: nNetlistFormat is declared as "n", so tests pass a qint16 and
    // not a plain int, which would travel as "i".
    static QDBusMessage Set(const QString& property, const QVariant& value)
    {
        return Call(
            QStringLiteral("Set"),
            {CAutomationBus::kInterface, property, QVariant::fromValue(QDBusVariant(value))},
            QStringLiteral("org.freedesktop.DBus.Properties"));
    }
    static QDBusMessage Get(const QString& property)
    {
        return Call(QStringLiteral("Get"), {CAutomationBus::kInterface, property},
                    QStringLiteral("org.freedesktop.DBus.Properties"));
    }
    // Methods return a plain value and Get returns a variant, so one layer of QDBusVariant is
    // removed when there is one. An error, a timeout or a reply without arguments gives an invalid
    // QVariant, which reads as 0, false or an empty string.
    static QVariant First(const QDBusMessage& reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        QVariant v = reply.arguments().front();
        if (v.canConvert<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        return v;
    }
    int Boards() const
    {
        return static_cast<int>(m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments().size());
    }

    // The bus is the first member, so it is built before SetUp needs its address and destroyed
    // after the other members of this class, the connection and the automation among them.
    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_server;
    std::unique_ptr<CAutomationBus> m_automation;
    QStringList m_clients;
    CScriptedUiServices m_ui;
    // The scope holds the address of m_ui and must stay declared after it. As a member it is in
    // force before SetUp starts the program and until after TearDown, so messages from starting
    // and closing are recorded too instead of opening boxes.
    CUiServicesScope m_uiScope{&m_ui};
};

TEST_F(Automation, IntrospectionShowsTheFourPropertiesAndFourMethodsWithTheirTypes)
{
    QDBusConnection client = Client(QStringLiteral("c1"));
    const QString xml =
        First(Wait(client.asyncCall(Call(QStringLiteral("Introspect"), {},
                                         QStringLiteral("org.freedesktop.DBus.Introspectable")))))
            .toString();
    // The fragments end before the attributes and annotations that may follow, so they fix only
    // name, type and direction: "s" is a string, "n" a 16-bit integer, "b" a truth value and "i" a
    // 32-bit integer.
    for (const char* part :
         {"<property name=\"csNetlist\" type=\"s\"", "<property name=\"nNetlistFormat\" type=\"n\"",
          "<property name=\"csID\" type=\"s\"", "<property name=\"csFileName\" type=\"s\"",
          "<method name=\"ImportNetlist\"><arg type=\"b\" direction=\"out\"/>",
          "<method name=\"HighlightObject\"><arg type=\"b\" direction=\"out\"/>",
          "<method name=\"OpenDocument\"><arg type=\"i\" direction=\"out\"/>",
          "<method name=\"Show\"/>"})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(part))) << part;
    // Properties can be counted over the whole text, as the standard interfaces listed beside the
    // program's own declare none. They do declare methods, so the methods are counted only between
    // the start and end tags of the program's interface.
    EXPECT_EQ(xml.count(QStringLiteral("<property ")), 4);
    const int start = xml.indexOf(QStringLiteral("<interface name=\"tavopcb.AppControl\">"));
    const int end = xml.indexOf(QStringLiteral("</interface>"), start);
    EXPECT_EQ(xml.mid(start, end - start).count(QStringLiteral("<method ")), 4);
}

TEST_F(Automation, OpenDocumentOpensBoardsAndAMissingFilesMessageWaitsUntilTheProgramIsShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.pcb"));
    // Saving the start board gives OpenDocument a real file to read. All boards are then closed,
    // so that the counts below start from zero.
    ASSERT_TRUE(FirstBoard()->OnSaveDocument(path));
    m_app->GetDocManager().CloseAllDocuments();
    QCoreApplication::processEvents();
    ASSERT_EQ(Boards(), 0);

    QDBusConnection client = Client(QStringLiteral("c1"));
    // OpenDocument takes no arguments: it uses the csFileName this caller has set before. The
    // value stays set between calls, which is why the call can simply be repeated below.
    ASSERT_EQ(Wait(client.asyncCall(Set(QStringLiteral("csFileName"), path))).type(),
              QDBusMessage::ReplyMessage);
    const int id = First(Wait(client.asyncCall(Call(QStringLiteral("OpenDocument"))))).toInt();
    EXPECT_NE(id, 0);
    EXPECT_EQ(Boards(), 1);
    // The board already open comes back as it is, with its id.
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("OpenDocument"))))).toInt(), id);
    EXPECT_EQ(Boards(), 1);

    // An empty file name asks for a new untitled board, which gets an id different from 0 and from
    // that of the saved one.
    Wait(client.asyncCall(Set(QStringLiteral("csFileName"), QString())));
    const int untitled =
        First(Wait(client.asyncCall(Call(QStringLiteral("OpenDocument"))))).toInt();
    EXPECT_NE(untitled, 0);
    EXPECT_NE(untitled, id);
    EXPECT_EQ(Boards(), 2);

    // The failure's message waits for the reply. Nobody sees the program here, so it goes to
    // the output window; the next ImportNetlist empties that window, which lost it: it is kept
    // until the window is shown, when the next call puts it up in a box that does not wait.
    const QString netlist = dir.filePath(QStringLiteral("eagle.net"));
    ASSERT_TRUE(WriteTestFile(netlist, "Netlist\n;\nGND C1 2\n    U1 7\n;\n"));
    Wait(client.asyncCall(
        Set(QStringLiteral("csFileName"), dir.filePath(QStringLiteral("none.pcb")))));
    Wait(client.asyncCall(Set(QStringLiteral("csNetlist"), netlist)));
    Wait(client.asyncCall(Set(QStringLiteral("nNetlistFormat"), QVariant::fromValue<qint16>(7))));
    // The fixture decides here whether the window counts as shown, so one running program can play
    // both the hidden and the visible case.
    m_automation->SetWindowShown([] { return false; });
    m_ui.ClearRecord();
    // The count before the call is kept, so the check below asks for exactly one new line whatever
    // the output window held already.
    const QStringList output = m_ui.OutputMessages();
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("OpenDocument"))))).toInt(), 0);
    EXPECT_TRUE(m_ui.Messages().empty());
    ASSERT_EQ(m_ui.OutputMessages().size(), output.size() + 1);
    EXPECT_TRUE(m_ui.OutputMessages().back().startsWith(QStringLiteral("Failed to open document.")))
        << m_ui.OutputMessages().back().toStdString();
    // The import works although the open before it failed, and the kept message must not come up
    // as a box while the window still counts as hidden.
    EXPECT_TRUE(First(Wait(client.asyncCall(Call(QStringLiteral("ImportNetlist"))))).toBool());
    EXPECT_TRUE(m_ui.Messages().empty());

    m_automation->SetWindowShown([] { return true; });
    // The window now counts as shown, and Show is the next call, the one that brings up the kept
    // message. The record was cleared before the failure, so exactly one box is expected.
    Wait(client.asyncCall(Call(QStringLiteral("Show"))));
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(m_ui.LastMessage().startsWith(QStringLiteral("Failed to open document.")))
        << m_ui.LastMessage().toStdString();
    // Shown once; a failure now is a box of its own at once.
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("OpenDocument"))))).toInt(), 0);
    EXPECT_EQ(m_ui.Messages().size(), 2u);
    // The count stays at 2, one box for the kept failure and one for the direct one: a message
    // already shown must not be kept for another round.
    Wait(client.asyncCall(Call(QStringLiteral("Show"))));
    EXPECT_EQ(m_ui.Messages().size(), 2u);
}

TEST_F(Automation, HighlightObjectFindsTheComponentOfTheActiveBoard)
{
    QDBusConnection client = Client(QStringLiteral("c1"));
    // With no board open there is nothing to search, and the call must answer false. csID is set
    // now and still holds after the new board is made, so the next call looks for U1 without
    // setting it again.
    m_app->GetDocManager().CloseAllDocuments();
    QCoreApplication::processEvents();
    Wait(client.asyncCall(Set(QStringLiteral("csID"), QStringLiteral("U1"))));
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("HighlightObject"))))).toBool(),
              false);

    ASSERT_NE(m_app->OnFileNew(), nullptr);
    QCoreApplication::processEvents();
    auto* pBoard = FirstBoard();
    auto pFootprint = std::make_unique<cFootPrint>();
    pFootprint->SetId(QStringLiteral("U1"));
    // The pointer is taken before the move, which hands the footprint to the board and leaves
    // pFootprint null. The flag is read through it later.
    cFootPrint* pU1 = pFootprint.get();
    pBoard->AddObject(std::move(pFootprint), 0);
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("HighlightObject"))))).toBool(),
              true);
    // The highlight is visible as the kFlagDRCError bit on the component, so the test checks the
    // object itself as well as the returned value.
    EXPECT_NE(pU1->GetFlags() & cPCBObject::kFlagDRCError, 0u);
    Wait(client.asyncCall(Set(QStringLiteral("csID"), QStringLiteral("U99"))));
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("HighlightObject"))))).toBool(),
              false);
}

TEST_F(Automation, ImportNetlistMakesABoardWhateverTheResult)
{
    QTemporaryDir dir;
    const QString netlist = dir.filePath(QStringLiteral("eagle.net"));
    ASSERT_TRUE(WriteTestFile(netlist, "Netlist\n;\nGND C1 2\n    U1 7\n;\nVCC U1 14\n   C1 1\n"));
    QDBusConnection client = Client(QStringLiteral("c1"));
    // The board opened at start is counted in, so the checks use differences: the import that
    // fails with format 9 adds one board, and the one that succeeds with format 7 adds a second.
    const int before = Boards();
    Wait(client.asyncCall(Set(QStringLiteral("csNetlist"), netlist)));
    Wait(client.asyncCall(Set(QStringLiteral("nNetlistFormat"), QVariant::fromValue<qint16>(9))));
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("ImportNetlist"))))).toBool(), false);
    EXPECT_EQ(Boards(), before + 1);
    Wait(client.asyncCall(Set(QStringLiteral("nNetlistFormat"), QVariant::fromValue<qint16>(7))));
    EXPECT_EQ(First(Wait(client.asyncCall(Call(QStringLiteral("ImportNetlist"))))).toBool(), true);
    EXPECT_EQ(Boards(), before + 2);
}

TEST_F(Automation, EachConnectionHasItsOwnPropertiesDroppedWhenItLeaves)
{
    // A connection closes once no object refers to it.
    std::optional<QDBusConnection> a = Client(QStringLiteral("ca"));
    std::optional<QDBusConnection> b = Client(QStringLiteral("cb"));
    // Both callers set the same property to different values before either reads it. Storage
    // shared between them would give "C7" to both.
    Wait(a->asyncCall(Set(QStringLiteral("csID"), QStringLiteral("R1"))));
    Wait(b->asyncCall(Set(QStringLiteral("csID"), QStringLiteral("C7"))));
    EXPECT_EQ(First(Wait(a->asyncCall(Get(QStringLiteral("csID"))))).toString(),
              QStringLiteral("R1"));
    EXPECT_EQ(First(Wait(b->asyncCall(Get(QStringLiteral("csID"))))).toString(),
              QStringLiteral("C7"));
    EXPECT_EQ(m_automation->CallerCount(), 2u);

    bool gone = false;
    m_automation->SetLastCallerGone([&gone] { gone = true; });
    // Two references keep the connection open, this object and the entry in Qt's list of names.
    // Both must go before the bus sees the caller leave.
    a.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("ca"));
    QElapsedTimer t;
    t.start();
    // The bus reports the departure as a message, so the count drops only once this thread has
    // processed it. After the first departure one caller remains, and the callback for the last
    // one must not have run.
    while (m_automation->CallerCount() != 1 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(m_automation->CallerCount(), 1u);
    EXPECT_FALSE(gone);
    b.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("cb"));
    t.restart();
    while (!gone && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(gone);
}

TEST_F(Automation, ACallDuringAModalDialogIsAnsweredAfterItCloses)
{
    QDBusConnection client = Client(QStringLiteral("c1"));
    Wait(client.asyncCall(Set(QStringLiteral("csFileName"), QString())));
    const int before = Boards();
    QDialog dialog(Frame());
    bool answeredWhileOpen = false;
    // The starting value of -1 can never equal a count of boards, so the check fails if the timer
    // did not run.
    int boardsWhileOpen = -1;
    // The call is sent before the dialog opens, so it arrives while exec() runs its nested event
    // loop, where it must be held back.
    QDBusPendingCall pending = client.asyncCall(Call(QStringLiteral("OpenDocument")));
    auto* pWatcher = new QDBusPendingCallWatcher(pending, &dialog);
    // The 400 ms give the call time to arrive under the open dialog. The state is recorded before
    // accept(), because afterwards the held call may run at any moment.
    QTimer::singleShot(400, &dialog, [&] {
        answeredWhileOpen = pWatcher->isFinished();
        boardsWhileOpen = Boards();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_FALSE(answeredWhileOpen);
    EXPECT_EQ(boardsWhileOpen, before);
    // With the dialog closed, running the event loop again lets the held call go through: it opens
    // its board and answers with an id.
    const QDBusMessage reply = Wait(pending);
    EXPECT_NE(First(reply).toInt(), 0);
    EXPECT_EQ(Boards(), before + 1);
}

// The environment of the program started by its service file on a bus of the test's own,
// without a display and with its settings in the home folder given.
QProcessEnvironment ProgramEnvironment(const QString& home)
{
    // The two-argument form needs an address, but the daemon does not exist yet at this point. The
    // variable is removed again, because the daemon gives the programs it starts its own address.
    QProcessEnvironment env = ProgramEnvironment(QString(), home);
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // A session daemon looks for service files in dbus-1/services below these folders, so this
    // entry makes it find the one from the build.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral(TAVO_BUILD_DIR "/share"));
    return env;
}

// This and ProgramSet are the counterparts of Call and Set for tests without the fixture. They too
// only build messages; the caller sends them with a blocking call.
QDBusMessage ProgramCall(const QString& method, const QVariantList& args = {},
                         const QString& interface = CAutomationBus::kInterface)
{
    QDBusMessage m = QDBusMessage::createMethodCall(CAutomationBus::kService, CAutomationBus::kPath,
                                                    interface, method);
    m.setArguments(args);
    return m;
}

QDBusMessage ProgramSet(const QString& property, const QVariant& value)
{
    return ProgramCall(
        QStringLiteral("Set"),
        {CAutomationBus::kInterface, property, QVariant::fromValue(QDBusVariant(value))},
        QStringLiteral("org.freedesktop.DBus.Properties"));
}

// A later start of the program hands its board over to the program that holds the name and
// ends: started twice with one board (named relative to its folder), the program has the board
// open once, brought to the front the second time over the board made meanwhile.
TEST_F(Automation, ALaterStartHandsItsBoardOverAndAnOpenBoardIsBroughtToTheFront)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.pcb"));
    AddTwoPadFootprint(*FirstBoard(), "R1", 10000, 10000);
    ASSERT_TRUE(FirstBoard()->OnSaveDocument(path));
    m_app->GetDocManager().CloseAllDocuments();
    QCoreApplication::processEvents();
    int activations = 0;
    CInstanceServer instance(*m_app, [&activations] { ++activations; });
    ASSERT_TRUE(instance.Register(*m_server));
    // Adding the comparison counts 1 for each open board with this path, so a board opened twice
    // would give 2.
    const auto boardsOfPath = [&] {
        int n = 0;
        for (CDocument* pDocument : m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments())
            n += pDocument->GetPathName() == path;
        return n;
    };
    const auto activeIsTheBoard = [&] {
        CChildFrameBase* pFrame = Frame()->GetActiveChildFrame();
        return pFrame && pFrame->GetActiveDocument() &&
               pFrame->GetActiveDocument()->GetPathName() == path;
    };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        // A new board takes the front in each round. In the first round the saved board is not
        // open at all, in the second it is open behind the new one, so both opening and bringing
        // to the front are covered.
        m_app->OnFileNew();
        QCoreApplication::processEvents();
        ASSERT_FALSE(activeIsTheBoard());
        QTemporaryDir home;
        QProcess later;
        later.setProcessEnvironment(ProgramEnvironment(m_bus.Address(), home.path()));
        // The program gets only "board.pcb", which has a meaning in this working folder alone. The
        // hand-over must therefore pass on a path the running program can find from its own
        // folder.
        later.setWorkingDirectory(dir.path());
        later.start(QStringLiteral(TAVO_BUILD_DIR "/tavopcb"), {QStringLiteral("board.pcb")});
        ASSERT_TRUE(WaitForEnd(later)) << "the later start did not end";
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
        QElapsedTimer t;
        t.start();
        // The later start may be gone before this thread has handled everything it sent, so the
        // activation is awaited separately.
        while (activations < start && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(activations, start);
        EXPECT_EQ(boardsOfPath(), 1);
        EXPECT_TRUE(activeIsTheBoard());
    }
    // Two new boards, one from each round, and the saved board once make 3.
    EXPECT_EQ(Boards(), 3);
}

// A later start naming two boards handed over the first alone, and one whose board could not
// be opened ended with 0 as if it had been. Fixture: the program holding the name; later starts
// with two saved boards, then with a saved one and a missing one.
TEST_F(Automation, ALaterStartHandsOverEveryBoardAndEndsWithOneWhenABoardCannotBeOpened)
{
    QTemporaryDir dir;
    // One board is saved under both names; only the file names matter to this test. Closing it
    // afterwards leaves the later starts to open both files.
    for (const char* name : {"a.pcb", "b.pcb"})
        ASSERT_TRUE(FirstBoard()->OnSaveDocument(dir.filePath(QString::fromLatin1(name))));
    m_app->GetDocManager().CloseAllDocuments();
    QCoreApplication::processEvents();
    CInstanceServer instance(*m_app, [] {});
    ASSERT_TRUE(instance.Register(*m_server));
    const auto opened = [&] {
        QStringList paths;
        for (CDocument* pDocument : m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments())
            paths << QFileInfo(pDocument->GetPathName()).fileName();
        return paths;
    };
    // The rows build on each other: the second starts with a.pcb and b.pcb still open from the
    // first. Its expected list is therefore unchanged, as the missing file adds nothing and b.pcb
    // must not be opened twice.
    const struct {
        QStringList arguments;
        int exitCode;
        QStringList open;
    } starts[] = {
        {{"a.pcb", "b.pcb"}, 0, {"a.pcb", "b.pcb"}},
        {{"none.pcb", "b.pcb"}, 1, {"a.pcb", "b.pcb"}},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.arguments.join(QLatin1Char(' ')).toStdString());
        m_ui.ClearRecord();
        QTemporaryDir home;
        QProcess later;
        later.setProcessEnvironment(ProgramEnvironment(m_bus.Address(), home.path()));
        later.setWorkingDirectory(dir.path());
        later.start(QStringLiteral(TAVO_BUILD_DIR "/tavopcb"), start.arguments);
        ASSERT_TRUE(WaitForEnd(later)) << "the later start did not end";
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromLocal8Bit(later.readAllStandardError());
        EXPECT_EQ(later.exitCode(), start.exitCode) << err.toStdString();
        EXPECT_EQ(opened(), start.open);
        if (start.exitCode == 0) {
            EXPECT_TRUE(m_ui.Messages().empty());
            continue;
        }
        // The reason is said on both sides: in a box of the running program, which the later
        // start did not wait for, and on the later start's standard error.
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        EXPECT_TRUE(m_ui.LastMessage().startsWith(QStringLiteral("Failed to open document.")))
            << m_ui.LastMessage().toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("tavopcb: Failed to open document.")))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("none.pcb"))) << err.toStdString();
    }
}

// The program itself, started for automation on a bus of the test's own: its service file
// starts it at the first call, and it ends once its callers have left.
TEST(AutomationProgram, TheServiceFileStartsItAndItEndsWithItsLastCaller)
{
    if (!HaveDaemon())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const QString share = QStringLiteral(TAVO_BUILD_DIR "/share");
    // Without the service file the first call would merely fail at the bus, so its absence is
    // reported here by itself.
    ASSERT_TRUE(
        QFileInfo::exists(share + QStringLiteral("/dbus-1/services/tavopcb.AppControl.service")));
    QTemporaryDir home;
    // The home folder is declared before the bus and so outlives it. The daemon passes this
    // environment to the program, which is how the program comes to use that folder.
    PrivateBus bus(ProgramEnvironment(home.path()));
    ASSERT_FALSE(bus.Address().isEmpty());
    std::optional<QDBusConnection> a =
        QDBusConnection::connectToBus(bus.Address(), QStringLiteral("pa"));
    std::optional<QDBusConnection> b =
        QDBusConnection::connectToBus(bus.Address(), QStringLiteral("pb"));
    QDBusMessage set = QDBusMessage::createMethodCall(
        CAutomationBus::kService, CAutomationBus::kPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({CAutomationBus::kInterface, QStringLiteral("csID"),
                      QVariant::fromValue(QDBusVariant(QStringLiteral("A")))});
    // This first call makes the daemon start the program, so the 20 s cover its start as well.
    // Blocking is possible here, since the answer comes from another process.
    EXPECT_EQ(a->call(set, QDBus::Block, 20000).type(), QDBusMessage::ReplyMessage);
    set.setArguments({CAutomationBus::kInterface, QStringLiteral("csID"),
                      QVariant::fromValue(QDBusVariant(QStringLiteral("B")))});
    EXPECT_EQ(b->call(set, QDBus::Block, 20000).type(), QDBusMessage::ReplyMessage);
    QDBusMessage get = QDBusMessage::createMethodCall(
        CAutomationBus::kService, CAutomationBus::kPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({CAutomationBus::kInterface, QStringLiteral("csID")});
    // Caller a reads its value only after b has set another one, so the answer "A" shows that the
    // two are kept apart in the real program too.
    const QDBusMessage got = a->call(get, QDBus::Block, 5000);
    ASSERT_FALSE(got.arguments().isEmpty());
    EXPECT_EQ(got.arguments().front().value<QDBusVariant>().variant().toString(),
              QStringLiteral("A"));

    const QString owner = a->interface()->serviceOwner(CAutomationBus::kService).value();
    EXPECT_FALSE(owner.isEmpty());
    // The process id must be asked for while the program still owns the name; afterwards the bus
    // can no longer tell it.
    const uint pid = a->interface()->servicePid(CAutomationBus::kService).value();
    a.reset();
    b.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("pa"));
    QDBusConnection::disconnectFromBus(QStringLiteral("pb"));
    // Once both have left, the program ends and gives up its name.
    QDBusConnection watcher = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("pw"));
    QElapsedTimer t;
    t.start();
    // The watcher asks only the daemon about the name and calls nothing on the program's object.
    // No events are needed in this process, so the loop can just sleep between questions.
    while (watcher.interface()->isServiceRegistered(CAutomationBus::kService).value() &&
           t.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_FALSE(watcher.interface()->isServiceRegistered(CAutomationBus::kService).value());
    // The name can be free before the process has ended, and until then the program may still
    // write into the home folder, so this wait comes before the folder is removed.
    EXPECT_TRUE(WaitForEnd(pid)) << "the program still runs";
    QDBusConnection::disconnectFromBus(QStringLiteral("pw"));
}

// Started hidden with -Automation, the program held every later call behind the box of a failed
// OpenDocument that nobody could see or close. The failure now goes to the output window: the
// result says 0 and the next call is answered at once.
TEST(AutomationProgram, AFailedOpenLeavesNoBoxThatHoldsUpTheNextCall)
{
    if (!HaveDaemon())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QTemporaryDir home;
    const QString netlist = home.filePath(QStringLiteral("eagle.net"));
    {
        // The inner block closes the file, so its contents are written out before the program
        // reads them.
        QFile file(netlist);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Netlist\n;\nGND C1 2\n    U1 7\n;\nVCC U1 14\n   C1 1\n");
    }
    PrivateBus bus(ProgramEnvironment(home.path()));
    ASSERT_FALSE(bus.Address().isEmpty());
    uint pid = 0;
    {
        // The connection lives in this block so that its reference is gone when the name is
        // disconnected below. Only then does the program lose its last caller.
        QDBusConnection client = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("pf"));
        const auto set = [&](const QString& property, const QVariant& value) {
            return client.call(ProgramSet(property, value), QDBus::Block, 20000).type();
        };
        ASSERT_EQ(set(QStringLiteral("csFileName"), home.filePath(QStringLiteral("none.pcb"))),
                  QDBusMessage::ReplyMessage);
        // A box waiting for an answer would let this call run into its limit of 10 s; the reply
        // must come with 0 although the file does not exist.
        const QDBusMessage opened =
            client.call(ProgramCall(QStringLiteral("OpenDocument")), QDBus::Block, 10000);
        ASSERT_EQ(opened.type(), QDBusMessage::ReplyMessage) << opened.errorMessage().toStdString();
        EXPECT_EQ(opened.arguments().value(0).toInt(), 0);
        ASSERT_EQ(set(QStringLiteral("csNetlist"), netlist), QDBusMessage::ReplyMessage);
        ASSERT_EQ(set(QStringLiteral("nNetlistFormat"), QVariant::fromValue<qint16>(7)),
                  QDBusMessage::ReplyMessage);
        // A box that nobody closes would hold the call until it gives up.
        const QDBusMessage imported =
            client.call(ProgramCall(QStringLiteral("ImportNetlist")), QDBus::Block, 20000);
        ASSERT_EQ(imported.type(), QDBusMessage::ReplyMessage)
            << imported.errorMessage().toStdString();
        EXPECT_TRUE(imported.arguments().value(0).toBool());
        pid = client.interface()->servicePid(CAutomationBus::kService).value();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("pf"));
    // With its last caller gone the hidden program ends.
    EXPECT_TRUE(WaitForEnd(pid)) << "the program still runs";
}

// Two real programs: the second start with the same board hands it to the first and ends,
// and the first keeps the name.
TEST(AutomationProgram, ASecondStartWithTheSameBoardLeavesOneProgram)
{
    if (!HaveDaemon())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.pcb"));
    {
        // The board is built and saved without a running application, and the block destroys the
        // document before either program opens the file.
        CTavopcbDoc board;
        board.OnNewDocument();
        board.SetOutlineRect({0, 0, 50000, 40000});
        board.RecalcExtents();
        ASSERT_TRUE(board.OnSaveDocument(path));
    }
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    QDBusConnection watcher = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("pw"));
    QProcess first;
    first.setProcessEnvironment(ProgramEnvironment(bus.Address(), dir.path()));
    first.start(QStringLiteral(TAVO_BUILD_DIR "/tavopcb"), {path});
    ASSERT_TRUE(first.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    // The wait also stops when the first program ends early, so a failed start is reported at once
    // and not after 20 s.
    while (!watcher.interface()->isServiceRegistered(CAutomationBus::kService).value() &&
           first.state() != QProcess::NotRunning && t.elapsed() < 20000)
        QThread::msleep(50);
    ASSERT_TRUE(watcher.interface()->isServiceRegistered(CAutomationBus::kService).value())
        << "the first program did not take the name";
    const auto ownerPid = [&] {
        return watcher.interface()->servicePid(CAutomationBus::kService).value();
    };
    EXPECT_EQ(ownerPid(), static_cast<uint>(first.processId()));

    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment(bus.Address(), dir.path()));
    second.start(QStringLiteral(TAVO_BUILD_DIR "/tavopcb"), {path});
    // A plain wait is enough here: the program answering the second start is the other process,
    // not this thread.
    EXPECT_TRUE(second.waitForFinished(30000)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0);
    // A limit of 0 only brings the known state up to date; false means the first program is still
    // running.
    EXPECT_FALSE(first.waitForFinished(0));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(ownerPid(), static_cast<uint>(first.processId()));
    // This does nothing if the second start has ended as expected, and stops it if the check above
    // failed. The first program was not started for automation and has to be ended here.
    EndProgram(second);
    EndProgram(first);
    QDBusConnection::disconnectFromBus(QStringLiteral("pw"));
}

// A look at the interface alone starts the program for automation; with no caller of its
// object it ends on its own rather than waiting hidden for ever.
TEST(AutomationProgram, AnIntrospectionAloneLeavesNoProgramRunning)
{
    if (!HaveDaemon())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QTemporaryDir home;
    PrivateBus bus(ProgramEnvironment(home.path()));
    ASSERT_FALSE(bus.Address().isEmpty());
    uint pid = 0;
    {
        QDBusConnection client = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("pi"));
        // Introspection is a call to the service name like any other, so it starts the program,
        // but it sets no property and calls no method of the program's own interface.
        const QDBusMessage reply = client.call(
            QDBusMessage::createMethodCall(CAutomationBus::kService, CAutomationBus::kPath,
                                           QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                           QStringLiteral("Introspect")),
            QDBus::Block, 20000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        pid = client.interface()->servicePid(CAutomationBus::kService).value();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("pi"));
    QDBusConnection watcher = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("pw"));
    QElapsedTimer t;
    t.start();
    // The limit follows the program's own idle time, with 15 s added for starting and closing, so
    // changing kAutomationIdleMs needs no change here.
    while (watcher.interface()->isServiceRegistered(CAutomationBus::kService).value() &&
           t.elapsed() < CAppShell::kAutomationIdleMs + 15000)
        QThread::msleep(50);
    EXPECT_FALSE(watcher.interface()->isServiceRegistered(CAutomationBus::kService).value())
        << "the program started for the introspection still runs";
    EXPECT_TRUE(WaitForEnd(pid)) << "the program still runs";
    QDBusConnection::disconnectFromBus(QStringLiteral("pw"));
}

} // namespace
