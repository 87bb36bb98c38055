#include "UI/Popup/NotificationSurface.hpp"

#include "UI/Common/Texts.hpp"
#include "UI/Details/DocumentActions.hpp"
#include "UI/Popup/NotificationRequest.hpp"
#include "Utility/StringId.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <map>
#include <optional>

namespace Orvane::UI {

namespace {

using Result = MachineEvent::PopupPresenter::Result;

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
constexpr uint ReasonDismissed = 2;
// A server that does not answer Notify in this time is taken for none: the popup window shows it.
constexpr int NotifyTimeoutMs = 5000;

QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Service, method);
}

} // namespace

struct NotificationSurface::Pimpl
{
    // A notification the server has taken: its request and how its outcome is told.
    struct Sent
    {
        MachineEvent::PopupPresenter::Request request;
        bool markRead = false;
        QString summary;
        Ended ended;
    };

    Pimpl(QDBusConnection connection, Hooks hooks)
        : bus(std::move(connection))
        , hooks(std::move(hooks))
        , owner(Service, bus, QDBusServiceWatcher::WatchForOwnerChange)
    { }

    void RunDocumentAction(const Sent& sent, const QString& key, QObject& context) const;
    void TellPrinted(const Sent& sent) const;
    void Close(uint id) const;

    QDBusConnection bus;
    Hooks hooks;
    QDBusServiceWatcher owner;
    std::map<uint, Sent> sent;
    unsigned serial = 0; // the Notify being answered; a stop makes older answers stale
};

void NotificationSurface::Pimpl::RunDocumentAction(const Sent& shown, const QString& key, QObject& context) const
{
    DocumentActions actions(shown.request.event);
    actions.SetMarkRead(shown.markRead);
    if (key == NotificationRequest::Preview)
        return actions.Start(DocumentActions::Action::Preview, context);
    // A failure is reported by the action itself.
    actions.Start(DocumentActions::Action::Print, context, [this, shown](DocumentActions::Outcome outcome) {
        if (outcome == DocumentActions::Outcome::Done)
            TellPrinted(shown);
    });
}

// A print leaves nothing on this screen: a short notification says the device took the request.
void NotificationSurface::Pimpl::TellPrinted(const Sent& shown) const
{
    QDBusMessage notify = Call(QStringLiteral("Notify"));
    notify.setArguments(NotificationRequest::Notice(Text(Utility::StringId::PrintRequested), shown.summary));
    bus.asyncCall(notify);
}

void NotificationSurface::Pimpl::Close(uint id) const
{
    QDBusMessage close = Call(QStringLiteral("CloseNotification"));
    close << id;
    bus.asyncCall(close);
}

NotificationSurface::NotificationSurface(QDBusConnection bus, Hooks hooks)
    : m_pimpl(std::make_unique<Pimpl>(std::move(bus), std::move(hooks)))
{
    Pimpl& p = *m_pimpl;
    p.bus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), this, SLOT(OnActionInvoked(uint, QString)));
    p.bus.connect(Service, Path, Service, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
    // A new server, or none: the old one's notifications are gone with it, unread, and its ids
    // mean nothing to the next one.
    connect(&p.owner, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { m_pimpl->sent.clear(); });
}

NotificationSurface::~NotificationSurface() = default;

void NotificationSurface::Open(const MachineEvent::PopupPresenter::Request& request, const EventThumbnail& thumbnail,
                               Ended ended)
{
    Pimpl& p = *m_pimpl;
    const NotificationRequest notification(request, thumbnail, p.hooks.capabilities());
    QDBusMessage notify = Call(QStringLiteral("Notify"));
    notify.setArguments(notification.Arguments());
    auto* watcher = new QDBusPendingCallWatcher(p.bus.asyncCall(notify, NotifyTimeoutMs), this);
    const unsigned serial = ++p.serial;
    Pimpl::Sent sent {request, notification.IsMarkRead(), notification.GetSummary(), std::move(ended)};
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial, sent, thumbnail](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                Pimpl& pimpl = *m_pimpl;
                const QDBusPendingReply<uint> reply = *call;
                if (serial != pimpl.serial) { // stopped meanwhile
                    if (!reply.isError())
                        pimpl.Close(reply.value());
                    return sent.ended({});
                }
                if (reply.isError())
                    return pimpl.hooks.fallback(sent.request, thumbnail, sent.ended);
                pimpl.sent.erase(reply.value()); // a server may reuse the id of one it has closed
                pimpl.sent.emplace(reply.value(), sent);
                sent.ended({}); // the server has it: the next one may follow
            });
}

void NotificationSurface::CloseOpen()
{
    Pimpl& p = *m_pimpl;
    ++p.serial;
    for (const auto& [id, shown] : p.sent)
        p.Close(id);
    p.sent.clear();
}

// Servers differ in whether an action is followed by a close: the action is the end.
void NotificationSurface::OnActionInvoked(uint id, const QString& key)
{
    const auto found = m_pimpl->sent.find(id);
    if (found == m_pimpl->sent.end())
        return;
    const Pimpl::Sent shown = found->second;
    m_pimpl->sent.erase(found);
    if (key == NotificationRequest::Viewer)
        return shown.ended({0, true});
    if (key == NotificationRequest::Preview || key == NotificationRequest::Print) {
        shown.ended({MachineEvent::PopupPresenter::ResultRead, false});
        return m_pimpl->RunDocumentAction(shown, key, *this);
    }
    if (m_pimpl->hooks.openDetails)
        m_pimpl->hooks.openDetails(shown.request); // marks the event read as it opens
}

void NotificationSurface::OnClosed(uint id, uint reason)
{
    const auto found = m_pimpl->sent.find(id);
    if (found == m_pimpl->sent.end())
        return;
    const Pimpl::Sent shown = found->second;
    m_pimpl->sent.erase(found);
    if (reason == ReasonDismissed)
        shown.ended({MachineEvent::PopupPresenter::ResultRead, false});
}

} // namespace Orvane::UI
