#include "UI/Common/WindowBusy.hpp"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace Orvane::UI {

namespace {

// Busy windows nest (two jobs of one window): the cursor goes back when the last one ends.
const char* const BusyCount = "orvaneBusyCount";

} // namespace

struct WindowBusy::Pimpl
{
    QPointer<QWidget> window;
    std::vector<QPointer<QWidget>> disabled; // only those this object disabled
    bool restored = false;
};

WindowBusy::WindowBusy(QWidget& window, std::initializer_list<QWidget*> controls)
    : m_pimpl(std::make_unique<Pimpl>())
{
    m_pimpl->window = &window;
    for (QWidget* control : controls) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_pimpl->disabled.emplace_back(control);
        }
    }
    const int count = window.property(BusyCount).toInt();
    if (count == 0)
        window.setCursor(Qt::BusyCursor);
    window.setProperty(BusyCount, count + 1);
}

WindowBusy::~WindowBusy()
{
    Restore();
}

void WindowBusy::Restore()
{
    Pimpl& p = *m_pimpl;
    if (p.restored)
        return;
    p.restored = true;
    for (const QPointer<QWidget>& control : p.disabled)
        if (control)
            control->setEnabled(true);
    if (!p.window)
        return;
    const int count = p.window->property(BusyCount).toInt() - 1;
    p.window->setProperty(BusyCount, count > 0 ? count : 0);
    if (count <= 0)
        p.window->unsetCursor();
}

} // namespace Orvane::UI
