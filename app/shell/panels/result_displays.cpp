/*
 * Builds the widgets that show calculated results: a number with its unit, cards and tiles around
 * it, a two-column grid, and a card of steps that folds open. The number line repaints on its
 * counter's ticks and shrinks the number when room is short. In the steps card, one progress value
 * from 0 to 1 drives the body's visibility, opacity and height, while a second animation turns the
 * arrow. User toggles and preference changes both pass through retarget, which starts those
 * animations; applyProgress puts the progress into effect. refreshLook sets fonts and colours
 * again, and must run after texts are created.
 */
#include "shell/panels/result_displays.h"

#include <QChildEvent>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "framework/tween.h"
#include "shell/common/grouped_number_text.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_counter.h"
#include "shell/panels/tool_buttons.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark {

using std::chrono::milliseconds;

NumberLine::NumberLine(double value, int decimals, const QString& unit, Look look, QWidget* parent)
    : KitWidget(parent),
      decimals_(decimals),
      unit_(unit),
      look_(look),
      counter_(std::make_unique<NumberCounter>(value, this)) {
    // A tick only repaints. The layout is left alone, because sizeHint measures the target text
    // and not the number on show.
    tick_ = counter_->listen([this] { update(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

NumberLine::~NumberLine() {
    // The listener is dropped before the counter is disposed of, so no late tick reaches a line
    // that is being destroyed.
    tick_.reset();
    counter_->dispose();
}

void NumberLine::setValue(double value) {
    counter_->setValue(value);
    update();
}

void NumberLine::setDecimals(int decimals) {
    decimals_ = decimals;
    updateGeometry();
    update();
}

void NumberLine::setUnit(const QString& unit) {
    unit_ = unit;
    updateGeometry();
    update();
}

QString NumberLine::textOf(double value) const {
    return kitNumberText(QString::fromStdString(formatGroupedBengali(decimals_, value)));
}

QString NumberLine::numberText() const {
    return textOf(counter_->shown());
}

QString NumberLine::targetText() const {
    return textOf(counter_->value());
}

// Measured with targetText, so the width asked for stays steady while the painted number changes.
QSize NumberLine::sizeHint() const {
    const QFontMetricsF number(kitFont(this, look_.numberSize, kitweight::bold));
    const QFontMetricsF unit(kitFont(this, look_.unitSize, look_.unitWeight));
    const double gap = unit_.isEmpty() ? 0 : look_.gap;
    const double w = number.horizontalAdvance(targetText()) + gap + unit.horizontalAdvance(unit_);
    return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(number.height()))};
}

QSize NumberLine::minimumSizeHint() const {
    const QFontMetricsF number(kitFont(this, look_.numberSize, kitweight::bold));
    const QFontMetricsF unit(kitFont(this, look_.unitSize, look_.unitWeight));
    const double gap = unit_.isEmpty() ? 0 : look_.gap;
    // The unit and gap keep their full width but the number gets just 12 pixels, since paintEvent
    // can scale it down to whatever is left.
    return {static_cast<int>(std::ceil(unit.horizontalAdvance(unit_) + gap)) + 12,
            static_cast<int>(std::ceil(number.height()))};
}

void NumberLine::refreshLook() {
    updateGeometry();
    update();
}

void NumberLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont numberFont = kitFont(this, look_.numberSize, kitweight::bold);
    const QFont unitFont = kitFont(this, look_.unitSize, look_.unitWeight);
    const QFontMetricsF number(numberFont);
    const QFontMetricsF unit(unitFont);
    const QString text = numberText();
    const double gap = unit_.isEmpty() ? 0 : look_.gap;
    const double unitWidth = unit.horizontalAdvance(unit_);
    const double numberWidth = number.horizontalAdvance(text);
    // The number gives way to the unit: it shrinks to the room that is left, never grows.
    const double room = std::max(1.0, width() - unitWidth - gap);
    const double scale = numberWidth > room ? room / numberWidth : 1.0;
    const double baseline = std::min<double>(height(), number.ascent());
    painter.save();
    // Scaling about the left end of the baseline keeps a shrunken number on the same baseline as
    // the unit, which is drawn after restore at full size.
    painter.translate(0, baseline);
    painter.scale(scale, scale);
    painter.setFont(numberFont);
    painter.setPen(look_.numberColour);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
    if (!unit_.isEmpty()) {
        painter.setFont(unitFont);
        painter.setPen(look_.unitColour);
        painter.drawText(QPointF(numberWidth * scale + gap, baseline), unit_);
    }
}

// ---------------------------------------------------------------------------------------------

ResultCard::ResultCard(const QString& label, double value, const QString& unit, int decimals,
                       const QString& note, const QString& copyText, QWidget* parent)
    : ToolCard(nullptr, QMargins(16, 14, 12, 14), std::nullopt, nullptr, parent) {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    label_ = new KitText(label, content);
    label_->setObjectName(QStringLiteral("result-label"));
    column->addWidget(label_);
    number_ = new NumberLine(
        value, decimals, unit,
        {38, kitColor(kitcolor::ink), 15, kitweight::semibold, kitColor(kitcolor::slate), 6},
        content);
    number_->setObjectName(QStringLiteral("result-value"));
    column->addWidget(number_);
    note_ = new KitText(note, content);
    note_->setObjectName(QStringLiteral("result-note"));
    // An empty note is hidden so that it takes no height in the column.
    note_->setVisible(!note.isEmpty());
    if (!note.isEmpty()) column->addSpacing(4);
    column->addWidget(note_);
    row->addLayout(column, 1);
    copy_ = new CopyButton(copyText, content);
    // Top alignment keeps the button level with the label instead of centring it on the taller
    // text column.
    row->addWidget(copy_, 0, Qt::AlignTop);
    setChild(content);
    refreshLook();
}

void ResultCard::setValue(double value, const QString& copyText) {
    number_->setValue(value);
    // The copy text comes from the caller and changes at once; it is not read from the number
    // line, whose painted number may still be on its way.
    copy_->setCopyText(copyText);
}

void ResultCard::refreshLook() {
    // The constructor has not made the label yet when this is null, so there is nothing to style.
    if (!label_) return;
    label_->setTextFont(kitFont(this, 12));
    label_->setColour(kitColor(kitcolor::grey));
    note_->setTextFont(kitFont(this, 13));
    note_->setColour(kitColor(kitcolor::slate));
}

// ---------------------------------------------------------------------------------------------

SummaryTile::SummaryTile(const QString& title, double value, const QString& unit, int decimals,
                         bool hasValue, const QString& prompt, QWidget* parent)
    : KitWidget(parent), hasValue_(hasValue) {
    setMinimumHeight(60);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(2);
    title_ = new KitText(title, this);
    title_->setObjectName(QStringLiteral("summary-title"));
    column->addWidget(title_);
    number_ = new NumberLine(
        value, decimals, unit,
        {22, Qt::white, 13, kitweight::regular, withOpacity(QColor(Qt::white), 0.7), 4}, this);
    number_->setObjectName(QStringLiteral("summary-value"));
    column->addWidget(number_);
    prompt_ = new KitText(prompt, this);
    prompt_->setObjectName(QStringLiteral("summary-prompt"));
    column->addWidget(prompt_);
    // The number and the prompt share one place in the tile: exactly one of them is visible, here
    // and after setValue.
    number_->setVisible(hasValue_);
    prompt_->setVisible(!hasValue_);
    refreshLook();
}

void SummaryTile::setValue(double value, bool hasValue) {
    hasValue_ = hasValue;
    // The number line gets the value even when hasValue is false; it is then merely hidden behind
    // the prompt.
    number_->setValue(value);
    number_->setVisible(hasValue_);
    prompt_->setVisible(!hasValue_);
}

void SummaryTile::refreshLook() {
    if (!title_) return;
    title_->setTextFont(kitFont(this, 11));
    title_->setColour(withOpacity(QColor(Qt::white), 0.7));
    prompt_->setTextFont(kitFont(this, 15, kitweight::semibold));
    prompt_->setColour(QColor(0xFC, 0xA5, 0xA5));
}

// The tile paints its own ink background, which is why its texts use white and a light red instead
// of the grey and slate of the cards.
void SummaryTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kitColor(kitcolor::ink));
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

// ---------------------------------------------------------------------------------------------

TwoColumnGrid::TwoColumnGrid(std::vector<GridItem> items, QWidget* parent) : KitWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Equal stretch, together with the ignored width hint of the cards below, keeps both columns
    // equally wide whatever their texts are.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* label = new KitText(items[i].label, content);
        label->setObjectName(QStringLiteral("grid-label"));
        column->addWidget(label);
        auto* value = new KitText(items[i].value, content);
        value->setObjectName(QStringLiteral("grid-value"));
        // A value too long for its half of the grid gets smaller, as the card does not widen for
        // it.
        value->setShrinkToFit(true);
        column->addWidget(value);
        auto* card = new ToolCard(content, QMargins(12, 10, 12, 10), std::nullopt, nullptr, this);
        card->setObjectName(QStringLiteral("grid-item-%1").arg(i));
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Items fill the grid row by row: item 3 goes to row 1, column 1. With five items the last
        // stands alone in row 2, column 0, and keeps its half width.
        grid->addWidget(card, static_cast<int>(i / 2), static_cast<int>(i % 2));
        cards_.push_back(card);
        // The label and value are kept as a pair so that refreshLook can style them again later.
        texts_.emplace_back(label, value);
    }
    refreshLook();
}

ToolCard* TwoColumnGrid::card(int index) const {
    // An index outside the grid gives null, so callers must check the result.
    if (index < 0 || index >= static_cast<int>(cards_.size())) return nullptr;
    return cards_[static_cast<std::size_t>(index)];
}

void TwoColumnGrid::refreshLook() {
    for (auto& [label, value] : texts_) {
        label->setTextFont(kitFont(this, 12));
        label->setColour(kitColor(kitcolor::grey));
        value->setTextFont(kitFont(this, 19, kitweight::bold));
        value->setColour(kitColor(kitcolor::ink));
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// A small rounded square with the step's number, counted from 1 by buildStepRows.
class StepBadge : public QWidget {
  public:
    StepBadge(int number, QWidget* parent) : QWidget(parent), number_(number) {
        setObjectName(QStringLiteral("steps-badge"));
        setFixedSize(23, 23);
    }
    QString shownNumber() const { return kitNumberText(number_); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xEE, 0xF0, 0xFF));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        painter.setPen(kitColor(kitcolor::accent));
        painter.setFont(kitFont(this, 11, kitweight::bold));
        painter.drawText(rect(), Qt::AlignCenter, shownNumber());
    }

  private:
    int number_;
};

// The column of the steps. While the body is shorter than the steps (part-way open or closed) the
// rows keep their own heights and the body shows the top of them: squeezed into the shorter body
// they would run over each other.
class StepsColumn : public QVBoxLayout {
  public:
    using QVBoxLayout::QVBoxLayout;
    void setGeometry(const QRect& rect) override {
        // Wrapped texts get taller as the column gets narrower, so the natural height is worked
        // out for the width given.
        const int natural =
            hasHeightForWidth() ? heightForWidth(rect.width()) : sizeHint().height();
        // With 40 pixels of body and 120 of steps, the rows are laid out in the full 120 and the
        // body's edge cuts off the lower 80.
        QVBoxLayout::setGeometry(
            QRect(rect.topLeft(), QSize(rect.width(), std::max(rect.height(), natural))));
    }
};

}  // namespace

// The steps under the card's header. While they fade, the body draws a picture of its rows at the
// fade's opacity and the rows' own paints are held back: the card sits inside the graphics
// effects of its page (the page's own fade as it comes and goes), and Qt widgets cannot nest
// graphics effects, so an opacity effect here would be drawn wrongly.
class StepsBody : public QWidget {
  public:
    explicit StepsBody(QWidget* parent) : QWidget(parent) {}

    double opacity() const { return opacity_; }
    // The opacity is stored first because takePicture reads it through fading. A new picture is
    // made at each step of the fade.
    void setOpacity(double opacity) {
        opacity_ = std::clamp(opacity, 0.0, 1.0);
        takePicture();
        update();
    }

  protected:
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        // The filter sees the events of direct children alone, so the row widgets must have the
        // body itself as their parent, as buildStepRows gives them.
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Part-way the rows are seen only through the picture, never at full strength over it.
        if (event->type() == QEvent::Paint && fading() && !picturing_) return true;
        return QWidget::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // A picture of the old size would no longer match the rows, and during a fade the body's
        // height keeps changing.
        takePicture();
    }
    void paintEvent(QPaintEvent*) override {
        // The picturing_ check keeps the old picture from being drawn into the new one.
        if (picturing_ || !fading() || picture_.isNull()) return;
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(0, 0, picture_);
    }

  private:
    // Both ends are left out: at 1 the rows paint themselves in the normal way, and at 0 nothing
    // is to be seen.
    bool fading() const { return opacity_ > 0.0 && opacity_ < 1.0; }
    void takePicture() {
        // Outside a fade the picture is dropped, which frees its memory and leaves paintEvent
        // nothing to draw.
        if (!fading() || !isVisible()) {
            picture_ = QPixmap();
            return;
        }
        // Only the rows: the window colour behind them would hide the card's own fill.
        const qreal ratio = devicePixelRatioF();
        // The pixmap is sized in device pixels to stay sharp: a body of 300 by 80 at ratio 2 needs
        // 600 by 160.
        QPixmap picture(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        picturing_ = true;
        render(&picture, QPoint(), QRegion(rect()), QWidget::DrawChildren);
        picturing_ = false;
        picture_ = picture;
    }
    double opacity_ = 1.0;
    bool picturing_ = false;
    QPixmap picture_;
};

// Builds the header and the body, then sets the opening state directly, without a fade. The
// footnote goes into the column before the rows, because buildStepRows inserts the rows above it.
CalculationStepsCard::CalculationStepsCard(QStringList steps, const QString& title,
                                           const QString& footnote, QWidget* parent)
    : ToolCard(nullptr, QMargins(), std::nullopt, nullptr, parent), steps_(std::move(steps)) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerContent = new QWidget();
    auto* headerRow = new QHBoxLayout(headerContent);
    headerRow->setContentsMargins(16, 14, 16, 14);
    title_ = new KitText(title, headerContent);
    title_->setObjectName(QStringLiteral("steps-title"));
    headerRow->addWidget(title_, 1, Qt::AlignVCenter);
    arrow_ = new QLabel(headerContent);
    arrow_->setFixedSize(22, 22);
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(arrow_, 0, Qt::AlignVCenter);
    // The header is a tap area, so it opens and closes the card by mouse as well as by Enter or
    // Space.
    header_ = new TapArea(
        headerContent, [this] { toggle(); }, content);
    header_->setObjectName(QStringLiteral("steps-header"));
    column->addWidget(header_);

    body_ = new StepsBody(content);
    body_->setObjectName(QStringLiteral("steps-body"));
    stepsColumn_ = new StepsColumn(body_);
    stepsColumn_->setContentsMargins(16, 0, 16, 14);
    stepsColumn_->setSpacing(10);
    footnote_ = new KitText(footnote, body_);
    footnote_->setObjectName(QStringLiteral("steps-footnote"));
    footnote_->setVisible(!footnote.isEmpty());
    stepsColumn_->addWidget(footnote_);
    buildStepRows();
    column->addWidget(body_);
    setChild(content);

    const double shown = isExpanded() ? 1.0 : 0.0;
    // Progress starts at one of its ends, so a new card appears fully open or fully closed.
    progress_ = shown;
    fade_ = new QVariantAnimation(this);
    fade_->setObjectName(QStringLiteral("steps-fade"));
    // Ease-out cubic, as the arrow's turn.
    QEasingCurve easeOutCubic(QEasingCurve::BezierSpline);
    easeOutCubic.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0),
                                       QPointF(1.0, 1.0));
    fade_->setEasingCurve(easeOutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        applyProgress();
    });
    // The turn is counted in whole turns: 0.5 is the open arrow and 0 the closed one.
    turn_ = std::make_unique<framework::ImplicitValue<double>>(
        shown * 0.5, milliseconds(180), framework::Curves::easeOutCubic, this);
    turnTick_ = turn_->listen([this] { refreshLook(); });
    prefsListener_ = appMeasurePreferences().addListener([this] {
        // The preference moves the card only until its header is first tapped; from then on
        // expanded_ holds the user's own choice.
        if (!expanded_) retarget();
    });
    applyProgress();
    refreshLook();
}

CalculationStepsCard::~CalculationStepsCard() {
    // The listener captures this card, so it must be removed before the card is gone, or a later
    // change of preference would call into a destroyed object.
    appMeasurePreferences().removeListener(prefsListener_);
    // The fade is disconnected before it is stopped, so no further value can reach applyProgress
    // during destruction.
    fade_->disconnect(this);
    fade_->stop();
    turnTick_.reset();
    turn_->dispose();
}

// Expects a column that holds just the footnote and an empty stepTexts_. Row i is inserted at
// position i, which pushes the footnote down and keeps it last.
void CalculationStepsCard::buildStepRows() {
    // One row a step (badge and text), above the footnote.
    for (int i = 0; i < steps_.size(); ++i) {
        auto* stepRow = new QHBoxLayout();
        stepRow->setSpacing(10);
        stepRow->addWidget(new StepBadge(i + 1, body_), 0, Qt::AlignTop);
        auto* text = new KitText(steps_.at(i), body_);
        text->setObjectName(QStringLiteral("steps-text"));
        text->setLineHeight(1.6);
        stepRow->addWidget(text, 1);
        stepsColumn_->insertLayout(i, stepRow);
        stepTexts_.push_back(text);
    }
}

void CalculationStepsCard::setSteps(const QStringList& steps) {
    if (steps == steps_) return;
    // With the same number of steps only the texts change, so the rows and their badges stay in
    // place and a running fade goes on.
    if (steps.size() == steps_.size()) {
        for (int i = 0; i < steps.size(); ++i) stepTexts_[static_cast<std::size_t>(i)]->setText(steps.at(i));
        steps_ = steps;
        return;
    }
    // Different number of steps: the rows are made again, the footnote stays last.
    while (stepsColumn_->count() > 1) {
        QLayoutItem* item = stepsColumn_->takeAt(0);
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* part = row->takeAt(0)) {
                // Taking an item out of a layout does not delete its widget, so both are deleted
                // here. A widget left behind would stay visible as a child of the body.
                delete part->widget();
                delete part;
            }
        }
        // For a row, the item and its layout are the same object, so this deletes the row itself,
        // now that it is empty.
        delete item;
    }
    // These pointers refer to texts just deleted; refreshLook walks this list, so it must be
    // refilled first.
    stepTexts_.clear();
    steps_ = steps;
    buildStepRows();
    refreshLook();
    // New rows change the body's full height, so the height limit and, during a fade, the picture
    // have to be made again.
    applyProgress();
}

void CalculationStepsCard::setFootnote(const QString& footnote) {
    if (footnote == footnote_->text()) return;
    footnote_->setText(footnote);
    footnote_->setVisible(!footnote.isEmpty());
    // Showing, hiding or rewrapping the footnote changes the body's height, which applyProgress
    // measures again.
    applyProgress();
}

QString CalculationStepsCard::footnote() const {
    return footnote_->text();
}

void ResultCard::setNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

bool CalculationStepsCard::isExpanded() const {
    // The user's own choice wins; without one the card follows the shared preference.
    return expanded_.value_or(appMeasurePreferences().value().showSteps);
}

void CalculationStepsCard::toggle() {
    // Starts from the state on show, not from expanded_ alone. If the preference has the steps
    // shown and the card was never tapped, the first tap stores false and closes it.
    expanded_ = !isExpanded();
    retarget();
}

QWidget* CalculationStepsCard::body() const {
    return body_;
}

double CalculationStepsCard::bodyProgress() const {
    return progress_;
}

double CalculationStepsCard::bodyOpacity() const {
    return body_->opacity();
}

double CalculationStepsCard::arrowTurn() const {
    return turn_->value();
}

// Sends the fade and the arrow towards the current state, starting from where they are now. A tap
// at progress 0.4 while opening fades from 0.4 back to 0, without a jump to full strength first.
void CalculationStepsCard::retarget() {
    const bool open = isExpanded();
    const double target = open ? 1.0 : 0.0;
    const milliseconds fadeLength = kitDuration(this, milliseconds(320));
    fade_->stop();
    // This also covers a card already at its target, where a fade would have nothing to change.
    if (fadeLength.count() <= 0 || progress_ == target) {
        // No motion: the steps come and go at once, at full strength.
        progress_ = target;
        applyProgress();
    } else {
        fade_->setDuration(static_cast<int>(fadeLength.count()));
        fade_->setStartValue(progress_);
        fade_->setEndValue(target);
        fade_->start();
    }
    // The arrow has its own, shorter time, so it comes to rest before a full-length fade has
    // ended.
    turn_->setDuration(kitDuration(this, milliseconds(180)));
    turn_->setTarget(open ? 0.5 : 0.0);
}

void CalculationStepsCard::applyProgress() {
    const double p = progress_;
    if (p <= 0.0) {
        // A hidden widget takes no room in the layout, so the closed card shrinks to its header.
        body_->setVisible(false);
        body_->setOpacity(0.0);
    } else {
        // The body must be visible before its opacity is set, because takePicture makes no picture
        // of a hidden widget.
        body_->setVisible(true);
        body_->setOpacity(p);
        // The card's height follows the body as it fades in or out.
        const int full = body_->layout()->totalHeightForWidth(std::max(1, body_->width()));
        // Steps 120 high at progress 0.25 get a limit of 30 pixels. Fully open, the limit is
        // lifted so that the body can grow when its texts wrap anew.
        body_->setMaximumHeight(p >= 1.0 ? QWIDGETSIZE_MAX
                                         : static_cast<int>(std::ceil(p * std::max(full, 0))));
    }
    updateGeometry();
}

// Runs at every tick of the arrow's turn as well as on a change of look, since the arrow is a
// picture that must be drawn again for each angle.
void CalculationStepsCard::refreshLook() {
    if (!title_) return;
    title_->setTextFont(kitFont(this, 15, kitweight::semibold));
    title_->setColour(kitColor(kitcolor::ink));
    for (KitText* text : stepTexts_) {
        text->setTextFont(kitFont(this, 13));
        text->setColour(kitColor(kitcolor::slate));
    }
    footnote_->setTextFont(kitFont(this, 12));
    footnote_->setColour(kitColor(kitcolor::grey));
    // The arrow points down when collapsed and turns half a turn as the card opens.
    const qreal ratio = devicePixelRatioF();
    // Drawn in device pixels for sharp edges: 22 at a ratio of 1.5 makes a pixmap of 33. The
    // drawing code below still counts in units of 22.
    QPixmap pixmap(static_cast<int>(22 * ratio), static_cast<int>(22 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Rotation works about the origin, so the glyph's centre at 11, 11 is moved there and back.
    painter.translate(11, 11);
    // A turn of 0.5 gives 180 degrees, so the arrow points up. The arrow lies flat at 0 while the
    // constructor has not made the animation yet.
    painter.rotate(turn_ ? turn_->value() * 360.0 : 0.0);
    painter.translate(-11, -11);
    paintGlyph(painter, KitGlyph::expandMore, QRectF(0, 0, 22, 22), kitColor(kitcolor::slate));
    // Painting must be finished before the pixmap is handed to the label.
    painter.end();
    arrow_->setPixmap(pixmap);
}

}  // namespace quillmark
