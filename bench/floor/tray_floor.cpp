// The floor for the desktop program's footprint and start: a bare Qt program with one tray icon and
// its context menu, nothing else. bench/desktop-footprint.sh runs it side by side with orvane.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// Drawn here, so that no image format plugin is loaded: the floor is Qt itself.
QIcon DrawnIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2a, 0x6f, 0xb0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 18, 18);
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QMenu menu;
    QObject::connect(menu.addAction(QStringLiteral("Quit")), &QAction::triggered, &application, &QApplication::quit);
    QSystemTrayIcon icon(DrawnIcon());
    icon.setToolTip(QStringLiteral("Tray floor"));
    icon.setContextMenu(&menu);
    icon.show();
    return QApplication::exec();
}
