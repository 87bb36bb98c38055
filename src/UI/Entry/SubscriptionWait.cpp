#include "UI/Entry/SubscriptionWait.hpp"

#include "Config.hpp"
#include "MonitoredEntry/EntryManager.hpp"
#include "UI/Common/Texts.hpp"
#include "UI/Common/WindowIcon.hpp"
#include "Utility/StringId.hpp"

#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace Orvane::UI {

namespace {

constexpr int StepMs = 200;

bool IsSubscribed(const MonitoredEntry::EntryManager& manager, const MonitoredEntry::Entry::ID& id)
{
    try {
        const MonitoredEntry::EntryManager::ScopedLock lock(manager);
        const auto& db = manager.GetDB();
        return db.Contains(id) && db.GetEntry(id).GetProperty().GetSubscriptionState() != 0;
    } catch (const std::exception&) {
        return false; // errors while waiting do not end the wait
    }
}

QProgressDialog* MakeProgress(QWidget& parent, int steps)
{
    auto* progress = new QProgressDialog(Text(Utility::StringId::SubscriptionWait), Text(Utility::StringId::Cancel),
                                         0, steps, &parent);
    progress->setObjectName(QStringLiteral("subscriptionWait"));
    progress->setWindowTitle(Text(Utility::StringId::ApplicationTitle));
    SetWindowIcon(*progress);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    return progress;
}

} // namespace

struct SubscriptionWait::Pimpl
{
    Pimpl(QProgressDialog& window, const MonitoredEntry::EntryManager& entries, const MonitoredEntry::Entry::ID& entry,
          Done answer)
        : progress(window)
        , manager(entries)
        , id(entry)
        , done(std::move(answer))
    { }

    QProgressDialog& progress;
    const MonitoredEntry::EntryManager& manager;
    const MonitoredEntry::Entry::ID id;
    Done done;
    QTimer timer;
    int step = 0;
    bool finished = false;
};

SubscriptionWait& SubscriptionWait::Start(QWidget& parent, const MonitoredEntry::EntryManager& manager,
                                          const MonitoredEntry::Entry::ID& id, Done done)
{
    const int steps = std::max(1, Config::GetCurrent().SubscribeWaitLimitMs / StepMs);
    // The window owns the wait, so both go together, with the parent at the latest.
    return *new SubscriptionWait(*MakeProgress(parent, steps), manager, id, std::move(done));
}

SubscriptionWait::SubscriptionWait(QProgressDialog& progress, const MonitoredEntry::EntryManager& manager,
                                   const MonitoredEntry::Entry::ID& id, Done done)
    : QObject(&progress)
    , m_pimpl(std::make_unique<Pimpl>(progress, manager, id, std::move(done)))
{
    connect(&m_pimpl->timer, &QTimer::timeout, this, [this] { Step(); });
    connect(&progress, &QProgressDialog::canceled, this, [this] { Finish(false); });
    // An entry subscribed already answers as soon as the caller is back in the event loop.
    if (IsSubscribed(manager, id)) {
        QTimer::singleShot(0, this, [this] { Finish(true); });
        return;
    }
    m_pimpl->timer.start(StepMs);
    progress.setValue(0);
    progress.show(); // at once: the wait runs in the event loop the caller goes back to
}

SubscriptionWait::~SubscriptionWait() = default;

QProgressDialog& SubscriptionWait::GetProgress() const
{
    return m_pimpl->progress;
}

void SubscriptionWait::Step()
{
    Pimpl& p = *m_pimpl;
    if (IsSubscribed(p.manager, p.id))
        Finish(true);
    // The limit is counted in steps, as the design's wait counts them.
    else if (++p.step > p.progress.maximum())
        Finish(false);
    else
        p.progress.setValue(p.step);
}

void SubscriptionWait::Finish(bool subscribed)
{
    Pimpl& p = *m_pimpl;
    if (p.finished)
        return;
    p.finished = true;
    p.timer.stop();
    p.progress.hide();
    p.progress.deleteLater();
    const Done done = std::move(p.done);
    done(subscribed);
}

} // namespace Orvane::UI
