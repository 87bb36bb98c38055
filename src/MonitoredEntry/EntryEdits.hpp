#pragma once

#include "MonitoredEntry/Entry.hpp"
#include "MonitoredEntry/EntryProperty.hpp"
#include "MonitoredEntry/Event.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace Orvane::MonitoredEntry {

class EntryManager;

// The changes the windows and the run modes make to the entries, each one transaction that keeps
// the entry rules: at most one monitored entry per host, one entry per host when adding.
class EntryEdits
{
public:
    enum class ReadOutcome { Marked, AlreadyRead, Gone };
    enum class SwitchOutcome { SwitchedOn, SwitchedOff, Gone };
    enum class StoreOutcome { Stored, StoredUnmonitored, Gone };
    enum class AppendOutcome { Added, AtEntryLimit, Duplicate, Invalid };

    struct Appended
    {
        AppendOutcome outcome;
        Entry::ID id; // the new entry's, when added
    };

    using EventKey = std::pair<Entry::ID, Event::ID>;
    using Edit = std::function<void(Entry& copy)>;

    // The manager must outlive the object.
    explicit EntryEdits(EntryManager& manager);

    // Marks one logged event read. An event already read is left alone (nothing is stored, no
    // observer is told), so two paths that both mark it store it once.
    ReadOutcome MarkRead(const Entry::ID& entry, const Event::ID& event);
    // Marks the events read in order; stops at the first whose entry or event is gone and answers
    // false, true when all are read.
    bool MarkAllRead(const std::vector<EventKey>& events);

    // Inverts the entry's monitoring and clears its subscription state. Switched on, every other
    // monitored entry of its host is switched off in the same transaction.
    SwitchOutcome SwitchMonitoring(const Entry::ID& id);

    // Applies the edit to a copy of the entry and stores it. When the edited entry is monitored and
    // another monitored entry has its host, it is stored unmonitored. What the edit raises, and
    // InvalidEntry, leave here with nothing stored.
    StoreOutcome StoreEdited(const Entry::ID& id, const Edit& edit);

    // Adds the entry, unless the entry limit is reached (checked first), an entry for its host
    // exists, or it is not valid; then nothing is stored.
    Appended Append(const EntryProperty& property);

private:
    EntryManager& m_manager;
};

} // namespace Orvane::MonitoredEntry
