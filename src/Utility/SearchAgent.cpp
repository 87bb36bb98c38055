#include "Utility/SearchAgent.hpp"

#include "Config.hpp"
#include "Exceptions.hpp"
#include "MonitoredEntry/EntryProperty.hpp"
#include "Utility/LastSelectedDevice.hpp"

#include <kestle/exception.hpp>

#include <mutex>

namespace Orvane::Utility {

struct SearchAgent::Pimpl
{
    Pimpl(const DeviceSearch::Options& options, const MonitoredEntry::MFP& defaults, const std::string& folder)
        : options(options)
        , defaults(defaults)
        , lastSelected(folder)
    { }

    static void CheckError(const boost::optional<SearchError>& error);
    MonitoredEntry::MFP ZeroRecord() const;
    // Keeps the devices when the search is still the agent's current one; false otherwise.
    bool Keep(const std::shared_ptr<DeviceSearch>& search, const std::vector<FoundDevice>& devices);

    const DeviceSearch::Options options;
    const MonitoredEntry::MFP defaults;
    const LastSelectedDevice lastSelected;
    MonitoredEntry::MFP selected;
    // Guards the devices found and the current search: the search runs on a thread of its own.
    mutable std::mutex mutex;
    std::vector<FoundDevice> records;
    std::vector<MonitoredEntry::MFP> found;
    std::shared_ptr<DeviceSearch> running;
};

bool SearchAgent::Pimpl::Keep(const std::shared_ptr<DeviceSearch>& search, const std::vector<FoundDevice>& devices)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (running != search)
        return false;
    records = devices;
    found.clear();
    for (const FoundDevice& record : records)
        found.push_back(record.mfp);
    return true;
}

void SearchAgent::Pimpl::CheckError(const boost::optional<SearchError>& error)
{
    if (!error)
        return;
    switch (error->code) {
    case SearchError::CommunicationFailure:
        BOOST_THROW_EXCEPTION(kestle::communication_failure());
    case SearchError::SystemFailure:
        BOOST_THROW_EXCEPTION(SystemError(error->systemError));
    default:
        return; // nothing chosen, nothing to report
    }
}

MonitoredEntry::MFP SearchAgent::Pimpl::ZeroRecord() const
{
    MonitoredEntry::MFP zero = defaults;
    zero.SetName(boost::none);
    zero.SetHost(std::wstring());
    zero.SetHTTP(0);
    zero.SetHTTPS(0);
    return zero;
}

SearchAgent::SearchAgent()
    : SearchAgent(DefaultOptions(), Config::Instance().GetDefaultEntryProperty().GetMFP())
{ }

SearchAgent::SearchAgent(const DeviceSearch::Options& options, const MonitoredEntry::MFP& defaults,
                         const std::string& folder)
    : m_pimpl(std::make_shared<Pimpl>(options, defaults, folder))
{ }

SearchAgent::~SearchAgent() = default;

DeviceSearch::Options SearchAgent::DefaultOptions()
{
    DeviceSearch::Options options;
    options.snmp.broadcast = true;
    return options;
}

void SearchAgent::Search(const DeviceSearch::Listener& listener)
{
    Pimpl& p = *m_pimpl;
    auto search = std::make_shared<DeviceSearch>(p.options, p.defaults);
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.running)
            p.running->Cancel();
        p.running = search;
    }
    // What the search hears once it was cancelled (a source that ends late) is dropped.
    const DeviceSearch::Result result = search->Run([&](const std::vector<FoundDevice>& devices) {
        if (p.Keep(search, devices) && listener)
            listener(devices);
    });
    if (!p.Keep(search, result.devices))
        return;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.running.reset();
    }
    Pimpl::CheckError(result.error);
}

void SearchAgent::Cancel()
{
    std::shared_ptr<DeviceSearch> cancelled;
    {
        std::lock_guard<std::mutex> lock(m_pimpl->mutex);
        cancelled.swap(m_pimpl->running);
    }
    if (cancelled)
        cancelled->Cancel();
}

std::vector<MonitoredEntry::MFP> SearchAgent::GetFoundDevices() const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    return m_pimpl->found;
}

std::vector<FoundDevice> SearchAgent::GetFoundRecords() const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    return m_pimpl->records;
}

const MonitoredEntry::MFP& SearchAgent::GetSelectedDevice()
{
    Pimpl& p = *m_pimpl;
    p.selected = p.lastSelected.Load(p.defaults).value_or(p.ZeroRecord());
    return p.selected;
}

void SearchAgent::SelectDevice(const MonitoredEntry::MFP& device)
{
    m_pimpl->lastSelected.Store(device);
    m_pimpl->selected = device;
}

} // namespace Orvane::Utility
