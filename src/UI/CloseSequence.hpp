#pragma once

#include <functional>
#include <memory>

class QObject;

namespace Orvane::UI {

// The end of the desktop run, in two halves around the event loops of open dialogs. A dialog
// running exec() sits on the stack, often as a local of a window's handler: deleting its window
// then would free it twice. So Start runs the first half at once, ends every modal dialog and
// popup menu by letting its exec() return, and runs the second half from the program's own event
// loop once those loops have unwound. A loop that does not unwind within a bound (a search that
// takes its time to cancel) gets the second half where it is, told that windows must stay: they
// go with their owner once the run's loop has ended.
class CloseSequence
{
public:
    struct Steps
    {
        std::function<void()> begin;
        // unwound: no nested loop is on the stack, windows may be deleted later.
        std::function<void(bool unwound)> end;
    };

    // The second half runs on the thread of context, and not after context is gone.
    CloseSequence(QObject& context, Steps steps);
    ~CloseSequence();
    CloseSequence(const CloseSequence&) = delete;
    CloseSequence& operator=(const CloseSequence&) = delete;

    // Idempotent.
    void Start();
    // Starts when not started, and runs the second half now if it has not run (the owner is going).
    void Complete();
    bool IsStarted() const;

    // Ends every open modal dialog and popup menu the way its own close does (a progress is
    // cancelled, a question answered by its escape button), else by rejecting it. Each exec()
    // returns once its loop runs again.
    static void EndModalWindows();

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
