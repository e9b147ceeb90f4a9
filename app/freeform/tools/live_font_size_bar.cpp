/*
 * Builds a panel of sliders and a number field that write straight into the workspace and are then
 * set again from what it stores. The handlers of the controls change the settings or the road
 * records of the document, and refresh(), registered with listen(), copies the stored values back.
 * Slider moves made on that way back run under a QSignalBlocker, so they do not store anything
 * again. The bar keeps a plain reference to the workspace, and its handlers test isDisposed()
 * before they use it.
 */
#include "freeform/tools/live_font_size_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/partition/partition_text_style.h"
#include "freeform/roads/panel_controls.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// Halves are rounded away from zero before the digits are formatted, so 87.5 is shown as 88.
std::string wholePercent(double percent) {
    return formatBengaliDigits(static_cast<long long>(std::llround(percent)));
}

bool hasRoads(const ProjectDocument& document) {
    return std::any_of(document.subPlots.begin(), document.subPlots.end(),
                       [](const PlotRecord& record) { return isRoad(record); });
}

// The first road speaks for them all, since the slider writes one scale to every road. A road
// without a scale of its own counts as 1, shown as 100; a scale of 1.2 gives 120.
double firstRoadPercent(const ProjectDocument& document) {
    for (const PlotRecord& record : document.subPlots) {
        if (const auto* road = std::get_if<RoadRecord>(&record))
            return road->guidedFontScale.value_or(1) * 100;
    }
    return 100;
}

}  // namespace

// The open flag is cleared before the refresh, so whatever the refresh redraws already finds the
// panel closed.
void closeLiveFontBar(FreeformWorkspace& workspace) {
    setFontPanelOpen(workspace, false);
    workspace.refreshSelection();
}

// 57 gives 11.4, rounded to 11 and so 55, while 58 gives 60. The ends of both row ranges are
// multiples of 5, so snapping a slider position cannot leave its range.
double snappedFontPercent(double value) {
    return std::round(value / 5) * 5;
}

LiveFontSizeBar::LiveFontSizeBar(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 8, 12);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    auto* words = new QVBoxLayout();
    words->addWidget(
        partitionLabel(QStringLiteral("Live Font Size"), 14, 800, panel_colors::kAccent, this));
    auto* subtitle = partitionLabel(
        QStringLiteral("Slider নড়ালে canvas-এর label, area ও dimension সঙ্গে সঙ্গে বদলাবে।"), 11, 500,
        panel_colors::kMuted, this);
    subtitle->setWordWrap(true);
    words->addWidget(subtitle);
    header->addLayout(words, 1);
    auto* close = new BarCloseButton(
        [this] {
            if (!workspace_.isDisposed()) closeLiveFontBar(workspace_);
        },
        QStringLiteral("live-font-close"), this);
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* globalRow = new QHBoxLayout();
    global_ = new QSlider(Qt::Horizontal, this);
    framework::setKey(global_, QStringLiteral("live-font-range"));
    // The range is set before the signal is connected. A new slider stands at 0, so this call
    // moves it to 1, and a handler already connected would store a scale of 1 per cent.
    global_->setRange(1, 1000);
    connect(global_, &QSlider::valueChanged, this, [this](int value) {
        if (!workspace_.isDisposed()) setAnnotationScalePercent(workspace_, value);
    });
    globalRow->addWidget(global_, 1);
    number_ = new framework::TextField(this);
    framework::setKey(number_, QStringLiteral("live-font-number"));
    number_->setFixedWidth(66);
    number_->setAlignment(Qt::AlignCenter);
    number_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont bold = number_->font();
    bold.setBold(true);
    number_->setFont(bold);
    // textEdited is sent for typing but not for setText(), so the text that refresh() writes does
    // not come back here as input.
    connect(number_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (workspace_.isDisposed()) return;
        const double value = parseLocalNumber(typed.toStdString());
        // Text that gives no finite number above zero, such as an emptied field, leaves the stored
        // scale as it was.
        if (!std::isfinite(value) || value <= 0) return;
        // The scale has a floor of 0.0001 but no ceiling here: typing 1500 stores 15, and the
        // slider then rests at its end, 1000.
        const double scale = std::max(value / 100, 0.0001);
        workspace_.updateSettings(
            [scale](WorkspaceSettings& s) { s.annotationGlobalScale = scale; });
    });
    globalRow->addWidget(number_);
    globalRow->addWidget(partitionLabel(QStringLiteral("%"), 12, 700, panel_colors::kInk, this));
    column->addLayout(globalRow);

    roads_ = sliderRow("Road / Guided Road লেখা", 55, 400, QStringLiteral("road-font-range"),
                       [this](double percent) {
                           workspace_.applyChange(
                               [percent](ProjectDocument& document) {
                                   // All roads get the same scale and other records are passed
                                   // over, which keeps the value of the first road, the one
                                   // refresh() reads, true for the rest.
                                   for (PlotRecord& record : document.subPlots) {
                                       if (auto* road = std::get_if<RoadRecord>(&record))
                                           road->guidedFontScale = percent / 100;
                                   }
                               },
                               false);
                       });
    column->addWidget(roads_.box);
    dimensions_ = sliderRow(
        "Dimension লেখা", 50, 250, QStringLiteral("dimension-font-range"), [this](double percent) {
            // The dimension size is a workspace setting, whereas the road size above is kept in
            // the records of the document.
            workspace_.updateSettings(
                [percent](WorkspaceSettings& s) { s.dimensionFontScale = percent / 100; });
        });
    column->addWidget(dimensions_.box);

    auto* actions = new QHBoxLayout();
    actions->addWidget(new OutlineActionButton(
                           QStringLiteral("live-font-auto"), QStringLiteral("Auto"),
                           [this] { automatic(); }, {}, 40, false, this),
                       1);
    actions->addWidget(new FilledActionButton(
                           QStringLiteral("live-font-ok"), QStringLiteral("ঠিক আছে"),
                           [this] {
                               // The sizes were stored while the controls moved, so this button
                               // has none to save. It marks the font as configured and then closes
                               // the bar.
                               if (workspace_.isDisposed()) return;
                               workspace_.updateSettings(
                                   [](WorkspaceSettings& s) { s.annotationFontConfigured = true; });
                               workspace_.showToast("Font size browser-এ সংরক্ষণ হয়েছে।");
                               closeLiveFontBar(workspace_);
                           },
                           {}, std::nullopt, 40, this),
                       1);
    column->addLayout(actions);

    // Registered after all the controls exist, because refresh() uses them without a null test.
    // The direct call then fills in the first values without waiting for a change.
    listener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

LiveFontSizeBar::~LiveFontSizeBar() = default;

// Makes one captioned slider and connects it to `change`. The widgets belong to their Qt parents,
// so the returned Row holds plain pointers and can be copied. The handler captures `change` by
// value, as the parameter is gone by the time the slider moves.
LiveFontSizeBar::Row LiveFontSizeBar::sliderRow(const std::string& title, int minimum, int maximum,
                                                const QString& key,
                                                std::function<void(double)> change) {
    Row row;
    row.title = title;
    // Caption and slider are children of this box, so showRow() hides or shows the whole row
    // through it.
    row.box = new QWidget(this);
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    row.caption = partitionLabel({}, 11, 700, panel_colors::kInk, row.box);
    row.caption->setFixedWidth(130);
    row.caption->setWordWrap(true);
    line->addWidget(row.caption);
    row.slider = new QSlider(Qt::Horizontal, row.box);
    framework::setKey(row.slider, key);
    // As with the main slider, the range comes before the connection: raising the value from 0 to
    // the minimum must not reach `change`.
    row.slider->setRange(minimum, maximum);
    row.slider->setSingleStep(5);
    row.slider->setPageStep(5);
    connect(row.slider, &QSlider::valueChanged, this, [this, change](int value) {
        // The stored value is snapped but the slider position is not. A drag to 58 stores 60, and
        // the next refresh moves the slider there.
        if (!workspace_.isDisposed()) change(snappedFontPercent(value));
    });
    line->addWidget(row.slider, 1);
    return row;
}

// The caption tells the stored percentage even when the slider cannot reach it: a road scale of 5
// reads 500 while the slider stays at 400. A hidden row keeps its old caption until it is shown
// again.
void LiveFontSizeBar::showRow(Row& row, bool shown, double percent) {
    row.box->setVisible(shown);
    if (!shown) return;
    row.caption->setText(QString::fromStdString(row.title + " " + wholePercent(percent) + "%"));
    const int position = static_cast<int>(
        std::clamp(std::llround(percent), static_cast<long long>(row.slider->minimum()),
                   static_cast<long long>(row.slider->maximum())));
    if (row.slider->value() != position) {
        // Without the blocker, setValue() would run the change handler and replace the stored
        // value by the clamped and snapped one; a stored 62 would turn into 60.
        const QSignalBlocker block(row.slider);
        row.slider->setValue(position);
    }
}

void LiveFontSizeBar::refresh() {
    if (workspace_.isDisposed()) return;
    const WorkspaceSettings& settings = workspace_.settings();
    const double percent = settings.annotationGlobalScale * 100;
    // A scale that is not finite puts the slider at 100. Clamping comes before rounding, so the
    // conversion to int stays in range; 0.01 per cent lands on 1.
    const int position = static_cast<int>(
        std::llround(std::clamp(std::isfinite(percent) ? percent : 100, 1.0, 1000.0)));
    if (global_->value() != position) {
        const QSignalBlocker block(global_);
        global_->setValue(position);
    }
    // The field shows the stored scale unless the user is typing a value that stored it.
    const QString text = QString::fromStdString(wholePercent(percent));
    // The comparison is with the text last written, not with what the field holds. A refresh that
    // leaves the whole percentage unchanged therefore does not disturb the typing: 12 and 12.4
    // both round to 12.
    if (text != lastWritten_) {
        number_->setText(text);
        lastWritten_ = text;
    }
    const ProjectDocument& document = workspace_.document();
    showRow(roads_, hasRoads(document), firstRoadPercent(document));
    // The row also appears without any stored dimension when the main edges are measured in
    // "dimension" mode.
    showRow(dimensions_,
            !document.dimensions.empty() || settings.mainEdgeMeasurementMode == "dimension",
            settings.dimensionFontScale * 100);
}

// Works out a scale from the drawn boundary, the view size, the zoom and whether the last press
// was a touch. It goes into the same setting as the main slider, so refresh() moves the controls.
// annotationFontConfigured is left as it is.
void LiveFontSizeBar::automatic() {
    if (workspace_.isDisposed()) return;
    const auto viewport = workspace_.viewportSize();
    // The height of the view is passed before its width.
    const double scale =
        autoAnnotationScale(drawnBoundaryPoints(workspace_.document()), viewport.height,
                            viewport.width, workspace_.zoom(), workspace_.lastPressWasTouch());
    workspace_.updateSettings([scale](WorkspaceSettings& s) { s.annotationGlobalScale = scale; });
    workspace_.showToast("Device অনুযায়ী font " +
                         formatBengaliDigits(static_cast<long long>(roundHalfUp(scale * 100))) +
                         "% করা হয়েছে।");
}

void LiveFontSizeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(panel_colors::kLine, 1.0));
    painter.setBrush(Qt::white);
    // The half-pixel inset puts the centre of the one-pixel pen inside the widget, so the border
    // is not cut off at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace quillmark::freeform
