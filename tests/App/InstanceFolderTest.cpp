#include "App/OrvaneProcess.hpp"

#include "support/ChildProcess.hpp"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace OrvaneTest;

namespace {

bool accepts(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The test's own environment without XDG_RUNTIME_DIR, as a session without a runtime folder has,
// for the programs it starts; restored afterwards.
class NoRuntimeFolder
{
public:
    NoRuntimeFolder()
    {
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            m_saved = runtime;
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~NoRuntimeFolder()
    {
        if (!m_saved.empty())
            ::setenv("XDG_RUNTIME_DIR", m_saved.c_str(), 1);
    }

private:
    std::string m_saved;
};

// A temporary folder whose path leaves no room for the socket in a socket address: the instance
// files go to the user's own folder in /tmp instead, and a second start finds the first there.
TEST(InstanceFolder, ALongTemporaryFolderStillRunsOneInstance)
{
    const std::string uid = std::to_string(::getuid());
    const std::string socket = "/tmp/orvane-" + uid + "/KelvastOrvaneMainFrame." + uid + ".socket";
    if (accepts(socket))
        GTEST_SKIP() << "an Orvane of this user already runs without a runtime folder";
    AppHome home;
    home.writeConfig(freeUdpPort());
    const boost::filesystem::path temp = home.dataDir().parent_path() / std::string(120, 't');
    boost::filesystem::create_directories(temp);
    std::map<std::string, std::string> environment = home.environment();
    environment.erase("XDG_RUNTIME_DIR");
    environment["TMPDIR"] = temp.string();
    const NoRuntimeFolder noRuntime;

    const TempDir logs;
    ChildProcess first({OrvaneProcess::binaryPath(), "--headless"}, (logs / "first").string(), environment);
    ASSERT_TRUE(waitUntil([&] { return accepts(socket) || !first.running(); }, std::chrono::seconds(30)))
        << readFile(logs / "first");
    ASSERT_TRUE(first.running()) << readFile(logs / "first");
    EXPECT_EQ(11,
              ChildProcess::run({OrvaneProcess::binaryPath(), "--headless"}, (logs / "second").string(), environment))
        << readFile(logs / "second");
    ::kill(first.pid(), SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !first.running(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(boost::filesystem::exists(socket));
}

} // namespace
