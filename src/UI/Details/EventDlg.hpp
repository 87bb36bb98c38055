#pragma once

#include "MachineEvent/PopupPresenter.hpp"
#include "UI/Details/EventThumbnail.hpp"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orvane::UI {

// The details of one event: device, account, event name, information and time, the entry's unread
// count and, when the event has a document, its thumbnail with the document actions (preview,
// print, save, delete; see DocumentActions and DocumentSaver). Ends accepted with the close button
// or after the document was deleted, rejected otherwise; the viewer button ends it asking for the
// event log viewer.
class EventDlg : public QDialog
{
    Q_OBJECT

public:
    using Target = MachineEvent::PopupPresenter::Request;

    // Reads the entry's settings. Without a thumbnail given, the dialog opens at once with an empty
    // frame and its document controls waiting while a device job fetches it. The entry manager
    // must outlive the dialog.
    explicit EventDlg(const Target& target, std::optional<EventThumbnail> thumbnail = std::nullopt,
                      QWidget* parent = nullptr);
    ~EventDlg() override;

    bool IsViewerRequested() const;
    // The entry's erase time in milliseconds (0: never; also when the entry is gone).
    std::int32_t GetEraseTime() const;

    // Ends at once, also while device work runs (the user's close, a popup's timer, the end of the
    // run): the work goes on to its end, its late answer is dropped, and a save is abandoned.
    void done(int result) override;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
