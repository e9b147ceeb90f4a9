/*
 * Two panels for a KMZ export are built here, each with a function that opens it in a modal dialog
 * and turns its answer into a future. The quality panel keeps the selected index, the probing flag
 * and the measured rate; select and probeDone change them and then call refresh, which redraws the
 * rows, notices and buttons from that state. A probe and a 20-second timer race to end the probing
 * phase, and confirming is blocked until one of them has. The progress panel shares a
 * KmzProgressState with the export driver: it listens to the counters there and writes the cancel
 * flags back. The free functions hold the time arithmetic and the texts, so that they work without
 * a widget.
 */
#include "maps/georef/kmz_quality_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/pressable_card.h"

namespace quillmark::georef {

namespace {

QString bn(long long n) {
    return formatBengaliDigits(QString::number(n));
}

QLabel* textLabel(const QString& text, double size, int weight, const QColor& colour,
                  QWidget* parent, const QString& key = {}) {
    QLabel* label = kit::plainLabel(text, size, weight, colour, parent);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

const QColor kInk(0x0f, 0x17, 0x2a);
const QColor kMuted(0x64, 0x74, 0x8b);
const QColor kAccent(0x0f, 0x76, 0x6e);
const QColor kWarn(0xb4, 0x53, 0x09);
const QColor kDanger(0xb9, 0x1c, 0x1c);

// A label without exactly this suffix comes back unchanged.
QString withoutRecommendation(QString label) {
    return label.remove(QStringLiteral(" (প্রস্তাবিত)"));
}

}  // namespace

// Minutes round up, so 61 seconds read as 2 minutes and 3599 as 60 minutes. From 3600 on, the
// value is hours with one decimal: 5400 gives 1.5.
QString formatEstimateSeconds(long long seconds) {
    if (seconds < 60) return bn(seconds) + QStringLiteral(" সেকেন্ড");
    if (seconds < 3600) return bn((seconds + 59) / 60) + QStringLiteral(" মিনিট");
    return formatBengaliDigits(QString::number(seconds / 3600.0, 'f', 1)) + QStringLiteral(" ঘণ্টা");
}

// The midpoint is a cost for the overlay's area, two fixed seconds and the tiles; the bounds are
// 0.6 and 1.8 times that, rounded up. With an overlay side of 2000, 100 tiles and 0.05 s per tile,
// x = 1 + 2 + 5 = 8, which gives 5 to 15 seconds.
std::pair<long long, long long> estimateBounds(const KmzQualityOption& option,
                                               double secondsPerTile) {
    const double side = option.overlaySide;
    const double x = side * side / 4000000.0 + 2.0 + option.tileCount * secondsPerTile;
    // The floors of 1 and 2 keep the range above zero and its ends apart, even for a tiny
    // estimate.
    const long long low = std::max(1LL, static_cast<long long>(std::ceil(0.6 * x)));
    const long long high = std::max(2LL, static_cast<long long>(std::ceil(1.8 * x)));
    return {low, high};
}

// Probing is tested before the rate, because an empty rate means "not measured" only once the
// probe has ended.
QString estimateText(const KmzQualityOption& option, bool probing,
                     std::optional<double> secondsPerTile) {
    if (probing) return QStringLiteral("কম্পিউটারে সময়ের আন্দাজ করা হচ্ছে…");
    if (!secondsPerTile) return QStringLiteral("সময় মাপা যায়নি — তৈরির সময় আপডেট হবে");
    const auto [low, high] = estimateBounds(option, *secondsPerTile);
    return QStringLiteral("আনুমানিক ") + formatEstimateSeconds(low) + QStringLiteral(" – ") +
           formatEstimateSeconds(high);
}

// Relies on each option's level being its own position in the vector, since the best level is used
// as an index again. With scales 1, 2 and 0.5 at indexes 0, 1 and 2, selecting 1 gives 0, or 2
// when index 0 is refused.
std::optional<int> compatibleLevel(const std::vector<KmzQualityOption>& options, int selected) {
    if (selected < 0 || selected >= static_cast<int>(options.size())) return std::nullopt;
    const double limit = options[selected].scale();
    std::optional<int> best;
    for (const KmzQualityOption& o : options) {
        // The strict comparison leaves out the selected level itself and others of the same scale,
        // so the suggestion is a real step down.
        if (o.blockedReason || o.scale() >= limit) continue;
        if (!best || o.scale() > options[*best].scale()) best = o.level;
    }
    return best;
}

// ---- quality dialog -------------------------------------------------------------------------

KmzQualityPanel::KmzQualityPanel(std::vector<KmzQualityOption> options, QString sourceLabel,
                                 Probe probe, std::function<void(std::optional<int>)> close,
                                 QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      sourceLabel_(std::move(sourceLabel)),
      close_(std::move(close)) {
    // Without a close action the panel closes its own modal. The level travels as an int inside
    // std::any, the exact type showKmzQualityDialog casts back to; cancelling sends no value.
    if (!close_) {
        close_ = [this](std::optional<int> level) {
            if (level) {
                framework::closeModal(this, std::any(*level));
            } else {
                framework::closeModal(this);
            }
        };
    }
    // The default is the standard level, index 2. A shorter list falls back to index 0, and an
    // empty one leaves an index that must not be used, which is why the methods test for an empty
    // list first.
    if (selected_ >= static_cast<int>(options_.size())) selected_ = 0;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 14);
    outer->setSpacing(8);
    outer->addWidget(textLabel(QStringLiteral("KMZ-এর মান ও সময়"), 17, 800, kInk, this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(textLabel(sourceLabel_, 13, 700, kInk, content));
    column->addWidget(textLabel(
        QStringLiteral("ওপরে ছোট ফাইল ও দ্রুত তৈরি, নিচে বেশি detail। কম রেজল্যুশনে কাছে জুম করলে লেখা "
                       "কম পরিষ্কার হবে।"),
        12, 400, kMuted, content));
    rows_ = new QVBoxLayout();
    rows_->setSpacing(6);
    column->addLayout(rows_);
    // Fastest level first, the sharpest last.
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) order.push_back(i);
    // Only the display order is sorted; options_ keeps its order because indexes into it serve as
    // levels. The stable sort leaves equal scales in their original order.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return options_[a].scale() < options_[b].scale(); });
    // Both lists are indexed like options_, not by the order on screen, so that refresh can pair
    // option i with its labels directly.
    rowTexts_.assign(options_.size(), {nullptr, nullptr});
    rowMarks_.assign(options_.size(), nullptr);
    for (int index : order) {
        const KmzQualityOption& option = options_[index];
        auto* body = new QWidget();
        auto* line = new QHBoxLayout(body);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* mark = textLabel(QString(), 16, 700, kAccent, body);
        mark->setFixedSize(22, 22);
        mark->setAlignment(Qt::AlignCenter);
        line->addWidget(mark, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        const QString label = QString::fromStdString(option.label());
        // A refused level must not be recommended, so its title loses the suffix.
        auto* title = textLabel(option.blockedReason ? withoutRecommendation(label) : label, 13,
                                700, kInk, body);
        auto* subtitle = textLabel(QString(), 11.5, 400, kMuted, body);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        // The level is copied into the click handler, which passes it to select as an index into
        // options_.
        const int level = option.level;
        auto* row = new PressableCard(
            body, [this, level] { select(level); }, 12);
        row->setChildMargins(QMargins(10, 8, 10, 8));
        framework::setKey(row, QStringLiteral("kmz-export-quality-%1").arg(level));
        rows_->addWidget(row);
        rowTexts_[index] = {title, subtitle};
        rowMarks_[index] = mark;
    }
    slowNotice_ = textLabel(
        QStringLiteral(
            "এই মানে তৈরি হতে বেশি সময় লাগতে পারে। সাধারণভাবে দেখার জন্য কম মানও যথেষ্ট হতে "
            "পারে। সময় বাঁচাতে কম মান বেছে নিন।"),
        12, 600, kWarn, content, QStringLiteral("kmz-export-slow-notice"));
    column->addWidget(slowNotice_);
    column->addWidget(textLabel(
        QStringLiteral(
            "এটি একই নকশার ছোট অংশ পরীক্ষা করে সময়ের আন্দাজ। কম্পিউটারের গতি ও একসাথে চলা অন্য "
            "কাজের কারণে সময় বদলাবে। PNG থাকবে; নতুন দাগ বানানো হবে না।"),
        11.5, 400, kMuted, content));
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    blockedReason_ =
        textLabel(QString(), 12, 600, kDanger, this, QStringLiteral("kmz-export-blocked-reason"));
    outer->addWidget(blockedReason_);
    highQualityNote_ =
        textLabel(QStringLiteral("উচ্চ মানের ফাইল Quillmark দিয়ে খুলুন।"), 12, 600, kAccent, this);
    outer->addWidget(highQualityNote_);
    probeStatus_ = textLabel(QStringLiteral("সময় যাচাই হচ্ছে… সর্বোচ্চ ২০ সেকেন্ড"), 12, 400, kMuted,
                             this, QStringLiteral("kmz-export-probe-status"));
    outer->addWidget(probeStatus_);
    // The level is worked out again at the press, from the selection as it is then, and not
    // remembered from the last refresh.
    compatible_ = new PanelButton(PanelButton::Kind::text, QString(), QIcon(), [this] {
        if (const auto level = compatibleLevel(options_, selected_)) select(*level);
    });
    framework::setKey(compatible_, QStringLiteral("kmz-export-select-compatible"));
    compatible_->setColours(kAccent);
    outer->addWidget(compatible_, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new PanelButton(PanelButton::Kind::text, QStringLiteral("বাতিল"), QIcon(),
                                   [this] { close_(std::nullopt); });
    framework::setKey(cancel, QStringLiteral("kmz-export-cancel"));
    cancel->setColours(kMuted);
    confirm_ =
        new PanelButton(PanelButton::Kind::filled, QStringLiteral("তৈরি করুন"), QIcon(), [this] {
            // The condition is checked again here, so a press can't confirm a refused level or end
            // the dialog while the probe runs, whatever the button looks like.
            if (confirmEnabled()) close_(selected_);
        });
    framework::setKey(confirm_, QStringLiteral("kmz-export-confirm"));
    confirm_->setColours(Qt::white, kAccent);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm_);
    outer->addLayout(buttons);

    probeLimit_ = new QTimer(this);
    probeLimit_->setSingleShot(true);
    // The time limit ends probing the same way as a failed probe: without a rate. It doesn't stop
    // the probe itself, whose later answer probeDone ignores.
    connect(probeLimit_, &QTimer::timeout, this, [this] { probeDone(std::nullopt); });
    probeLimit_->start(kProbeTimeLimitMs);
    // Fills the rows before the probe is asked, so they already show the "estimating" line if the
    // answer takes a while. The timer is running by now too, so an answer that comes at once finds
    // it ready to be stopped.
    refresh();
    if (probe) {
        // The answer may come after the dialog has closed. The callback holds only a weak
        // reference to alive_, and must test it before it touches any member.
        std::weak_ptr<bool> alive = alive_;
        probe().onComplete([this, alive](const framework::Future<double>& answer) {
            if (alive.expired()) return;
            if (answer.hasError()) {
                probeDone(std::nullopt);
            } else {
                probeDone(answer.value());
            }
        });
    } else {
        // Without a probe nothing would end the probing phase before the time limit, so it ends at
        // once and confirming isn't held up.
        probeDone(std::nullopt);
    }
}

// Drops the one strong reference, so a probe answer that arrives from now on sees an expired flag
// and returns.
KmzQualityPanel::~KmzQualityPanel() {
    alive_.reset();
}

// Ends the probing phase exactly once, with or without a rate. Either way the confirm button
// becomes available for a level that isn't refused.
void KmzQualityPanel::probeDone(std::optional<double> rate) {
    if (!probing_) return;  // the time limit and a late answer: only the first counts
    probing_ = false;
    probeLimit_->stop();
    // A rate that is zero, negative, infinite or NaN counts as not measured; rate_ stays empty and
    // the rows say that the time could not be measured. Passing such a value on would make the
    // bounds in estimateBounds meaningless.
    if (rate && std::isfinite(*rate) && *rate > 0) rate_ = *rate;
    refresh();
}

// A refused level can be selected on purpose: refresh then shows its reason and offers a lower
// level, while confirming stays blocked. An index out of range is ignored.
void KmzQualityPanel::select(int level) {
    if (level < 0 || level >= static_cast<int>(options_.size())) return;
    selected_ = level;
    refresh();
}

// Two triggers: the tile count alone, which works before a rate is known, or the upper time bound.
// With side 2000, 200 tiles and 0.5 s per tile, x = 103 and the upper bound is 186 s, so the
// notice shows although 200 is below 512 tiles.
bool KmzQualityPanel::slowNoticeShown() const {
    if (options_.empty()) return false;
    const KmzQualityOption& o = options_[selected_];
    if (o.blockedReason) return false;
    if (o.tileCount >= kSlowTileCount) return true;
    return rate_ && estimateBounds(o, *rate_).second >= kSlowSeconds;
}

bool KmzQualityPanel::confirmEnabled() const {
    return !probing_ && !options_.empty() && !options_[selected_].blockedReason;
}

// Derives everything that changes on screen from options_, selected_, probing_ and rate_. Code
// that changes one of these must call it afterwards, or the rows and buttons show the old state.
void KmzQualityPanel::refresh() {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const KmzQualityOption& o = options_[i];
        auto [title, subtitle] = rowTexts_[i];
        if (!subtitle) continue;
        // For a refused level the reason takes the place of the size and the time, since no file
        // of that size will be made.
        if (o.blockedReason) {
            subtitle->setText(QString::fromStdString(*o.blockedReason));
        } else {
            const QString size = bn(o.width) + QStringLiteral(" × ") + bn(o.height) +
                                 QStringLiteral(" পিক্সেল · ") +
                                 formatBengaliDigits(QString::number(o.metresPerPixel, 'f', 3)) +
                                 QStringLiteral(" মি/পিক্সেল");
            subtitle->setText(size + QStringLiteral("\n") + bn(o.tileCount) +
                              QStringLiteral("টি অংশ + মূল ছবি\n") +
                              estimateText(o, probing_, rate_));
        }
        const QString mark = static_cast<int>(i) == selected_
                                 ? QStringLiteral("radio_button_checked")
                                 : QStringLiteral("radio_button_unchecked");
        showSign(rowMarks_[i], mark, 20, kAccent);
        // Keeps the sign's name as a dynamic property, so that the state of a row can be read from
        // the label.
        rowMarks_[i]->setProperty("iconName", mark);
    }
    // The lines below index options_ with selected_, which has no valid value for an empty list.
    if (options_.empty()) return;
    const KmzQualityOption& chosen = options_[selected_];
    slowNotice_->setVisible(slowNoticeShown());
    blockedReason_->setVisible(chosen.blockedReason.has_value());
    blockedReason_->setText(chosen.blockedReason ? QString::fromStdString(*chosen.blockedReason)
                                                 : QString());
    // Shown for levels at or above the source's own scale, and hidden for a refused one because no
    // such file comes about.
    highQualityNote_->setVisible(chosen.scale() >= 1 && !chosen.blockedReason);
    probeStatus_->setVisible(probing_);
    // The shortcut to a lower level appears only while the selected one is refused, and only if
    // compatibleLevel finds one. Its text names the level that a press selects.
    const auto compatible =
        chosen.blockedReason ? compatibleLevel(options_, selected_) : std::optional<int>();
    compatible_->setVisible(compatible.has_value());
    if (compatible) {
        compatible_->setText(QString::fromStdString(options_[*compatible].label()) +
                             QStringLiteral(" বাছুন"));
    }
    confirm_->setEnabled(confirmEnabled());
}

framework::Future<std::optional<int>> showKmzQualityDialog(QWidget* context,
                                                           std::vector<KmzQualityOption> options,
                                                           QString sourceLabel,
                                                           KmzQualityPanel::Probe probe) {
    framework::DialogOptions dialog = whiteDialogOptions(QStringLiteral("kmz-export-quality"));
    dialog.maxWidth = 360;
    dialog.minWidth = 360;
    dialog.barrierDismissible = false;
    // The captured values are const inside the builder, so the panel gets copies and the builder
    // keeps its own set.
    return framework::showAppDialog(
               context,
               [options = std::move(options), sourceLabel = std::move(sourceLabel),
                probe = std::move(probe)](QWidget* parent) -> QWidget* {
                   // Without a close action the panel closes its own dialog.
                   return new KmzQualityPanel(options, sourceLabel, probe, {}, parent);
               },
               dialog)
        .then([](const std::any& answer) -> std::optional<int> {
            // The pointer form of any_cast gives null instead of throwing, so an empty answer, as
            // cancelling sends it, becomes "no level".
            if (const auto* level = std::any_cast<int>(&answer)) return *level;
            return std::nullopt;
        });
}

// ---- progress dialog ------------------------------------------------------------------------

KmzProgressPanel::KmzProgressPanel(std::shared_ptr<KmzProgressState> state,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), close_(std::move(close)) {
    if (!close_) close_ = [this] { framework::closeModal(this); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(8);
    column->addWidget(textLabel(QStringLiteral("KMZ তৈরি হচ্ছে"), 17, 800, kInk, this));
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    // The bar counts in thousandths rather than tiles, so a long long total never has to fit into
    // the bar's int range.
    bar_->setRange(0, 1000);
    framework::setKey(bar_, QStringLiteral("kmz-hq-progress-bar"));
    column->addWidget(bar_);
    slow_ = textLabel(QStringLiteral("তৈরি হতে বেশি সময় লাগতে পারে। সময় বাঁচাতে কম মান বেছে নিন।"),
                      12, 600, kWarn, this, QStringLiteral("kmz-hq-progress-slow"));
    column->addWidget(slow_);
    remaining_ = textLabel(QString(), 12, 400, kMuted, this, QStringLiteral("kmz-hq-progress-eta"));
    column->addWidget(remaining_);
    count_ = textLabel(QString(), 12, 600, kInk, this, QStringLiteral("kmz-hq-progress-count"));
    column->addWidget(count_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* lower =
        new PanelButton(PanelButton::Kind::text, QStringLiteral("কম মান বাছুন"), QIcon(), [this] {
            // Both flags are set before closing, so that whoever waits for the dialog to close
            // finds them in place. This button is a cancel with an additional wish; the plain
            // cancel below leaves lowerQualityWanted alone.
            state_->cancelled = true;
            state_->lowerQualityWanted = true;
            if (close_) close_();
        });
    framework::setKey(lower, QStringLiteral("kmz-hq-progress-lower"));
    lower->setColours(kAccent);
    auto* cancel =
        new PanelButton(PanelButton::Kind::text, QStringLiteral("বাতিল"), QIcon(), [this] {
            state_->cancelled = true;
            if (close_) close_();
        });
    framework::setKey(cancel, QStringLiteral("kmz-hq-progress-cancel"));
    cancel->setColours(kMuted);
    buttons->addWidget(lower);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // The handles are declared after state_ in the class, so they are destroyed before this
    // panel's reference to the state, while the notifiers they belong to still exist.
    doneHandle_ = state_->done.listen([this] { refresh(); });
    finishedHandle_ = state_->finished.listen([this] {
        // The value is tested because a change back to false must not close the dialog.
        if (state_->finished.value() && close_) close_();
    });
    // The elapsed-time notice also appears while no tile finishes.
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this] { refresh(); });
    // The tick also keeps the remaining time moving between two finished tiles, since it is
    // calculated from the stopwatch.
    tick->start(1000);
    refresh();
}

// Projects the average time per finished tile onto the tiles left. With 10 of 40 done after 5000
// ms, 0.5 s × 30 gives 15 seconds.
QString KmzProgressPanel::remainingText() const {
    const long long done = state_->done.value();
    // Without a finished tile there is no average, and the division below would be by zero. The
    // empty text makes refresh hide the line.
    if (done < 1) return QString();
    const double elapsed =
        state_->stopwatch.isValid() ? static_cast<double>(state_->stopwatch.elapsed()) : 0.0;
    const long long left = static_cast<long long>(
        std::ceil(elapsed / 1000.0 / done * static_cast<double>(state_->total - done)));
    // A done count above the total would make the rest negative; it is shown as zero.
    return QStringLiteral("সম্ভাব্য বাকি: ") + formatEstimateSeconds(std::max(0LL, left));
}

// A large export shows the notice from the start, a smaller one after a minute. A stopwatch that
// hasn't started counts as zero seconds.
bool KmzProgressPanel::slowNoticeShown() const {
    const long long seconds = state_->stopwatch.isValid() ? state_->stopwatch.elapsed() / 1000 : 0;
    return state_->total >= kSlowTileCount || seconds >= 60;
}

void KmzProgressPanel::refresh() {
    const long long total = state_->total;
    const long long done = state_->done.value();
    // Capped at the total, and zero for a total of zero, which also avoids the division. 3 of 8
    // tiles give 375 of 1000.
    bar_->setValue(total > 0 ? static_cast<int>(1000.0 * std::min(done, total) / total) : 0);
    slow_->setVisible(slowNoticeShown());
    const QString remaining = remainingText();
    remaining_->setVisible(!remaining.isEmpty());
    remaining_->setText(remaining);
    count_->setText(QStringLiteral("মূল ফাইলের পরিষ্কার অংশ — ") + bn(done) + QStringLiteral("/") +
                    bn(total));
}

framework::Future<void> showKmzProgressDialog(QWidget* context,
                                              std::shared_ptr<KmzProgressState> state) {
    framework::DialogOptions dialog = whiteDialogOptions(QStringLiteral("kmz-hq-progress"));
    dialog.maxWidth = 360;
    dialog.minWidth = 320;
    dialog.barrierDismissible = false;
    // The future carries no value. How the export ended is read from the flags in the shared
    // state, which the caller holds as well.
    return framework::showAppDialog(
               context,
               [state](QWidget* parent) -> QWidget* {
                   return new KmzProgressPanel(state, {}, parent);
               },
               dialog)
        .then([](const std::any&) {});
}

// Cuts at the last dot only, so "plan.v2.png" gives "plan.v2.kmz".
QString kmzFileName(const QString& sourceName) {
    QString base = sourceName;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start isn't taken for an extension: ".png" gives ".png.kmz". A base of
    // nothing but spaces falls back to the default name.
    if (dot > 0) base = base.left(dot);
    if (base.trimmed().isEmpty()) base = QStringLiteral("mouza-map");
    return base + QStringLiteral(".kmz");
}

}  // namespace quillmark::georef
