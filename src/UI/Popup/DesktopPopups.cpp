#include "UI/Popup/DesktopPopups.hpp"

#include "UI/Popup/PopupWindows.hpp"
#include "UI/Tray/Desktop.hpp"

namespace Orvane::UI {

struct DesktopPopups::Pimpl
{
    Pimpl(const Desktop& desktop, OpenDetails openDetails)
        : desktop(desktop)
        , openDetails(std::move(openDetails))
        , windows(desktop.CanPlaceWindows())
    { }

    void OpenWindow(const MachineEvent::PopupPresenter::Request& request, const EventThumbnail& thumbnail, Ended ended);

    const Desktop& desktop;
    OpenDetails openDetails;
    PopupWindows windows;
    std::unique_ptr<NotificationSurface> notifications; // made once the server has answered
};

void DesktopPopups::Pimpl::OpenWindow(const MachineEvent::PopupPresenter::Request& request,
                                      const EventThumbnail& thumbnail, Ended ended)
{
    windows.Open(request, thumbnail, std::move(ended));
}

DesktopPopups::DesktopPopups(const Desktop& desktop, OpenDetails openDetails)
    : m_pimpl(std::make_unique<Pimpl>(desktop, std::move(openDetails)))
{ }

DesktopPopups::~DesktopPopups() = default;

void DesktopPopups::Open(const MachineEvent::PopupPresenter::Request& request, const EventThumbnail& thumbnail,
                         Ended ended)
{
    Pimpl& p = *m_pimpl;
    const bool notify = p.desktop.UsesNotifications();
    if (!notify)
        return p.OpenWindow(request, thumbnail, std::move(ended));
    if (!p.notifications) {
        const Desktop& desktop = p.desktop;
        p.notifications = std::make_unique<NotificationSurface>(
            QDBusConnection::sessionBus(),
            NotificationSurface::Hooks {[&desktop] { return desktop.GetNotificationCapabilities(); }, p.openDetails,
                                        [&p](const auto& shown, const auto& picture, Ended done) {
                                            p.OpenWindow(shown, picture, std::move(done));
                                        }});
    }
    p.notifications->Open(request, thumbnail, std::move(ended));
}

void DesktopPopups::CloseOpen()
{
    m_pimpl->windows.CloseOpen();
    if (m_pimpl->notifications)
        m_pimpl->notifications->CloseOpen();
}

} // namespace Orvane::UI
