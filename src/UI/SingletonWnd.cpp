#include "UI/SingletonWnd.hpp"

#include "UI/Common/Placement.hpp"

#include <QPointer>
#include <QWidget>

namespace Orvane::UI {

struct SingletonWnd::Pimpl
{
    Factory factory;
    QPointer<QWidget> window;
    bool blocked = false;
    bool closed = false;
};

SingletonWnd::SingletonWnd(Factory factory)
    : m_pimpl(std::make_unique<Pimpl>())
{
    m_pimpl->factory = std::move(factory);
}

SingletonWnd::~SingletonWnd()
{
    delete m_pimpl->window.data();
}

QWidget* SingletonWnd::Open()
{
    if (m_pimpl->blocked)
        return nullptr;
    if (!m_pimpl->window) {
        QWidget* window = m_pimpl->factory().release();
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_pimpl->window = window;
        window->adjustSize();
        MoveToBottomRight(*window);
    }
    m_pimpl->window->show();
    m_pimpl->window->raise();
    m_pimpl->window->activateWindow();
    return m_pimpl->window;
}

QWidget* SingletonWnd::Get() const
{
    return m_pimpl->closed ? nullptr : m_pimpl->window.data();
}

void SingletonWnd::Block()
{
    m_pimpl->blocked = true;
}

void SingletonWnd::Close()
{
    Block();
    m_pimpl->closed = true;
    if (m_pimpl->window) {
        m_pimpl->window->hide();
        m_pimpl->window->deleteLater();
    }
}

} // namespace Orvane::UI
