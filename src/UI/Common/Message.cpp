#include "UI/Common/Message.hpp"

#include "UI/Common/MessageBoxSeam.hpp"
#include "MonitoredEntry/Exceptions.hpp"
#include "Utility/SearchError.hpp"
#include "Utility/StringId.hpp"

#include <kestle/exception.hpp>

namespace Orvane::UI {

namespace {

namespace Id = Utility::StringId;
using Icon = MessageBoxSeam::Icon;

void Show(QWidget* parent, std::uint32_t id, Icon icon = Icon::Exclamation)
{
    MessageBoxSeam::Current().Show(parent, id, icon);
}

std::pair<std::uint32_t, Icon> FailureText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const kestle::communication_failure&) {
        return {Id::CommunicationError, Icon::Exclamation};
    } catch (const Utility::SearchError& search) {
        if (search.code == Utility::SearchError::CommunicationFailure)
            return {Id::CommunicationError, Icon::Exclamation};
    } catch (const MonitoredEntry::OverLimitEntryCount&) {
        return {Id::EntryLimit, Icon::Stop};
    } catch (const MonitoredEntry::DuplicateEntry&) {
        return {Id::DeviceHasUser, Icon::Exclamation};
    } catch (...) {
    }
    return {Id::CommandFailure, Icon::Exclamation};
}

} // namespace

void Message::InitFailure(QWidget* parent)
{
    Show(parent, Id::InitFailure);
}

void Message::LoadFailure(QWidget* parent)
{
    Show(parent, Id::LoadFailure);
}

void Message::SaveFailure(QWidget* parent)
{
    Show(parent, Id::SaveFailure);
}

void Message::CommunicationError(QWidget* parent)
{
    Show(parent, Id::CommunicationError);
}

void Message::QuexhallAccessFailure(QWidget* parent)
{
    Show(parent, Id::QuexhallAccessFailure);
}

void Message::DocumentSaveFailure(QWidget* parent)
{
    Show(parent, Id::DocumentSaveFailure);
}

void Message::NoDeleteAuthority(QWidget* parent)
{
    Show(parent, Id::NoDeleteAuthority);
}

void Message::ViewerOpenFailure(QWidget* parent)
{
    Show(parent, Id::ViewerOpenFailure);
}

void Message::EnterInteger(QWidget* parent)
{
    Show(parent, Id::ParseInteger);
}

void Message::RunningInBackground(QWidget* parent)
{
    Show(parent, Id::RunningInBackground, Icon::Information);
}

void Message::NoUsers(QWidget* parent)
{
    Show(parent, Id::NoUsers, Icon::Information);
}

void Message::EntryLimit(QWidget* parent)
{
    Show(parent, Id::EntryLimit, Icon::Stop);
}

void Message::CommandFailure(const std::exception_ptr& error, QWidget* parent)
{
    const auto [id, icon] = FailureText(error);
    Show(parent, id, icon);
}

bool Message::Affirmation(std::uint32_t id, QWidget* parent)
{
    return MessageBoxSeam::Current().Ask(parent, id);
}

} // namespace Orvane::UI
