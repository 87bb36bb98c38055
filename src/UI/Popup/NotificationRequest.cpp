#include "UI/Popup/NotificationRequest.hpp"

#include "MonitoredEntry/EntryManager.hpp"
#include "UI/Common/DisplayNames.hpp"
#include "UI/Common/Texts.hpp"
#include "UI/ProgramApplication.hpp"
#include "Utility/EventTimeText.hpp"
#include "Utility/StringId.hpp"

#include <QDBusArgument>
#include <QRegularExpression>

namespace Orvane::UI {

namespace Id = Utility::StringId;

const QString NotificationRequest::Details = QStringLiteral("default");
const QString NotificationRequest::Viewer = QStringLiteral("viewer");
const QString NotificationRequest::Preview = QStringLiteral("preview");
const QString NotificationRequest::Print = QStringLiteral("print");

namespace {

// The "image-data" hint: width, height, row stride, alpha, bits per sample, channels, bytes (iiibiiay).
QVariant ImageData(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QDBusArgument image;
    image.beginStructure();
    image << rgb.width() << rgb.height() << static_cast<int>(rgb.bytesPerLine()) << false << 8 << 3
          << QByteArray(reinterpret_cast<const char*>(rgb.constBits()), static_cast<int>(rgb.sizeInBytes()));
    image.endStructure();
    return QVariant::fromValue(image);
}

// Servers render markup in the body whether they advertise it or not (dunst does without saying so);
// only what starts markup is escaped, so a server that shows the text as it is shows little noise.
QString Escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

QStringList Action(const QString& key, std::uint32_t textId)
{
    return {key, NotificationRequest::Label(Text(textId))};
}

} // namespace

NotificationRequest::NotificationRequest(const MachineEvent::PopupPresenter::Request& request,
                                         const EventThumbnail& thumbnail, const QStringList& capabilities)
{
    const MachineEvent::Event& event = request.event;
    const MonitoredEntry::EventProperty& property = event.GetEventProperty();
    m_summary
        = QStringLiteral("%1 - %2").arg(FromWide(property.GetCategory()), FromWide(DeviceDisplayName(event.GetMFP())));
    m_body = QStringList {Escaped(FromWide(AccountDisplayName(event.GetUser()))), Escaped(FromWide(property.GetInfo())),
                          Escaped(FromWide(Utility::EventTimeText(property.GetTime())))}
                 .join(QLatin1Char('\n'));
    if (capabilities.contains(QStringLiteral("actions"))) {
        m_actions << Action(Details, Id::Detail) << Action(Viewer, Id::MenuEventLog);
        if (thumbnail.GetState() == EventThumbnail::State::Picture
            || thumbnail.GetState() == EventThumbnail::State::NoPicture)
            m_actions << Action(Preview, Id::Preview) << Action(Print, Id::Print);
    }
    if (thumbnail.GetState() == EventThumbnail::State::Picture)
        m_hints.insert(QStringLiteral("image-data"), ImageData(thumbnail.GetImage()));
    m_hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(1)));
    // Lets the shell apply its settings for this application and show its name and icon.
    m_hints.insert(QStringLiteral("desktop-entry"), ApplicationId());
    const MonitoredEntry::EntryManager::ScopedLock lock(request.manager);
    const MonitoredEntry::EntryDB& db = request.manager.GetDB();
    if (db.Contains(request.entryID)) {
        const MonitoredEntry::Config& config = db.GetEntry(request.entryID).GetProperty().GetConfig();
        m_eraseTime = config.GetEraseTime();
        m_markRead = config.IsEventRead();
    }
}

QString NotificationRequest::Label(QString label)
{
    static const QRegularExpression suffix(QStringLiteral("\\(&[^&)]\\)"));
    label.remove(suffix);
    QString plain;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label.at(i) == QLatin1Char('&') && i + 1 < label.size())
            ++i;
        plain += label.at(i);
    }
    return plain;
}

const QString& NotificationRequest::GetSummary() const
{
    return m_summary;
}

const QString& NotificationRequest::GetBody() const
{
    return m_body;
}

const QStringList& NotificationRequest::GetActions() const
{
    return m_actions;
}

const QVariantMap& NotificationRequest::GetHints() const
{
    return m_hints;
}

std::int32_t NotificationRequest::GetEraseTime() const
{
    return m_eraseTime;
}

bool NotificationRequest::IsMarkRead() const
{
    return m_markRead;
}

QVariantList NotificationRequest::Arguments() const
{
    return {Text(Id::ApplicationTitle),   0u, ApplicationId(), m_summary, m_body, m_actions, m_hints,
            static_cast<int>(m_eraseTime)};
}

QVariantList NotificationRequest::Notice(const QString& summary, const QString& body)
{
    const QVariantMap hints {{QStringLiteral("desktop-entry"), ApplicationId()},
                             {QStringLiteral("transient"), true},
                             {QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(0))}};
    return {Text(Id::ApplicationTitle), 0u, ApplicationId(), summary, Escaped(body), QStringList(), hints, -1};
}

} // namespace Orvane::UI
