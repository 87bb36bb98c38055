#include "MessageBoxRecorder.hpp"
#include "UiFixtures.hpp"
#include "UI/VirtualList/VirtualListFixture.hpp"

#include "Config.hpp"
#include "MonitoredEntry/EntryManager.hpp"
#include "QX/Config.hpp"
#include "System/ScopedEnvironment.hpp"
#include "UI/Common/DeviceJob.hpp"
#include "UI/EntryWizard/CommitPage.hpp"
#include "UI/EntryWizard/UserSelectPage.hpp"
#include "UI/EntryWizard/Wizard.hpp"
#include "UI/VirtualList/UserListCtrl.hpp"
#include "Utility/StringId.hpp"
#include "support/DevSim.hpp"
#include "support/TestSupport.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <boost/filesystem/operations.hpp>

namespace {

using namespace Orvane;
using OrvaneTest::MessageBoxRecorder;
using UI::EntryWizard::Wizard;
namespace Id = Utility::StringId;
using Icon = UI::MessageBoxSeam::Icon;

class EntryWizardTest : public OrvaneTest::VirtualListFixture
{
protected:
    EntryWizardTest()
    {
        // The wizard starts from the configured default entry: config.dat in the test's home.
        Config::Instance().Load();
        QX::Config timeouts;
        for (int set = 0; set < QX::Config::SetCount; ++set)
            timeouts.Put(static_cast<QX::Config::Set>(set), HTTP::Timeout {2000, 0, 3000, 3000});
        QX::SetConfig(timeouts);
    }
    ~EntryWizardTest() override { wizard.reset(); }

    Wizard& open()
    {
        Utility::DeviceSearch::Options options;
        options.mdns = false;
        wizard = std::make_unique<Wizard>(
            entries, Utility::SearchAgent(options, MonitoredEntry::MFP(), folder.path().string() + "/"));
        wizard->show();
        return *wizard;
    }

    QLineEdit& edit(const char* name) const
    {
        auto* found = wizard->currentPage()->findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }

    UI::EntryWizard::Page& page() const { return *static_cast<UI::EntryWizard::Page*>(wizard->currentPage()); }

    // Next asks the device first, and the next page may load from it: waits until the wizard is
    // idle again, on whichever page it is.
    void next()
    {
        wizard->next();
        ASSERT_TRUE(OrvaneTest::waitWithEvents([this] { return !page().IsBusy(); }));
    }

    bool nextEnabled() const { return wizard->button(QWizard::NextButton)->isEnabled(); }

    // Page 107 by hand: the simulator's address and ports.
    void typeDevice(const OrvaneTest::DevSim& sim, const QString& host = QString())
    {
        wizard->currentPage()->findChild<QCheckBox*>(QStringLiteral("manualBox"))->setChecked(true);
        edit("hostEdit").setText(host.isEmpty() ? QString::fromStdString(sim.address()) : host);
        edit("httpEdit").setText(QString::number(sim.httpPort()));
        edit("httpsEdit").setText(QString::number(sim.httpsPort()));
    }

    static int reads(const OrvaneTest::DevSim& sim, const char* operation)
    {
        int count = 0;
        for (const auto& request : sim.requestLog())
            count += request.at("operation") == operation ? 1 : 0;
        return count;
    }
    static int userListReads(const OrvaneTest::DevSim& sim) { return reads(sim, "GetUserList"); }

    // The device holds its answers to the operation until its faults are cleared; the client
    // waits for them that long.
    static void stall(OrvaneTest::DevSim& sim, const char* operation)
    {
        QX::Config patient;
        for (int set = 0; set < QX::Config::SetCount; ++set)
            patient.Put(static_cast<QX::Config::Set>(set), HTTP::Timeout {60000, 0, 120000, 120000});
        QX::SetConfig(patient);
        sim.setFault(operation, {{"kind", "delay"}, {"ms", 120000}});
    }

    // While a check waits on the device the UI thread goes on: a queued call runs, the wizard
    // repaints and its Cancel answers, while the page and Next wait.
    void expectUsableWhileBusy()
    {
        bool turned = false;
        QTimer::singleShot(0, [&turned] { turned = true; });
        EXPECT_TRUE(OrvaneTest::waitWithEvents([&] { return turned; }));
        wizard->repaint();
        EXPECT_TRUE(page().IsBusy());
        EXPECT_FALSE(page().isEnabled());
        EXPECT_FALSE(nextEnabled());
        EXPECT_TRUE(wizard->button(QWizard::CancelButton)->isEnabled());
    }

    void selectUser(int row)
    {
        auto& list = static_cast<UI::EntryWizard::UserSelectPage*>(wizard->currentPage())->GetUserList();
        list.GetView()->selectionModel()->setCurrentIndex(
            list.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    std::size_t stored() const
    {
        const MonitoredEntry::EntryManager::ScopedLock lock(entries);
        return entries.GetDB().Size();
    }

    OrvaneTest::TempDir folder;
    MessageBoxRecorder messages;
    std::unique_ptr<Wizard> wizard;
};

TEST_F(EntryWizardTest, ADeviceThatListsItsUsersLeadsThroughItsListAndBack)
{
    OrvaneTest::DevSim sim;
    open();
    EXPECT_EQ(wizard->currentId(), Wizard::MachineSelect);
    EXPECT_FALSE(nextEnabled());
    typeDevice(sim);
    ASSERT_TRUE(nextEnabled());
    next();
    ASSERT_EQ(wizard->currentId(), Wizard::UserSelect);
    EXPECT_TRUE(wizard->windowTitle().endsWith(QStringLiteral(" 2/3")));
    EXPECT_EQ(userListReads(sim), 1);
    EXPECT_FALSE(nextEnabled());
    EXPECT_TRUE(edit("passwordEdit").isReadOnly());

    selectUser(1);
    EXPECT_EQ(edit("nameValue").text(), QStringLiteral("Bob"));
    EXPECT_EQ(edit("idValue").text(), QStringLiteral("bob"));
    edit("passwordEdit").setText(QString(29, QLatin1Char('b')));
    EXPECT_FALSE(nextEnabled());
    edit("passwordEdit").setText(QStringLiteral("bob-pass"));
    EXPECT_TRUE(nextEnabled());
    next();
    EXPECT_EQ(wizard->currentId(), Wizard::Commit);
    wizard->back();
    EXPECT_EQ(wizard->currentId(), Wizard::UserSelect);
    wizard->back();
    EXPECT_EQ(wizard->currentId(), Wizard::MachineSelect);

    // The same host again: the list is not fetched again.
    next();
    EXPECT_EQ(wizard->currentId(), Wizard::UserSelect);
    EXPECT_EQ(userListReads(sim), 1);
    wizard->back();
    edit("hostEdit").setText(QStringLiteral("localhost"));
    next();
    EXPECT_EQ(wizard->currentId(), Wizard::UserSelect);
    EXPECT_EQ(userListReads(sim), 2);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EntryWizardTest, ADeviceWithItsSecurityPolicyOnOrFailingAsksForTheAccount)
{
    nlohmann::json config = OrvaneTest::DevSim::defaultConfig();
    config["machine"]["securityPolicy"] = true;
    OrvaneTest::DevSim secured(config);
    OrvaneTest::DevSim failing;
    failing.setFault("GetMachineSettings", {{"kind", "status"}, {"status", 500}});
    for (const OrvaneTest::DevSim* sim : {&secured, &failing}) {
        open();
        typeDevice(*sim);
        next();
        ASSERT_EQ(wizard->currentId(), Wizard::UserInput);
        const struct
        {
            QString id;
            QString password;
            bool next;
        } cases[] = {
            {QString(), QStringLiteral("pass"), false},
            {QStringLiteral("alice"), QString(28, QLatin1Char('a')), true},
            {QStringLiteral("alice"), QString(29, QLatin1Char('a')), false},
            {QStringLiteral("alice"), QStringLiteral("pässword"), false},
            {QStringLiteral("alice"), QString(), true},
        };
        for (const auto& c : cases) {
            edit("idEdit").setText(c.id);
            edit("passwordEdit").setText(c.password);
            EXPECT_EQ(nextEnabled(), c.next) << c.id.toStdString() << " " << c.password.toStdString();
        }
        next();
        EXPECT_EQ(wizard->currentId(), Wizard::Commit);
        wizard->back();
        EXPECT_EQ(wizard->currentId(), Wizard::UserInput);
        wizard->back();
        EXPECT_EQ(wizard->currentId(), Wizard::MachineSelect);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EntryWizardTest, AnUnreachableHostNameStaysOnTheDevicePage)
{
    open();
    wizard->currentPage()->findChild<QCheckBox*>(QStringLiteral("manualBox"))->setChecked(true);
    edit("hostEdit").setText(QStringLiteral("127.0.0.1"));
    edit("httpEdit").setText(QStringLiteral("70000"));
    EXPECT_FALSE(nextEnabled()); // a port beyond 65535 is no device
}

TEST_F(EntryWizardTest, FinishAppendsAndADeviceWithAnEntryAsksFirst)
{
    OrvaneTest::DevSim sim;
    open();
    typeDevice(sim);
    next();
    selectUser(0);
    edit("passwordEdit").setText(QStringLiteral("alice-pass"));
    next();
    ASSERT_EQ(wizard->currentId(), Wizard::Commit);
    auto& box = static_cast<UI::EntryWizard::CommitPage*>(wizard->currentPage())->GetSelectItemsBox();
    EXPECT_TRUE(box.isChecked());
    box.setChecked(false);

    // Another entry of this device appears meanwhile: no keeps the wizard, yes ends it; nothing is stored.
    OrvaneTest::EntryTraits other;
    other.host = QString::fromStdString(sim.address()).toStdWString();
    const ID existing = addEntry(other);
    messages.answers = {false, true};
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentId(), Wizard::Commit);
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(messages.shown,
              (std::vector<MessageBoxRecorder::Shown> {{Id::DuplicateDevice, Icon::Question},
                                                       {Id::DuplicateDevice, Icon::Question}}));

    removeEntry(existing);
    open();
    typeDevice(sim);
    next();
    selectUser(0);
    edit("passwordEdit").setText(QStringLiteral("alice-pass"));
    next();
    static_cast<UI::EntryWizard::CommitPage*>(wizard->currentPage())->GetSelectItemsBox().setChecked(false);
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    ASSERT_EQ(stored(), 1u);
    const MonitoredEntry::EntryManager::ScopedLock lock(entries);
    const MonitoredEntry::Entry& added = *entries.GetDB().GetEntryList().front();
    EXPECT_EQ(added.GetProperty().GetUser().GetID(), L"alice");
    EXPECT_EQ(*added.GetProperty().GetUser().GetName(), L"Alice");
    EXPECT_EQ(added.GetProperty().GetUser().GetPassword().GetPlainText(), L"alice-pass");
    EXPECT_EQ(*added.GetProperty().GetMFP().GetHTTP(), sim.httpPort());
}

TEST_F(EntryWizardTest, FinishWithItemSelectionWaitsForTheSubscriptionThenOpensThePage)
{
    OrvaneTest::TempDir scripts;
    const auto script = scripts / "open";
    OrvaneTest::writeFile(script,
                          "#!/bin/sh\nprintf '%s' \"$1\" > '" + (scripts / "part").string() + "' && mv '"
                              + (scripts / "part").string() + "' '" + (scripts / "url").string() + "'\n");
    boost::filesystem::permissions(script, boost::filesystem::perms(0755));
    const OrvaneTest::ScopedEnvironment command("ORVANE_OPEN_COMMAND", script.string());
    OrvaneTest::DevSim sim;
    open();
    typeDevice(sim);
    next();
    selectUser(0);
    edit("passwordEdit").setText(QStringLiteral("alice-pass"));
    next();
    // The feed subscriber's part: the new entry is subscribed a little later.
    QTimer subscriber;
    QObject::connect(&subscriber, &QTimer::timeout, [this] {
        const MonitoredEntry::EntryManager::ScopedLock lock(entries);
        if (entries.GetDB().Size() == 1)
            change(entries.GetDB().GetEntryList().front()->GetID(),
                   [](MonitoredEntry::EntryProperty& property) { property.SetSubscriptionState(1); });
    });
    subscriber.start(300);
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isEnabled());
    // Well before the whole limit.
    ASSERT_TRUE(OrvaneTest::waitWithEvents([&] { return wizard->result() == QDialog::Accepted; }));
    ASSERT_TRUE(OrvaneTest::waitUntil([&] { return boost::filesystem::exists(scripts / "url"); }));
    EXPECT_NE(OrvaneTest::readFile(scripts / "url").find("IFM=4&UN=alice"), std::string::npos);
}

TEST_F(EntryWizardTest, AStalledDeviceCheckKeepsTheWizardUsableAndItsLateAnswerLeadsOn)
{
    OrvaneTest::DevSim sim;
    stall(sim, "GetMachineSettings");
    open();
    typeDevice(sim);
    wizard->next();
    ASSERT_TRUE(OrvaneTest::waitWithEvents([&] { return reads(sim, "GetMachineSettings") == 1; }));
    EXPECT_EQ(wizard->currentId(), Wizard::MachineSelect);
    expectUsableWhileBusy();
    wizard->next(); // a second Next while it waits asks nothing more
    sim.clearFaults();
    ASSERT_TRUE(OrvaneTest::waitWithEvents([&] { return !page().IsBusy(); }));
    EXPECT_EQ(wizard->currentId(), Wizard::UserSelect);
    EXPECT_EQ(reads(sim, "GetMachineSettings"), 1);
    EXPECT_EQ(userListReads(sim), 1);
    EXPECT_TRUE(page().isEnabled());
    EXPECT_TRUE(messages.shown.empty());

    // The user list likewise: the late list fills the page.
    wizard->back();
    edit("hostEdit").setText(QStringLiteral("localhost"));
    stall(sim, "GetUserList");
    wizard->next(); // the settings answer at once; the list is held
    ASSERT_TRUE(OrvaneTest::waitWithEvents([&] { return userListReads(sim) == 2; }));
    ASSERT_EQ(wizard->currentId(), Wizard::UserSelect);
    expectUsableWhileBusy();
    sim.clearFaults();
    ASSERT_TRUE(OrvaneTest::waitWithEvents([&] { return !page().IsBusy(); }));
    selectUser(1);
    EXPECT_EQ(edit("idValue").text(), QStringLiteral("bob"));
}

TEST_F(EntryWizardTest, ALateAnswerToAClosedOrDestroyedWizardIsDropped)
{
    OrvaneTest::DevSim sim;
    for (const bool destroy : {false, true}) {
        stall(sim, "GetMachineSettings");
        open();
        typeDevice(sim);
        wizard->next();
        ASSERT_TRUE(OrvaneTest::waitWithEvents([&] { return reads(sim, "GetMachineSettings") == 1; }));
        wizard->reject();
        if (destroy)
            wizard.reset();
        sim.clearFaults();
        ASSERT_TRUE(UI::DeviceJob::WaitForIdle(std::chrono::seconds(30)));
        QCoreApplication::processEvents(); // where a late answer would run
        if (!destroy) {
            EXPECT_FALSE(wizard->isVisible());
            EXPECT_FALSE(static_cast<UI::EntryWizard::Page*>(wizard->page(Wizard::MachineSelect))->IsBusy());
        }
        EXPECT_EQ(userListReads(sim), 0);
        EXPECT_TRUE(messages.shown.empty());
        sim.clearRequestLog();
    }
}

} // namespace
