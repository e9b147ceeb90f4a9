/*
 * Applies live changes to one side label and builds the dialog whose controls trigger them. The
 * open edit is the record in `sideLabelEdit`, which holds the label's starting values; the setters
 * and the nudge return early when there is no current label. The controls for font, arrow and
 * position go through `run`, which applies the change at once and rebuilds the controls on a later
 * turn. Save drops the record and commits, cancel copies the starting values back first, and a
 * drag request keeps the edit open after the dialog has closed.
 */
#include "tools/print_desk/screen/pd_side_label_inspector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"
#include "shell/common/pd_json.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_label_drag.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

// These keys may be absent from a label, and absence has a meaning of its own, so a restore erases
// a key that the edit record lacks. `fontSize` is not listed because a restore writes it as a
// number in every case.
const char* const kRestoredKeys[] = {"manualX", "manualY", "leaderMode", "fontSizeLocked"};

// The placed centre of a side label, from the controller's page recording.
std::optional<PlacedSideLabel> placedSideLabel(PdController& controller,
                                               const std::string& elementId, int index) {
    // The result is empty both when the recording has no such drawing and when the drawing has no
    // placed label with this index.
    const auto recording = controllerPageRecording(controller);
    const auto it = recording->drawings.find(elementId);
    if (it == recording->drawings.end()) return std::nullopt;
    for (const PlacedSideLabel& placed : it->second.sideLabels) {
        // The match is on the stored `labelIndex`, not on the position in the list, so the list
        // may skip labels or hold them in another order.
        if (placed.labelIndex == index) return placed;
    }
    return std::nullopt;
}

// Gives 10 without an open edit and also when the record's size is missing or zero, so callers get
// a usable size in each case.
double startFontSize(const PdController& controller) {
    if (!controller.sideLabelEdit) return 10;
    return looseDoubleNonZeroOr(jsonAt(*controller.sideLabelEdit, "fontSize"), 10);
}

QPushButton* plainButton(const QString& text, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFont(printDeskFont(13));
    button->setToolTip(text);
    framework::setKey(button, key);
    return button;
}

}  // namespace

// Nothing is committed here, so a restore adds no undo step of its own. The record is dropped even
// when the label can no longer be found, and a second call then changes nothing.
void endSideLabelEdit(PdController& controller, bool restore) {
    if (restore && controller.sideLabelEdit) {
        if (PdJson* label = currentSideLabel(controller)) {
            const PdJson& edit = *controller.sideLabelEdit;
            (*label)["fontSize"] = startFontSize(controller);
            for (const char* key : kRestoredKeys) {
                // A label that opened without `manualX` and was nudged to 115 must lose the key
                // again. Leaving 115 in place would keep it away from its automatic position after
                // a cancel.
                if (edit.is_object() && edit.contains(key)) {
                    (*label)[key] = edit.at(key);
                } else {
                    label->erase(key);
                }
            }
            touchSideLabels(controller);
        }
    }
    controller.sideLabelEdit.reset();
}

// A label stored at manualX 120 and moved by dx -5 ends at 115. A label without a stored place
// starts from its recorded one, and from then on holds both coordinates as its manual place.
void nudgeSideLabel(PdController& controller, double dx, double dy) {
    PdJson* label = currentSideLabel(controller);
    if (!label) return;
    std::optional<double> x = looseDouble(jsonAt(*label, "manualX"));
    std::optional<double> y = looseDouble(jsonAt(*label, "manualY"));
    // Each axis is filled on its own: a stored `manualX` stays as it is while a missing `manualY`
    // comes from the recording.
    if (!x || !y) {
        const PdElement* element = sideLabelEditElement(controller);
        const int index = sideLabelEditIndex(controller);
        if (element) {
            if (const auto placed = placedSideLabel(controller, element->id(), index)) {
                if (!x) x = placed->x;
                if (!y) y = placed->y;
            }
        }
        // Recording the page may have replaced nothing, but look the label up again.
        label = currentSideLabel(controller);
        if (!label) return;
    }
    // When the recording has no place for the label either, nothing is written, so a label never
    // gets only one of the two coordinates from a nudge.
    if (!x || !y) return;
    (*label)["manualX"] = *x + dx;
    (*label)["manualY"] = *y + dy;
    touchSideLabels(controller);
}

// The size is kept within 0.1 to 20, so 30 is stored as 20 and 0 as 0.1. Infinite and NaN values
// become 10, since `std::clamp` would let a NaN through. The lock key marks the size as set by
// hand until `autoSideLabelFontSize` removes it.
void setSideLabelFontSize(PdController& controller, double size) {
    PdJson* label = currentSideLabel(controller);
    if (!label) return;
    (*label)["fontSize"] = std::isfinite(size) ? std::clamp(size, 0.1, 20.0) : 10.0;
    (*label)["fontSizeLocked"] = true;
    touchSideLabels(controller);
}

// No size is worked out here: the label returns to the size it had when the edit opened and loses
// its lock. If it was locked at that time, only a cancel brings the lock back, because the edit
// record still holds it.
void autoSideLabelFontSize(PdController& controller) {
    PdJson* label = currentSideLabel(controller);
    if (!label) return;
    (*label)["fontSize"] = startFontSize(controller);
    label->erase("fontSizeLocked");
    touchSideLabels(controller);
}

// A mode other than "always" or "none" is stored as "auto", so an unknown string never reaches the
// label.
void setSideLabelLeaderMode(PdController& controller, const std::string& mode) {
    PdJson* label = currentSideLabel(controller);
    if (!label) return;
    (*label)["leaderMode"] = (mode == "always" || mode == "none") ? mode : std::string("auto");
    touchSideLabels(controller);
}

// Both keys go together, so the next nudge starts from the recorded place on both axes.
void resetSideLabelPosition(PdController& controller) {
    PdJson* label = currentSideLabel(controller);
    if (!label) return;
    label->erase("manualX");
    label->erase("manualY");
    touchSideLabels(controller);
}

// The label already holds the edited values, so ending the edit without a restore keeps them and
// the commit takes them in as they stand. Without an open edit there is neither a commit nor a
// message.
void saveSideLabelEdit(PdController& controller) {
    if (!controller.sideLabelEdit) return;
    endSideLabelEdit(controller, false);
    controller.commit();
    controller.flashStatus(std::string("এই বাহুর label font size সংরক্ষণ হয়েছে"));
}

// ---- the dialog ---------------------------------------------------------------------------------

PdSideLabelInspector::PdSideLabelInspector(PdController& controller, std::function<void()> close,
                                           QWidget* parent)
    : QWidget(parent), controller_(controller), close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("pd-side-label-inspector"));
    setMinimumWidth(340);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* top = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("বাহুর লেবেল"), this);
    title->setFont(printDeskFont(16, true));
    top->addWidget(title, 1);
    auto* closeButton = new QPushButton(this);
    closeButton->setFlat(true);
    closeButton->setToolTip(QStringLiteral("বন্ধ করুন"));
    showPdCloseIcon(closeButton);
    framework::setKey(closeButton, QStringLiteral("pd-side-label-close"));
    connect(closeButton, &QPushButton::clicked, this, [this] {
        endSideLabelEdit(controller_, true);
        // Calling an empty `std::function` throws, so an inspector made without a close callback
        // just ends the edit.
        if (close_) close_();
    });
    top->addWidget(closeButton);
    column->addLayout(top);
    // Only what is inside this layout is replaced by `rebuild`. The title row above and the button
    // row below are made once and stay.
    body_ = new QVBoxLayout();
    column->addLayout(body_);

    PdActionButtonSpec cancel;
    cancel.label = QStringLiteral("বাতিল");
    cancel.key = QStringLiteral("pd-side-label-cancel");
    cancel.action = [this] {
        // The edit ends before the dialog closes, so the handler that runs after closing in
        // `openSideLabelInspector` finds no open edit and does not restore a second time.
        endSideLabelEdit(controller_, true);
        if (close_) close_();
    };
    PdActionButtonSpec save;
    save.label = QStringLiteral("Save");
    save.primary = true;
    save.key = QStringLiteral("pd-side-label-save");
    save.action = [this] {
        saveSideLabelEdit(controller_);
        if (close_) close_();
    };
    column->addWidget(new PdButtonRow({new PdActionButton(cancel), new PdActionButton(save)}, 8));
    rebuild();
}

void PdSideLabelInspector::run(const std::function<void()>& action) {
    action();
    // The control that ran the action goes with the rebuild: it is made on the next turn.
    QPointer<PdSideLabelInspector> self(this);
    // The document has already changed when the delayed rebuild reads it, so the new controls show
    // the result of the action.
    QTimer::singleShot(0, this, [self] {
        if (self) self->rebuild();
    });
}

void PdSideLabelInspector::rebuild() {
    if (content_) {
        // A slider being dragged keeps its row until it is let go.
        for (QSlider* slider : content_->findChildren<QSlider*>()) {
            // The return comes before the old content is touched, so all the controls stay, not
            // just the slider. The release handler below asks for the rebuild that was skipped.
            if (slider->isSliderDown()) return;
        }
        // `deleteLater` waits for the event loop, so without hiding it the old content would be
        // visible beside the new one for a moment.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    body_->addWidget(content_);
    const PdJson* label = currentSideLabel(controller_);
    // Stands in when there is no current label, so the controls below can be filled with their
    // defaults. It must live as long as `l`, which refers to it without a copy.
    const PdJson none = PdJson::object();
    const PdJson& l = label ? *label : none;
    PdController& c = controller_;

    auto* heading = new QFrame(content_);
    heading->setStyleSheet(
        QStringLiteral("QFrame{border:1px solid #E2E8F0; border-radius:10px; background:#F8FAFC;}"
                       " QLabel{border:none; background:transparent;}"));
    auto* headingColumn = new QVBoxLayout(heading);
    auto* caption = new QLabel(QStringLiteral("নির্বাচিত বাহুর মাপ"), heading);
    caption->setFont(printDeskFont(12));
    headingColumn->addWidget(caption);
    auto* text = new QLabel(QString::fromStdString(jsonText(l, "text")), heading);
    text->setFont(printDeskFont(15, true));
    framework::setKey(text, QStringLiteral("pd-side-label-text"));
    headingColumn->addWidget(text);
    column->addWidget(heading);

    const double size = looseDoubleNonZeroOr(jsonAt(l, "fontSize"), 10);
    std::string shown = toStringAsFixed(size, 1);
    // A whole size drops its decimal: "10.0" is shown as 10, while "7.5" stays as it is.
    if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) {
        shown.erase(shown.size() - 2);
    }
    PdSliderRowSpec slider;
    slider.label = QStringLiteral("Font size");
    slider.valueText = formatBengaliDigits(QString::fromStdString(shown));
    slider.value = size;
    slider.min = 0.1;
    slider.max = 20;
    // The range of 19.9 in 199 parts gives steps of 0.1, the same step to which the handler
    // rounds: 7.34 becomes 73 tenths, so 7.3 is stored.
    slider.divisions = 199;
    slider.onChanged = [this, &c](double v) {
        run([&c, v] { setSideLabelFontSize(c, std::round(v * 10) / 10); });
    };
    slider.onReset = [this, &c] { run([&c] { autoSideLabelFontSize(c); }); };
    slider.key = QStringLiteral("pd-side-label-font");
    auto* fontRow = new PdSliderRow(slider, content_);
    // The empty action changes nothing. It only asks for a rebuild once the slider is up again.
    connect(fontRow->slider(), &QSlider::sliderReleased, this, [this] { run([] {}); });
    column->addWidget(fontRow);

    PdActionButtonSpec autoSpec;
    autoSpec.label = QStringLiteral("Auto");
    autoSpec.compact = true;
    autoSpec.key = QStringLiteral("pd-side-label-auto");
    autoSpec.action = [this, &c] { run([&c] { autoSideLabelFontSize(c); }); };
    column->addWidget(new PdActionButton(autoSpec, content_));

    std::string leader = jsonText(l, "leaderMode");
    // A label without a mode counts as "auto", so that the drop-down has a matching item to show.
    if (leader.empty()) leader = "auto";
    PdDropdownSpec dropdown;
    dropdown.label = QStringLiteral("Leader arrow");
    dropdown.value = QString::fromStdString(leader);
    dropdown.items = {{QStringLiteral("auto"), QStringLiteral("Auto — প্রয়োজন অনুযায়ী")},
                      {QStringLiteral("always"), QStringLiteral("Always — তীর দেখান")},
                      {QStringLiteral("none"), QStringLiteral("None — তীর নয়")}};
    dropdown.onChanged = [this, &c](const QString& mode) {
        run([&c, mode] { setSideLabelLeaderMode(c, mode.toStdString()); });
    };
    dropdown.key = QStringLiteral("pd-side-label-leader");
    column->addWidget(new PdDropdownField(dropdown, content_));

    auto* moveRow = new QHBoxLayout();
    auto* moveCaption = new QLabel(QStringLiteral("অবস্থান সামান্য সরান"), content_);
    moveCaption->setFont(printDeskFont(13, true));
    moveRow->addWidget(moveCaption, 1);
    auto* middle =
        plainButton(QStringLiteral("মাঝে Reset"), QStringLiteral("pd-side-label-reset"), content_);
    connect(middle, &QPushButton::clicked, this,
            [this, &c] { run([&c] { resetSideLabelPosition(c); }); });
    moveRow->addWidget(middle);
    column->addLayout(moveRow);

    // The cross of arrows around the button that returns the label to its automatic place.
    auto* cross = new QWidget(content_);
    auto* grid = new QVBoxLayout(cross);
    grid->setSpacing(4);
    // The offsets are in the label's own units with y growing downwards, so the button for up
    // passes -5 as `dy` and the one for down passes 5.
    const auto arrow = [this, &c, cross](const QString& text, const QString& key, double dx,
                                         double dy) {
        auto* b = plainButton(text, key, cross);
        connect(b, &QPushButton::clicked, this,
                [this, &c, dx, dy] { run([&c, dx, dy] { nudgeSideLabel(c, dx, dy); }); });
        return b;
    };
    grid->addWidget(arrow(QStringLiteral("ওপরে সরান"), QStringLiteral("pd-side-label-up"), 0, -5),
                    0, Qt::AlignHCenter);
    auto* centreRow = new QHBoxLayout();
    centreRow->addWidget(
        arrow(QStringLiteral("বাঁয়ে সরান"), QStringLiteral("pd-side-label-left"), -5, 0));
    auto* home =
        plainButton(QStringLiteral("মূল জায়গায় ফেরান"), QStringLiteral("pd-side-label-home"), cross);
    connect(home, &QPushButton::clicked, this,
            [this, &c] { run([&c] { resetSideLabelPosition(c); }); });
    centreRow->addWidget(home);
    centreRow->addWidget(
        arrow(QStringLiteral("ডানে সরান"), QStringLiteral("pd-side-label-right"), 5, 0));
    grid->addLayout(centreRow);
    grid->addWidget(arrow(QStringLiteral("নিচে সরান"), QStringLiteral("pd-side-label-down"), 0, 5),
                    0, Qt::AlignHCenter);
    column->addWidget(cross);

    auto* drag = plainButton(QStringLiteral("ক্যানভাসে drag করে বসান"),
                             QStringLiteral("pd-side-label-drag"), content_);
    connect(drag, &QPushButton::clicked, this, [this] {
        // The flag goes into the edit record itself, and it must be set before the close: the
        // handler that runs after closing restores the label unless it finds the request.
        if (controller_.sideLabelEdit && controller_.sideLabelEdit->is_object()) {
            (*controller_.sideLabelEdit)["dragRequested"] = true;
        }
        controller_.flashStatus(
            std::string("নির্বাচিত label-টি ধরে ক্যানভাসে পছন্দের জায়গায় drag করুন"));
        if (close_) close_();
    });
    column->addWidget(drag);

    auto* note = new PdNoteText(QStringLiteral(
        "সব পরিবর্তন live preview হবে। Save করলে শুধু এই বাহুর annotation সংরক্ষিত থাকবে।"));
    note->setWordWrap(true);
    column->addWidget(note);
}

framework::Future<bool> openSideLabelInspector(QWidget* context, PdController& controller,
                                               const std::string& elementId, int labelIndex) {
    // The edit must have started before the dialog is built, because the inspector reads the
    // current label in its constructor.
    if (!startSideLabelEdit(controller, elementId, labelIndex)) {
        return framework::readyFuture(false);
    }
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-side-label-dialog");
    options.maxWidth = 440;
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    options.barrierDismissible = false;
    // The lambdas below run after this function may have returned, so they hold a pointer to the
    // controller and not the reference parameter.
    PdController* target = &controller;
    return framework::showAppDialog(
               context,
               [target](QWidget* parent) -> QWidget* {
                   // The close callback is needed before the inspector exists. The shared holder
                   // is filled right after construction, and its `QPointer` turns null if the
                   // inspector is destroyed, in which case the callback does nothing.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   auto* inspector = new PdSideLabelInspector(
                       *target,
                       [holder] {
                           if (*holder) framework::closeModal(*holder);
                       },
                       parent);
                   *holder = inspector;
                   return inspector;
               },
               options)
        .then([target, owner = QPointer<QWidget>(context),
               hadOwner = context != nullptr](const std::any&) {
            // The controller lives with the screen: once the screen is gone it is not touched.
            if (hadOwner && !owner) return true;
            // However the dialog went, an edit that waits for no canvas drag ends restored.
            if (!target->isDisposed() && target->sideLabelEdit &&
                !sideLabelDragRequested(*target)) {
                endSideLabelEdit(*target, true);
            }
            return true;
        });
}

void installPrintDeskSideLabelInspector() {
    // The future is dropped on purpose: the follow-up work hangs on the dialog's own continuation,
    // not on this caller.
    pdElementOpeners().sideLabelInspector = [](QWidget* context, PdController& controller,
                                               const std::string& elementId, int labelIndex) {
        (void)openSideLabelInspector(context, controller, elementId, labelIndex);
    };
}

}  // namespace quillmark::printdesk
