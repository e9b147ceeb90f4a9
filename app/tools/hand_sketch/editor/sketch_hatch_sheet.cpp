/*
 * Lets the user hatch a plot from a sheet while the drawing follows each change, and answers the
 * tap commands of the side and hatch tools. A hatch tap goes from handleToolsCommand through
 * plotAt to editPlotHatch, which writes the working hatch from startingHatch straight into the
 * plot. The sheet's controls find that plot again by id, change it and redraw. Confirming turns a
 * snapshot taken at the start into one undo entry; closing in another way writes the saved hatch
 * and fill back. The snapshot and saved values must therefore be taken before the first write.
 */
#include "tools/hand_sketch/editor/sketch_hatch_sheet.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "shell/frame/wrap_layout.h"
#include "tools/hand_sketch/document/sketch_editor_report.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

// Halves round away from zero, so 12.5 is shown as ১৩. This affects the text alone, not the stored
// value.
std::string bengaliRounded(double value) {
    return sketchBengaliDigits(std::to_string(std::llround(value)));
}

}  // namespace

std::string hatchDefaultColor(const std::string& plotColor) {
    // The length test limits the result to six digits: a colour with two more digits for alpha has
    // nine characters and gives the default.
    return plotColor.size() == 7 && isSketchColor(plotColor) ? plotColor : "#475569";
}

SketchHatch startingHatch(const SketchPlot& plot) {
    SketchHatch hatch;
    if (plot.hatch) {
        hatch = *plot.hatch;
        // The stored colour, spacing and angle are kept. With "none" left in place the sheet would
        // open without any visible hatch to adjust.
        if (hatch.style == "none") hatch.style = "diagonal";
        return hatch;
    }
    hatch.style = "diagonal";
    hatch.color = hatchDefaultColor(plot.color);
    hatch.spacing = 12;
    hatch.angle = 45;
    return hatch;
}

bool applyHatchPreset(SketchPlot& plot, const std::string& key) {
    for (const auto& preset : sketchHatchPresets()) {
        if (key != preset.id) continue;
        // Starting from the present hatch keeps whatever fields the preset does not set. A key
        // that matches no preset never gets here, so the plot stays unchanged.
        SketchHatch hatch = plot.hatch.value_or(SketchHatch());
        hatch.preset = preset.id;
        hatch.style = preset.style;
        hatch.color = preset.color;
        hatch.spacing = preset.spacing;
        hatch.angle = preset.angle;
        hatch.label = preset.label;
        plot.hatch = hatch;
        // The preset also replaces the plot's own fill, which is why editPlotHatch saves the fill
        // along with the hatch.
        plot.fill =
            colorWithAlphaHex(QColor(QString::fromLatin1(preset.fillColor)), preset.fillOpacity);
        return true;
    }
    return false;
}

// The edits go into the document itself while the sheet is open, so the drawing is the preview.
// The returned future is ready at once for a bad index or a locked plot.
framework::Future<void> SketchEditor::editPlotHatch(int index) {
    if (index < 0 || index >= static_cast<int>(document.plots.size()))
        return framework::readyFuture();
    // The plot is selected before the lock is tested, so a locked plot is still highlighted; that
    // is why the refusal below also redraws.
    selection = EditorSelection{"plot", index, -1};
    if (document.plots[index].locked) {
        notify("Layer locked—আগে unlock করুন");
        refresh();
        return framework::readyFuture();
    }
    SketchPlot& plot = document.plots[index];
    // These are copies of the two fields the sheet can change. They are taken before startingHatch
    // is stored, so a plot that had no hatch goes back to having none on cancel.
    const std::optional<SketchHatch> savedHatch = plot.hatch;
    const std::optional<std::string> savedFill = plot.fill;
    // One snapshot from before the sheet covers all its live changes. Recording each slider step
    // instead would flood the undo history.
    const std::string snap = snapshot();
    const std::string plotId = plot.id;
    plot.hatch = startingHatch(plot);
    // The plot being edited, found by its id (none when it went away meanwhile).
    auto live = [this, plotId]() -> SketchPlot* {
        for (auto& p : document.plots)
            if (p.id == plotId && p.hatch) return &p;
        return nullptr;
    };
    // The legend text is shared by all rebuilds and holds what was typed, spaces included, while
    // the hatch gets the trimmed form. Refilling the field from the hatch would drop a space typed
    // between two words.
    auto label = std::make_shared<QString>(q(plot.hatch->label));
    refresh();
    auto builder = [this, live, label](QWidget* parent, std::function<void()> rebuild,
                                       std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        SketchPlot* p = live();
        if (!p) return body;
        const SketchHatch& hatch = *p->hatch;
        // Wraps an edit into a callback that looks the plot up again, applies the edit, redraws
        // the canvas and rebuilds the sheet, so the chips show the new choice. If the plot has
        // gone, the edit is skipped.
        auto change = [this, live, rebuild](std::function<void(SketchPlot&)> edit) {
            return [this, live, rebuild, edit] {
                if (SketchPlot* target = live()) edit(*target);
                refresh();
                if (rebuild) rebuild();
            };
        };
        column->addWidget(makeSketchSectionHeader(QStringLiteral("জমির ধরন (Legend সহ)"), body));
        // The land types flow like the other chip rows: each chip as wide as its label.
        auto* presets = new QWidget(body);
        auto* flow = new kit::WrapLayout(presets, 6, 6, Qt::AlignLeft);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto& preset : sketchHatchPresets()) {
            const std::string key = preset.id;
            flow->addWidget(makeSketchChoiceChip(QString::fromUtf8(preset.label),
                                                 hatch.preset == key,
                                                 change([key, label](SketchPlot& target) {
                                                     // The preset brings its own legend name, so the
                                                     // shared text is renewed too; otherwise the rebuilt
                                                     // field would still show the previous name.
                                                     applyHatchPreset(target, key);
                                                     *label = q(target.hatch->label);
                                                 }),
                                                 QStringLiteral("hs-hatch-preset-") + q(key),
                                                 presets));
        }
        // Choosing the custom chip clears the preset key alone. Style, colour, spacing, legend
        // name and fill stay as the preset left them, as a starting point for changes by hand.
        flow->addWidget(
            makeSketchChoiceChip(QStringLiteral("নিজস্ব"), hatch.preset.empty(),
                                 change([](SketchPlot& target) { target.hatch->preset.clear(); }),
                                 QStringLiteral("hs-hatch-preset-custom"), presets));
        column->addWidget(presets);
        column->addWidget(makeSketchOptionChips(
            QStringLiteral("ধরন"),
            {{"none", QStringLiteral("হ্যাচ নেই")},
             {"diagonal", QStringLiteral("সমান্তরাল রেখা")},
             {"cross", QStringLiteral("ক্রস হ্যাচ")},
             {"dots", QStringLiteral("ডট")}},
            hatch.style,
            [change](const std::string& style) {
                // change returns a callback without arguments, but the chips deliver the chosen
                // style as an argument. The callback is therefore made for that style and run at
                // once by the final parentheses.
                change([style](SketchPlot& target) { target.hatch->style = style; })();
            },
            body));
        column->addWidget(makeSketchColorSwatches(
            QStringLiteral("রং"), hatch.color,
            [change](const std::string& color) {
                change([color](SketchPlot& target) { target.hatch->color = color; })();
            },
            {}, body));
        // The range from 5 to 36 is divided into 31 steps, so one step is one unit. The slider's
        // position counts from 0: position 7 means a spacing of 5 + 7 = 12.
        auto* spacing = makeSketchSliderRow(QStringLiteral("ফাঁক"), q(bengaliRounded(hatch.spacing)),
                                            hatch.spacing, 5, 36, 31, {}, body);
        spacing->setObjectName(QStringLiteral("hs-hatch-spacing"));
        auto* angle =
            makeSketchSliderRow(QStringLiteral("কোণ"), q(bengaliRounded(hatch.angle) + "°"),
                                hatch.angle, 0, 180, 180, {}, body);
        angle->setObjectName(QStringLiteral("hs-hatch-angle"));
        // The sliders are not rebuilt under the moving handle: the hatch and the value text
        // follow them in place.
        struct Slider {
            QWidget* row;
            double min;
            const char* suffix;
            // A pointer to the field lets one loop connect both sliders, which differ in their
            // row, lowest value, suffix and target field.
            double SketchHatch::*field;
        };
        for (const Slider& s : {Slider{spacing, 5, "", &SketchHatch::spacing},
                                Slider{angle, 0, "°", &SketchHatch::angle}}) {
            auto* slider = s.row->findChild<QSlider*>();
            const auto labels = s.row->findChildren<QLabel*>();
            // The value text is taken to be the second label in the row; with fewer labels the
            // slider still works, without the text.
            QLabel* shown = labels.size() >= 2 ? labels[1] : nullptr;
            if (!slider) continue;
            QObject::connect(slider, &QSlider::valueChanged, slider,
                             [this, live, shown, s](int position) {
                                 const double value = s.min + position;  // steps of 1
                                 if (SketchPlot* target = live())
                                     target->hatch.value().*s.field = value;
                                 if (shown) shown->setText(q(bengaliRounded(value) + s.suffix));
                                 refresh();
                             });
        }
        column->addWidget(spacing);
        column->addWidget(angle);
        SketchTextFieldOptions legend;
        legend.label = QStringLiteral("Legend-এ নাম");
        legend.hint = QStringLiteral("যেমন পুকুর");
        legend.key = QStringLiteral("hs-hatch-label");
        legend.onChanged = [this, live, label](const QString& text) {
            *label = text;
            // The sheet is not rebuilt here, because that would replace the field while the user
            // is typing in it.
            if (SketchPlot* target = live()) target->hatch->label = text.trimmed().toStdString();
            refresh();
        };
        column->addWidget(makeSketchTextField(*label, legend, body));
        column->addWidget(makeSheetPrimaryButton(
            QStringLiteral("প্রয়োগ করুন"), [close] { close(true); }, QStringLiteral("hs-hatch-ok"),
            false, body));
        column->addStretch(1);
        return body;
    };
    return showSheet("প্লট হ্যাচ", builder)
        .then(whileAlive([this, plotId, snap, savedHatch, savedFill](const std::any& result) {
            // The cast gives null unless the result holds a bool, so a sheet closed without the
            // button counts as cancelled.
            const auto* yes = std::any_cast<bool>(&result);
            SketchPlot* target = nullptr;
            // Unlike the lookup used by the controls, this one does not require a hatch, so a
            // cancel can restore a plot whose hatch is absent.
            for (auto& p : document.plots)
                if (p.id == plotId) target = &p;
            if (yes && *yes) {
                // While the sheet is open, "none" is an ordinary style, so the other settings
                // survive switching back and forth. On confirmation it becomes no hatch at all.
                if (target && target->hatch && target->hatch->style == "none")
                    target->hatch.reset();
                pushUndo(snap);
                scheduleAutosave();
            } else if (target) {
                // Only the two saved fields are written back, so other changes to the plot are
                // kept. Nothing new needs saving, so no autosave is scheduled.
                target->hatch = savedHatch;
                target->fill = savedFill;
            }
            refresh();
        }));
}

// The result tells whether the command was recognised, not whether it had an effect: a tap that
// misses still returns true after its notice. False leaves the command to others.
bool SketchEditor::handleToolsCommand(const std::string& command) {
    if (command == "openPointMenu") {
        openPointMenu();
        return true;
    }
    if (command == "tap:side") {
        if (!cursorPoint) return true;
        // The written measure is tested before the geometry, because a label can lie away from its
        // own side and nearer to another. Its index names the plot and its part the side.
        if (const auto label = labelAt(*cursorPoint); label && label->kind == "side") {
            editSideMeasure(label->index, label->part);
        } else if (const auto side = sideAt(*cursorPoint)) {
            editSideMeasure(side->plot, side->side);
        } else {
            notify("বাহু বা তার লেখায় ট্যাপ করুন");
        }
        return true;
    }
    if (command == "tap:hatch") {
        const auto hit = cursorPoint ? plotAt(*cursorPoint) : std::nullopt;
        if (!hit) {
            notify("প্লটের ভেতরে ট্যাপ করুন");
            return true;
        }
        // The future is not waited for: the command counts as handled while the sheet is still
        // open.
        editPlotHatch(hit->index);
        return true;
    }
    return false;
}

}  // namespace quillmark::sketch
