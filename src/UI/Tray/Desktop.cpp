#include "UI/Tray/Desktop.hpp"

#include "UI/Tray/SystemTrayIcon.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <iostream>
#include <utility>

namespace Orvane::UI {

namespace {

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int WatcherTimeoutMs = 250;
constexpr int TrayCheckMs = 3000;

// Qt asks the same question once per process and keeps the answer; so do we.
bool HasStatusNotifierHost(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(WatcherService))
        return false;
    QDBusMessage get
        = QDBusMessage::createMethodCall(WatcherService, QStringLiteral("/StatusNotifierWatcher"),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, WatcherTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

Desktop::TrayKind FindTrayKind()
{
    if (HasStatusNotifierHost(QDBusConnection::sessionBus()))
        return Desktop::TrayKind::StatusNotifierItem;
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return Desktop::TrayKind::XEmbed;
    return Desktop::TrayKind::None;
}

QString TrayKindText(Desktop::TrayKind kind)
{
    switch (kind) {
    case Desktop::TrayKind::StatusNotifierItem:
        return QStringLiteral("StatusNotifierItem");
    case Desktop::TrayKind::XEmbed:
        return QStringLiteral("XEmbed");
    case Desktop::TrayKind::None:
        break;
    }
    return QStringLiteral("none");
}

QDBusMessage NotificationsCall(const QString& method)
{
    return QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService, method);
}

} // namespace

struct Desktop::Pimpl
{
    void AskNotificationServer(Desktop& desktop);
    void Answered(Desktop& desktop);
    void Write() const;
    void FollowTray(Desktop& desktop);
    Facts GetFacts() const;

    std::unique_ptr<SystemTrayIcon> tray = std::make_unique<SystemTrayIcon>();
    QString platform = QGuiApplication::platformName();
    TrayKind trayKind = FindTrayKind();
    QString server = QStringLiteral("(asking)");
    QStringList capabilities;
    int unanswered = 0;
    bool written = false;
    bool verbose = false;
    QTimer trayCheck;
};

void Desktop::Pimpl::AskNotificationServer(Desktop& desktop)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        server = QStringLiteral("none (no session bus)");
        return;
    }
    unanswered += 2;
    // Servers started on demand may take a while; nothing waits for them.
    auto* info = new QDBusPendingCallWatcher(bus.asyncCall(NotificationsCall(QStringLiteral("GetServerInformation"))),
                                             &desktop);
    QObject::connect(
        info, &QDBusPendingCallWatcher::finished, &desktop, [this, &desktop](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QString, QString, QString, QString> reply = *call;
            server = reply.isError()
                ? QStringLiteral("none")
                : QStringLiteral("%1 %2 (%3)").arg(reply.argumentAt<0>(), reply.argumentAt<2>(), reply.argumentAt<1>());
            call->deleteLater();
            Answered(desktop);
        });
    auto* caps
        = new QDBusPendingCallWatcher(bus.asyncCall(NotificationsCall(QStringLiteral("GetCapabilities"))), &desktop);
    QObject::connect(caps, &QDBusPendingCallWatcher::finished, &desktop,
                     [this, &desktop](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<QStringList> reply = *call;
                         capabilities = reply.isError() ? QStringList() : reply.value();
                         call->deleteLater();
                         Answered(desktop);
                     });
}

void Desktop::Pimpl::Answered(Desktop& desktop)
{
    if (--unanswered == 0 && !std::exchange(written, true))
        Write();
    emit desktop.FactsChanged();
}

// Qt re-docks an XEmbed icon by itself when a tray comes or goes on X11; the run follows it too.
// A StatusNotifierItem host that comes later cannot be used: Qt decides on it once per process.
void Desktop::Pimpl::FollowTray(Desktop& desktop)
{
    const bool x11 = platform == QStringLiteral("xcb");
    tray->SetMenuOnRequest(trayKind == TrayKind::StatusNotifierItem);
    tray->SetUsable(trayKind != TrayKind::None || x11);
    if (!x11 || trayKind == TrayKind::StatusNotifierItem)
        return;
    // Qt's own notice of a tray's change is not public: the tray's presence is looked at now and
    // then (a cached X11 answer; no round trip to the device or the network).
    trayCheck.setInterval(TrayCheckMs);
    QObject::connect(&trayCheck, &QTimer::timeout, &desktop, &Desktop::OnTrayWindowChanged);
    trayCheck.start();
}

Desktop::Facts Desktop::Pimpl::GetFacts() const
{
    Facts facts {{QStringLiteral("Platform"), platform},
                 {QStringLiteral("Tray"), TrayKindText(trayKind)},
                 {QStringLiteral("Notifications"), server}};
    if (!capabilities.isEmpty())
        facts.emplace_back(QStringLiteral("Capabilities"), capabilities.join(QStringLiteral(", ")));
    return facts;
}

void Desktop::Pimpl::Write() const
{
    if (!verbose)
        return;
    for (const auto& [label, value] : GetFacts())
        std::cerr << "orvane: " << label.toStdString() << ": " << value.toStdString() << '\n';
    std::cerr.flush();
}

Desktop::Desktop(QObject* parent)
    : QObject(parent)
    , m_pimpl(std::make_unique<Pimpl>())
{
    m_pimpl->AskNotificationServer(*this);
    m_pimpl->FollowTray(*this);
    // A server that starts, restarts or goes during the run: what it can do is asked anew.
    auto* owner = new QDBusServiceWatcher(NotificationsService, QDBusConnection::sessionBus(),
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { m_pimpl->AskNotificationServer(*this); });
}

Desktop::~Desktop() = default;

void Desktop::OnTrayWindowChanged()
{
    const TrayKind kind = QSystemTrayIcon::isSystemTrayAvailable() ? TrayKind::XEmbed : TrayKind::None;
    if (kind == m_pimpl->trayKind)
        return;
    m_pimpl->trayKind = kind;
    emit TrayChanged();
    emit FactsChanged();
}

SystemTrayIcon& Desktop::GetTray() const
{
    return *m_pimpl->tray;
}

Desktop::TrayKind Desktop::GetTrayKind() const
{
    return m_pimpl->trayKind;
}

bool Desktop::HasTray() const
{
    return m_pimpl->trayKind != TrayKind::None;
}

// Under a Wayland session Qt may still run on Xwayland (without its Wayland plugin): windows can
// neither be placed nor kept above the native ones there either.
bool Desktop::CanPlaceWindows() const
{
    return !m_pimpl->platform.startsWith(QStringLiteral("wayland"))
        && qEnvironmentVariable("XDG_SESSION_TYPE") != QStringLiteral("wayland")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool Desktop::UsesNotifications() const
{
    const bool asked = qEnvironmentVariable("ORVANE_NOTIFICATIONS") == QStringLiteral("1");
    return QDBusConnection::sessionBus().isConnected() && (asked || !CanPlaceWindows());
}

QStringList Desktop::GetNotificationCapabilities() const
{
    return m_pimpl->capabilities;
}

Desktop::Facts Desktop::GetFacts() const
{
    return m_pimpl->GetFacts();
}

void Desktop::SetVerbose(bool verbose)
{
    m_pimpl->verbose = verbose;
    if (m_pimpl->unanswered == 0 && !std::exchange(m_pimpl->written, true))
        m_pimpl->Write();
}

} // namespace Orvane::UI
