/*
 * Paints a map image with numbered pins and turns mouse gestures into requests to add, move or
 * delete points. One transform, view_, takes map pixels to widget pixels; painting, hit tests,
 * drags and the detail render go through it or its inverse. The pane does not edit its points:
 * gestures call the callbacks in actions_, and a change shows once setPoints brings the new list.
 * setPoints, setSelectedPoint and setView store their value and then call syncOverlayWidgets,
 * which derives the cards, texts and drag handle from the current state. With a detail source set,
 * a sharper picture of the visible part is fetched once the view rests and is painted over the
 * map.
 */
#include "maps/georef/map_image_pane.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "framework/dialogs.h"
#include "framework/navigator.h"
#include "maps/georef/control_point_handle.h"
#include "maps/georef/georef_guidance.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/grouped_number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"

namespace quillmark::georef {

namespace {

// Opaque ARGB values, used in turn as the point index grows. pinColour wraps with the literal 8,
// so the length and that number must change together.
constexpr std::array<QRgb, 8> kPinPalette{0xFFEF4444, 0xFF3B82F6, 0xFFF59E0B, 0xFF10B981,
                                          0xFFA855F7, 0xFFEC4899, 0xFF14B8A6, 0xFFF97316};
// Side of the loupe's square in widget pixels. paintEvent writes half of it as a plain 80 when it
// centres the loupe, so both change together.
constexpr double kMagnifierSize = 160;
constexpr double kMagnifierZoom = 2.6;
// Travel in widget pixels, horizontal plus vertical, from which a press becomes a pan: 3 right and
// 2 down (5) is still a tap, 3 and 3 (6) is a pan.
constexpr double kTapSlop = 6;

// Draws in a box of 38 x 50 units whose top left corner is `origin`, with the tip at (19, 45). To
// put the tip on a spot, a caller subtracts (19, 45) times the scale.
void paintPin(QPainter& p, const QPointF& origin, int colourIndex, int number, double scale) {
    p.save();
    p.translate(origin);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    // The ground shadow is centred at (19, 47), just under the tip, and is painted first so that
    // the drop covers its upper part.
    p.drawEllipse(QRectF(QPointF(12, 44.5), QPointF(26, 49.5)));
    QPainterPath drop;
    // A round head of radius 15 about (19, 17) that narrows to the tip at (19, 45).
    drop.moveTo(19, 2);
    // The head's control points lie 8.3 from the curve ends, about 0.55 of the radius 15, the
    // usual cubic fit of a quarter circle. The right side mirrors the left about x = 19, so a
    // change on one side needs its counterpart.
    drop.cubicTo(QPointF(10.7, 2), QPointF(4, 8.7), QPointF(4, 17));
    drop.cubicTo(QPointF(4, 26.7), QPointF(16.3, 39.5), QPointF(19, 45));
    drop.cubicTo(QPointF(21.7, 39.5), QPointF(34, 26.7), QPointF(34, 17));
    drop.cubicTo(QPointF(34, 8.7), QPointF(27.3, 2), QPointF(19, 2));
    drop.closeSubpath();
    p.setBrush(pinColour(colourIndex));
    p.setPen(QPen(Qt::white, 2));
    p.drawPath(drop);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(19, 17), 8, 8);
    QFont font(QStringLiteral("SolaimanLipi"));
    // A pixel size keeps the digits in proportion to the drop whatever the screen's DPI: the
    // painter's scale enlarges both, so a scale of 3 gives 39-pixel digits.
    font.setPixelSize(13);
    font.setWeight(QFont::ExtraBold);
    p.setFont(font);
    p.setPen(pinColour(colourIndex));
    // Like every number the screen shows, the pin counts in Bengali digits.
    p.drawText(QRectF(11, 9, 16, 16), Qt::AlignCenter, bengaliNumber(number));
    p.restore();
}

// The glyph `name` in `colour` at `size` pixels; a disabled button shows it at 35 % opacity.
QIcon paneIcon(const char* name, QColor colour, int size) {
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        QColor ink = colour;
        if (mode == QIcon::Disabled) ink.setAlphaF(0.35);
        // One pixmap for plain and one for double-density screens: size 22 gives 22 and 44 pixels.
        // The device pixel ratio set on each lets both be painted in the same 0 to `size`
        // coordinates.
        for (const qreal ratio : {1.0, 2.0}) {
            QPixmap pixmap(QSize(size, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            paintFontIcon(painter, ToolIcon{0, name}, QRectF(0, 0, size, size), ink);
            // Painting has to be finished before the icon takes the pixmap.
            painter.end();
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

// A 46 x 46 button of the zoom column with its 22-pixel glyph.
QToolButton* columnButton(const char* glyph, const QString& key, const QString& label,
                          QColor colour, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    // The label names the icon for the tooltip and for screen readers.
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setIcon(paneIcon(glyph, colour, 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(46, 46);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    return b;
}

}  // namespace

// Accepts negative indices too. The remainder keeps the dividend's sign in C++, so -1 gives -1,
// plus 8 is 7, the last colour; 9 gives 1, then 9, then 1 again.
QColor pinColour(int index) {
    return QColor::fromRgba(kPinPalette[static_cast<std::size_t>(((index % 8) + 8) % 8)]);
}

// A PNG of 38 x 50 units at three times the size, 114 x 150 pixels, on a transparent ground. It
// shares paintPin with the pane, so both show the same pin.
QByteArray renderPinIcon(int colourIndex, int number) {
    constexpr double kIconScale = 3;
    QImage image(static_cast<int>(38 * kIconScale), static_cast<int>(50 * kIconScale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, and so ends it, before the image is encoded below.
        QPainter p(&image);
        paintPin(p, QPointF(0, 0), colourIndex, number, kIconScale);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString paneScaleLabel(double scale) {
    return QString::fromStdString(formatNumberBengali(scale, 1)) + QStringLiteral("×");
}

// A selected point outranks the count: its hint shows even when the next step is open.
QString imageStepBarHint(bool pointSelected, bool canGoOn) {
    if (pointSelected) return QStringLiteral("সবুজ হাতল টেনে পয়েন্ট সরান · বাইরে ট্যাপে শেষ");
    if (canGoOn) return QStringLiteral("আরও পয়েন্ট দিলে ম্যাপ আরও নিখুঁত বসবে");
    return QStringLiteral("পরের ধাপে যেতে কমপক্ষে ") + formatBengaliDigits(QString::number(2)) +
           QStringLiteral("টি পয়েন্ট দরকার");
}

ImageStepBar::ImageStepBar(QColor accent, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), cancel_(std::move(cancel)) {
    setObjectName(QStringLiteral("image-step-bar"));
    // A stylesheet background on a QWidget subclass is painted only with this attribute or a
    // paintEvent that draws it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#image-step-bar{background:white;border-radius:16px;"
                       "border:1px solid #E2E8F0;}"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 10, 10);
    row->setSpacing(10);
    auto* dot = new QLabel(this);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(accent.name()));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("image-step-hint"));
    hint_->setWordWrap(true);
    hint_->setStyleSheet(
        QStringLiteral("font-family:SolaimanLipi;font-size:11pt;font-weight:600;color:#0F172A;"));
    row->addWidget(hint_, 1);
    cancelButton_ = new QPushButton(QStringLiteral("বাতিল"), this);
    cancelButton_->setObjectName(QStringLiteral("image-step-cancel"));
    cancelButton_->setCursor(Qt::PointingHandCursor);
    cancelButton_->setStyleSheet(
        QStringLiteral("QPushButton{background:white;color:#0F172A;border:1px solid #CBD5E1;"
                       "border-radius:14px;padding:8px 16px;font-family:SolaimanLipi;"
                       "font-weight:bold;}"));
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (cancel_) cancel_();
    });
    row->addWidget(cancelButton_, 0, Qt::AlignVCenter);
    nextButton_ = new QPushButton(QStringLiteral("পরবর্তী ধাপ"), this);
    nextButton_->setObjectName(QStringLiteral("image-step-next"));
    nextButton_->setCursor(Qt::PointingHandCursor);
    // Deep green under white text (the accent itself reads too faintly), slate on grey while the
    // step forward is not yet open.
    nextButton_->setStyleSheet(
        QStringLiteral("QPushButton{background:#0F766E;color:white;border:1px solid #0F766E;"
                       "border-radius:14px;padding:8px 18px;font-family:SolaimanLipi;"
                       "font-weight:bold;}"
                       "QPushButton:disabled{background:#E2E8F0;color:#475569;"
                       "border-color:#94A3B8;}"));
    connect(nextButton_, &QPushButton::clicked, this, [this] {
        // A copy: the step forward may replace this bar's owner.
        if (const auto next = next_) next();
    });
    row->addWidget(nextButton_, 0, Qt::AlignVCenter);
    // Starts with the step forward closed. It has to come last because setState writes to the hint
    // and the next button.
    setState(false, {});
}

// An empty `next` means the step is closed. The hint and the button both follow from next_, so
// they cannot disagree; they read the member because the parameter has been moved from by then.
void ImageStepBar::setState(bool pointSelected, std::function<void()> next) {
    next_ = std::move(next);
    hint_->setText(imageStepBarHint(pointSelected, static_cast<bool>(next_)));
    nextButton_->setEnabled(static_cast<bool>(next_));
}

QString ImageStepBar::hint() const {
    return hint_->text();
}

// `width` and `height` set the coordinate space of the points. paintEvent stretches the image to
// that size, so an image with fewer pixels leaves the point coordinates valid.
MapImagePane::MapImagePane(bool embedded, QImage image, int width, int height, QColor accent,
                           Actions actions, QWidget* parent)
    : QWidget(parent),
      embedded_(embedded),
      image_(std::move(image)),
      width_(width),
      height_(height),
      accent_(accent),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("mouza-image-pane"));
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
    longPress_ = new QTimer(this);
    longPress_->setSingleShot(true);
    longPress_->setInterval(kPaneLongPressMs);
    connect(longPress_, &QTimer::timeout, this, [this] {
        // A press that has ended or become a pan must not open the magnifier.
        if (!pressed_ || panned_) return;
        longPressing_ = true;
        magnifier_ = pressPoint_;
        update();
    });

    // The first and last callbacks only switch the flag under which paintEvent shows the loupe at
    // the selected point; the middle one does the moving.
    handle_ = new ControlPointHandle(accent_,
                                     {[this] {
                                          handleDragging_ = true;
                                          update();
                                      },
                                      [this](QPointF delta) { dragSelectedBy(delta); },
                                      [this] {
                                          handleDragging_ = false;
                                          update();
                                      }},
                                     this);
    handle_->hide();

    // The hint at the top of the image: the count in a round badge, what to do next and the
    // chip that tells whether the minimum of two points is reached.
    badge_ = new QWidget(this);
    badge_->setObjectName(QStringLiteral("mouza-point-badge"));
    // Presses on the badge go through to the pane, so the map below it can still be tapped and
    // dragged.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setAttribute(Qt::WA_StyledBackground);
    badge_->setStyleSheet(
        QStringLiteral("#mouza-point-badge{background:rgba(255,255,255,235);border-radius:14px;}"));
    auto* badgeRow = new QHBoxLayout(badge_);
    // The side margins (10 + 10), the two gaps (10 + 10) and the 30-pixel count label are repeated
    // as plain numbers in the text width of syncOverlayWidgets; change them together.
    badgeRow->setContentsMargins(10, 8, 10, 8);
    badgeRow->setSpacing(10);
    badgeCount_ = new QLabel(badge_);
    badgeCount_->setObjectName(QStringLiteral("mouza-point-badge-count"));
    badgeCount_->setFixedSize(30, 30);
    badgeCount_->setAlignment(Qt::AlignCenter);
    badgeCount_->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:15px;"
                                              "font-family:SolaimanLipi;font-weight:700;")
                                   .arg(accent_.name()));
    badgeRow->addWidget(badgeCount_, 0, Qt::AlignVCenter);
    auto* badgeTexts = new QVBoxLayout;
    badgeTexts->setContentsMargins(0, 0, 0, 0);
    badgeTexts->setSpacing(2);
    badgeTitle_ = new QLabel(badge_);
    badgeTitle_->setObjectName(QStringLiteral("mouza-point-badge-title"));
    badgeTitle_->setWordWrap(true);
    badgeTitle_->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;font-weight:700;"));
    badgeTexts->addWidget(badgeTitle_);
    badgeSubtitle_ = new QLabel(badge_);
    badgeSubtitle_->setObjectName(QStringLiteral("mouza-point-badge-subtitle"));
    badgeSubtitle_->setWordWrap(true);
    badgeSubtitle_->setStyleSheet(QStringLiteral("font-family:SolaimanLipi;color:#475569;"));
    badgeTexts->addWidget(badgeSubtitle_);
    badgeRow->addLayout(badgeTexts, 1);
    badgeChip_ = new ImageStepChip(accent_, badge_);
    badgeRow->addWidget(badgeChip_, 0, Qt::AlignVCenter);
    badge_->move(12, 12);

    zoomColumn_ = buildZoomColumn();
    bottomCard_ = buildBottomCard();
    // Last, once all overlays exist, so that each gets its first text, state and place.
    syncOverlayWidgets();
}

// The flag is cleared before the source is closed: a render that completes during or after the
// close finds it false and leaves the pane alone. The callback holds its own share of the flag, so
// the flag outlives the pane.
MapImagePane::~MapImagePane() {
    *alive_ = false;
    if (detailSource_) detailSource_->close();
}

// Closes the source it replaces, but not when the same one is set again. A null source turns the
// detail off. The detail shown so far is dropped, and the next setView schedules a render from the
// new source.
void MapImagePane::setDetailSource(std::shared_ptr<mapsources::MapDetailSource> source) {
    if (detailSource_ && detailSource_ != source) detailSource_->close();
    detailSource_ = std::move(source);
    clearZoomDetail();
    if (!detailTimer_) {
        detailTimer_ = new QTimer(this);
        detailTimer_->setSingleShot(true);
        detailTimer_->setInterval(140);
        connect(detailTimer_, &QTimer::timeout, this, [this] { renderZoomDetail(); });
    }
}

// Starting a running timer begins its 140 ms anew: wheel steps at 0, 50 and 100 ms lead to a
// single render at 240 ms.
void MapImagePane::scheduleZoomDetail() {
    if (!detailSource_ || !detailTimer_) return;
    // Only once the view has been still for a moment: one render per gesture, not per step.
    detailTimer_->start();
}

// Image and rectangle are cleared together because paintEvent needs both; with neither set there
// is nothing to repaint.
void MapImagePane::clearZoomDetail() {
    if (detailImage_.isNull() && !detailRect_) return;
    detailImage_ = QImage();
    detailRect_.reset();
    update();
}

// Asks the source for the visible part of the map at about screen resolution. For a map of 8000 x
// 6000 in a pane of 1000 x 800 at scale 4 and pixel ratio 1, the visible part is 250 x 200, the
// limit is raised from 1000 to 1024, and the request is for 1024 x 819 pixels.
void MapImagePane::renderZoomDetail() {
    if (!detailSource_ || !isVisible() || width() <= 0 || height() <= 0) return;
    if (width_ < 1 || height_ < 1) return;
    // At this scale a map pixel covers at most one widget pixel, so the map image alone is painted
    // and an earlier detail goes.
    if (scale() <= 1) {
        clearZoomDetail();
        return;
    }
    const QPointF a = viewportToScene(QPointF(0, 0));
    const QPointF b = viewportToScene(QPointF(width(), height()));
    // The view's corners can lie beyond the map, so they are cut to its bounds. A view wholly
    // beside the map shrinks to zero width or height here and is turned away by the test for 2
    // pixels below.
    const double left = std::clamp(std::min(a.x(), b.x()), 0.0, double(width_));
    const double right = std::clamp(std::max(a.x(), b.x()), 0.0, double(width_));
    const double top = std::clamp(std::min(a.y(), b.y()), 0.0, double(height_));
    const double bottom = std::clamp(std::max(a.y(), b.y()), 0.0, double(height_));
    const double visibleW = right - left;
    const double visibleH = bottom - top;
    if (visibleW < 2 || visibleH < 2) return;
    // The pane's longer side in device pixels, between 1,024 and 4,096.
    const double limit =
        std::clamp(std::round(std::max(width(), height()) * devicePixelRatioF()), 1024.0, 4096.0);
    const double longest = std::max(visibleW, visibleH);
    if (longest >= limit) {
        // The scan itself is already as sharp as the screen can show.
        clearZoomDetail();
        return;
    }
    // The longer side gets the full limit and the other its share. The floor of 16 keeps a thin
    // strip usable: 1000 x 3 at a limit of 2048 would be 6 pixels high and becomes 16. The result
    // is painted into the scene rectangle, so the changed proportion does not distort the map.
    const int w = static_cast<int>(std::clamp(std::round(visibleW / longest * limit), 16.0, limit));
    const int h = static_cast<int>(std::clamp(std::round(visibleH / longest * limit), 16.0, limit));
    // The same area twice: as fractions of the map for the source, and in map pixels for painting.
    const QRectF normalised(left / width_, top / height_, visibleW / width_, visibleH / height_);
    const QRectF scene(left, top, visibleW, visibleH);
    // Numbers the requests so that only the newest may deliver: if request 7 completes after 8 was
    // sent, its picture is dropped.
    const std::int64_t request = ++detailRequest_;
    std::shared_ptr<bool> alive = alive_;
    detailSource_->renderImage(normalised, w, h)
        .onComplete([this, alive, request, scene](const auto& rendered) {
            // The flag is tested first because detailRequest_ belongs to the pane, which may be
            // gone. The test relies on this running on the pane's own thread.
            if (!*alive || request != detailRequest_) return;
            // A failed or empty render leaves the earlier detail in place.
            if (rendered.hasError() || !rendered.value()) return;
            detailImage_ = *rendered.value();
            // The rectangle captured with the request, not the present view: the user may have
            // moved on, and the picture still has to lie on the part of the map it shows.
            detailRect_ = scene;
            update();
        });
}

QWidget* MapImagePane::buildZoomColumn() {
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("mouza-image-zoom"));
    card->setStyleSheet(QStringLiteral("#mouza-image-zoom{background:white;border-radius:14px;}"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    scaleLabel_ = new QLabel(card);
    scaleLabel_->setObjectName(QStringLiteral("mouza-image-scale"));
    scaleLabel_->setAlignment(Qt::AlignCenter);
    scaleLabel_->setStyleSheet(
        QStringLiteral("color:%1;font-family:SolaimanLipi;font-size:11.5pt;font-weight:800;")
            .arg(accent_.name()));
    column->addWidget(scaleLabel_);
    const QColor slate(0xFF334155);
    auto divider = [&] {
        auto* line = new QWidget(card);
        line->setFixedSize(30, 1);
        line->setStyleSheet(QStringLiteral("background:rgba(15,23,42,20);"));
        column->addWidget(line, 0, Qt::AlignHCenter);
    };
    auto* in = columnButton("add", QStringLiteral("mouza-image-zoom-in"), QStringLiteral("জুম ইন"),
                            slate, card);
    connect(in, &QToolButton::clicked, this, [this] { zoomImagePaneAboutCentre(kPaneZoomStep); });
    column->addWidget(in);
    divider();
    auto* out = columnButton("remove", QStringLiteral("mouza-image-zoom-out"),
                             QStringLiteral("জুম আউট"), slate, card);
    // The reciprocal step, so one step out undoes one step in unless the scale limits cut one of
    // them short.
    connect(out, &QToolButton::clicked, this,
            [this] { zoomImagePaneAboutCentre(1 / kPaneZoomStep); });
    column->addWidget(out);
    divider();
    auto* fit = columnButton("fit_screen", QStringLiteral("mouza-image-fit"),
                             QStringLiteral("সব দেখান"), slate, card);
    connect(fit, &QToolButton::clicked, this, [this] { fitImagePaneToView(width(), height()); });
    column->addWidget(fit);
    divider();
    undoButton_ = columnButton("undo", QStringLiteral("mouza-image-undo"),
                               QStringLiteral("শেষ পয়েন্ট মুছুন"), QColor(0xFFDC2626), card);
    connect(undoButton_, &QToolButton::clicked, this, [this] {
        if (actions_.undo) actions_.undo();
    });
    column->addWidget(undoButton_);
    // No layout of the pane holds this card, so it takes its size here. syncOverlayWidgets only
    // moves it, and freeViewArea reads its width.
    card->adjustSize();
    return card;
}

// Sets either stepBar_ (pane on its own) or bottomHint_ (embedded); syncOverlayWidgets tells the
// two forms apart by these pointers. The embedded arrow calls next at any number of points, while
// the bar waits for two.
QWidget* MapImagePane::buildBottomCard() {
    if (!embedded_) {
        // On its own the pane ends in the step's bar, whose cancel leads back to the projects.
        stepBar_ = new ImageStepBar(
            accent_,
            [this] {
                if (actions_.cancel) actions_.cancel();
            },
            this);
        return stepBar_;
    }
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("mouza-image-bottom"));
    card->setStyleSheet(
        QStringLiteral("#mouza-image-bottom{background:white;border-radius:14px;}"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 6, 6, 6);
    bottomHint_ = new QLabel(card);
    bottomHint_->setObjectName(QStringLiteral("mouza-image-hint"));
    QFont hintFont = bottomHint_->font();
    hintFont.setPointSizeF(11);
    bottomHint_->setFont(hintFont);
    row->addWidget(bottomHint_, 1);
    auto* next = new QToolButton(card);
    next->setObjectName(QStringLiteral("mouza-image-next"));
    next->setIcon(paneIcon("arrow_forward", QColor(0xFF334155), 22));
    next->setIconSize(QSize(22, 22));
    next->setAutoRaise(true);
    next->setToolTip(QStringLiteral("স্যাটেলাইটে যান"));
    next->setAccessibleName(QStringLiteral("স্যাটেলাইটে যান"));
    connect(next, &QToolButton::clicked, this, [this] {
        if (actions_.next) actions_.next();
    });
    row->addWidget(next);
    return card;
}

// The selection is kept as an index. If the new list is too short for it, selectedPoint reports
// none and the handle is hidden.
void MapImagePane::setPoints(std::vector<PixelPoint> points) {
    points_ = std::move(points);
    syncOverlayWidgets();
    update();
}

// Read the selection through this rather than selected_, which may point past the end: index 3
// with three points counts as no selection.
std::optional<int> MapImagePane::selectedPoint() const {
    if (selected_ && *selected_ >= 0 && *selected_ < static_cast<int>(points_.size()))
        return selected_;
    return std::nullopt;
}

void MapImagePane::setSelectedPoint(std::optional<int> index) {
    selected_ = index;
    syncOverlayWidgets();
    update();
}

// Panning, the wheel, the zoom buttons and the fit all set the view here, so the handle follows,
// the scale label is renewed and a detail render is scheduled each time.
void MapImagePane::setView(const QTransform& view) {
    // A view the user chose is kept when the pane changes size.
    followsSize_ = false;
    view_ = view;
    syncOverlayWidgets();
    update();
    scheduleZoomDetail();
}

// The area left of the zoom column and between badge and bottom card. In a pane of 1000 x 700 with
// a badge 60 high, a bottom card 50 high and a column 46 wide, top is 80, bottom 630 and right
// 934, giving 934 x 550.
QRectF MapImagePane::freeViewArea(double w, double h) const {
    // The cards stand 12 pixels in from the pane's edges; the map keeps a gap of 8 from them.
    constexpr double kCardEdge = 12;
    constexpr double kGap = 8;
    double top = 0;
    double bottom = h;
    double right = w;
    if (badge_) top = kCardEdge + badge_->height() + kGap;
    if (bottomCard_) bottom = h - kCardEdge - bottomCard_->sizeHint().height() - kGap;
    if (zoomColumn_) right = w - kCardEdge - zoomColumn_->width() - kGap;
    // A pane too small for its cards fits the map into the whole of it.
    if (bottom - top < h / 3 || right < w / 2) return QRectF(0, 0, w, h);
    return QRectF(0, top, right, bottom - top);
}

void MapImagePane::fitImagePaneToView(double w, double h) {
    if (width_ < 1 || height_ < 1) return;
    const QRectF free = freeViewArea(w, h);
    const double s =
        std::min(std::max(free.width() / width_, 0.0), free.height() / height_) * kPaneFitShare;
    QTransform t;
    t.translate(free.left() + (free.width() - width_ * s) / 2,
                free.top() + (free.height() - height_ * s) / 2);
    t.scale(s, s);
    setView(t);
    // Must follow setView, which clears the flag as it does for a view chosen by the user.
    followsSize_ = true;
}

// Keeps the map point under the centre in place. The transform acts on a point from the last call
// to the first: p goes to the origin, is scaled, then lands on c. With c = (500, 400), p = (300,
// 200) and scale 2 times 1.5, p maps to (0, 0) and back to (500, 400). At a scale limit the map
// stands still.
void MapImagePane::zoomImagePaneAboutCentre(double factor) {
    const QPointF c =
        (width() > 0 && height() > 0) ? QPointF(width() / 2.0, height() / 2.0) : QPointF(0, 0);
    const QPointF p = viewportToScene(c);
    const double s = std::clamp(scale() * factor, kPaneMinScale, kPaneMaxScale);
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(s, s);
    t.translate(-p.x(), -p.y());
    setView(t);
}

// A view that cannot be inverted returns the point unchanged.
QPointF MapImagePane::viewportToScene(QPointF view) const {
    bool invertible = false;
    const QTransform inverse = view_.inverted(&invertible);
    return invertible ? inverse.map(view) : view;
}

// Positions outside the map are ignored, while its edges count as inside: x equal to width_ is
// accepted.
void MapImagePane::addPointAtViewPosition(QPointF view) {
    const QPointF p = viewportToScene(view);
    if (p.x() < 0 || p.y() < 0 || p.x() > width_ || p.y() > height_) return;
    if (actions_.addPoint) actions_.addPoint(PixelPoint{p.x(), p.y()});
}

// Goes from the last point to the first because later pins are painted over earlier ones, so the
// topmost wins. The box runs 22 to each side of the tip, 50 above and 4 below, a little beyond the
// drawn pin: a tip at (100, 100) takes x from 78 up to 122 and y from 50 up to 104.
std::optional<int> MapImagePane::hitTestPointPin(QPointF view) const {
    for (int i = static_cast<int>(points_.size()) - 1; i >= 0; --i) {
        const QPointF at = view_.map(QPointF(points_[i].x, points_[i].y));
        if (at.x() - 22 <= view.x() && view.x() < at.x() + 22 && at.y() - 50 <= view.y() &&
            view.y() < at.y() + 4)
            return i;
    }
    return std::nullopt;
}

// A tap beside the pins while a point is selected only ends the selection; it takes another tap to
// add a point. A tap on a pin selects it and, where pairs can be deleted, opens its sheet.
void MapImagePane::tapAt(QPointF view) {
    const auto hit = hitTestPointPin(view);
    if (!hit) {
        if (selectedPoint()) {
            setSelectedPoint(std::nullopt);
        } else {
            addPointAtViewPosition(view);
        }
        return;
    }
    setSelectedPoint(*hit);
    if (actions_.deletePair) openPointSheet(*hit);
}

void MapImagePane::openPointSheet(int index) {
    // Without a navigator above the pane (the pane shown on its own) the pin stays selected.
    if (!framework::Navigator::maybeOf(this)) return;
    // The sheet's callbacks may run after the pane is gone, so they hold a guarded pointer instead
    // of `this`.
    QPointer<MapImagePane> self(this);
    framework::showAppBottomSheet(this, [self, index](QWidget* parent) -> QWidget* {
        auto* box = new QWidget(parent);
        auto* layout = new QVBoxLayout(box);
        auto* move = new QToolButton(box);
        move->setObjectName(QStringLiteral("mouza-point-sheet-move"));
        move->setText(QStringLiteral("পয়েন্ট সরান\nহাতল ধরে টেনে সরান"));
        auto* remove = new QToolButton(box);
        remove->setObjectName(QStringLiteral("mouza-point-sheet-delete"));
        remove->setText(QStringLiteral("পয়েন্ট জোড়া মুছুন"));
        // Each entry: its icon, then its title (and subtitle), across the sheet.
        const std::pair<QToolButton*, const char*> entries[] = {{move, "open_with"},
                                                                {remove, "delete"}};
        for (const auto& [entry, glyph] : entries) {
            entry->setIcon(paneIcon(glyph, QColor(0xFF334155), 24));
            entry->setIconSize(QSize(24, 24));
            entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            entry->setAutoRaise(true);
            entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        }
        layout->addWidget(move);
        layout->addWidget(remove);
        // Only closes the sheet: tapAt has already selected the point, so its handle is there to
        // be dragged.
        QObject::connect(move, &QToolButton::clicked, box, [box] {
            if (auto* nav = framework::Navigator::maybeOf(box)) nav->pop();
        });
        QObject::connect(remove, &QToolButton::clicked, box, [box, self, index] {
            if (auto* nav = framework::Navigator::maybeOf(box)) nav->pop();
            if (!self) return;
            if (self->actions_.deletePair) self->actions_.deletePair(index);
            // After a deletion the old index may name another point or none, so the selection is
            // dropped.
            self->setSelectedPoint(std::nullopt);
        });
        return box;
    });
}

// `delta` is in widget pixels, so the point is shifted in the view and mapped back: at scale 4 a
// drag of 8 pixels moves it by 2 map pixels. Past the map's edge the point stays on the edge,
// unlike a new point, which is refused there.
void MapImagePane::dragSelectedBy(QPointF delta) {
    const auto index = selectedPoint();
    if (!index) return;
    const PixelPoint& point = points_[static_cast<std::size_t>(*index)];
    const QPointF view = view_.map(QPointF(point.x, point.y)) + delta;
    const QPointF p = viewportToScene(view);
    const PixelPoint moved{std::clamp(p.x(), 0.0, double(width_)),
                           std::clamp(p.y(), 0.0, double(height_))};
    // `moved` is complete before this call, since the callback may replace the list that `point`
    // refers to.
    if (actions_.movePoint) actions_.movePoint(*index, moved);
}

// Derives the overlays from points, selection, view and pane size, and may run as often as needed.
// Call it after changing any of these.
void MapImagePane::syncOverlayWidgets() {
    const int count = static_cast<int>(points_.size());
    if (scaleLabel_) scaleLabel_->setText(paneScaleLabel(scale()));
    if (undoButton_) undoButton_->setEnabled(count > 0);
    if (badgeTitle_) {
        badgeCount_->setText(formatBengaliDigits(QString::number(count)));
        // Leaves 24 for the outer margins and 60 for the zoom column, up to 460: a pane of 400
        // gives 316, one of 1000 gives 460, one below 84 gives 0. From 316 the texts get 246 less
        // the chip's width.
        const int badgeWidth = std::max(0, std::min(width() - 24 - 60, 460));
        // Title and subtitle take at most two lines each, cut with an ellipsis.
        const int textWidth =
            std::max(1, badgeWidth - 20 - 30 - 20 - badgeChip_->sizeHint().width());
        const auto twoLines = [textWidth](QLabel* label, const QString& text) {
            const kit::ElidedLines laid = kit::elidedLines(text, label->font(), textWidth, 2);
            // Only a text that was cut gets fixed line breaks; a text that fits is left to the
            // label's own word wrap.
            label->setText(laid.cut ? laid.lines.join(QLatin1Char('\n')) : text);
        };
        twoLines(badgeTitle_, imageStepHintTitle(count));
        twoLines(badgeSubtitle_, imageStepHintSubtitle());
        badgeChip_->setPointCount(count);
        // The width is fixed before the height is adjusted, because the wrapped labels' height
        // depends on it.
        badge_->setFixedWidth(badgeWidth);
        badge_->adjustSize();
    }
    if (stepBar_) {
        // The step forward opens from the second point on.
        std::function<void()> next;
        // Stays empty below two points or without a callback, which closes the step in setState.
        if (count >= 2 && actions_.next) next = actions_.next;
        stepBar_->setState(selectedPoint().has_value(), std::move(next));
    }
    if (bottomHint_) {
        bottomHint_->setText(selectedPoint() ? QStringLiteral("হাতল টেনে সরান")
                                             : QStringLiteral("চেপে ধরে পয়েন্ট দিন"));
    }
    if (handle_) {
        if (const auto index = selectedPoint()) {
            const PixelPoint& p = points_[static_cast<std::size_t>(*index)];
            // One handle serves all points, so its object name tells which point it holds now.
            handle_->setObjectName(QStringLiteral("handle-%1").arg(*index));
            handle_->setPosition(view_.map(QPointF(p.x, p.y)));
            handle_->show();
            // Raised before the zoom column, the bottom card and the badge, which are raised after
            // it and so stay on top of it.
            handle_->raise();
        } else {
            handle_->hide();
        }
    }
    if (zoomColumn_) {
        zoomColumn_->move(width() - 12 - zoomColumn_->width(),
                          (height() - zoomColumn_->height()) / 2);
        zoomColumn_->raise();
    }
    if (bottomCard_) {
        // The step's hint wraps on a narrow pane: the bar takes the height its width needs.
        const int barWidth = std::max(0, width() - 24);
        // heightForWidth is -1 for a widget whose height does not depend on its width, so the size
        // hint serves as the lower bound.
        const int cardHeight =
            stepBar_ ? std::max(stepBar_->sizeHint().height(), stepBar_->heightForWidth(barWidth))
                     : bottomCard_->sizeHint().height();
        // The hint card leaves the zoom column its room; the step's bar runs across the pane.
        const int right = stepBar_ ? 12 : 72;
        // In a pane 400 wide the step's bar gets 376 pixels and the hint card 316.
        bottomCard_->setGeometry(12, height() - 12 - cardHeight, std::max(0, width() - 12 - right),
                                 cardHeight);
        bottomCard_->raise();
    }
    if (badge_) badge_->raise();
}

void MapImagePane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The fitted view follows the pane's size until the user zooms or moves the map: the first
    // size a pane gets while its screen is laid out can be a sliver of the final one.
    // The cards are laid out for the new size first: the fit keeps the map clear of them.
    syncOverlayWidgets();
    // The fit leaves followsSize_ set, so the next resize fits again; a pane without area is
    // skipped.
    if (followsSize_ && width() > 0 && height() > 0) fitImagePaneToView(width(), height());
}

// Paints from back to front: ground, map, detail, pins, loupe. The view transform applies to map
// and detail only; pins are placed in widget pixels and keep their size at any zoom.
void MapImagePane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF0B1220));
    p.save();
    p.setTransform(view_, true);
    // Drawn smooth until a map pixel covers one and a half screen pixels; beyond that the map's
    // own pixels show, sharp, as the user zooms in to place a point.
    const double axis =
        std::max(std::hypot(view_.m11(), view_.m12()), std::hypot(view_.m21(), view_.m22()));
    // At a device pixel ratio of 2 a view scale of 0.7 gives 1.4 and is smoothed; 0.8 gives 1.6
    // and shows the pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform, axis * devicePixelRatioF() < 1.5);
    if (!image_.isNull()) p.drawImage(QRectF(0, 0, width_, height_), image_);
    if (detailRect_ && !detailImage_.isNull()) {
        // The same rule for the detail, counted in its own pixels: one that came back smaller
        // than its part of the view is enlarged, and shows sharp once enlarged enough.
        const double detailAxis = axis * detailRect_->width() / detailImage_.width();
        // A detail 1024 pixels wide over 250 map pixels at scale 4 gives 4 x 250 / 1024, about
        // 0.98, so it is smoothed.
        p.setRenderHint(QPainter::SmoothPixmapTransform,
                        detailAxis * devicePixelRatioF() < 1.5);
        p.drawImage(*detailRect_, detailImage_);
    }
    p.restore();
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
        const QPointF at = view_.map(QPointF(points_[i].x, points_[i].y));
        // Moves the pin's box so that its tip at (19, 45) lies on the point. The first point has
        // colour 0 and number 1.
        paintPin(p, at - QPointF(19, 45), i, i + 1, 1.0);
    }
    // The magnifier: the map around the point at 2.6 times its on-screen size.
    std::optional<QPointF> focus = magnifier_;
    // A held press decides where the loupe looks; otherwise, during a handle drag, it follows the
    // selected point as last set by setPoints, which may lag behind the mouse or stop at the map's
    // edge.
    if (!focus && handleDragging_) {
        if (const auto index = selectedPoint()) {
            const PixelPoint& point = points_[static_cast<std::size_t>(*index)];
            focus = view_.map(QPointF(point.x, point.y));
        }
    }
    if (focus && !image_.isNull()) {
        // Centred on the focus but 8 pixels clear of the sides. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow, in panes
        // narrower than 176.
        const double left =
            std::clamp(focus->x() - 80, 8.0, std::max(8.0, width() - kMagnifierSize - 8));
        // The loupe ends 30 pixels above the focus so the hand does not cover it, or starts 30
        // below when there is no room: a focus at y = 300 gives 110 to 270, one at y = 150 gives
        // 180 to 340.
        const double top = focus->y() - 190 >= 8 ? focus->y() - 190 : focus->y() + 30;
        const QRectF loupe(left, top, kMagnifierSize, kMagnifierSize);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // A soft shadow under the loupe, a little below it: rings that fade outwards.
        p.setPen(Qt::NoPen);
        // The rings overlap, so their faint alphas add up towards the loupe and thin out to a
        // single layer at the rim.
        for (int ring = 6; ring >= 1; --ring) {
            p.setBrush(QColor(0, 0, 0, 10));
            p.drawEllipse(loupe.translated(0, 3).adjusted(-ring, -ring, ring, ring));
        }
        QPainterPath circle;
        circle.addEllipse(loupe);
        p.setClipPath(circle);
        p.fillRect(loupe, QColor(0xFF0B1220));
        QTransform t;
        t.translate(loupe.center().x(), loupe.center().y());
        t.scale(kMagnifierZoom, kMagnifierZoom);
        t.translate(-focus->x(), -focus->y());
        // The left factor acts first: view_ takes the map to the widget, then t enlarges around
        // the focus and brings it to the loupe's centre. At a view scale of 2 the loupe shows the
        // map at 5.2. Pins and detail are not drawn in it, so no pin hides the spot.
        p.setTransform(view_ * t, true);
        p.drawImage(QRectF(0, 0, width_, height_), image_);
        // Restoring also drops the round clip, which would cut away the outer half of the 4-pixel
        // border drawn next.
        p.restore();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(accent_, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(loupe);
        const QPointF c = loupe.center();
        // A wide dark pass under a narrow white one keeps the cross readable on light and dark
        // maps. The arms start 4 pixels from the centre and leave the dot free.
        for (const auto& [pen, width] :
             {std::pair{QColor(0, 0, 0, 204), 4.5}, std::pair{QColor(Qt::white), 2.2}}) {
            p.setPen(QPen(pen, width, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(4, 0), c + QPointF(19, 0));
            p.drawLine(c - QPointF(4, 0), c - QPointF(19, 0));
            p.drawLine(c + QPointF(0, 4), c + QPointF(0, 19));
            p.drawLine(c - QPointF(0, 4), c - QPointF(0, 19));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 204));
        p.drawEllipse(c, 2.4, 2.4);
        p.setBrush(accent_);
        p.drawEllipse(c, 1.6, 1.6);
        p.restore();
    }
}

// A left press ends as a pan, a long press or a tap, told apart by panned_ and longPressing_.
// pressPoint_ stays put to measure the slop, while lastPoint_ moves along to give each pan step.
void MapImagePane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    panned_ = false;
    longPressing_ = false;
    pressPoint_ = lastPoint_ = event->position();
    longPress_->start();
}

void MapImagePane::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPointF now = event->position();
    // Once the magnifier is open the mouse aims it, and the map no longer pans until the release.
    if (longPressing_) {
        magnifier_ = now;
        update();
        return;
    }
    // Tested only until the first pan step, so returning to the start does not turn a pan back
    // into a tap.
    if (!panned_ && (now - pressPoint_).manhattanLength() < kTapSlop) return;
    panned_ = true;
    longPress_->stop();
    // lastPoint_ is still the press position at the first step, so the travel held back by the
    // slop is included and the map stays under the cursor.
    const QPointF delta = now - lastPoint_;
    lastPoint_ = now;
    QTransform t = view_;
    t = t * QTransform::fromTranslate(delta.x(), delta.y());
    // The image with its margin never leaves the view: it either covers the whole view along an
    // axis or, when it is smaller than the view there, stays wholly inside it.
    const double s = scale();
    // a puts the map's near margin on the view's near edge, b the far margin on the far edge;
    // which is smaller depends on the zoom, hence min and max. Leaving the margin aside, a map
    // 4000 wide in a view of 1000 may shift from -3000 to 0 at scale 1, and from 0 to 600 at scale
    // 0.1.
    const auto within = [s](double shift, double view, double extent) {
        const double a = kPanePanMargin * s;
        const double b = view - s * (extent + kPanePanMargin);
        return std::clamp(shift, std::min(a, b), std::max(a, b));
    };
    setView(QTransform(t.m11(), t.m12(), t.m21(), t.m22(), within(t.dx(), width(), width_),
                       within(t.dy(), height(), height_)));
}

void MapImagePane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    longPress_->stop();
    // A long press places the point where the button is released, so the user can aim with the
    // loupe first. It skips the pin hit test, so a point can be set close to an existing pin.
    if (longPressing_) {
        longPressing_ = false;
        magnifier_.reset();
        addPointAtViewPosition(event->position());
        update();
        return;
    }
    if (!panned_) tapAt(event->position());
}

// A usual wheel notch is 120 units and scales by 1.1: two notches give 1.21, half a notch about
// 1.05. Purely horizontal scrolling has no vertical steps and is ignored. The map point under the
// cursor stays there, by the same transform as in zoomImagePaneAboutCentre.
void MapImagePane::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    const QPointF at = event->position();
    const QPointF p = viewportToScene(at);
    const double s = std::clamp(scale() * std::pow(1.1, steps), kPaneMinScale, kPaneMaxScale);
    QTransform t;
    t.translate(at.x(), at.y());
    t.scale(s, s);
    t.translate(-p.x(), -p.y());
    setView(t);
}

}  // namespace quillmark::georef
