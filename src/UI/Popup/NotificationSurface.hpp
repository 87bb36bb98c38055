#pragma once

#include "UI/Popup/UiThreadPresenter.hpp"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace Orvane::UI {

// Popups as freedesktop notifications (org.freedesktop.Notifications). The server owns the screen:
// the entry's erase time is the notification's expiry (0: never) and the program closes nothing
// itself, so notifications stay in the shell's message list. A notification stops holding back the
// next one once the server has taken it; what the user does with it later reaches its own event:
// dismissing it, or opening the details, is "read", its viewer action asks for the viewer, and the
// document actions run from it are "read" too, since the user acted on the document. A server that
// goes away takes its notifications with it (they stay unread); one that takes none hands the popup
// to the fallback, the popup window. A stop closes those still shown.
class NotificationSurface : public QObject, public UiThreadPresenter::Surface
{
    Q_OBJECT

public:
    struct Hooks
    {
        // What the server can do now (GetCapabilities).
        std::function<QStringList()> capabilities;
        std::function<void(const MachineEvent::PopupPresenter::Request& request)> openDetails;
        // Shows a popup no server took.
        std::function<void(const MachineEvent::PopupPresenter::Request& request, const EventThumbnail& thumbnail,
                           Ended ended)>
            fallback;
    };

    NotificationSurface(QDBusConnection bus, Hooks hooks);
    ~NotificationSurface() override;

    void Open(const MachineEvent::PopupPresenter::Request& request, const EventThumbnail& thumbnail,
              Ended ended) override;
    void CloseOpen() override;

private slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnClosed(uint id, uint reason);

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
