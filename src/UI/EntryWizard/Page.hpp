#pragma once

#include "MonitoredEntry/EntryProperty.hpp"
#include "UI/Common/DeviceJob.hpp"

#include <QWizardPage>

#include <memory>

namespace Orvane::UI::EntryWizard {

class Wizard;

// A page of the wizard: its id (the design's template id), its step, and the wizard's working entry.
// Next is allowed while UpdateButtons says so; leaving by Next first validates and stores.
class Page : public QWizardPage
{
public:
    Page(Wizard& wizard, int id, int step);
    ~Page() override;

    int GetId() const;
    int GetStep() const;
    // A device check of this page runs: the page and the wizard's Back, Next and Finish are off.
    bool IsBusy() const;
    // The wizard closed: the answer of a running check is dropped and the page is usable again.
    virtual void DropCheck();

    // Next or Finish: ValidateAndStore. What it raises ends the wizard's run (Wizard::Fail).
    bool validatePage() final;

protected:
    static MonitoredEntry::EntryProperty GetDefaultEntryProperty();
    const MonitoredEntry::EntryProperty& GetEntryProperty() const;
    void SetEntryProperty(const MonitoredEntry::EntryProperty& property);
    Wizard& GetWizard() const;

    // Answers whether the page's values allow Next (or Finish); runs after every change.
    virtual bool UpdateButtons() const = 0;
    // Answers whether the page may be left.
    virtual bool ValidateAndStore() = 0;
    // Tells the wizard to ask UpdateButtons again.
    void ButtonsChanged();

    // Runs work as a device job while the page shows it is busy; the answer runs on the UI thread
    // once the page is usable again, unless the wizard was closed meanwhile. What the answer raises
    // ends the wizard's run.
    template <class Work, class Answer>
    void RunCheck(Work work, Answer answer)
    {
        const int check = BeginBusy();
        DeviceJob::Start(*this, std::move(work), [this, check, answer = std::move(answer)](auto& result) mutable {
            if (EndBusy(check))
                Answered([&] { answer(result); });
        });
    }

    bool isComplete() const override;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;

    int BeginBusy();
    // False when the check's answer no longer counts.
    bool EndBusy(int check);
    void Answered(const std::function<void()>& answer);
};

} // namespace Orvane::UI::EntryWizard
