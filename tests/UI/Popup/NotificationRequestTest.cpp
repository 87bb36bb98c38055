#include "UI/Popup/NotificationRequest.hpp"

#include "UI/Common/Texts.hpp"
#include "UI/Details/PreviewFolders.hpp"
#include "Utility/StringId.hpp"
#include "support/TestSupport.hpp"

#include "UI/Details/DocumentFixture.hpp"

#include <gtest/gtest.h>

#include <QDBusArgument>

#include <boost/filesystem/operations.hpp>

#include <ctime>

namespace {

using namespace Orvane;
using namespace OrvaneTest;
using UI::NotificationRequest;

class NotificationRequestTest : public ::testing::Test, public DocumentFixture
{ };

TEST_F(NotificationRequestTest, CarriesTheEventTheThumbnailAndTheActionsTheServerHas)
{
    configure(true, false, 3000);
    const auto request = addDocument();
    const UI::EventThumbnail thumbnail = UI::EventThumbnail::Fetch(request.event);
    const QStringList withActions {QStringLiteral("actions"), QStringLiteral("body")};
    const NotificationRequest full(request, thumbnail, withActions);
    EXPECT_EQ(QStringLiteral("Scan - DevSim MFP"), full.GetSummary());
    EXPECT_TRUE(full.GetBody().startsWith(QStringLiteral("Alice\nReport\n"))) << full.GetBody().toStdString();
    // Button texts without their access-key marks, which servers would show literally.
    const QStringList actions = full.GetActions();
    ASSERT_EQ(8, actions.size());
    EXPECT_EQ((QStringList {NotificationRequest::Details, NotificationRequest::Viewer, NotificationRequest::Preview,
                            NotificationRequest::Print}),
              (QStringList {actions[0], actions[2], actions[4], actions[6]}));
    for (int label = 1; label < actions.size(); label += 2)
        EXPECT_FALSE(actions[label].contains(QLatin1Char('&'))) << actions[label].toStdString();
    EXPECT_EQ(3000, full.GetEraseTime());
    EXPECT_TRUE(full.IsMarkRead());
    ASSERT_TRUE(full.GetHints().contains(QStringLiteral("image-data")));
    const QDBusArgument image = full.GetHints().value(QStringLiteral("image-data")).value<QDBusArgument>();
    EXPECT_EQ(QStringLiteral("(iiibiiay)"), image.currentSignature());
    EXPECT_EQ(QStringLiteral("com.brantel.Orvane"), full.GetHints().value(QStringLiteral("desktop-entry")).toString());
    const QVariantList arguments = full.Arguments();
    ASSERT_EQ(8, arguments.size());
    EXPECT_EQ(QStringLiteral("com.brantel.Orvane"), arguments.at(2).toString()); // the icon
    EXPECT_EQ(3000, arguments.at(7).toInt());

    // No actions on the server, no picture of a document that is gone, and markup escaped whether
    // the server says it reads markup or not.
    const auto notice = addNotice(L"Q3 R&D budget <final> v2");
    for (const QStringList& capabilities : {QStringList {QStringLiteral("body-markup")}, QStringList {}}) {
        const NotificationRequest plain(notice, UI::EventThumbnail::Fetch(notice.event), capabilities);
        EXPECT_TRUE(plain.GetActions().isEmpty());
        EXPECT_FALSE(plain.GetHints().contains(QStringLiteral("image-data")));
        EXPECT_NE(-1, plain.GetBody().indexOf(QStringLiteral("Q3 R&amp;D budget &lt;final&gt; v2")))
            << plain.GetBody().toStdString();
    }
}

TEST(NotificationLabelTest, DropsAccessKeyMarksInEitherForm)
{
    struct Case
    {
        const char* text;
        const char* label;
    };
    for (const Case& c :
         {Case {"Event &Log...", "Event Log..."}, Case {"Pre&view", "Preview"},
          Case {"イベント履歴(&L)...", "イベント履歴..."}, Case {"R&&D (&P)", "R&D "}, Case {"Plain", "Plain"}})
        EXPECT_EQ(QString::fromUtf8(c.label), NotificationRequest::Label(QString::fromUtf8(c.text))) << c.text;
}

TEST(PreviewFoldersTest, RemovesOnlyPreviewFoldersOlderThanTheLimit)
{
    namespace fs = boost::filesystem;
    const TempDir folder;
    const std::time_t old = std::time(nullptr) - 8 * 24 * 3600;
    for (const char* name : {"2026120195959100000000", "2026121011111100000000", "notes", "ABCDEF012"})
        fs::create_directory(folder / name);
    writeFile(folder / "2026120195959100000000" / "prev.pdf", "x");
    for (const char* name : {"2026120195959100000000", "notes", "ABCDEF012"})
        fs::last_write_time(folder / name, old);
    UI::PreviewFolders::RemoveExpired(folder.path().string());
    EXPECT_FALSE(fs::exists(folder / "2026120195959100000000"));
    EXPECT_FALSE(fs::exists(folder / "ABCDEF012"));
    EXPECT_TRUE(fs::exists(folder / "2026121011111100000000")); // recent
    EXPECT_TRUE(fs::exists(folder / "notes")); // not a preview folder
}

} // namespace
