/*
 * Draws the update check card and runs its checks, keeping the phase, the known offer, the
 * installed version and the last check time as the card's own state. A click or a key press enters
 * checkNow, which asks the environment's functions for a result and a check time, stores them and
 * calls refresh to push the state into the child widgets. An outcome without an offer passes
 * through showOutcome, whose timer later returns the card to idle. Since answers arrive
 * asynchronously, the callbacks test that the card still exists before they touch it. The shadow
 * is a sibling widget and the frosted backdrop a snapshot, so both are renewed when the card
 * moves, resizes, is shown or hidden, or changes parent.
 */
#include "shell/catalogue/update_check_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>
#include <vector>

#include "framework/animation_controller.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "framework/timer.h"
#include "framework/tween.h"
#include "shell/catalogue/catalogue_glyphs.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/catalogue/update_card_pieces.h"
#include "shell/gate/backdrop_blur.h"
#include "shell/gate/update_sheet.h"
#include "shell/kits/ink_overlay.h"
#include "shell/kits/kit_style.h"
#include "shell/settings/release_control_restore.h"

namespace quillmark {

namespace {

// How long an up-to-date or failed outcome stays on the card before it returns to idle. The
// default snack bar lasts a second longer than this.
constexpr std::chrono::milliseconds kResetDelay{3000};
constexpr std::chrono::milliseconds kMessageDuration{4000};

// Idle and checking share the theme's primary colour, so the accent changes just for an outcome: a
// fixed green for success, the theme's error colour for failure.
QColor accentFor(home::CheckState status, const framework::ThemeData& theme) {
    switch (status) {
        case home::CheckState::upToDate:
            return QColor(0x43, 0xA0, 0x47);
        case home::CheckState::failed:
            return theme.error;
        case home::CheckState::idle:
        case home::CheckState::checking:
            break;
    }
    return theme.primary;
}

// The subtitle: a new text cross-fades over the one before it (220 ms, motion-adjusted); the
// text it fades from is kept in the "fadingFrom" property until the fade ends.
class CrossFadeLabel : public QLabel {
  public:
    // Takes ownership of look: its font and palette are copied and the label is then deleted, so
    // the caller must not use it afterwards. The fade starts at 1.0, which means no fade is
    // running.
    explicit CrossFadeLabel(QLabel* look, QWidget* parent)
        : QLabel(parent),
          fade_(1.0, std::chrono::milliseconds(220), framework::Curves::linear, this) {
        setFont(look->font());
        setPalette(look->palette());
        setTextFormat(Qt::PlainText);
        delete look;
        // Each step of the fade repaints the label. At the end the old text is dropped, which
        // sends paintEvent back to the plain QLabel path.
        fadeListener_ = fade_.listen([this] {
            if (fade_.value() >= 1.0) {
                previous_.clear();
                setProperty("fadingFrom", QString());
            }
            update();
        });
    }
    ~CrossFadeLabel() override {
        // The listener captures this, so it is released before the fade it listens to is disposed.
        fadeListener_.reset();
        fade_.dispose();
    }

    // The new text is set at once and just its drawing fades, so text() returns the new wording
    // even in mid-fade. A call during a running fade starts again from the text that was coming
    // in; the older one is dropped.
    void setTextFading(const QString& next) {
        // An unchanged text returns early, so repeated refreshes neither restart a running fade
        // nor blink.
        if (next == text()) return;
        const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(220));
        // With nothing to fade from, or with motion reduced to a zero duration, the text switches
        // in one step.
        if (text().isEmpty() || duration.count() == 0) {
            previous_.clear();
            setProperty("fadingFrom", QString());
            setText(next);
            fade_.jumpTo(1.0);
            return;
        }
        // The old text must be saved before setText replaces it.
        previous_ = text();
        setProperty("fadingFrom", previous_);
        setText(next);
        // Jump to 0 first, so that the run to 1 covers the whole fade even when the previous one
        // was still under way.
        fade_.jumpTo(0.0);
        fade_.setDuration(duration);
        fade_.setTarget(1.0);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        const double t = fade_.value();
        if (previous_.isEmpty() || t >= 1.0) {
            QLabel::paintEvent(event);
            return;
        }
        // Both texts are drawn by hand in the same rectangle with complementary opacities: at t =
        // 0.25 the old one has 0.75 and the new one 0.25.
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        // QLabel's own alignment and wrapping are repeated here, so the text does not jump when
        // the fade ends and QLabel draws it again.
        const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
        painter.setOpacity(1.0 - t);
        painter.drawText(contentsRect(), flags, previous_);
        painter.setOpacity(t);
        painter.drawText(contentsRect(), flags, text());
    }

  private:
    framework::ImplicitValue<double> fade_;
    framework::ListenerHandle fadeListener_;
    QString previous_;
};

// The card's soft shadow: #1A2B1F at 10 %, 12 down, blurred 26, drawn as rounded rings whose
// strength falls off towards the blur's edge.
class CardShadow : public QWidget {
  public:
    static constexpr int kBlur = 26;
    static constexpr int kDown = 12;
    static constexpr double kRadius = 20;

    explicit CardShadow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("update-check-shadow"));
        // The shadow reaches past the card and lies over the parent's area, so it must let clicks
        // through to what is there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    // The card's rectangle in this widget.
    QRectF cardRect() const {
        // Undoes the growth and shift that placeShadow applies: 13 px in from the left and right,
        // 1 px from the top (13 - 12) and 25 px from the bottom (13 + 12). The two must change
        // together.
        return QRectF(rect()).adjusted(kBlur / 2.0, kBlur / 2.0 - kDown, -kBlur / 2.0,
                                       -kBlur / 2.0 - kDown);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Rings from the blur's outer edge inwards, each adding a little: the shade is strongest
        // under the card and fades out over the blur.
        // Only around the card: its frosted fill lets the page through, not a shade.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath card;
        card.addRoundedRect(cardRect(), kRadius, kRadius);
        p.setClipPath(outside.subtracted(card));
        // The shade is the card's rectangle moved 12 px down. Grown by the largest ring, 13 px, it
        // exactly fills this widget, so no ring is cut off at an edge.
        const QRectF shade = cardRect().translated(0, kDown);
        constexpr int kSteps = 13;
        for (int i = kSteps; i >= 1; --i) {
            // With a blur of 26 and 13 steps, grow equals i: the rings reach from 13 px down to 1
            // px beyond the shade. A point near the shade is covered by more rings than one
            // further out, which makes the falloff.
            const double grow = kBlur / 2.0 * i / kSteps;
            QColor c(0x1A, 0x2B, 0x1F);
            c.setAlphaF(static_cast<float>(0.1 / kSteps * 1.4));
            p.setBrush(c);
            p.drawRoundedRect(shade.adjusted(-grow, -grow, grow, grow), kRadius + grow,
                              kRadius + grow);
        }
    }
};

}  // namespace

// The shared environment is created on first use and never deleted. A card copies from it when it
// is constructed, so later changes reach new cards but not existing ones.
UpdateCardEnvironment& updateCardEnvironment() {
    static auto* environment = new UpdateCardEnvironment();
    return *environment;
}

// Reads the package first and the check time second, turning a failure of either read into an
// empty AppVersionInfo, so the returned future does not fail because of them.
framework::Future<AppVersionInfo> loadAppVersionInfo(
    std::function<framework::Future<std::optional<QDateTime>>()> lastCheckTime) {
    // The version and the recorded check are shown together or not at all: when either read
    // fails (a package answer that cannot be read counts as a failure), the card keeps what it
    // showed before, so it never pairs a check time with a missing version or the other way
    // round.
    auto package =
        installedPackageInfo()
            .then([](const std::optional<InstalledPackage>& read) { return read; })
            .catchError([](std::exception_ptr) { return std::optional<InstalledPackage>(); });
    return package.then(
        [lastCheckTime = std::move(lastCheckTime)](const std::optional<InstalledPackage>& read) {
            if (!read) return framework::readyFuture(AppVersionInfo{});
            AppVersionInfo info;
            // Version "2.4.1" with build "57" becomes "2.4.1 (57)". An empty version leaves
            // versionText at its default.
            if (!read->version.empty()) {
                info.versionText = QString::fromStdString(read->version) + QStringLiteral(" (") +
                                   QString::fromStdString(read->buildNumber) + QStringLiteral(")");
            }
            // Without a time source the version is delivered alone.
            if (!lastCheckTime) return framework::readyFuture(info);
            return lastCheckTime()
                .then([info](const std::optional<QDateTime>& time) {
                    AppVersionInfo known = info;
                    known.lastCheck = time;
                    return known;
                })
                .catchError([](std::exception_ptr) { return AppVersionInfo{}; });
        });
}

UpdateOffer updateOfferOf(const UpdateCheckResult& result) {
    UpdateOffer offer;
    offer.appEntry = promptEntryOf(result);
    offer.blocking = result.mandatory;
    offer.windowsEntry = result.windowsEntry;
    return offer;
}

namespace {

// Fills each empty function from the shared environment and then from a built-in default.
// Afterwards all six can be called, so the card uses them without testing for empty ones.
UpdateCardEnvironment withDefaults(UpdateCardEnvironment env) {
    const UpdateCardEnvironment& shared = updateCardEnvironment();
    if (!env.loadVersionInfo) env.loadVersionInfo = shared.loadVersionInfo;
    if (!env.checkForUpdate) env.checkForUpdate = shared.checkForUpdate;
    if (!env.lastCheckTime) env.lastCheckTime = shared.lastCheckTime;
    if (!env.showUpdateDialog) env.showUpdateDialog = shared.showUpdateDialog;
    if (!env.startTimer) env.startTimer = shared.startTimer;
    if (!env.showMessage) env.showMessage = shared.showMessage;
    // The program hands in the service's checker; without it no manifest can be read.
    if (!env.checkForUpdate) {
        // The empty result makes checkNow report a failed check, not an up-to-date app.
        env.checkForUpdate = [] {
            return framework::readyFuture(std::optional<UpdateCheckResult>());
        };
    }
    // This must be settled before loadVersionInfo, whose default below captures a copy of
    // lastCheckTime.
    if (!env.lastCheckTime) {
        env.lastCheckTime = [] { return framework::readyFuture(std::optional<QDateTime>()); };
    }
    if (!env.loadVersionInfo) {
        env.loadVersionInfo = [lastCheck = env.lastCheckTime] {
            return loadAppVersionInfo(lastCheck);
        };
    }
    if (!env.showUpdateDialog) {
        env.showUpdateDialog = [](QWidget* context, const UpdateOffer& offer) {
            return showUpdatePrompt(context, offer.appEntry, offer.blocking, offer.windowsEntry);
        };
    }
    if (!env.startTimer) {
        env.startTimer = [](std::chrono::milliseconds delay, std::function<void()> callback) {
            std::shared_ptr<framework::Timer> timer =
                framework::Timer::once(delay, std::move(callback));
            // The returned function cancels the timer and shares its ownership, so the timer stays
            // in existence as long as the card keeps that function.
            return std::function<void()>([timer] { timer->cancel(); });
        };
    }
    if (!env.showMessage) {
        env.showMessage = [](QWidget* context, const QString& message) {
            framework::MessageHost* host = framework::MessageHost::maybeOf(context);
            // Without a message host around the card the message is dropped silently; the card's
            // own texts still show the outcome.
            if (!host) return;
            // The current message is hidden first, so the newest outcome does not wait behind an
            // older one.
            host->hideCurrentSnackBar();
            framework::SnackBar bar;
            bar.message = message;
            bar.duration = kMessageDuration;
            host->showSnackBar(std::move(bar));
        };
    }
    return env;
}

}  // namespace

UpdateCheckCard::UpdateCheckCard(QWidget* parent)
    : UpdateCheckCard(UpdateCardEnvironment(), parent) {}

UpdateCheckCard::UpdateCheckCard(UpdateCardEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(withDefaults(std::move(environment))) {
    framework::setKey(this, QStringLiteral("update-check-card"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // build must come before refresh, which writes into the child widgets created there.
    build();
    refresh();
    std::weak_ptr<bool> alive = alive_;
    QPointer<UpdateCheckCard> self(this);
    // The version arrives later, so the card first appears without it and is refreshed when it is
    // known.
    env_.loadVersionInfo().then([alive, self](const AppVersionInfo& info) {
        if (alive.expired() || !self) return;
        self->versionText_ = info.versionText;
        // A missing time does not erase lastCheck_, which a check finished in the meantime may
        // already have set.
        if (info.lastCheck) self->lastCheck_ = info.lastCheck;
        self->refresh();
    });
}

UpdateCheckCard::~UpdateCheckCard() {
    *alive_ = false;
    // Stops a pending return to idle from outliving the card.
    cancelReset();
    // The shadow is a child of the card's parent, so Qt does not delete it along with the card.
    if (shadow_) shadow_->deleteLater();
}

void UpdateCheckCard::build() {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setSpacing(14);
    badge_ = new UpdateStatusBadge(this);
    framework::setKey(badge_, QStringLiteral("update-check-badge"));
    row->addWidget(badge_);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    title_ = catalogueLabel(QString(), 15, 700, theme.palette.ink, this);
    framework::setKey(title_, QStringLiteral("update-check-title"));
    // The inner label is made without a parent because CrossFadeLabel just copies its look and
    // deletes it.
    subtitle_ = new CrossFadeLabel(
        catalogueLabel(QString(), 12, 400, theme.palette.mutedText, nullptr), this);
    framework::setKey(subtitle_, QStringLiteral("update-check-subtitle"));
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    arrow_ =
        new CatalogueGlyphView(CatalogueGlyph::arrowForward, 14, theme.palette.mutedText, this);
    row->addWidget(arrow_, 0, Qt::AlignVCenter);
    newBadge_ = new UpdateNewBadge(this);
    row->addWidget(newBadge_, 0, Qt::AlignVCenter);
    column->addLayout(row);

    rows_ = new UpdateVersionRows(this);
    column->addWidget(rows_);

    // The four animations of the card: the idle halo breathes back and forth, the refresh mark
    // turns while a check runs, the success mark pops in, and a found version slides open.
    glow_ = std::make_unique<framework::AnimationController>(std::chrono::milliseconds(2000), this);
    glowListener_ = glow_->listen([this] { badge_->setPulse(glow_->value()); });
    glow_->repeat(true);
    success_ =
        std::make_unique<framework::AnimationController>(std::chrono::milliseconds(550), this);
    successListener_ = success_->listen([this] { badge_->setPop(success_->value()); });
    found_ = std::make_unique<framework::AnimationController>(std::chrono::milliseconds(320), this);
    foundListener_ = found_->listen([this] { rows_->setReveal(found_->value()); });
    // One turn takes 900 ms and repeats until stopped. The angle is divided by 360 because the
    // badge expects 0 to 1: halfway, at 450 ms, 180 becomes 0.5.
    spinner_ = new QVariantAnimation(this);
    spinner_->setStartValue(0.0);
    spinner_->setEndValue(360.0);
    spinner_->setDuration(900);
    spinner_->setLoopCount(-1);
    connect(spinner_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { badge_->setSpin(value.toDouble() / 360.0); });
    // The press ripple over the whole card.
    ink_ = new kit::InkOverlay(this, kit::withOpacity(theme.palette.ink, 0.1), 20);
}

// The phase takes precedence over the offer: a known offer changes the title just while idle, so a
// new check still reads as a check. subtitleFor follows the same order.
QString UpdateCheckCard::titleFor(home::CheckState status, bool hasOffer) {
    switch (status) {
        case home::CheckState::failed:
            return QStringLiteral("চেক করা যায়নি");
        case home::CheckState::upToDate:
            return QStringLiteral("অ্যাপ আপডেটেড");
        case home::CheckState::checking:
            return QStringLiteral("চেক করা হচ্ছে...");
        case home::CheckState::idle:
            break;
    }
    return hasOffer ? QStringLiteral("নতুন সংস্করণ পাওয়া গেছে") : QStringLiteral("আপডেট চেক করুন");
}

QString UpdateCheckCard::subtitleFor(home::CheckState status, bool hasOffer) {
    switch (status) {
        case home::CheckState::failed:
            return QStringLiteral("ক্লিক করে আবার চেষ্টা করুন");
        case home::CheckState::upToDate:
            return QStringLiteral("কোনো নতুন সংস্করণ নেই");
        case home::CheckState::checking:
            return QStringLiteral("সার্ভারে নতুন সংস্করণ খুঁজছে");
        case home::CheckState::idle:
            break;
    }
    return hasOffer ? QStringLiteral("ক্লিক করে আপডেট করুন")
                    : QStringLiteral("নতুন সংস্করণ আছে কিনা দেখুন");
}

QString UpdateCheckCard::titleText() const {
    return title_->text();
}

QString UpdateCheckCard::subtitleText() const {
    return subtitle_->text();
}

// Reads the text back from the label found by its key inside the version rows; it is empty when no
// such label exists.
QString UpdateCheckCard::installedVersionText() const {
    auto* value = framework::findByKey<QLabel>(rows_, "update-version-installed");
    return value ? value->text() : QString();
}

// Derives what the card shows from status_, offer_, versionText_ and lastCheck_. It starts no
// check or timer, so it can be repeated; code that changes one of these fields must call it for
// the change to appear.
void UpdateCheckCard::refresh() {
    const bool hasOffer = offer_.has_value();
    title_->setText(titleFor(status_, hasOffer));
    // build always creates subtitle_ as a CrossFadeLabel, which this cast relies on. Another label
    // type there would break it.
    static_cast<CrossFadeLabel*>(subtitle_)->setTextFading(subtitleFor(status_, hasOffer));
    badge_->setPhase(status_);
    badge_->setAccent(accentFor(status_, framework::themeOf(this)));
    // The arrow and the badge share one place in the row, so exactly one of them is shown.
    arrow_->setVisible(!hasOffer);
    newBadge_->setVisible(hasOffer);
    rows_->setInstalled(versionText_, lastCheck_);
    if (hasOffer) {
        rows_->setOffer(QString::fromStdString(offer_->appEntry.version),
                        QString::fromStdString(offer_->appEntry.updatedDate));
    } else {
        rows_->setOffer(std::nullopt, QString());
    }
    // Built after both texts are set. The subtitle already returns its new text during the fade,
    // so the accessible name is never a step behind.
    setAccessibleName(title_->text() + QStringLiteral(", ") + subtitle_->text());
    update();
}

// Does nothing when no reset is pending. The stored function is cleared before it is called, so a
// nested call finds nothing left to cancel.
void UpdateCheckCard::cancelReset() {
    if (cancelReset_) {
        auto cancel = std::move(cancelReset_);
        cancelReset_ = nullptr;
        cancel();
    }
}

void UpdateCheckCard::setSpinning(bool spinning) {
    if (spinning) {
        spinner_->start();
    } else {
        spinner_->stop();
        // Stopping the animation leaves the last angle in place, so the mark is turned upright
        // here.
        badge_->setSpin(0);
    }
}

// Shows an up-to-date or failed outcome and schedules the return to idle. offer_ is left alone: if
// a check fails while an offer is known, the failure shows for 3 seconds and then the offer's
// title returns.
void UpdateCheckCard::showOutcome(home::CheckState status, const QString& message) {
    status_ = status;
    refresh();
    if (status == home::CheckState::upToDate) success_->forward(0.0);
    env_.showMessage(this, message);
    // An earlier timer must go first, or it would cut this outcome short.
    cancelReset();
    std::weak_ptr<bool> alive = alive_;
    QPointer<UpdateCheckCard> self(this);
    cancelReset_ = env_.startTimer(kResetDelay, [alive, self] {
        if (alive.expired() || !self) return;
        // The timer has fired, so its cancel function is forgotten and a later cancelReset has
        // nothing to call.
        self->cancelReset_ = nullptr;
        self->status_ = home::CheckState::idle;
        self->refresh();
    });
}

// Runs one check from start to outcome. The future completes after a failed or up-to-date outcome
// is shown, or, when a version is found, once the update dialog has finished.
framework::Future<void> UpdateCheckCard::checkNow() {
    // One check runs at a time. A call during a check gets a future that is already complete, not
    // the one of the running check.
    if (status_ == home::CheckState::checking) return framework::readyFuture();
    // A reset left from the previous outcome would otherwise switch the card to idle in the middle
    // of this check.
    cancelReset();
    status_ = home::CheckState::checking;
    refresh();
    setSpinning(true);

    framework::Promise<void> done;
    std::weak_ptr<bool> alive = alive_;
    QPointer<UpdateCheckCard> self(this);
    auto shown = [alive, self] { return !alive.expired() && self; };
    env_.checkForUpdate()
        .catchError([](std::exception_ptr) { return std::optional<UpdateCheckResult>(); })
        .then([shown, self, done](const std::optional<UpdateCheckResult>& result) {
            if (!shown()) {
                // The promise is completed even when the card is gone, so that a waiting caller is
                // not left hanging.
                done.complete();
                return;
            }
            // The time is read after the check has answered, so a time recorded during the check
            // is picked up.
            self->env_.lastCheckTime()
                .catchError([](std::exception_ptr) { return std::optional<QDateTime>(); })
                .then([shown, self, done, result](const std::optional<QDateTime>& checkedAt) {
                    if (!shown()) {
                        done.complete();
                        return;
                    }
                    // Unlike the first load, this also stores an absent time, so a failed read
                    // clears the one shown.
                    self->lastCheck_ = checkedAt;
                    self->setSpinning(false);
                    if (!result) {
                        self->showOutcome(home::CheckState::failed,
                                          QStringLiteral("সংযোগে সমস্যা হয়েছে, পরে আবার চেষ্টা করুন"));
                        done.complete();
                        return;
                    }
                    if (result->available) {
                        // The offer must be stored before refresh, which reads it for the texts,
                        // the badge and the version row. The phase goes straight to idle, because
                        // the offer's texts belong to idle.
                        self->offer_ = updateOfferOf(*result);
                        self->status_ = home::CheckState::idle;
                        self->refresh();
                        // Every check that finds a version plays its flourish from the start.
                        self->found_->forward(0.0);
                        self->env_.showUpdateDialog(self, *self->offer_).whenComplete([done] {
                            done.complete();
                        });
                        return;
                    }
                    // The old offer is removed and its row closed before showOutcome refreshes the
                    // card, so the up-to-date text never appears beside an offered version.
                    self->offer_.reset();
                    self->found_->setValue(0);
                    self->showOutcome(home::CheckState::upToDate,
                                      QStringLiteral("আপনি সর্বশেষ সংস্করণ ব্যবহার করছেন"));
                    done.complete();
                });
        });
    return done.future();
}

// The base class handles the event first. The shadow does not follow the card by itself, and the
// backdrop depends on where the card lies, so both are renewed here.
bool UpdateCheckCard::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            placeShadow();
            refreshBackdrop();
            break;
        default:
            break;
    }
    return handled;
}

void UpdateCheckCard::placeShadow() {
    QWidget* parent = parentWidget();
    if (!parent) {
        if (shadow_) shadow_->deleteLater();
        return;
    }
    if (shadow_ && shadow_->parentWidget() != parent) shadow_->deleteLater();
    if (!shadow_) shadow_ = new CardShadow(parent);
    const int half = CardShadow::kBlur / 2;
    // The card's rectangle grown by 13 px on each side and moved 12 px down: a 300 × 120 card at
    // (100, 200) gets a 326 × 146 shadow at (87, 199).
    shadow_->setGeometry(
        geometry().adjusted(-half, -half + CardShadow::kDown, half, half + CardShadow::kDown));
    shadow_->setVisible(isVisible());
    // Stacking works among siblings, which is why the shadow must have the same parent as the
    // card.
    shadow_->stackUnder(this);
}

void UpdateCheckCard::refreshBackdrop() {
    // Cleared first, so a hidden or empty card keeps no outdated picture; paintEvent then draws
    // the frost alone.
    backdrop_ = QImage();
    if (!isVisible() || width() <= 0 || height() <= 0) return;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 300 × 120 card at ratio 2 gets a 600 × 240 image. The ratio set on
    // it lets the painter below work in logical coordinates.
    QImage behind(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    behind.setDevicePixelRatio(ratio);
    behind.fill(Qt::transparent);
    std::vector<QWidget*> enclosing;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        enclosing.push_back(w);
        if (w->isWindow()) break;
    }
    {
        // The inner block ends the painter before the image is blurred.
        QPainter painter(&behind);
        // From the window inwards, so that each layer paints over the one around it.
        for (auto it = enclosing.rbegin(); it != enclosing.rend(); ++it) {
            QWidget* layer = *it;
            const QRect under(mapTo(layer, QPoint(0, 0)), size());
            // Children are left out of the render flags, so each layer draws just itself. With
            // them, the card would be rendered into its own backdrop.
            layer->render(&painter, QPoint(0, 0), QRegion(under), QWidget::DrawWindowBackground);
        }
    }
    // The blur radius is scaled too, so the frost looks equally soft at each pixel ratio.
    backdrop_ = backdropBlurred(behind, 12 * ratio);
}

void UpdateCheckCard::paintEvent(QPaintEvent*) {
    const framework::ThemeData& theme = framework::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1 px outline inside the widget: on a 300 px wide card it runs
    // from 0.5 to 299.5 and covers 0 to 300.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    // Frosted glass: the blurred backdrop under white at 55 % (a dark theme keeps its card
    // dark, where white at 55 % would leave its light text unreadable).
    if (!backdrop_.isNull()) {
        // The clip rounds the picture's corners and is lifted again before the outline is drawn,
        // which it would cut in half.
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(QRectF(rect()), backdrop_);
        painter.restore();
    }
    QColor frost(Qt::white);
    frost.setAlphaF(theme.brightness == framework::Brightness::dark ? 0.08 : 0.55);
    painter.setPen(QPen(hasFocus() ? theme.primary : theme.palette.border, 1));
    painter.setBrush(frost);
    painter.drawPath(shape);
}

void UpdateCheckCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    // The colour is read anew on each press, so the ripple follows a theme change made since
    // build.
    ink_->setColor(kit::withOpacity(framework::themeOf(this).palette.ink, 0.1));
    ink_->press(event->position());
}

void UpdateCheckCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The flag is cleared whether or not the click counts, so a release without a press on the
    // card starts nothing.
    const bool wasPressed = std::exchange(pressed_, false);
    ink_->release();
    // Releasing outside the card abandons the click.
    if (wasPressed && rect().contains(event->pos())) checkNow();
}

void UpdateCheckCard::keyPressEvent(QKeyEvent* event) {
    // The same action as a click. Key repeats during a running check are absorbed by the guard in
    // checkNow.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        checkNow();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillmark
