#include "UI/Common/PlainText.hpp"

#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>

#include <climits>

namespace Orvane::UI {

namespace {

constexpr int MaxColumns = 60;
constexpr int MaxToolTipLength = 1000;
constexpr int ShortLength = 60;
const char* const LinesProperty = "orvanePlainLines";
const QChar Ellipsis(0x2026);

// The first `length` characters, without half of a surrogate pair at the cut.
QString Left(const QString& text, int length)
{
    QString part = text.left(length);
    if (!part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    return part;
}

QString Right(const QString& text, int length)
{
    QString part = text.right(length);
    if (!part.isEmpty() && part.front().isLowSurrogate())
        part.remove(0, 1);
    return part;
}

// The height of `lines` lines as the label lays them out, fallback fonts (Japanese) included.
int LinesHeight(const QLabel& label, int lines)
{
    QStringList sample;
    for (int i = 0; i < lines; ++i)
        sample << QStringLiteral("Mg\u6f22\u5b57");
    return QFontMetrics(label.font())
               .boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), 0, sample.join(u'\n'))
               .height()
        + 1;
}

bool Fits(const QLabel& label, const QString& text)
{
    const int flags = label.wordWrap() ? Qt::TextWordWrap : 0;
    const int width = label.maximumWidth();
    const QRect needed = QFontMetrics(label.font()).boundingRect(QRect(0, 0, width, INT_MAX / 2), flags, text);
    return needed.width() <= width && needed.height() <= label.maximumHeight();
}

} // namespace

QLabel* MakePlainLabel(const QString& text, const char* name, QWidget* parent, int lines)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(lines > 1);
    label->setMaximumWidth(QFontMetrics(label->font()).averageCharWidth() * MaxColumns);
    label->setMaximumHeight(LinesHeight(*label, lines));
    label->setProperty(LinesProperty, lines);
    SetPlainText(*label, text);
    return label;
}

void SetPlainText(QLabel& label, const QString& text)
{
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
    if (label.property(LinesProperty).isValid())
        label.setToolTip(Fits(label, text) ? QString() : PlainToolTip(text));
}

QString PlainToolTip(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const QString shown = text.size() > MaxToolTipLength ? Left(text, MaxToolTipLength) + Ellipsis : text;
    return Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
}

QString ShortPlainText(const QString& text)
{
    if (text.size() <= ShortLength)
        return text;
    return Left(text, ShortLength / 2) + Ellipsis + Right(text, ShortLength / 2 - 1);
}

} // namespace Orvane::UI
