#pragma once

#include <boost/filesystem/path.hpp>

#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace OrvaneTest {

// A system bus that takes connections and never answers: the mDNS client of a search sits in its
// connect call (avahi_client_new) until the bus goes, as it does behind a daemon that hangs.
// Export its address before the process first uses the system bus: the bus library keeps the first.
class StuckBus
{
public:
    explicit StuckBus(const boost::filesystem::path& socket)
        : m_path(socket.string())
    {
        ::unlink(m_path.c_str());
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (m_socket < 0 || m_path.size() >= sizeof(address.sun_path))
            throw std::runtime_error("no socket for the stuck bus");
        m_path.copy(address.sun_path, m_path.size());
        if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_socket, 16) != 0)
            throw std::runtime_error("the stuck bus cannot listen at " + m_path);
    }
    ~StuckBus() { Release(); }
    StuckBus(const StuckBus&) = delete;
    StuckBus& operator=(const StuckBus&) = delete;

    std::string Address() const { return "unix:path=" + m_path; }

    // The waiting clients' connections are reset: their connect calls fail at once.
    void Release()
    {
        if (m_socket < 0)
            return;
        ::close(m_socket);
        m_socket = -1;
        ::unlink(m_path.c_str());
    }

private:
    std::string m_path;
    int m_socket = -1;
};

} // namespace OrvaneTest
