/*
 * Shows the candidate divisions of a run one at a time and lets the user step through them, star,
 * keep or drop them. The shared PartitionPanelState holds the candidates, the selected index, the
 * favourites and the records from before the preview; the free functions change it or detach it
 * from the phase state. The widgets keep no copy to edit: they listen to the workspace, compare
 * what they last drew with the state, and build their contents again on a difference.
 * PatternPreviewPanel follows changes inside one state, while PreviewFloatingCard follows which
 * state is current and swaps the panel it hosts. Keeping or cancelling resets the phase state's
 * pointer first, so listeners that run later find no division.
 */
#include "freeform/partition/pattern_preview.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "freeform/document/plot_records.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/panel/panel_icons.h"
#include "freeform/partition/auto_division_panel.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/kits/kit_style.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kNoPatternsYet = "আগে pattern তৈরি করুন।";
constexpr const char* kKeptInSubPlot = "নির্বাচিত সাবপ্লটটি নতুন ভাগে বণ্টন হয়েছে।";
constexpr const char* kKeptInMain = "নির্বাচিত pattern বন্টনে যুক্ত হয়েছে।";

const QColor kStarColour(0xE4, 0xCB, 0x94);
const QColor kTileGround(0xF4, 0xF6, 0xF2);
const QColor kSubLineGrey(0x8B, 0x98, 0xAC);
const QColor kSelectedGround(0xE4, 0xF0, 0xEA);

// Reads the bytes as UTF-8, which the Bengali texts and the star and bullet signs need.
QString previewText(const std::string& text) {
    return QString::fromStdString(text);
}
std::string digits(long long value) {
    return formatBengaliDigits(value);
}

// A five-pointed star, filled or outlined.
QIcon starIcon(bool filled) {
    // Drawn at 40 x 40, twice the 20 x 20 icon size that iconButton sets.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between the outer radius 17 and the inner radius
    // 7.5. Since y grows downwards, the start angle of -90 degrees is the top: i = 0 gives (20,
    // 4). The centre lies at y = 21 because the lower tips reach only to about y = 34.8.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 17.0 : 7.5;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(20 + radius * std::cos(angle), 21 + radius * std::sin(angle));
        if (i == 0) {
            star.moveTo(p);
        } else {
            star.lineTo(p);
        }
    }
    star.closeSubpath();
    painter.setPen(QPen(kStarColour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(filled ? QBrush(kStarColour) : Qt::NoBrush);
    painter.drawPath(star);
    return QIcon(pixmap);
}

QToolButton* iconButton(const QString& key, const QString& tooltip, const QIcon& icon,
                        std::function<void()> onTap, QWidget* parent) {
    auto* button = new QToolButton(parent);
    framework::setKey(button, key);
    button->setToolTip(tooltip);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button is also the context object, so the connection ends with it. The test is needed
    // because calling an empty std::function throws.
    QObject::connect(button, &QToolButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return button;
}

// The outlined 38 x 38 chevron buttons beside the keep button.
class ChevronButton : public QAbstractButton {
  public:
    ChevronButton(const QString& key, const QString& tooltip, bool left,
                  std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent), left_(left) {
        framework::setKey(this, key);
        setToolTip(tooltip);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(38, 38);
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(panel_colors::kLine, 1));
        painter.setBrush(Qt::white);
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole outline
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        const QIcon icon = panelIcon(left_ ? PanelIcon::chevronLeft : PanelIcon::chevronRight,
                                     panel_colors::kMuted);
        // An inset of 9 on each side of the 38 pixel button leaves 20 x 20 for the icon.
        icon.paint(&painter, rect().adjusted(9, 9, -9, -9));
    }

  private:
    bool left_;
};

// The small drawing of a candidate's pieces, scaled to fit.
class PiecesView : public QWidget {
  public:
    explicit PiecesView(std::vector<SubPlot> pieces, QWidget* parent)
        : QWidget(parent), pieces_(std::move(pieces)) {
        framework::setKey(this, QStringLiteral("auto-thumb-pieces"));
        setFixedSize(54, 20);
        // Lets a press on the drawing reach the thumbnail button beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    // The pattern's pieces fitted to the whole box, centred without a margin: the bounds take
    // every point, also those of a piece too small to draw.
    void paintEvent(QPaintEvent*) override {
        // The bounds start inverted, at plus and minus infinity. Without a single finite point
        // they stay so, the test after the loops fails and nothing is painted.
        double minX = std::numeric_limits<double>::infinity();
        double minY = minX;
        double maxX = -minX;
        double maxY = -minX;
        for (const SubPlot& piece : pieces_) {
            for (const PlanePoint& p : piece.points) {
                if (!p.isFinite()) continue;
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
        if (!(maxX >= minX && maxY >= minY)) return;
        // The floor of 1e-6 keeps the divisions below defined when all points share one x or one
        // y.
        const double spanX = std::max(maxX - minX, 1e-6);
        const double spanY = std::max(maxY - minY, 1e-6);
        // One scale for both axes keeps the proportions; the offsets centre the axis with room to
        // spare. Bounds of 100 x 50 in the 54 x 20 box give min(0.54, 0.4) = 0.4, a drawing of 40
        // x 20, offsetX 7 and offsetY 0.
        const double scale = std::min(width() / spanX, height() / spanY);
        const double offsetX = (width() - spanX * scale) / 2;
        const double offsetY = (height() - spanY * scale) / 2;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const SubPlot& piece : pieces_) {
            QPolygonF polygon;
            for (const PlanePoint& p : piece.points) {
                if (!p.isFinite()) continue;
                polygon << QPointF((p.x - minX) * scale + offsetX, (p.y - minY) * scale + offsetY);
            }
            // Points that are not finite were left out above, so a piece can end up with fewer
            // than the three corners an area needs.
            if (polygon.size() < 3) continue;
            QColor fill(0xCB, 0xD5, 0xE1);
            // Roads stay an opaque grey. Other pieces take their own colour, or a dark blue when
            // it cannot be parsed; setting the alpha afterwards replaces any transparency the
            // colour itself carried.
            if (!piece.isRoad) {
                const std::optional<std::uint32_t> own = parseCssColor(piece.color);
                fill = own ? QColor::fromRgba(*own) : QColor(0x0F, 0x1B, 0x2D);
                fill.setAlphaF(0.75f);
            }
            painter.setBrush(fill);
            painter.setPen(QPen(QColor(0x33, 0x41, 0x55), 0.8));
            painter.drawPolygon(polygon);
        }
    }

  private:
    std::vector<SubPlot> pieces_;
};

// One thumbnail of the strip: the drawing, the caption and the shape score. A tap shows it.
class PatternThumbnail : public QAbstractButton {
  public:
    // The candidate is read only during construction and its pieces are copied into the drawing,
    // so the thumbnail does not depend on the pattern list afterwards. The selected and favourite
    // marks are fixed too: a change of either shows through the panel's rebuild.
    PatternThumbnail(const PatternCandidate& candidate, int index, bool selected, bool favourite,
                     std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent), selected_(selected) {
        framework::setKey(this, QStringLiteral("auto-thumb-%1").arg(index));
        setCursor(Qt::PointingHandCursor);
        // The strip is 70 high with room for its scroll bar below the thumbnails.
        setFixedSize(86, 56);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(5, 2, 5, 2);
        layout->setSpacing(0);
        layout->addWidget(new PiecesView(candidate.pieces, this), 0,
                          Qt::AlignHCenter);
        // The index counts from 0 and the caption from 1, so the first candidate is shown as
        // number one.
        const std::string caption =
            std::string(favourite ? "★ " : "") + "#" + digits(index + 1) + " " + candidate.gridKind;
        auto* captionLabel = partitionLabel(previewText(caption), 9, 600, panel_colors::kInk, this);
        framework::setKey(captionLabel, QStringLiteral("auto-thumb-caption"));
        captionLabel->setWordWrap(true);
        captionLabel->setMaximumHeight(QFontMetrics(captionLabel->font()).lineSpacing() * 2);
        layout->addWidget(captionLabel);
        auto* shapeLabel =
            partitionLabel(previewText("Shape " + digits(candidate.scoreDetail.shapeScore)), 8.5,
                           400, panel_colors::kMuted, this);
        framework::setKey(shapeLabel, QStringLiteral("auto-thumb-shape"));
        layout->addWidget(shapeLabel);
        for (QLabel* label : {captionLabel, shapeLabel}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double border = selected_ ? 1.5 : 1.0;
        painter.setPen(QPen(selected_ ? panel_colors::kAccent : panel_colors::kLine, border));
        painter.setBrush(selected_ ? kSelectedGround : QColor(Qt::white));
        // The inset is half the pen width, so neither the 1.0 nor the 1.5 outline is cut off at
        // the widget's edge.
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), 10, 10);
    }

  private:
    bool selected_;
};

// One of the three score tiles: label, value (scaled down to fit) and an optional sub-line.
QWidget* scoreTile(const QString& key, const QString& label, const QString& value,
                   const QString& subLine, QWidget* parent) {
    auto* tile = new QFrame(parent);
    framework::setKey(tile, key);
    tile->setObjectName(key);
    // The selector names this one frame by its object name. QLabel derives from QFrame, so a plain
    // QFrame rule would paint the background and rounded corners on the labels inside as well.
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
                            .arg(key, kit::cssColor(kTileGround)));
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(1);
    auto* labelView = partitionLabel(label, 9.5, 500, panel_colors::kMuted, tile);
    framework::setKey(labelView, QStringLiteral("score-label"));
    layout->addWidget(labelView);
    auto* valueView = partitionLabel(value, 12, 800, panel_colors::kInk, tile);
    framework::setKey(valueView, QStringLiteral("score-value"));
    layout->addWidget(valueView);
    if (!subLine.isEmpty()) {
        auto* sub = partitionLabel(subLine, 9, 400, kSubLineGrey, tile);
        framework::setKey(sub, QStringLiteral("score-sub"));
        layout->addWidget(sub);
    }
    // Scaled down to fit the tile: a long value gets a smaller font rather than being cut.
    valueView->setMinimumWidth(0);
    QFont font = valueView->font();
    // The tile has not been laid out yet and has no final width to measure against, so the text is
    // fitted to a fixed 90 pixels.
    const int room = 90;
    for (double size = 12; size > 7 && QFontMetrics(font).horizontalAdvance(value) > room;
         size -= 0.5) {
        // The cast drops the half steps: 12 gives 12 pixels, 11.5 and 11 both give 11, and the
        // last step, 7.5, gives 7. The loop ends there, so 7 pixels is the smallest font, whatever
        // the length of the value.
        font.setPixelSize(static_cast<int>(size));
    }
    valueView->setFont(font);
    return tile;
}

}  // namespace

// ---- operations ----

void stepPattern(FreeformWorkspace& workspace, PartitionPhaseState& phaseState, int step) {
    const std::shared_ptr<PartitionPanelState> state = phaseState.panelState;
    if (!state || state->patterns.empty()) {
        workspace.showToast(kNoPatternsYet);
        return;
    }
    const int n = static_cast<int>(state->patterns.size());
    // In C++ the remainder takes the sign of the dividend, hence the added n. With n = 5, going
    // back from 0 gives -1 % 5 = -1, then 4, then 4; going forward from 4 gives 5 % 5 = 0.
    const int i = (((state->selectedPattern + step) % n) + n) % n;
    showPatternAt(workspace, phaseState, i);
    // The index is read back from the state after the change, so the toast names the pattern that
    // is selected now.
    workspace.showToast("Pattern " + digits(state->selectedPattern + 1) + "/" + digits(n));
}

// Ends the division with the shown pattern in place. Without an active preview it does nothing, so
// a second call after the first has no effect.
void keepPattern(FreeformWorkspace& workspace, PartitionPhaseState& phaseState) {
    const std::shared_ptr<PartitionPanelState> state = phaseState.panelState;
    if (!state || !state->previewActive) return;
    const bool subplot = state->options.scope == kScopeSubplot;
    // The local pointer keeps the state alive past this reset. Resetting before the workspace
    // calls below means that a listener they set off already finds the division ended and takes
    // the preview down.
    phaseState.panelState.reset();
    workspace.updateSettings(
        [](WorkspaceSettings& settings) { settings.subPlotAreaUnit = "decimal"; });
    // The shown sub-plots are in the document already; the undo step was taken when the
    // preview began.
    workspace.markChanged();
    workspace.showSuccess(subplot ? kKeptInSubPlot : kKeptInMain);
}

// Ends the division and puts back the sub-plots saved before the preview. It also works without a
// state or before a preview has begun: the document is then left as it is and only the selection
// is refreshed.
void cancelAutoPartition(FreeformWorkspace& workspace, PartitionPhaseState& phaseState) {
    const std::shared_ptr<PartitionPanelState> state = phaseState.panelState;
    phaseState.panelState.reset();
    // The picking tool belongs to the division that is ending, so the plain partition tool
    // replaces it; any other active tool stays.
    if (workspace.activeTool() && workspace.activeTool()->id(workspace) == kAutoPickTool) {
        workspace.setToolMode(std::string(kPartitionTool));
    }
    // A preview on the canvas means the records of before it were kept (possibly none).
    if (state && state->previewActive) {
        // The saved JSON records are all read before the document is touched. An empty saved list
        // is a valid result and leaves the document without sub-plots, as it was before the
        // preview.
        std::vector<PlotRecord> restored;
        restored.reserve(state->savedSubPlots.size());
        for (const Json& map : state->savedSubPlots) restored.push_back(plotRecordFromJson(map));
        workspace.applyChange(
            [&restored](ProjectDocument& document) { document.subPlots = std::move(restored); },
            false);
    } else {
        workspace.refreshSelection();
    }
}

namespace {

// The floating card fitted the plot into the canvas above itself; once it has gone and the
// palette has taken its place again, the plot takes the whole canvas.
void fitWholeCanvasAfterCard(FreeformWorkspace& workspace) {
    // The workspace may be gone by the time this runs, so the callback holds a WorkspaceRef and
    // tests it instead of capturing the workspace itself.
    framework::afterThisFrame([ref = WorkspaceRef(workspace)] {
        if (FreeformWorkspace* target = ref.get()) target->fitToContent();
    });
}

}  // namespace

// The card is the preview for when the division's panel is closed. It also gives way while the
// user is picking on the canvas, and outside the partition phase.
bool previewFloatingCardVisible(FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::partition) return false;
    const auto& state = partitionPhaseStateOf(workspace).panelState;
    return state && state->previewActive && !state->panelOpen && !state->pickMode;
}

// ---- the preview panel ----

PatternPreviewPanel::PatternPreviewPanel(FreeformWorkspace& workspace,
                                         PartitionPhaseState& phaseState,
                                         std::shared_ptr<PartitionPanelState> state, bool embedded,
                                         std::function<void()> onKept, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      phaseState_(phaseState),
      state_(std::move(state)),
      embedded_(embedded),
      onKept_(std::move(onKept)) {
    framework::setKey(
        this, embedded ? QStringLiteral("auto-preview") : QStringLiteral("auto-live-preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first build also records what it shows, so notifications after the subscription rebuild
    // only on a real difference.
    build();
    subscription_ = workspace_.listen([this] { follow(); });
}

PatternPreviewPanel::~PatternPreviewPanel() = default;

// Takes the fingerprint that follow() compares. The array address and count reveal a replaced
// list, and the first id does so even when a new list of equal size lands at the same address. A
// candidate edited in place changes none of these values and so causes no rebuild; call refresh()
// after such an edit.
PatternPreviewPanel::Shown PatternPreviewPanel::shownNow() const {
    Shown shown;
    if (!state_) return shown;
    shown.patterns = state_->patterns.data();
    shown.count = state_->patterns.size();
    if (!state_->patterns.empty()) shown.firstId = state_->patterns.front().id;
    shown.selected = state_->selectedPattern;
    shown.favourites = state_->favourites;
    return shown;
}

void PatternPreviewPanel::follow() {
    // Toasts, selection refreshes and unrelated edits notify too; only a change of what the
    // preview shows rebuilds it.
    if (shownNow() == shown_) return;
    refresh();
}

void PatternPreviewPanel::refresh() {
    clearContents();
    build();
}

void PatternPreviewPanel::clearContents() {
    if (!contents_) return;
    // Taken out of the tree at once (a button of it may be running its own click), deleted on
    // the next turn.
    contents_->hide();
    // Losing its parent also takes the widget out of the panel's layout, so the contents built
    // next do not share the space with the old ones.
    contents_->setParent(nullptr);
    contents_->deleteLater();
    contents_ = nullptr;
}

// Fills the panel from the state. It overwrites contents_ without removing what was there, so
// clearContents() must run first, as refresh() does.
void PatternPreviewPanel::build() {
    // Recorded before the early return, so that an empty panel also counts as up to date and is
    // not rebuilt at each notification.
    shown_ = shownNow();
    if (!state_ || state_->patterns.empty()) return;
    const int n = static_cast<int>(state_->patterns.size());
    // Guards the lookup below against a stored index outside the list: 7 with five patterns shows
    // the last one, index 4. The state itself is not corrected. The clamp needs n of at least 1,
    // which the return above ensures.
    const int selected = std::clamp(state_->selectedPattern, 0, n - 1);
    const PatternCandidate& c = state_->patterns[std::size_t(selected)];

    contents_ = new QWidget(this);
    auto* column = new QVBoxLayout(contents_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    static_cast<QVBoxLayout*>(layout())->addWidget(contents_);

    // Title, counter line and the buttons at the right.
    auto* head = new QHBoxLayout();
    head->setSpacing(4);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = partitionLabel(
        embedded_ ? QStringLiteral("Pattern preview") : QStringLiteral("Live Pattern Preview"), 13,
        700, panel_colors::kInk, contents_);
    framework::setKey(title, QStringLiteral("auto-preview-title"));
    texts->addWidget(title);
    std::string counter = digits(selected + 1) + "/" + digits(n) + " • " + c.label;
    // Goes by rank and not by position in the list.
    if (c.rank == 1) counter += " • Best shape";
    auto* counterLine =
        partitionLabel(previewText(counter), 11, 500, panel_colors::kMuted, contents_);
    framework::setKey(counterLine, QStringLiteral("auto-pattern-counter"));
    counterLine->setWordWrap(true);
    counterLine->setMaximumHeight(QFontMetrics(counterLine->font()).lineSpacing() * 2 + 2);
    texts->addWidget(counterLine);
    head->addLayout(texts, 1);

    const bool favourite = state_->favourites.count(c.id) != 0;
    auto* star = iconButton(
        QStringLiteral("auto-favourite"), QStringLiteral("Favourite"), starIcon(favourite),
        [this, id = c.id] {
            const auto state = state_;
            if (!state) return;
            // A toggle: erase returns 0 when the id was not in the set, and only then is it
            // inserted.
            if (!state->favourites.erase(id)) state->favourites.insert(id);
            // The notification makes follow() see the changed favourites and rebuild, which
            // replaces this very button during its click. The delayed deletion in clearContents()
            // is what allows that.
            workspace_.refreshSelection();
        },
        contents_);
    star->setCheckable(true);
    star->setChecked(favourite);
    head->addWidget(star, 0, Qt::AlignTop);
    if (!embedded_) {
        head->addWidget(
            iconButton(
                QStringLiteral("auto-form"), QStringLiteral("Form"),
                panelIcon(PanelIcon::note, panel_colors::kMuted),
                [this] { (void)openAutoPartitionPanel(this, workspace_, phaseState_); }, contents_),
            0, Qt::AlignTop);
        head->addWidget(iconButton(
                            QStringLiteral("auto-close"), QStringLiteral("Close"),
                            panelIcon(PanelIcon::close, panel_colors::kMuted),
                            [this] {
                                FreeformWorkspace& workspace = workspace_;
                                const bool embedded = embedded_;
                                cancelAutoPartition(workspace, phaseState_);
                                if (!embedded) fitWholeCanvasAfterCard(workspace);
                            },
                            contents_),
                        0, Qt::AlignTop);
    }
    column->addLayout(head);

    // Score tiles.
    const PatternScore& score = c.scoreDetail;
    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(6);
    tiles->addWidget(scoreTile(QStringLiteral("auto-score-shape"), QStringLiteral("Shape Score"),
                               previewText(digits(score.shapeScore) + "/১০০"), {}, contents_),
                     1);
    // The large value is the road area in decimals; the line below it is the road length in feet
    // with two decimal places.
    tiles->addWidget(
        scoreTile(QStringLiteral("auto-score-road"), QStringLiteral("Road Cost"),
                  previewText(formatAreaNumber(score.roadArea, AreaUnit::decimal)),
                  previewText(formatBengaliDigits(toStringAsFixed(score.roadLength, 2)) + " ft"),
                  contents_),
        1);
    tiles->addWidget(
        scoreTile(
            QStringLiteral("auto-score-frontage"), QStringLiteral("Frontage Score"),
            previewText(digits(score.frontagePercent) + "%"),
            previewText(digits(score.frontagePlots) + "/" + digits(score.plotCount) + " plot"),
            contents_),
        1);
    column->addLayout(tiles);

    // Thumbnails of the first eight candidates; the rest are reached with the arrows.
    auto* strip = new QScrollArea(contents_);
    framework::setKey(strip, QStringLiteral("auto-thumbs"));
    strip->setFixedHeight(70);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row fills the strip when there is room and keeps its minimum width when there is not,
    // which brings up the scroll bar. Eight thumbnails need 8 x 86 + 7 x 6 = 730 pixels.
    strip->setWidgetResizable(true);
    auto* row = new QWidget(strip);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    // When the selected pattern lies beyond the limit, no thumbnail is highlighted; the counter
    // line still names it.
    const int shown = std::min(n, kPreviewThumbnailLimit);
    for (int i = 0; i < shown; ++i) {
        const PatternCandidate& candidate = state_->patterns[std::size_t(i)];
        rowLayout->addWidget(new PatternThumbnail(
            candidate, i, i == selected, state_->favourites.count(candidate.id) != 0,
            [this, i] { showPatternAt(workspace_, phaseState_, i); }, row));
    }
    rowLayout->addStretch(1);
    strip->setWidget(row);
    column->addWidget(strip);

    // Previous, keep, next.
    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addWidget(new ChevronButton(
        QStringLiteral("auto-prev"), QStringLiteral("আগের Pattern"), true,
        [this] { stepPattern(workspace_, phaseState_, -1); }, contents_));
    actions->addWidget(new FilledActionButton(
                           QStringLiteral("auto-apply"), QStringLiteral("এই Pattern রাখুন"),
                           [this] {
                               // The panel may close (and this panel go) as a result: take what is
                               // needed first.
                               const auto onKept = onKept_;
                               const bool embedded = embedded_;
                               FreeformWorkspace& workspace = workspace_;
                               keepPattern(workspace, phaseState_);
                               // Called after keepPattern, so the phase state no longer holds a
                               // division when the callback runs.
                               if (embedded && onKept) onKept();
                               if (!embedded) fitWholeCanvasAfterCard(workspace);
                           },
                           panelIcon(PanelIcon::check, Qt::white), std::nullopt, 38, contents_),
                       1);
    actions->addWidget(new ChevronButton(
        QStringLiteral("auto-next"), QStringLiteral("পরের Pattern"), false,
        [this] { stepPattern(workspace_, phaseState_, 1); }, contents_));
    column->addLayout(actions);
    column->addStretch(1);
}

// ---- the floating card ----

namespace {
constexpr int kFloatingCardWidth = 560;
}  // namespace

PreviewFloatingCard::PreviewFloatingCard(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("auto-floating"));
    // The card is a bar at the foot of the canvas, no wider than a panel: the canvas above it
    // stays in view, so that each pattern is seen on the plot it divides.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addStretch(1);
    auto* holder = new QWidget();
    // follow() adds the preview to the layout of the frame's child, so this layout has to exist
    // before the first call below.
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(12, 10, 12, 12);
    frame_ = new PartitionBarFrame(QStringLiteral("auto-floating-frame"), holder,
                                   panel_colors::kAccent, QMargins(), this);
    frame_->setMaximumWidth(kFloatingCardWidth);
    // The frame widens up to its maximum width but grows no taller than its contents ask for,
    // which leaves the rest of the height to the canvas.
    frame_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    layout->addWidget(frame_, 0, Qt::AlignHCenter | Qt::AlignBottom);
    frame_->installEventFilter(this);
    follow();
    subscription_ = workspace_.listen([this] { follow(); });
}

PreviewFloatingCard::~PreviewFloatingCard() = default;

bool PreviewFloatingCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frame_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                              event->type() == QEvent::Show)) {
        // After the layout pass that placed the frame, not in the middle of it.
        QTimer::singleShot(0, this, [this] { keepPlotBesideFrame(); });
    }
    // The event is only observed: the base class result lets the frame handle it as usual.
    return QWidget::eventFilter(watched, event);
}

namespace {

// The division whose plot the floating card last kept beside itself, and the top of the card's
// frame then: the card is built again with every rebuild of the workspace, and a view the user
// zoomed or panned since is left alone until the frame grows.
struct PreviewCardFit {
    // A weak pointer, so this record does not keep an ended division alive. Once that state is
    // gone, lock() gives null and can never equal the current one.
    std::weak_ptr<PartitionPanelState> state;
    int frameTop = 0;
};

}  // namespace

// Moves the view so that the whole plot is seen above the frame, at most once per division unless
// the frame rises higher. It measures widgets, so it must run after layout; a hidden or
// zero-height frame ends it at once.
void PreviewFloatingCard::keepPlotBesideFrame() {
    QWidget* area = parentWidget();
    if (area == nullptr || !frame_->isVisible() || frame_->height() <= 0) return;
    const std::shared_ptr<PartitionPanelState> state = partitionPhaseStateOf(workspace_).panelState;
    const std::optional<CanvasRect> bounds = workspace_.contentBounds();
    const ViewportSize viewport = workspace_.viewportSize();
    if (!state || !bounds || !(viewport.width > 0) || !(viewport.height > 0)) return;
    // The frame in the canvas's pixels (the card's parent is the canvas area, which the canvas
    // fills).
    const QRect frame(frame_->mapTo(area, QPoint(0, 0)), frame_->size());
    constexpr double kGap = 16;
    const double freeBottom = frame.top() - kGap;
    const EdgeInsets insets = workspace_.viewportInsets();
    // Returns before anything is recorded, so a later event with more room can still do the fit.
    if (freeBottom - insets.top < 80) return;  // no room worth fitting into
    PreviewCardFit& done = workspace_.attachment<PreviewCardFit>("partition.previewCardFit");
    // Smaller y is higher up, so only a frame whose top has risen passes for the same division.
    // With 400 recorded, a top of 420 returns and one of 380 goes on.
    if (done.state.lock() == state && frame.top() >= done.frameTop) return;
    // Recorded even if the plot turns out to be in view already, so that the user's later panning
    // is not undone by the next resize.
    done = {state, frame.top()};
    const double zoom = workspace_.zoom();
    // Content coordinates become canvas pixels by multiplying with the zoom and adding the pan,
    // which makes them comparable with the frame's position.
    const QRectF plot(
        QPointF(bounds->left * zoom + workspace_.panX(), bounds->top * zoom + workspace_.panY()),
        QPointF(bounds->right * zoom + workspace_.panX(),
                bounds->bottom * zoom + workspace_.panY()));
    const QRectF free(0, insets.top, viewport.width, freeBottom - insets.top);
    if (free.contains(plot)) return;
    // The margins of a fit, and below them the part of the canvas the frame takes.
    const double margin = workspace_.isCompactViewport() ? 24 : 40;
    // The bottom inset covers the frame, the gap and the margin. In a viewport 600 high with the
    // frame's top at 400, freeBottom is 384 and the inset is 600 - 384 + 40 = 256, or 240 with the
    // compact margin.
    workspace_.zoomToRect(
        *bounds, EdgeInsets{margin, margin, margin, viewport.height - freeBottom + margin});
}

void PreviewFloatingCard::follow() {
    PartitionPhaseState& phaseState = partitionPhaseStateOf(workspace_);
    const auto& current = phaseState.panelState;
    // The same state object means the panel stays; changes inside that state are handled by the
    // panel's own listener.
    if (preview_ && preview_->state() == current) return;
    if (preview_) {
        // This can run inside a click on the preview's own close or keep button, so the panel is
        // detached now and deleted later from the event loop.
        preview_->hide();
        preview_->setParent(nullptr);
        preview_->deleteLater();
        preview_ = nullptr;
    }
    if (!current) return;
    preview_ = new PatternPreviewPanel(workspace_, phaseState, current, false, {}, frame_->child());
    frame_->child()->layout()->addWidget(preview_);
}

}  // namespace quillmark::freeform
