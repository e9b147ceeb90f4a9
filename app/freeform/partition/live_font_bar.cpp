/*
 * Sizes the lettering on the canvas through a bar with a slider, a per-cent readout and an
 * automatic choice. One widget class serves two bars, the offered one and the font command's,
 * which differ only in their setup. The sizes live in the workspace settings, apart from the road
 * lettering, which is stored on the document's roads; whether each bar is open is kept in a
 * workspace attachment. Controls write to the workspace, its listeners call refresh(), and
 * refresh() brings the controls back in line without storing anything. Signals are blocked while
 * sliders are moved by code, or showing a value would write it again.
 */
#include "freeform/partition/live_font_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

// The two flags are independent: open belongs to the offered bar and panel to the font command's
// bar.
struct FontBarState {
    bool open = false;
    bool panel = false;
};

FontBarState& barState(FreeformWorkspace& workspace) {
    return workspace.attachment<FontBarState>("freeform-font-bar");
}

std::string percentText(double percent) {
    return formatBengaliDigits(std::to_string(static_cast<long long>(roundHalfUp(percent)))) + "%";
}

}  // namespace

bool fontBarOpen(FreeformWorkspace& workspace) {
    return barState(workspace).open;
}

void setFontBarOpen(FreeformWorkspace& workspace, bool open) {
    if (workspace.isDisposed()) return;
    FontBarState& state = barState(workspace);
    // Setting the value it already has tells no one, so a listener may call this without starting
    // an endless round of notifications.
    if (state.open == open) return;
    state.open = open;
    workspace.notifyListeners();
}

bool fontPanelOpen(FreeformWorkspace& workspace) {
    return barState(workspace).panel;
}

void setFontPanelOpen(FreeformWorkspace& workspace, bool open) {
    if (workspace.isDisposed()) return;
    FontBarState& state = barState(workspace);
    if (state.panel == open) return;
    state.panel = open;
    workspace.notifyListeners();
}

void closeLiveFontBar(FreeformWorkspace& workspace) {
    // The selection is refreshed even when the panel was already closed, because the setter
    // returns early in that case but this function goes on.
    setFontPanelOpen(workspace, false);
    workspace.refreshSelection();
}

void offerLiveFontBar(FreeformWorkspace& workspace, std::chrono::milliseconds delay) {
    // The setting is tested now and again when the timer fires, since the bar can be confirmed
    // during the delay.
    if (workspace.isDisposed() || workspace.settings().annotationFontConfigured) return;
    WorkspaceRef ref(workspace);
    // The callback holds a WorkspaceRef in place of the reference, because the workspace may be
    // gone by the time the delay ends.
    QTimer::singleShot(delay, [ref] {
        FreeformWorkspace* ws = ref.get();
        if (!ws || ws->isDisposed()) return;
        // The user may have confirmed the bar meanwhile (another project, another unit).
        if (!ws->settings().annotationFontConfigured) setFontBarOpen(*ws, true);
        // The offer counts as a change of the workspace: its listeners and the autosave follow.
        ws->markChanged();
    });
}

// Picks a lettering size from the shortest side on screen, where 10 stands for scale 1. With a
// mouse on an 800 by 1200 canvas the base is 12; a shortest side of 50 at zoom 1 limits it to 10,
// so four corners give 1.0. Twelve corners multiply that by 8/12 and give about 0.67.
double autoAnnotationScale(const std::vector<PlanePoint>& boundary, double canvasHeight,
                           double canvasWidth, double zoom, bool touchInput) {
    double base = 15;
    if (!touchInput) base = std::min(canvasHeight, canvasWidth) >= 700 ? 12 : 15;
    // The zoom, not the measured side, has the floor: a far zoomed-out view of a very large
    // plot still sizes by its sides.
    const double z = std::max((zoom == 0 || std::isnan(zoom)) ? 1.0 : zoom, 0.0001);
    double shortest = std::numeric_limits<double>::infinity();
    const std::size_t n = boundary.size();
    // A lone point closes on itself: its one side has no length.
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint& a = boundary[i];
        const PlanePoint& b = boundary[(i + 1) % n];
        shortest = std::min(shortest, std::hypot(b.x - a.x, b.y - a.y) * z);
    }
    // Without points the shortest side stays infinite, and the base size is used alone.
    double f = std::isfinite(shortest) ? std::min(base, 0.2 * shortest) : base;
    // The floor of 9 comes before the reduction for many corners, so a crowded outline can still
    // end below it: 9 times 0.62 is 5.58, a scale of 0.558.
    f = std::max(f, 9.0);
    // From 13 corners on, 8/n falls below 0.62 and the factor stops shrinking.
    if (n >= 9) f *= std::max(8.0 / static_cast<double>(n), 0.62);
    return std::max(f / 10.0, 0.1);
}

void setAnnotationScalePercent(FreeformWorkspace& workspace, double percent) {
    // Stores whole per cents only: 87.4 becomes 0.87.
    const double scale = roundHalfUp(percent) / 100.0;
    workspace.updateSettings([scale](WorkspaceSettings& s) { s.annotationGlobalScale = scale; });
}

double fontBarSliderValue(double annotationScale) {
    const double value = annotationScale * 100.0;
    // NaN has to be caught first, since clamp would hand it through and the later conversion to
    // int would be undefined.
    if (std::isnan(value)) return 100.0;
    return std::clamp(value, 1.0, 1000.0);
}

double snappedFontPercent(double value) {
    // Goes to the nearest multiple of 5: 87 gives 17.4, rounds to 17 and returns 85, while 88
    // returns 90.
    return std::round(value / 5) * 5;
}

void applyAutoAnnotationScale(FreeformWorkspace& workspace, bool touchInput) {
    if (workspace.isDisposed()) return;
    const auto viewport = workspace.viewportSize();
    const double scale =
        autoAnnotationScale(drawnBoundaryPoints(workspace.document()), viewport.height,
                            viewport.width, workspace.zoom(), touchInput);
    // The scale is stored unrounded; only the number in the toast is rounded to a whole per cent.
    workspace.updateSettings([scale](WorkspaceSettings& s) { s.annotationGlobalScale = scale; });
    workspace.showToast("Device অনুযায়ী font " + percentText(scale * 100.0) + " করা হয়েছে।");
}

// ---- the bar ----

namespace {

bool hasRoads(const ProjectDocument& document) {
    return std::any_of(document.subPlots.begin(), document.subPlots.end(),
                       [](const PlotRecord& record) { return isRoad(record); });
}

// The first road speaks for all of them, as the slider writes one value to every road. A road
// without a stored scale counts as 100, and so does a document without roads.
double firstRoadPercent(const ProjectDocument& document) {
    for (const PlotRecord& record : document.subPlots) {
        if (const auto* road = std::get_if<RoadRecord>(&record))
            return road->guidedFontScale.value_or(1) * 100;
    }
    return 100;
}

std::string wholePercent(double percent) {
    return formatBengaliDigits(static_cast<long long>(std::llround(percent)));
}

// Closing the offered bar also closes the font command's bar.
void closeOfferedFontBar(FreeformWorkspace& workspace) {
    FontBarState& state = barState(workspace);
    // Both flags are cleared directly and announced once; going through the two setters could
    // notify twice, with a half-closed state in between.
    if (!state.open && !state.panel) return;
    state.open = false;
    state.panel = false;
    workspace.notifyListeners();
}

// Room between the number field's right edge and its per-cent sign.
constexpr int kNumberSuffixInset = 6;

const QString kHint =
    QStringLiteral("Slider নড়ালে canvas-এর label, area ও dimension সঙ্গে সঙ্গে বদলাবে।");

}  // namespace

LiveFontBarSetup offeredFontBarSetup() {
    LiveFontBarSetup setup;
    setup.barKey = QStringLiteral("font-bar");
    setup.closeKey = QStringLiteral("font-bar-close");
    setup.sliderKey = QStringLiteral("font-bar-slider");
    setup.percentKey = QStringLiteral("font-bar-value");
    setup.autoKey = QStringLiteral("font-bar-auto");
    setup.okKey = QStringLiteral("font-bar-ok");
    setup.autoHeight = 38;
    setup.selfShown = true;
    // With this set, the close button also marks the font as configured, and offerLiveFontBar then
    // stops offering the bar.
    setup.closeConfigures = true;
    setup.dismiss = closeOfferedFontBar;
    return setup;
}

LiveFontBarSetup fontCommandBarSetup() {
    LiveFontBarSetup setup;
    setup.closeKey = QStringLiteral("live-font-close");
    setup.sliderKey = QStringLiteral("live-font-range");
    setup.percentKey = QStringLiteral("live-font-number");
    setup.autoKey = QStringLiteral("live-font-auto");
    setup.okKey = QStringLiteral("live-font-ok");
    setup.hintBesideClose = true;
    setup.withIcons = true;
    // Replaces the read-only per-cent label with a field the user can type in; refresh() fills
    // whichever of the two was built.
    setup.typedPercent = true;
    setup.captionRows = true;
    setup.autoHeight = 40;
    setup.dismiss = closeLiveFontBar;
    return setup;
}

LiveFontBar::LiveFontBar(FreeformWorkspace& workspace, QWidget* parent)
    : LiveFontBar(workspace, offeredFontBarSetup(), parent) {}

LiveFontBar::LiveFontBar(FreeformWorkspace& workspace, LiveFontBarSetup setup, QWidget* parent)
    : QWidget(parent), workspace_(workspace), setup_(std::move(setup)) {
    // Checked at construction because close() calls the action without testing it. The parameter
    // has been moved from by now, so the body reads setup_.
    if (!setup_.dismiss) throw std::invalid_argument("live font bar: no close action");
    if (!setup_.barKey.isEmpty()) framework::setKey(this, setup_.barKey);
    if (setup_.selfShown) setMaximumWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, setup_.hintBesideClose ? 10 : 8, 8, 12);
    column->setSpacing(6);
    buildHeader(column);
    buildScaleRow(column);

    if (setup_.captionRows) {
        roads_ = captionRow("Road / Guided Road লেখা", 55, 400, QStringLiteral("road-font-range"),
                            [this](double percent) {
                                workspace_.applyChange(
                                    [percent](ProjectDocument& document) {
                                        // One slider position is written to every road, whatever
                                        // scale each had before; 120 per cent is stored as 1.2.
                                        for (PlotRecord& record : document.subPlots) {
                                            if (auto* road = std::get_if<RoadRecord>(&record))
                                                road->guidedFontScale = percent / 100;
                                        }
                                    },
                                    false);
                            });
        column->addWidget(roads_.box);
        dimensions_ = captionRow("Dimension লেখা", 50, 250, QStringLiteral("dimension-font-range"),
                                 [this](double percent) {
                                     workspace_.updateSettings([percent](WorkspaceSettings& s) {
                                         s.dimensionFontScale = percent / 100;
                                     });
                                 });
        column->addWidget(dimensions_.box);
    }

    auto* actions = new QHBoxLayout();
    actions->addWidget(
        new OutlineActionButton(
            setup_.autoKey, QStringLiteral("Auto"),
            [this] {
                if (workspace_.isDisposed()) return;
                // The scale suits the way the canvas is worked now: by touch or pen (as it is
                // taken to be until a mouse presses it) or with a mouse.
                applyAutoAnnotationScale(workspace_, workspace_.lastPressWasTouch());
            },
            setup_.withIcons ? namedFontIcon("auto_fix_high", panel_colors::kMuted, 18) : QIcon(),
            setup_.autoHeight, false, this),
        1);
    // This button closes with confirmation, so it stores the configured mark and shows the toast
    // whichever setup is in use.
    actions->addWidget(new FilledActionButton(
                           setup_.okKey, QStringLiteral("ঠিক আছে"), [this] { close(true); }, {},
                           std::nullopt, 40, this),
                       1);
    column->addLayout(actions);

    // Listening starts only after all the rows exist, since refresh() uses the slider without a
    // null test. The direct call then fills the controls with the current values without waiting
    // for a change.
    listener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

LiveFontBar::~LiveFontBar() = default;

void LiveFontBar::buildHeader(QVBoxLayout* column) {
    auto* header = new QHBoxLayout();
    auto* closeButton = new BarCloseButton([this] { close(false); }, setup_.closeKey, this);
    closeButton->setToolTip(QStringLiteral("বন্ধ করুন"));
    closeButton->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    if (setup_.withIcons) {
        auto* icon = new QLabel(this);
        framework::setKey(icon, QStringLiteral("live-font-icon"));
        icon->setPixmap(namedFontIcon("format_size", panel_colors::kAccent, 20).pixmap(20, 20));
        icon->setFixedSize(20, 20);
        header->addWidget(icon, 0, Qt::AlignTop);
        header->addSpacing(4);
    }
    // In this layout the hint sits under the title, beside the close button, and the function
    // returns early. Otherwise the hint gets a line of its own across the full width below the
    // header.
    if (setup_.hintBesideClose) {
        auto* words = new QVBoxLayout();
        words->addWidget(
            partitionLabel(QStringLiteral("Live Font Size"), 14, 800, panel_colors::kAccent, this));
        auto* subtitle = partitionLabel(kHint, 11, 500, panel_colors::kMuted, this);
        subtitle->setWordWrap(true);
        words->addWidget(subtitle);
        header->addLayout(words, 1);
        header->addWidget(closeButton, 0, Qt::AlignTop);
        column->addLayout(header);
        return;
    }
    header->addWidget(
        partitionLabel(QStringLiteral("Live Font Size"), 14, 700, panel_colors::kInk, this), 1);
    header->addWidget(closeButton);
    column->addLayout(header);
    auto* hint = partitionLabel(kHint, 12, 500, panel_colors::kMuted, this);
    hint->setWordWrap(true);
    column->addWidget(hint);
}

void LiveFontBar::buildScaleRow(QVBoxLayout* column) {
    auto* row = new QHBoxLayout();
    slider_ = new QSlider(Qt::Horizontal, this);
    framework::setKey(slider_, setup_.sliderKey);
    slider_->setRange(1, 1000);
    // Fires for dragging and for keyboard steps alike. When the workspace reports the change,
    // refresh() finds the handle already in place and leaves it there.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (!workspace_.isDisposed()) setAnnotationScalePercent(workspace_, value);
    });
    row->addWidget(slider_, 1);
    if (!setup_.typedPercent) {
        value_ = partitionLabel({}, 13, 700, panel_colors::kInk, this);
        framework::setKey(value_, setup_.percentKey);
        value_->setMinimumWidth(52);
        value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value_);
        column->addLayout(row);
        return;
    }
    number_ = new framework::TextField(this);
    framework::setKey(number_, setup_.percentKey);
    number_->setFixedWidth(66);
    number_->setAlignment(Qt::AlignCenter);
    number_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont bold = number_->font();
    bold.setBold(true);
    number_->setFont(bold);
    // textEdited is emitted for typing but not for setText, so a number written by refresh() is
    // not stored back.
    connect(number_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (workspace_.isDisposed()) return;
        // Any text that is not a number above 0 changes nothing.
        const double value = parseLocalNumber(typed.toStdString());
        if (!std::isfinite(value) || value <= 0) return;
        // The floor keeps a tiny entry above zero. There is no upper limit here: typing 1500
        // stores 15, while the slider stays at its end of 1000.
        const double scale = std::max(value / 100, 0.0001);
        workspace_.updateSettings(
            [scale](WorkspaceSettings& s) { s.annotationGlobalScale = scale; });
    });
    // The per-cent sign is the field's suffix, inside its box after the number; the number is
    // centred in what is left of the box.
    QLabel* suffix = partitionLabel(QStringLiteral("%"), 12, 700, panel_colors::kInk, number_);
    // A click on the sign reaches the field beneath it and puts the cursor there.
    suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inside = new QHBoxLayout(number_);
    inside->setContentsMargins(0, 0, kNumberSuffixInset, 0);
    inside->addStretch(1);
    inside->addWidget(suffix, 0, Qt::AlignVCenter);
    // Reserves the sign's width plus its inset on the right, so long numbers do not run under it.
    number_->setTextMargins(0, 0, suffix->sizeHint().width() + kNumberSuffixInset, 0);
    row->addWidget(number_);
    column->addLayout(row);
}

// Builds a caption and slider pair and returns pointers to them; the widgets themselves belong to
// the box, and the box to the bar. The change callback is copied into the connection, so it
// outlives this call.
LiveFontBar::CaptionRow LiveFontBar::captionRow(const std::string& title, int minimum, int maximum,
                                                const QString& key,
                                                std::function<void(double)> change) {
    CaptionRow row;
    row.title = title;
    row.box = new QWidget(this);
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    row.caption = partitionLabel({}, 11, 700, panel_colors::kInk, row.box);
    row.caption->setFixedWidth(130);
    row.caption->setWordWrap(true);
    line->addWidget(row.caption);
    row.slider = new QSlider(Qt::Horizontal, row.box);
    framework::setKey(row.slider, key);
    row.slider->setRange(minimum, maximum);
    row.slider->setSingleStep(5);
    row.slider->setPageStep(5);
    connect(row.slider, &QSlider::valueChanged, this, [this, change](int value) {
        // The step settings cover keys and page clicks, but a drag can stop on any whole number,
        // so the value is snapped before it is stored: 87 passes 85 on.
        if (!workspace_.isDisposed()) change(snappedFontPercent(value));
    });
    line->addWidget(row.slider, 1);
    return row;
}

void LiveFontBar::showCaptionRow(CaptionRow& row, bool shown, double percent) {
    row.box->setVisible(shown);
    if (!shown) return;
    row.caption->setText(QString::fromStdString(row.title + " " + wholePercent(percent) + "%"));
    // The caption tells the stored value while the handle stays within its range. A road scale of
    // 30 per cent reads 30 with the handle at 55.
    const int position = static_cast<int>(
        std::clamp(std::llround(percent), static_cast<long long>(row.slider->minimum()),
                   static_cast<long long>(row.slider->maximum())));
    if (row.slider->value() != position) {
        // Without the blocker a clamped position would be reported as a move and overwrite the
        // stored value just by being shown.
        const QSignalBlocker block(row.slider);
        row.slider->setValue(position);
    }
}

bool LiveFontBar::shownFor(FreeformWorkspace& workspace) {
    if (workspace.isDisposed()) return false;
    return workspace.phase() == FreeformWorkflow::inputting && fontBarOpen(workspace);
}

void LiveFontBar::placeIn(const QRect& canvas) {
    // Leaves 10 pixels on each side and centres the bar in the rest. A canvas 500 wide at left 0
    // has room for 480, so a bar of 400 starts at 50; one 300 wide gives a bar of 280 starting at
    // 10.
    const int room = std::max(0, canvas.width() - 20);
    const int width = std::min(room, 400);
    const int height = sizeHint().height();
    // QRect's bottom() is the last row inside the rectangle, so 1 is added to reach the edge
    // before the gap of 8 is taken off.
    setGeometry(canvas.left() + 10 + (room - width) / 2, canvas.bottom() + 1 - 8 - height, width,
                height);
}

void LiveFontBar::refresh() {
    if (workspace_.isDisposed()) {
        if (setup_.selfShown) hide();
        return;
    }
    const WorkspaceSettings& settings = workspace_.settings();
    // The slider and the plain label use the value limited to 1 to 1000; the number field below
    // shows the stored scale without that limit.
    const double value = fontBarSliderValue(settings.annotationGlobalScale);
    const int position = static_cast<int>(roundHalfUp(value));
    if (slider_->value() != position) {
        // Showing the stored scale is not a change by the user.
        const QSignalBlocker block(slider_);
        slider_->setValue(position);
    }
    if (value_) value_->setText(QString::fromStdString(percentText(value)));
    if (number_) {
        // The field shows the stored scale, beyond the slider's end too, unless the user is
        // typing a value that stored it.
        const QString text =
            QString::fromStdString(wholePercent(settings.annotationGlobalScale * 100));
        // The comparison is with the text last written here, not with what the field holds now. If
        // the user has emptied the field, the stored scale is unchanged and a refresh leaves it
        // empty for the next digit.
        if (text != lastWritten_) {
            number_->setText(text);
            lastWritten_ = text;
        }
    }
    if (setup_.captionRows) {
        const ProjectDocument& document = workspace_.document();
        showCaptionRow(roads_, hasRoads(document), firstRoadPercent(document));
        // The row also appears without any dimension in the document when the main edges are
        // measured in dimension mode, as the lettering is in use then too.
        showCaptionRow(
            dimensions_,
            !document.dimensions.empty() || settings.mainEdgeMeasurementMode == "dimension",
            settings.dimensionFontScale * 100);
    }
    if (setup_.selfShown) setVisible(shownFor(workspace_));
}

void LiveFontBar::close(bool confirmed) {
    if (workspace_.isDisposed()) return;
    // The overlay may replace this bar while the workspace notifies.
    FreeformWorkspace& workspace = workspace_;
    // The action is copied and the workspace held by reference so that the rest of the function
    // reads no members, which would be invalid once the bar is destroyed.
    const auto dismiss = setup_.dismiss;
    // The configured mark is stored before the bar is dismissed, so whatever reacts to the closing
    // already sees the font as settled. A plain close in a setup without closeConfigures leaves
    // the mark as it was.
    if (confirmed || setup_.closeConfigures)
        workspace.updateSettings([](WorkspaceSettings& s) { s.annotationFontConfigured = true; });
    if (confirmed) workspace.showToast("Font size browser-এ সংরক্ষণ হয়েছে।");
    dismiss(workspace);
}

void LiveFontBar::paintEvent(QPaintEvent*) {
    // Inside a sheet the sheet draws the one frame.
    if (!setup_.selfShown) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(panel_colors::kLine, 1.0));
    painter.setBrush(Qt::white);
    // Half a pixel of inset keeps the one-pixel outline wholly inside the widget, as the pen is
    // centred on the path.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace quillmark::freeform
