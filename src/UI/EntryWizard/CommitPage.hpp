#pragma once

#include "MonitoredEntry/Entry.hpp"
#include "UI/EntryWizard/Page.hpp"

#include <QPointer>

#include <memory>

class QCheckBox;

class QProgressDialog;

namespace Orvane::UI {
class WindowBusy;
}

namespace Orvane::UI::EntryWizard {

// Step 3: Finish appends the entry, unless the device already has one; with its box ticked it
// then waits for the entry's subscription and opens the device's notified-items page.
class CommitPage : public Page
{
public:
    explicit CommitPage(Wizard& wizard);
    ~CommitPage() override;

    // The wizard closed: the subscription wait ends without an answer.
    void DropCheck() override;

    int nextId() const override;
    QCheckBox& GetSelectItemsBox() const;

protected:
    bool UpdateButtons() const override;
    bool ValidateAndStore() override;

private:
    void WaitThenOpenPage(const MonitoredEntry::Entry::ID& id, const MonitoredEntry::EntryProperty& property);

    QCheckBox* m_selectItems = nullptr;
    std::unique_ptr<WindowBusy> m_busy;
    QPointer<QProgressDialog> m_wait;
    bool m_waited = false; // the wait has ended: Finish stores nothing more
};

} // namespace Orvane::UI::EntryWizard
