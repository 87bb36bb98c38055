#pragma once

#include "MonitoredEntry/MFP.hpp"
#include "Utility/SearchAgent.hpp"

#include <QObject>

#include <exception>
#include <memory>
#include <vector>

class QWidget;

namespace Orvane::UI {

// Runs one search of the agent as a device job, so that the windows stay alive while it searches,
// and reports on the UI thread: the devices found so far each time they change, then the end with
// the search's error (null when none). Cancel ends it at once with what was found so far and never
// waits for the search: a search held up in a system call ends on its own later, and what it finds
// then is dropped. Destroying the runner drops a running search the same way.
class DeviceSearchRunner : public QObject
{
    Q_OBJECT

public:
    using Devices = std::vector<MonitoredEntry::MFP>;

    explicit DeviceSearchRunner(Utility::SearchAgent agent, QObject* parent = nullptr);
    ~DeviceSearchRunner() override;

    // Starts a search unless one runs.
    void Start();
    // Ends the running search now (Found, then Finished without error).
    void Cancel();
    bool IsRunning() const;

    // Searches now with a busy progress window over the parent that can cancel the search. The
    // runner answered belongs to the parent and goes, with its window, once it has finished.
    static DeviceSearchRunner& SearchNow(Utility::SearchAgent agent, QWidget& parent);

signals:
    void Found(const Orvane::UI::DeviceSearchRunner::Devices& devices);
    void Finished(std::exception_ptr error);

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;

    void End(std::exception_ptr error);
};

} // namespace Orvane::UI
