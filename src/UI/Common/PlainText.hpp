#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace Orvane::UI {

// Text that comes from a device, a feed, a file or the network is shown as the characters it is:
// never read as markup or a link, and never larger than a window can hold, however long it is.

// A selectable label for such text, at most MaxColumns average characters wide and `lines` lines
// high (one line: no wrapping). Text beyond that is cut off; its whole shows as the tooltip.
QLabel* MakePlainLabel(const QString& text, const char* name, QWidget* parent = nullptr, int lines = 3);

// Shows text on a label as plain text; on a label of MakePlainLabel's, the whole text becomes the
// tooltip when the label cannot show all of it.
void SetPlainText(QLabel& label, const QString& text);

// A tooltip that shows text as it is (a tooltip too reads markup), cut to a length a tooltip holds.
QString PlainToolTip(const QString& text);

// Text for a place that does not cut it off itself (a menu item): long text keeps its start and
// end around an ellipsis.
QString ShortPlainText(const QString& text);

} // namespace Orvane::UI
