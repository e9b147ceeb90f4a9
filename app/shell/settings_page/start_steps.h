#pragma once
// The start-up work shared by screens whose content lives in other areas (the page-notice popup
// counts down in its own dialog, services/notices): the forced refresh of the notices list, the support dialog's version label,
// the tutorial loads, the reviews page following the helpful marks, and the scroll hints of the
// home shell's header strip. Each takes its sources as functions so the owning screen (and a
// test) decides where they come from; nothing here runs once its screen is gone.

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "framework/future.h"
#include "framework/listenable.h"

class QAbstractScrollArea;
class QTimer;
class QWidget;

namespace quillmark {

// The notices list asks for a forced refresh when it starts.
void startNoticesRefresh(const std::function<void(bool force)>& refreshPageNotices);

// "<version> (<build>) Windows".
QString supportVersionText(const QString& version, const QString& buildNumber);

struct PackageVersion {
    QString version;
    QString buildNumber;
};
// Reads the package version and, when the dialog is still shown, hands the label text to
// `setLabel`; a failure leaves the label unset.
void startSupportVersion(QWidget* dialog,
                         const std::function<framework::Future<PackageVersion>()>& packageInfo,
                         std::function<void(const QString&)> setLabel);

// The tutorials screen starts both loads (each joins one already running).
void startTutorialLoads(const std::function<void()>& loadToolVideos,
                        const std::function<void(bool force)>& loadTutorials);

// The reviews page rebuilds on each change of the helpful marks while it is shown.
[[nodiscard]] framework::ListenerHandle followHelpfulMarks(QWidget* page,
                                                           framework::ChangeNotifier& marks,
                                                           std::function<void()> rebuild);

// The header strip's end hints: the back hint is due when the scroll position is above 1, the
// forward hint when it is below the largest extent minus 1. Checked once after the first frame
// and whenever the position or the extent changes; on-change is told only when a hint differs.
class ScrollEndHints : public QObject {
    Q_OBJECT
  public:
    ScrollEndHints(QAbstractScrollArea* strip, std::function<void()> onChange);
    bool back() const { return back_; }
    bool forward() const { return forward_; }
    void check();

  private:
    QPointer<QAbstractScrollArea> strip_;
    std::function<void()> onChange_;
    bool back_ = false;
    bool forward_ = false;
};

}  // namespace quillmark
