#include "UI/MainFrame.hpp"

#include "App/ConsoleMessage.hpp"
#include "App/ExitCode.hpp"
#include "App/SingleInstance.hpp"
#include "Config.hpp"
#include "Engine.hpp"
#include "MonitoredEntry/EntryEdits.hpp"
#include "Serializer.hpp"
#include "System/Folders.hpp"
#include "UI/CloseSequence.hpp"
#include "UI/Common/Message.hpp"
#include "UI/Details/EventDlg.hpp"
#include "UI/Details/PreviewFolders.hpp"
#include "UI/Entry/EntryManagerDlg.hpp"
#include "UI/InstanceChannel.hpp"
#include "UI/Popup/DesktopPopups.hpp"
#include "UI/Popup/UiThreadPresenter.hpp"
#include "UI/SingletonWnd.hpp"
#include "UI/Tray/AboutDlg.hpp"
#include "UI/Tray/Desktop.hpp"
#include "UI/Tray/PopupMenu.hpp"
#include "UI/Tray/SystemTrayIcon.hpp"
#include "UI/Viewer/EventLogDlg.hpp"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <iostream>

namespace Orvane::UI {

struct MainFrame::Pimpl
{
    Pimpl(MainFrame& frame, SingleInstance& instance, Desktop& desktop)
        : frame(frame)
        , instance(instance)
        , desktop(desktop)
        , close(frame, {[this] { BeginClose(); }, [this](bool unwound) { EndClose(unwound); }})
        , channel(frame, {[&frame] { frame.Activate(); }, [&frame] { frame.Close(); }})
    { }

    // Details asked for while others are open wait for them: nothing asked for is lost.
    struct DetailsRequest
    {
        MachineEvent::Event event;
        EventLogDlg::EventKey key;
        QPointer<QWidget> parent; // the viewer, or none for a notification's details
        bool overViewer;
        bool markRead; // a notification's: read once shown (the viewer marks its own)
    };

    void LoadStore();
    void StartEngine();
    void UpdateTray();
    bool SaveNow();
    std::unique_ptr<QWidget> MakeEventLog();
    void OpenEventDetails(DetailsRequest request);
    void RunEventDetails(const DetailsRequest& request);
    void EventLogClosed();
    void TrayChanged();
    void MenuWindowWanted();
    bool ViewerOffersMenu() const;
    void OfferMenuInViewer();
    void BeginClose();
    void EndClose(bool unwound);

    MainFrame& frame;
    SingleInstance& instance;
    Desktop& desktop;
    Serializer serializer;
    std::shared_ptr<UiThreadPresenter> presenter;
    QPointer<EventDlg> details; // the open details dialog
    std::deque<DetailsRequest> waitingDetails;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PopupMenu> menu;
    QTimer saveTimer;
    bool hasUnread = false;
    bool running = false;
    bool closing = false;
    bool backgroundNoticeShown = false;
    bool menuInViewer = false; // the tray's host asked for a menu that could not pop up
    int exitCode = ExitCode::Success;
    SingletonWnd eventLog {[this] { return MakeEventLog(); }};
    SingletonWnd about {[this] { return std::make_unique<AboutDlg>(desktop.GetFacts()); }};
    // One agent for the run: the wizard offers the devices of the last search.
    Utility::SearchAgent searchAgent;
    SingletonWnd settings {
        [this] { return std::make_unique<EntryManagerDlg>(serializer.GetEntryManager(), searchAgent); }};
    CloseSequence close;
    InstanceChannel channel; // last: nothing reaches the frame from outside once it is gone
};

void MainFrame::Pimpl::LoadStore()
{
    if (!LoadOnStartUp(serializer))
        Message::LoadFailure();
}

void MainFrame::Pimpl::StartEngine()
{
    // Details opened from a notification run later, from the frame, like those of the viewer.
    auto openDetails = [this](const MachineEvent::PopupPresenter::Request& request) {
        QMetaObject::invokeMethod(
            &frame, [this, request] { frame.OpenNotifiedDetails(request); }, Qt::QueuedConnection);
    };
    presenter = std::make_shared<UiThreadPresenter>(frame, std::make_shared<DesktopPopups>(desktop, openDetails),
                                                    [this] { frame.OpenEventLog(); });
    engine = std::make_unique<Engine>(serializer.GetEntryManager(), presenter);
    serializer.GetEntryManager().AddObserver(&frame);
    engine->Start();
}

void MainFrame::Pimpl::UpdateTray()
{
    bool unread = false;
    {
        const MonitoredEntry::EntryManager& entries = serializer.GetEntryManager();
        const MonitoredEntry::EntryManager::ScopedLock lock(entries);
        unread = entries.GetDB().CountUnread() != 0;
    }
    if (unread == hasUnread)
        return;
    hasUnread = unread;
    desktop.GetTray().Change(unread ? SystemTrayIcon::StatusTag::Unread : SystemTrayIcon::StatusTag::NoUnread);
}

// A failed save is reported on standard error; on the timer it is tried again at the next tick.
bool MainFrame::Pimpl::SaveNow()
{
    try {
        Save(serializer);
        return true;
    } catch (const std::exception& error) {
        std::cerr << ConsoleMessage::GetText(ConsoleMessage::SaveFailure) << '\n' << error.what() << std::endl;
    }
    return false;
}

std::unique_ptr<QWidget> MainFrame::Pimpl::MakeEventLog()
{
    EventLogDlg::Hooks hooks;
    hooks.refresh = [this](const Monitor::Signal& signal) {
        if (engine)
            engine->OnSignal(signal);
    };
    hooks.openEvent = [this](const MachineEvent::Event& event, const EventLogDlg::EventKey& key) {
        // Later, from the frame: the viewer's own handler has returned when the details run, so a
        // close of the viewer meanwhile takes nothing from under them.
        DetailsRequest request {event, key, eventLog.Get(), true, false};
        QMetaObject::invokeMethod(
            &frame, [this, request] { OpenEventDetails(request); }, Qt::QueuedConnection);
    };
    auto viewer = std::make_unique<EventLogDlg>(serializer.GetEntryManager(), hooks, menu->GetWindowActions());
    // Without a tray the viewer is the program's window and offers what the tray menu would.
    viewer->ShowExtraActions(ViewerOffersMenu());
    QObject::connect(viewer.get(), &QObject::destroyed, &frame, [this] { EventLogClosed(); });
    return viewer;
}

void MainFrame::Pimpl::OpenEventDetails(DetailsRequest request)
{
    if (closing)
        return;
    waitingDetails.push_back(std::move(request));
    if (details) {
        details->raise();
        details->activateWindow();
        return;
    }
    while (!waitingDetails.empty() && !closing) {
        const DetailsRequest next = std::move(waitingDetails.front());
        waitingDetails.pop_front();
        if (!next.overViewer || next.parent)
            RunEventDetails(next);
    }
}

void MainFrame::Pimpl::RunEventDetails(const DetailsRequest& request)
{
    // Read before the details count the unread events, as from the viewer.
    if (request.markRead)
        MonitoredEntry::EntryEdits(serializer.GetEntryManager()).MarkRead(request.key.first, request.key.second);
    // Over the viewer, a child of it: it goes with the viewer when the run ends.
    details = new EventDlg({serializer.GetEntryManager(), request.key.first, request.key.second, request.event}, {},
                           request.parent);
    details->setWindowModality(Qt::WindowModal);
    details->exec();
    const bool viewerRequested = details && details->IsViewerRequested();
    delete details.data();
    if (viewerRequested)
        frame.OpenEventLog();
}

// A tray that comes takes the program's menu from the viewer; one that goes leaves the viewer as
// the program's window.
void MainFrame::Pimpl::TrayChanged()
{
    if (closing)
        return;
    OfferMenuInViewer();
    if (!desktop.HasTray())
        frame.OpenEventLog();
}

// For the rest of the run: the host will not draw the menu the next time either.
void MainFrame::Pimpl::MenuWindowWanted()
{
    if (closing)
        return;
    menuInViewer = true;
    frame.OpenEventLog();
    OfferMenuInViewer();
}

bool MainFrame::Pimpl::ViewerOffersMenu() const
{
    return !desktop.HasTray() || menuInViewer;
}

void MainFrame::Pimpl::OfferMenuInViewer()
{
    if (auto* viewer = dynamic_cast<EventLogDlg*>(eventLog.Get()))
        viewer->ShowExtraActions(ViewerOffersMenu());
}

// Saved first: whatever the rest of the close meets, the events are on disk.
void MainFrame::Pimpl::BeginClose()
{
    closing = true;
    saveTimer.stop();
    waitingDetails.clear();
    eventLog.Block();
    about.Block();
    settings.Block();
    if (running)
        SaveNow();
}

void MainFrame::Pimpl::EndClose(bool unwound)
{
    if (unwound) {
        eventLog.Close();
        about.Close();
        settings.Close();
    }
    if (running) {
        serializer.GetEntryManager().RemoveObserver(&frame);
        engine->Stop();
        if (!SaveNow()) {
            Message::SaveFailure();
            exitCode = ExitCode::SaveFailure;
        }
    }
    desktop.GetTray().Remove();
    channel.Finish([this] { instance.Unlock(); });
    emit frame.Closed(exitCode);
}

void MainFrame::Pimpl::EventLogClosed()
{
    if (desktop.HasTray() || closing || backgroundNoticeShown)
        return;
    backgroundNoticeShown = true;
    Message::RunningInBackground();
}

MainFrame::MainFrame(SingleInstance& instance, Desktop& desktop)
    : m_pimpl(std::make_unique<Pimpl>(*this, instance, desktop))
{
    connect(&m_pimpl->saveTimer, &QTimer::timeout, this, [this] { m_pimpl->SaveNow(); });
    connect(&desktop.GetTray(), &SystemTrayIcon::Activated, this, &MainFrame::OpenEventLog);
    connect(&desktop, &Desktop::TrayChanged, this, [this] { m_pimpl->TrayChanged(); });
    connect(&desktop.GetTray(), &SystemTrayIcon::MenuWindowWanted, this, [this] { m_pimpl->MenuWindowWanted(); });
}

MainFrame::~MainFrame()
{
    // After the run's loop: nothing is nested any more, the rest runs now.
    m_pimpl->close.Complete();
}

void MainFrame::Create()
{
    Pimpl& p = *m_pimpl;
    p.desktop.GetTray().Show(SystemTrayIcon::StatusTag::NoUnread);
    p.LoadStore();
    PreviewFolders::RemoveExpired(System::GetAppTempDir());
    p.menu = std::make_unique<PopupMenu>(p.serializer.GetEntryManager());
    connect(p.menu.get(), &PopupMenu::SettingsRequested, this, &MainFrame::OpenSettings);
    connect(p.menu.get(), &PopupMenu::ViewerRequested, this, &MainFrame::OpenEventLog);
    connect(p.menu.get(), &PopupMenu::AboutRequested, this, &MainFrame::OpenAbout);
    connect(p.menu.get(), &PopupMenu::ExitRequested, this, &MainFrame::Close);
    p.desktop.GetTray().SetMenu(p.menu->GetMenu());
    p.StartEngine();
    p.running = true;
    p.saveTimer.start(Config::Instance().GetRegularSerializeIntervalMs());
    // Listening comes last: whoever reaches the socket finds a run that has fully started.
    p.channel.Listen();
    if (!p.desktop.HasTray())
        OpenEventLog();
}

void MainFrame::Close()
{
    m_pimpl->close.Start();
}

void MainFrame::Activate()
{
    if (m_pimpl->closing)
        return;
    // The dialog open at the moment holds its window: it is what the user has to see.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    OpenEventLog();
}

void MainFrame::OpenNotifiedDetails(const MachineEvent::PopupPresenter::Request& request)
{
    m_pimpl->OpenEventDetails({request.event, {request.entryID, request.eventID}, nullptr, false, true});
}

int MainFrame::GetExitCode() const
{
    return m_pimpl->exitCode;
}

MonitoredEntry::EntryManager& MainFrame::GetEntryManager() const
{
    return m_pimpl->serializer.GetEntryManager();
}

void MainFrame::OpenEventLog()
{
    if (!m_pimpl->closing)
        m_pimpl->eventLog.Open();
}

void MainFrame::OpenAbout()
{
    if (!m_pimpl->closing)
        m_pimpl->about.Open();
}

void MainFrame::OpenSettings()
{
    if (!m_pimpl->closing)
        m_pimpl->settings.Open();
}

QWidget* MainFrame::GetEventLog() const
{
    return m_pimpl->eventLog.Get();
}

QWidget* MainFrame::GetAbout() const
{
    return m_pimpl->about.Get();
}

QWidget* MainFrame::GetSettings() const
{
    return m_pimpl->settings.Get();
}

// Called on the entry manager's thread: the tray is updated later on the UI thread.
void MainFrame::Update(const MonitoredEntry::EntryManager&)
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_pimpl->closing)
                m_pimpl->UpdateTray();
        },
        Qt::QueuedConnection);
}

} // namespace Orvane::UI
