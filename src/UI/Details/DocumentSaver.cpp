#include "UI/Details/DocumentSaver.hpp"

#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/Message.hpp"
#include "UI/Common/Texts.hpp"
#include "UI/Details/FileDialogSeam.hpp"
#include "UI/Details/SaveDownload.hpp"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace Orvane::UI {

namespace {

using Stage = SaveDownload::Stage;
using Result = SaveDownload::Result;

// The download and where its file goes, shared by the UI thread and the workers that wait for it.
// The last one to let go has seen the download's worker end, so no one waits for it here.
class Transfer
{
public:
    Transfer(const MachineEvent::Event& event, bool markRead)
        : m_download(event, markRead, [this] {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_changed.notify_all();
        })
    { }

    // Workers: waits for the download to reach the stage.
    void WaitFor(Stage stage)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_download.Reached(stage); });
    }

    SaveDownload& Download() { return m_download; }

    // Where the file goes; empty: nowhere (cancelled, failed, abandoned). The first word counts.
    void Decide(const std::string& destination)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_destination)
            m_destination = destination;
        m_changed.notify_all();
    }

    // Worker: once the download has ended, copies its file where it was decided, then removes it;
    // answers the failure to report, if any.
    std::optional<Result> Finish()
    {
        WaitFor(Stage::Done);
        m_download.Join();
        std::string destination;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_destination.has_value(); });
            destination = *m_destination;
        }
        std::optional<Result> failure;
        if (!destination.empty()) {
            const Result result = m_download.GetResult();
            if (result != Result::Success)
                failure = result;
            else if (!m_download.CopyTo(destination))
                failure = Result::SystemError;
        }
        m_download.RemoveTemporaryFile();
        return failure;
    }

private:
    std::mutex m_mutex; // before the download, whose worker uses it
    std::condition_variable m_changed;
    std::optional<std::string> m_destination;
    SaveDownload m_download;
};

void ReportFailure(Result result, QWidget* parent)
{
    if (result == Result::DeviceError)
        Message::QuexhallAccessFailure(parent);
    else if (result != Result::Success)
        Message::DocumentSaveFailure(parent);
}

} // namespace

struct DocumentSaver::Pimpl
{
    void NameKnown(Result result, const std::wstring& extension);
    void Ended(const std::optional<Result>& failure);

    std::shared_ptr<Transfer> transfer;
    QPointer<QWidget> window;
    std::function<void()> finished;
    QObject context; // the jobs' answers go with the saver
    bool abandoned = false;
};

// Failed before or soon after the name was known: nothing to ask for, nothing to keep.
void DocumentSaver::Pimpl::NameKnown(Result result, const std::wstring& extension)
{
    if (result != Result::Success) {
        transfer->Decide(std::string());
        ReportFailure(result, window);
        return;
    }
    const std::shared_ptr<Transfer> kept = transfer;
    const QPointer<QObject> alive = &context;
    const QString destination
        = FileDialogSeam::Current().GetSaveFileName(window, Filter(extension), FromWide(extension));
    // The dialog turned the event loop: the saver may have been abandoned or have gone meanwhile.
    const bool wanted = alive && !abandoned && window;
    kept->Decide(wanted ? destination.toStdString() : std::string());
}

void DocumentSaver::Pimpl::Ended(const std::optional<Result>& failure)
{
    if (abandoned)
        return;
    if (failure)
        ReportFailure(*failure, window);
    if (finished)
        finished();
}

DocumentSaver::DocumentSaver(const MachineEvent::Event& event, bool markRead, QWidget& window,
                             std::function<void()> finished)
    : m_pimpl(std::make_unique<Pimpl>())
{
    Pimpl& p = *m_pimpl;
    p.transfer = std::make_shared<Transfer>(event, markRead);
    p.window = &window;
    p.finished = std::move(finished);
    DeviceJob::Start(
        p.context,
        [transfer = p.transfer] {
            transfer->WaitFor(Stage::NameKnown);
            return std::make_pair(transfer->Download().GetResult(), transfer->Download().GetExtension());
        },
        [&p](JobResult<std::pair<Result, std::wstring>>& named) {
            if (!p.abandoned)
                p.NameKnown(named.Get().first, named.Get().second);
        });
    DeviceJob::Start(
        p.context, [transfer = p.transfer] { return transfer->Finish(); },
        [&p](JobResult<std::optional<Result>>& ended) { p.Ended(ended.Get()); });
}

DocumentSaver::~DocumentSaver()
{
    Abandon();
}

void DocumentSaver::Abandon()
{
    m_pimpl->abandoned = true;
    m_pimpl->transfer->Decide(std::string());
}

QString DocumentSaver::Filter(const std::wstring& extension)
{
    static const std::pair<const wchar_t*, const char*> known[]
        = {{L".jpeg", "JPEG"}, {L".pdf", "PDF"}, {L".tif", "TIFF"}, {L".xml", "XML"}};
    for (const auto& [type, name] : known)
        if (extension == type)
            return QStringLiteral("%1 (*%2)|*%2||").arg(QLatin1String(name), FromWide(extension));
    return QStringLiteral("Unknown Typeed File (*.*)|*.*||");
}

} // namespace Orvane::UI
