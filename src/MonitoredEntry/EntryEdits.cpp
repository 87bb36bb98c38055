#include "MonitoredEntry/EntryEdits.hpp"

#include "MonitoredEntry/Conditions/Duplicate.hpp"
#include "MonitoredEntry/EntryManager.hpp"
#include "MonitoredEntry/Exceptions.hpp"

namespace Orvane::MonitoredEntry {

namespace {

void SetMonitoring(Entry& entry, bool monitoring)
{
    EntryProperty property = entry.GetProperty();
    property.SetMonitoring(monitoring);
    entry.SetProperty(property);
}

// The other monitored entries of the entry's host.
std::vector<Entry::ID> MonitoredSharing(const EntryManager::Transaction& transaction, const Entry& entry)
{
    const std::shared_ptr<SearchResult> found = transaction.GetDB().Search(Conditions::Duplicate<Entry>(entry));
    std::vector<Entry::ID> others;
    for (const Entry& stored : *found)
        others.push_back(stored.GetID());
    return others;
}

} // namespace

EntryEdits::EntryEdits(EntryManager& manager)
    : m_manager(manager)
{ }

EntryEdits::ReadOutcome EntryEdits::MarkRead(const Entry::ID& entry, const Event::ID& event)
{
    EntryManager::Transaction transaction(m_manager);
    const EntryDB& db = transaction.GetDB();
    if (!db.Contains(entry) || !db.GetEntry(entry).ReadEventLog().Contains(event))
        return ReadOutcome::Gone;
    if (db.GetEntry(entry).ReadEventLog().GetEvent(event).IsRead())
        return ReadOutcome::AlreadyRead;
    const std::shared_ptr<Entry> copy = transaction.CopyEntry(entry);
    const std::shared_ptr<EventLog> log = copy->GetEventLog();
    Event read = log->GetEvent(event);
    read.SetRead(true);
    log->SetEvent(read);
    copy->SetEventLog(log);
    transaction.SetEntry(copy);
    transaction.Commit();
    return ReadOutcome::Marked;
}

bool EntryEdits::MarkAllRead(const std::vector<EventKey>& events)
{
    for (const auto& [entry, event] : events)
        if (MarkRead(entry, event) == ReadOutcome::Gone)
            return false;
    return true;
}

EntryEdits::SwitchOutcome EntryEdits::SwitchMonitoring(const Entry::ID& id)
{
    EntryManager::Transaction transaction(m_manager);
    if (!transaction.GetDB().Contains(id))
        return SwitchOutcome::Gone;
    const std::shared_ptr<Entry> copy = transaction.CopyEntry(id);
    EntryProperty property = copy->GetProperty();
    property.SetMonitoring(!property.IsMonitoring());
    property.SetSubscriptionState(EntryProperty::Unknown);
    copy->SetProperty(property);
    for (const Entry::ID& other : MonitoredSharing(transaction, *copy)) {
        const std::shared_ptr<Entry> switchedOff = transaction.CopyEntry(other);
        SetMonitoring(*switchedOff, false);
        transaction.SetEntry(switchedOff);
    }
    transaction.SetEntry(copy);
    transaction.Commit();
    return property.IsMonitoring() ? SwitchOutcome::SwitchedOn : SwitchOutcome::SwitchedOff;
}

EntryEdits::StoreOutcome EntryEdits::StoreEdited(const Entry::ID& id, const Edit& edit)
{
    EntryManager::Transaction transaction(m_manager);
    if (!transaction.GetDB().Contains(id))
        return StoreOutcome::Gone;
    const std::shared_ptr<Entry> copy = transaction.CopyEntry(id);
    edit(*copy);
    const bool shared = !MonitoredSharing(transaction, *copy).empty();
    if (shared)
        SetMonitoring(*copy, false);
    transaction.SetEntry(copy);
    transaction.Commit();
    return shared ? StoreOutcome::StoredUnmonitored : StoreOutcome::Stored;
}

EntryEdits::Appended EntryEdits::Append(const EntryProperty& property)
{
    EntryManager::Transaction transaction(m_manager);
    try {
        const Entry::ID id = transaction.Append(property);
        transaction.Commit();
        return {AppendOutcome::Added, id};
    } catch (const OverLimitEntryCount&) {
        return {AppendOutcome::AtEntryLimit, Entry::ID()};
    } catch (const DuplicateEntry&) {
        return {AppendOutcome::Duplicate, Entry::ID()};
    } catch (const InvalidEntry&) {
        return {AppendOutcome::Invalid, Entry::ID()};
    }
}

} // namespace Orvane::MonitoredEntry
