#pragma once

namespace Orvane::MonitoredEntry {

// The device's own pages a user is sent to in the browser; the values are what the device's page
// address carries.
enum class WebPage { Login = 3, NotifiedItems = 4 };

} // namespace Orvane::MonitoredEntry
