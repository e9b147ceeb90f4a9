/*
 * Shows an update offer as a modal route. showUpdatePrompt pushes the route, whose buildContent
 * takes a picture of the navigator, blurs it and joins a barrier and a body in one layer. Each
 * transition step then runs from applyContentTransition through the layer, fading the barrier in
 * and sliding the body up. The offer's blocking flag decides whether the barrier reacts to a
 * press, whether the plain body has a close button and whether a guard refuses to pop the route.
 */
#include "shell/gate/update_sheet.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/app_keys.h"
#include "shell/gate/backdrop_blur.h"

namespace quillmark {

// The blurred and darkened copy of what lies below; a tap on it closes a dismissible sheet.
class UpdateSheetBarrier : public QWidget {
  public:
    // The route is borrowed, not owned, and has to outlive any mouse press that reaches this
    // widget.
    UpdateSheetBarrier(QImage blurred, bool dismissible, framework::Route* route, QWidget* parent)
        : QWidget(parent), blurred_(std::move(blurred)), dismissible_(dismissible), route_(route) {
        framework::setKey(this, QStringLiteral("update-sheet-barrier"));
        // The picture is blended over what lies beneath while it fades in, so Qt should not paint
        // a background in between.
        setAttribute(Qt::WA_NoSystemBackground);
        if (dismissible_) setAccessibleName(QStringLiteral("বন্ধ করুন"));
    }

    void setProgress(double progress) {
        progress_ = progress;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double shown = std::clamp(progress_, 0.0, 1.0);
        // Without a picture only the shade is drawn, and the sheet still works.
        if (!blurred_.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setOpacity(shown);
            p.drawImage(rect(), blurred_);
            // Left at the fading value, the opacity would weaken the shade a second time: at half
            // progress its alpha would be 0.105 instead of 0.21.
            p.setOpacity(1.0);
        }
        QColor shade(0, 0, 0);
        shade.setAlphaF(static_cast<float>(UpdateSheetRoute::kShade * shown));
        p.fillRect(rect(), shade);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Accepted even when nothing closes, so that the press does not travel on to the parent
        // widgets.
        event->accept();
        // The pop is asked of the navigator, not of this route, so it must be the current one or
        // the request could reach another route.
        if (!dismissible_ || !route_->isCurrent()) return;
        if (framework::Navigator* nav = route_->navigator()) nav->maybePop();
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

  private:
    QImage blurred_;
    bool dismissible_;
    framework::Route* route_;
    double progress_ = 0;
};

// The full-window layer: the barrier, and the body at the bottom centre.
class UpdateSheetLayer : public QWidget {
  public:
    UpdateSheetLayer(UpdateSheetBarrier* barrier, QWidget* body, QWidget* parent)
        : QWidget(parent), barrier_(barrier), body_(body) {
        framework::setKey(this, QStringLiteral("update-sheet"));
        barrier_->setParent(this);
        body_->setParent(this);
        // The barrier fills the whole layer, so the body has to lie above it to be seen and to get
        // its clicks.
        body_->raise();
    }

    void setProgress(double progress) {
        progress_ = progress;
        barrier_->setProgress(progress);
        placeBody();
    }

  protected:
    // The progress is remembered in the layer so that a resize in the middle of the transition
    // puts the body back at the same stage.
    void resizeEvent(QResizeEvent*) override {
        barrier_->setGeometry(rect());
        placeBody();
    }

  private:
    void placeBody() {
        const int width = std::min(UpdateSheetRoute::kMaxBodyWidth, this->width());
        // A body with wrapped text grows taller as it gets narrower, so its height is asked for
        // the width chosen above.
        int height =
            body_->hasHeightForWidth() ? body_->heightForWidth(width) : body_->sizeHint().height();
        // A body that asks for more than the window's height gets just that height, which keeps
        // its top edge inside.
        height = std::clamp(height, 0, this->height());
        const int x = (this->width() - width) / 2;
        // Slides up from one full body height below its place.
        const double hidden = 1.0 - std::clamp(progress_, 0.0, 1.0);
        // In a layer 800 high with a body of 300, progress 0.25 leaves 0.75 hidden and puts the
        // top at 500 + 225 = 725; at progress 1 it rests at 500.
        const int y = this->height() - height + static_cast<int>(std::lround(hidden * height));
        body_->setGeometry(x, y, width, height);
    }

    UpdateSheetBarrier* barrier_;
    QWidget* body_;
    double progress_ = 0;
};

namespace {

// The offer's body until the updates layer supplies its own: the version and its notes.
QWidget* plainOfferBody(QWidget* parent, const UpdateOffer& offer) {
    const framework::ThemeData& theme = framework::themeOf(parent);
    auto* body = new QWidget(parent);
    framework::setKey(body, QStringLiteral("update-offer-body"));
    // Without its own background the body would let the blurred picture show through.
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, theme.sheetBackground);
    body->setPalette(palette);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto* version = new QLabel(
        QStringLiteral("Quillmark %1").arg(QString::fromStdString(offer.appEntry.version)), body);
    framework::setKey(version, QStringLiteral("update-offer-version"));
    QFont font(theme.fontFamily);
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    version->setFont(font);
    layout->addWidget(version);
    if (!offer.appEntry.changelog.empty()) {
        auto* notes = new QLabel(QString::fromStdString(offer.appEntry.changelog), body);
        framework::setKey(notes, QStringLiteral("update-offer-changelog"));
        notes->setWordWrap(true);
        layout->addWidget(notes);
    }
    // A required update gets no close button here, in line with the guard that refuses to pop its
    // route.
    if (!offer.blocking) {
        auto* close = new QPushButton(QStringLiteral("বন্ধ করুন"), body);
        framework::setKey(close, QStringLiteral("update-offer-close"));
        QObject::connect(close, &QPushButton::clicked, close,
                         [close] { framework::closeModal(close); });
        layout->addWidget(close, 0, Qt::AlignRight);
    }
    return body;
}

}  // namespace

// The base class is initialised before offer_, so offer.blocking is read before the offer is
// moved; the constructor body has to use offer_. The route's own barrier colour is transparent
// because the sheet paints its own shade.
UpdateSheetRoute::UpdateSheetRoute(UpdateOffer offer)
    : framework::ModalRoute(framework::RouteSettings{QStringLiteral("/update"), {}},
                            QColor(Qt::transparent), !offer.blocking, kTransition,
                            framework::Curves::linear),
      offer_(std::move(offer)) {
    // A required update can be neither put off nor gone back from: only the offer's own buttons
    // close it.
    if (offer_.blocking) requiredGuard_ = addPopGuard([] { return false; });
}

QWidget* UpdateSheetRoute::buildContent(QWidget* parent) {
    // What lies below, captured before this route's page is shown.
    QImage below;
    // Without a navigator the picture stays null, and so does its blurred copy.
    if (framework::Navigator* nav = navigator()) below = nav->grab().toImage();
    auto* barrier =
        new UpdateSheetBarrier(backdropBlurred(below, kBlurSigma), !offer_.blocking, this, parent);
    QWidget* body = nullptr;
    // The builder may be unset or may answer null; the plain body steps in for both.
    if (const UpdateOfferBodyBuilder& build = updateOfferBodyBuilder())
        body = build(parent, offer_);
    if (!body) body = plainOfferBody(parent, offer_);
    layer_ = new UpdateSheetLayer(barrier, body, parent);
    return layer_;
}

// The content takes the whole area, as the layer itself places the body at the bottom.
QRect UpdateSheetRoute::contentGeometry(const QRect& area, QWidget*) const {
    return area;
}

void UpdateSheetRoute::applyContentTransition(QWidget* content, const QRect& settled,
                                              double progress) {
    // The content stays at its settled place throughout; the movement happens inside the layer.
    content->setGeometry(settled);
    // The route's own curve is linear; the sheet picks its curve by direction.
    eased_ = isActive() ? framework::Curves::easeOutCubic.transform(progress)
                        : framework::Curves::easeInCubic.transform(progress);
    // The layer belongs to the widget tree, and the QPointer turns null when it is destroyed, so a
    // later step does nothing.
    if (layer_) layer_->setProgress(eased_);
}

framework::Future<void> showUpdatePrompt(QWidget* context, const AppUpdateEntry& appEntry,
                                         bool blocking,
                                         const std::optional<WindowsUpdateEntry>& windowsEntry) {
    framework::Navigator* nav = rootNavigatorKey().currentState();
    // The context serves only as a fallback when the root navigator's key has no state.
    if (!nav) nav = framework::Navigator::maybeOf(context, true);
    if (!nav) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::logic_error("no navigator for the update sheet")));
    }
    UpdateOffer offer{appEntry, blocking, windowsEntry};
    // The route's result is dropped, so callers learn only that the sheet has closed.
    return nav->push(std::make_shared<UpdateSheetRoute>(std::move(offer)))
        .then([](const std::any&) {});
}

}  // namespace quillmark
