/*
 * Builds the band that turns one map of the workspace, and creates, removes and places that band
 * and the history sheet over the screen. Step buttons and the slider change the map's rotation in
 * the shared model, whose listener runs refresh() to bring the band in line. A running slider drag
 * is held in the panel, shown at once, and reaches the model when the slider rests or is released.
 * The widgets are built anew when the number of maps or the valid choice changes, so pointers to
 * them hold only until the next rebuild.
 */
#include "easy_measure/tools/easy_rotation_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_history_sheet.h"
#include "easy_measure/tools/easy_markers_texts.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

using namespace std::chrono_literals;

constexpr double kSliderUnits = 10.0;  // slider positions per degree (steps of 0.1°)
// Just under half a slider step. A map at 12.34° puts the slider at 123, which reads back as
// 12.3°; that difference of 0.04° is dropped, while a real step of 0.1° passes.
constexpr double kSmallestChange = 0.049;
const QColor kAmber(0xF5, 0x9E, 0x0B);
// Map chips not chosen: light amber on dark brown; closing: light red on dark red.
const QColor kLightAmber(0xFD, 0xE6, 0x8A);
const QColor kDarkBrown(0x78, 0x35, 0x0F);
const QColor kLightRed(0xFC, 0xA5, 0xA5);
const QColor kDarkRed(0x7F, 0x1D, 0x1D);
const QColor kDarkRedBorder(0x99, 0x1B, 0x1B);

bool mapExists(const EasyWorkspaceModel& model, int index) {
    return index >= 0 && index < static_cast<int>(model.maps.size());
}

// The dark band with an amber border.
class RotationFrame : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(kAmber.red(), kAmber.green(), kAmber.blue(), 150), 1));
        p.setBrush(QColor(0x11, 0x18, 0x27, 240));
        // Half a pixel inwards on each side, so that the 1-pixel border runs along pixel centres
        // and stays inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

// A step, chip or close button: its face is a short text, an icon-font glyph, or both.
CompactDialogButton* faceButton(const QString& label, const QString& key, const QString& tooltip,
                                QColor fill, QColor text, QColor border, std::function<void()> tap,
                                const char* glyph = nullptr) {
    CompactDialogButtonOptions o;
    o.label = label;
    if (glyph) o.icon = namedFontIcon(glyph, text, 18);
    o.key = key;
    o.onTap = std::move(tap);
    o.variant = CompactButtonVariant::secondary;
    o.fill = fill;
    o.border = border;
    o.minimumSize = QSize(40, 36);
    o.padding = QMargins(8, 4, 8, 4);
    o.fontSize = 13;
    auto* button = new CompactDialogButton(std::move(o));
    button->setToolTip(tooltip);
    if (button->labelText()) button->labelText()->setColor(text);
    if (button->iconView()) button->iconView()->setColor(text);
    return button;
}

}  // namespace

void setMapRotation(EasyWorkspaceModel& model, int index, double degrees) {
    if (!mapExists(model, index)) return;
    model.maps[static_cast<std::size_t>(index)].rotationDeg =
        easycanvas::normalizeAngleDeg(degrees);
    model.notifyListeners();
}

QString rotationMapName(const EasyWorkspaceModel& model, int index) {
    if (mapExists(model, index)) {
        const std::string& name = model.maps[static_cast<std::size_t>(index)].name;
        if (!name.empty()) return QString::fromStdString(name);
    }
    return formatBengaliDigits(QString::number(index + 1)) + QStringLiteral(" নং ম্যাপ");
}

QString rotationAngleText(double degrees) {
    QString text = QString::number(degrees, 'f', 1);
    // −0.04 formats to "-0.0", a sign on a zero angle. The test comes before the conversion to
    // Bengali digits because it compares Latin ones.
    if (text == QStringLiteral("-0.0")) text = QStringLiteral("0.0");
    return formatBengaliDigits(text) + QStringLiteral("°");
}

EasyRotationPanel::EasyRotationPanel(std::shared_ptr<EasyWorkspaceModel> model,
                                     TimerFactory& timers, std::function<void()> onClose,
                                     QWidget* parent)
    : QWidget(parent), model_(std::move(model)), timers_(timers), onClose_(std::move(onClose)) {
    framework::setKey(this, QStringLiteral("easy-rotation-panel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // A single map is the one to turn; with two or more the user picks one.
    if (model_->maps.size() == 1) selected_ = 0;
    // Changes made by this panel come back through this listener too, so refresh() must not write
    // to the model.
    listener_ = model_->listen([this] { refresh(); });
    refresh();
}

EasyRotationPanel::~EasyRotationPanel() = default;

// selected_ can outlive its map when maps are removed, so it has to pass this check before it is
// used as an index.
bool EasyRotationPanel::validSelection() const {
    return selected_ && mapExists(*model_, *selected_);
}

// A drag value wins over the model, because the map's rotation trails the slider until that value
// is applied. With neither a drag nor a valid map the result is 0.
double EasyRotationPanel::sliderValue() const {
    double value = 0;
    if (dragValue_) {
        value = *dragValue_;
    } else if (validSelection()) {
        value = model_->maps[static_cast<std::size_t>(*selected_)].rotationDeg;
    }
    return std::clamp(value, -180.0, 180.0);
}

// Runs on model changes, drags, a new choice and when the badge comes or goes. It replaces widgets
// only when the map count or the choice differs from what was built, and otherwise updates them in
// place, so an ordinary drag keeps its slider.
void EasyRotationPanel::refresh() {
    const int maps = static_cast<int>(model_->maps.size());
    // A map that arrives alone (or is left alone) is the one to turn.
    if (maps == 1 && !validSelection()) selected_ = 0;
    // An outdated choice counts as none. With three maps and index 2 chosen, removing one leaves
    // indexes 0 and 1, so the band goes back to chips without a step row.
    const std::optional<int> selection = validSelection() ? selected_ : std::nullopt;
    if (maps != builtForMaps_ || selection != builtForSelection_ || !body_) {
        rebuild();
        builtForMaps_ = maps;
        builtForSelection_ = selection;
    }
    if (slider_) {
        // Without the block, setValue() would emit valueChanged, and its handler would take the
        // rounded position for user input and pass it to applyValue().
        const QSignalBlocker block(slider_);
        // While the handle is held the user sets its position, and a model change must not move
        // it.
        if (!slider_->isSliderDown()) {
            slider_->setValue(static_cast<int>(std::lround(sliderValue() * kSliderUnits)));
        }
    }
    if (angle_) angle_->setText(rotationAngleText(sliderValue()));
    if (auto* badge = framework::findByKey<QWidget>(this, QStringLiteral("easy-rotation-done"))) {
        badge->setVisible(doneShown_);
    }
}

void EasyRotationPanel::rebuild() {
    // A chip's tap leads through selectMap() and refresh() to here, so the old body can hold the
    // very button whose handler is running. deleteLater() puts its end off until the event loop
    // runs again, and hiding it frees its place in the layout meanwhile.
    if (body_) {
        body_->hide();
        body_->deleteLater();
    }
    // Neither the case without maps nor the one without a choice creates a slider or angle label,
    // and refresh() relies on null to skip them.
    body_ = nullptr;
    slider_ = nullptr;
    angle_ = nullptr;
    const int maps = static_cast<int>(model_->maps.size());
    if (maps == 0) {
        // The empty body tells refresh() that the state without maps is already built, so it does
        // not rebuild on each notification.
        body_ = new QWidget(this);
        column_->addWidget(body_);
        return;
    }
    auto* frame = new RotationFrame(this);
    body_ = frame;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    const bool chosen = validSelection();

    if (maps >= 2) {
        auto* chips = new QHBoxLayout();
        chips->setSpacing(4);
        for (int i = 0; i < maps; ++i) {
            const QString label =
                QStringLiteral("ম্যাপ ") + formatBengaliDigits(QString::number(i + 1));
            const bool on = chosen && *selected_ == i;
            auto* chip = faceButton(label, QStringLiteral("easy-rotation-map-%1").arg(i), label,
                                    on ? kAmber : kDarkBrown, on ? Qt::white : kLightAmber,
                                    on ? kAmber : kDarkBrown, [this, i] { selectMap(i); });
            chips->addWidget(chip);
        }
        if (!chosen) {
            chips->addWidget(faceButton(
                QStringLiteral("বন্ধ করুন"), QStringLiteral("easy-rotation-close-chip"),
                QStringLiteral("বন্ধ করুন"), kDarkRed, kLightRed, kDarkRedBorder,
                [this] {
                    if (onClose_) onClose_();
                },
                "close"));
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }

    if (chosen) {
        // The map's label and the step buttons wrap onto more lines on a narrow canvas.
        auto* stepRow = new QWidget(frame);
        framework::setKey(stepRow, QStringLiteral("easy-rotation-steps"));
        auto* steps = new kit::WrapLayout(stepRow, 4, 4, Qt::AlignLeft);
        auto* which = kit::plainLabel(
            QStringLiteral("ম্যাপ ") + formatBengaliDigits(QString::number(*selected_ + 1)), 12, 700,
            QColor(0xFD, 0xE6, 0x8A), frame);
        which->setWordWrap(false);
        framework::setKey(which, QStringLiteral("easy-rotation-selected"));
        steps->addWidget(which);
        // The quarter turns show the rotate icons; the smaller steps their amounts.
        struct Face {
            const char* face;
            const char* glyph;
            const char* tooltip;
            const char* key;
        };
        // Row i belongs to kRotationSteps[i]: the table gives the face, the array the turn. Both
        // need the same length and order, or a button would turn by another amount than it shows.
        static const Face faces[] = {{"", "rotate_left", "বামে ৯০°", "left-90"},
                                     {"−1°", nullptr, "বামে ১°", "left-1"},
                                     {"−.1°", nullptr, "বামে সূক্ষ্ম ০.১°", "left-0.1"},
                                     {"+.1°", nullptr, "ডানে সূক্ষ্ম ০.১°", "right-0.1"},
                                     {"+1°", nullptr, "ডানে ১°", "right-1"},
                                     {"", "rotate_right", "ডানে ৯০°", "right-90"}};
        for (std::size_t i = 0; i < std::size(faces); ++i) {
            const bool fine = std::abs(kRotationSteps[i]) < 0.5;
            const double delta = kRotationSteps[i];
            steps->addWidget(faceButton(
                QString::fromUtf8(faces[i].face),
                QStringLiteral("easy-rotation-") + QString::fromUtf8(faces[i].key),
                QString::fromUtf8(faces[i].tooltip),
                fine ? QColor(0xFE, 0xF3, 0xC7) : QColor(0x33, 0x41, 0x55),
                fine ? QColor(0x78, 0x35, 0x0F) : Qt::white,
                fine ? kAmber : QColor(0x47, 0x55, 0x69), [this, delta] { step(delta); },
                faces[i].glyph));
        }
        steps->addWidget(faceButton(
            QString(), QStringLiteral("easy-rotation-close"), QStringLiteral("বন্ধ করুন"), kDarkRed,
            kLightRed, kDarkRedBorder,
            [this] {
                if (onClose_) onClose_();
            },
            "close"));
        // Each keeps its own width, so that the row wraps instead of stacking them.
        for (QWidget* part : stepRow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            part->setSizePolicy(QSizePolicy::Fixed, part->sizePolicy().verticalPolicy());
        }
        column->addWidget(stepRow);

        auto* fineBox = new QWidget(frame);
        fineBox->setAttribute(Qt::WA_StyledBackground);
        fineBox->setStyleSheet(
            QStringLiteral("background: rgba(255,255,255,10); border-radius: 8px;"));
        auto* fineColumn = new QVBoxLayout(fineBox);
        fineColumn->setContentsMargins(8, 4, 8, 4);
        auto* caption = new QHBoxLayout();
        caption->addWidget(kit::plainLabel(QStringLiteral("সূক্ষ্ম রোটেশন"), 11, 700,
                                           QColor(0xCB, 0xD5, 0xE1), fineBox));
        caption->addStretch(1);
        angle_ = kit::plainLabel(QString(), 12, 800, QColor(0xFD, 0xE6, 0x8A), fineBox);
        angle_->setWordWrap(false);
        framework::setKey(angle_, QStringLiteral("easy-rotation-angle"));
        caption->addWidget(angle_);
        fineColumn->addLayout(caption);
        slider_ = new QSlider(Qt::Horizontal, fineBox);
        framework::setKey(slider_, QStringLiteral("easy-rotation-slider"));
        // QSlider holds whole numbers, so the range is −1800 to 1800 in tenths of a degree. A
        // single step is then 0.1° and a page step of 10 positions is 1°.
        slider_->setRange(static_cast<int>(-180 * kSliderUnits),
                          static_cast<int>(180 * kSliderUnits));
        slider_->setSingleStep(1);
        slider_->setPageStep(static_cast<int>(kSliderUnits));
        // A held handle sends a stream of values, which dragSlider() delays; a key or a click on
        // the track is one finished change. Moves made by refresh() do not arrive here, as it
        // blocks the signal.
        QObject::connect(slider_, &QSlider::valueChanged, this, [this](int value) {
            const double degrees = value / kSliderUnits;
            if (slider_->isSliderDown()) {
                dragSlider(degrees);
            } else {
                // Keys and clicks on the track set the value at once.
                applyValue(degrees);
            }
        });
        // Qt clears the slider's down state before it emits sliderReleased, so the refresh inside
        // endDrag() is able to move the handle to the map's final angle.
        QObject::connect(slider_, &QSlider::sliderReleased, this,
                         [this] { endDrag(slider_->value() / kSliderUnits); });
        fineColumn->addWidget(slider_);
        column->addWidget(fineBox);

        QWidget* badge = kit::plainLabel(QStringLiteral("রোটেশন সম্পন্ন"), 11, 800,
                                         QColor(0xDC, 0xFC, 0xE7), frame);
        badge->setAttribute(Qt::WA_StyledBackground);
        badge->setStyleSheet(
            QStringLiteral("background:#15803D; border-radius: 8px; padding: 1px 6px;"));
        framework::setKey(badge, QStringLiteral("easy-rotation-done"));
        column->addWidget(badge, 0, Qt::AlignLeft);
    }
    column_->addWidget(frame);
}

// A value still waiting in applyTimer_ was meant for the map chosen before, so it is cancelled and
// the drag value dropped; otherwise it would turn the new map. Choosing the same map again
// rebuilds nothing.
void EasyRotationPanel::selectMap(int index) {
    if (!mapExists(*model_, index)) return;
    if (applyTimer_) applyTimer_->cancel();
    dragValue_.reset();
    selected_ = index;
    refresh();
}

// Turns the map by a difference, not to an angle. A waiting drag value is dropped first, because
// applied later it would overwrite the step.
void EasyRotationPanel::step(double delta) {
    if (!validSelection()) {
        model_->showHint(QStringLiteral("আগে ম্যাপ নির্বাচন করুন"));
        return;
    }
    if (applyTimer_) applyTimer_->cancel();
    dragValue_.reset();
    const int index = *selected_;
    rotateMap(*model_, index, delta);
    showDone();
    model_->showHint(QStringLiteral("✓ ") + rotationMapName(*model_, index) + QStringLiteral(" ") +
                     formatBengaliDigits(formatNumberPlain(std::abs(delta))) +
                     QStringLiteral("° ") +
                     (delta >= 0 ? QStringLiteral("ডানে") : QStringLiteral("বামে")) +
                     QStringLiteral(" ঘোরানো হয়েছে"));
}

// Each new value restarts the 100 ms wait: positions at 0, 60 and 120 ms turn the map once, at
// about 220 ms, if the handle then rests. The refresh at the end lets the angle text follow the
// handle without that wait.
void EasyRotationPanel::dragSlider(double degrees) {
    dragValue_ = degrees;
    if (applyTimer_) applyTimer_->cancel();
    applyTimer_ = timers_.once(100ms, [this] {
        if (dragValue_) applyValue(*dragValue_);
    });
    refresh();
}

// The final value is applied directly in place of the waiting one. The drag value goes only
// afterwards, so that a refresh set off by the model's change still shows the user's angle; the
// last refresh shows what the model holds, even when the change was too small to apply.
void EasyRotationPanel::endDrag(double degrees) {
    if (applyTimer_) applyTimer_->cancel();
    applyValue(degrees);
    dragValue_.reset();
    refresh();
}

// Resting drags, drag ends, keys and track clicks all pass through here. If a drag has rested and
// its value is already in the model, the release finds no change and causes neither a notification
// nor a new badge.
void EasyRotationPanel::applyValue(double degrees) {
    if (!validSelection()) return;
    const int index = *selected_;
    const double angle = easycanvas::normalizeAngleDeg(degrees);
    const double current = model_->maps[static_cast<std::size_t>(index)].rotationDeg;
    // The difference is normalised as well, so that angles a full turn apart count as equal: from
    // −180° to 180° it is 360°, which comes down to 0.
    const double change = easycanvas::normalizeAngleDeg(angle - current);
    if (std::abs(change) < kSmallestChange) return;
    setMapRotation(*model_, index, angle);
    showDone();
}

// A further rotation restarts the 900 ms: with turns at 0 and 500 ms the badge goes at about 1400
// ms. The timer only clears the flag; refresh() does the hiding.
void EasyRotationPanel::showDone() {
    if (doneTimer_) doneTimer_->cancel();
    doneShown_ = true;
    refresh();
    doneTimer_ = timers_.once(900ms, [this] {
        doneShown_ = false;
        refresh();
    });
}

// ---- the side panels of the screen ----

namespace {

// Must equal the key the panel's constructor sets on itself, or the sync below would miss the open
// band and make another one on each call.
const QString kRotationHostKey = QStringLiteral("easy-rotation-panel");
const QString kHistoryHostKey = QStringLiteral("easy-history-sheet");

TimerFactory& workspaceTimers(EasyWorkspace& workspace) {
    return workspace.options().timers ? *workspace.options().timers : uiTimers();
}

}  // namespace

// May be called repeatedly: the widget found by its key is the record of what is open, and work is
// done only where it disagrees with the flag. The close handlers just turn the flag off, and the
// widget goes when this runs again.
void syncEasySidePanels(EasyWorkspace& workspace) {
    QWidget* screen = workspace.screen();
    if (!screen) return;
    auto* rotation =
        dynamic_cast<EasyRotationPanel*>(framework::findByKey<QWidget>(screen, kRotationHostKey));
    if (workspace.rotatePanelOpen() && !rotation) {
        rotation = new EasyRotationPanel(
            workspace.sharedModel(), workspaceTimers(workspace),
            workspace.guarded([&workspace] { workspace.setRotatePanelOpen(false); }), screen);
        rotation->show();
        if (workspace.model().maps.empty()) {
            // Opened without a map: the hint, and the band closes itself after this frame.
            workspace.afterThisFrame(workspace.guarded([&workspace] {
                workspace.showHint(QStringLiteral("আগে একটি মৌজা ম্যাপ লোড করুন"));
                workspace.setRotatePanelOpen(false);
            }));
        }
    } else if (!workspace.rotatePanelOpen() && rotation) {
        // deleteLater() leaves the widget among the screen's children until the event loop runs.
        // Clearing its name takes it out of the lookup by key, so a flag turned on again before
        // then gets a new band.
        rotation->hide();
        rotation->deleteLater();
        rotation->setObjectName(QString());
    }
    auto* history =
        dynamic_cast<EasyHistorySheet*>(framework::findByKey<QWidget>(screen, kHistoryHostKey));
    if (workspace.historyOpen() && !history) {
        history = new EasyHistorySheet(
            workspace.sharedModel(),
            workspace.guarded([&workspace] { workspace.setHistoryOpen(false); }), screen);
        history->show();
    } else if (!workspace.historyOpen() && history) {
        history->hide();
        history->deleteLater();
        history->setObjectName(QString());
    }
}

void placeEasySidePanels(EasyWorkspace& workspace, const QRect& area, int top) {
    QWidget* screen = workspace.screen();
    if (!screen) return;
    if (auto* rotation = dynamic_cast<EasyRotationPanel*>(
            framework::findByKey<QWidget>(screen, kRotationHostKey))) {
        // Leaves 6 pixels on each side: an area 360 wide gives a band of 348. An area narrower
        // than 12 gives 0, not a negative width.
        const int width = std::max(0, area.width() - 12);
        // The step row wraps, so a narrower band may need more height; the width has to be known
        // first.
        const int height = rotation->hasHeightForWidth() ? rotation->heightForWidth(width)
                                                         : rotation->sizeHint().height();
        rotation->setGeometry(6, top, width, std::max(0, height));
        rotation->raise();
    }
    if (auto* history = dynamic_cast<EasyHistorySheet*>(
            framework::findByKey<QWidget>(screen, kHistoryHostKey))) {
        const int height = history->heightFor(history->windowHeight());
        history->setGeometry(14, top, kHistorySheetWidth, height);
        history->raise();
    }
}

}  // namespace quillmark::easy
