#include "UI/Popup/NotificationSurface.hpp"
#include "UI/Popup/UiThreadPresenter.hpp"

#include "MachineEvent/Event.hpp"
#include "UI/Popup/NotificationRequest.hpp"
#include "support/ChildProcess.hpp"
#include "support/TestSupport.hpp"

#include "UiFixtures.hpp"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <boost/filesystem/operations.hpp>

#include <atomic>
#include <future>
#include <mutex>

namespace {

using namespace Orvane;
using namespace OrvaneTest;
using Presenter = UI::UiThreadPresenter;

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

// A session bus of the test's own, with nothing on it that could be started on demand.
class PrivateBus
{
public:
    PrivateBus()
    {
        writeFile(m_folder / "bus.conf",
                  "<busconfig><type>session</type><listen>unix:path=" + (m_folder / "bus").string()
                      + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        m_daemon = std::make_unique<ChildProcess>(
            std::vector<std::string> {"dbus-daemon", "--config-file=" + (m_folder / "bus.conf").string(), "--nofork",
                                      "--nopidfile"},
            (m_folder / "bus.log").string());
        EXPECT_TRUE(waitUntil([this] { return boost::filesystem::exists(m_folder / "bus"); }));
    }
    ~PrivateBus() { QDBusConnection::disconnectFromBus(QStringLiteral("program")); }

    QString Address() const
    {
        return QStringLiteral("unix:path=") + QString::fromStdString((m_folder / "bus").string());
    }
    // The program's side of the bus.
    QDBusConnection Program() const { return QDBusConnection::connectToBus(Address(), QStringLiteral("program")); }

private:
    TempDir m_folder;
    std::unique_ptr<ChildProcess> m_daemon;
};

// Stands for the desktop's notification server, which cannot run here: takes notifications,
// numbering them from 1 as a newly started server does, and sends the user's answers. It answers on
// the bus's own thread.
class FakeServer : public QDBusVirtualObject
{
public:
    FakeServer(const QString& address, const QString& name)
        : m_name(name)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        EXPECT_TRUE(bus.registerVirtualObject(Path, this));
        EXPECT_TRUE(bus.registerService(Service));
    }
    ~FakeServer() override { Quit(); }

    void Quit()
    {
        if (std::exchange(m_running, false))
            QDBusConnection::disconnectFromBus(m_name);
    }

    // A server that hangs: it keeps its name and answers nothing.
    void Hang() { m_hanging = true; }

    void Send(const QString& signal, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(Path, Service, signal);
        message.setArguments(arguments);
        QDBusConnection(m_name).send(message);
    }

    std::vector<QVariantList> Notified() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_notified;
    }
    std::vector<uint> Closed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hanging)
            return true;
        QVariantList answer;
        if (message.member() == QStringLiteral("Notify")) {
            m_notified.push_back(message.arguments());
            answer << static_cast<uint>(m_notified.size());
        } else if (message.member() == QStringLiteral("CloseNotification")) {
            m_closed.push_back(message.arguments().value(0).toUInt());
        } else if (message.member() == QStringLiteral("GetCapabilities")) {
            answer << QStringList {QStringLiteral("actions"), QStringLiteral("body")};
        }
        return connection.send(message.createReply(answer));
    }

private:
    const QString m_name;
    bool m_running = true;
    std::atomic<bool> m_hanging {false};
    mutable std::mutex m_mutex;
    std::vector<QVariantList> m_notified;
    std::vector<uint> m_closed;
};

// The popup manager's side (Show on a thread of its own) over notifications on the private bus.
class NotificationSurfaceTest : public ::testing::Test
{
protected:
    NotificationSurfaceTest()
        : entryID(addQuietEntry(entries, L"127.0.0.1"))
    {
        for (const wchar_t* doc : {L"doc-1", L"doc-2", L"doc-3"})
            eventIDs.push_back(addEvent(entries, entryID, doc));
    }

    Presenter::Request request(std::size_t n)
    {
        MachineEvent::Event event(validProperty(L"127.0.0.1").GetMFP(), validProperty().GetUser(),
                                  entries.GetDB().GetEntry(entryID).ReadEventLog().GetEvent(eventIDs[n]).GetProperty());
        return Presenter::Request {entries, entryID, eventIDs[n], event};
    }

    // Shows the n-th event and waits until Show returns.
    Presenter::Result show(std::size_t n)
    {
        const Presenter::Request shown = request(n);
        auto result = std::async(std::launch::async, [this, shown] { return presenter.Show(shown); });
        // The deadline lies beyond the program's time-out for a server that hangs.
        EXPECT_TRUE(waitWithEvents(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::seconds(20)));
        return result.get();
    }

    bool isRead(std::size_t n)
    {
        const MonitoredEntry::EntryManager::ScopedLock lock(entries);
        return entries.GetDB().GetEntry(entryID).ReadEventLog().GetEvent(eventIDs[n]).IsRead();
    }

    PrivateBus bus;
    MonitoredEntry::EntryManager entries;
    const MonitoredEntry::Entry::ID entryID;
    std::vector<MonitoredEntry::Event::ID> eventIDs;
    std::vector<MonitoredEntry::Event::ID> detailsOpened;
    std::vector<MonitoredEntry::Event::ID> windowsOpened;
    int viewerOpened = 0;
    QObject ui;
    std::shared_ptr<UI::NotificationSurface> surface = std::make_shared<UI::NotificationSurface>(
        bus.Program(),
        UI::NotificationSurface::Hooks {
            [] { return QStringList {QStringLiteral("actions")}; },
            [this](const Presenter::Request& shown) { detailsOpened.push_back(shown.eventID); },
            [this](const Presenter::Request& shown, const UI::EventThumbnail&,
                   UI::UiThreadPresenter::Surface::Ended ended) {
                windowsOpened.push_back(shown.eventID);
                ended({});
            }});
    Presenter presenter {ui, surface, [this] { ++viewerOpened; }};
};

TEST_F(NotificationSurfaceTest, HandsEachOverAtOnceLeavesItToTheServerAndAnswersItsOwnEvent)
{
    FakeServer server(bus.Address(), QStringLiteral("server"));
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_NE(Presenter::ResultRead, show(n).code); // back before the user did anything
    ASSERT_EQ(3u, server.Notified().size());
    EXPECT_EQ(10000, server.Notified()[0].at(7).toInt()); // the entry's erase time is the expiry
    EXPECT_TRUE(server.Closed().empty());

    // Answers to older notifications reach their own events, whatever came after them.
    server.Send(QStringLiteral("NotificationClosed"), {2u, 2u}); // dismissed: read
    server.Send(QStringLiteral("ActionInvoked"), {1u, UI::NotificationRequest::Details});
    server.Send(QStringLiteral("NotificationClosed"), {3u, 1u}); // expired: stays unread
    ASSERT_TRUE(waitWithEvents([&] { return isRead(1) && detailsOpened.size() == 1; }));
    EXPECT_EQ(eventIDs[0], detailsOpened[0]);
    server.Send(QStringLiteral("ActionInvoked"), {3u, UI::NotificationRequest::Viewer}); // gone already
    server.Send(QStringLiteral("ActionInvoked"), {1u, UI::NotificationRequest::Details}); // answered already
    server.Send(QStringLiteral("NotificationClosed"), {3u, 2u});
    EXPECT_FALSE(waitWithEvents([&] { return isRead(2) || detailsOpened.size() > 1 || viewerOpened > 0; },
                                std::chrono::milliseconds(300)));
    EXPECT_FALSE(isRead(0));
}

TEST_F(NotificationSurfaceTest, ViewerAskedForFromAnOlderOneDiscardsTheNextAndAStopClosesTheShownOnes)
{
    FakeServer server(bus.Address(), QStringLiteral("server"));
    show(0);
    show(1);
    server.Send(QStringLiteral("ActionInvoked"), {1u, UI::NotificationRequest::Viewer});
    ASSERT_TRUE(waitWithEvents([&] { return viewerOpened == 1; }));
    EXPECT_TRUE(show(2).viewerRequested); // the viewer shows it: not announced
    EXPECT_EQ(2u, server.Notified().size());
    presenter.Close();
    EXPECT_TRUE(waitWithEvents([&] { return server.Closed() == std::vector<uint> {2u}; }));
}

TEST_F(NotificationSurfaceTest, AServerThatGoesTakesItsNotificationsAndTheNextGoesToTheNextServerOrAWindow)
{
    auto server = std::make_unique<FakeServer>(bus.Address(), QStringLiteral("server"));
    show(0); // never expires
    server->Quit();
    show(1);
    EXPECT_EQ(std::vector<MonitoredEntry::Event::ID> {eventIDs[1]}, windowsOpened);

    server = std::make_unique<FakeServer>(bus.Address(), QStringLiteral("restarted"));
    // The new server's first id is the old one's too: it does not mean the old notification.
    server->Send(QStringLiteral("ActionInvoked"), {1u, UI::NotificationRequest::Details});
    EXPECT_FALSE(waitWithEvents([&] { return !detailsOpened.empty(); }, std::chrono::milliseconds(300)));
    show(2);
    ASSERT_EQ(1u, server->Notified().size());
    server->Send(QStringLiteral("ActionInvoked"), {1u, UI::NotificationRequest::Details});
    ASSERT_TRUE(waitWithEvents([&] { return !detailsOpened.empty(); }));
    EXPECT_EQ(eventIDs[2], detailsOpened[0]);
    EXPECT_EQ(1u, windowsOpened.size());
}

TEST_F(NotificationSurfaceTest, AServerThatHangsHoldsThePopupThreadOnlyUntilTheTimeOutThenAWindowShowsIt)
{
    FakeServer server(bus.Address(), QStringLiteral("server"));
    server.Hang();
    show(0); // returns: the wait is bounded
    EXPECT_EQ(std::vector<MonitoredEntry::Event::ID> {eventIDs[0]}, windowsOpened);
}

} // namespace
