// The Rescaler's compare panel, its rail button's action and the divider's handle.
#include "tools/rescaler/rescaler_compare.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

// Gives ids rather than pointers: callers look each map up again with findSheet, which must find
// an id taken from the same, unchanged project.
std::vector<std::int64_t> currentCompareMaps(const SheetProject& project) {
    std::vector<std::int64_t> ids;
    for (const SheetLayer& map : project.maps) {
        if (map.group != RescGroup::base && map.source) ids.push_back(map.id);
    }
    return ids;
}

// The maps may differ in opacity until the slider gives them one value. With 40 and 90 in project
// order the panel shows 40.
double compareOpacityValue(const SheetProject& project) {
    const std::vector<std::int64_t> ids = currentCompareMaps(project);
    if (ids.empty()) return 100;
    // The id was just taken from this same project, so the lookup is used without a null check.
    return project.findSheet(ids.front())->opacity;
}

// Works in pixels and returns to a fraction: 0.5 on a canvas 400 wide, moved by 40, gives (200 +
// 40) / 400 = 0.6; moved by 300 it gives 1.25, cut to 1.
double draggedSplitAt(double splitAt, double dx, double width) {
    // The negated comparison also refuses a NaN width, which `width <= 0` would let through.
    if (!(width > 0) || !std::isfinite(dx)) return splitAt;
    return std::clamp((splitAt * width + dx) / width, 0.0, 1.0);
}

void RescalerState::toggleComparePanel() {
    setState([&] { comparePanelOpen_ = !comparePanelOpen_; });
}

void RescalerState::closeComparePanel() {
    setState([&] { comparePanelOpen_ = false; });
}

void RescalerState::setCompareSplit(bool split) {
    setState([&] { project_.split = split; });
}

// Rounds, then limits: 72.6 becomes 73 and 130 becomes 100. It records no undo step itself; the
// panel's slider does that on its press.
void RescalerState::setCurrentMapsOpacity(double opacity) {
    if (!std::isfinite(opacity)) return;
    const double value = std::clamp(std::round(opacity), 0.0, 100.0);
    setState([&] {
        for (const std::int64_t id : currentCompareMaps(project_)) {
            project_.findSheet(id)->opacity = value;
        }
    });
}

// `dx` is the step since the last mouse event, not since the press, so each call goes on from the
// splitAt the previous one stored.
void RescalerState::dragSplitHandle(double dx) {
    setState(
        [&] { project_.splitAt = draggedSplitAt(project_.splitAt, dx, canvasSize().width()); });
}

namespace {

// The round 44-pixel handle on the divider; a horizontal drag moves the divider.
class SplitHandle : public QWidget {
  public:
    SplitHandle(std::function<void(double)> onDrag, QWidget* parent)
        : QWidget(parent), onDrag_(std::move(onDrag)) {
        setFixedSize(44, 44);
        // A QWidget subclass without a paintEvent of its own draws no style sheet background
        // unless this is set.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(
            QStringLiteral("background: white; border: 2px solid #4F46E5; "
                           "border-radius: 22px;"));
        setCursor(Qt::SizeHorCursor);
    }

  protected:
    // Global positions, because local ones would shift whenever the handle itself is moved under
    // the pointer.
    void mousePressEvent(QMouseEvent* event) override { last_ = event->globalPosition().x(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        const double x = event->globalPosition().x();
        const double dx = x - last_;
        last_ = x;
        // A purely vertical move is dropped here and causes no state change.
        if (dx != 0) onDrag_(dx);
    }

  private:
    std::function<void(double)> onDrag_;
    double last_ = 0;
};

}  // namespace

// Fills `column` from the state as it is at this moment. The highlight of the view buttons and the
// split note depend on project_.split, so they follow a change of view only when the panel is
// built again.
void RescalerState::buildComparePanel(QWidget* bar, QVBoxLayout* column) {
    auto* row = new QHBoxLayout();
    auto* title = new QLabel(u("তুলনা"));
    title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: #0F1B2D;"));
    row->addWidget(title);
    row->addStretch(1);
    const std::pair<const char*, bool> segments[] = {{"ওভারলে", false}, {"Split", true}};
    for (const auto& [label, split] : segments) {
        // The lambda below needs a plain variable: a structured binding cannot be captured before
        // C++20.
        const bool value = split;
        QPushButton* segment = spliceKeyedButton(
            u(label),
            value ? QStringLiteral("resc-compare-split") : QStringLiteral("resc-compare-overlay"),
            [this, value] { setCompareSplit(value); });
        segment->setCheckable(true);
        segment->setChecked(project_.split == value);
        segment->setStyleSheet(project_.split == value
                                   ? QStringLiteral("QPushButton { background: #E0E7FF; "
                                                    "color: #4F46E5; font-weight: 600; }")
                                   : QString());
        row->addWidget(segment);
    }
    QPushButton* close = spliceKeyedButton(QString(), QStringLiteral("resc-compare-close"),
                                           [this] { closeComparePanel(); });
    close->setIcon(namedFontIcon("close", QColor(0x33, 0x41, 0x55), 18));
    close->setIconSize(QSize(18, 18));
    close->setProperty("iconName", QStringLiteral("close"));
    close->setToolTip(u("বন্ধ করুন"));
    row->addWidget(close);
    column->addLayout(row);

    SheetSliderRow::Callbacks callbacks;
    // One undo step per drag, not one per change.
    callbacks.onPress = [this] { pushUndo(); };
    callbacks.onChange = [this](double value, bool) { setCurrentMapsOpacity(value); };
    // The readout is a function and not a fixed text, so it reads the project's present opacity
    // each time it is asked, rounded to a whole number.
    compareSlider_ = new SheetSliderRow(
        u("হাল ম্যাপের অপাসিটি"),
        [this] {
            return QString::fromStdString(
                       bengaliIntegerText(std::llround(compareOpacityValue(project_)))) +
                   QStringLiteral("%");
        },
        compareOpacityValue(project_), 0, 100, 1, std::move(callbacks), bar);
    framework::setKey(compareSlider_, QStringLiteral("resc-compare-opacity"));
    framework::setKey(compareSlider_->slider(), QStringLiteral("resc-compare-opacity-slider"));
    column->addWidget(compareSlider_);

    if (project_.split) {
        auto* note = new QLabel(u("মাঝের দাগটি টেনে বাম-ডান সরান: বামে শুধু সাবেক, ডানে হাল।"));
        note->setWordWrap(true);
        framework::setKey(note, QStringLiteral("resc-compare-note"));
        note->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
        column->addWidget(note);
    }
}

// Brings the handle in line with the state: made when split view is on, the tool is not the wizard
// and there is a canvas; retired as soon as one of these fails.
void RescalerState::buildSplitHandle() {
    const bool shown = project_.split && tool_ != RescTool::wizard && canvas_ != nullptr;
    if (!shown) {
        if (splitHandle_) {
            // The pointer is cleared after this, so that the next time split view is shown a new
            // handle is made.
            retireWidget(splitHandle_);
            splitHandle_ = nullptr;
        }
        return;
    }
    // An existing handle is kept, since a drag changes the state with each step and a new widget
    // would not have the mouse press that the drag lives on.
    if (splitHandle_) return;
    splitHandle_ = new SplitHandle([this](double dx) { dragSplitHandle(dx); }, canvas_);
    framework::setKey(splitHandle_, QStringLiteral("resc-split-handle"));
    // A child added to a parent that is already visible stays hidden until it is shown.
    splitHandle_->show();
}

}  // namespace quillmark::sheets
