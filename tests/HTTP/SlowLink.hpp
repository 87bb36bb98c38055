#pragma once

#include <functional>
#include <string>

namespace OrvaneTest {

// A network namespace of the test's own whose loopback carries at most `bitsPerSecond` (a token
// bucket on lo), so a transfer between two ends inside it runs at that rate. Nothing reaches the
// machine's own interfaces. Needs root and iproute2; see unavailableReason.
class SlowLink
{
public:
    // Why the namespace cannot be made here; empty when it can.
    static std::string unavailableReason();

    // Raises std::runtime_error when a step fails.
    explicit SlowLink(const std::string& bitsPerSecond);
    ~SlowLink();
    SlowLink(const SlowLink&) = delete;
    SlowLink& operator=(const SlowLink&) = delete;

    // Runs `work` on a thread that lives in the namespace: sockets it makes, and threads it starts,
    // are on the slow loopback. Waits for it; raises std::runtime_error when the thread cannot
    // enter the namespace.
    void run(const std::function<void()>& work) const;

private:
    std::string m_name;
};

} // namespace OrvaneTest
