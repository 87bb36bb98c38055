#include "UI/Entry/EntryManagerDlg.hpp"

#include "Config.hpp"
#include "MonitoredEntry/EntryEdits.hpp"
#include "MonitoredEntry/EntryManager.hpp"
#include "QX/Quexhall.hpp"
#include "UI/Common/DeviceJob.hpp"
#include "UI/Common/DialogParts.hpp"
#include "UI/Common/QueuedReload.hpp"
#include "UI/Entry/EntryConfigSheet.hpp"
#include "UI/EntryWizard/Wizard.hpp"
#include "UI/Common/Message.hpp"
#include "UI/Entry/SubscriptionWait.hpp"
#include "UI/Common/Texts.hpp"
#include "UI/VirtualList/EntryColumns/MakeColumn.hpp"
#include "UI/VirtualList/EntryListCtrl.hpp"
#include "UI/Common/WindowBusy.hpp"
#include "UI/Common/WindowIcon.hpp"
#include "Utility/StringId.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace Orvane::UI {

using MonitoredEntry::Entry;
using MonitoredEntry::EntryManager;
namespace Id = Utility::StringId;

struct EntryManagerDlg::Pimpl
{
    Pimpl(EntryManagerDlg& dialog, EntryManager& entries, Utility::SearchAgent searchAgent)
        : self(dialog)
        , manager(entries)
        , agent(std::move(searchAgent))
        , source(entries)
        , list(&dialog)
    { }

    EntryManagerDlg& self;
    EntryManager& manager;
    Utility::SearchAgent agent;
    VirtualList::EntryListSource source;
    VirtualList::EntryListCtrl list;
    QPushButton* toggle = nullptr;
    QPushButton* noticeItems = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* detail = nullptr;
    QPushButton* close = nullptr;
    QueuedReload queuedReload {self, [this] { Guarded(self, [this] { self.Reload(); }); }};
    bool toggling = false; // the toggle stays off while its wait runs
    std::unique_ptr<WindowBusy> busy;

    void SetUpList()
    {
        list.SetSource(&source);
        AddColumns(list, source, &VirtualList::EntryColumns::MakeColumn,
                   {"MFPNameColumn", "StatusColumn", "UserNameColumn", "EnableNoticeColumn"},
                   Id::EntryManagerColumnWidths);
        list.GetView()->setObjectName(QStringLiteral("entryList"));
        list.GetView()->setAccessibleName(Text(Id::EntryManagerTitle));
    }

    void Lay()
    {
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(toggle = MakeButton(Id::SwitchMonitoring, "switchMonitoringButton", &self));
        buttons->addWidget(noticeItems = MakeButton(Id::SelectNoticeItems, "noticeItemsButton", &self));
        buttons->addSpacing(12);
        buttons->addWidget(add = MakeButton(Id::Add, "addButton", &self));
        buttons->addWidget(remove = MakeButton(Id::Remove, "removeButton", &self));
        buttons->addWidget(detail = MakeButton(Id::Detail, "detailButton", &self));
        buttons->addStretch();
        buttons->addWidget(close = MakeButton(Id::Close, "closeButton", &self));
        close->setDefault(true);
        auto* whole = new QHBoxLayout(&self);
        whole->addWidget(list.GetView(), 1);
        whole->addLayout(buttons);
    }

    void Connect()
    {
        const auto run = [this](QPushButton* button, void (EntryManagerDlg::*command)()) {
            QObject::connect(button, &QPushButton::clicked, &self,
                             [this, command] { Guarded(self, [&] { (self.*command)(); }); });
        };
        run(toggle, &EntryManagerDlg::SwitchMonitoring);
        run(noticeItems, &EntryManagerDlg::SelectNoticeItems);
        run(add, &EntryManagerDlg::AddEntry);
        run(remove, &EntryManagerDlg::RemoveEntry);
        run(detail, &EntryManagerDlg::OpenSettings);
        QObject::connect(close, &QPushButton::clicked, &self, &QDialog::accept);
        QObject::connect(list.GetView()->selectionModel(), &QItemSelectionModel::selectionChanged, &self,
                         [this] { UpdateButtons(); });
        QObject::connect(list.GetView(), &QAbstractItemView::doubleClicked, &self,
                         [this] { Guarded(self, [this] { self.OpenSettings(); }); });
    }

    void UpdateButtons()
    {
        const auto selected = list.GetSelectedKey();
        bool monitored = false;
        if (selected) {
            const EntryManager::ScopedLock lock(manager);
            const Entry* entry = source.Find(*selected);
            monitored = entry && entry->IsMonitoring();
        }
        toggle->setEnabled(selected && !toggling);
        noticeItems->setEnabled(monitored);
        remove->setEnabled(bool(selected));
        detail->setEnabled(bool(selected));
    }
};

EntryManagerDlg::EntryManagerDlg(EntryManager& manager, Utility::SearchAgent agent, QWidget* parent)
    : QDialog(parent)
    , m_pimpl(std::make_unique<Pimpl>(*this, manager, std::move(agent)))
{
    setWindowTitle(Text(Id::EntryManagerTitle));
    SetWindowIcon(*this);
    // A window of its own on the taskbar, not a dialog over another.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_pimpl->SetUpList();
    m_pimpl->Lay();
    m_pimpl->Connect();
    resize(sizeHint());
    Reload();
    m_pimpl->list.SelectFirstRow();
    manager.AddObserver(this);
}

EntryManagerDlg::~EntryManagerDlg()
{
    m_pimpl->manager.RemoveObserver(this);
    QObject::disconnect(m_pimpl->list.GetView()->selectionModel(), nullptr, this, nullptr);
}

void EntryManagerDlg::Update(const EntryManager&)
{
    m_pimpl->queuedReload.Request();
}

void EntryManagerDlg::Reload()
{
    m_pimpl->list.Reload();
    m_pimpl->UpdateButtons();
}

void EntryManagerDlg::SwitchMonitoring()
{
    Pimpl& p = *m_pimpl;
    const auto selected = p.list.GetSelectedKey();
    if (!selected || p.toggling)
        return;
    if (MonitoredEntry::EntryEdits(p.manager).SwitchMonitoring(*selected)
        == MonitoredEntry::EntryEdits::SwitchOutcome::Gone)
        return;
    p.toggling = true;
    p.busy = std::make_unique<WindowBusy>(*this, std::initializer_list<QWidget*> {});
    p.UpdateButtons();
    SubscriptionWait::Start(*this, p.manager, *selected, [this](bool) {
        Pimpl& self = *m_pimpl;
        self.toggling = false;
        self.busy.reset();
        self.UpdateButtons();
    });
}

void EntryManagerDlg::SelectNoticeItems()
{
    Pimpl& p = *m_pimpl;
    const auto selected = p.list.GetSelectedKey();
    if (!selected)
        return;
    MonitoredEntry::MFP mfp;
    MonitoredEntry::User user;
    {
        const EntryManager::ScopedLock lock(p.manager);
        const Entry* entry = p.source.Find(*selected);
        if (!entry)
            return;
        mfp = entry->GetProperty().GetMFP();
        user = entry->GetProperty().GetUser();
    }
    DeviceJob::Start(
        *this, [mfp, user] { QX::Quexhall(mfp).OpenWebPage(user, MonitoredEntry::WebPage::NotifiedItems); },
        [this](JobResult<void>& opened) { Guarded(*this, [&] { opened.Get(); }); });
}

void EntryManagerDlg::AddEntry()
{
    Pimpl& p = *m_pimpl;
    std::size_t count = 0;
    {
        const EntryManager::ScopedLock lock(p.manager);
        count = p.manager.GetDB().Size();
    }
    if (count >= static_cast<std::size_t>(std::max(0, Config::GetCurrent().EntryMax))) {
        Message::EntryLimit(this);
        return;
    }
    EntryWizard::Wizard wizard(p.manager, p.agent, this);
    wizard.Run();
    Reload();
}

void EntryManagerDlg::RemoveEntry()
{
    Pimpl& p = *m_pimpl;
    const auto selected = p.list.GetSelectedKey();
    if (!selected || !Message::Affirmation(Id::Confirm, this))
        return;
    {
        EntryManager::Transaction transaction(p.manager);
        transaction.Remove(*selected);
        transaction.Commit();
    }
    Reload();
}

void EntryManagerDlg::OpenSettings()
{
    Pimpl& p = *m_pimpl;
    const auto selected = p.list.GetSelectedKey();
    if (!selected)
        return;
    EntryConfigSheet sheet(p.manager, *selected, p.agent, this);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.exec();
    Reload();
}

VirtualList::EntryListCtrl& EntryManagerDlg::GetEntryList() const
{
    return m_pimpl->list;
}

} // namespace Orvane::UI
