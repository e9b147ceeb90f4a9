#include "freeform/partition/live_font_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "framework/keys.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/partition_text_style.h"
#include "freeform/roads/panel_controls.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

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

void offerLiveFontBar(FreeformWorkspace& workspace, std::chrono::milliseconds delay) {
    if (workspace.isDisposed() || workspace.settings().annotationFontConfigured) return;
    WorkspaceRef ref(workspace);
    QTimer::singleShot(delay, [ref] {
        FreeformWorkspace* ws = ref.get();
        // The user may have confirmed the bar meanwhile (another project, another unit).
        if (!ws || ws->settings().annotationFontConfigured) return;
        setFontBarOpen(*ws, true);
    });
}

double autoAnnotationScale(const std::vector<PlanePoint>& boundary, double canvasHeight,
                           double canvasWidth, double zoom, bool touchInput) {
    double base = 15;
    if (!touchInput) base = std::min(canvasHeight, canvasWidth) >= 700 ? 12 : 15;
    const double z = (zoom == 0 || std::isnan(zoom)) ? 1.0 : zoom;
    double shortest = std::numeric_limits<double>::infinity();
    const std::size_t n = boundary.size();
    if (n >= 2) {
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint& a = boundary[i];
            const PlanePoint& b = boundary[(i + 1) % n];
            shortest = std::min(shortest, std::hypot(b.x - a.x, b.y - a.y) * z);
        }
        shortest = std::max(shortest, 0.0001);
    }
    double f = std::isfinite(shortest) ? std::min(base, 0.2 * shortest) : base;
    f = std::max(f, 9.0);
    if (n >= 9) f *= std::max(8.0 / static_cast<double>(n), 0.62);
    return std::max(f / 10.0, 0.1);
}

void setAnnotationScalePercent(FreeformWorkspace& workspace, double percent) {
    const double scale = roundHalfUp(percent) / 100.0;
    workspace.updateSettings([scale](WorkspaceSettings& s) { s.annotationGlobalScale = scale; });
}

double fontBarSliderValue(double annotationScale) {
    const double value = annotationScale * 100.0;
    if (std::isnan(value)) return 100.0;
    return std::clamp(value, 1.0, 1000.0);
}

// ---- the bar ----

LiveFontBar::LiveFontBar(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("font-bar"));
    setMaximumWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 8, 12);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    header->addWidget(
        partitionLabel(QStringLiteral("Live Font Size"), 14, 700, panel_colors::kInk, this), 1);
    auto* closeButton =
        new BarCloseButton([this] { close(false); }, QStringLiteral("font-bar-close"), this);
    closeButton->setToolTip(QStringLiteral("বন্ধ করুন"));
    closeButton->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    header->addWidget(closeButton);
    column->addLayout(header);

    auto* hint = partitionLabel(
        QStringLiteral("Slider নড়ালে canvas-এর label, area ও dimension সঙ্গে সঙ্গে বদলাবে।"), 12, 500,
        panel_colors::kMuted, this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* row = new QHBoxLayout();
    slider_ = new QSlider(Qt::Horizontal, this);
    framework::setKey(slider_, QStringLiteral("font-bar-slider"));
    slider_->setRange(1, 1000);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (!workspace_.isDisposed()) setAnnotationScalePercent(workspace_, value);
    });
    row->addWidget(slider_, 1);
    value_ = partitionLabel({}, 13, 700, panel_colors::kInk, this);
    framework::setKey(value_, QStringLiteral("font-bar-value"));
    value_->setMinimumWidth(52);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value_);
    column->addLayout(row);

    auto* actions = new QHBoxLayout();
    actions->addWidget(new OutlineActionButton(
                           QStringLiteral("font-bar-auto"), QStringLiteral("Auto"),
                           [this] { automatic(); }, {}, 38, false, this),
                       1);
    actions->addWidget(new FilledActionButton(
                           QStringLiteral("font-bar-ok"), QStringLiteral("ঠিক আছে"),
                           [this] { close(true); }, {}, std::nullopt, 40, this),
                       1);
    column->addLayout(actions);

    listener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

LiveFontBar::~LiveFontBar() = default;

bool LiveFontBar::shownFor(FreeformWorkspace& workspace) {
    if (workspace.isDisposed()) return false;
    return workspace.phase() == FreeformWorkflow::inputting && fontBarOpen(workspace);
}

void LiveFontBar::placeIn(const QRect& canvas) {
    const int room = std::max(0, canvas.width() - 20);
    const int width = std::min(room, 400);
    const int height = sizeHint().height();
    setGeometry(canvas.left() + 10 + (room - width) / 2, canvas.bottom() + 1 - 8 - height, width,
                height);
}

void LiveFontBar::refresh() {
    if (workspace_.isDisposed()) {
        hide();
        return;
    }
    const double value = fontBarSliderValue(workspace_.settings().annotationGlobalScale);
    const int position = static_cast<int>(roundHalfUp(value));
    if (slider_->value() != position) {
        // Showing the stored scale is not a change by the user.
        const QSignalBlocker block(slider_);
        slider_->setValue(position);
    }
    value_->setText(QString::fromStdString(percentText(value)));
    setVisible(shownFor(workspace_));
}

void LiveFontBar::close(bool confirmed) {
    if (workspace_.isDisposed()) return;
    barState(workspace_).open = false;
    barState(workspace_).panel = false;
    workspace_.updateSettings([](WorkspaceSettings& s) { s.annotationFontConfigured = true; });
    if (confirmed) workspace_.showToast("Font size browser-এ সংরক্ষণ হয়েছে।");
}

void LiveFontBar::automatic() {
    if (workspace_.isDisposed()) return;
    const auto viewport = workspace_.viewportSize();
    const double scale = autoAnnotationScale(drawnBoundaryPoints(workspace_.document()),
                                             viewport.height, viewport.width, workspace_.zoom());
    workspace_.updateSettings([scale](WorkspaceSettings& s) { s.annotationGlobalScale = scale; });
    workspace_.showToast("Device অনুযায়ী font " + percentText(scale * 100.0) + " করা হয়েছে।");
}

void LiveFontBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(panel_colors::kLine, 1.0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace quillmark::freeform
