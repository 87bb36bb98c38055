#include "UI/DesktopRun.hpp"

#include "App/NormalMode.hpp"
#include "App/ResidentLock.hpp"
#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/Message.hpp"
#include "UI/Common/MessageBoxSeam.hpp"
#include "UI/MainFrame.hpp"
#include "UI/ProgramApplication.hpp"
#include "UI/Tray/Desktop.hpp"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Orvane::UI {

namespace {

// Long enough for a job that is about to answer, short enough that no one waits for a device.
constexpr auto JobGrace = std::chrono::milliseconds(500);

int RunFrame(SingleInstance& instance, int argc, const char* const argv[], bool verbose)
{
    const ProgramApplication program(argc, argv);
    QApplication& application = program.Get();
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    Desktop desktop;
    desktop.SetVerbose(verbose);
    MainFrame frame(instance, desktop);
    QObject::connect(&frame, &MainFrame::Closed, &application, &QCoreApplication::exit, Qt::QueuedConnection);
    // The end of the desktop session runs the same close sequence.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &frame, &MainFrame::Close);
    try {
        frame.Create();
    } catch (...) {
        // A box waits for a person: where none can see it, standard error alone says it.
        if (NormalMode::HasVisibleDisplay())
            Message::InitFailure();
        throw;
    }
    return QApplication::exec();
}

// A job's thread may still run on a device's time-out: it must not meet the statics the normal
// end destroys, nor hold the process up.
void EndWithoutWaitingForJobs(int code)
{
    if (DeviceJob::WaitForIdle(JobGrace))
        return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

int RunDesktop(SingleInstance& instance, int argc, const char* const argv[], bool verbose)
{
    // Before Qt starts: a second start answers at once.
    TakeResidentLock(instance);
    const int code = RunFrame(instance, argc, argv, verbose);
    EndWithoutWaitingForJobs(code);
    return code;
}

void ShowMessageBox(int argc, const char* const argv[], std::uint32_t id)
{
    const ProgramApplication program(argc, argv);
    MessageBoxSeam::Current().Show(nullptr, id, MessageBoxSeam::Icon::Exclamation);
}

} // namespace Orvane::UI
