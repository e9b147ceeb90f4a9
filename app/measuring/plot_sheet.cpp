/*
 * Shows the pop-up card of plot actions and the label size dialog, and hands the user's answer
 * back through futures. A route sizes the card and places it by the pressed point. A row either
 * closes the card with its action as the answer, or runs the toggle callback and rebuilds the rows
 * from freshly read state while the card stays open. The dialog keeps its choice in one shared
 * state, which the controls write and a single refresh shows. Answers travel as std::any, and an
 * empty one means nothing was chosen.
 */
#include "measuring/plot_sheet.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <functional>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "framework/page_transition.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/step_drag.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/sheet_labels.h"
#include "shell/popup_placement.h"

namespace quillmark::measuring {

namespace {

const QColor kInk(0x0F, 0x17, 0x2A);
const QColor kMuted(0x94, 0xA3, 0xB8);
const QColor kSoft(0x64, 0x74, 0x8B);
const QColor kAccent(0x25, 0x63, 0xEB);
const QColor kError(0xDC, 0x26, 0x26);
const QColor kLine(0xE2, 0xE8, 0xF0);
constexpr int kCardWidth = 300;
constexpr int kRowMinHeight = 52;
constexpr double kEntranceScale = 0.92;

QString plotSheetLabel(const char* key) {
    return sheetLabel(QString::fromUtf8(key));
}

// A text of the card kept to `maxLines` lines of its width, its last line cut with an ellipsis.
QLabel* linesLabel(const QString& text, int maxLines, double size, int weight, const QColor& ink,
                   QWidget* parent) {
    auto* label = new kit::ElidedLinesLabel(text, maxLines, parent);
    label->setFont(kit::kitFont(size, weight));
    kit::setTextColor(label, ink);
    return label;
}

// The on/off sign of a switch row; it only shows the value.
class SwitchSign : public QWidget {
  public:
    SwitchSign(bool on, bool enabled, QWidget* parent)
        : QWidget(parent), on_(on), enabled_(enabled) {
        setFixedSize(36, 20);
        // Lets a tap fall through to the row beneath, which does the flipping; the sign has no
        // handler of its own.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor track = on_ ? kAccent : QColor(0xCB, 0xD5, 0xE1);
        if (!enabled_) track.setAlphaF(0.45);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        p.setBrush(Qt::white);
        // The knob is 16 wide with a margin of 2: when on it spans 36 - 18 = 18 to 34, when off 2
        // to 18.
        const double x = on_ ? width() - 18 : 2;
        p.drawEllipse(QRectF(x, 2, 16, 16));
    }

  private:
    bool on_;
    bool enabled_;
};

// The smart size row of the label size dialog: its title, then the switch; a tap anywhere on the
// row flips it, as a tap on the switch does. The switch only shows the value it is given.
class SmartSizeRow : public QWidget {
  public:
    SmartSizeRow(QColor ink, std::function<void(bool)> onToggle, QWidget* parent)
        : QWidget(parent), onToggle_(std::move(onToggle)) {
        framework::setKey(this, QStringLiteral("label-size-smart"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(36);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* title = kit::plainLabel(QStringLiteral("স্মার্ট সাইজ"), 13, 700, ink, this);
        framework::setKey(title, QStringLiteral("label-size-smart-title"));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title, 1, Qt::AlignVCenter);
        switch_ = new kit::ToggleSwitch(true, kAccent, this);
        framework::setKey(switch_, QStringLiteral("label-size-smart-switch"));
        // A tap on the switch and a tap on the row meet in flip, so the callback can't tell them
        // apart.
        switch_->setOnToggle([this](bool next) { flip(next); });
        row->addWidget(switch_, 0, Qt::AlignVCenter);
    }
    void setOn(bool on) { switch_->setOn(on); }

  protected:
    // Accepting the press stops it from propagating to the widgets behind the row.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Sliding off the row before letting go cancels the tap; other buttons are left to the
        // base class.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        event->accept();
        flip(!switch_->isOn());
    }

  private:
    void flip(bool next) {
        // The local copy keeps the running function alive even if the callback deletes the row.
        // The row does not change its own state here: the dialog's refresh brings the new value
        // back through setOn.
        if (auto toggle = onToggle_) toggle(next);
    }
    std::function<void(bool)> onToggle_;
    kit::ToggleSwitch* switch_ = nullptr;
};

// A square of the hatch's pattern in its colour and opacity, bordered in #8B98AC.
class HatchSwatchSign : public QWidget {
  public:
    HatchSwatchSign(const geometry::HatchSpec& spec, const QString& plotColour, QWidget* parent)
        : QWidget(parent), spec_(spec) {
        setFixedSize(30, 30);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The hatch's own colour, else the plot's; a text that names no colour shows red.
        QColor c(spec.color ? QString::fromStdString(*spec.color) : plotColour);
        if (!c.isValid()) c = QColor(0xDC, 0x26, 0x26);
        // The floor of 0.05 keeps a trace of colour in the swatch even for a hatch whose opacity
        // is 0.
        c.setAlphaF(std::clamp(spec.opacity, 0.05, 1.0));
        colour_ = c;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.fillRect(box, Qt::white);
        p.save();
        // The hatch lines below are drawn well past the box and rely on this clip. It is lifted
        // again before the border, which would otherwise lose the outer half of its pen.
        p.setClipRect(box);
        const auto pattern = geometry::hatchPatternCatalog(spec_.pattern);
        if (pattern.id == "solid") {
            p.fillRect(box, colour_);
        } else if (pattern.id == "dots") {
            p.setPen(Qt::NoPen);
            p.setBrush(colour_);
            // Dots sit at 4, 10, 16 and 22 in each direction of the 28 pixel box, so the swatch
            // shows 16 of them.
            for (double y = 4; y < box.height(); y += 6) {
                for (double x = 4; x < box.width(); x += 6) p.drawEllipse(QPointF(x, y), 1.2, 1.2);
            }
        } else {
            p.setPen(QPen(colour_, 1.3));
            const QPointF centre = box.center();
            for (double angle : spec_.lineAngles()) {
                const double r = angle * std::numbers::pi / 180.0;
                // The sine is negated because y grows downwards in a widget: an angle of 45
                // degrees then rises to the right, and angles count anticlockwise.
                const QPointF along(std::cos(r), -std::sin(r));
                const QPointF across(-along.y(), along.x());
                for (int k = -6; k <= 6; ++k) {
                    const QPointF base = centre + across * (k * 5.0);
                    p.drawLine(base - along * 30, base + along * 30);
                }
            }
        }
        p.restore();
        p.setPen(QPen(QColor(0x8B, 0x98, 0xAC), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    }

  private:
    geometry::HatchSpec spec_;
    QColor colour_;
};

// One row of the card: a sign, the title (and subtitle), a trailing picture; the whole row takes
// the tap unless it is disabled.
class PlotSheetRow : public QWidget {
  public:
    // A row's look and its enabled state are fixed here and never updated. When the plot's state
    // changes, PlotSheetCard::rebuild makes new rows instead. The object names of the icon, title
    // and subtitle are derived from `key`, so a changed key changes them too.
    PlotSheetRow(const QString& key, const QString& sign, const QString& title,
                 const QString& subtitle, QColor ink, bool enabled, std::function<void()> tap,
                 QWidget* parent)
        : QWidget(parent), tap_(std::move(tap)), enabled_(enabled) {
        framework::setKey(this, key);
        setMinimumHeight(kRowMinHeight);
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setEnabled(enabled);
        const QColor drawn = enabled ? ink : kMuted;
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(16, 6, 12, 6);
        row_->setSpacing(12);
        // The row's icon: a glyph of the icon font, muted with the row.
        auto* icon = new QLabel(this);
        icon->setObjectName(key + QStringLiteral("-icon"));
        icon->setProperty("glyph", sign);
        showSign(icon, sign, 22, drawn);
        icon->setFixedWidth(24);
        icon->setAlignment(Qt::AlignCenter);
        row_->addWidget(icon);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        titleLabel_ = linesLabel(title, 4, 13.5, 600, drawn, this);
        titleLabel_->setObjectName(key + QStringLiteral("-title"));
        texts->addWidget(titleLabel_);
        if (!subtitle.isEmpty()) {
            auto* sub = linesLabel(subtitle, 2, 11.5, 400, kSoft, this);
            sub->setObjectName(key + QStringLiteral("-subtitle"));
            texts->addWidget(sub);
        }
        row_->addLayout(texts, 1);
    }
    // The text column holds all the stretch, so a widget added after it ends up at the right edge
    // of the row.
    void addTrailing(QWidget* w) { row_->addWidget(w, 0, Qt::AlignVCenter); }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing outside the row cancels the tap.
        if (event->button() == Qt::LeftButton && enabled_ && rect().contains(event->pos()) &&
            tap_) {
            // The tap may rebuild the card and delete this row: run it from a copy.
            auto tap = tap_;
            tap();
        }
    }

  private:
    std::function<void()> tap_;
    bool enabled_;
    QHBoxLayout* row_ = nullptr;
    QLabel* titleLabel_ = nullptr;
};

QWidget* separator(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
    return line;
}

// The card's rows below its header: as tall as the rows when the screen has room for them, else
// they scroll while the header stays.
class PlotSheetRows : public QScrollArea {
  public:
    explicit PlotSheetRows(QWidget* parent) : QScrollArea(parent) {
        framework::setKey(this, QStringLiteral("plot-sheet-rows"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
    }
    // Reports the full size of the rows, where a plain scroll area caps its hint. The card's own
    // hint therefore grows with its rows, and PlotSheetRoute::contentGeometry cuts it to the
    // screen.
    QSize sizeHint() const override {
        const QWidget* rows = widget();
        return rows ? rows->sizeHint() : QSize();
    }
    // Lets the layout squeeze the area down to one row's height when the screen is short; the
    // remaining rows are then reached by scrolling.
    QSize minimumSizeHint() const override { return {0, kRowMinHeight}; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool result = QScrollArea::eventFilter(watched, event);
        // QScrollArea installs itself as event filter on the widget given to setWidget, so the
        // events of the rows arrive here without a filter being installed by hand.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            // New rows show and lay out after the card was placed: it is placed again at the
            // rows' new height.
            updateGeometry();
            followRows();
        }
        return result;
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        // The scroll bar policy is settled for the new size before the base class handles the
        // resize.
        followRows();
        QScrollArea::resizeEvent(event);
    }

  private:
    // The bar shows only when the rows, laid out in the whole width, are taller than the room. Left
    // to the area, a bar once shown narrows the rows, whose texts then take more lines and keep it.
    void followRows() {
        QWidget* rows = widget();
        if (!rows) return;
        // This is the width of the whole area, not of the viewport, which a visible bar makes
        // narrower. Say the room is 410 high and the rows need 400 at full width but 420 beside a
        // bar: measured here they fit and the bar goes, while measured in the viewport it would
        // stay for good.
        const int w = width();
        const int needed = rows->hasHeightForWidth() ? rows->heightForWidth(w)
                                                      : rows->sizeHint().height();
        const Qt::ScrollBarPolicy policy =
            needed > height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        // Set only on a change, since setting the policy lays out the area again.
        if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    }
};

// The light barrier route that holds the card next to the pressed point.
class PlotSheetRoute : public framework::ModalRoute {
  public:
    // The barrier is black at 51 / 255 = 20 %, and the entrance is set to 140 ms with an ease-out
    // curve. The anchor stays in global coordinates until the card is placed.
    PlotSheetRoute(framework::ContentBuilder builder, QPointF globalAnchor)
        : ModalRoute(framework::RouteSettings{QStringLiteral("plot-sheet"), {}},
                     QColor(0, 0, 0, 51), true, std::chrono::milliseconds(140),
                     framework::Curves::easeOut),
          builder_(std::move(builder)),
          anchor_(globalAnchor) {}

    int contentElevation() const override { return 8; }
    // Matches the radius PlotSheetCard::paintEvent draws with; change the two together.
    int contentCornerRadius() const override { return 16; }

  protected:
    QWidget* buildContent(QWidget* parent) override {
        parent->setAccessibleName(plotSheetLabel("plotSheet.close"));
        return builder_(parent);
    }
    QRect contentGeometry(const QRect& area, QWidget* content) const override {
        // Keeps 16 pixels of the area free in total but never goes below 120: an area 360 wide
        // gives 300, one 280 wide gives 264, and one 100 wide still gives 120.
        const int width = std::min(kCardWidth, std::max(120, area.width() - 16));
        // The rows' natural height wins while it fits. A hint of 700 in an area 600 high becomes
        // 584, and PlotSheetRows then scrolls what is left over.
        const int height = std::min(content->sizeHint().height(), std::max(80, area.height() - 16));
        std::optional<QPointF> anchor;
        // The pressed point can be mapped only now, once the content has a page around it. Without
        // a parent the anchor stays empty and placeAnchoredPopup gets no point to go by.
        if (QWidget* page = content->parentWidget()) {
            anchor = QPointF(page->mapFromGlobal(anchor_.toPoint()));
        }
        const QPointF at = placeAnchoredPopup(QSizeF(area.size()), QSizeF(width, height), anchor);
        return QRect(area.topLeft() + at.toPoint(), QSize(width, height));
    }
    // The card comes in from 92 % of its size about its own centre while it fades in.
    void applyContentTransition(QWidget* content, const QRect& settled, double progress) override {
        // The final step uses the settled rectangle itself, so no rounding from the scaled ones
        // remains.
        if (progress >= 1.0) {
            content->setGeometry(settled);
        } else {
            // At progress 0 a card 300 wide is drawn 276 wide, at 0.5 the scale is 0.96 and it is
            // 288 wide. Negative progress counts as 0. The geometry really changes, so the card is
            // laid out again on the way.
            const double scale = kEntranceScale + (1.0 - kEntranceScale) * std::max(0.0, progress);
            const QPointF centre = QRectF(settled).center();
            const double w = settled.width() * scale;
            const double h = settled.height() * scale;
            content->setGeometry(
                QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h).toAlignedRect());
        }
        framework::setPageOpacity(content, progress);
    }

  private:
    framework::ContentBuilder builder_;
    QPointF anchor_;
};

}  // namespace

// These ids become part of the widget keys of the rows ("plot-sheet-hide-all"), so changing one
// changes the key its row is found by. A new action needs a case here: without one it gets the
// empty id from the end, and its key is the bare prefix.
QString plotSheetActionId(PlotSheetAction action) {
    switch (action) {
        case PlotSheetAction::sides:
            return QStringLiteral("sides");
        case PlotSheetAction::area:
            return QStringLiteral("area");
        case PlotSheetAction::number:
            return QStringLiteral("number");
        case PlotSheetAction::hideAll:
            return QStringLiteral("hide-all");
        case PlotSheetAction::road:
            return QStringLiteral("road");
        case PlotSheetAction::renumber:
            return QStringLiteral("renumber");
        case PlotSheetAction::hatch:
            return QStringLiteral("hatch");
        case PlotSheetAction::divide:
            return QStringLiteral("divide");
        case PlotSheetAction::edit:
            return QStringLiteral("edit");
        case PlotSheetAction::labelSize:
            return QStringLiteral("label-size");
        case PlotSheetAction::delete_:
            return QStringLiteral("delete");
    }
    return {};
}

// Builds the lasting frame once: a header area, and below it the scrolling area with the body that
// holds the rows. What goes into the two columns is made by rebuild, here for the first time and
// again after each toggle. `optional` decides which of edit, label size and delete are offered;
// `choose` gets an action, or nullopt from the close button.
PlotSheetCard::PlotSheetCard(QString title, std::set<PlotSheetAction> optional,
                             PlotSheetToggle toggle, PlotSheetStateBuilder state,
                             std::function<void(std::optional<PlotSheetAction>)> choose,
                             QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      optional_(std::move(optional)),
      toggle_(std::move(toggle)),
      state_(std::move(state)),
      choose_(std::move(choose)) {
    framework::setKey(this, QStringLiteral("plot-sheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 4, 0, 8);
    outer->setSpacing(0);
    header_ = new QWidget(this);
    headerColumn_ = new QVBoxLayout(header_);
    headerColumn_->setContentsMargins(0, 0, 0, 0);
    headerColumn_->setSpacing(0);
    outer->addWidget(header_);
    rows_ = new PlotSheetRows(this);
    // Made without a parent because setWidget below takes ownership of it.
    body_ = new QWidget();
    body_->setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The body already has its layout at this point, as QScrollArea requires. The call also turns
    // on the body's autoFillBackground, so switching that off has to come after it.
    rows_->setWidget(body_);
    // The card's own white ground shows behind the rows, its rounded corners too.
    body_->setAutoFillBackground(false);
    outer->addWidget(rows_, 1);
    // Comes last because it fills both columns and uses rows_ and body_.
    rebuild();
}

// The half pixel inset puts the 1 pixel border on whole pixels and keeps it inside the widget.
// This white shape is the only ground the card has, as the areas above it are transparent.
void PlotSheetCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLine, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// Throws away the header and all rows and makes them anew from the current state, so no row ever
// has to be updated in place. It runs from the constructor and after each toggle, in the latter
// case while the tapped row is still handling its mouse release; PlotSheetRow runs its tap from a
// copy for that reason.
void PlotSheetCard::rebuild() {
    // Keys go at once, so that only the new rows answer to them.
    kit::retireLayoutItems(headerColumn_);
    kit::retireLayoutItems(column_);
    // The state is asked for on each rebuild, which is how the effect of a toggle becomes visible.
    // Without a state callback, or when it returns nothing, the rows show a default
    // PlotSheetState.
    shown_ = state_ ? state_() : std::nullopt;
    const PlotSheetState s = shown_.value_or(PlotSheetState{});
    // The closures below can outlive the card, so they hold this guarded pointer, which turns null
    // when the card is deleted, and not a bare `this`.
    QPointer<PlotSheetCard> self(this);
    // Makes the tap of a row that answers: it passes the action to choose_, which for a card from
    // showPlotActionSheet closes the sheet.
    auto choose = [self](PlotSheetAction action) {
        return [self, action] {
            if (self && self->choose_) self->choose_(action);
        };
    };
    // Makes the tap of a row that changes something while the card stays open. The change is made
    // first and the rows are rebuilt after it, so that they read the new state.
    auto flip = [self](PlotSheetAction action) {
        return [self, action] {
            if (!self) return;
            tapFeedback();
            if (self->toggle_) self->toggle_(action);
            // Tested a second time because the toggle callback may have led to the card being
            // deleted.
            if (self) self->rebuild();
        };
    };
    auto key = [](PlotSheetAction a) {
        return QStringLiteral("plot-sheet-") + plotSheetActionId(a);
    };

    // Header: sign, title, the road pill, close.
    auto* header = new QWidget(header_);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 6, 6, 4);
    headerRow->setSpacing(10);
    auto* sign = new QLabel(header);
    const QString headerGlyph =
        s.isRoad ? QStringLiteral("add_road") : QStringLiteral("crop_square");
    showSign(sign, headerGlyph, 24, kAccent);
    sign->setProperty("glyph", headerGlyph);
    sign->setObjectName(QStringLiteral("plot-sheet-sign"));
    headerRow->addWidget(sign);
    auto* title = linesLabel(title_, 2, 15, 800, kInk, header);
    title->setObjectName(QStringLiteral("plot-sheet-title"));
    headerRow->addWidget(title, 1);
    if (s.isRoad) {
        auto* pill = kit::plainLabel(plotSheetLabel("plotSheet.road"), 11, 700,
                                     QColor(0x47, 0x55, 0x69), header);
        pill->setObjectName(QStringLiteral("plot-sheet-road-pill"));
        pill->setStyleSheet(
            QStringLiteral("background:#E2E8F0;border-radius:8px;padding:2px 8px;"));
        headerRow->addWidget(pill);
    }
    auto* close = new QPushButton(header);
    close->setIcon(namedFontIcon("close", kInk, 22));
    close->setIconSize(QSize(22, 22));
    close->setProperty("glyph", QStringLiteral("close"));
    framework::setKey(close, QStringLiteral("plot-sheet-close"));
    close->setToolTip(plotSheetLabel("plotSheet.close"));
    close->setFixedSize(48, 48);
    close->setFlat(true);
    QObject::connect(close, &QPushButton::clicked, header, [self] {
        // Closing answers with no action, which the caller of showPlotActionSheet receives as
        // nullopt.
        if (self && self->choose_) self->choose_(std::nullopt);
    });
    headerRow->addWidget(close);
    headerColumn_->addWidget(header);

    // Adds a row whose tap flips a value. The value is shown by the sign and also set as the "on"
    // property and in the accessible description, since the sign itself is only painted.
    auto addSwitch = [&](PlotSheetAction action, const QString& glyph, const char* titleKey,
                         bool on, bool enabled) {
        auto* row = new PlotSheetRow(key(action), glyph, plotSheetLabel(titleKey), QString(), kInk,
                                     enabled, flip(action), body_);
        row->setProperty("on", on);
        row->setAccessibleDescription(plotSheetLabel(titleKey) + QStringLiteral(" · ") +
                                      plotSheetLabel(on ? "plotSheet.shown" : "plotSheet.hidden"));
        row->addTrailing(new SwitchSign(on, enabled, row));
        column_->addWidget(row);
    };
    // Adds a row that is always enabled and returns it, so that the caller can append a trailing
    // widget as the hatch row does.
    auto addAction = [&](PlotSheetAction action, const QString& glyph, const QString& text,
                         const QString& subtitle, QColor ink, std::function<void()> tap) {
        auto* row =
            new PlotSheetRow(key(action), glyph, text, subtitle, ink, true, std::move(tap), body_);
        column_->addWidget(row);
        return row;
    };

    // The three label switches keep showing their own values while everything is hidden, but can't
    // be tapped until hideAll is off again.
    addSwitch(PlotSheetAction::sides, QStringLiteral("straighten"), "plotSheet.sides", s.showLabels,
              !s.hideAll);
    addSwitch(PlotSheetAction::area, QStringLiteral("square_foot"), "plotSheet.area", s.showsArea,
              !s.hideAll);
    addSwitch(PlotSheetAction::number, QStringLiteral("tag"), "plotSheet.number", s.showsNumber,
              !s.hideAll);
    addAction(PlotSheetAction::renumber, QStringLiteral("mode_edit_outline"),
              plotSheetLabel("plotSheet.renumber"),
              s.dagNo.isEmpty() ? plotSheetLabel("plotSheet.noNumber") : s.dagNo, kInk,
              choose(PlotSheetAction::renumber));
    // Always enabled, even while it is on: it is the switch that makes the three above usable
    // again.
    addSwitch(PlotSheetAction::hideAll, QStringLiteral("visibility_off"), "plotSheet.hideAll",
              s.hideAll, true);
    column_->addWidget(separator(body_));
    // Glyph and text name what a tap will do, while the header's sign shows what the plot is now:
    // on a road the header has "add_road" and this row "crop_square". It flips in place, and the
    // rebuild then swaps both, shows or drops the road pill and adds or removes the divide row.
    addAction(PlotSheetAction::road,
              s.isRoad ? QStringLiteral("crop_square") : QStringLiteral("add_road"),
              plotSheetLabel(s.isRoad ? "plotSheet.unmarkRoad" : "plotSheet.markRoad"), QString(),
              kInk, flip(PlotSheetAction::road));
    QString hatchText = plotSheetLabel("hatch.none");
    if (s.hatch) {
        // The label key is built from the id the catalogue returns and not from the stored
        // pattern, the same lookup that decides what HatchSwatchSign paints, so the text and the
        // picture agree.
        hatchText =
            sheetLabel(QStringLiteral("hatch.pattern.") +
                       QString::fromStdString(geometry::hatchPatternCatalog(s.hatch->pattern).id));
    }
    auto* hatchRow = addAction(PlotSheetAction::hatch, QStringLiteral("texture"),
                               plotSheetLabel("plotSheet.hatch"), hatchText, kInk,
                               choose(PlotSheetAction::hatch));
    if (s.hatch) {
        // The plot's colour goes along for a hatch that has no colour of its own.
        auto* swatch = new HatchSwatchSign(*s.hatch, s.colour, hatchRow);
        swatch->setObjectName(QStringLiteral("plot-sheet-hatch-swatch"));
        hatchRow->addTrailing(swatch);
    }
    // A road can't be divided from this card, so the row is missing while the plot is marked as
    // one.
    if (!s.isRoad) {
        addAction(PlotSheetAction::divide, QStringLiteral("call_split"),
                  plotSheetLabel("plotSheet.divide"), QString(), kInk,
                  choose(PlotSheetAction::divide));
    }
    // The separator appears only with a non-empty set, so the card doesn't end in a bare line. The
    // rows follow the fixed order below, whatever was passed in.
    if (!optional_.empty()) column_->addWidget(separator(body_));
    if (optional_.contains(PlotSheetAction::edit)) {
        addAction(PlotSheetAction::edit, QStringLiteral("edit_note"),
                  plotSheetLabel("plotSheet.edit"), QString(), kInk, choose(PlotSheetAction::edit));
    }
    if (optional_.contains(PlotSheetAction::labelSize)) {
        addAction(PlotSheetAction::labelSize, QStringLiteral("format_size"),
                  plotSheetLabel("plotSheet.labelSize"), s.labelSizeText, kInk,
                  choose(PlotSheetAction::labelSize));
    }
    if (optional_.contains(PlotSheetAction::delete_)) {
        addAction(PlotSheetAction::delete_, QStringLiteral("delete_outline"),
                  plotSheetLabel("plotSheet.delete"), QString(), kError,
                  choose(PlotSheetAction::delete_));
    }
    rows_->updateGeometry();
    // A card on screen is placed anew by its host once the new rows are laid out; resized here
    // it would lay them out for a moment in too little room, where they would scroll.
    if (!isVisible()) {
        body_->adjustSize();
        adjustSize();
    }
    updateGeometry();
}

framework::Future<std::optional<PlotSheetAction>> showPlotActionSheet(
    QWidget* context, QPointF globalAnchor, std::set<PlotSheetAction> optional,
    PlotSheetToggle toggle, PlotSheetStateBuilder state, QString title) {
    using Answer = std::optional<PlotSheetAction>;
    // Without a navigator there is nowhere to show the sheet, and the future is ready at once with
    // nullopt, just as if the user had closed it.
    framework::Navigator* nav = framework::modalNavigatorFor(context, false);
    if (!nav) return framework::readyFuture<Answer>(std::nullopt);
    tapFeedback();
    // The callbacks are moved into the builder but copied from there into the card, so the builder
    // still has them if it is run again.
    auto builder = [title = std::move(title), optional = std::move(optional),
                    toggle = std::move(toggle), state = std::move(state)](QWidget* parent) {
        // The card's callback needs the card in order to close it, yet has to exist before the
        // card does. The shared holder bridges that: it is filled right after construction, and
        // its QPointer turns null if the card goes away.
        auto holder = std::make_shared<QPointer<QWidget>>();
        auto* card = new PlotSheetCard(
            title, optional, toggle, state,
            [holder](std::optional<PlotSheetAction> chosen) {
                if (*holder) {
                    // The bare action is wrapped, not the optional around it, because the any_cast
                    // below matches the exact type PlotSheetAction.
                    framework::closeModal(*holder, chosen ? std::any(*chosen) : std::any());
                }
            },
            parent);
        *holder = card;
        return static_cast<QWidget*>(card);
    };
    return nav->push(std::make_shared<PlotSheetRoute>(std::move(builder), globalAnchor))
        .then([](const std::any& answer) -> Answer {
            // The pointer form of any_cast gives null instead of throwing, so an empty answer, as
            // from the close button, ends up as nullopt.
            if (const auto* chosen = std::any_cast<PlotSheetAction>(&answer)) return *chosen;
            return std::nullopt;
        });
}

// Builds the dialog's controls once and wraps them in one of two frames, a DialogFrame when
// `light` is set and a CompactDialog otherwise. An empty `current` opens it with smart size on.
// The answer is a LabelSizeChoice in both frames, and cancelling gives an empty one.
QWidget* labelSizeDialogBody(std::optional<double> current, bool light) {
    struct DialogState {
        bool smart = true;
        double value = 1.0;
    };
    // Shared by the closures of the controls and buttons, which run after this function has
    // returned.
    auto st = std::make_shared<DialogState>();
    st->smart = !current.has_value();
    // Kept within the slider's range: a stored 5.0 opens as 3.0. With smart size on, the manual
    // value starts at 1.0, shown as 100 %.
    st->value = std::clamp(current.value_or(1.0), 0.3, 3.0);
    // Light texts on the dark panel, the editor's ink on a light dialog.
    const QColor text = light ? kInk : QColor(0xE2, 0xE8, 0xF0);
    const QColor note = light ? kSoft : kMuted;
    {
        auto holder = std::make_shared<QPointer<QWidget>>();
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // The refresh below is made after the row; the row reaches it through this holder.
        auto onSmart = std::make_shared<std::function<void(bool)>>();
        auto* smart = new SmartSizeRow(
            text,
            [onSmart](bool on) {
                if (*onSmart) (*onSmart)(on);
            },
            content);
        column->addWidget(smart);
        auto* smartNote = kit::plainLabel(
            QStringLiteral("প্লট ছোট হলে মাঝের লেখা ও বাহুর লেবেল নিজে থেকেই ছোট হবে"), 11.5, 400,
            note, content);
        smartNote->setWordWrap(true);
        column->addWidget(smartNote);
        auto* manual = new QWidget(content);
        auto* manualColumn = new QVBoxLayout(manual);
        manualColumn->setContentsMargins(0, 4, 0, 0);
        auto* percent = kit::plainLabel(QString(), 13, 700, text, manual);
        percent->setObjectName(QStringLiteral("label-size-percent"));
        manualColumn->addWidget(percent);
        auto* slider = new QSlider(Qt::Horizontal, manual);
        framework::setKey(slider, QStringLiteral("label-size-slider"));
        slider->setRange(3, 30);  // tenths: 0.3 … 3.0 in 27 steps
        manualColumn->addWidget(slider);
        auto* chips = new QHBoxLayout();
        chips->setSpacing(6);
        struct Chip {
            int percent;
            double factor;
        };
        static const Chip kChips[] = {{50, 0.5}, {75, 0.75}, {100, 1.0}, {150, 1.5}, {200, 2.0}};
        // Pairs each button with its factor, for refresh to mark the matching one and for the
        // click handlers to set it.
        std::vector<std::pair<QPushButton*, double>> chipButtons;
        for (const auto& c : kChips) {
            auto* chip = new QPushButton(bengaliNumber(c.percent) + QStringLiteral("%"), manual);
            framework::setKey(chip, QStringLiteral("label-size-") + QString::number(c.percent));
            chip->setCheckable(true);
            chips->addWidget(chip);
            chipButtons.emplace_back(chip, c.factor);
        }
        manualColumn->addLayout(chips);
        column->addWidget(manual);

        auto opacity = new QGraphicsOpacityEffect(manual);
        manual->setGraphicsEffect(opacity);
        // The one place that brings the controls in line with the state. Handlers write the state
        // first and then call it. It copies the button list, which is a local of this function.
        auto refresh = [st, smart, percent, slider, chipButtons, opacity] {
            // Without the blocker, setValue would reach the valueChanged handler, which turns
            // smart size off and rounds the value to tenths. The 75 % chip shows it: 0.75 puts the
            // slider at 8, and the signal would turn the value into 0.8.
            const QSignalBlocker b(slider);
            smart->setOn(st->smart);
            const QString text = bengaliNumber(std::lround(st->value * 100)) + QStringLiteral("%");
            percent->setText(QStringLiteral("নিজে ঠিক করুন: ") + text);
            slider->setValue(static_cast<int>(std::lround(st->value * 10)));
            // The slider carries the same percentage as its label.
            slider->setToolTip(text);
            slider->setAccessibleName(text);
            for (const auto& [chip, factor] : chipButtons) {
                // Compared with a tolerance, so a stored 1.004, displayed as 100 %, still marks
                // the 100 chip. While smart size is on no chip is marked.
                chip->setChecked(!st->smart && std::abs(st->value - factor) < 0.01);
            }
            // Still usable while smart is on, only drawn faintly.
            opacity->setOpacity(st->smart ? 0.45 : 1.0);
        };
        *onSmart = [st, refresh](bool on) {
            st->smart = on;
            refresh();
        };
        // Only a move by the user gets here, as refresh blocks the slider's signals. Any such move
        // switches to the manual size; a position of 12 means 1.2.
        QObject::connect(slider, &QSlider::valueChanged, content, [st, refresh](int tenths) {
            st->smart = false;
            st->value = tenths / 10.0;
            refresh();
        });
        for (const auto& [chip, factor] : chipButtons) {
            // A click toggles a checkable button by itself before this runs, so clicking the
            // marked chip would clear it; the refresh marks it again from the state.
            QObject::connect(chip, &QPushButton::clicked, content, [st, refresh, f = factor] {
                st->smart = false;
                st->value = f;
                refresh();
            });
        }
        // Sets the first texts and positions. Up to here the slider stands at its minimum of 3,
        // whatever `current` says.
        refresh();

        // Evaluated when the OK button is pressed, so it reads the latest state. With smart size
        // on, the size is left unset in the choice, which still differs from cancelling, where
        // there is no choice at all.
        auto answer = [st]() -> std::any {
            LabelSizeChoice choice;
            if (!st->smart) choice.size = std::clamp(std::max(st->value, 0.3), 0.3, 3.0);
            return choice;
        };
        // The light frame's OK button passes itself to closeModal, so this branch never fills the
        // holder that the compact buttons below depend on.
        if (light) {
            auto* cancel = dialogAnswerButton(QStringLiteral("বাতিল"), std::any());
            framework::setKey(cancel, QStringLiteral("label-size-cancel"));
            auto* ok = dialogButton(QStringLiteral("ঠিক আছে"), DialogButtonKind::filled);
            framework::setKey(ok, QStringLiteral("label-size-ok"));
            QObject::connect(ok, &QPushButton::clicked, ok,
                             [ok, answer] { framework::closeModal(ok, answer()); });
            DialogFrameOptions dialog;
            dialog.title = QStringLiteral("লেখার আকার");
            dialog.icon = namedFontIcon("format_size", QColor(0x4F, 0x46, 0xE5), 18);
            dialog.content = {content};
            dialog.actions = {cancel, ok};
            auto* body = new DialogFrame(std::move(dialog));
            framework::setKey(body, QStringLiteral("label-size-dialog"));
            return body;
        }

        CompactDialogButtonOptions cancel;
        cancel.label = QStringLiteral("বাতিল");
        cancel.key = QStringLiteral("label-size-cancel");
        // The buttons are made before the dialog they close, so they look it up through the
        // holder, which is filled once the dialog exists. This one closes without an answer, which
        // reads as cancelled.
        cancel.onTap = [holder] {
            if (*holder) framework::closeModal(*holder);
        };
        CompactDialogButtonOptions ok;
        ok.label = QStringLiteral("ঠিক আছে");
        ok.key = QStringLiteral("label-size-ok");
        ok.variant = CompactButtonVariant::primary;
        ok.onTap = [holder, answer] {
            if (*holder) framework::closeModal(*holder, answer());
        };
        CompactDialogOptions dialog;
        dialog.title = QStringLiteral("লেখার আকার");
        dialog.content = {content};
        dialog.actions = {new CompactDialogButton(std::move(cancel)),
                          new CompactDialogButton(std::move(ok))};
        auto* body = new CompactDialog(std::move(dialog));
        framework::setKey(body, QStringLiteral("label-size-dialog"));
        *holder = body;
        return body;
    }
}

framework::Future<std::optional<LabelSizeChoice>> showLabelSizeDialog(
    QWidget* context, std::optional<double> current) {
    // Always the dark variant; the light one is left to code that calls labelSizeDialogBody
    // itself.
    auto builder = [current](QWidget*) { return labelSizeDialogBody(current, false); };
    return showCompactDialog(context, builder, kCompactDialogMaxWidth)
        .then([](const std::any& answer) -> std::optional<LabelSizeChoice> {
            // Nullopt here means the dialog was left without a decision and the size should stay
            // as it is; a choice without a size means smart size was picked. Callers have to keep
            // the two apart.
            if (const auto* choice = std::any_cast<LabelSizeChoice>(&answer)) return *choice;
            return std::nullopt;
        });
}

}  // namespace quillmark::measuring
