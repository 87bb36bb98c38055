#pragma once

#include "MonitoredEntry/Entry.hpp"
#include "UI/EntryWizard/Page.hpp"

#include <memory>

class QCheckBox;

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

    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI::EntryWizard
