#include "UI/EntryWizard/CommitPage.hpp"

#include "MonitoredEntry/EntryEdits.hpp"
#include "MonitoredEntry/Exceptions.hpp"
#include "QX/Quexhall.hpp"
#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/DialogParts.hpp"
#include "UI/Common/WindowBusy.hpp"
#include "UI/EntryWizard/Wizard.hpp"
#include "UI/Common/Message.hpp"
#include "UI/Entry/SubscriptionWait.hpp"
#include "Utility/StringId.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QProgressDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace Orvane::UI::EntryWizard {

namespace Id = Utility::StringId;
using Outcome = MonitoredEntry::EntryEdits::AppendOutcome;

struct CommitPage::Pimpl
{
    QCheckBox* selectItems = nullptr;
    std::unique_ptr<WindowBusy> busy;
    QPointer<QProgressDialog> wait;
    bool waited = false; // the wait has ended: Finish stores nothing more
};

CommitPage::CommitPage(Wizard& wizard)
    : Page(wizard, Wizard::Commit, 3)
    , m_pimpl(std::make_unique<Pimpl>())
{
    auto* guide = MakeLabel(Id::CommitGuide, this);
    m_pimpl->selectItems = MakeCheckBox(Id::SelectEventItems, "selectItemsBox", this);
    m_pimpl->selectItems->setChecked(true);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(guide);
    whole->addSpacing(12);
    whole->addWidget(m_pimpl->selectItems);
    whole->addStretch();
}

CommitPage::~CommitPage() = default;

void CommitPage::DropCheck()
{
    Page::DropCheck();
    delete m_pimpl->wait; // its answer with it
    m_pimpl->busy.reset();
}

int CommitPage::nextId() const
{
    return -1;
}

QCheckBox& CommitPage::GetSelectItemsBox() const
{
    return *m_pimpl->selectItems;
}

bool CommitPage::UpdateButtons() const
{
    return true;
}

// Finish appends the entry; with the box ticked the wizard then stays, busy, until the wait for the
// subscription has ended, and closes from there (QWizard validates the page once more on accept).
bool CommitPage::ValidateAndStore()
{
    if (m_pimpl->waited)
        return true;
    const MonitoredEntry::EntryProperty property = GetEntryProperty();
    const auto appended = MonitoredEntry::EntryEdits(GetWizard().GetManager()).Append(property);
    switch (appended.outcome) {
    case Outcome::Duplicate:
        if (Message::Affirmation(Id::DuplicateDevice, this))
            GetWizard().reject();
        return false;
    case Outcome::AtEntryLimit:
        Message::EntryLimit(this); // another entry was added meanwhile
        return false;
    case Outcome::Invalid:
        BOOST_THROW_EXCEPTION(MonitoredEntry::InvalidEntry());
    case Outcome::Added:
        break;
    }
    if (!m_pimpl->selectItems->isChecked())
        return true;
    WaitThenOpenPage(appended.id, property);
    return false;
}

void CommitPage::WaitThenOpenPage(const MonitoredEntry::Entry::ID& id, const MonitoredEntry::EntryProperty& property)
{
    Wizard& wizard = GetWizard();
    m_pimpl->busy = std::make_unique<WindowBusy>(
        wizard, std::initializer_list<QWidget*> {this, wizard.button(QWizard::BackButton),
                                                 wizard.button(QWizard::FinishButton)});
    m_pimpl->wait = &SubscriptionWait::Start(wizard, wizard.GetManager(), id, [this, property](bool) {
        m_pimpl->busy.reset();
        m_pimpl->wait = nullptr; // it goes by itself
        // Opening the page starts a program: off the UI thread, owned by nobody.
        DeviceJob::Start(
            *qApp,
            [mfp = property.GetMFP(), user = property.GetUser()] {
                QX::Quexhall(mfp).OpenWebPage(user, MonitoredEntry::WebPage::NotifiedItems);
            },
            [](JobResult<void>& opened) {
                // The wizard has gone by then: the message stands on its own.
                if (opened.Failed()) {
                    try {
                        opened.Get();
                    } catch (...) {
                        Message::CommandFailure(std::current_exception(), nullptr);
                    }
                }
            });
        m_pimpl->waited = true;
        GetWizard().accept();
    }).GetProgress();
}

} // namespace Orvane::UI::EntryWizard
