// The clean and rotate guide of a new sheet: its commands and its panel.
#include "tools/map_splice/map_splice_clean_guide.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"
#include "tools/map_splice/map_splice_matching_card.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/map_splice/map_splice_tool_panels.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

namespace {}  // namespace

// Rounding comes before the clamp, and the clamp before the cast, so the conversion to int stays
// in range: 87.5 gives 88, -3 gives 0 and 250 gives 200. NaN and both infinities give 0, so
// positive infinity does not end up at 200.
int guideCleanLevel(double sliderValue) {
    if (!std::isfinite(sliderValue)) return 0;
    return static_cast<int>(std::clamp(std::round(sliderValue), 0.0, 200.0));
}

// Step and sheet are set in one state change, so no rebuild sees the clean step paired with a
// previous sheet. The guide keeps the id and not a pointer; the setters below look the sheet up
// again and do nothing when it is gone.
void SpliceWorkspace::startCleanGuide(std::int64_t sheetId) {
    setState([&] {
        guideMode_ = kGuideClean;
        guideSheetId_ = sheetId;
    });
}

// No value closes the guide. The sheet id is left as it is, which is what lets the rotate step
// carry on with the sheet that was just cleaned.
void SpliceWorkspace::setGuideMode(std::optional<std::string> mode) {
    setState([&] { guideMode_ = std::move(mode); });
}

void SpliceWorkspace::toggleGuideHelp() {
    setState([&] { guideHelpOpen_ = !guideHelpOpen_; });
}

// The switch is the reverse of the stored flag: original colours on means `recolor` false. The
// clean level is not touched, so turning the filter back on brings back the level chosen before.
void SpliceWorkspace::setGuideOriginalColours(bool original) {
    setState([&] {
        if (SpliceSheetLayer* sheet =
                guideSheetId_ ? project_.findSheet(*guideSheetId_) : nullptr) {
            sheet->recolor = !original;
        }
    });
}

// Runs for each value a slider drag reports. It takes no undo snapshot itself; the slider's press
// callback in buildGuidePanel does that once, so a whole drag is undone in one step.
void SpliceWorkspace::setGuideCleanLevel(double value) {
    setState([&] {
        if (SpliceSheetLayer* sheet =
                guideSheetId_ ? project_.findSheet(*guideSheetId_) : nullptr) {
            sheet->cleanLevel = guideCleanLevel(value);
        }
    });
}

// Takes the angle itself, as the rotate slider gives it, while turnGuideSheet takes a step to turn
// by.
void SpliceWorkspace::setGuideRotation(double degrees) {
    setState([&] {
        if (SpliceSheetLayer* sheet =
                guideSheetId_ ? project_.findSheet(*guideSheetId_) : nullptr) {
            // A free transform would hide the new angle; it is resolved into plain values first.
            setSheetRotation(*sheet, degrees);
        }
    });
}

// The step is signed: the panel's buttons pass -90, -0.5, 0.5 and 90. Like the other setters it
// does nothing when no guide sheet is set or its id is no longer in the project.
void SpliceWorkspace::turnGuideSheet(double degrees) {
    setState([&] {
        if (SpliceSheetLayer* sheet =
                guideSheetId_ ? project_.findSheet(*guideSheetId_) : nullptr) {
            turnSheet(*sheet, degrees);
        }
    });
}

// Needs `guideMode_` to hold a value, since it is dereferenced without a check; a value other than
// kGuideClean builds the rotate step. `sheet` supplies only the values shown at build time. The
// callbacks must not capture it, because they run later, when the project may have changed, so
// they go through `guideSheetId_` instead.
QWidget* SpliceWorkspace::buildGuidePanel(const SpliceSheetLayer& sheet) {
    const bool clean = *guideMode_ == kGuideClean;
    // The content goes into the sheet tools' raised card in its own grey border.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Called at both returns, after the column has been filled, so the two steps share one frame
    // and one key.
    const auto card = [content] {
        QWidget* frame = sheetToolCard(content);
        framework::setKey(frame, QStringLiteral("splice-guide-panel"));
        return frame;
    };

    auto* head = new QHBoxLayout();
    head->addWidget(
        toolPanelIcon(clean ? "cleaning_services" : "rotate_right", QColor(0x4F, 0x46, 0xE5)));
    head->addWidget(toolPanelText(clean ? u("২. ম্যাপ পরিষ্কার করুন")
                                        : QString::fromStdString(sheet.name) + u(" — ৩. রোটেট করুন"),
                                  QStringLiteral("splice-guide-title"), u("#0F1B2D")),
                    1);
    // Closing only clears the mode; the changes already made to the sheet stay.
    head->addWidget(toolPanelClose(QStringLiteral("splice-guide-close"),
                                   [this] { setGuideMode(std::nullopt); }));
    column->addLayout(head);

    // Makes a keyed slider row and records it in `guideSliders_`. `text` is a function and not a
    // string, so the shown value can be read anew while the slider moves. The inner slider's key
    // is derived from the row's: "splice-guide-rotation" gives "splice-guide-rotation-slider".
    auto slider = [this](const QString& label, const QString& key, std::function<QString()> text,
                         double value, double minimum, double maximum, double unit,
                         std::function<void(double)> set) {
        SheetSliderRow::Callbacks callbacks;
        // One undo step when a drag starts.
        callbacks.onPress = [this] { pushUndoSnapshot(); };
        // The setters need only the value, so the second argument is dropped.
        callbacks.onChange = [set = std::move(set)](double v, bool) { set(v); };
        auto* row = new SheetSliderRow(label, std::move(text), value, minimum, maximum, unit,
                                       std::move(callbacks));
        framework::setKey(row, key);
        framework::setKey(row->slider(), key + QStringLiteral("-slider"));
        guideSliders_.push_back(row);
        return row;
    };
    // Looks the sheet up at each call and returns null once it is gone; the value texts below then
    // become empty instead of reading a dead sheet.
    const auto guideSheet = [this]() -> const SpliceSheetLayer* {
        return guideSheetId_ ? project_.findSheet(*guideSheetId_) : nullptr;
    };

    if (clean) {
        auto* helpRow = new QHBoxLayout();
        helpRow->setSpacing(6);
        // The whole left of the row folds the help: the info glyph, the words and the arrow.
        QPushButton* help = spliceKeyedButton(
            u("নির্দেশনা দেখুন"), QStringLiteral("splice-guide-help"), [this] { toggleGuideHelp(); });
        help->setFlat(true);
        help->setIcon(namedFontIcon("info", QColor(0x4A, 0x5A, 0x70), 16));
        help->setIconSize(QSize(16, 16));
        help->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: #334155; "
                           "padding: 2px 4px; text-align: left; }"));
        help->setMinimumHeight(28);
        helpRow->addWidget(help);
        // A second button for the same toggle, so the arrow folds the help just as the words do.
        auto* fold = spliceKeyedButton(QString(), QStringLiteral("splice-guide-help-fold"),
                                       [this] { toggleGuideHelp(); });
        const char* arrow = guideHelpOpen_ ? "expand_less" : "expand_more";
        fold->setIcon(namedFontIcon(arrow, QColor(0x4A, 0x5A, 0x70), 18));
        fold->setIconSize(QSize(18, 18));
        fold->setProperty("iconName", QString::fromLatin1(arrow));
        fold->setFixedSize(28, 28);
        // The arrow says what a press does.
        fold->setToolTip(guideHelpOpen_ ? u("নির্দেশনা লুকান") : u("নির্দেশনা দেখুন"));
        // The button has no text of its own, so the tooltip's words also serve as its accessible
        // name.
        fold->setAccessibleName(fold->toolTip());
        fold->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; }"));
        helpRow->addWidget(fold);
        helpRow->addStretch(1);
        auto* originalLabel = new QLabel(u("আসল রং"));
        originalLabel->setStyleSheet(QStringLiteral("color: #334155;"));
        helpRow->addWidget(originalLabel);
        // Starts from the negated flag, matching the negation in setGuideOriginalColours; the two
        // must change together or the switch would show the opposite of the sheet's state.
        auto* original = new kit::ToggleSwitch(!sheet.recolor, QColor(0x4F, 0x46, 0xE5));
        original->setAccessibleName(u("আসল রং"));
        framework::setKey(original, QStringLiteral("splice-guide-original"));
        original->setOnToggle([this](bool on) { setGuideOriginalColours(on); });
        helpRow->addWidget(original);
        column->addLayout(helpRow);
        if (guideHelpOpen_) {
            column->addWidget(toolPanelText(
                u("ম্যাপটি যদি ফ্যাকাশে দেখায় অথবা ব্যাকগ্রাউন্ডে লাল/নীল/কালো দাগ থাকে, তবে নিচের "
                  "স্লাইডারটি কমিয়ে বা বাড়িয়ে ম্যাপটি পরিষ্কার করে নিন।"),
                QStringLiteral("splice-guide-help-text"), u("#4A5A70")));
        }
        // The level belongs to the recolour filter, so its slider is left out while the original
        // colours are shown.
        if (sheet.recolor) {
            column->addWidget(slider(
                u("পরিষ্কার লেভেল"), QStringLiteral("splice-guide-clean-level"),
                [guideSheet] {
                    // Reads the stored level, which is already rounded and clamped, so the text
                    // shows what the sheet really uses and not the raw slider position.
                    const SpliceSheetLayer* s = guideSheet();
                    return s ? QString::fromStdString(bengaliIntegerText(s->cleanLevel))
                             : QString();
                },
                sheet.cleanLevel, 0, 200, 1, [this](double v) { setGuideCleanLevel(v); }));
        }
        column->addWidget(toolPanelButton(
            u("নেক্সট (রোটেট করুন)"), QStringLiteral("splice-guide-next"),
            [this] { setGuideMode(std::string(kGuideRotate)); }, true));
        // The clean step ends here; everything below builds the rotate step.
        return card();
    }

    column->addWidget(
        toolPanelText(u("ম্যাপটি সোজা করতে নিচের স্লাইডার টানুন অথবা ৯০° বাটন চেপে ঘোরান। পরে "
                        "কন্ট্রোল প্যানেল থেকেও রোটেট বদলাতে পারবেন।"),
                      QStringLiteral("splice-guide-rotate-text"), u("#4A5A70")));
    // The range covers a full turn, from -180 to 180 degrees, in units of a hundredth of a degree,
    // so small scanning tilts can be corrected.
    column->addWidget(slider(
        u("রোটেট"), QStringLiteral("splice-guide-rotation"),
        [guideSheet] {
            const SpliceSheetLayer* s = guideSheet();
            return s ? QString::fromStdString(sheetRotationText(s->rotation)) : QString();
        },
        sheet.rotation, -180, 180, 0.01, [this](double v) { setGuideRotation(v); }));
    auto* turns = new QHBoxLayout();
    const struct {
        const char* label;
        const char* key;
        double step;
    } steps[] = {
        {"↺ ৯০°", "splice-guide-turn-minus90", -90},
        {"−০.৫°", "splice-guide-turn-minus-half", -0.5},
        {"+০.৫°", "splice-guide-turn-plus-half", 0.5},
        {"↻ ৯০°", "splice-guide-turn-plus90", 90},
    };
    for (const auto& step : steps) {
        // The callback captures this copy by value. `steps` is a local array that is gone when the
        // method returns, so a captured reference to `step` would dangle by the time a button is
        // pressed.
        const double delta = step.step;
        turns->addWidget(
            toolPanelButton(u(step.label), u(step.key), [this, delta] { turnGuideSheet(delta); }));
    }
    column->addLayout(turns);
    // Ends the guide the same way the close button does: the rotation has been applied to the
    // sheet all along, so there is nothing left to commit.
    column->addWidget(toolPanelButton(
        u("সম্পন্ন"), QStringLiteral("splice-guide-done"), [this] { setGuideMode(std::nullopt); },
        true));
    return card();
}

}  // namespace quillmark::sheets
