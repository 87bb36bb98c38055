#include "UI/MainFrame.hpp"

#include "Config.hpp"
#include "App/ExitCode.hpp"
#include "MonitoredEntry/EntryFixtures.hpp"
#include "Serializer.hpp"
#include "App/SingleInstance.hpp"
#include "System/Text.hpp"
#include "UI/Common/Texts.hpp"
#include "UI/Details/EventDlg.hpp"
#include "UI/Details/FileDialogSeam.hpp"
#include "UI/Entry/DeviceSelectDlg.hpp"
#include "UI/Entry/EntryConfigSheet.hpp"
#include "UI/EntryWizard/Wizard.hpp"
#include "UI/Tray/Desktop.hpp"
#include "UI/Viewer/EventLogDlg.hpp"
#include "UI/Tray/SystemTrayIcon.hpp"
#include "UI/VirtualList/EntryListCtrl.hpp"
#include "UI/VirtualList/EventListCtrl.hpp"
#include "Utility/SearchAgent.hpp"
#include "Utility/StringId.hpp"

#include "MessageBoxRecorder.hpp"
#include "ModalDriver.hpp"
#include "UiFixtures.hpp"
#include "support/DevSim.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <boost/filesystem.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

extern char** environ;

namespace {

using namespace Orvane;
using namespace OrvaneTest;
namespace fs = boost::filesystem;
using Status = UI::SystemTrayIcon::StatusTag;

class MainFrameTest : public ::testing::Test
{
protected:
    MainFrameTest()
    {
        fs::remove_all(storeDir());
        Config config = Config::Instance();
        config.Load();
        config.Publish();
        EXPECT_TRUE(instance.TryLock());
    }

    static fs::path storeDir() { return testHome() / "data" / "Brantel" / "Orvane"; }

    MonitoredEntry::EntryManager& entries() { return frame.GetEntryManager(); }
    Status trayStatus() const { return desktop.GetTray().GetStatus(); }

    MessageBoxRecorder messages;
    SingleInstance instance;
    UI::Desktop desktop;
    UI::MainFrame frame {instance, desktop};
};

TEST_F(MainFrameTest, TrayIconFollowsTheUnreadTotalAndChangesOnlyWhenItDoes)
{
    frame.Create();
    QSignalSpy changes(&desktop.GetTray(), &UI::SystemTrayIcon::StatusChanged);
    EXPECT_EQ(Status::NoUnread, trayStatus());

    const auto id = addQuietEntry(entries(), L"127.0.0.1", 1);
    ASSERT_TRUE(waitWithEvents([&] { return trayStatus() == Status::Unread; }));
    addEvent(entries(), id, L"second");
    addQuietEntry(entries(), L"127.0.0.2", 0);
    markAllRead(entries(), id);
    ASSERT_TRUE(waitWithEvents([&] { return trayStatus() == Status::NoUnread; }));
    // Four changes of the entries, two of them changes of the unread total.
    EXPECT_EQ(2, changes.count());
}

TEST_F(MainFrameTest, WithoutATrayTheViewerIsTheWindowAndItsCloseSaysOnceThatTheRunGoesOn)
{
    ASSERT_FALSE(desktop.HasTray()); // the offscreen platform has none
    frame.Create();
    QWidget* viewer = frame.GetEventLog();
    ASSERT_NE(nullptr, viewer);
    EXPECT_TRUE(viewer->isVisible());
    for (int round = 0; round < 2; ++round) {
        frame.GetEventLog()->close();
        ASSERT_TRUE(waitWithEvents([&] { return frame.GetEventLog() == nullptr; }));
        frame.OpenEventLog();
    }
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ(Utility::StringId::RunningInBackground, messages.shown[0].first);
}

// The details of a double-clicked event run over the viewer; ending the run while they are open
// ends them with the viewer and still saves.
TEST_F(MainFrameTest, ADoubleClickedEventOpensItsDetailsOverTheViewerAndTheCloseEndsThem)
{
    frame.Create();
    const auto id = addQuietEntry(entries(), L"127.0.0.1", 1);
    frame.OpenEventLog();
    auto* viewer = static_cast<UI::EventLogDlg*>(frame.GetEventLog());
    auto& list = viewer->GetEntryList();
    QTreeView* view = viewer->GetEventList().GetView();
    // The viewer fills its lists from the entry manager's notifications, later on this thread.
    ASSERT_TRUE(waitWithEvents([&] {
        list.AdjustSelectedItem(id, list.GetDisplayedKeys());
        return viewer->GetEventList().rowCount(QModelIndex()) == 1;
    }));
    QWidget* detailsParent = nullptr;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* details = qobject_cast<UI::EventDlg*>(QApplication::activeModalWidget())) {
            watch.stop();
            detailsParent = details->parentWidget();
            frame.Close();
        }
    });
    watch.start(10);
    QSignalSpy closed(&frame, &UI::MainFrame::Closed);
    const QRect row = view->visualRect(viewer->GetEventList().index(0, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(waitWithEvents([&] { return closed.count() == 1; })) << "details seen: " << (detailsParent != nullptr);
    EXPECT_EQ(viewer, detailsParent);
    EXPECT_EQ(ExitCode::Success, closed.at(0).at(0).toInt());
    Serializer stored;
    Load(stored);
    const MonitoredEntry::EntryManager::ScopedLock lock(stored.GetEntryManager());
    EXPECT_EQ(0u, stored.GetEntryManager().GetDB().CountUnread()); // read when it was opened
}

// Details asked for from a notification while others are open wait behind them; an event is read
// only once its details are shown.
TEST_F(MainFrameTest, NotifiedDetailsWaitBehindTheOpenOnesAndAreReadOnlyWhenShown)
{
    frame.Create();
    const auto entryID = addQuietEntry(entries(), L"127.0.0.1");
    const auto notified = [&](const std::wstring& docID) {
        const MonitoredEntry::EventProperty property = eventProperty(docID);
        const auto eventID = addEvent(entries(), entryID, docID);
        const MonitoredEntry::EntryManager::ScopedLock lock(entries());
        const MonitoredEntry::EntryProperty& owner = entries().GetDB().GetEntry(entryID).GetProperty();
        return MachineEvent::PopupPresenter::Request {entries(), entryID, eventID,
                                                      MachineEvent::Event(owner.GetMFP(), owner.GetUser(), property)};
    };
    const auto first = notified(L"first");
    const auto second = notified(L"second");
    const auto unread = [&] {
        const MonitoredEntry::EntryManager::ScopedLock lock(entries());
        return entries().GetDB().CountUnread();
    };

    std::vector<std::size_t> unreadWhileShown;
    QPointer<QWidget> shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* details = qobject_cast<UI::EventDlg*>(QApplication::activeModalWidget());
        if (!details || details == shown)
            return;
        shown = details;
        unreadWhileShown.push_back(unread());
        if (unreadWhileShown.size() == 1)
            frame.OpenNotifiedDetails(second); // returns at once: the first is open
        details->reject();
    });
    watch.start(10);
    frame.OpenNotifiedDetails(first); // returns once every queued details dialog has closed
    EXPECT_EQ((std::vector<std::size_t> {1, 0}), unreadWhileShown);
    frame.Close();
}

TEST_F(MainFrameTest, CloseSavesEverythingEndsWithCodeZeroAndOpensNothingAfterwards)
{
    frame.Create();
    addQuietEntry(entries(), L"127.0.0.1", 2, L"Office & Co");
    QSignalSpy closed(&frame, &UI::MainFrame::Closed);
    frame.Close();
    frame.Close(); // idempotent
    ASSERT_EQ(1, closed.count());
    EXPECT_EQ(ExitCode::Success, closed.at(0).at(0).toInt());
    EXPECT_FALSE(instance.IsLocked());
    EXPECT_FALSE(desktop.GetTray().IsShown());
    frame.OpenEventLog();
    frame.OpenAbout();
    EXPECT_EQ(nullptr, frame.GetEventLog());
    EXPECT_EQ(nullptr, frame.GetAbout());

    Serializer stored;
    Load(stored);
    const MonitoredEntry::EntryManager::ScopedLock lock(stored.GetEntryManager());
    EXPECT_EQ(2u, stored.GetEntryManager().GetDB().CountUnread());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainFrameTest, ASaveThatFailsAtTheCloseIsReportedAndEndsWithCode30)
{
    frame.Create();
    addQuietEntry(entries(), L"127.0.0.1", 1);
    // The save writes a temporary first; a folder in its place makes every save fail.
    fs::create_directories(storeDir() / "data.dat.tmp" / "blocker");
    frame.Close();
    EXPECT_EQ(ExitCode::SaveFailure, frame.GetExitCode());
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(Utility::StringId::SaveFailure, messages.shown.back().first);
}


// --- The close with a real dialog open: each kind of dialog the windows run, ended by each way a
// run is asked to end. The dialogs are Qt's own (no recorder): their exec() is on the stack when
// the close comes, inside the program's own loop as in the program.

enum class Trigger { TrayExit, Terminate, Uninstall };

class MainFrameCloseTest;

struct DialogCase
{
    const char* name;
    // Runs from the program's loop and opens the dialog; may return before it is shown.
    void (*open)(MainFrameCloseTest& test);
    bool (*is)(QWidget& window);
};

UI::EventDlg* openDetailsFromViewer(MainFrameCloseTest& test);

class MainFrameCloseTest : public ::testing::TestWithParam<std::tuple<DialogCase, Trigger>>
{
public:
    MainFrameCloseTest()
    {
        fs::remove_all(testHome() / "data" / "Brantel" / "Orvane");
        Config config = Config::Instance();
        config.Load();
        config.Publish();
        EXPECT_TRUE(instance.TryLock());
    }

    MonitoredEntry::EntryManager& entries() { return frame.GetEntryManager(); }

    // An entry of the simulator's account with one event of a document on the simulator.
    void addDeviceEntry()
    {
        MonitoredEntry::EntryProperty property = validProperty(L"127.0.0.1", false);
        MonitoredEntry::MFP mfp = property.GetMFP();
        mfp.SetHTTP(sim.httpPort());
        property.SetMFP(mfp);
        MonitoredEntry::User user = property.GetUser();
        user.SetID(L"alice");
        user.SetPassword(MonitoredEntry::Password(L"alice-pass"));
        property.SetUser(user);
        {
            MonitoredEntry::EntryManager::Transaction transaction(entries());
            entryID = transaction.Append(property);
            transaction.Commit();
        }
        addEvent(entries(), entryID, System::FromANSI(sim.addDocument("alice", "Report")));
    }

    UI::EventLogDlg& viewer() { return *static_cast<UI::EventLogDlg*>(frame.GetEventLog()); }

    QWidget& settings()
    {
        frame.OpenSettings();
        return *frame.GetSettings();
    }

    static void click(QWidget& window, const char* name)
    {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(nullptr, button) << name;
        button->click();
    }

    // The dialog of this case, once it is shown.
    QWidget* shownDialog() const
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isModal() && std::get<0>(GetParam()).is(*window))
                return window;
        return nullptr;
    }

    std::vector<MonitoredEntry::Event::ID> loggedEvents(const MonitoredEntry::EntryManager& manager) const
    {
        const MonitoredEntry::EntryManager::ScopedLock lock(manager);
        std::vector<MonitoredEntry::Event::ID> ids;
        const auto log = manager.GetDB().GetEntry(entryID).GetEventLog();
        for (const auto& event : log->GetEventList())
            ids.push_back(event.GetID());
        return ids;
    }

    QAction* exitAction()
    {
        const QString exit = UI::Text(Utility::StringId::MenuExit);
        for (auto* button : frame.GetEventLog()->findChildren<QToolButton*>())
            if (button->defaultAction() && button->defaultAction()->text() == exit)
                return button->defaultAction();
        return nullptr;
    }

    // orvane --uninstall against this process's instance; answers its exit code.
    static std::future<int> uninstall()
    {
        const std::string binary = std::string(ORVANE_BINARY_DIR) + "/src/orvane";
        std::vector<char*> arguments {const_cast<char*>(binary.c_str()), const_cast<char*>("--uninstall"), nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, binary.c_str(), nullptr, nullptr, arguments.data(), environ) != 0)
            return std::async(std::launch::deferred, [] { return -1; });
        return std::async(std::launch::async, [pid] {
            int status = 0;
            ::waitpid(pid, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        });
    }

    void fire(Trigger trigger)
    {
        switch (trigger) {
        case Trigger::TrayExit:
            ASSERT_NE(nullptr, exitAction());
            exitAction()->trigger();
            break;
        case Trigger::Terminate:
            ::kill(::getpid(), SIGTERM);
            break;
        case Trigger::Uninstall:
            uninstalled = uninstall();
            break;
        }
    }

    SingleInstance instance;
    UI::Desktop desktop;
    UI::MainFrame frame {instance, desktop};
    DevSim sim;
    TempDir searchFolder;
    MonitoredEntry::Entry::ID entryID;
    std::future<int> uninstalled;
};

UI::EventDlg* openDetailsFromViewer(MainFrameCloseTest& test)
{
    UI::EventLogDlg& viewer = test.viewer();
    auto& list = viewer.GetEntryList();
    if (!waitWithEvents([&] {
            list.AdjustSelectedItem(test.entryID, list.GetDisplayedKeys());
            return viewer.GetEventList().rowCount(QModelIndex()) == 1;
        }))
        return nullptr;
    QTreeView* view = viewer.GetEventList().GetView();
    const QRect row = view->visualRect(viewer.GetEventList().index(0, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    return nullptr;
}

template <class W>
bool isA(QWidget& window)
{
    return dynamic_cast<W*>(&window) != nullptr;
}

const DialogCase dialogCases[] = {
    {"MessageBox", [](MainFrameCloseTest& t) { t.click(t.settings(), "removeButton"); }, &isA<QMessageBox>},
    {"SettingsSheet", [](MainFrameCloseTest& t) { t.click(t.settings(), "detailButton"); },
     &isA<UI::EntryConfigSheet>},
    {"Wizard", [](MainFrameCloseTest& t) { t.click(t.settings(), "addButton"); }, &isA<UI::EntryWizard::Wizard>},
    {"SubscriptionWait",
     [](MainFrameCloseTest& t) {
         t.sim.setFault("SubscribeToFeed", {{"kind", "delay"}, {"ms", 1500}});
         t.click(t.settings(), "switchMonitoringButton");
     },
     &isA<QProgressDialog>},
    {"DeviceSelection",
     [](MainFrameCloseTest& t) {
         Utility::DeviceSearch::Options options;
         options.mdns = false;
         options.snmp.hosts = {"127.0.0.4:9"}; // nothing answers there: the search runs on
         options.snmp.broadcast = false;
         Utility::SearchAgent agent(options, MonitoredEntry::MFP(), t.searchFolder.path().string() + "/");
         try {
             UI::DeviceSelectDlg::Select(agent, &t.settings());
         } catch (const std::exception&) {
         }
     },
     &isA<UI::DeviceSelectDlg>},
    // The file dialog the details' save runs, over a window of the frame.
    {"SaveFileDialog",
     [](MainFrameCloseTest& t) {
         UI::FileDialogSeam::Current().GetSaveFileName(&t.settings(), QStringLiteral("PDF (*.pdf)|*.pdf||"),
                                                       QStringLiteral(".pdf"));
     },
     &isA<QFileDialog>},
    {"Details", [](MainFrameCloseTest& t) { openDetailsFromViewer(t); }, &isA<UI::EventDlg>},
};

TEST_P(MainFrameCloseTest, EndsTheOpenDialogSavesEveryEventAndExitsWithZero)
{
    const auto& [dialog, trigger] = GetParam();
    frame.Create();
    addDeviceEntry();
    const QPointer<QWidget> viewer = frame.GetEventLog();
    ASSERT_NE(nullptr, viewer.data());

    // The program's own loop; the dialogs run theirs above it.
    QEventLoop program;
    int closedWith = -1;
    bool fired = false;
    std::vector<MonitoredEntry::Event::ID> logged;
    QPointer<QWidget> settingsWindow;
    QObject::connect(&frame, &UI::MainFrame::Closed, &program, [&](int code) {
        closedWith = code;
        program.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&, trigger = trigger] {
        if (fired || !shownDialog())
            return;
        fired = true;
        settingsWindow = frame.GetSettings();
        // An event that arrives while the dialog is open is saved with the rest.
        addEvent(entries(), entryID, L"while-open");
        logged = loggedEvents(entries());
        fire(trigger);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &program, [&] { program.exit(1); });
    QTimer::singleShot(0, &program, [&, open = dialog.open] {
        poll.start(10);
        deadline.start(60000);
        open(*this);
    });
    ASSERT_EQ(0, program.exec()) << dialog.name << ": the close did not end; dialog seen: " << fired;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(fired);
    EXPECT_EQ(ExitCode::Success, closedWith);
    EXPECT_EQ(nullptr, shownDialog());
    EXPECT_TRUE(viewer.isNull());
    EXPECT_TRUE(settingsWindow.isNull());
    EXPECT_FALSE(instance.IsLocked());
    if (uninstalled.valid()) {
        EXPECT_EQ(ExitCode::Success, uninstalled.get());
    }
    Serializer stored;
    Load(stored);
    EXPECT_EQ(2u, logged.size());
    EXPECT_EQ(logged, loggedEvents(stored.GetEntryManager()));
}

std::string caseName(const ::testing::TestParamInfo<MainFrameCloseTest::ParamType>& info)
{
    static const char* const triggers[] = {"TrayExit", "SIGTERM", "Uninstall"};
    return std::string(std::get<0>(info.param).name) + "_" + triggers[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryDialogEveryTrigger, MainFrameCloseTest,
                         ::testing::Combine(::testing::ValuesIn(dialogCases),
                                            ::testing::Values(Trigger::TrayExit, Trigger::Terminate,
                                                              Trigger::Uninstall)),
                         caseName);

} // namespace
