#pragma once

#include "MonitoredEntry/Entry.hpp"

#include <QObject>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace Orvane::MonitoredEntry {
class EntryManager;
}

namespace Orvane::UI {

// Waits, without holding up the UI thread, until the feed subscriber has given the entry a
// subscription state (non-zero), looking every 200 ms for at most the configured subscription wait
// limit. A progress window over the parent (modal to that window only) shows the wait and can end
// it. An entry that is gone or cannot be read is looked at again.
class SubscriptionWait : public QObject
{
public:
    // Whether the state became non-zero; false when the limit passed or the user ended the wait.
    using Done = std::function<void(bool subscribed)>;

    // The wait and its window belong to the parent; done runs once on the UI thread, and never
    // once the parent is gone. The manager must outlive the wait.
    static SubscriptionWait& Start(QWidget& parent, const MonitoredEntry::EntryManager& manager,
                                   const MonitoredEntry::Entry::ID& id, Done done);
    ~SubscriptionWait() override;

    QProgressDialog& GetProgress() const;

private:
    SubscriptionWait(QProgressDialog& progress, const MonitoredEntry::EntryManager& manager,
                     const MonitoredEntry::Entry::ID& id, Done done);
    void Step();
    void Finish(bool subscribed);

    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
