/*
 * Breaks a run of items into lines and places them, with arrange() deciding every line break.
 * Height and line count queries run it without moving anything, while setGeometry runs it with
 * apply set, so the height announced to the parent and the final placement come from the same
 * sums. Empty items, such as hidden widgets, stay in the list but take neither room nor a gap.
 */
#include "shell/frame/wrap_layout.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace quillmark::kit {

WrapLayout::WrapLayout(QWidget* parent, int spacing, int lineSpacing, Qt::Alignment lineAlignment)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing), lineAlignment_(lineAlignment) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items until takeAt hands them out; here it takes the first one repeatedly
// until a null answer shows that the list is empty.
WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int WrapLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    // Qt walks a layout by raising the index until it gets null, so an index past the end is a
    // normal call.
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

int WrapLayout::lineCountFor(int width) const {
    int lines = 0;
    arrange(QRect(0, 0, width, 0), false, &lines);
    return lines;
}

QSize WrapLayout::sizeHint() const {
    // One line holding everything.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // The gap goes before each shown item except the first: widths 40 and 60 with a spacing of
        // 8 give 108.
        width += hint.width() + (shown++ > 0 ? spacing_ : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

// Gaps do not count here, since in the narrowest case each item stands on a line of its own and
// the widest one sets the limit.
QSize WrapLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply, int* lineCount) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int available = std::max(0, area.width());
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    std::vector<std::vector<Placed>> lines(1);
    int lineWidth = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        QSize size = item->sizeHint();
        // The minimum width beats the preferred one, but the line beats both: preferred 50,
        // minimum 80 and 60 available give 60.
        size.setWidth(std::min(std::max(size.width(), item->minimumSize().width()), available));
        // An item that wants to grow sideways fills a line of its own.
        if (item->expandingDirections() & Qt::Horizontal) size.setWidth(available);
        // Asked only now because the height depends on the width settled above.
        if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
        // With 200 available and a spacing of 8, items of 90, 90 and 60 need 90, then 188, then
        // 256, so the third starts a new line and its leading gap is dropped.
        const int needed = lineWidth + (lines.back().empty() ? 0 : spacing_) + size.width();
        if (!lines.back().empty() && needed > available) {
            lines.emplace_back();
            lineWidth = 0;
        }
        lineWidth += (lines.back().empty() ? 0 : spacing_) + size.width();
        lines.back().push_back({item, size});
    }
    // The list starts with one empty line; without any shown item it is removed, so the count is 0
    // and only the margins give height.
    if (lines.back().empty()) lines.pop_back();
    if (lineCount) *lineCount = static_cast<int>(lines.size());

    int y = area.y();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto& line = lines[l];
        int width = 0;
        int height = 0;
        for (const Placed& p : line) {
            width += p.size.width();
            height = std::max(height, p.size.height());
        }
        width += spacing_ * static_cast<int>(line.size() - 1);
        int x = area.x();
        if (lineAlignment_ & Qt::AlignRight) x = area.x() + available - width;
        if (lineAlignment_ & Qt::AlignHCenter) x = area.x() + (available - width) / 2;
        // Justified lines push their items apart: the room left over goes between them, and an
        // item alone on its line stands at the start.
        const bool justify = (lineAlignment_ & Qt::AlignJustify) && line.size() > 1;
        const int gaps = static_cast<int>(line.size()) - 1;
        const int spare = justify ? std::max(0, available - width) : 0;
        if (apply) {
            int gap = 0;
            for (const Placed& p : line) {
                p.item->setGeometry(
                    QRect(x, y + (height - p.size.height()) / 2, p.size.width(), p.size.height()));
                x += p.size.width() + spacing_;
                // Taking the difference of two rounded-down shares loses no pixel: 10 spare pixels
                // over 3 gaps become 3, 3 and 4.
                if (justify) {
                    // Spread evenly, the last pixels going to the last gaps.
                    x += spare * (gap + 1) / gaps - spare * gap / gaps;
                    ++gap;
                }
            }
        }
        y += height + (l + 1 < lines.size() ? lineSpacing_ : 0);
    }
    const QMargins m = contentsMargins();
    return y - area.y() + m.top() + m.bottom();
}

}  // namespace quillmark::kit
