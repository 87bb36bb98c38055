#include "UI/Entry/DeviceSearchRunner.hpp"

#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/Texts.hpp"
#include "UI/Common/WindowIcon.hpp"
#include "Utility/StringId.hpp"

#include <QProgressDialog>
#include <QTimer>

namespace Orvane::UI {

namespace {

// How often the devices found so far are looked at while a search runs.
constexpr int PollMs = 100;

} // namespace

struct DeviceSearchRunner::Pimpl
{
    explicit Pimpl(Utility::SearchAgent searchAgent)
        : agent(std::move(searchAgent))
    { }

    // Emits Found when the devices found so far changed.
    void Report(DeviceSearchRunner& runner)
    {
        Devices now = agent.GetFoundDevices();
        if (now == shown)
            return;
        shown = std::move(now);
        emit runner.Found(shown);
    }

    Utility::SearchAgent agent;
    QTimer poll;
    Devices shown;
    int search = 0; // which search's answer counts; a cancelled one's does not
    bool running = false;
};

DeviceSearchRunner::DeviceSearchRunner(Utility::SearchAgent agent, QObject* parent)
    : QObject(parent)
    , m_pimpl(std::make_unique<Pimpl>(std::move(agent)))
{
    m_pimpl->poll.setInterval(PollMs);
    connect(&m_pimpl->poll, &QTimer::timeout, this, [this] { m_pimpl->Report(*this); });
}

DeviceSearchRunner::~DeviceSearchRunner()
{
    if (m_pimpl->running)
        m_pimpl->agent.Cancel();
}

void DeviceSearchRunner::Start()
{
    Pimpl& p = *m_pimpl;
    if (p.running)
        return;
    p.running = true;
    p.shown = p.agent.GetFoundDevices();
    const int search = ++p.search;
    DeviceJob::Start(
        *this, [agent = p.agent]() mutable { agent.Search(); },
        [this, search](JobResult<void>& result) {
            if (search != m_pimpl->search)
                return;
            std::exception_ptr error;
            try {
                result.Get();
            } catch (...) {
                error = std::current_exception();
            }
            End(error);
        });
    p.poll.start();
}

void DeviceSearchRunner::Cancel()
{
    Pimpl& p = *m_pimpl;
    if (!p.running)
        return;
    ++p.search;
    p.agent.Cancel();
    End(nullptr);
}

void DeviceSearchRunner::End(std::exception_ptr error)
{
    Pimpl& p = *m_pimpl;
    p.running = false;
    p.poll.stop();
    p.shown = p.agent.GetFoundDevices();
    emit Found(p.shown);
    emit Finished(error);
}

bool DeviceSearchRunner::IsRunning() const
{
    return m_pimpl->running;
}

DeviceSearchRunner& DeviceSearchRunner::SearchNow(Utility::SearchAgent agent, QWidget& parent)
{
    auto* window = new QProgressDialog(Text(Utility::StringId::Searching), Text(Utility::StringId::Cancel), 0, 0,
                                       &parent);
    window->setObjectName(QStringLiteral("searchProgress"));
    window->setWindowTitle(Text(Utility::StringId::DeviceSearchTitle));
    SetWindowIcon(*window);
    window->setWindowModality(Qt::WindowModal);
    window->setMinimumDuration(0);
    window->setAutoClose(false);
    window->setAutoReset(false);
    auto* runner = new DeviceSearchRunner(std::move(agent), window);
    connect(window, &QProgressDialog::canceled, runner, &DeviceSearchRunner::Cancel);
    // Queued: the window goes once every receiver has heard the end.
    connect(runner, &DeviceSearchRunner::Finished, window, &QObject::deleteLater, Qt::QueuedConnection);
    runner->Start();
    window->setValue(0);
    window->show();
    return *runner;
}

} // namespace Orvane::UI
