#include "shell/settings_page/start_steps.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <exception>

#include "shell/common/bengali_qstring.h"

namespace quillmark {

NoticeCountdown::NoticeCountdown(QWidget* popup, int minimumDisplaySeconds, bool automatic,
                                 NoticeViewRecorder recorder, std::function<void()> onChange,
                                 std::chrono::milliseconds tick)
    : QObject(popup),
      popup_(popup),
      remaining_(automatic ? std::max(0, minimumDisplaySeconds) : 0),
      onChange_(std::move(onChange)) {
    QTimer::singleShot(0, this, [this, automatic, recorder = std::move(recorder)] {
        if (!popup_) return;
        if (automatic) {
            if (recorder.countView) recorder.countView();
        } else if (recorder.markSeen) {
            recorder.markSeen();
        }
    });
    if (remaining_ > 0) {
        timer_ = new QTimer(this);
        timer_->setInterval(tick);
        connect(timer_, &QTimer::timeout, this, [this] {
            if (!popup_) return;
            --remaining_;
            if (onChange_) onChange_();
            if (remaining_ < 1) timer_->stop();
        });
        timer_->start();
    }
}

bool NoticeCountdown::ticking() const {
    return timer_ && timer_->isActive();
}

QString NoticeCountdown::closeLabel() const {
    if (remaining_ <= 0) return QStringLiteral("বন্ধ করুন");
    return QStringLiteral("বন্ধ করুন · ") + formatBengaliDigits(QString::number(remaining_)) +
           QStringLiteral(" সেকেন্ড");
}

void startNoticesRefresh(const std::function<void(bool)>& refreshPageNotices) {
    if (refreshPageNotices) refreshPageNotices(true);
}

QString supportVersionText(const QString& version, const QString& buildNumber) {
    return version + QStringLiteral(" (") + buildNumber + QStringLiteral(")") +
           QStringLiteral(" Windows");
}

void startSupportVersion(QWidget* dialog,
                         const std::function<framework::Future<PackageVersion>()>& packageInfo,
                         std::function<void(const QString&)> setLabel) {
    if (!packageInfo) return;
    QPointer<QWidget> shown(dialog);
    packageInfo()
        .then([shown, setLabel](const PackageVersion& info) {
            if (shown && setLabel) setLabel(supportVersionText(info.version, info.buildNumber));
        })
        .catchError([](std::exception_ptr) {});
}

void startTutorialLoads(const std::function<void()>& loadToolVideos,
                        const std::function<void(bool)>& loadTutorials) {
    if (loadToolVideos) loadToolVideos();
    if (loadTutorials) loadTutorials(false);
}

framework::ListenerHandle followHelpfulMarks(QWidget* page, framework::ChangeNotifier& marks,
                                             std::function<void()> rebuild) {
    QPointer<QWidget> shown(page);
    return marks.listen([shown, rebuild = std::move(rebuild)] {
        if (shown && rebuild) rebuild();
    });
}

ScrollEndHints::ScrollEndHints(QAbstractScrollArea* strip, std::function<void()> onChange)
    : QObject(strip), strip_(strip), onChange_(std::move(onChange)) {
    QScrollBar* bar = strip->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { check(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { check(); });
    QTimer::singleShot(0, this, [this] { check(); });
}

void ScrollEndHints::check() {
    if (!strip_) return;
    const QScrollBar* bar = strip_->horizontalScrollBar();
    const double position = bar->value();
    const double extent = bar->maximum();
    const bool back = position > 1;
    const bool forward = position < extent - 1;
    if (back == back_ && forward == forward_) return;
    back_ = back;
    forward_ = forward;
    if (onChange_) onChange_();
}

}  // namespace quillmark
