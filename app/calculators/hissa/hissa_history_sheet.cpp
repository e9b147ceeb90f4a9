/*
 * Shows a bottom sheet of saved calculations and rebuilds its list from the caller's data on
 * demand. The constructor lays out handle, title and scroll area once; refresh() then throws the
 * old rows away and makes new ones from actions_.history(). Taps go straight to the callbacks in
 * actions_, and the sheet does not refresh itself after them, so whoever changes the history has
 * to call refresh(). The height is added up from the same margins, spacing and list layout and
 * capped by maxHeight_.
 */
#include "calculators/hissa/hissa_history_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "calculators/hissa/calc_glyphs.h"
#include "framework/keys.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"

namespace quillmark {

namespace {

class DragHandle : public QWidget {
  public:
    // The height of 4 is also written as a number in HissaHistorySheet::heightForWidth(); change
    // both together.
    explicit DragHandle(QWidget* parent) : QWidget(parent) { setFixedSize(40, 4); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kitColor(kitcolor::hairline));
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }
};

}  // namespace

// refresh() runs at the end, so actions.history must already be callable here: calling an empty
// std::function throws.
HissaHistorySheet::HissaHistorySheet(HissaHistoryActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    framework::setKey(this, QStringLiteral("hissa-history-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 16);
    column->setSpacing(12);
    column->addWidget(new DragHandle(this), 0, Qt::AlignHCenter);
    auto* title = new KitText(QStringLiteral("সেভ করা হিসাব"), this);
    framework::setKey(title, QStringLiteral("hissa-history-title"));
    title->setTextFont(kitFont(this, 17, kitweight::bold));
    title->setColour(kitColor(kitcolor::ink));
    column->addWidget(title);
    title_ = title;

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget();
    body->setAutoFillBackground(false);
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    // setWidget() turns on the body's automatic background fill, so the fill has to be switched
    // off after this call for the white panel to show through.
    scroll->setWidget(body);
    // The list lies on the sheet's white panel.
    body->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    refresh();
}

void HissaHistorySheet::refresh() {
    // The tap that asked for the refresh may come from a button of the old list: its widgets go
    // later, once that tap has finished.
    while (QLayoutItem* item = list_->takeAt(0)) {
        // Spacing and stretch items carry no widget. takeAt() hands over the item but leaves the
        // widget a child of the body, so the old row is hidden at once, and item and widget are
        // deleted separately.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget* body = list_->parentWidget();
    const std::vector<HissaCalculation>& history = actions_.history();
    entries_ = static_cast<int>(history.size());
    if (history.empty()) {
        auto* empty = new KitText(QStringLiteral("কোনো সেভ করা হিসাব নেই"), body);
        framework::setKey(empty, QStringLiteral("hissa-history-empty"));
        empty->setTextFont(kitFont(this, 14));
        empty->setColour(kitColor(kitcolor::grey));
        empty->setTextAlignment(Qt::AlignCenter);
        list_->addWidget(empty);
        list_->addStretch(1);
        updateGeometry();
        return;
    }
    for (std::size_t i = 0; i < history.size(); ++i) {
        // Copied, because the button and card callbacks below keep the entry and run after this
        // loop is over, when the vector may have changed.
        const HissaCalculation entry = history[i];
        auto* content = new QWidget();
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* name = new KitText(entry.name, content);
        framework::setKey(name, QStringLiteral("hissa-history-name"));
        name->setTextFont(kitFont(this, 15, kitweight::bold));
        name->setColour(kitColor(kitcolor::ink));
        name->setMaxLines(2);
        texts->addWidget(name);
        auto* line = new KitText(hissaHistoryLine(entry), content);
        framework::setKey(line, QStringLiteral("hissa-history-line"));
        line->setTextFont(kitFont(this, 12));
        line->setColour(kitColor(kitcolor::slate));
        texts->addWidget(line);
        row->addLayout(texts, 1);
        auto* remove = new ToolIconButton(
            glyphIcon(KitGlyph::deleteBin), [this, entry] { actions_.remove(entry); },
            QStringLiteral("মুছুন"), kitColor(kitcolor::danger), content);
        framework::setKey(remove, QStringLiteral("hissa-history-delete"));
        row->addWidget(remove, 0, Qt::AlignVCenter);
        auto* card = new ToolCard(
            content, QMargins(14, 10, 10, 10), std::nullopt,
            [this, entry] { actions_.open(entry); }, body);
        framework::setKey(card, QStringLiteral("hissa-history-entry-") + QString::number(i));
        list_->addWidget(card);
    }
    auto* clear = new ToolSecondaryButton(
        QStringLiteral("সব হিস্ট্রি মুছুন"), calcGlyphIcon(CalcGlyph::deleteSweep),
        [this] { actions_.clearAll(this); }, kitColor(kitcolor::danger), body);
    framework::setKey(clear, QStringLiteral("hissa-history-clear"));
    list_->addSpacing(4);
    list_->addWidget(clear);
    // The stretch takes the leftover height, so a short list keeps its cards together at the top.
    list_->addStretch(1);
    updateGeometry();
}

// A height of 0 or less means no limit; updateGeometry() tells the parent layout that the size
// hint has changed.
void HissaHistorySheet::setMaximumSheetHeight(int height) {
    maxHeight_ = height;
    updateGeometry();
}

QSize HissaHistorySheet::sizeHint() const {
    const int width = std::max(320, this->width());
    return {width, heightForWidth(width)};
}

// Adds the column up by hand because a QScrollArea's own size hint is bounded and would not follow
// the list's full height. With margins of 10 and 16 and a spacing of 12, a title of 24 and a list
// of 200 give 10 + 4 + 12 + 24 + 12 + 200 + 16 = 278; a maximum of 250 cuts that to 250 and leaves
// the list to scroll.
int HissaHistorySheet::heightForWidth(int width) const {
    // Handle, title and list as tall as they are, up to the maximum.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int inner = width - margins.left() - margins.right();
    const int body = list_->hasHeightForWidth() ? list_->totalHeightForWidth(inner)
                                                : list_->totalSizeHint().height();
    const int title =
        title_->hasHeightForWidth() ? title_->heightForWidth(inner) : title_->sizeHint().height();
    int height = margins.top() + 4 + spacing + title + spacing + body + margins.bottom();
    if (maxHeight_ > 0) height = std::min(height, maxHeight_);
    return height;
}

void HissaHistorySheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath panel;
    // The two shapes overlap in the lower half. Under the default odd-even rule that overlap would
    // count as outside and stay unpainted; the winding rule fills it.
    panel.setFillRule(Qt::WindingFill);
    panel.addRoundedRect(box, 22, 22);
    // Square lower corners: the sheet stands on the window's bottom edge.
    panel.addRect(QRectF(box.left(), box.center().y(), box.width(), box.height() / 2));
    painter.fillPath(panel, Qt::white);
}

}  // namespace quillmark
