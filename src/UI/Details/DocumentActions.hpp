#pragma once

#include "MachineEvent/Event.hpp"

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace Orvane::UI {

// What the details dialog does with an event's document on the device: preview, print, delete and
// the device's login page. The device work of each action is a function that holds copies of what
// it needs, for a device job (see DeviceJob); its outcome is reported on the UI thread with the
// designed message over the given window.
class DocumentActions
{
public:
    enum class Action { Preview, Print, Delete, Login };
    enum class Outcome { Done, DeviceFailure, NoDeleteAuthority, NoPlaceForFile, NoViewer };

    explicit DocumentActions(const MachineEvent::Event& event);
    ~DocumentActions();

    // Whether preview, print and save ask the device to mark the document read.
    bool IsMarkRead() const;
    void SetMarkRead(bool markRead);

    // Any thread; never throws. Preview downloads the document into a new folder of its own below
    // the program's temporary folder and opens it with the desktop's viewer; delete leaves the
    // logged event, only the device's document goes.
    std::function<Outcome()> Work(Action action) const;
    // UI thread: the message of a failed outcome; nothing for Done.
    static void Report(Outcome outcome, QWidget* parent);

    // For callers without a window of their own (a notification's actions): runs the action as a
    // device job and reports its outcome without a parent, then tells done (UI thread), unless
    // context has gone by then.
    void Start(Action action, QObject& context, std::function<void(Outcome)> done = {}) const;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
