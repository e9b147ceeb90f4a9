/*
 * Shows the working preview of a map with its zoom controls, before/after divider, error and
 * progress layers, and a card for exporting the result. `ScrScreen` holds the shared state:
 * gestures and buttons call into it, and the `refresh` methods copy its current values into the
 * widgets. The canvas paints from the screen's job, recipe and view, drawing a whole-page cleaned
 * image first and sharper tiles over it as they become available. The panel places its layers by
 * hand over the canvas, so it repeats that placement after each resize of the area and at the end
 * of each refresh.
 */
#include "tools/map_scrubber/scr_preview_panel.h"

#include <QCoreApplication>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QVBoxLayout>
#include <cmath>
#include <cstdint>

#include "framework/keys.h"
#include "maps/sources/map_source.h"
#include "shell/common/bengali_qstring.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/progress_ring.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::mapscrubber {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A 6-high rounded bar filled to its fraction.
class FractionBar : public QWidget {
  public:
    explicit FractionBar(QWidget* parent) : QWidget(parent) { setFixedHeight(6); }
    void setFraction(double fraction) {
        // Values outside the range are pinned, so 1.3 fills the bar and -0.2 empties it. The
        // property exposes the pinned value to code that sees only a plain widget.
        fraction_ = std::clamp(fraction, 0.0, 1.0);
        setProperty("fraction", fraction_);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0xE7, 0xEB));
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        p.setBrush(kitColor(kScrAccent));
        // The fill is measured from the left edge over the full track: at width 200 and fraction
        // 0.25 it covers 50.
        p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 3, 3);
    }

  private:
    double fraction_ = 0;
};

// A small dark translucent pill with a white text.
QWidget* pillLabel(QWidget* parent, const QString& text, const QString& key) {
    auto* label = scrPill(parent, text, 12, kitweight::semibold, Qt::white,
                          QStringLiteral("background:rgba(15,27,45,184);border-radius:10px;"
                                         "padding:3px 8px;"),
                          key);
    // The pill stands in no layout, so it has to take its size from its text here.
    label->adjustSize();
    return label;
}

// The band the divider is dragged by: an accent circle with left-right arrows.
class DividerHandle : public QWidget {
  public:
    explicit DividerHandle(QWidget* parent) : QWidget(parent) {
        setCursor(Qt::SizeHorCursor);
        // The band is wider than the 34-wide circle to give the pointer more to grab.
        // `placeOverlays` relies on this width when it centres the band with an offset of 22.
        setFixedWidth(44);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Centred in the band: at width 44 the circle starts 5 from the left, whatever the height
        // of the area.
        const QRectF circle((width() - 34) / 2.0, (height() - 34) / 2.0, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(kitColor(kScrAccent));
        p.drawEllipse(circle);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = circle.center();
        p.drawLine(QPointF(c.x() - 8, c.y()), QPointF(c.x() + 8, c.y()));
        // Each arrow head is two strokes running 4 back from the tip and 4 up or down, which gives
        // 45 degree barbs.
        p.drawLine(QPointF(c.x() - 8, c.y()), QPointF(c.x() - 4, c.y() - 4));
        p.drawLine(QPointF(c.x() - 8, c.y()), QPointF(c.x() - 4, c.y() + 4));
        p.drawLine(QPointF(c.x() + 8, c.y()), QPointF(c.x() + 4, c.y() - 4));
        p.drawLine(QPointF(c.x() + 8, c.y()), QPointF(c.x() + 4, c.y() + 4));
    }
};

ToolIconButton* zoomButton(QWidget* parent, const char* icon, const QString& tooltip,
                           const QString& key, std::function<void()> onTap) {
    auto* button = new ToolIconButton(scrIcon(icon, kitColor(kScrInk)), std::move(onTap), tooltip,
                                      std::nullopt, parent);
    button->setFixedSize(38, 38);
    framework::setKey(button, key);
    scrMarkIcon(button, icon);
    return button;
}

}  // namespace

// ---- canvas ----

ScrPreviewCanvas::ScrPreviewCanvas(ScrScreen& screen, QWidget* parent)
    : QWidget(parent), screen_(screen) {
    framework::setKey(this, QStringLiteral("scr-preview-canvas"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Without this grab Qt sends no pinch gestures to the widget, and the `QEvent::Gesture` branch
    // of `event` would stay idle.
    grabGesture(Qt::PinchGesture);
    // A revision asks for a repaint directly instead of going through `repaintIfChanged`, because
    // a newly rendered tile changes nothing in that method's signature.
    revision_ = screen_.previewRevision().listen([this] { update(); });
}

// The page in canvas coordinates: a page of 800 × 600 at zoom 1.5 and offset (10, 20) covers 1200
// × 900 from (10, 20). All painting of the page is laid out on this rectangle.
QRectF ScrPreviewCanvas::pageRect() const {
    const ScrPreviewView& view = screen_.view();
    const QSizeF page = screen_.pageSize();
    return QRectF(view.offset, QSizeF(page.width() * view.zoom, page.height() * view.zoom));
}

QImage ScrPreviewCanvas::imageOf(const mapfolders::ScrImagePtr& image, bool keep) {
    // Without `keep` the result borrows the bytes of `image` and is valid only while that image
    // lives. This suits a tile that is drawn at once and spares a copy for each tile in each
    // paint.
    if (!keep) {
        return QImage(image->rgba.data(), image->width, image->height, image->width * 4,
                      QImage::Format_RGBA8888);
    }
    // The whole-page image is converted once and reused by later paints. The deep copy makes the
    // cached `QImage` independent of the shared image, which the job may replace or release.
    if (image.get() != cleanedKey_) {
        cleanedKey_ = image.get();
        cleaned_ = QImage(image->rgba.data(), image->width, image->height, image->width * 4,
                          QImage::Format_RGBA8888)
                       .copy();
    }
    return cleaned_;
}

void ScrPreviewCanvas::paintUncleaned(QPainter& painter, const QRectF& page,
                                      const QRectF& visible) {
    const ScrPreviewPtr& job = screen_.job();
    // A source that can paint itself draws straight into the page at the screen's pixel density,
    // so it is not limited to the resolution of the preview pixels. Other sources, and a null one,
    // fall through to the stored base image.
    if (auto* native = dynamic_cast<mapsources::MapSource*>(job->source().get())) {
        native->paint(painter, page, visible, devicePixelRatioF());
        return;
    }
    const std::vector<std::uint8_t>& pixels = job->basePixels();
    // A disposed job has emptied its base pixels, and then there is nothing to draw.
    if (pixels.empty()) return;
    // The buffer's address serves as the cache key, so the base image is copied again when the job
    // presents a different buffer and not on each paint.
    if (pixels.data() != baseKey_) {
        baseKey_ = pixels.data();
        base_ = QImage(pixels.data(), job->width(), job->height(), job->width() * 4,
                       QImage::Format_RGBA8888)
                    .copy();
    }
    // The base image has the preview's own size and is stretched to the zoomed page, hence the
    // smooth scaling.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(page, base_);
}

void ScrPreviewCanvas::paintCleaned(QPainter& painter, const QRectF& page, const QRectF& visible) {
    const ScrRecipe& recipe = screen_.recipe();
    const ScrPreviewPtr& job = screen_.job();
    // A pale backdrop shows where the page became transparent.
    if (mapfolders::isTransparentOutput(recipe.output)) {
        // This has to be filled before the image is drawn, since it shows through the transparent
        // pixels. Only the visible part of the page is filled, which matters at high zoom.
        painter.fillRect(page.intersected(visible), QColor(0xF1, 0xF5, 0xF9));
    }
    // While the first cleaned image is still being made, the uncleaned page is shown in its place,
    // so the view does not go blank.
    if (recipe.needsCleaning() && job->cleanedImage()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(page, imageOf(job->cleanedImage()));
        // The tiles go on top of the whole-page image, so places whose tile is not there yet still
        // show the coarser cleaned page.
        paintCleanedTiles(painter, page, visible);
    } else {
        paintUncleaned(painter, page, visible);
    }
}

void ScrPreviewCanvas::paintCleanedTiles(QPainter& painter, const QRectF& page,
                                         const QRectF& visible) {
    // A copy of the pointer, not a reference, keeps the job alive until the loop ends.
    const ScrPreviewPtr job = screen_.job();
    if (!job || job->disposed() || !job->source()) return;
    // The tile order and the renderer belong to one job and are made anew when the job changes.
    // The weak pointer lets the old job be freed; once it is, `lock` yields null and the
    // comparison fails as it should.
    if (tilesJob_.lock() != job) {
        tilesJob_ = job;
        tileOrder_ = std::make_shared<ScrTileCacheOrder>();
        // Without a factory in the options the renderer stays empty. Cached tiles are still drawn
        // then, but no new ones are requested.
        tileRenderer_ = screen_.options().tileRenderers
                            ? screen_.options().tileRenderers(job->source())
                            : ScrTileRenderer();
    }
    const QSizeF sourceSize = screen_.pageSize();
    const auto tiles =
        visibleCleanedTiles(page, visible, sourceSize, job->source()->isPdf(), job->width());
    int requested = 0;
    for (const ScrTileRequest& tile : tiles) {
        const auto& cache = job->detailImages();
        // A cached tile is drawn where its source rectangle falls on the zoomed page. The job's
        // map holds the pixels during the call, so they can be borrowed without a copy.
        if (auto found = cache.find(tile.key); found != cache.end()) {
            painter.drawImage(mapSourceRectToCanvas(page, sourceSize, tile.source),
                              imageOf(found->second, false));
            continue;
        }
        // A tile is passed over when nothing can render it, when it is already pending, or when
        // either limit is reached. The loop goes on instead of stopping, because tiles further
        // along may be cached and still have to be drawn.
        if (!tileRenderer_ || job->pendingDetailKeys().count(tile.key) ||
            static_cast<int>(job->pendingDetailKeys().size()) >= kScrTilesInFlightLimit ||
            requested >= kScrTileRequestsPerPaint) {
            continue;
        }
        ++requested;
        // The render may finish after the screen is gone, so the callback holds only a weak flag
        // and checks it before touching the raw `owner` pointer. On a live screen the new revision
        // leads to another paint, which can draw the finished tile and request further ones.
        const std::weak_ptr<bool> alive = screen_.aliveFlag();
        ScrScreen* owner = &screen_;
        renderCleanedPreviewTile(job, tile, screen_.recipe(), tileRenderer_,
                                 screen_.session()->engine(), tileOrder_, [owner, alive] {
                                     auto flag = alive.lock();
                                     if (flag && *flag) owner->bumpPreviewRevision();
                                 });
    }
}

void ScrPreviewCanvas::repaintIfChanged() {
    const ScrPreviewView& view = screen_.view();
    // The signature joins what the painting takes from the job's identity, the recipe and the
    // view. Two refreshes with equal values cost no repaint, while a moved divider or a changed
    // offset does cause one.
    const std::string signature =
        std::to_string(reinterpret_cast<std::uintptr_t>(screen_.job().get())) + "|" +
        screen_.recipe().toJson().dump() + "|" + std::to_string(view.zoom) + "|" +
        std::to_string(view.offset.x()) + "," + std::to_string(view.offset.y()) + "|" +
        (view.compare ? "c" : "-") + std::to_string(view.split);
    if (signature == signature_) return;
    signature_ = signature;
    update();
}

void ScrPreviewCanvas::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The job can be disposed while the canvas is still visible; its buffers are gone by then, so
    // nothing is painted.
    if (!screen_.job() || screen_.job()->disposed()) return;
    const QRectF page = pageRect();
    const QRectF visible(rect());
    // The shadow is the page moved down 2 and grown by 1 on each side. For a page from y 10 to 110
    // it runs from 11 to 113, so 3 show below, 1 at each side and none above once the white page
    // covers it.
    painter.fillRect(page.translated(0, 2).adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 33));
    painter.fillRect(page, Qt::white);
    if (!screen_.view().compare) {
        paintCleaned(painter, page, visible);
        return;
    }
    // The split is a fraction of the canvas width, not of the page: at width 600 and split 0.4 the
    // divider stands at 240, wherever the page has been panned.
    const double x = screen_.view().split * width();
    // Each half is painted with the full page rectangle under its own clip, so both images line up
    // at the divider. Restoring in between matters: the left clip would otherwise still apply and
    // cut away the right half.
    painter.save();
    painter.setClipRect(QRectF(0, 0, x, height()));
    paintUncleaned(painter, page, QRectF(0, 0, x, height()));
    painter.restore();
    painter.save();
    painter.setClipRect(QRectF(x, 0, width() - x, height()));
    paintCleaned(painter, page, QRectF(x, 0, width() - x, height()));
    painter.restore();
    // Drawn last and outside both clips, so the 2-wide line is centred on the split and covers the
    // seam.
    painter.fillRect(QRectF(x - 1, 0, 2, height()), kitColor(kScrAccent));
}

void ScrPreviewCanvas::resizeEvent(QResizeEvent*) {
    screen_.layoutPreview(QSizeF(size()));
}

void ScrPreviewCanvas::mousePressEvent(QMouseEvent* event) {
    // A fresh press sets its own anchor, so a restart left over from an earlier pinch must not
    // reset it on the first move.
    dragRestarts_ = false;
    screen_.previewGestureStart(event->position());
}

void ScrPreviewCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Moves that arrive during a pinch are ignored, because they would pan the page against the
    // pinch's own focal point.
    if (!(event->buttons() & Qt::LeftButton) || pinching_) return;
    // The finger left on the glass after a pinch drags on from where it stands, at the zoom the
    // pinch reached.
    if (dragRestarts_) {
        dragRestarts_ = false;
        screen_.previewGestureStart(event->position());
        return;
    }
    // A scale of 1.0 keeps the zoom of the gesture's start, so the drag only pans.
    screen_.previewGestureUpdate(event->position(), 1.0);
}

void ScrPreviewCanvas::mouseDoubleClickEvent(QMouseEvent*) {
    screen_.fitPreview();
}

bool ScrPreviewCanvas::event(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
        // A gesture event may carry something other than a pinch; the base class deals with it.
        if (pinch == nullptr) return QWidget::event(event);
        // The view works in canvas coordinates, so the pinch centre is converted before it is used
        // as the focal point.
        const QPointF focal = mapFromGlobal(pinch->centerPoint());
        gestures->accept(pinch);
        // The end of a pinch carries no usable point once a finger has left: the view stays
        // where the last update put it.
        if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled) {
            pinching_ = false;
            dragRestarts_ = true;
            return true;
        }
        // The second condition also starts the gesture when the first event seen is already an
        // update. Otherwise the scale would be applied to an anchor from some earlier gesture.
        if (pinch->state() == Qt::GestureStarted || !pinching_) {
            pinching_ = true;
            screen_.previewGestureStart(focal);
        }
        // The total factor counts from the start of the pinch, as does the anchor set by
        // `previewGestureStart`. The factor of a single step would lose the zoom reached so far.
        screen_.previewGestureUpdate(focal, pinch->totalScaleFactor());
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture) {
            pinchScale_ = 1;
            screen_.previewGestureStart(gesture->position());
        } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Trackpad zoom arrives as increments, which are multiplied up to a factor since the
            // start: two steps of 0.1 give 1.1 and then 1.21. The screen thus gets the same kind
            // of scale as from a touch pinch.
            pinchScale_ *= 1 + gesture->value();
            screen_.previewGestureUpdate(gesture->position(), pinchScale_);
        }
        return true;
    }
    return QWidget::event(event);
}

// ---- panel ----

ScrPreviewPanel::ScrPreviewPanel(ScrScreen& screen, QWidget* parent)
    : QWidget(parent), screen_(screen) {
    framework::setKey(this, QStringLiteral("scr-preview-panel"));
    auto* column = new QVBoxLayout(this);
    // The bottom margin is 10 larger than the others because `paintEvent` ends the card that far
    // above the widget's lower edge.
    column->setContentsMargins(1, 1, 1, 11);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 8, 8);
    headerRow->setSpacing(8);
    auto* icon = scrIconLabel(header, "image", kitColor(kScrAccent), 20);
    headerRow->addWidget(icon);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(1);
    title_ = scrText(header, QString(), 14, kitweight::semibold, kitColor(kScrInk),
                     QStringLiteral("scr-preview-title"));
    status_ = scrText(header, QString(), 12, kitweight::regular, kitColor(kScrGrey),
                      QStringLiteral("scr-preview-status"));
    status_->setMaxLines(2);
    titles->addWidget(title_);
    titles->addWidget(status_);
    headerRow->addLayout(titles, 1);
    zoomGroup_ = new QWidget(header);
    framework::setKey(zoomGroup_, QStringLiteral("scr-zoom-group"));
    auto* zoomRow = new QHBoxLayout(zoomGroup_);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->setSpacing(4);
    zoomRow->addWidget(
        zoomButton(zoomGroup_, "remove", QStringLiteral("জুম আউট"), QStringLiteral("scr-zoom-out"),
                   [this] { screen_.zoomToPercent(screen_.view().zoomPercent() - 20); }));
    zoomText_ = scrText(zoomGroup_, QString(), 13, kitweight::semibold, kitColor(kScrInk),
                        QStringLiteral("scr-zoom-text"));
    zoomText_->setTextAlignment(Qt::AlignCenter);
    // The fixed width keeps the buttons beside it from shifting when the number gains or loses a
    // digit.
    zoomText_->setFixedWidth(50);
    zoomRow->addWidget(zoomText_);
    zoomRow->addWidget(
        zoomButton(zoomGroup_, "add", QStringLiteral("জুম ইন"), QStringLiteral("scr-zoom-in"),
                   [this] { screen_.zoomToPercent(screen_.view().zoomPercent() + 20); }));
    zoomRow->addWidget(zoomButton(zoomGroup_, "fit_screen", QStringLiteral("স্ক্রিনে ফিট করুন"),
                                  QStringLiteral("scr-zoom-fit"),
                                  [this] { screen_.fitPreview(); }));
    headerRow->addWidget(zoomGroup_);
    column->addWidget(header);

    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("scrPreviewArea"));
    area_->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the grey does not spread to the layers inside it.
    area_->setStyleSheet(QStringLiteral("QWidget#scrPreviewArea{background:#EEF1F4;}"));
    // The children of the area are not in a layout. `eventFilter` watches for its resize and
    // places them again.
    area_->installEventFilter(this);
    canvas_ = new ScrPreviewCanvas(screen_, area_);

    empty_ = new QWidget(area_);
    framework::setKey(empty_, QStringLiteral("scr-preview-empty"));
    // The hint covers the whole area and takes no clicks itself.
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setAlignment(Qt::AlignCenter);
    auto* badge = new QLabel(empty_);
    badge->setFixedSize(56, 56);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background:white;border-radius:28px;"));
    badge->setPixmap(scrIcon("upload", kitColor(kScrAccent), 26).pixmap(26, 26));
    scrMarkIcon(badge, "upload");
    emptyColumn->addWidget(badge, 0, Qt::AlignHCenter);
    auto* ready =
        scrText(empty_, QStringLiteral("প্রিভিউ প্রস্তুত"), 15, kitweight::semibold, kitColor(kScrInk));
    ready->setTextAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(ready);
    auto* hint = scrText(empty_, QStringLiteral("PDF, JPG অথবা PNG ফাইল নিন"), 12,
                         kitweight::regular, kitColor(kScrGrey));
    hint->setTextAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(hint);

    before_ = pillLabel(area_, QStringLiteral("আগে"), QStringLiteral("scr-before"));
    after_ = pillLabel(area_, QStringLiteral("পরে"), QStringLiteral("scr-after"));
    divider_ = new DividerHandle(area_);
    framework::setKey(divider_, QStringLiteral("scr-divider"));
    // The handle only paints itself; its dragging is handled in `eventFilter`, where both the
    // divider and the canvas can be reached.
    divider_->installEventFilter(this);

    error_ = new QWidget(area_);
    framework::setKey(error_, QStringLiteral("scr-error-card"));
    // White behind the card only: a plain "background" rule would reach the retry button too
    // and paint over its fill.
    error_->setProperty("scrBox", QStringLiteral("error"));
    error_->setAttribute(Qt::WA_StyledBackground);
    error_->setStyleSheet(QStringLiteral("QWidget[scrBox=\"error\"]{background:white;}"));
    auto* errorColumn = new QVBoxLayout(error_);
    errorColumn->setAlignment(Qt::AlignCenter);
    // Tight enough that the retry button stands whole in the shortest view area.
    errorColumn->setContentsMargins(20, 4, 20, 4);
    errorColumn->setSpacing(4);
    auto* warning = scrIconLabel(error_, "warning", kitColor(kitcolor::danger), 30);
    errorColumn->addWidget(warning, 0, Qt::AlignHCenter);
    auto* errorTitle = scrText(error_, QStringLiteral("ফাইলটি প্রসেস করা যায়নি"), 15,
                               kitweight::semibold, kitColor(kScrInk));
    errorTitle->setTextAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorTitle);
    errorText_ = scrText(error_, QString(), 13, kitweight::regular, kitColor(kScrSlate),
                         QStringLiteral("scr-error-text"));
    errorText_->setTextAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorText_);
    auto* retry = new ToolPrimaryButton(
        QStringLiteral("আবার চেষ্টা করুন"), QIcon(), [this] { screen_.retry(); },
        kitColor(kScrAccent), error_);
    framework::setKey(retry, QStringLiteral("scr-retry"));
    retry->setMaximumWidth(260);
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);

    progress_ = new QWidget(area_);
    framework::setKey(progress_, QStringLiteral("scr-progress-layer"));
    progress_->setAttribute(Qt::WA_StyledBackground);
    progress_->setStyleSheet(QStringLiteral("background:rgba(255,255,255,219);"));
    // The card is a child of the layer, so it is shown and hidden with it. `placeOverlays` sets
    // its width and centres it.
    progressCard_ = new QWidget(progress_);
    framework::setKey(progressCard_, QStringLiteral("scr-progress-card"));
    // Styled by a property, which keeps the card's key.
    progressCard_->setProperty("scrBox", QStringLiteral("progress"));
    progressCard_->setAttribute(Qt::WA_StyledBackground);
    progressCard_->setStyleSheet(
        QStringLiteral("QWidget[scrBox=\"progress\"]{background:white;border:1px solid "
                       "#E0E3DE;border-radius:16px;}"));
    auto* progressColumn = new QVBoxLayout(progressCard_);
    progressColumn->setContentsMargins(16, 14, 16, 14);
    progressColumn->setSpacing(6);
    // The turning ring says work runs even while the fraction stands still.
    auto* spinner = new ProgressRing(progressCard_, 30, kitColor(kScrAccent), 3);
    framework::setKey(spinner, QStringLiteral("scr-progress-spinner"));
    progressColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    progressTitle_ = scrText(progressCard_, QString(), 14, kitweight::bold, kitColor(kScrInk),
                             QStringLiteral("scr-progress-title"));
    progressDetail_ = scrText(progressCard_, QString(), 12, kitweight::regular, kitColor(kScrSlate),
                              QStringLiteral("scr-progress-detail"));
    progressBar_ = new FractionBar(progressCard_);
    framework::setKey(progressBar_, QStringLiteral("scr-progress-bar"));
    progressPercent_ = scrText(progressCard_, QString(), 12, kitweight::semibold,
                               kitColor(kScrAccent), QStringLiteral("scr-progress-percent"));
    progressColumn->addWidget(progressTitle_);
    progressColumn->addWidget(progressDetail_);
    progressColumn->addWidget(progressBar_);
    progressColumn->addWidget(progressPercent_);
    // The area takes all the height that the header and the footer leave.
    column->addWidget(area_, 1);

    auto* footer = new QWidget(this);
    footer->setFixedHeight(30);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(12, 0, 12, 0);
    footerRow->setSpacing(6);
    auto* crop = scrIconLabel(footer, "crop", kitColor(kScrGrey), 14);
    footerRow->addWidget(crop);
    footerSize_ = scrText(footer, QString(), 12, kitweight::semibold, kitColor(kScrSlate),
                          QStringLiteral("scr-footer-size"));
    footerSize_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    footerRow->addWidget(footerSize_, 1);
    footerDpi_ = scrText(footer, QString(), 12, kitweight::semibold, kitColor(kScrSlate),
                         QStringLiteral("scr-footer-dpi"));
    footerDpi_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerRow->addWidget(footerDpi_);
    footerPage_ = scrText(footer, QString(), 12, kitweight::regular, kitColor(kScrSlate),
                          QStringLiteral("scr-footer-page"));
    footerPage_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerRow->addWidget(footerPage_);
    column->addWidget(footer);
}

void ScrPreviewPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kitColor(kScrHairline), 1));
    p.setBrush(Qt::white);
    // The half-pixel inset puts the 1-wide outline on whole pixels instead of blurring it over
    // two. At the bottom a further 10 are left free, which the layout's lower margin allows for.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -10.5), 18, 18);
}

bool ScrPreviewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize) {
        placeOverlays();
    } else if (watched == divider_) {
        // The band lies over the preview and the preview still hears it: a drag that sets off
        // sideways moves the divider, one that sets off up or down pans the page, and a double
        // tap or a trackpad zoom there acts as on the page itself.
        if (event->type() == QEvent::MouseButtonPress) {
            // Global positions are used because the handle moves under the pointer during the
            // drag. Positions relative to the handle would shift with it and spoil the distances.
            const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
            dividerPress_ = at;
            dividerPressX_ = at.x();
            dividerDrag_ = DividerDrag::undecided;
            // The page gesture is anchored at the press, before the direction is known. If the
            // drag turns out to be a pan, the page follows from the point first touched.
            screen_.previewGestureStart(canvas_->mapFromGlobal(at));
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!(mouse->buttons() & Qt::LeftButton)) return true;
            const QPointF at = mouse->globalPosition();
            if (dividerDrag_ == DividerDrag::undecided) {
                // The first real movement settles the direction for the rest of the drag: (5, 3)
                // moves the divider, (2, 6) pans the page, and a tie such as (4, 4) goes to the
                // divider.
                const QPointF moved = at - dividerPress_;
                if (moved.isNull()) return true;
                dividerDrag_ = std::abs(moved.x()) >= std::abs(moved.y()) ? DividerDrag::divider
                                                                          : DividerDrag::pan;
            }
            if (dividerDrag_ == DividerDrag::divider) {
                // The screen is given the step since the last move, so the reference has to
                // advance each time. A pointer going from 100 to 110 to 125 sends 10 and then 15;
                // without the next line it would send 25.
                screen_.dragDivider(at.x() - dividerPressX_);
                dividerPressX_ = at.x();
            } else {
                screen_.previewGestureUpdate(canvas_->mapFromGlobal(at), 1.0);
            }
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            screen_.fitPreview();
            return true;
        }
        if (event->type() == QEvent::NativeGesture) {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            // The canvas reads the gesture's local position, which here is relative to the handle,
            // so the event is rebuilt with a position mapped to the canvas. `sendEvent` delivers
            // it before returning, which is why it may live on the stack.
            QNativeGestureEvent passed(gesture->gestureType(), gesture->pointingDevice(),
                                       gesture->fingerCount(),
                                       canvas_->mapFromGlobal(gesture->globalPosition()),
                                       gesture->scenePosition(), gesture->globalPosition(),
                                       gesture->value(), gesture->delta());
            QCoreApplication::sendEvent(canvas_, &passed);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScrPreviewPanel::placeOverlays() {
    const QRect all = area_->rect();
    canvas_->setGeometry(all);
    empty_->setGeometry(all);
    error_->setGeometry(all);
    progress_->setGeometry(all);
    // The card keeps 12 free on each side within bounds of 120 and 270: an area 200 wide gives
    // 176, one 400 wide gives 270, and one 100 wide gives 120.
    const int cardWidth = std::min(270, std::max(120, all.width() - 24));
    progressCard_->setFixedWidth(cardWidth);
    // The height follows from the fixed width and the current texts, so it must be worked out
    // before the card is centred by it.
    progressCard_->adjustSize();
    progressCard_->move((all.width() - cardWidth) / 2,
                        (all.height() - progressCard_->height()) / 2);
    before_->adjustSize();
    // The right pill is placed by its own width, which therefore has to be current first: in an
    // area 400 wide, a pill of 40 starts at 352.
    after_->adjustSize();
    before_->move(8, 8);
    after_->move(all.width() - after_->width() - 8, 8);
    // The canvas fills the area, so this is the same point at which it draws the dividing line,
    // rounded to a whole pixel. The band starts 22 to its left, half its width.
    const int x = static_cast<int>(std::lround(all.width() * screen_.view().split));
    divider_->setGeometry(x - 22, 0, 44, all.height());
}

void ScrPreviewPanel::refresh() {
    const ScrPreviewPtr& job = screen_.job();
    // A new job is fitted at the next layout, also when the viewport keeps its size.
    if (job && canvas_->width() > 0 && canvas_->height() > 0) {
        screen_.layoutPreview(QSizeF(canvas_->size()));
    }
    // The chain stops at a missing job or source, so the page texts below are reached only with a
    // PDF that is open.
    const bool pdf = job && job->source() && job->source()->isPdf();
    const ScrPreviewView& view = screen_.view();
    title_->setText(view.compare ? QStringLiteral("আগে / পরে") : QStringLiteral("লাইভ প্রিভিউ"));
    if (!job) {
        status_->setText(QStringLiteral("ফাইল নেওয়ার পর এখানে দেখা যাবে"));
    } else if (!pdf) {
        status_->setText(QStringLiteral("ছবি প্রস্তুত"));
    } else {
        status_->setText(QStringLiteral("পৃষ্ঠা ") + kitNumberText(screen_.page()) +
                         QStringLiteral(" · প্রস্তুত"));
    }
    zoomGroup_->setVisible(static_cast<bool>(job));
    zoomText_->setText(kitNumberText(view.zoomPercent()) + QStringLiteral("%"));

    empty_->setVisible(!job);
    canvas_->setVisible(static_cast<bool>(job));
    // The pills and the handle need both a job and comparing mode; a view left in comparing mode
    // shows none of them without a job.
    const bool comparing = job && view.compare;
    before_->setVisible(comparing);
    after_->setVisible(comparing);
    divider_->setVisible(comparing);
    const std::string& error = screen_.errorText();
    // The error text doubles as the switch: the card is visible exactly while there is a text to
    // show.
    error_->setVisible(!error.empty());
    errorText_->setText(qs(error));
    const auto& progress = screen_.progress();
    progress_->setVisible(progress.has_value());
    if (progress) {
        progressTitle_->setText(qs(progress->title));
        progressDetail_->setText(qs(progress->detail));
        // The member is used here as the type the constructor gave it, so whatever is assigned to
        // `progressBar_` must stay a `FractionBar`.
        static_cast<FractionBar*>(progressBar_)->setFraction(progress->fraction);
        // Rounded to the nearest whole percent, so 0.456 reads as 46.
        progressPercent_->setText(kitNumberText(std::lround(progress->fraction * 100)) +
                                  QStringLiteral("%"));
    }
    // The widget raised last ends up on top. The progress layer thus covers the error card, which
    // covers the handle and the pills, and all of them lie over the canvas.
    before_->raise();
    after_->raise();
    divider_->raise();
    error_->raise();
    progress_->raise();

    const auto plan = screen_.plan();
    if (job && plan) {
        // The output's pixel size and DPI in Latin digits, as image programs show them.
        footerSize_->setText(qs(formatGroupedInt(plan->width)) + QStringLiteral(" × ") +
                             qs(formatGroupedInt(plan->height)) + QStringLiteral(" px"));
        footerDpi_->setText(qs(formatDpiText(plan->dpi)) + QStringLiteral(" DPI"));
    } else {
        footerSize_->setText(QStringLiteral("0 × 0 px"));
        // Without a plan the footer shows the recipe's own DPI, with 300 standing in for zero or a
        // negative value.
        const int dpi = screen_.recipe().dpi;
        footerDpi_->setText(QString::number(dpi <= 0 ? 300 : dpi) + QStringLiteral(" DPI"));
    }
    footerPage_->setVisible(pdf);
    if (pdf) {
        footerPage_->setText(QStringLiteral("পৃষ্ঠা ") + kitNumberText(screen_.page()) +
                             QStringLiteral("/") + kitNumberText(screen_.pageCount()));
    }
    // Placement waits until the texts are set, since the card and the pills are sized by them. It
    // also moves the handle to a split changed since the last refresh.
    placeOverlays();
    canvas_->repaintIfChanged();
}

// ---- download card ----

ScrDownloadCard::ScrDownloadCard(ScrScreen& screen, QWidget* parent)
    : ScrStateCard(screen, parent) {
    framework::setKey(this, QStringLiteral("scr-download-card"));
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    auto* shield = scrIconLabel(this, "verified_user", kitColor(kScrGreen), 24);
    top->addWidget(shield);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(
        scrText(this, QStringLiteral("ফাইল প্রস্তুত"), 15, kitweight::semibold, kitColor(kScrInk)));
    texts->addWidget(scrText(this, QStringLiteral("সঠিক অনুপাত ও নির্বাচিত DPI বজায় থাকবে"), 12,
                             kitweight::regular, kitColor(kScrGrey)));
    top->addLayout(texts, 1);
    content()->addLayout(top);
    content()->addSpacing(10);
    // Made without a label or action; `refresh` supplies both, as they depend on the output format
    // and on whether the screen is busy.
    main_ = new ToolPrimaryButton(QString(), scrIcon("download", Qt::white), nullptr,
                                  kitColor(kScrAccent), this);
    framework::setKey(main_, QStringLiteral("scr-download-main"));
    scrMarkIcon(main_, "download");
    content()->addWidget(main_);
    // An empty holder keeps the place for the button that `refresh` makes. Hiding the holder also
    // removes the gap above the button, which is the holder's own margin.
    allHolder_ = new QWidget(this);
    auto* allColumn = new QVBoxLayout(allHolder_);
    allColumn->setContentsMargins(0, 8, 0, 0);
    content()->addWidget(allHolder_);
    quality_ = new QWidget(this);
    framework::setKey(quality_, QStringLiteral("scr-quality"));
    auto* qualityColumn = new QVBoxLayout(quality_);
    qualityColumn->setContentsMargins(0, 10, 0, 0);
    qualityColumn->setSpacing(6);
    qualityColumn->addWidget(scrText(quality_, QStringLiteral("ফাইল সাইজ কমান"), 13,
                                     kitweight::semibold, kitColor(kScrSlate)));
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    const std::vector<std::pair<double, QString>> kQualities{{0.8, QStringLiteral("উচ্চমান")},
                                                             {0.6, QStringLiteral("মাঝারি")},
                                                             {0.4, QStringLiteral("ছোট ফাইল")}};
    for (const auto& [quality, label] : kQualities) {
        // Rounding guards against a product that lands just below a whole number. The result
        // serves both the label and the key, so 0.8 gives `scr-quality-80`.
        const long long percent = std::llround(quality * 100);
        auto* inner = new QWidget(quality_);
        inner->setObjectName(QStringLiteral("scrQualityChip"));
        inner->setAttribute(Qt::WA_StyledBackground);
        inner->setStyleSheet(
            QStringLiteral("QWidget#scrQualityChip{border:1px solid #C7D2FE;border-radius:12px;}"));
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(6, 6, 6, 6);
        column->setSpacing(0);
        auto* big = scrText(inner, kitNumberText(percent) + QStringLiteral("%"), 15,
                            kitweight::bold, kitColor(kScrAccent));
        big->setTextAlignment(Qt::AlignCenter);
        auto* small = scrText(inner, label, 11, kitweight::regular, kitColor(kScrSlate));
        small->setTextAlignment(Qt::AlignCenter);
        column->addWidget(big);
        column->addWidget(small);
        auto* chip = new PressableCard(inner, nullptr, 12, quality_);
        // The property carries the exact fraction to `refresh`, which builds the tap action from
        // it and needs no second table of qualities.
        chip->setProperty("quality", quality);
        framework::setKey(chip, QStringLiteral("scr-quality-%1").arg(percent));
        chips->addWidget(chip, 1);
        qualityChips_.push_back(chip);
    }
    qualityColumn->addLayout(chips);
    content()->addWidget(quality_);
}

void ScrDownloadCard::refresh() {
    const ScrRecipe& recipe = screen_.recipe();
    const bool idle = !screen_.busy();
    main_->setLabel(qs(std::string(dataOf(recipe.output).downloadLabel)));
    // An empty callback while the screen is busy keeps the button from starting another export.
    // The main button passes 1.0, where the chips pass their lower qualities.
    main_->setAction(idle ? PressableCard::Callback([this] { screen_.exportCurrentPage(1.0); })
                          : PressableCard::Callback());
    const bool manyPages = screen_.pageCount() > 1;
    allHolder_->setVisible(manyPages);
    const QString label = recipe.output == ScrOutput::pdf ? QStringLiteral("সব পৃষ্ঠা PDF")
                                                          : QStringLiteral("সব পৃষ্ঠা ZIP");
    // The button is rebuilt only when its wording changes, as when the output switches between PDF
    // and another format. Other refreshes keep the existing widget.
    if (manyPages && label != allLabel_) {
        // Deleting the widget also takes it out of the holder's layout, so the new button does not
        // end up beside the old one.
        delete all_;
        all_ = new ToolSecondaryButton(
            label, scrIcon("folder_zip", kitColor(kScrAccent)),
            [this] { screen_.exportAllScrubPages(); }, kitColor(kScrAccent), allHolder_);
        framework::setKey(all_, QStringLiteral("scr-download-all"));
        scrMarkIcon(all_, "folder_zip");
        allHolder_->layout()->addWidget(all_);
        allLabel_ = label;
    }
    // The reduced qualities are offered for JPG output only.
    quality_->setVisible(recipe.output == ScrOutput::jpg);
    for (PressableCard* chip : qualityChips_) {
        const double quality = chip->property("quality").toDouble();
        // The actions are set anew on each refresh, so the chips follow the busy state like the
        // main button. Each callback holds its own copy of the quality, which stays valid after
        // the loop.
        chip->setOnTap(
            idle ? PressableCard::Callback([this, quality] { screen_.exportCurrentPage(quality); })
                 : PressableCard::Callback());
    }
}

}  // namespace quillmark::mapscrubber
