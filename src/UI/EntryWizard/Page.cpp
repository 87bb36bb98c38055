#include "UI/EntryWizard/Page.hpp"

#include "Config.hpp"
#include "UI/Common/WindowBusy.hpp"
#include "UI/EntryWizard/Wizard.hpp"

#include <QAbstractButton>

#include <exception>

namespace Orvane::UI::EntryWizard {

struct Page::Pimpl
{
    Pimpl(Page& owner, Wizard& parent, int pageId, int pageStep)
        : page(owner)
        , wizard(parent)
        , id(pageId)
        , step(pageStep)
    { }

    Page& page;
    Wizard& wizard;
    const int id;
    const int step;
    bool checking = false;
    std::unique_ptr<WindowBusy> busy;
    int check = 0; // which check's answer counts

    // Takes the page and the wizard's buttons (again: the wizard sets Back itself on a page change).
    void Hold()
    {
        busy.reset();
        busy = std::make_unique<WindowBusy>(
            wizard, std::initializer_list<QWidget*> {&page, wizard.button(QWizard::BackButton),
                                                     wizard.button(QWizard::NextButton),
                                                     wizard.button(QWizard::FinishButton)});
    }

    void Idle()
    {
        checking = false;
        busy.reset();
    }
};

Page::Page(Wizard& wizard, int id, int step)
    : m_pimpl(std::make_unique<Pimpl>(*this, wizard, id, step))
{
    setObjectName(QStringLiteral("page%1").arg(id));
    // A check started as the page opens would have Back given back by the wizard afterwards.
    connect(&wizard, &QWizard::currentIdChanged, this, [this](int current) {
        if (current == m_pimpl->id && m_pimpl->checking)
            m_pimpl->Hold();
    });
}

Page::~Page() = default;

int Page::GetId() const
{
    return m_pimpl->id;
}

int Page::GetStep() const
{
    return m_pimpl->step;
}

bool Page::IsBusy() const
{
    return m_pimpl->checking;
}

void Page::DropCheck()
{
    ++m_pimpl->check;
    m_pimpl->Idle();
}

MonitoredEntry::EntryProperty Page::GetDefaultEntryProperty()
{
    return Config::Instance().GetDefaultEntryProperty();
}

const MonitoredEntry::EntryProperty& Page::GetEntryProperty() const
{
    return m_pimpl->wizard.GetEntryProperty();
}

void Page::SetEntryProperty(const MonitoredEntry::EntryProperty& property)
{
    m_pimpl->wizard.SetEntryProperty(property);
}

Wizard& Page::GetWizard() const
{
    return m_pimpl->wizard;
}

bool Page::validatePage()
{
    if (IsBusy())
        return false;
    try {
        return ValidateAndStore();
    } catch (...) {
        m_pimpl->wizard.Fail(std::current_exception());
    }
    return false;
}

void Page::ButtonsChanged()
{
    emit completeChanged();
}

bool Page::isComplete() const
{
    return !IsBusy() && UpdateButtons();
}

int Page::BeginBusy()
{
    Pimpl& p = *m_pimpl;
    p.Idle(); // one check at a time: a new one replaces the old
    // The wizard sets its buttons when told the page changed: it is told first, then they go off.
    p.checking = true;
    ButtonsChanged();
    p.Hold();
    return ++p.check;
}

bool Page::EndBusy(int check)
{
    if (check != m_pimpl->check)
        return false;
    m_pimpl->Idle();
    ButtonsChanged();
    return true;
}

void Page::Answered(const std::function<void()>& answer)
{
    try {
        answer();
    } catch (...) {
        m_pimpl->wizard.Fail(std::current_exception());
    }
}

} // namespace Orvane::UI::EntryWizard
