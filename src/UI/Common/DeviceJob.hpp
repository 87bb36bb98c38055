#pragma once

#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace Orvane::UI {

// What a device job ended with: its value, or the exception its work threw (rethrown by Get).
template <class T>
class JobResult
{
public:
    explicit JobResult(T value)
        : m_value(std::move(value))
    { }
    explicit JobResult(std::exception_ptr error)
        : m_error(std::move(error))
    { }

    bool Failed() const { return m_error != nullptr; }
    T& Get()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

template <>
class JobResult<void>
{
public:
    JobResult() = default;
    explicit JobResult(std::exception_ptr error)
        : m_error(std::move(error))
    { }

    bool Failed() const { return m_error != nullptr; }
    void Get() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::exception_ptr m_error;
};

// Work a window asks of a device (a download, a look-up, a wait) runs on a thread of its own, so
// the UI thread never waits on the network; its answer runs on the UI thread, bound to a context
// object: when the context is gone by then, the answer is dropped. Work cannot be cut short (the
// transport has its own deadlines); it must own everything it uses, since it may outlive every
// window. The answer runs only on the UI thread, and when the context is gone it is destroyed on
// the worker, so it must hold nothing that only the UI thread may destroy.
class DeviceJob
{
public:
    template <class Work, class Answer>
    static void Start(QObject& context, Work work, Answer answer)
    {
        using T = std::invoke_result_t<Work&>;
        auto guard = Watch(context);
        Launch([guard, work = std::move(work), answer = std::move(answer)]() mutable {
            auto result = std::make_shared<JobResult<T>>(Do(work));
            Post(*guard, [answer = std::move(answer), result]() mutable { answer(*result); });
        });
    }

    // Jobs whose work has not ended yet.
    static int Running();
    // Waits until no job's work runs and every answer was handed to the UI thread; false after
    // timeout. For the end of the process and for tests.
    static bool WaitForIdle(std::chrono::milliseconds timeout);

private:
    struct Guard;

    template <class Work>
    static auto Do(Work& work)
    {
        using T = std::invoke_result_t<Work&>;
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                return JobResult<void>();
            } else {
                return JobResult<T>(work());
            }
        } catch (...) {
            return JobResult<T>(std::current_exception());
        }
    }

    static std::shared_ptr<Guard> Watch(QObject& context);
    static void Launch(std::function<void()> body);
    static void Post(Guard& guard, std::function<void()> answer);
};

} // namespace Orvane::UI
