#pragma once

#include "UI/Popup/UiThreadPresenter.hpp"

#include <memory>

namespace Orvane::UI {

// Popups as PopupEventDlg windows in the corner of the work area, one at a time.
class PopupWindows : public UiThreadPresenter::Surface
{
public:
    // focusable: false where the popup cannot be placed (Wayland): the compositor would activate it
    // wherever it lands, and a popup must not take the keyboard from the user's work.
    explicit PopupWindows(bool focusable = true);
    ~PopupWindows() override;

    void Open(const MachineEvent::PopupPresenter::Request& request, const EventThumbnail& thumbnail,
              Ended ended) override;
    void CloseOpen() override;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
