/*
 * Builds the card that lists the edit history, one row for each entry, and sends taps back to the
 * model. The constructor lays out a fixed header and a scrolling list, then registers a listener
 * so that model notifications lead to rebuild(). That method compares labels and cursor with the
 * last built ones and replaces the rows only when they differ. A tapped row calls chooseEntry()
 * with its entry index; the rows themselves change only through a later notification. Height comes
 * from the content, limited by the window.
 */
#include "easy_measure/tools/easy_history_sheet.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// A minimum and not a fixed height, because a long label wraps and may need a taller row.
constexpr int kRowMinHeight = 40;
const QColor kLightBlue(0x93, 0xC5, 0xFD);

class HistoryCard : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(QColor(0x0D, 0x11, 0x17, 245));
        // The half-pixel inset puts the 1-pixel pen on pixel centres and keeps the whole border
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// One entry: a small filled circle and the label; a tap restores the entry.
class HistoryRow : public QWidget {
  public:
    HistoryRow(const QString& label, HistoryRowKind kind, std::function<void()> tap,
               QWidget* parent)
        : QWidget(parent), kind_(kind), tap_(std::move(tap)) {
        setMinimumHeight(kRowMinHeight);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(8);
        const bool current = kind == HistoryRowKind::current;
        auto* text = kit::plainLabel(label, 12, current ? 700 : 400,
                                     current ? kLightBlue : QColor(0xD1, 0xD5, 0xDB), this);
        text->setWordWrap(true);
        framework::setKey(text, QStringLiteral("easy-history-label"));
        // The circle spans x 10.5 to 17.5. The left margin of 10 plus this 10 starts the label at
        // 20 or beyond, so the two never overlap.
        row->addSpacing(10);  // the mark is painted here
        row->addWidget(text, 1);
        if (kind == HistoryRowKind::undone) {
            // The effect covers all that the row paints, so the circle and the dividing line fade
            // together with the label.
            auto* dim = new QGraphicsOpacityEffect(this);
            dim->setOpacity(0.45);
            setGraphicsEffect(dim);
        }
    }
    HistoryRowKind kind() const { return kind_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool current = kind_ == HistoryRowKind::current;
        if (current) p.fillRect(rect(), QColor(0x3B, 0x82, 0xF6, 51));
        p.setPen(Qt::NoPen);
        p.setBrush(current ? kLightBlue : QColor(0x64, 0x74, 0x8B));
        p.drawEllipse(QPointF(14, height() / 2.0), 3.5, 3.5);
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 15));
    }
    // QWidget ignores a press by default, which would pass it to the parent and send the release
    // there too. Accepting it makes this row receive the release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must still lie inside the row, so sliding off before letting go cancels the
        // tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            tap_) {
            // Run from a copy: the callback can lead to this row being discarded, and the closure
            // must outlive its own call. No member is touched afterwards.
            auto tap = tap_;
            tap();
        }
    }

  private:
    HistoryRowKind kind_;
    std::function<void()> tap_;
};

}  // namespace

int historySheetMaxHeight(int windowHeight) {
    // A window 400 high gives 288. One of 200 would give 88 and is raised to 120; one of 600 would
    // give 488 and is cut to 340.
    return std::clamp(windowHeight - 112, 120, 340);
}

EasyHistorySheet::EasyHistorySheet(std::shared_ptr<EasyWorkspaceModel> model,
                                   std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), onClose_(std::move(onClose)) {
    framework::setKey(this, QStringLiteral("easy-history-sheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new HistoryCard(this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    // heightFor() adds this bottom margin of 6 as a plain number, so change both together.
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(0);

    header_ = new QWidget(card);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(10, 0, 0, 0);
    headerRow->setSpacing(6);
    auto* mark = new QLabel(header_);
    mark->setPixmap(namedFontIcon("history", kLightBlue, 16).pixmap(16, 16));
    mark->setFixedSize(16, 16);
    framework::setKey(mark, QStringLiteral("easy-history-icon"));
    headerRow->addWidget(mark);
    auto* title = kit::plainLabel(QStringLiteral("হিস্টোরি"), 13, 700, kLightBlue, header_);
    title->setWordWrap(false);
    headerRow->addWidget(title, 1);
    CompactDialogButtonOptions close;
    close.icon = namedFontIcon("close", QColor(0x94, 0xA3, 0xB8), 18);
    close.fontSize = 16;
    close.key = QStringLiteral("easy-history-close");
    close.minimumSize = QSize(44, 44);
    close.padding = QMargins(0, 0, 0, 0);
    close.fill = QColor(0, 0, 0, 0);
    close.border = QColor(0, 0, 0, 0);
    close.onTap = [this] {
        if (onClose_) onClose_();
    };
    auto* closeButton = new CompactDialogButton(std::move(close), header_);
    closeButton->setToolTip(QStringLiteral("Close"));
    headerRow->addWidget(closeButton);
    column->addWidget(header_);
    auto* rule = new QWidget(card);
    // The 1 in heightFor() stands for this line's height.
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background: rgba(255,255,255,20);"));
    column->addWidget(rule);

    auto* scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list host follows the viewport's width, so long labels wrap; with the horizontal bar off
    // they could not be scrolled sideways.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    // Created without a parent because setWidget() below hands its ownership to the scroll area.
    listHost_ = new QWidget();
    list_ = new QVBoxLayout(listHost_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    scroll->setWidget(listHost_);
    framework::setKey(scroll, QStringLiteral("easy-history-list"));
    column->addWidget(scroll, 1);

    // Registered last, since rebuild() uses list_, listHost_ and header_. The direct call after it
    // fills the card without waiting for a first notification.
    listener_ = model_->listen([this] { rebuild(); });
    rebuild();
}

EasyHistorySheet::~EasyHistorySheet() = default;

void EasyHistorySheet::rebuild() {
    // The model notifies on every drag step; the rows change only with the history.
    std::vector<std::string> labels;
    for (const HistoryEntry& entry : model_->history.entries()) labels.push_back(entry.label);
    // Labels and cursor are enough to compare, as a row shows nothing else. builtOnce_ forces the
    // first pass: an empty history with cursor -1 would equal the initial values, and the empty
    // notice would never be made.
    if (builtOnce_ && labels == builtLabels_ && model_->history.cursor() == builtCursor_) return;
    builtOnce_ = true;
    builtLabels_ = std::move(labels);
    builtCursor_ = model_->history.cursor();
    // takeAt() gives up ownership of the layout item, so it is deleted here. The widget is only
    // hidden and deleted later, because a row's own mouse handler may still be on the call stack.
    // The trailing stretch has no widget and loses just its item.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setObjectName(QString());
            w->deleteLater();
        }
        delete item;
    }
    const EditHistory& history = model_->history;
    if (history.size() == 0) {
        auto* empty = kit::plainLabel(QStringLiteral("কোনো ইতিহাস নেই"), 12, 400,
                                      QColor(0x64, 0x74, 0x8B), listHost_);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(10, 10, 10, 10);
        framework::setKey(empty, QStringLiteral("easy-history-empty"));
        list_->addWidget(empty);
        // Shown at once, so that the height measured below counts it.
        empty->show();
    } else {
        const int cursor = history.cursor();
        // With 4 entries and the cursor at 1, the rows from the top are 3 and 2 undone, 1 current
        // and 0 earlier. A cursor of -1 makes every row undone.
        for (int i = history.size() - 1; i >= 0; --i) {
            const HistoryRowKind kind = i == cursor  ? HistoryRowKind::current
                                        : i > cursor ? HistoryRowKind::undone
                                                     : HistoryRowKind::earlier;
            auto* row = new HistoryRow(
                QString::fromStdString(history.entries()[static_cast<std::size_t>(i)].label), kind,
                [this, i] { chooseEntry(i); }, listHost_);
            framework::setKey(row, QStringLiteral("easy-history-row-%1").arg(i));
            row->setProperty("rowKind", kind == HistoryRowKind::current  ? "current"
                                        : kind == HistoryRowKind::undone ? "undone"
                                                                         : "earlier");
            list_->addWidget(row);
            row->show();
        }
    }
    // Takes up spare height so that the rows stay packed at the top. It is a layout item too,
    // which rowCount() has to skip.
    list_->addStretch(1);
    if (parentWidget() && isVisible()) {
        // The card shrinks or grows with its rows, within the window's limit.
        resize(width(), heightFor(windowHeight()));
    }
}

int EasyHistorySheet::rowCount() const {
    int rows = 0;
    for (int i = 0; i < list_->count(); ++i) {
        // The cast gives null for the stretch and for the empty notice, so an empty history counts
        // 0 rows.
        if (dynamic_cast<HistoryRow*>(list_->itemAt(i)->widget())) ++rows;
    }
    return rows;
}

int EasyHistorySheet::windowHeight() const {
    const double media = framework::mediaSettingsOf(this).size.height();
    // A media height of 0 or less falls back to the Qt window; a fractional height is cut, so
    // 719.6 becomes 719.
    if (media > 0) return static_cast<int>(media);
    return window() ? window()->height() : height();
}

int EasyHistorySheet::heightFor(int windowHeight) const {
    // With a header of 44 and three rows of 40 the content is 44 + 1 + 6 + 120 = 171. Content
    // beyond the limit is reached by scrolling.
    const int content = header_->sizeHint().height() + 1 + 6 + listHost_->sizeHint().height();
    return std::min(content, historySheetMaxHeight(windowHeight));
}

void EasyHistorySheet::chooseEntry(int index) {
    restoreHistoryEntry(*model_, index);
}

}  // namespace quillmark::easy
