/*
 * Builds the shared widgets of the step screens: icon pictures, the report table, the framed card,
 * a label cut to a number of lines, and a dialog's scrolling body. The builder functions return
 * widgets without a parent, so the caller has to place them in a layout or another widget that
 * then owns them. The elided label keeps its full text apart from the shown one and fits it again
 * at each resize. The scroll body works out its size from its window and its content.
 */
#include "tools/tetrawise/screens/tw_step_card.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/icons/font_icon.h"
#include "shell/panels/tool_cards.h"
#include "tools/tetrawise/screens/tw_division_widgets.h"

namespace quillmark::tetrawise {

QLabel* twIconLabel(const char* name, const QColor& colour, int size, const QString& key) {
    auto* view = new QLabel();
    view->setFixedSize(size, size);
    view->setPixmap(namedFontIcon(name, colour, size).pixmap(size, size));
    view->setProperty("iconName", QString::fromLatin1(name));
    if (!key.isEmpty()) view->setObjectName(key);
    return view;
}

QWidget* twReportTable(const QStringList& headers, const std::vector<QStringList>& rows,
                       const std::vector<std::optional<QColor>>& rowColours, const QString& key,
                       const std::function<QString(int row, int column)>& cellKey) {
    // The lines are the table's own colour showing one pixel wide between the cells' fills.
    auto* table = new QFrame();
    table->setObjectName(key);
    // The selector names this one frame by its key. QLabel is itself a QFrame, so a plain QFrame
    // rule would also reach the cells.
    table->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #E2E8F0; border: none; }").arg(key));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(1);
    const auto cell = [table](const QString& text, int size, const QColor& colour,
                              const QColor& fill) {
        auto* label = new QLabel(text, table);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setPixelSize(size);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        // The cell's own sheet, so that no sheet of a card around it changes the look.
        label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 4px 6px; "
                                            "font-size: %3px; font-weight: 600; border: none; }")
                                 .arg(fill.name(), colour.name())
                                 .arg(size));
        return label;
    };
    const QColor headerFill(0xF1, 0xF5, 0xF9);
    const QColor headerInk(0x0F, 0x1B, 0x2D);
    const QColor cellInk(0x4A, 0x5A, 0x70);
    for (int c = 0; c < headers.size(); ++c) {
        grid->addWidget(cell(headers[c], 12, headerInk, headerFill), 0, c);
        // Equal stretch shares the table's width evenly among the columns that have a header.
        grid->setColumnStretch(c, 1);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // `rowColours` may be shorter than `rows`; a row without an entry, or with an empty one,
        // uses the normal ink.
        const QColor ink = r < rowColours.size() && rowColours[r] ? *rowColours[r] : cellInk;
        for (int c = 0; c < rows[r].size(); ++c) {
            QLabel* label = cell(rows[r][c], 13, ink, Qt::white);
            const int row = static_cast<int>(r);
            // Keys count data rows from 0, while the grid's row 0 is the header, so the cell keyed
            // "-0-0" stands in grid row 1.
            label->setObjectName(cellKey ? cellKey(row, c)
                                         : key + QStringLiteral("-%1-%2").arg(row).arg(c));
            grid->addWidget(label, row + 1, c);
        }
    }
    return table;
}

QWidget* twStepCard(std::vector<QWidget*> children, const char* icon, const QString& title,
                    const QString& badge, const QString& key, const QColor& colour) {
    auto* inner = new QWidget();
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* header = new QWidget();
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(7);
    headerRow->addWidget(twIconLabel(icon, colour, 19, key + QStringLiteral("-icon")));
    // The title takes the spare width, which pushes the badge to the right edge at its own size.
    headerRow->addWidget(divui::text(title, 16, 600, colour, key + QStringLiteral("-title")), 1);
    if (!badge.isEmpty()) {
        QLabel* chip =
            divui::text(badge, 12, 600, divui::kSlate, key + QStringLiteral("-badge"), false);
        chip->setStyleSheet(
            QStringLiteral("background: #E9EBE8; border-radius: 8px; padding: 2px 8px;"));
        headerRow->addWidget(chip);
    }
    layout->addWidget(header);
    // The divider takes 18 px with its line in the middle; the layout's spacing is not added.
    auto* divider = new QWidget();
    divider->setFixedHeight(18);
    auto* dividerLayout = new QVBoxLayout(divider);
    dividerLayout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E3DE;"));
    dividerLayout->addWidget(line, 0, Qt::AlignVCenter);
    // Cancels the layout's spacing on this side of the divider: 10 and -10 leave 0. It is read
    // from the layout so that a changed spacing still cancels.
    layout->addSpacing(-layout->spacing());
    layout->addWidget(divider);
    layout->addSpacing(-layout->spacing());
    for (QWidget* child : children) {
        // Null children are skipped, so a caller may pass a part that is absent. The layout hands
        // the others to the card's inner widget, which then owns them.
        if (child) layout->addWidget(child);
    }
    auto* card = new ToolCard(inner, QMargins(14, 14, 14, 14));
    card->setObjectName(key);
    return card;
}

TwElidedLabel::TwElidedLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines) {
    setWordWrap(true);
    // Plain text keeps a "<" in the text from being taken as markup, and it matches the layout in
    // refit, which measures the characters as they stand.
    setTextFormat(Qt::PlainText);
}

void TwElidedLabel::setFullText(const QString& text) {
    // An unchanged text is not fitted again unless the label shows nothing.
    if (text == full_ && !this->text().isEmpty()) return;
    full_ = text;
    refit();
}

void TwElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // The line breaks depend on the width, so the fit is redone once the label has its new size.
    refit();
}

// Works from `full_` each time and changes only what is shown, so words cut at a narrow width come
// back when the label widens.
void TwElidedLabel::refit() {
    const QFontMetrics metrics(font());
    // With a line spacing of 16 and two lines the height is held to 34.
    setMaximumHeight(metrics.lineSpacing() * lines_ + 2);
    const int width = contentsRect().width();
    // Without a usable width no line can be broken, so the whole text is set; a later resize fits
    // it.
    if (width <= 0) {
        setText(full_);
        return;
    }
    // Lay the text out at the label's width; past the last allowed line, the rest of the text is
    // folded into that line and cut with an ellipsis.
    QTextLayout layout(full_, font());
    layout.beginLayout();
    QString shown;
    int line = 0;
    for (QTextLine textLine = layout.createLine(); textLine.isValid();
         textLine = layout.createLine(), ++line) {
        // The width has to be set before the line's start and length are read, since it decides
        // how much text the line takes.
        textLine.setLineWidth(width);
        if (line == lines_ - 1) {
            const QString rest = full_.mid(textLine.textStart());
            // elidedText returns a text that fits unchanged, so one that needs exactly the allowed
            // lines gets no ellipsis.
            shown += metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // The pieces are joined without line breaks; the label's own word wrap breaks them again.
        shown += full_.mid(textLine.textStart(), textLine.textLength());
    }
    layout.endLayout();
    // The tool tip carries the full text only while some of it is cut.
    setToolTip(shown == full_ ? QString() : full_);
    setText(shown);
}

TwDialogScroll::TwDialogScroll(QWidget* content) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll paints nothing of its own: the dialog's white round-cornered surface shows
    // under the content, and a square fill here would cover its corners.
    setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { "
                       "background: transparent; }"));
    // The scroll area takes ownership of `content`.
    setWidget(content);
}

QSize TwDialogScroll::sizeHint() const {
    constexpr int kWidest = 420;
    constexpr int kEdge = 14;
    const QWidget* top = window();
    // A widget without a parent is its own window; its size then says nothing about the room there
    // is, so the widest form is used with no limit on the height.
    const bool placed = top && top != this;
    // A window 400 wide gives 372, one of 200 gives the floor of 200, and a wide one stops at 420.
    const int width = placed ? std::max(200, std::min(kWidest, top->width() - 2 * kEdge)) : kWidest;
    int height = 0;
    if (const QWidget* content = widget()) {
        // Wrapped text grows taller as it gets narrower, so the height is asked for at the width
        // just chosen.
        height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                              : content->sizeHint().height();
    }
    if (placed) height = std::min(height, std::max(120, top->height() - 2 * kEdge));
    return {width, height};
}

}  // namespace quillmark::tetrawise
