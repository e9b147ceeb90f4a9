/*
 * Shows and hides the widgets laid over the Freeform canvas as the workspace moves from drawing
 * through inputting to the result. Free functions decide from the workspace alone what is due, and
 * each widget listens to the workspace, asks its rule in refresh() and sets its own visibility.
 * The panel and the area cards are created when first due and dropped when no longer due, with
 * deletion deferred because the triggering change may start inside them. The widgets keep a
 * reference to the workspace, so the object must outlive them; once it is disposed, they hide.
 */
#include "freeform/partition/measuring_overlays.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/keys.h"
#include "freeform/choice/area_preview_card.h"
#include "freeform/choice/workspace_calculation.h"
#include "freeform/panel/measuring_panel.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

constexpr double kCardRadius = 16;

// Turns NaN and infinity into an absent value, so the overlays need only test whether there is an
// area.
std::optional<double> finite(std::optional<double> value) {
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}

// A receipt: a sheet with a zigzag foot and three lines of text.
QIcon receiptIcon() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath sheet(QPointF(12, 6));
    sheet.lineTo(36, 6);
    sheet.lineTo(36, 42);
    // Runs right to left in steps of 6: the first pass goes to (33, 38) and (30, 42), the last to
    // (15, 38) and (12, 42), which is the lower left corner.
    for (int i = 0; i < 4; ++i) {
        sheet.lineTo(33 - i * 6, 38);
        sheet.lineTo(30 - i * 6, 42);
    }
    sheet.lineTo(12, 42);
    sheet.closeSubpath();
    painter.drawPath(sheet);
    for (int y : {15, 23, 31}) painter.drawLine(QPointF(18, y), QPointF(30, y));
    // Painting has to end before the icon takes the pixmap.
    painter.end();
    return QIcon(pixmap);
}

// Hides the card now and deletes it later: the change that hides it may come from its own
// unit choice.
void dropCard(QPointer<AreaPreviewCard>& card) {
    // Expects a card that is not null. Clearing the pointer at once makes the next refresh build a
    // new card instead of updating the one awaiting deletion.
    card->hide();
    card->deleteLater();
    card = nullptr;
}

}  // namespace

// ---- visibility rules ----

bool drawingHintShown(const FreeformWorkspace& workspace) {
    return workspace.phase() == FreeformWorkflow::drawing && workspace.document().points.empty();
}

// Three points are the least that enclose an area, so two points keep the card hidden even in the
// inputting phase.
bool measurementCardShown(const FreeformWorkspace& workspace) {
    return workspace.phase() == FreeformWorkflow::inputting &&
           workspace.document().points.size() > 2;
}

// The tests run from cheap to costly, and a disposed workspace is turned away before its phase is
// read. The area is solved only once the measurements are complete.
std::optional<double> liveAreaShown(FreeformWorkspace& workspace) {
    if (workspace.isDisposed() || workspace.phase() != FreeformWorkflow::inputting)
        return std::nullopt;
    if (!workspaceMeasurementsComplete(workspace)) return std::nullopt;
    return finite(solvedArea(workspace));
}

std::optional<double> resultAreaShown(FreeformWorkspace& workspace) {
    if (workspace.isDisposed() || workspace.phase() != FreeformWorkflow::result)
        return std::nullopt;
    return finite(measuredArea(workspace));
}

// ---- drawing hint ----

DrawingHintOverlay::DrawingHintOverlay(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    // Taps reach the canvas under the hint.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    label_ = new QLabel(QStringLiteral("ক্যানভাসে ক্লিক করে আকৃতি আঁকুন—মাপ পরের ধাপে দিন"), this);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(partitionTextStyle(13, 600, Qt::white).font());
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(palette);
    layout->addWidget(label_);
    listener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

DrawingHintOverlay::~DrawingHintOverlay() = default;

QString DrawingHintOverlay::text() const {
    return label_->text();
}

// The text wraps, so the height is asked for the width it will really get: a canvas 400 wide gives
// 368, with 16 free on either side.
void DrawingHintOverlay::placeIn(const QRect& canvas) {
    const int width = std::max(0, canvas.width() - 32);
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    setGeometry(canvas.left() + 16, canvas.top() + 76, width, std::max(height, 0));
}

void DrawingHintOverlay::refresh() {
    // The disposed test comes first and short-circuits, so phase and document are not read after
    // disposal.
    setVisible(!workspace_.isDisposed() && drawingHintShown(workspace_));
}

void DrawingHintOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor box(0x0F, 0x17, 0x2A);
    box.setAlphaF(0.65f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(box);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

// ---- measurement card ----

MeasurementCard::MeasurementCard(FreeformWorkspace& workspace, QWidget* parent)
    : QFrame(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("measurement-card"));
    auto* layout = new QVBoxLayout(this);
    // The steps stand clear of the rounded border.
    layout->setContentsMargins(14, 10, 14, 10);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and scroll area stay unpainted so that the rounded white box drawn in paintEvent
    // shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    layout->addWidget(scroll_);
    listener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

MeasurementCard::~MeasurementCard() {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

MeasuringPanel* MeasurementCard::panel() const {
    return panel_.data();
}

int MeasurementCard::heightLimit(int windowHeight) {
    return static_cast<int>(std::floor(std::max(0, windowHeight) * kMeasurementCardHeightShare));
}

// Acts only on a change between shown and hidden; while the card stays shown, the same panel is
// kept, along with whatever state it holds.
void MeasurementCard::refresh() {
    const bool shown = !workspace_.isDisposed() && measurementCardShown(workspace_);
    if (shown && !panel_) {
        // The panel follows the workspace itself; it exists only while the card shows.
        panel_ = new MeasuringPanel(workspace_);
        scroll_->setWidget(panel_);
        // A step of another height asks the card to follow it.
        panel_->installEventFilter(this);
        // The scroll area makes its widget fill with the window colour; the card's white shows.
        panel_->setAutoFillBackground(false);
    } else if (!shown && panel_) {
        // Later: the change that hides the card may come from a control inside the panel.
        QWidget* old = scroll_->takeWidget();
        // takeWidget() hands ownership back to the card, so the old panel must be deleted here.
        old->hide();
        old->deleteLater();
        panel_ = nullptr;
    }
    setVisible(shown);
}

void MeasurementCard::applyHeightLimit() {
    QWidget* top = window();
    // Without a surrounding window the card is its own window, and limiting it by its own height
    // would shrink it again and again.
    if (top == this) return;
    setMaximumHeight(heightLimit(top->height()));
}

void MeasurementCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    QWidget* top = window();
    // The window is certain only once the card is shown, and it can differ at a later showing. The
    // filter then moves along, so one window at most is watched for resizing.
    if (top != this && top != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        top->installEventFilter(this);
    }
    applyHeightLimit();
}

QSize MeasurementCard::sizeHint() const {
    QSize hint = QFrame::sizeHint();
    if (!panel_) return hint;
    // The scroll area remembers the size its content had when it was set; the panel's own
    // present size is asked for instead.
    const QMargins margins = layout()->contentsMargins();
    const int width = scroll_->viewport()->width();
    // Before the first layout the viewport may have no width, and the panel's plain size hint
    // serves instead. A content height of 300 gives 320 with the margins of 10 above and below,
    // plus the frame.
    const int content = panel_->hasHeightForWidth() && width > 0 ? panel_->heightForWidth(width)
                                                                 : panel_->sizeHint().height();
    hint.setHeight(content + margins.top() + margins.bottom() + 2 * frameWidth());
    return hint;
}

bool MeasurementCard::eventFilter(QObject* watched, QEvent* event) {
    // updateGeometry() makes the surrounding layout ask sizeHint() again, which reads the panel's
    // new height. Neither event is swallowed here; both go on to the base class.
    if (watched == panel_.data() && event->type() == QEvent::LayoutRequest) updateGeometry();
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) applyHeightLimit();
    return QFrame::eventFilter(watched, event);
}

void MeasurementCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(panel_colors::kLine, 1.0));
    painter.setBrush(Qt::white);
    // The line is 1 wide and centred on its path, so half a pixel of inset keeps it inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius,
                            kCardRadius);
}

// ---- live area ----

LiveAreaOverlay::LiveAreaOverlay(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    listener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

LiveAreaOverlay::~LiveAreaOverlay() = default;

AreaPreviewCard* LiveAreaOverlay::card() const {
    return card_.data();
}

void LiveAreaOverlay::placeIn(const QRect& canvas) {
    const int room = std::max(0, canvas.width() - 16);
    // Never wider than the room, otherwise centred: a canvas 400 wide leaves 384, and a card of
    // 200 starts 8 + 92 = 100 from the left.
    const int width = std::min(room, sizeHint().width());
    setGeometry(canvas.left() + 8 + (room - width) / 2, canvas.top() + 66, width,
                sizeHint().height());
}

// An existing card only receives the new number, so it is not rebuilt while the user types and a
// unit choice under way in it is not cut off.
void LiveAreaOverlay::refresh() {
    const auto area = liveAreaShown(workspace_);
    if (area && !card_) {
        card_ = new AreaPreviewCard(workspace_, *area, true, QStringLiteral("live-area"), this);
        static_cast<QHBoxLayout*>(layout())->addWidget(card_, 0, Qt::AlignHCenter);
    } else if (area) {
        card_->setArea(*area);
    } else if (card_) {
        dropCard(card_);
    }
    setVisible(area.has_value());
}

// ---- result panel ----

ResultPanel::ResultPanel(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("result-panel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* detail = new FilledActionButton(
        QStringLiteral("result-detail"), QStringLiteral("বিস্তারিত ফলাফল"),
        [this] {
            if (workspace_.isDisposed()) return;
            // Qt does not support exceptions thrown through its event handling, so a failing
            // command ends here as an error shown by the workspace.
            try {
                workspace_.runCommand("result.openBreakdown", this);
            } catch (const std::exception& error) {
                workspace_.showError(error.what());
            }
        },
        receiptIcon(), std::nullopt, 40, this);
    row->addWidget(detail, 0, Qt::AlignVCenter);
    listener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

ResultPanel::~ResultPanel() = default;

AreaPreviewCard* ResultPanel::card() const {
    return card_.data();
}

void ResultPanel::refresh() {
    const auto area = resultAreaShown(workspace_);
    if (area && !card_) {
        card_ = new AreaPreviewCard(workspace_, *area, false, QStringLiteral("result-area"), this);
        // Stretch 1 gives the card the spare width, while the button, added with 0, keeps its own.
        static_cast<QHBoxLayout*>(layout())->addWidget(card_, 1);
    } else if (area) {
        card_->setArea(*area);
    } else if (card_) {
        dropCard(card_);
    }
    setVisible(area.has_value());
}

}  // namespace quillmark::freeform
