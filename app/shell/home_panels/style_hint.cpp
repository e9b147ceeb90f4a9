/*
 * Draws a pulsing veil over a wrapped button and decides from a small text file whether the pulse
 * may run. The constructor asks for the app data folder; once it is known, the file is checked and
 * refreshPulse starts a repeating animation together with a stop timer. Each animation step
 * reaches the veil through applyOpacity. A mouse press on the button, seen through an event
 * filter, ends the pulse and writes "seen". The flags showing_ and finished_ gate all of this: the
 * pulse needs the first set and the second clear.
 */
#include "shell/home_panels/style_hint.h"

#include <QDateTime>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "shell/app_services.h"
#include "shell/frame/motion_level.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"
#include "shell/seams/store_saves.h"

namespace quillmark {

namespace {

constexpr std::int64_t kHintWindowMicros = 259'200'000'000;

// Laid over the wrapped button: the background it stands on, at the strength that takes the
// button's opacity down to 1 − 0.28 × pulse. A graphics effect would do the same but breaks the
// pictures the tool tabs take of their pages; this veil draws like any other widget.
class HintVeil : public QWidget {
  public:
    explicit HintVeil(QWidget* parent) : QWidget(parent) {
        // The veil lies on top of the button, so without this it would swallow the clicks meant
        // for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setStrength(double strength) {
        if (strength == strength_) return;
        strength_ = strength;
        setVisible(strength_ > 0);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (strength_ <= 0) return;
        // The veil's parent is the hint, so the surface the button appears to fade into is the
        // hint's own parent. The hint itself serves while it has none.
        QWidget* under = parentWidget() && parentWidget()->parentWidget()
                             ? parentWidget()->parentWidget()
                             : parentWidget();
        QColor colour = under ? under->palette().color(under->backgroundRole()) : Qt::white;
        colour.setAlphaF(std::clamp(strength_, 0.0, 1.0));
        QPainter painter(this);
        painter.fillRect(rect(), colour);
    }

  private:
    double strength_ = 0;
};

QDateTime toLocal(SystemTime moment) {
    return QDateTime::fromMSecsSinceEpoch(epochMillis(moment));
}

}  // namespace

bool isStyleHintWindowOpen(SystemTime firstShown, SystemTime now) {
    using std::chrono::floor;
    using std::chrono::microseconds;
    // Flooring rounds both moments towards the past, also before 1970, so the difference is taken
    // between whole microseconds. A difference of exactly 259,200,000,000 (72 hours) already
    // counts as closed.
    const std::int64_t first = floor<microseconds>(firstShown.time_since_epoch()).count();
    const std::int64_t current = floor<microseconds>(now.time_since_epoch()).count();
    if (current < first) return false;
    return current - first < kHintWindowMicros;
}

std::string styleHintFilePath(const std::string& folder, const std::string& hintId) {
    return folder + "/measure-style-hint-" + hintId + ".txt";
}

std::string styleHintMomentText(SystemTime moment) {
    return toLocal(moment).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

bool checkMeasureStyleHint(const std::string& path, SystemTime now) {
    try {
        const std::optional<std::string> text = readWholeFile(path);
        if (text && *text == "seen") return false;
        // Without a file the first showing is now, so the difference is 0 and the window is open.
        // The write below then records that moment.
        SystemTime first = now;
        if (text) {
            const QDateTime parsed = QDateTime::fromString(
                QString::fromUtf8(QByteArray::fromStdString(*text)).trimmed(), Qt::ISODateWithMs);
            if (!parsed.isValid()) return false;
            first = fromEpochMillis(parsed.toMSecsSinceEpoch());
        }
        if (!isStyleHintWindowOpen(first, now)) return false;
        // A moment that cannot be kept would show the hint again on every opening for ever.
        if (!text && !writeFileAtomically(path, styleHintMomentText(now))) return false;
        return true;
    } catch (...) {
        return false;
    }
}

void markStyleHintSeen(const std::string& path) {
    try {
        writeFileAtomically(path, "seen");
    } catch (...) {
    }
}

StyleHint::StyleHint(std::string hintId, QWidget* child, Options options, QWidget* parent)
    : QWidget(parent),
      hintId_(std::move(hintId)),
      child_(child),
      options_(std::move(options)),
      pulse_(std::chrono::milliseconds(1000), this) {
    framework::setKey(this,
                      QStringLiteral("measure-style-hint-") + QString::fromStdString(hintId_));
    // An empty resolver, clock or timer function in the options is replaced here, because the
    // later calls use them without a test.
    if (!options_.appFolder) options_.appFolder = appDataFolderResolver();
    if (!options_.clock) options_.clock = systemNow;
    if (!options_.timers) options_.timers = uiThreadTimers();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (child_) {
        child_->setParent(this);
        column->addWidget(child_);
        // The veil is not in the layout, so applyOpacity has to place it over the child by hand.
        veil_ = new HintVeil(this);
        veil_->hide();
        child_->installEventFilter(this);
    }
    pulseListener_ = pulse_.listen([this] { applyOpacity(); });
    if (framework::MotionSource* motion = framework::motionSourceOf(this)) {
        motionListener_ = motion->listen([this] { refreshPulse(); });
    }
    if (framework::MediaSettingsHost* media = framework::mediaSettingsHostOf(this)) {
        mediaListener_ = media->listen([this] { refreshPulse(); });
    }
    // Comes last so that the veil, the listeners and the option fallbacks are in place whenever
    // the folder's answer arrives.
    loadStyleHint();
}

StyleHint::~StyleHint() {
    disposed_ = true;
    *alive_ = false;
    stopTimer_ = framework::Subscription();
    pulse_.stop();
}

void StyleHint::loadStyleHint() {
    if (!options_.appFolder) return;
    // The answer can come after the hint is destroyed. The callback therefore holds only a weak
    // pointer to the flag and touches no member until that flag is found alive and true.
    std::weak_ptr<bool> alive = alive_;
    framework::Future<std::optional<std::string>> folder;
    try {
        folder = options_.appFolder();
    } catch (...) {
        return;
    }
    // The first showing's moment is written once the folder is known: a store save until then.
    folder.onComplete([this, alive, saving = processStoreSaves().begin()](
                          const framework::Future<std::optional<std::string>>& f) {
        const auto live = alive.lock();
        if (!live || !*live) return;
        // An error, no folder or an empty folder name leaves hintFile_ unset: the hint stays off
        // and a press has nothing to write to.
        if (f.hasError() || !f.value() || f.value()->empty()) return;
        hintFile_ = styleHintFilePath(*f.value(), hintId_);
        if (finished_) return;
        if (!checkMeasureStyleHint(*hintFile_, options_.clock())) return;
        if (disposed_ || finished_) return;
        showing_ = true;
        refreshPulse();
    });
}

bool StyleHint::pulsing() const {
    return pulse_.isAnimating();
}

double StyleHint::childOpacity() const {
    return 1.0 - 0.28 * pulse_.value();
}

void StyleHint::applyOpacity() {
    if (!veil_ || !child_) return;
    veil_->setGeometry(child_->geometry());
    veil_->raise();
    // At pulse 0.5 the child's opacity is 1 − 0.14 = 0.86, so the veil is painted at strength
    // 0.14. At pulse 0 the strength is 0 and the veil hides.
    static_cast<HintVeil*>(veil_)->setStrength(1.0 - childOpacity());
}

// Brings the animation in line with the flags and the motion settings. It may be called
// repeatedly: a running pulse is not restarted, and an active stop timer is not armed again, so
// further calls do not lengthen the 6 seconds.
void StyleHint::refreshPulse() {
    const bool allowed = motionLevelOf(this) != MotionLevel::off &&
                         !framework::mediaSettingsOf(this).disableAnimations;
    if (showing_ && !finished_ && allowed) {
        if (!pulse_.isAnimating()) pulse_.repeat(true);
        if (!stopTimer_.active()) {
            stopTimer_ = options_.timers(kPulseLength, [this] {
                stopTimer_.release();
                if (disposed_) return;
                // showing_ stays true here. finished_ alone keeps later refreshes from starting
                // the pulse again, and press() can still record a press made after the time ran
                // out.
                finished_ = true;
                pulse_.stop();
                pulse_.setValue(0);
                applyOpacity();
            });
        }
    } else {
        pulse_.stop();
        pulse_.setValue(0);
    }
    applyOpacity();
}

void StyleHint::press() {
    // Returns only when the hint has ended without ever having been on. A press after the 6
    // seconds still passes, since showing_ is set, and marks the file.
    if (finished_ && !showing_) return;
    finished_ = true;
    stopTimer_ = framework::Subscription();
    pulse_.stop();
    pulse_.setValue(0);
    applyOpacity();
    if (hintFile_) markStyleHintSeen(*hintFile_);
}

bool StyleHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == child_) {
        if (event->type() == QEvent::MouseButtonPress) press();
        // The veil is placed by hand, so it must follow each move or resize of the child.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) applyOpacity();
    }
    // The press is only observed: the base class does not consume the event, so the button still
    // receives it.
    return QWidget::eventFilter(watched, event);
}

void StyleHint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshPulse();
}

void StyleHint::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    refreshPulse();
}

}  // namespace quillmark
