#pragma once

namespace Orvane::MonitoredEntry {
class Distinction;
}

namespace Orvane::Monitor {

class DeviceAddressCache;

// News that may concern a device: a device's change datagram, or the user asking to refresh one.
// Monitors ask each signal whether it is about their entry's device; the account is never consulted.
class Signal
{
public:
    virtual ~Signal() = default;

    // May resolve the device's host name; raises what the resolution raises.
    virtual bool Matches(const MonitoredEntry::Distinction& distinction) const = 0;
    // The same question for a caller that keeps the addresses its device's host resolved to: a signal
    // that needs them takes them from the cache, one that does not never looks them up, so a signal
    // from the user's own window costs no name look-up on its thread.
    virtual bool Matches(const MonitoredEntry::Distinction& distinction, DeviceAddressCache& addresses) const = 0;
    // Whether the reads it asks for are paced. Anyone can send a datagram with a device's address, so
    // a device's signals are; the user's own request to refresh is not.
    virtual bool IsPaced() const { return false; }
};

} // namespace Orvane::Monitor
