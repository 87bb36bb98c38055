#pragma once

// The UI thread's responsiveness while a window waits on a device that answers late: a 10 ms timer
// measures the longest gap of the event loop, and the simulator delays every answer. Windows run on
// Qt's offscreen platform; message boxes and file dialogs go to quiet seams that answer at once.

#include "BenchDevice.hpp"
#include "MachineEvent/Event.hpp"
#include "MachineEvent/PopupPresenter.hpp"
#include "MonitoredEntry/EntryManager.hpp"
#include "System/Text.hpp"
#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/MessageBoxSeam.hpp"
#include "UI/Details/FileDialogSeam.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace OrvaneBench {

// An offscreen application for the whole run, made on first use.
inline QApplication& UiApplication()
{
    static int argc = 1;
    static char name[] = "bench_ui";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

// The longest time between two turns of the UI thread's event loop, seen by a 10 ms timer.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }

    void Start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }

    // The longest gap since Start, in milliseconds.
    double Stop()
    {
        Tick();
        m_timer.stop();
        return static_cast<double>(m_longest) / 1e6;
    }

    // Runs action on the UI thread, then turns the event loop until done() holds or the timeout
    // passed; answers the longest gap meanwhile (the action's own time included).
    double Measure(const std::function<void()>& action, const std::function<bool()>& done,
                   std::chrono::milliseconds timeout)
    {
        Start();
        QElapsedTimer elapsed;
        elapsed.start();
        action();
        while (!done() && elapsed.elapsed() < timeout.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return Stop();
    }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Message boxes that answer Yes at once and count what they showed.
class QuietBoxes : public Orvane::UI::MessageBoxSeam
{
public:
    QuietBoxes() { Install(this); }
    ~QuietBoxes() override { Install(nullptr); }
    QuietBoxes(const QuietBoxes&) = delete;
    QuietBoxes& operator=(const QuietBoxes&) = delete;

    void Show(QWidget*, std::uint32_t id, Icon) override { shown.push_back(id); }
    bool Ask(QWidget*, std::uint32_t id) override
    {
        shown.push_back(id);
        return true;
    }

    std::vector<std::uint32_t> shown;
};

// A save-file dialog that answers one path at once.
class QuietFileDialog : public Orvane::UI::FileDialogSeam
{
public:
    explicit QuietFileDialog(std::string path)
        : m_path(std::move(path))
    {
        Install(this);
    }
    ~QuietFileDialog() override { Install(nullptr); }
    QuietFileDialog(const QuietFileDialog&) = delete;
    QuietFileDialog& operator=(const QuietFileDialog&) = delete;

    QString GetSaveFileName(QWidget*, const QString&, const QString&) override
    {
        ++asked;
        return QString::fromStdString(m_path);
    }

    int asked = 0;

private:
    std::string m_path;
};

// The simulator with alice's documents (ids given) and an entry of alice in an entry manager; once
// Stall is called, every answer of the device comes late. The desktop's opener is a no-op.
class StalledDevice
{
public:
    explicit StalledDevice(const std::vector<std::string>& documentIds)
        : device(Documents(documentIds))
    {
        ::setenv("ORVANE_OPEN_COMMAND", "/bin/true", 1);
        Orvane::MonitoredEntry::EntryManager::Transaction transaction(entries);
        entryID = transaction.Append(BenchProperty(L"127.0.0.1", device.HttpPort(), L"alice", L"alice-pass", 3600000));
        transaction.Commit();
    }

    // Every operation of the device answers after delay.
    void Stall(std::chrono::milliseconds delay) { device.SetFault("*", {{"kind", "delay"}, {"ms", delay.count()}}); }

    // Logs an event of the document in alice's entry and answers it as the details dialog takes it.
    Orvane::MachineEvent::PopupPresenter::Request EventOf(const std::string& documentId)
    {
        using namespace Orvane::MonitoredEntry;
        const std::wstring id = Orvane::System::FromANSI(documentId);
        const std::wstring thumbnail
            = L"http://127.0.0.1:" + std::to_wstring(device.HttpPort()) + L"/thumbnail.jpg?DC=" + id;
        const EventProperty property(L"Scan", L"Report", thumbnail, id,
                                     Orvane::RSS::EventTime("Mon, 01 Apr 2024 10:00:00 +0900"));
        EntryManager::Transaction transaction(entries);
        const auto entry = transaction.CopyEntry(entryID);
        const auto log = entry->GetEventLog();
        const Event::ID eventID = log->Append(property);
        entry->SetEventLog(log);
        transaction.SetEntry(entry);
        transaction.Commit();
        const EntryProperty& owner = entry->GetProperty();
        return {entries, entryID, eventID, Orvane::MachineEvent::Event(owner.GetMFP(), owner.GetUser(), property)};
    }

    BenchDevice device;
    Orvane::MonitoredEntry::EntryManager entries;
    Orvane::MonitoredEntry::Entry::ID entryID;

private:
    static nlohmann::json Documents(const std::vector<std::string>& ids)
    {
        nlohmann::json documents = nlohmann::json::array();
        for (const std::string& id : ids)
            documents.push_back({{"id", id}, {"title", "Report " + id}, {"contentType", "application/pdf"}});
        return documents;
    }
};

// No device job of any window runs any more and their answers have been handed to the UI thread.
inline bool JobsIdle()
{
    return Orvane::UI::DeviceJob::Running() == 0;
}

} // namespace OrvaneBench
