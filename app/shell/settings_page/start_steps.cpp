/*
 * Starts a screen's loads and keeps its listeners from acting on widgets that are gone. Callbacks
 * that may arrive late hold a QPointer to their widget and check it before they call out. Empty
 * source functions are skipped, so a screen can leave one out.
 */
#include "shell/settings_page/start_steps.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <exception>

#include "shell/common/bengali_qstring.h"

namespace quillmark {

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
    // Turns null when the dialog is destroyed, so a late result is dropped; a dialog that is
    // merely hidden still gets its label.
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
    // The caller has to keep the returned handle for as long as it wants the rebuilds.
    return marks.listen([shown, rebuild = std::move(rebuild)] {
        if (shown && rebuild) rebuild();
    });
}

ScrollEndHints::ScrollEndHints(QAbstractScrollArea* strip, std::function<void()> onChange)
    : QObject(strip), strip_(strip), onChange_(std::move(onChange)) {
    QScrollBar* bar = strip->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { check(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { check(); });
    // Waits for the event loop, so the first check does not run inside the constructor.
    QTimer::singleShot(0, this, [this] { check(); });
}

void ScrollEndHints::check() {
    if (!strip_) return;
    const QScrollBar* bar = strip_->horizontalScrollBar();
    const double position = bar->value();
    const double extent = bar->maximum();
    const bool back = position > 1;
    // With a maximum of 300, position 0 gives forward only and 299 gives back only. With a maximum
    // of 0 neither holds, which equals the starting state, so nothing is reported.
    const bool forward = position < extent - 1;
    if (back == back_ && forward == forward_) return;
    // Both are stored before the call, so the callback reads the new values.
    back_ = back;
    forward_ = forward;
    if (onChange_) onChange_();
}

}  // namespace quillmark
