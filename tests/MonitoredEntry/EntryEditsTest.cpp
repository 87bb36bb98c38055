#include "MonitoredEntry/EntryFixtures.hpp"

#include "Config.hpp"
#include "MonitoredEntry/EntryEdits.hpp"
#include "MonitoredEntry/EntryManager.hpp"
#include "MonitoredEntry/Exceptions.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Orvane::MonitoredEntry;
using OrvaneTest::eventProperty;
using OrvaneTest::validProperty;

namespace {

struct Stored
{
    std::wstring host;
    bool monitoring;
};

// A manager holding the entries in order; their identifiers in the same order. Appending refuses a
// second entry for a host, so each gets its host once all are in.
struct Entries
{
    explicit Entries(const std::vector<Stored>& stored)
    {
        EntryManager::Transaction transaction(manager);
        for (std::size_t i = 0; i < stored.size(); ++i)
            ids.push_back(transaction.Append(validProperty(L"placeholder" + std::to_wstring(i), stored[i].monitoring)));
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const auto copy = transaction.CopyEntry(ids[i]);
            EntryProperty property = copy->GetProperty();
            MFP mfp = property.GetMFP();
            mfp.SetHost(stored[i].host);
            property.SetMFP(mfp);
            copy->SetProperty(property);
            transaction.SetEntry(copy);
        }
        transaction.Commit();
    }

    std::vector<bool> Monitoring() const
    {
        const EntryManager::ScopedLock lock(manager);
        std::vector<bool> states;
        for (const Entry::ID& id : ids)
            states.push_back(manager.GetDB().GetEntry(id).IsMonitoring());
        return states;
    }

    const EntryProperty& Property(std::size_t index) const
    {
        return manager.GetDB().GetEntry(ids[index]).GetProperty();
    }

    Event::ID Log(std::size_t index, const std::wstring& document)
    {
        EntryManager::Transaction transaction(manager);
        const auto copy = transaction.CopyEntry(ids[index]);
        const auto log = copy->GetEventLog();
        const Event::ID event = log->Append(eventProperty(document));
        copy->SetEventLog(log);
        transaction.SetEntry(copy);
        transaction.Commit();
        return event;
    }

    bool IsRead(std::size_t index, const Event::ID& event) const
    {
        const EntryManager::ScopedLock lock(manager);
        return manager.GetDB().GetEntry(ids[index]).ReadEventLog().GetEvent(event).IsRead();
    }

    EntryManager manager;
    std::vector<Entry::ID> ids;
};

class EntryLimit
{
public:
    explicit EntryLimit(std::int32_t max)
        : m_saved(Orvane::Config::GetCurrent())
    {
        Orvane::Config::Current current = m_saved;
        current.EntryMax = max;
        Orvane::Config::SetCurrent(current);
    }
    ~EntryLimit() { Orvane::Config::SetCurrent(m_saved); }

private:
    Orvane::Config::Current m_saved;
};

} // namespace

struct SwitchCase
{
    const char* name;
    std::vector<Stored> stored;
    std::size_t switched;
    EntryEdits::SwitchOutcome outcome;
    std::vector<bool> after;
};

// Test names carry the case; gtest would print its bytes.
void PrintTo(const SwitchCase& c, std::ostream* out)
{
    *out << c.name;
}

class EntryEditsSwitch : public testing::TestWithParam<SwitchCase>
{ };

TEST_P(EntryEditsSwitch, KeepsOneMonitoredEntryPerHost)
{
    const SwitchCase& c = GetParam();
    Entries entries(c.stored);
    EXPECT_EQ(EntryEdits(entries.manager).SwitchMonitoring(entries.ids[c.switched]), c.outcome);
    EXPECT_EQ(entries.Monitoring(), c.after);
    EXPECT_EQ(entries.Property(c.switched).GetSubscriptionState(), EntryProperty::Unknown);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryEditsSwitch,
                         testing::Values(SwitchCase {"OnSwitchesOffTheMonitoredEntryOfItsHost",
                                                     {{L"10.0.0.1", true}, {L"10.0.0.1", false}, {L"10.0.0.2", true}},
                                                     1,
                                                     EntryEdits::SwitchOutcome::SwitchedOn,
                                                     {false, true, true}},
                                         SwitchCase {"OnLeavesOtherHostsAlone",
                                                     {{L"10.0.0.1", false}, {L"10.0.0.2", true}},
                                                     0,
                                                     EntryEdits::SwitchOutcome::SwitchedOn,
                                                     {true, true}},
                                         SwitchCase {"OffTouchesNoOtherEntry",
                                                     {{L"10.0.0.1", true}, {L"10.0.0.1", false}},
                                                     0,
                                                     EntryEdits::SwitchOutcome::SwitchedOff,
                                                     {false, false}}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST(EntryEditsTest, SwitchingAGoneEntryChangesNothing)
{
    Entries entries({{L"10.0.0.1", true}});
    const Entry::ID gone = entries.ids[0];
    {
        EntryManager::Transaction transaction(entries.manager);
        transaction.Remove(gone);
        transaction.Commit();
    }
    EXPECT_EQ(EntryEdits(entries.manager).SwitchMonitoring(gone), EntryEdits::SwitchOutcome::Gone);
}

struct StoreCase
{
    const char* name;
    std::wstring newHost;
    EntryEdits::StoreOutcome outcome;
    bool monitoringAfter;
};

void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class EntryEditsStore : public testing::TestWithParam<StoreCase>
{ };

// Entry 0 (monitored, 10.0.0.1) is edited to a new host; 10.0.0.2 is monitored, 10.0.0.3 is not.
TEST_P(EntryEditsStore, AHostSharedWithAMonitoredEntryIsStoredUnmonitored)
{
    const StoreCase& c = GetParam();
    Entries entries({{L"10.0.0.1", true}, {L"10.0.0.2", true}, {L"10.0.0.3", false}});
    const auto outcome = EntryEdits(entries.manager).StoreEdited(entries.ids[0], [&](Entry& copy) {
        EntryProperty property = copy.GetProperty();
        MFP mfp = property.GetMFP();
        mfp.SetHost(c.newHost);
        property.SetMFP(mfp);
        copy.SetProperty(property);
    });
    EXPECT_EQ(outcome, c.outcome);
    const EntryManager::ScopedLock lock(entries.manager);
    EXPECT_EQ(entries.Property(0).GetMFP().GetHost(), c.newHost);
    EXPECT_EQ(entries.Property(0).IsMonitoring(), c.monitoringAfter);
    EXPECT_TRUE(entries.Property(1).IsMonitoring()); // the other entry keeps its monitoring
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryEditsStore,
    testing::Values(StoreCase {"SharedWithMonitored", L"10.0.0.2", EntryEdits::StoreOutcome::StoredUnmonitored, false},
                    StoreCase {"SharedWithUnmonitored", L"10.0.0.3", EntryEdits::StoreOutcome::Stored, true},
                    StoreCase {"OwnHost", L"10.0.0.9", EntryEdits::StoreOutcome::Stored, true}),
    [](const testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

TEST(EntryEditsTest, AFailedEditStoresNothing)
{
    Entries entries({{L"10.0.0.1", true}});
    EntryEdits edits(entries.manager);
    EXPECT_THROW(edits.StoreEdited(entries.ids[0],
                                   [](Entry& copy) {
                                       EntryProperty property = copy.GetProperty();
                                       MFP mfp = property.GetMFP();
                                       mfp.SetHost(L"");
                                       property.SetMFP(mfp);
                                       copy.SetProperty(property);
                                   }),
                 InvalidEntry);
    const EntryManager::ScopedLock lock(entries.manager);
    EXPECT_EQ(entries.Property(0).GetMFP().GetHost(), L"10.0.0.1");
    EXPECT_EQ(edits.StoreEdited(Entry::ID(99), [](Entry&) { FAIL() << "a gone entry is not edited"; }),
              EntryEdits::StoreOutcome::Gone);
}

struct AppendCase
{
    const char* name;
    std::int32_t limit;
    std::wstring host;
    EntryEdits::AppendOutcome outcome;
};

void PrintTo(const AppendCase& c, std::ostream* out)
{
    *out << c.name;
}

class EntryEditsAppend : public testing::TestWithParam<AppendCase>
{ };

// Two entries are stored: 10.0.0.1 monitored, 10.0.0.2 not.
TEST_P(EntryEditsAppend, SaysWhyAnEntryWasNotAdded)
{
    const AppendCase& c = GetParam();
    const EntryLimit limit(c.limit);
    Entries entries({{L"10.0.0.1", true}, {L"10.0.0.2", false}});
    const EntryEdits::Appended appended = EntryEdits(entries.manager).Append(validProperty(c.host));
    EXPECT_EQ(appended.outcome, c.outcome);
    const EntryManager::ScopedLock lock(entries.manager);
    const bool added = c.outcome == EntryEdits::AppendOutcome::Added;
    EXPECT_EQ(entries.manager.GetDB().Size(), added ? 3u : 2u);
    if (added) {
        EXPECT_EQ(entries.manager.GetDB().GetEntry(appended.id).GetProperty().GetMFP().GetHost(), c.host);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryEditsAppend,
    testing::Values(AppendCase {"Added", 3, L"10.0.0.3", EntryEdits::AppendOutcome::Added},
                    AppendCase {"DuplicateOfMonitored", 3, L"10.0.0.1", EntryEdits::AppendOutcome::Duplicate},
                    AppendCase {"DuplicateOfUnmonitored", 3, L"10.0.0.2", EntryEdits::AppendOutcome::Duplicate},
                    AppendCase {"LimitBeforeDuplicate", 2, L"10.0.0.1", EntryEdits::AppendOutcome::AtEntryLimit},
                    AppendCase {"Invalid", 3, L"", EntryEdits::AppendOutcome::Invalid}),
    [](const testing::TestParamInfo<AppendCase>& info) { return info.param.name; });

TEST(EntryEditsTest, AnEventIsMarkedReadOnce)
{
    Entries entries({{L"10.0.0.1", true}});
    const Event::ID first = entries.Log(0, L"doc1");
    const Event::ID second = entries.Log(0, L"doc2");
    EntryEdits edits(entries.manager);
    EXPECT_EQ(edits.MarkRead(entries.ids[0], first), EntryEdits::ReadOutcome::Marked);
    EXPECT_TRUE(entries.IsRead(0, first));
    EXPECT_FALSE(entries.IsRead(0, second));
    EXPECT_EQ(edits.MarkRead(entries.ids[0], first), EntryEdits::ReadOutcome::AlreadyRead);
    EXPECT_EQ(edits.MarkRead(entries.ids[0], Event::ID(99)), EntryEdits::ReadOutcome::Gone);
    EXPECT_EQ(edits.MarkRead(Entry::ID(99), first), EntryEdits::ReadOutcome::Gone);
}

TEST(EntryEditsTest, MarkAllReadStopsAtTheFirstGoneEvent)
{
    Entries entries({{L"10.0.0.1", true}});
    const Event::ID first = entries.Log(0, L"doc1");
    const Event::ID second = entries.Log(0, L"doc2");
    const Entry::ID id = entries.ids[0];
    EntryEdits edits(entries.manager);
    EXPECT_FALSE(edits.MarkAllRead({{id, first}, {id, Event::ID(99)}, {id, second}}));
    EXPECT_TRUE(entries.IsRead(0, first));
    EXPECT_FALSE(entries.IsRead(0, second));
    EXPECT_TRUE(edits.MarkAllRead({{id, second}, {id, first}}));
    EXPECT_TRUE(entries.IsRead(0, second));
}
