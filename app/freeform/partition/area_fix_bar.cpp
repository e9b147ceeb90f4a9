/*
 * Builds two widgets that follow the workspace: a bar that edits the open area fix and a card that
 * settles a stored area review. Their constructors wire controls to the session functions, and a
 * workspace listener calls refresh(), which copies the current state into the controls. Neither
 * widget keeps its own copy of the fix: the slot passed in looks the record up in the workspace at
 * each use. The bar builds its controls once, while the card builds its frame on the first review
 * and again when the accent must change.
 */
#include "freeform/partition/area_fix_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/area_fix.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

const QColor kFixAccent{0x10, 0xB9, 0x81};
const QColor kShrinkAccent{0xB4, 0x53, 0x09};
const QColor kNoteFill{0xFF, 0xF7, 0xE6};
const QColor kNoteInk{0xB4, 0x53, 0x09};
const QColor kLinkInk{0x37, 0x30, 0xA3};
const QColor kMutedInk{0x4A, 0x5A, 0x70};

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

}  // namespace

// --- the bar ---

AreaFixBar::AreaFixBar(FreeformWorkspace& workspace, AreaFixPickSlot pick, QWidget* parent)
    : QWidget(parent), workspace_(workspace), pick_(std::move(pick)) {
    // QPointer turns null once the bar is destroyed, so a callback that outlives the bar does
    // nothing.
    QPointer<AreaFixBar> self(this);
    // Every control acts on the open fix of the moment, never on a copy taken when it was built.
    auto act = [self](auto action) {
        // Turns a session function taking the workspace and the fix into the argument-free
        // callback a control expects. The action is copied in, so it may be a temporary lambda.
        return [self, action] {
            if (self) action(self->workspace_, self->state());
        };
    };

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 6, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* wand = new QLabel(content);
    framework::setKey(wand, QStringLiteral("area-fix-icon"));
    showSign(wand, QStringLiteral("auto_fix_high"), 18, kFixAccent);
    header->addWidget(wand);
    title_ = partitionLabel({}, 13, 700, panel_colors::kInk, content,
                            QStringLiteral("area-fix-title"), true);
    // Holds the wrapped title to two text lines plus 2 pixels: with a line spacing of 17 the limit
    // is 36.
    title_->setMaximumHeight(title_->fontMetrics().lineSpacing() * 2 + 2);
    header->addWidget(title_, 1);
    header->addWidget(
        new BarCloseButton(act(closeAreaFix), QStringLiteral("area-fix-close"), content));
    column->addLayout(header);

    auto* modes = new QHBoxLayout();
    modes->setSpacing(6);
    offset_ = new BarChip(QStringLiteral("area-fix-mode-offset"), QStringLiteral("বাহু সরান"),
                          act([](FreeformWorkspace& w, std::optional<AreaFixPick>& s) {
                              setAreaFixMode(w, s, AreaFixMode::offset);
                          }),
                          false, kFixAccent, {}, false, content);
    length_ =
        new BarChip(QStringLiteral("area-fix-mode-length"), QStringLiteral("বাহুর দৈর্ঘ্য বদলান"),
                    act([](FreeformWorkspace& w, std::optional<AreaFixPick>& s) {
                        setAreaFixMode(w, s, AreaFixMode::length);
                    }),
                    false, kFixAccent, {}, false, content);
    multi_ = new BarChip(QStringLiteral("area-fix-multi"), QStringLiteral("মাল্টি-সিলেক্ট"),
                         act(toggleAreaFixMultiSelect), false, kFixAccent, chipTickBoxIcon(false),
                         false, content);
    modes->addWidget(offset_);
    modes->addWidget(length_);
    modes->addWidget(multi_);
    modes->addStretch(1);
    column->addLayout(modes);

    endRow_ = new QWidget(content);
    auto* endColumn = new QVBoxLayout(endRow_);
    endColumn->setContentsMargins(0, 0, 0, 0);
    endColumn->setSpacing(6);
    auto* ends = new QHBoxLayout();
    ends->setSpacing(6);
    // The reference capture is sound because the helper runs only inside this constructor; the
    // callback it hands to the chip copies the end by value.
    const auto endChip = [&](const char* key, EdgeEndpointMode end) {
        return new BarChip(QString::fromLatin1(key), {},
                           act([end](FreeformWorkspace& w, std::optional<AreaFixPick>& s) {
                               setAreaFixEnd(w, s, end);
                           }),
                           false, kFixAccent, {}, false, endRow_);
    };
    endStart_ = endChip("area-fix-end-start", EdgeEndpointMode::start);
    endEnd_ = endChip("area-fix-end-end", EdgeEndpointMode::end);
    endBoth_ = endChip("area-fix-end-both", EdgeEndpointMode::both);
    // This text never depends on the side, so it is set once; the other two chips get their
    // direction words in refresh().
    endBoth_->setText(QStringLiteral("দুই প্রান্ত"));
    ends->addWidget(endStart_);
    ends->addWidget(endEnd_);
    ends->addWidget(endBoth_);
    ends->addStretch(1);
    endColumn->addLayout(ends);
    // A child of the end row, so it disappears with the row in offset mode whatever its own
    // visibility is.
    suggestion_ =
        partitionLabel({}, 11, 600, kNoteInk, endRow_, QStringLiteral("area-fix-suggestion"), true);
    suggestion_->setContentsMargins(10, 6, 10, 6);
    suggestion_->setStyleSheet(
        QStringLiteral("QLabel{background:%1;border-radius:8px;}").arg(kNoteFill.name()));
    endColumn->addWidget(suggestion_);
    column->addWidget(endRow_);

    auto* footer = new QHBoxLayout();
    footer->setSpacing(8);
    instruction_ = partitionLabel({}, 11, 500, kMutedInk, content,
                                  QStringLiteral("area-fix-instruction"), true);
    footer->addWidget(instruction_, 1);
    apply_ = new FilledActionButton(
        QStringLiteral("area-fix-apply"), QStringLiteral("প্রয়োগ করুন"),
        act([](FreeformWorkspace& w, std::optional<AreaFixPick>& s) { applyAreaFix(w, s); }), {},
        kFixAccent, 34, content);
    footer->addWidget(apply_);
    column->addLayout(footer);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new PartitionBarFrame(QStringLiteral("area-fix-bar"), content, kFixAccent, {}, this));

    listening_ = workspace_.listen([self] {
        if (self) self->refresh();
    });
    // Must come after every control exists, because refresh() uses their pointers unchecked. It
    // fills in the texts left empty above, or hides the bar when there is no fix to show.
    refresh();
}

AreaFixBar::~AreaFixBar() = default;

std::optional<AreaFixPick>& AreaFixBar::state() {
    return pick_(workspace_);
}

void AreaFixBar::refresh() {
    const std::optional<AreaFixPick>& fix = state();
    // Passing this check means the fix has a value and its index lies within the cached plots,
    // which the dereference and the lookup below rely on. The early return leaves old texts in the
    // hidden controls.
    if (!areaFixShown(workspace_, fix)) {
        setVisible(false);
        return;
    }
    // Held until the end of the method, because plot is a reference into it.
    const auto cache = workspaceGeometryCache(workspace_);
    const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(fix->plotIndex)];
    const bool lengthMode = fix->mode == AreaFixMode::length;

    title_->setText(text(plot.label));
    offset_->setSelected(!lengthMode);
    length_->setSelected(lengthMode);
    // Length mode works on one side, so the multi-select chip has no use there;
    // toggleAreaFixMultiSelect() ignores calls in that mode too.
    multi_->setVisible(!lengthMode);
    multi_->setSelected(fix->multi);
    multi_->setIcon(chipTickBoxIcon(fix->multi));

    endRow_->setVisible(lengthMode);
    if (lengthMode) {
        // With no side flagged the words describe side 0, the same side setAreaFixMode() falls
        // back to.
        const int side = firstSelectedSide(*fix).value_or(0);
        const SideEndWords words = sideEndDirections(plot.points, side);
        // The digits ১ and ২ are the ones the length instruction uses for the two ends of the
        // side.
        endStart_->setText(QStringLiteral("১ · ") + text(words.start));
        endEnd_->setText(QStringLiteral("২ · ") + text(words.end));
        const EdgeEndpointMode end = areaFixEndOf(*fix);
        endStart_->setSelected(end == EdgeEndpointMode::start);
        endEnd_->setSelected(end == EdgeEndpointMode::end);
        endBoth_->setSelected(end == EdgeEndpointMode::both);
        // While the revision and the plot stay the same, picking another side or end reuses the
        // text. Going from (7, 2) to (7, 3) or to (8, 2) solves again.
        const std::pair<std::int64_t, int> key{workspace_.revision(), fix->plotIndex};
        if (suggestionFor_ != key) {
            suggestion_->setText(
                text(lengthSuggestion(cache->subPlots, fix->plotIndex, cache->geometry)));
            suggestionFor_ = key;
        }
        // Without a suggestion the label is hidden, so no empty filled box is left under the
        // chips.
        suggestion_->setVisible(!suggestion_->text().isEmpty());
    }
    instruction_->setText(
        QString::fromUtf8(lengthMode ? kAreaFixLengthInstruction : kAreaFixOffsetInstruction));
    // Comes last, so a bar that was hidden reappears with the texts of the current fix and not
    // those of an earlier one.
    setVisible(true);
}

// --- the review card ---

AreaReviewCard::AreaReviewCard(FreeformWorkspace& workspace, AreaFixPickSlot pick, QWidget* parent)
    : QWidget(parent), workspace_(workspace), pick_(std::move(pick)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    // The stretch takes the spare height and keeps the card at the bottom edge.
    layout->addStretch(1);
    row_ = new QHBoxLayout();
    // The two stretches stay in the row for good; buildFrame() puts the frame between them, which
    // centres it.
    row_->addStretch(1);
    row_->addStretch(1);
    layout->addLayout(row_);
    QPointer<AreaReviewCard> self(this);
    listening_ = workspace_.listen([self] {
        if (self) self->refresh();
    });
    refresh();
}

AreaReviewCard::~AreaReviewCard() = default;

// Replaces the whole frame, since the accent is given at construction. change_ and keep_ are
// created anew with empty texts, so the caller has to fill them afterwards.
void AreaReviewCard::buildFrame(const QColor& accent) {
    if (frame_ != nullptr) {
        // Taking the old frame out first leaves just the two stretches, so index 1 is again the
        // middle. Deletion waits for the event loop because a rebuild can start from a click on
        // the old frame's own link or button; until then it must be hidden.
        row_->removeWidget(frame_);
        frame_->hide();
        frame_->deleteLater();
    }
    QPointer<AreaReviewCard> self(this);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    change_ = partitionLabel({}, 13, 700, panel_colors::kInk, content,
                             QStringLiteral("area-review-change"), true);
    column->addWidget(change_);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    keep_ =
        partitionLabel({}, 12, 600, kLinkInk, content, QStringLiteral("area-review-keep"), true);
    keep_->setCursor(Qt::PointingHandCursor);
    keep_->setTextFormat(Qt::RichText);
    keep_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(keep_, &QLabel::linkActivated, this, [self](const QString&) {
        if (self) keepPreviousArea(self->workspace_, self->pick_(self->workspace_));
    });
    row->addWidget(keep_, 1);
    row->addWidget(new FilledActionButton(
        QStringLiteral("area-review-ok"), QStringLiteral("ঠিক আছে"),
        [self] {
            if (self) acceptAreaReview(self->workspace_);
        },
        {}, kFixAccent, 34, content));
    column->addLayout(row);
    frame_ = new PartitionBarFrame(QStringLiteral("area-review-card"), content, accent, {}, this);
    frame_->setMaximumWidth(380);
    // Stretch 100 against 1 and 1 lets the frame grow to its 380 pixel limit before the sides take
    // space. A row 1000 pixels wide leaves about 310 on either side.
    row_->insertWidget(1, frame_, 100);
}

std::optional<QColor> AreaReviewCard::accentColor() const {
    // There is no frame before the first review is shown. Later the frame survives hiding, so this
    // returns the accent of the last review shown.
    if (frame_ == nullptr) return std::nullopt;
    return frame_->accentColor();
}

void AreaReviewCard::refresh() {
    const std::optional<AreaReview>& review = areaReviewOf(workspace_);
    if (!review || workspace_.phase() != FreeformWorkflow::partition) {
        setVisible(false);
        return;
    }
    // Equal areas count as not shrunk: 1200 to 1200 is green, 1200 to 1100 amber.
    const QColor accent = review->previousArea > review->newArea ? kShrinkAccent : kFixAccent;
    // The frame is kept while the accent fits, and then only the label texts change.
    if (frame_ == nullptr || frame_->accentColor() != accent) buildFrame(accent);
    const QString previous = text(formatAreaWithUnit(review->previousArea));
    change_->setText(previous + QStringLiteral(" → ") + text(formatAreaWithUnit(review->newArea)));
    // Underlined link text; the label reports the tap as a link activation.
    keep_->setText(QStringLiteral("<a href=\"keep\" style=\"color:%1;text-decoration:underline;\">")
                       .arg(kLinkInk.name()) +
                   (previous + QStringLiteral(" রাখতে পদক্ষেপ নিন")).toHtmlEscaped() +
                   QStringLiteral("</a>"));
    setVisible(true);
}

}  // namespace quillmark::freeform
