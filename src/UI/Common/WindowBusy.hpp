#pragma once

#include <initializer_list>
#include <memory>

class QWidget;

namespace Orvane::UI {

// Shows that a window waits for a device job: the given controls are disabled and the busy cursor
// shows over that window only, while the window stays painted and usable. Restore (or the end of
// the object) gives back what it took; controls gone meanwhile are skipped. UI thread only.
class WindowBusy
{
public:
    WindowBusy(QWidget& window, std::initializer_list<QWidget*> controls);
    ~WindowBusy();
    WindowBusy(const WindowBusy&) = delete;
    WindowBusy& operator=(const WindowBusy&) = delete;

    void Restore();

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
