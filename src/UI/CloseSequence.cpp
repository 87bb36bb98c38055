#include "UI/CloseSequence.hpp"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace Orvane::UI {

namespace {

// The program's own loop is the first one; every loop above it belongs to a dialog or a menu.
constexpr int ProgramLoopLevel = 1;
constexpr int RetryMs = 10;
constexpr auto UnwindBound = std::chrono::seconds(3);
// Popups close their parents' popups; a menu that refuses to close must not hold the loop.
constexpr int PopupCloseAttempts = 16;

bool Unwound()
{
    return QThread::currentThread()->loopLevel() <= ProgramLoopLevel;
}

void EndDialog(QWidget& window)
{
    const QPointer<QWidget> guard(&window);
    window.close();
    if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
        dialog->reject();
}

} // namespace

struct CloseSequence::Pimpl
{
    Pimpl(QObject& context, Steps steps)
        : context(&context)
        , steps(std::move(steps))
    { }

    void Continue();
    void End(bool unwound);

    QPointer<QObject> context;
    Steps steps;
    bool started = false;
    bool ended = false;
    std::chrono::steady_clock::time_point deadline;
};

void CloseSequence::Pimpl::Continue()
{
    if (ended)
        return;
    // Ended again each time: the code after a dialog's exec() may open the next one.
    EndModalWindows();
    if (Unwound())
        return End(true);
    if (std::chrono::steady_clock::now() >= deadline)
        return End(false);
    QTimer::singleShot(RetryMs, context, [this] { Continue(); });
}

void CloseSequence::Pimpl::End(bool unwound)
{
    if (ended)
        return;
    ended = true;
    steps.end(unwound);
}

CloseSequence::CloseSequence(QObject& context, Steps steps)
    : m_pimpl(std::make_unique<Pimpl>(context, std::move(steps)))
{ }

CloseSequence::~CloseSequence() = default;

void CloseSequence::Start()
{
    Pimpl& p = *m_pimpl;
    if (p.started)
        return;
    p.started = true;
    p.deadline = std::chrono::steady_clock::now() + UnwindBound;
    p.steps.begin();
    p.Continue();
}

void CloseSequence::Complete()
{
    Start();
    m_pimpl->End(Unwound());
}

bool CloseSequence::IsStarted() const
{
    return m_pimpl->started;
}

void CloseSequence::EndModalWindows()
{
    for (int attempt = 0; attempt < PopupCloseAttempts; ++attempt) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    for (const QPointer<QWidget> window : QApplication::topLevelWidgets()) {
        if (window && window->isVisible() && window->isModal())
            EndDialog(*window);
    }
}

} // namespace Orvane::UI
