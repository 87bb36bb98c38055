#include "UiFixtures.hpp"

#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/WindowBusy.hpp"

#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace Orvane::UI;
using OrvaneTest::waitWithEvents;

namespace {

// Work that runs until the test lets it end.
struct Gate
{
    std::atomic<bool> open {false};
    void Wait() const
    {
        while (!open)
            QThread::msleep(1);
    }
};

} // namespace

TEST(DeviceJob, AnswersOnTheUiThreadWithTheValueOrTheWorksException)
{
    QObject context;
    QThread* workThread = nullptr;
    QThread* answerThread = nullptr;
    int value = 0;
    bool failed = false;
    DeviceJob::Start(
        context,
        [&workThread] {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](JobResult<int>& result) {
            answerThread = QThread::currentThread();
            value = result.Get();
        });
    DeviceJob::Start(
        context, [] { throw std::runtime_error("device gone"); },
        [&failed](JobResult<void>& result) {
            failed = result.Failed();
            EXPECT_THROW(result.Get(), std::runtime_error);
        });
    ASSERT_TRUE(waitWithEvents([&] { return value == 42 && failed; }));
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(answerThread, QThread::currentThread());
}

TEST(DeviceJob, DropsTheAnswerOfAContextThatWentWhileTheWorkRan)
{
    Gate gate;
    bool answered = false;
    auto context = std::make_unique<QObject>();
    DeviceJob::Start(
        *context, [&gate] { gate.Wait(); }, [&answered](JobResult<void>&) { answered = true; });
    EXPECT_EQ(DeviceJob::Running(), 1);
    context.reset();
    gate.open = true;
    ASSERT_TRUE(DeviceJob::WaitForIdle(std::chrono::seconds(5)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(DeviceJob, AnAnswerPostedBeforeTheContextWentIsDropped)
{
    bool answered = false;
    auto context = std::make_unique<QObject>();
    DeviceJob::Start(
        *context, [] {}, [&answered](JobResult<void>&) { answered = true; });
    ASSERT_TRUE(DeviceJob::WaitForIdle(std::chrono::seconds(5)));
    context.reset(); // the answer waits in the queue
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(WindowBusy, DisablesOnlyWhatWasEnabledAndNestsTheCursor)
{
    QWidget window;
    auto* enabled = new QPushButton(&window);
    auto* disabled = new QPushButton(&window);
    disabled->setEnabled(false);
    {
        WindowBusy outer(window, {enabled, disabled});
        EXPECT_FALSE(enabled->isEnabled());
        {
            const WindowBusy inner(window, {});
            EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor);
        }
        EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor);
        outer.Restore();
        EXPECT_TRUE(enabled->isEnabled());
        EXPECT_FALSE(disabled->isEnabled());
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    }
    EXPECT_TRUE(enabled->isEnabled());
}
