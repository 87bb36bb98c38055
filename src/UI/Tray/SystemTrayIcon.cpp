#include "UI/Tray/SystemTrayIcon.hpp"

#include "UI/Common/Texts.hpp"
#include "Utility/StringId.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace Orvane::UI {

namespace {

QIcon IconOf(SystemTrayIcon::StatusTag status)
{
    return QIcon(status == SystemTrayIcon::StatusTag::Unread ? QStringLiteral(":/icons/tray-unread.svg")
                                                             : QStringLiteral(":/icons/tray-none.svg"));
}

} // namespace

struct SystemTrayIcon::Pimpl
{
    void ShowMenu(SystemTrayIcon& tray) const;

    QSystemTrayIcon icon;
    QPointer<QMenu> menu;
    StatusTag status = StatusTag::NoUnread;
    bool shown = false;
    bool menuOnRequest = false;
    bool usable = true;
};

// A host without menus (swaybar) asks the item for its menu; it comes up under the pointer, where
// the user clicked. A Wayland menu must hang from a window of the program's that has the pointer,
// which a tray icon is not: the program's window offers the menu's commands instead.
void SystemTrayIcon::Pimpl::ShowMenu(SystemTrayIcon& tray) const
{
    if (!menuOnRequest || !menu || menu->isVisible())
        return;
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        emit tray.MenuWindowWanted();
    else
        menu->popup(QCursor::pos());
}

SystemTrayIcon::SystemTrayIcon(QObject* parent)
    : QObject(parent)
    , m_pimpl(std::make_unique<Pimpl>())
{
    m_pimpl->icon.setToolTip(Text(Utility::StringId::ApplicationTitle));
    connect(&m_pimpl->icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            emit Activated();
        else if (reason == QSystemTrayIcon::Context)
            m_pimpl->ShowMenu(*this);
    });
}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::SetMenu(QMenu* menu)
{
    m_pimpl->menu = menu;
    m_pimpl->icon.setContextMenu(menu);
}

void SystemTrayIcon::SetMenuOnRequest(bool show)
{
    m_pimpl->menuOnRequest = show;
}

void SystemTrayIcon::SetUsable(bool usable)
{
    m_pimpl->usable = usable;
    if (m_pimpl->shown && usable)
        m_pimpl->icon.show();
}

void SystemTrayIcon::Show(StatusTag status)
{
    m_pimpl->status = status;
    m_pimpl->icon.setIcon(IconOf(status));
    if (m_pimpl->usable)
        m_pimpl->icon.show();
    m_pimpl->shown = true;
}

void SystemTrayIcon::Change(StatusTag status)
{
    if (!m_pimpl->shown || status == m_pimpl->status)
        return;
    m_pimpl->status = status;
    m_pimpl->icon.setIcon(IconOf(status));
    emit StatusChanged(status);
}

void SystemTrayIcon::Remove()
{
    if (!m_pimpl->shown)
        return;
    m_pimpl->icon.hide();
    m_pimpl->shown = false;
}

bool SystemTrayIcon::IsShown() const
{
    return m_pimpl->shown;
}

SystemTrayIcon::StatusTag SystemTrayIcon::GetStatus() const
{
    return m_pimpl->status;
}

} // namespace Orvane::UI
