#include "SlowLink.hpp"

#include "support/ChildProcess.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace OrvaneTest {

namespace {

void ip(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command {"ip"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (ChildProcess::run(command, "/dev/null") != 0)
        throw std::runtime_error("ip " + arguments.front() + " failed");
}

} // namespace

std::string SlowLink::unavailableReason()
{
    if (::geteuid() != 0)
        return "network namespaces need root";
    const std::string probe = "orvslow-probe-" + std::to_string(::getpid());
    if (ChildProcess::run({"ip", "netns", "add", probe}, "/dev/null") != 0)
        return "ip netns add failed (no iproute2, or namespaces are not allowed here)";
    const bool shaped = ChildProcess::run({"tc", "-n", probe, "qdisc", "add", "dev", "lo", "root", "tbf", "rate",
                                           "1mbit", "burst", "16kb", "latency", "100ms"},
                                          "/dev/null")
        == 0;
    ChildProcess::run({"ip", "netns", "delete", probe}, "/dev/null");
    return shaped ? "" : "tc cannot add a token bucket (no sch_tbf here)";
}

SlowLink::SlowLink(const std::string& bitsPerSecond)
    : m_name("orvslow-" + std::to_string(::getpid()))
{
    ChildProcess::run({"ip", "netns", "delete", m_name}, "/dev/null"); // left by a crashed run
    ip({"netns", "add", m_name});
    try {
        // A token bucket never lets through a packet larger than its burst: loopback's 64 KiB packets
        // would all be held back. An Ethernet's size keeps them small, as on a real link.
        ip({"-n", m_name, "link", "set", "lo", "mtu", "1500", "up"});
        // A small bucket: the rate holds from the first kilobytes, not after a burst.
        const std::vector<std::string> shape {"tc",  "-n",   m_name,        "qdisc", "add",  "dev",     "lo",   "root",
                                              "tbf", "rate", bitsPerSecond, "burst", "32kb", "latency", "400ms"};
        if (ChildProcess::run(shape, "/dev/null") != 0)
            throw std::runtime_error("tc qdisc add failed");
    } catch (...) {
        ChildProcess::run({"ip", "netns", "delete", m_name}, "/dev/null");
        throw;
    }
}

SlowLink::~SlowLink()
{
    ChildProcess::run({"ip", "netns", "delete", m_name}, "/dev/null");
}

void SlowLink::run(const std::function<void()>& work) const
{
    std::exception_ptr failure;
    std::thread inside([&] {
        try {
            // A network namespace belongs to the thread that enters it, and to threads it starts.
            const int fd = ::open(("/run/netns/" + m_name).c_str(), O_RDONLY | O_CLOEXEC);
            const bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!entered)
                throw std::runtime_error("cannot enter the namespace");
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    inside.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace OrvaneTest
