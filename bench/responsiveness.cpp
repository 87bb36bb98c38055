// The UI thread's longest event-loop gap (a 10 ms timer) while a window's action runs against a
// device that delays every answer (20 s unless --delay-ms=N): preview, print, delete, the details
// opened from the viewer, the viewer's refresh, the wizard's device check (with the user list it
// then loads), the subscription wait of a switched entry; and the cancel of a device search whose
// mDNS client sits in its connect call. One line per action: its name and the gap in ms. Runs on
// Qt's offscreen platform.

#include "GapMeter.hpp"

#include "Config.hpp"
#include "Engine.hpp"
#include "MonitoredEntry/EntryEdits.hpp"
#include "UI/Details/EventDlg.hpp"
#include "UI/Entry/DeviceSelectDlg.hpp"
#include "UI/Entry/EntryManagerDlg.hpp"
#include "UI/EntryWizard/Page.hpp"
#include "UI/EntryWizard/Wizard.hpp"
#include "UI/Viewer/EventLogDlg.hpp"
#include "UI/VirtualList/EventListCtrl.hpp"
#include "support/StuckBus.hpp"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace Orvane;
using namespace OrvaneBench;
using std::chrono::milliseconds;

struct Options
{
    milliseconds delay {20000};
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* const prefix = "--delay-ms=";
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
            options.delay = milliseconds(std::stol(argv[i] + std::strlen(prefix)));
        } else {
            std::fprintf(stderr, "usage: %s [--delay-ms=N]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

// Long enough for the late answer and the transport's own deadlines.
milliseconds Deadline(const Options& options)
{
    return options.delay * 3 + milliseconds(30000);
}

void Report(const char* action, double gapMs)
{
    std::printf("%-24s %8.1f ms\n", action, gapMs);
    std::fflush(stdout);
}

QPushButton* Button(QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QLatin1String(name));
}

// A document button of a details dialog opened with its thumbnail given (as the popups do); the
// gap runs from the click until the answer was applied.
void DocumentAction(const char* action, const char* button, StalledDevice& device, const std::string& documentId,
                    const Options& options)
{
    UI::EventDlg dialog(device.EventOf(documentId), UI::EventThumbnail());
    dialog.show();
    QApplication::processEvents();
    GapMeter meter;
    QPushButton* target = Button(dialog, button);
    Report(action, meter.Measure([target] { target->click(); }, [] { return JobsIdle(); }, Deadline(options)));
}

// A viewer of the stalled entry, with its first event selected.
std::unique_ptr<UI::EventLogDlg> Viewer(StalledDevice& device, UI::EventLogDlg::Hooks hooks)
{
    auto viewer = std::make_unique<UI::EventLogDlg>(device.entries, std::move(hooks));
    viewer->show();
    QApplication::processEvents();
    return viewer;
}

// A double click on an event opens its details, as the main frame does, without a thumbnail.
void DetailsFromViewer(StalledDevice& device, const Options& options)
{
    std::unique_ptr<UI::EventDlg> details;
    UI::EventLogDlg::Hooks hooks;
    hooks.openEvent = [&](const MachineEvent::Event& event, const UI::EventLogDlg::EventKey& key) {
        details = std::make_unique<UI::EventDlg>(
            MachineEvent::PopupPresenter::Request {device.entries, key.first, key.second, event});
        details->show();
    };
    const auto viewer = Viewer(device, hooks);
    QAbstractItemView* events = viewer->GetEventList().GetView();
    const QModelIndex first = events->model()->index(0, 0);
    events->setCurrentIndex(first);
    GapMeter meter;
    Report("details from the viewer",
           meter.Measure([&] { emit events->doubleClicked(first); }, [&] { return details && JobsIdle(); },
                         Deadline(options)));
}

// An engine of the stalled entry on a signal port of its own.
std::unique_ptr<Engine> RunningEngine(StalledDevice& device)
{
    Config::Current current = Config::GetCurrent();
    current.Port = FreeUdpPort();
    Config::SetCurrent(current);
    auto engine = std::make_unique<Engine>(device.entries, nullptr);
    engine->Start();
    return engine;
}

// The refresh hands an update signal to a running engine, as the main frame does.
void Refresh(StalledDevice& device, const Options& options)
{
    const auto engine = RunningEngine(device);
    UI::EventLogDlg::Hooks hooks;
    hooks.refresh = [&engine](const Monitor::Signal& signal) { engine->OnSignal(signal); };
    const auto viewer = Viewer(device, hooks);
    QPushButton* refresh = Button(*viewer, "refreshButton");
    GapMeter meter;
    Report("refresh", meter.Measure([refresh] { refresh->click(); }, [] { return JobsIdle(); }, Deadline(options)));
}

Utility::SearchAgent Agent(bool mdns)
{
    Utility::DeviceSearch::Options search;
    search.mdns = mdns;
    search.snmp.broadcast = false;
    return Utility::SearchAgent(search, MonitoredEntry::MFP());
}

// Next on the wizard's device page with the stalled device typed in: its settings, then the user
// list of the page Next leads to.
void WizardDeviceCheck(StalledDevice& device, const Options& options)
{
    UI::EntryWizard::Wizard wizard(device.entries, Agent(false));
    wizard.show();
    const auto field = [&wizard](const char* name) {
        return wizard.currentPage()->findChild<QLineEdit*>(QLatin1String(name));
    };
    wizard.currentPage()->findChild<QCheckBox*>(QStringLiteral("manualBox"))->setChecked(true);
    field("hostEdit")->setText(QStringLiteral("127.0.0.1"));
    field("httpEdit")->setText(QString::number(device.device.HttpPort()));
    field("httpsEdit")->setText(QStringLiteral("443"));
    QApplication::processEvents();
    const auto idle = [&wizard] {
        return JobsIdle() && !static_cast<UI::EntryWizard::Page*>(wizard.currentPage())->IsBusy();
    };
    GapMeter meter;
    Report("wizard device check", meter.Measure([&wizard] { wizard.next(); }, idle, Deadline(options)));
}

// The monitored users dialog switches the entry on and waits, for as long as the device delays,
// for the engine to subscribe it.
void SubscriptionWait(StalledDevice& device, const Options& options)
{
    MonitoredEntry::EntryEdits(device.entries).SwitchMonitoring(device.entryID); // off
    Config::Current current = Config::GetCurrent();
    current.SubscribeWaitLimitMs = static_cast<std::int32_t>(options.delay.count());
    Config::SetCurrent(current);
    const auto engine = RunningEngine(device);
    UI::EntryManagerDlg dialog(device.entries, Agent(false));
    dialog.show();
    QApplication::processEvents();
    QPushButton* toggle = Button(dialog, "switchMonitoringButton");
    GapMeter meter;
    Report("subscription wait", meter.Measure([toggle] { toggle->click(); }, [toggle] { return toggle->isEnabled(); },
                                              Deadline(options)));
}

// The device selection's Cancel while its search sits in the mDNS client's connect call; the
// dialog goes with it.
void SearchCancel(OrvaneTest::StuckBus& bus, const Options& options)
{
    auto dialog = std::make_unique<UI::DeviceSelectDlg>(Agent(true));
    dialog->show(); // its search starts
    QApplication::processEvents();
    QPushButton* cancel = Button(*dialog, "cancelButton");
    GapMeter meter;
    Report("search cancel", meter.Measure(
                                [&] {
                                    cancel->click();
                                    dialog.reset();
                                },
                                [] { return true; }, Deadline(options)));
    bus.Release(); // the search ends on its own, to nobody
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    // The bus library keeps the first system bus address the process uses.
    const boost::filesystem::path bus = boost::filesystem::temp_directory_path()
                                        / boost::filesystem::unique_path("orvane-bench-bus-%%%%%%%%");
    OrvaneTest::StuckBus stuck(bus);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", stuck.Address().c_str(), 1);
    UiApplication();
    StalledDevice device({"preview", "print", "delete", "details"});
    QuietBoxes boxes;
    device.EventOf("details"); // the viewer's first event
    device.Stall(options.delay);
    DocumentAction("preview", "previewButton", device, "preview", options);
    DocumentAction("print", "printButton", device, "print", options);
    DocumentAction("delete", "deleteButton", device, "delete", options);
    DetailsFromViewer(device, options);
    Refresh(device, options);
    WizardDeviceCheck(device, options);
    SubscriptionWait(device, options);
    SearchCancel(stuck, options);
    UI::DeviceJob::WaitForIdle(Deadline(options));
    return 0;
}
