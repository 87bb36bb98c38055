#pragma once

#include <cstdint>

namespace Orvane {
class SingleInstance;
}

namespace Orvane::UI {

// The desktop program: takes the single-instance lock (another instance is brought forward and
// ApplicationBusy raised), loads the configuration, then runs a QApplication with the main frame
// until the close sequence has finished. Answers the exit code; raises what the start-up raises,
// after showing the start-up failure in a box where a person can see it.
// verbose: describe the desktop session on standard error.
// Device jobs still running at the end do not hold the process: everything is saved by then, so
// after a short grace the process ends at once with the exit code, its output flushed.
int RunDesktop(SingleInstance& instance, int argc, const char* const argv[], bool verbose);

// One of the program's fixed messages in a box, for a run without windows of its own (the install):
// the program's application exists for the time of the box.
void ShowMessageBox(int argc, const char* const argv[], std::uint32_t id);

} // namespace Orvane::UI
