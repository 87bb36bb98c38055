#pragma once

#include <QObject>

#include <memory>

class QMenu;

namespace Orvane::UI {

// The notification-area icon with its two statuses. Qt docks it through a StatusNotifierItem host
// or XEmbed; where neither exists the icon is simply not seen (the desktop seam decides what to do).
class SystemTrayIcon : public QObject
{
    Q_OBJECT

public:
    enum class StatusTag { NoUnread, Unread };

    explicit SystemTrayIcon(QObject* parent = nullptr);
    ~SystemTrayIcon() override;

    // Shown at right-click; not owned.
    void SetMenu(QMenu* menu);
    // Whether the item's own request for its menu (ContextMenu, from a host that draws no menus)
    // shows the menu; a host that draws it from the exported menu or docks the icon by XEmbed shows
    // it itself.
    void SetMenuOnRequest(bool show);
    // Where no tray can take the icon, Qt is not asked to show it (it would complain); it is
    // shown once a tray is usable.
    void SetUsable(bool usable);
    void Show(StatusTag status);
    // Changes the picture only while shown.
    void Change(StatusTag status);
    void Remove();
    bool IsShown() const;
    StatusTag GetStatus() const;

signals:
    // A double-click, or the single click that is the activation on most Linux trays.
    void Activated();
    // The picture was switched to another status.
    void StatusChanged(Orvane::UI::SystemTrayIcon::StatusTag status);
    // A host without menus asked for the menu where it cannot pop up by itself: a window must
    // offer the menu's commands.
    void MenuWindowWanted();

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
