// The UI thread's longest event-loop gap (a 10 ms timer) while a window's action runs against a
// device that delays every answer (20 s unless --delay-ms=N): preview, print, delete, the details
// opened from the viewer, the viewer's refresh. One line per action: its name and the gap in ms.
// Runs on Qt's offscreen platform.

#include "GapMeter.hpp"

#include "Config.hpp"
#include "Engine.hpp"
#include "UI/Details/EventDlg.hpp"
#include "UI/Viewer/EventLogDlg.hpp"
#include "UI/VirtualList/EventListCtrl.hpp"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>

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

// The refresh hands an update signal to a running engine, as the main frame does.
void Refresh(StalledDevice& device, const Options& options)
{
    Config::Current current = Config::GetCurrent();
    current.Port = FreeUdpPort();
    Config::SetCurrent(current);
    Engine engine(device.entries, nullptr);
    engine.Start();
    UI::EventLogDlg::Hooks hooks;
    hooks.refresh = [&engine](const Monitor::Signal& signal) { engine.OnSignal(signal); };
    const auto viewer = Viewer(device, hooks);
    QPushButton* refresh = Button(*viewer, "refreshButton");
    GapMeter meter;
    Report("refresh", meter.Measure([refresh] { refresh->click(); }, [] { return JobsIdle(); }, Deadline(options)));
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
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
    UI::DeviceJob::WaitForIdle(Deadline(options));
    return 0;
}
