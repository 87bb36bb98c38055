#include "UI/Details/DocumentActions.hpp"

#include "HTTP/Exceptions.hpp"
#include "QX/Quexhall.hpp"
#include "System/Folders.hpp"
#include "System/Shell.hpp"
#include "System/Text.hpp"
#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/Message.hpp"

#include <kestle/filesystem/unique_directory.hpp>

#include <boost/filesystem/operations.hpp>

namespace Orvane::UI {

namespace {

using Outcome = DocumentActions::Outcome;

constexpr auto LoginPageMode = MonitoredEntry::WebPage::Login;

// The document's own folder: nothing the device answers takes part in its name, and the file in
// it is "prev" with the extension of one of the known content types.
std::wstring PreviewPath()
{
    std::string folder = System::GetAppTempDir();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const auto directory = kestle::filesystem::unique_directory(folder, std::string());
    return System::FromANSI(directory->string()) + L"/prev";
}

// What one action's work needs, copied: the work may outlive the dialog.
struct Target
{
    MachineEvent::Event event;
    bool markRead;

    QX::Quexhall Device() const
    {
        QX::Quexhall device(event.GetMFP());
        device.SetMarkAsRead(markRead);
        return device;
    }

    std::wstring DocID() const
    {
        const auto& id = event.GetEventProperty().GetDocID();
        return id ? *id : std::wstring();
    }
};

Outcome DoPreview(const Target& target)
{
    std::wstring path;
    try {
        path = PreviewPath();
    } catch (const boost::filesystem::filesystem_error&) {
        // No place for the file is a failure to save it, not a program error.
        return Outcome::NoPlaceForFile;
    }
    try {
        target.Device().DownloadDocument(target.event.GetUser(), target.DocID(), path);
    } catch (const HTTP::Error&) {
        return Outcome::DeviceFailure;
    }
    return System::ShellOpen(System::ToANSI(path)) ? Outcome::Done : Outcome::NoViewer;
}

Outcome DoPrint(const Target& target)
{
    try {
        target.Device().PrintDocument(target.event.GetUser(), target.DocID());
        return Outcome::Done;
    } catch (const HTTP::Error&) {
        return Outcome::DeviceFailure;
    }
}

Outcome DoDelete(const Target& target)
{
    try {
        QX::Quexhall(target.event.GetMFP()).DeleteDocument(target.event.GetUser(), target.DocID());
        return Outcome::Done;
    } catch (const HTTP::NoAuthority&) {
        return Outcome::NoDeleteAuthority;
    } catch (const HTTP::Error&) {
        return Outcome::DeviceFailure;
    }
}

Outcome DoLogin(const Target& target)
{
    try {
        QX::Quexhall(target.event.GetMFP()).OpenWebPage(target.event.GetUser(), LoginPageMode);
        return Outcome::Done;
    } catch (const HTTP::Error&) {
        return Outcome::DeviceFailure;
    }
}

} // namespace

struct DocumentActions::Pimpl
{
    MachineEvent::Event event;
    bool markRead = false;
};

DocumentActions::DocumentActions(const MachineEvent::Event& event)
    : m_pimpl(std::make_unique<Pimpl>(Pimpl {event}))
{ }

DocumentActions::~DocumentActions() = default;

bool DocumentActions::IsMarkRead() const
{
    return m_pimpl->markRead;
}

void DocumentActions::SetMarkRead(bool markRead)
{
    m_pimpl->markRead = markRead;
}

// Nothing may leave the worker: what fails otherwise than the device did is reported as the
// device's failure, the one message the user can act on (try again).
std::function<Outcome()> DocumentActions::Work(Action action) const
{
    static Outcome (*const works[])(const Target&) = {&DoPreview, &DoPrint, &DoDelete, &DoLogin};
    return [work = works[static_cast<int>(action)], target = Target {m_pimpl->event, m_pimpl->markRead}] {
        try {
            return work(target);
        } catch (...) {
            return Outcome::DeviceFailure;
        }
    };
}

void DocumentActions::Report(Outcome outcome, QWidget* parent)
{
    switch (outcome) {
    case Outcome::Done:
        break;
    case Outcome::DeviceFailure:
        Message::QuexhallAccessFailure(parent);
        break;
    case Outcome::NoDeleteAuthority:
        Message::NoDeleteAuthority(parent);
        break;
    case Outcome::NoPlaceForFile:
        Message::DocumentSaveFailure(parent);
        break;
    case Outcome::NoViewer:
        Message::ViewerOpenFailure(parent);
        break;
    }
}

void DocumentActions::Start(Action action, QObject& context, std::function<void(Outcome)> done) const
{
    DeviceJob::Start(context, Work(action), [done = std::move(done)](JobResult<Outcome>& outcome) {
        Report(outcome.Get(), nullptr);
        if (done)
            done(outcome.Get());
    });
}

} // namespace Orvane::UI
