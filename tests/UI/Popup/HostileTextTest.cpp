// Texts a device, a fax sender or a scan's file name chooses reach every monitoring desktop: the
// popup and the details dialog must show them as the characters they are, within the screen.
#include "UI/Details/EventDlg.hpp"
#include "UI/Popup/PopupEventDlg.hpp"
#include "UI/Popup/PopupWindows.hpp"

#include "MonitoredEntry/EntryFixtures.hpp"
#include "UiFixtures.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>

#include <cctype>
#include <ostream>
#include <string>

namespace {

using namespace Orvane;
using namespace OrvaneTest;

struct HostileCase
{
    const char* what;
    std::wstring text;
};

void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.what;
}

std::wstring Repeated(const std::wstring& part, int times)
{
    std::wstring text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

const HostileCase HostileCases[] = {
    {"table", L"<table width=3000 height=2000 bgcolor=black><tr><td>Q3 report</td></tr></table>"},
    {"font and link",
     L"<font color=red size=6>PASSWORD EXPIRED</font><br><u>re-enter it at http://198.51.100.7/login</u>"},
    {"anchor", L"<a href=\"http://198.51.100.7/\">Click here</a> &amp; <b>now</b>"},
    {"image", L"<img src=\"http://198.51.100.7/pixel.png\" width=4000 height=4000>"},
    {"long unbroken text", Repeated(L"W", 5000)},
    {"long text of words", Repeated(L"scan ", 3000)},
    {"many lines", Repeated(L"line\n", 300)},
};

const char* const ValueNames[] = {"deviceValue", "accountValue", "categoryValue", "infoValue"};

// What a tooltip shows, as text.
QString ShownToolTip(const QString& toolTip)
{
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

class HostileTextTest : public ::testing::TestWithParam<HostileCase>
{
protected:
    // An event whose device, account, category and information all carry the text, with a document.
    MachineEvent::PopupPresenter::Request Target(const std::wstring& text)
    {
        MonitoredEntry::EntryProperty property = validProperty(L"127.0.0.1", false);
        MonitoredEntry::MFP mfp = property.GetMFP();
        mfp.SetName(text);
        property.SetMFP(mfp);
        MonitoredEntry::User user = property.GetUser();
        user.SetName(text);
        property.SetUser(user);
        const MonitoredEntry::EventProperty event(text, text, std::wstring(L"http://127.0.0.1:9/thumbnail.jpg"),
                                                  std::wstring(L"doc1"),
                                                  RSS::EventTime("Mon, 01 Apr 2024 10:00:00 +0900"));
        MonitoredEntry::EntryManager::Transaction transaction(entries);
        const auto id = transaction.Append(property);
        const auto entry = transaction.CopyEntry(id);
        const auto log = entry->GetEventLog();
        const auto eventID = log->Append(event);
        entry->SetEventLog(log);
        transaction.SetEntry(entry);
        transaction.Commit();
        return {entries, id, eventID, MachineEvent::Event(property.GetMFP(), property.GetUser(), event)};
    }

    static UI::PopupEventDlg* OpenPopup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* popup = qobject_cast<UI::PopupEventDlg*>(widget); popup && popup->isVisible())
                return popup;
        return nullptr;
    }

    // Every device text of the dialog is plain and complete; a text the label cannot hold whole is
    // its tooltip, shown as text too.
    static void ExpectPlainValues(const QWidget& dialog, const QString& text)
    {
        for (const char* name : ValueNames) {
            const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(nullptr, label) << name;
            EXPECT_EQ(Qt::PlainText, label->textFormat()) << name;
            EXPECT_EQ(text, label->text()) << name;
            EXPECT_FALSE(label->openExternalLinks()) << name;
            if (!label->toolTip().isEmpty()) {
                EXPECT_EQ(text.left(1000).simplified(),
                          ShownToolTip(label->toolTip()).remove(QChar(0x2026)).simplified())
                    << name;
            }
        }
    }

    MonitoredEntry::EntryManager entries;
};

TEST_P(HostileTextTest, ThePopupShowsTheTextAsTextInsideTheWorkArea)
{
    const QString text = QString::fromStdWString(GetParam().text);
    UI::PopupWindows windows;
    windows.Open(Target(GetParam().text), UI::EventThumbnail(), [](const MachineEvent::PopupPresenter::Result&) {});
    UI::PopupEventDlg* popup = OpenPopup();
    ASSERT_NE(nullptr, popup);
    ExpectPlainValues(*popup, text);
    const QRect area = popup->screen()->availableGeometry();
    ASSERT_TRUE(waitWithEvents([&] { return area.contains(popup->frameGeometry()); }))
        << popup->frameGeometry().width() << "x" << popup->frameGeometry().height() << " in " << area.width() << "x"
        << area.height();
    popup->close();
}

TEST_P(HostileTextTest, TheDetailsDialogShowsTheTextAsTextWithinTheScreen)
{
    const QString text = QString::fromStdWString(GetParam().text);
    UI::EventDlg dialog(Target(GetParam().text), UI::EventThumbnail());
    ExpectPlainValues(dialog, text);
    dialog.adjustSize();
    const QSize room = dialog.screen()->availableGeometry().size();
    EXPECT_LE(dialog.width(), room.width());
    EXPECT_LE(dialog.height(), room.height());
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileTextTest, ::testing::ValuesIn(HostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
