#include "UI/Common/PlainText.hpp"

#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Orvane::UI;

namespace {

QString Shown(const QString& toolTip)
{
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

TEST(PlainTextTest, LabelsShowMarkupAsTextAndTooLongTextAsTheirTooltip)
{
    const std::unique_ptr<QLabel> label(MakePlainLabel(QStringLiteral("<b>Scan</b> &amp; <a href=x>fax</a>"), "value"));
    EXPECT_EQ(Qt::PlainText, label->textFormat());
    EXPECT_EQ(QStringLiteral("value"), label->objectName());
    EXPECT_TRUE(label->toolTip().isEmpty()); // it fits
    EXPECT_GT(label->sizeHint().width(), QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("<b>Scan</b>")));

    const QString unbroken(400, QLatin1Char('W'));
    SetPlainText(*label, unbroken);
    EXPECT_EQ(unbroken, label->text());
    EXPECT_EQ(unbroken, Shown(label->toolTip()));
    EXPECT_LE(label->sizeHint().boundedTo(label->maximumSize()).width(), label->maximumWidth());

    const QString manyLines = QStringLiteral("line\n").repeated(20);
    SetPlainText(*label, manyLines);
    EXPECT_FALSE(label->toolTip().isEmpty());
    EXPECT_LT(label->maximumHeight(), QFontMetrics(label->font()).lineSpacing() * 5);

    SetPlainText(*label, QStringLiteral("short"));
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST(PlainTextTest, OneLineLabelsDoNotWrap)
{
    const std::unique_ptr<QLabel> label(MakePlainLabel(QStringLiteral("a b c"), "name", nullptr, 1));
    EXPECT_FALSE(label->wordWrap());
    SetPlainText(*label, QStringLiteral("word ").repeated(100));
    EXPECT_FALSE(label->toolTip().isEmpty());
}

TEST(PlainTextTest, TooltipsShowTextAsItIsCutToATooltipsLength)
{
    EXPECT_TRUE(PlainToolTip(QString()).isEmpty());
    EXPECT_EQ(QStringLiteral("<font color=red>R&D</font>"),
              Shown(PlainToolTip(QStringLiteral("<font color=red>R&D</font>"))));
    const QString shown = Shown(PlainToolTip(QString(5000, QLatin1Char('x'))));
    EXPECT_EQ(QString(1000, QLatin1Char('x')) + QChar(0x2026), shown);
    // A cut never splits a character outside the basic plane.
    EXPECT_TRUE(PlainToolTip(QStringLiteral("x") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(600)).isValidUtf16());
}

TEST(PlainTextTest, ShortTextKeepsItsStartAndEnd)
{
    EXPECT_EQ(QStringLiteral("MFP & Co"), ShortPlainText(QStringLiteral("MFP & Co")));
    const QString name = QString(100, QLatin1Char('a')) + QStringLiteral("-end");
    const QString shortened = ShortPlainText(name);
    EXPECT_EQ(60, shortened.size());
    EXPECT_TRUE(shortened.startsWith(QString(30, QLatin1Char('a')) + QChar(0x2026)));
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("-end")));
    EXPECT_TRUE(ShortPlainText(QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40)).isValidUtf16());
    EXPECT_TRUE(
        ShortPlainText(QStringLiteral("x") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40)).isValidUtf16());
}

} // namespace
