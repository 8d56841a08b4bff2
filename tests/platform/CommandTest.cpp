/*
 * Checks how a command id finds its handler on a route of targets. Route lines up five logging
 * targets behind one CCommandRouter; a test registers handlers on some of them, sends ids and
 * compares the shared log, whose entries read "target:id". The route is a callback asked for
 * afresh, so clearing viewActive changes what later sends reach. Further tests cover update
 * handlers that block a command, the hook run ahead of document-changing commands, and delivery
 * through Qt's event loop.
 */
#include "platform/CCmdTarget.h"
#include "platform/CCommandRouter.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A target that logs which of its handlers ran, with public access to its table.
class CLogTarget : public CCmdTarget {
public:
    CLogTarget(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log)
    {
    }
    void Handle(std::uint32_t id, Kind kind = Kind::plain)
    {
        OnCommand(
            id, [this, id] { m_log.push_back(m_name + ":" + std::to_string(id)); }, kind);
    }
    void HandleRange(std::uint32_t first, std::uint32_t last)
    {
        OnCommandRange(first, last, [this](std::uint32_t id) {
            m_log.push_back(m_name + ":" + std::to_string(id));
        });
    }
    using CCmdTarget::OnUpdateCommand;
    using CCmdTarget::OnUpdateCommandRange;

    std::string m_name;
    std::vector<std::string>& m_log;
};

// The order of the members matters: log comes first because the targets keep a reference to it,
// and the router goes last so that it is destroyed before the targets its route points to. The
// route callback holds this, so a Route must stay where it was built.
struct Route {
    std::vector<std::string> log;
    CLogTarget view{"view", log}, doc{"doc", log}, child{"child", log}, main{"main", log},
        app{"app", log};
    CCommandRouter router;
    bool viewActive = true;
    Route()
    {
        // With viewActive false the first two entries are null, and the router has to pass over
        // them to reach child.
        router.SetRoute([this] {
            return std::vector<CCmdTarget*>{viewActive ? &view : nullptr,
                                            viewActive ? &doc : nullptr, &child, &main, &app};
        });
    }
};

} // namespace

TEST(CommandRouting, FirstTargetOnTheRouteWins)
{
    Route r;
    r.app.Handle(100);
    r.main.Handle(100);
    r.child.Handle(100);
    r.doc.Handle(100);
    r.view.Handle(100);
    r.app.Handle(101);
    r.main.Handle(101);
    r.doc.Handle(102);
    r.child.Handle(102);

    EXPECT_TRUE(r.router.SendCommand(100));
    EXPECT_TRUE(r.router.SendCommand(101));
    EXPECT_TRUE(r.router.SendCommand(102));
    EXPECT_EQ(r.log, (std::vector<std::string>{"view:100", "main:101", "doc:102"}));

    // Without an active view the document is off the route too.
    r.log.clear();
    r.viewActive = false;
    EXPECT_TRUE(r.router.SendCommand(100));
    EXPECT_TRUE(r.router.SendCommand(102));
    EXPECT_EQ(r.log, (std::vector<std::string>{"child:100", "child:102"}));
}

TEST(CommandRouting, RangeHandlersGetTheIdAndUpdateHandlersDecide)
{
    Route r;
    r.view.HandleRange(33050, 33080);
    r.main.Handle(33060); // behind the view's range: never reached
    int checked = -1;
    r.view.OnUpdateCommandRange(33050, 33080, [&](CCmdUI& ui) {
        ui.SetRadio(ui.m_nID == 33051);
        ui.Enable(ui.m_nID != 33052);
        checked = static_cast<int>(ui.m_nID);
    });
    EXPECT_TRUE(r.router.SendCommand(33060));
    EXPECT_EQ(r.log, (std::vector<std::string>{"view:33060"}));

    const CCmdUI a = r.router.UpdateCommand(33051);
    EXPECT_EQ(checked, 33051);
    EXPECT_EQ(a.m_radio, true);
    EXPECT_EQ(a.m_enabled, true);
    // A command its update handler disables does not run, even when sent directly.
    EXPECT_EQ(r.router.UpdateCommand(33052).m_enabled, false);
    // The id lies in the handled range, so the refusal can come only from the update handler,
    // which SendCommand consults before it runs anything.
    EXPECT_FALSE(r.router.SendCommand(33052));
    EXPECT_EQ(r.log.size(), 1u);
}

TEST(CommandRouting, CommandWithoutHandlerIsDisabled)
{
    Route r;
    r.app.Handle(57600);
    // An update handler that only sets the check leaves the command enabled.
    r.main.OnUpdateCommand(32822, [](CCmdUI& ui) { ui.SetCheck(1); });
    r.main.Handle(32822);
    struct Case {
        std::uint32_t id;
        bool enabled;
    };
    for (const Case& c : {Case{57600, true}, Case{57601, false}, Case{32822, true}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(r.router.UpdateCommand(c.id).m_enabled, c.enabled);
        EXPECT_EQ(r.router.SendCommand(c.id), c.enabled);
    }
    EXPECT_EQ(r.router.UpdateCommand(32822).m_check, 1);
}

TEST(CommandRouting, DocumentCommandsCancelTheToolFirst)
{
    Route r;
    r.view.Handle(32905, CCmdTarget::Kind::changesDocument);
    r.view.Handle(32956);
    // The hook depends on the kind given at registration: 32956 is plain by default and logs no
    // "cancel tool", while 32905 does.
    r.router.SetBeforeDocumentCommand([&] { r.log.push_back("cancel tool"); });
    r.router.SendCommand(32956);
    r.router.SendCommand(32905);
    EXPECT_EQ(r.log, (std::vector<std::string>{"view:32956", "cancel tool", "view:32905"}));
}

TEST(CommandRouting, PostedCommandArrivesAfterTheCurrentEvent)
{
    Route r;
    r.view.Handle(32793);
    bool seenInEvent = true;
    QTimer::singleShot(0, [&] {
        r.router.PostCommand(32793);
        r.log.push_back("event done");
        seenInEvent = false;
    });
    // Stops as soon as both entries are in; the limit of ten rounds makes a lost command fail the
    // test instead of hanging it.
    for (int i = 0; i < 10 && r.log.size() < 2; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(seenInEvent);
    EXPECT_EQ(r.log, (std::vector<std::string>{"event done", "view:32793"}));
}
