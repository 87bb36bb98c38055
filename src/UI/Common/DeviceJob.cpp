#include "UI/Common/DeviceJob.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Orvane::UI {

namespace {

std::mutex runningMutex;
std::condition_variable runningChanged;
int running = 0;

} // namespace

// Knows whether the context still lives. The context's destruction and a worker's posting take
// the same mutex, so an answer is posted only to a living object; Qt discards what was posted to
// an object that is destroyed before the answer runs.
struct DeviceJob::Guard
{
    std::mutex mutex;
    QObject* context = nullptr;
    QMetaObject::Connection watch;
};

std::shared_ptr<DeviceJob::Guard> DeviceJob::Watch(QObject& context)
{
    auto guard = std::make_shared<Guard>();
    guard->context = &context;
    guard->watch = QObject::connect(&context, &QObject::destroyed, [weak = std::weak_ptr<Guard>(guard)] {
        if (const auto alive = weak.lock()) {
            const std::lock_guard<std::mutex> lock(alive->mutex);
            alive->context = nullptr;
        }
    });
    return guard;
}

void DeviceJob::Launch(std::function<void()> body)
{
    {
        const std::lock_guard<std::mutex> lock(runningMutex);
        ++running;
    }
    std::thread([body = std::move(body)]() mutable {
        body();
        body = nullptr; // the work's and a dropped answer's state go before the job counts as ended
        const std::lock_guard<std::mutex> lock(runningMutex);
        --running;
        runningChanged.notify_all();
    }).detach();
}

void DeviceJob::Post(Guard& guard, std::function<void()> answer)
{
    {
        const std::lock_guard<std::mutex> lock(guard.mutex);
        if (guard.context)
            QMetaObject::invokeMethod(guard.context, std::move(answer), Qt::QueuedConnection);
    }
    // A long-lived window runs many jobs: each one's watch goes with its answer.
    QObject::disconnect(guard.watch);
}

int DeviceJob::Running()
{
    const std::lock_guard<std::mutex> lock(runningMutex);
    return running;
}

bool DeviceJob::WaitForIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(runningMutex);
    return runningChanged.wait_for(lock, timeout, [] { return running == 0; });
}

} // namespace Orvane::UI
