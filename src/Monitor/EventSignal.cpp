#include "Monitor/EventSignal.hpp"

#include "Monitor/DeviceAddressCache.hpp"
#include "Monitor/DeviceAddresses.hpp"
#include "MonitoredEntry/Distinction.hpp"

namespace Orvane::Monitor {

struct EventSignal::Pimpl
{
    boost::asio::ip::address sender;
};

EventSignal::EventSignal(const boost::asio::ip::address& sender)
    : m_pimpl(std::make_shared<const Pimpl>(Pimpl {sender}))
{ }

const boost::asio::ip::address& EventSignal::GetSender() const
{
    return m_pimpl->sender;
}

bool EventSignal::Matches(const MonitoredEntry::Distinction& distinction) const
{
    return DeviceAddresses::Resolve(distinction.GetMFP()).Contains(m_pimpl->sender);
}

bool EventSignal::Matches(const MonitoredEntry::Distinction& distinction, DeviceAddressCache& addresses) const
{
    return addresses.Get(distinction.GetMFP()).Contains(m_pimpl->sender);
}

} // namespace Orvane::Monitor
