#include "ModalDriver.hpp"

#include "UI/Entry/DeviceSearchRunner.hpp"
#include "UI/Entry/DeviceSelectDlg.hpp"
#include "UI/Common/DeviceJob.hpp"
#include "support/SnmpAgent.hpp"
#include "support/StuckBus.hpp"
#include "support/TestSupport.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using namespace Orvane;
using UI::DeviceSelectDlg;

Utility::SearchAgent AgentFor(const std::vector<std::string>& targets, const OrvaneTest::TempDir& folder,
                              bool mdns = false, std::optional<std::chrono::seconds> waitAtMost = std::nullopt)
{
    Utility::DeviceSearch::Options options;
    if (waitAtMost) {
        options.timeout = *waitAtMost;
        options.snmp.window = *waitAtMost;
    }
    options.mdns = mdns;
    options.snmp.hosts = targets;
    options.snmp.broadcast = false; // never beyond loopback
    MonitoredEntry::MFP defaults;
    defaults.SetHTTP(80);
    defaults.SetHTTPS(443);
    return Utility::SearchAgent(options, defaults, folder.path().string() + "/");
}

bool settleUntil(const std::function<bool()>& condition)
{
    return OrvaneTest::waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

TEST(DeviceSelectDlgTest, FillsWhileItSearchesAndKeepsTheChosenDevice)
{
    OrvaneTest::TempDir folder;
    OrvaneTest::SnmpAgent office("127.0.0.2", {"sysName mfp1-office"});
    OrvaneTest::SnmpAgent hall("127.0.0.3", {"sysName mfp2-hall"});
    ASSERT_TRUE(office.waitReady() && hall.waitReady());
    // A silent target keeps the search open until its window: the list fills before the end.
    Utility::SearchAgent agent = AgentFor({office.target(), hall.target(), "127.0.0.4:9"}, folder);
    DeviceSelectDlg dialog(agent);
    dialog.show();
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("deviceList"));
    auto* searchNow = dialog.findChild<QPushButton*>(QStringLiteral("searchNowButton"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("okButton"));
    EXPECT_FALSE(searchNow->isEnabled());
    ASSERT_TRUE(settleUntil([&] { return list->topLevelItemCount() == 2; }));
    EXPECT_TRUE(dialog.GetRunner().IsRunning());
    ASSERT_TRUE(settleUntil([&] { return !dialog.GetRunner().IsRunning(); }));
    EXPECT_TRUE(searchNow->isEnabled());
    EXPECT_FALSE(ok->isEnabled());

    list->setCurrentItem(list->topLevelItem(1));
    const std::wstring chosen = list->topLevelItem(1)->text(1).toStdWString();
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(agent.GetSelectedDevice().GetHost(), chosen);
    // Kept in the program's folder: another agent there knows it.
    EXPECT_EQ(AgentFor({}, folder).GetSelectedDevice().GetHost(), chosen);
}

TEST(DeviceSelectDlgTest, CancelAnswersFalseAndChangesNothing)
{
    OrvaneTest::TempDir folder;
    // Nothing answers: without the cancel the search would wait its two minutes.
    Utility::SearchAgent agent = AgentFor({"127.0.0.4:9"}, folder, false, std::chrono::minutes(2));
    MonitoredEntry::MFP before;
    before.SetHost(L"10.1.1.1");
    before.SetHTTP(80);
    before.SetHTTPS(443);
    agent.SelectDevice(before);
    OrvaneTest::whenModal<DeviceSelectDlg>([](DeviceSelectDlg& dialog) { dialog.reject(); });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(DeviceSelectDlg::Select(agent, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::minutes(1)); // cancelled, not waited for
    EXPECT_EQ(AgentFor({}, folder).GetSelectedDevice().GetHost(), L"10.1.1.1");
}

// The mDNS client of the search sits in its connect call, as behind a daemon that hangs: Cancel
// ends the search window at once with what was found, and the search that ends later, once the
// bus goes, reaches nobody.
TEST(DeviceSearchRunnerTest, CancelNeverWaitsForAStuckSearchAndItsLateEndIsDropped)
{
    ASSERT_TRUE(UI::DeviceJob::WaitForIdle(std::chrono::seconds(30))); // the searches of the tests before
    OrvaneTest::StuckBus bus(OrvaneTest::testHome() / "stuck_system_bus");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
    OrvaneTest::TempDir folder;
    OrvaneTest::SnmpAgent office("127.0.0.2", {"sysName mfp1-office"});
    ASSERT_TRUE(office.waitReady());
    Utility::SearchAgent agent = AgentFor({office.target()}, folder, true);
    QWidget window;
    window.show();
    UI::DeviceSearchRunner& runner = UI::DeviceSearchRunner::SearchNow(agent, window);
    std::vector<UI::DeviceSearchRunner::Devices> found;
    int finished = 0;
    QObject::connect(&runner, &UI::DeviceSearchRunner::Found, &window,
                     [&](const UI::DeviceSearchRunner::Devices& devices) { found.push_back(devices); });
    QObject::connect(&runner, &UI::DeviceSearchRunner::Finished, &window, [&](std::exception_ptr error) {
        EXPECT_FALSE(error);
        ++finished;
    });
    const QPointer<QProgressDialog> progress = window.findChild<QProgressDialog*>(QStringLiteral("searchProgress"));
    ASSERT_TRUE(progress);
    ASSERT_TRUE(settleUntil([&] { return !found.empty() && found.back().size() == 1; }));
    emit progress->canceled();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(found.back().size(), 1u);
    ASSERT_TRUE(settleUntil([&] { return !progress; }));
    EXPECT_EQ(UI::DeviceJob::Running(), 1); // still in its connect call

    const auto heard = found.size();
    bus.Release();
    ASSERT_TRUE(UI::DeviceJob::WaitForIdle(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(found.size(), heard);
    EXPECT_EQ(agent.GetFoundDevices().size(), 1u);
}

} // namespace
