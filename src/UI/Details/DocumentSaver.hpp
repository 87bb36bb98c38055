#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Orvane::MachineEvent {
class Event;
}

namespace Orvane::UI {

// Saves an event's document where the user chooses, without the UI thread waiting: the download
// starts at once on a worker (see SaveDownload); once the answer's header gives the file's type the
// save-file dialog opens over the window; once both the name and the download are there the file
// is copied on a worker. Failures are reported over the window with the designed messages, then
// finished runs (UI thread). A save abandoned (Abandon, or the object's end) shows nothing more and
// calls nothing; every way out leaves no temporary file behind.
class DocumentSaver
{
public:
    DocumentSaver(const MachineEvent::Event& event, bool markRead, QWidget& window, std::function<void()> finished);
    ~DocumentSaver();
    DocumentSaver(const DocumentSaver&) = delete;
    DocumentSaver& operator=(const DocumentSaver&) = delete;

    void Abandon();

    // The file types offered for a document extension, in the "Name (*.ext)|*.ext||" form.
    static QString Filter(const std::wstring& extension);

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
