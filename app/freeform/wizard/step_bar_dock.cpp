/*
 * Draws the dock's row of buttons by hand and keeps it in step with the workspace. A workspace
 * change leads to `rebuild`, which stores the current offer in `bar_` and copies its labels,
 * states and text scale into the buttons; a click reads the action back from `bar_`. The buttons
 * ignore their labels' natural width, so their size comes from the row and each shrinks its text
 * to fit while painting. A change of text scale alone restyles the buttons without asking for a
 * new offer.
 */
#include "freeform/wizard/step_bar_dock.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "framework/keys.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

const QColor kPrimaryBlue(0x25, 0x63, 0xEB);
const QColor kWorkspaceGreen(0x10, 0x3D, 0x32);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kMutedInk(0x8B, 0x98, 0xAC);
const QColor kHairline(0xE0, 0xE3, 0xDE);

constexpr int kMainIconSize = 18;
constexpr int kSideIconSize = 16;
constexpr int kIconGap = 6;
constexpr int kSidePadding = 10;
constexpr int kMainPadding = 14;

QColor faded(QColor colour, double opacity) {
    // Multiplies the alpha the colour already has, so fading twice compounds: 0.5 and then 0.5
    // leaves 0.25.
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

// A bold font of `pixels` logical pixels (times the dock's text scale).
QFont dockFont(const QFont& base, double pixels, double textScale) {
    QFont font = base;
    // The factor 0.75 turns pixels into points at 96 pixels to the inch: 14 pixels at text scale 1
    // give 10.5 points.
    font.setPointSizeF(pixels * 0.75 * textScale);
    font.setBold(true);
    return font;
}

// Draws `text` in one line, centred vertically in `box` and starting at its left edge, scaled
// down uniformly when it is wider than the box. Answers the width it took.
double drawFittedText(QPainter& painter, const QRectF& box, const QString& text, double width) {
    // Text is shrunk but never enlarged: 120 wide in a box of 90 gives 0.75, while 60 in the same
    // box stays at 1.
    const double scale = width > box.width() && width > 0 ? box.width() / width : 1.0;
    painter.save();
    painter.translate(box.left(), box.center().y());
    painter.scale(scale, scale);
    // The rectangle lies in scaled coordinates, so its height is divided by the scale to cover the
    // box again: at 0.75 a height of 44 becomes about 58.7 and shows as 44. The extra unit of
    // width keeps rounding from clipping the last glyph.
    painter.drawText(QRectF(0, -box.height() / scale / 2, width + 1, box.height() / scale),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
    return width * scale;
}

// The line glyphs of the dock on a 24-unit grid, drawn in `colour` into `box`.
void paintArrow(QPainter& painter, const QRectF& box, const QColor& colour, bool forward) {
    painter.save();
    painter.translate(box.topLeft());
    // The pen is scaled with the grid: in a box of 18 pixels the factor is 0.75, so a width of 2.2
    // shows as 1.65 pixels.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (forward) {
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        painter.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
    } else {
        painter.drawLine(QPointF(19, 12), QPointF(5, 12));
        painter.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
    }
    painter.restore();
}

void paintStepIcon(QPainter& painter, StepIcon icon, const QRectF& box, const QColor& colour) {
    // The arrow is shared with the back and next buttons and has its own pen, so it is handled
    // before the common setup; its case in the switch below is never reached.
    if (icon == StepIcon::forwardArrow) {
        paintArrow(painter, box, colour, true);
        return;
    }
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
        case StepIcon::calculator:
            painter.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
            painter.drawRect(QRectF(8, 6, 8, 4));
            // The brush is filled from here on, so the outlines above must be drawn before the key
            // dots.
            painter.setBrush(colour);
            for (double y : {14.0, 18.0})
                for (double x : {9.0, 12.0, 15.0}) painter.drawEllipse(QPointF(x, y), 0.6, 0.6);
            break;
        case StepIcon::dashboard:
            painter.drawRoundedRect(QRectF(4, 4, 7, 9), 1.5, 1.5);
            painter.drawRoundedRect(QRectF(13, 4, 7, 5), 1.5, 1.5);
            painter.drawRoundedRect(QRectF(4, 15, 7, 5), 1.5, 1.5);
            painter.drawRoundedRect(QRectF(13, 11, 7, 9), 1.5, 1.5);
            break;
        case StepIcon::split:
            painter.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
            painter.drawLine(QPointF(9, 4), QPointF(15, 20));
            break;
        case StepIcon::forwardArrow:
            break;
    }
    painter.restore();
}

// A small white ring that turns while the main action is busy.
class DockSpinner : public QWidget {
  public:
    explicit DockSpinner(QWidget* parent) : QWidget(parent) {
        framework::setKey(this, QStringLiteral("dock-main-busy"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kMainIconSize, kMainIconSize);
        // Twelve degrees every 30 ms make a full turn in 30 ticks, about 0.9 seconds.
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 12) % 360;
            update();
        });
    }

  protected:
    // The timer runs only while the ring is shown, so an idle dock causes no repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(faded(Qt::white, 0.3), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The negative start
        // angle therefore makes the 100-degree arc turn clockwise as `angle_` grows.
        painter.drawArc(ring, -angle_ * 16, 100 * 16);
    }

  private:
    QTimer timer_{this};
    int angle_ = 0;
};

}  // namespace

// The back and next buttons: white with a hairline border and dark bold text, the arrow before
// the label for back and after it for next. Their width is set by the row's flex, not the text.
class DockButton : public QPushButton {
  public:
    DockButton(const QString& key, bool forward, QWidget* parent)
        : QPushButton(parent), forward_(forward) {
        framework::setKey(this, key);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(StepBarDock::kButtonHeight);
        // The ignored size hint lets the row's stretch factors alone decide the width; a long
        // label cannot push its neighbours aside.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setTextScale(double scale) {
        textScale_ = scale;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside
        // the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = Qt::white;
        if (isEnabled() && isDown()) {
            fill = fill.darker(106);
        } else if (isEnabled() && underMouse()) {
            fill = fill.darker(102);
        }
        painter.setPen(QPen(kHairline, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 12, 12);

        const QColor ink = isEnabled() ? kInk : kMutedInk;
        const QFont font = dockFont(this->font(), 12.5, textScale_);
        painter.setFont(font);
        painter.setPen(ink);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
        // The room left for text: a width of 120 leaves 120 - 20 - 16 - 6 = 78. A label of 100
        // then shows as 78 and the content starts at 10, the side padding; a label of 50 starts at
        // 24.
        const double room = std::max(0.0, width() - 2.0 * kSidePadding - kSideIconSize - kIconGap);
        const double shown = std::min(textWidth, room);
        const double left = (width() - (kSideIconSize + kIconGap + shown)) / 2.0;
        const double iconTop = (height() - kSideIconSize) / 2.0;
        if (forward_) {
            // The box gets the whole room, but the arrow follows the width actually shown, so a
            // short label keeps its arrow close.
            drawFittedText(painter, QRectF(left, 0, room, height()), text(), textWidth);
            paintArrow(painter,
                       QRectF(left + shown + kIconGap, iconTop, kSideIconSize, kSideIconSize), ink,
                       true);
        } else {
            paintArrow(painter, QRectF(left, iconTop, kSideIconSize, kSideIconSize), ink, false);
            drawFittedText(painter, QRectF(left + kSideIconSize + kIconGap, 0, room, height()),
                           text(), textWidth);
        }
    }

  private:
    bool forward_;
    double textScale_ = 1.0;
};

// The main button: a filled pill, blue for the primary tone and green otherwise, faded when it
// cannot be pressed; its icon (or the busy spinner), then the bold label.
class DockMainButton : public QPushButton {
  public:
    explicit DockMainButton(QWidget* parent) : QPushButton(parent) {
        framework::setKey(this, QStringLiteral("dock-main"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(StepBarDock::kButtonHeight);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // A child widget placed over the button's own painting; `placeContent` moves it, so it
        // must exist before the first resize.
        spinner_ = new DockSpinner(this);
        spinner_->hide();
    }

    void showBar(const StepBar& bar, double textScale) {
        setText(QString::fromStdString(bar.mainLabel));
        icon_ = bar.mainIcon;
        primary_ = bar.tone == DockTone::primary;
        busy_ = bar.mainBusy;
        textScale_ = textScale;
        // A busy offer, or one without a main action, disables the button here even when its
        // `mainEnabled` is true.
        setEnabled(bar.mainActive());
        spinner_->setVisible(busy_);
        // Comes after the text and scale are stored, because the placement measures the label with
        // both.
        placeContent();
        update();
    }
    void setTextScale(double scale) {
        textScale_ = scale;
        placeContent();
        update();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        // The content is centred from the current width, so each new width needs a new placement.
        placeContent();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = primary_ ? kPrimaryBlue : kWorkspaceGreen;
        if (!isEnabled()) {
            // The faded fill is green for either tone, so a primary button loses its blue while it
            // is disabled.
            fill = faded(kWorkspaceGreen, 0.35);
        } else if (isDown()) {
            fill = fill.darker(115);
        } else if (underMouse()) {
            fill = fill.lighter(112);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF box(rect());
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

        const QColor ink = isEnabled() ? QColor(Qt::white) : faded(Qt::white, 0.7);
        // While busy the icon's place stays empty for the spinner, and the label does not shift.
        if (!busy_) {
            paintStepIcon(
                painter, icon_,
                QRectF(left_, (height() - kMainIconSize) / 2.0, kMainIconSize, kMainIconSize), ink);
        }
        painter.setFont(labelFont());
        painter.setPen(ink);
        drawFittedText(painter, QRectF(left_ + kMainIconSize + kIconGap, 0, labelRoom(), height()),
                       text(), labelWidth());
    }

  private:
    QFont labelFont() const { return dockFont(font(), 14, textScale_); }
    double labelWidth() const { return QFontMetricsF(labelFont()).horizontalAdvance(text()); }
    // What remains for the label between the paddings, after icon and gap: a width of 200 leaves
    // 200 - 28 - 18 - 6 = 148. Very narrow buttons give 0, not a negative width.
    double labelRoom() const {
        return std::max(0.0, width() - 2.0 * kMainPadding - kMainIconSize - kIconGap);
    }
    // Centres icon, gap and (fitted) label in the button and puts the spinner in the icon's place.
    void placeContent() {
        // At a width of 200 a label of 100 puts the icon at (200 - 124) / 2 = 38; a label of 180
        // is cut to 148 and the icon lands at 14, the main padding.
        const double shown = std::min(labelWidth(), labelRoom());
        left_ = (width() - (kMainIconSize + kIconGap + shown)) / 2.0;
        spinner_->move(static_cast<int>(left_), (height() - kMainIconSize) / 2);
    }

    DockSpinner* spinner_ = nullptr;
    StepIcon icon_ = StepIcon::forwardArrow;
    bool primary_ = false;
    bool busy_ = false;
    double textScale_ = 1.0;
    // Left edge of the icon in button coordinates, set by `placeContent` and read when painting; a
    // change of text, scale or width must renew it.
    double left_ = 0;
};

StepBarDock::StepBarDock(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("freeform-dock"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    // The gaps are added as items of their own, so the layout's own spacing has to be zero or they
    // would grow.
    layout->setSpacing(0);
    back_ = new DockButton(QStringLiteral("dock-back"), false, this);
    main_ = new DockMainButton(this);
    next_ = new DockButton(QStringLiteral("dock-next"), true, this);
    spacer_ = new QWidget(this);
    spacer_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The stretch factors share what margins and gaps leave: a dock 732 wide has 732 - 20 - 12 =
    // 700, which gives 200, 300 and 200.
    layout->addWidget(back_, 2);
    layout->addSpacing(kGap);
    layout->addWidget(main_, 3);
    layout->addSpacing(kGap);
    layout->addWidget(next_, 2);
    layout->addWidget(spacer_, 2);

    // The offer's actions may change the workspace, which rebuilds this dock; the action is
    // copied first so that it stays alive while it runs.
    const auto press = [this](StepAction StepBar::*action) {
        // The offer is looked up at the moment of the click, not when the connection is made, so a
        // rebuilt dock runs its newest action. Without an offer or an action the click does
        // nothing.
        if (!bar_) return;
        const StepAction run = (*bar_).*action;
        if (run) run(this);
    };
    connect(back_, &QPushButton::clicked, this, [press] { press(&StepBar::backAction); });
    connect(main_, &QPushButton::clicked, this, [this, press] {
        if (bar_ && bar_->mainActive()) press(&StepBar::mainAction);
    });
    connect(next_, &QPushButton::clicked, this, [press] { press(&StepBar::nextAction); });

    // The first rebuild is called directly, because the listener only answers later changes.
    subscription_ = workspace_.listen([this] { rebuild(); });
    rebuild();
}

StepBarDock::~StepBarDock() = default;

void StepBarDock::refreshTextScale() {
    // Larger text settings stop at the cap: a window scale of 1.5 is used as 1.15 here, and
    // `rebuild` applies the same limit.
    const double scale = std::min(framework::mediaSettingsOf(this).textScale, kMaxTextScale);
    back_->setTextScale(scale);
    main_->setTextScale(scale);
    next_->setTextScale(scale);
}

void StepBarDock::rebuild() {
    // A disposed workspace is not asked for an offer; the dock then empties itself as it does when
    // no group offers.
    bar_ = workspace_.isDisposed() ? std::nullopt : currentDock(workspace_);
    if (!bar_) {
        back_->hide();
        main_->hide();
        next_->hide();
        spacer_->hide();
        return;
    }
    const StepBar& bar = *bar_;
    const double scale = std::min(framework::mediaSettingsOf(this).textScale, kMaxTextScale);
    // Whether an action exists decides if a side button is shown; the offer's enabled flag only
    // decides if it is greyed. A back action with `backEnabled` false therefore gives a visible,
    // disabled button.
    const bool hasBack = static_cast<bool>(bar.backAction);
    const bool hasNext = static_cast<bool>(bar.nextAction);

    // Every offer's back button reads the same, whatever label the group passed.
    back_->setText(QString::fromUtf8(kStepBackLabel));
    back_->setEnabled(hasBack && bar.backEnabled);
    back_->setTextScale(scale);
    back_->setVisible(hasBack);

    main_->showBar(bar, scale);
    // Needed after an empty offer, which hid the main button.
    main_->setVisible(true);

    next_->setText(QString::fromStdString(bar.nextLabel));
    next_->setEnabled(hasNext && bar.nextEnabled);
    next_->setTextScale(scale);
    next_->setVisible(hasNext);
    // The filler stands in for a missing next button only; with a next button but no back button
    // the main button moves to the left.
    spacer_->setVisible(hasBack && !hasNext);
}

void StepBarDock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), 1), kHairline);
}

}  // namespace quillmark::freeform
