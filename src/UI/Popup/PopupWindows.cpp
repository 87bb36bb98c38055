#include "UI/Popup/PopupWindows.hpp"

#include "UI/Common/Placement.hpp"
#include "UI/Popup/PopupEventDlg.hpp"

#include <QPointer>

namespace Orvane::UI {

struct PopupWindows::Pimpl
{
    QPointer<PopupEventDlg> window;
    bool focusable = true;
};

PopupWindows::PopupWindows(bool focusable)
    : m_pimpl(std::make_unique<Pimpl>())
{
    m_pimpl->focusable = focusable;
}

PopupWindows::~PopupWindows() = default;

void PopupWindows::Open(const MachineEvent::PopupPresenter::Request& request, const EventThumbnail& thumbnail,
                        Ended ended)
{
    auto* popup = new PopupEventDlg(request, thumbnail);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !m_pimpl->focusable);
    m_pimpl->window = popup;
    QObject::connect(popup, &QDialog::finished, popup, [popup, ended](int code) {
        ended(MachineEvent::PopupPresenter::Result {code, popup->IsViewerRequested()});
    });
    popup->adjustSize();
    MoveToBottomRight(*popup);
    popup->show();
    popup->raise();
    popup->StartTimer();
}

void PopupWindows::CloseOpen()
{
    if (m_pimpl->window)
        m_pimpl->window->reject();
}

} // namespace Orvane::UI
