#pragma once
// Choosing the quality of a KMZ export and following it: the quality dialog lists the six levels
// with their sizes, tile counts and a time estimate measured on this computer (one detail tile is
// rendered as a probe, for at most 20 seconds), and refuses levels that would be too large; the
// progress dialog shows the tiles done, the time still needed and lets the user fall back to a
// lower level or cancel.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "maps/georef/kmz_quality.h"

class QLabel;
class QVBoxLayout;
class QTimer;
class QProgressBar;

namespace quillmark {
class PanelButton;
}

namespace quillmark::georef {

inline constexpr int kProbeTimeLimitMs = 20000;
inline constexpr long long kSlowTileCount = 512;
inline constexpr double kSlowSeconds = 180;

// Whole seconds as the dialogs write them: seconds, minutes (rounded up) or hours (one decimal).
QString formatEstimateSeconds(long long seconds);
// The low and high bounds (seconds) of an option's export time at `secondsPerTile`.
std::pair<long long, long long> estimateBounds(const KmzQualityOption& option,
                                               double secondsPerTile);
// The estimate line of an option: while probing, without a rate, or the two bounds.
QString estimateText(const KmzQualityOption& option, bool probing,
                     std::optional<double> secondsPerTile);
// The allowed level with the largest scale below the selected one's, none when every such level
// is refused.
std::optional<int> compatibleLevel(const std::vector<KmzQualityOption>& options, int selected);

// The quality dialog's content; its answer is the chosen level index.
class KmzQualityPanel : public QWidget {
    Q_OBJECT
  public:
    using Probe = std::function<framework::Future<double>()>;

    KmzQualityPanel(std::vector<KmzQualityOption> options, QString sourceLabel, Probe probe,
                    std::function<void(std::optional<int>)> close, QWidget* parent = nullptr);
    ~KmzQualityPanel() override;

    int selected() const { return selected_; }
    bool probing() const { return probing_; }
    std::optional<double> secondsPerTile() const { return rate_; }
    void select(int level);
    bool slowNoticeShown() const;
    bool confirmEnabled() const;

  private:
    void probeDone(std::optional<double> rate);
    void refresh();

    std::vector<KmzQualityOption> options_;
    QString sourceLabel_;
    std::function<void(std::optional<int>)> close_;
    int selected_ = kStandardQualityLevel;
    bool probing_ = true;
    std::optional<double> rate_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QTimer* probeLimit_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* slowNotice_ = nullptr;
    QLabel* blockedReason_ = nullptr;
    QLabel* highQualityNote_ = nullptr;
    QLabel* probeStatus_ = nullptr;
    PanelButton* compatible_ = nullptr;
    PanelButton* confirm_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> rowTexts_;
    std::vector<QLabel*> rowMarks_;
};

// Opens "KMZ-এর মান ও সময়"; answers the chosen level, none when cancelled.
framework::Future<std::optional<int>> showKmzQualityDialog(QWidget* context,
                                                           std::vector<KmzQualityOption> options,
                                                           QString sourceLabel,
                                                           KmzQualityPanel::Probe probe);

// What the export driver and the progress dialog share.
struct KmzProgressState {
    long long total = 0;
    framework::ValueNotifier<long long> done{0};
    QElapsedTimer stopwatch;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> lowerQualityWanted{false};
    // Set by the driver when rendering ends normally: the progress dialog closes.
    framework::ValueNotifier<bool> finished{false};
};

class KmzProgressPanel : public QWidget {
    Q_OBJECT
  public:
    KmzProgressPanel(std::shared_ptr<KmzProgressState> state, std::function<void()> close,
                     QWidget* parent = nullptr);

    QString remainingText() const;
    bool slowNoticeShown() const;
    void refresh();

  private:
    std::shared_ptr<KmzProgressState> state_;
    std::function<void()> close_;
    framework::ListenerHandle doneHandle_;
    framework::ListenerHandle finishedHandle_;
    QProgressBar* bar_ = nullptr;
    QLabel* slow_ = nullptr;
    QLabel* remaining_ = nullptr;
    QLabel* count_ = nullptr;
};

// Opens "KMZ তৈরি হচ্ছে"; completes when it closes (by its buttons, or when the driver marks the
// state finished).
framework::Future<void> showKmzProgressDialog(QWidget* context,
                                              std::shared_ptr<KmzProgressState> state);

// The name of the finished file: the source name without its last extension, "mouza-map"
// without one, + ".kmz".
QString kmzFileName(const QString& sourceName);

}  // namespace quillmark::georef
