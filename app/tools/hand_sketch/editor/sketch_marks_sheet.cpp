/*
 * Builds the sheets that choose a mark to place, edit one mark and name a plot, and applies their
 * answers. The marks panel closes with a string: openMarksPanel turns "mark:" plus a kind into the
 * mark tool, so that a later canvas tap places the mark, and "name" into editPlotName. The sheets
 * write at different times: the panel's settings at once, each with its own undo entry; editMark
 * live, with a snapshot for confirming and a backup for cancelling; editPlotName on saving, from a
 * draft. Callbacks look objects up by id, because an index or pointer may be outdated when they
 * run.
 */
#include "tools/hand_sketch/editor/sketch_marks_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "shell/frame/wrap_layout.h"
#include "shell/kits/elided_lines_label.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

constexpr const char* kLockedRefusal = "Layer locked—আগে unlock করুন";

// Used for the value texts of the sliders; rounding affects what is shown, so a size of 45.5 reads
// ৪৬ while the mark keeps 45.5.
std::string bengaliRounded(double value) {
    return sketchBengaliDigits(std::to_string(std::llround(value)));
}

// The symbol of a mark kind as a tile picture.
class MarkSymbolPreview : public QWidget {
  public:
    MarkSymbolPreview(std::string kind, QWidget* parent) : QWidget(parent), kind_(std::move(kind)) {
        setFixedSize(34, 34);
        // The picture lies on top of a button and would otherwise take the press; with this
        // attribute the click reaches the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter canvas(this);
        MarkIconPainter{kind_}.paint(canvas, QSizeF(width(), height()));
    }

  private:
    std::string kind_;
};

// The tile is a plain button with its picture and name laid out inside as child widgets. Both
// children let mouse events through, so the whole tile acts as one target.
QPushButton* markTile(const std::string& kind, const std::string& name, std::function<void()> onTap,
                      QWidget* parent) {
    auto* tile = new QPushButton(parent);
    tile->setObjectName(QStringLiteral("hs-mark-") + q(kind));
    // The tooltip holds the full name, which the label below may have to shorten.
    tile->setToolTip(q(name));
    tile->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;border:1px solid #E0E3DE;border-radius:12px;}"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(4);
    column->addStretch(1);
    column->addWidget(new MarkSymbolPreview(kind, tile), 0, Qt::AlignHCenter);
    // One line, cut with an ellipsis where the tile is too narrow for the name.
    auto* label = new kit::ElidedLinesLabel(q(name), 1, tile);
    label->setObjectName(QStringLiteral("hs-mark-name"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size:12px;color:#0F1B2D;background:transparent;"));
    column->addWidget(label);
    column->addStretch(1);
    QObject::connect(tile, &QPushButton::clicked, tile, std::move(onTap));
    return tile;
}

// The value label of a slider row (the second label of the row).
QLabel* sliderValueLabel(QWidget* row) {
    // Relies on the order in which the row creates its labels. The result is null when there are
    // fewer than two, and the slider callbacks test for that.
    const auto labels = row->findChildren<QLabel*>();
    return labels.size() >= 2 ? labels[1] : nullptr;
}

}  // namespace

// Marks are stored in document units but their size is set in screen pixels: 23 units at zoom 2
// are shown as 46.
double markScreenSize(double size, double zoom) {
    return size * zoom;
}

double markSizeFromScreen(double screen, double zoom) {
    // The inverse of markScreenSize, so 46 pixels at zoom 2 give 23 units again. A zoom of zero
    // would divide by zero, so the value is then passed through unchanged.
    return zoom == 0 ? screen : screen / zoom;
}

// Brings any stored angle into the range from 0 up to but not including 360, as the slider needs.
// The remainder keeps the sign of its input, so -90 stays -90 and becomes 270 by adding 360, while
// 725 becomes 5. Infinite or undefined values give 0.
double markShownRotation(double rotation) {
    if (!std::isfinite(rotation)) return 0;
    const double r = std::fmod(rotation, 360.0);
    return r < 0 ? r + 360 : r;
}

// The panel works in two ways: the corner names and scale bar change the document directly and
// leave the sheet open, while a mark tile or the name button closes it with an answer for the
// caller to act on. A target outside the plot list hides the corner chips and the name button.
QWidget* makeSketchMarksPanel(SketchEditor& editor, int target, std::function<void()> rebuild,
                              std::function<void(const std::string&)> close, QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        makeSketchSectionHeader(QStringLiteral("চিহ্ন বসান — বেছে নিয়ে নকশায় ট্যাপ করুন"), body));
    // Four columns 6 apart, each tile a little narrower than it is high (0.95 of its height).
    auto* grid = new SketchTileGrid(4, 6, 0.95, 72, body);
    grid->setObjectName(QStringLiteral("hs-mark-kinds"));
    for (const auto& [kind, name] : sketchMarkNames()) {
        const std::string k(kind);
        // The "mark:" prefix separates the kinds from the answer "name"; openMarksPanel cuts it
        // off again.
        grid->addTile(markTile(
            k, std::string(name), [close, k] { close("mark:" + k); }, grid));
    }
    column->addWidget(grid);
    column->addSpacing(12);
    const auto& plots = editor.document.plots;
    const bool hasTarget = target >= 0 && target < static_cast<int>(plots.size());
    column->addWidget(
        makeSketchSectionHeader(hasTarget ? QStringLiteral("কোণার নাম — ") + q(plots[target].name)
                                          : QStringLiteral("কোণার নাম — আগে একটি প্লট নির্বাচন করুন"),
                                body));
    if (hasTarget) {
        // The callbacks keep the plot's id and not its index, since they run later, when the list
        // may have changed.
        const std::string plotId = plots[target].id;
        // The chips wrap onto a second line on a narrow sheet.
        auto* chipRow = new QWidget(body);
        chipRow->setObjectName(QStringLiteral("hs-corner-chips"));
        auto* chips = new kit::WrapLayout(chipRow, 6, 6, Qt::AlignLeft);
        chips->setContentsMargins(0, 0, 0, 0);
        const std::pair<const char*, const char*> styles[] = {
            {"none", "নেই"}, {"number", "১ ২ ৩"}, {"letter", "ক খ গ"}, {"latin", "A B C"}};
        for (const auto& [style, label] : styles) {
            const std::string s = style;
            chips->addWidget(makeSketchChoiceChip(
                QString::fromUtf8(label), plots[target].cornerStyle == s,
                [&editor, plotId, s, rebuild] {
                    for (auto& plot : editor.document.plots) {
                        if (plot.id != plotId) continue;
                        // The undo entry is made after the plot is found and before its style
                        // changes, so it holds the old style, and a plot that has gone leaves no
                        // empty entry.
                        editor.pushUndo();
                        plot.cornerStyle = s;
                        editor.scheduleAutosave();
                        editor.refresh();
                        break;
                    }
                    // The rebuild also runs when no plot matched, so the chips show the document's
                    // present state either way.
                    if (rebuild) rebuild();
                },
                QStringLiteral("hs-corner-") + q(s), chipRow));
        }
        column->addWidget(chipRow);
        column->addSpacing(8);
        // The button closes this sheet instead of opening another on top; the name sheet follows
        // when the answer is handled.
        column->addWidget(makeSheetButton(
            QStringLiteral("প্লটের নাম / দাগ"), [close] { close("name"); },
            QStringLiteral("hs-marks-name"), body, "badge"));
    }
    column->addSpacing(8);
    // The scale bar belongs to the whole document, so this switch is offered with or without a
    // target plot.
    auto* scaleBar = makeSketchSwitchRow(
        QStringLiteral("স্কেল বার দেখান (স্কেল থাকলে)"), editor.document.showScaleBar,
        [&editor, rebuild](bool value) {
            editor.pushUndo();
            editor.document.showScaleBar = value;
            editor.scheduleAutosave();
            editor.refresh();
            if (rebuild) rebuild();
        },
        false, body);
    scaleBar->setObjectName(QStringLiteral("hs-marks-scalebar"));
    column->addWidget(scaleBar);
    column->addStretch(1);
    return body;
}

framework::Future<void> SketchEditor::openMarksPanel() {
    // The target is fixed when the panel opens, so the chips and the later name sheet refer to the
    // same index; -1 stands for no plot.
    const int target = targetPlot().value_or(-1);
    auto builder = [this, target](QWidget* parent, std::function<void()> rebuild,
                                  std::function<void(std::any)> close) -> QWidget* {
        return makeSketchMarksPanel(
            *this, target, std::move(rebuild),
            [close](const std::string& answer) { close(answer); }, parent);
    };
    return showSheet("মার্কিং", builder)
        .then(whileAlive([this, target](const std::any& result) -> framework::Future<void> {
            const auto* answer = std::any_cast<std::string>(&result);
            // Closing the panel without a choice leaves no string in the result, and nothing
            // further happens.
            if (!answer) return framework::readyFuture();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The prefix has five characters: "mark:north" leaves "north".
            if (answer->rfind("mark:", 0) == 0) {
                const std::string kind = answer->substr(5);
                // The kind is stored before the tool changes, and placeMark reads it at each later
                // tap.
                markKind = kind;
                setTool("mark");
                notify("যেখানে " + sketchMarkName(kind).value_or(kind) + " বসাবেন সেখানে ট্যাপ করুন");
                return framework::readyFuture();
            }
            // The name sheet's future is returned, which links it to the one the panel's caller
            // holds.
            if (*answer == "name" && target >= 0) return editPlotName(target);
            return framework::readyFuture();
        }));
}

// The mark changes in the document while the sheet is open, as a live preview. The snapshot serves
// the undo entry and the backup serves cancelling; both are taken before the first change.
framework::Future<void> SketchEditor::editMark(int index) {
    if (index < 0 || index >= static_cast<int>(document.marks.size()))
        return framework::readyFuture();
    const std::string snap = snapshot();
    const SketchMark backup = document.marks[index];
    const std::string markId = backup.id;
    // The mark being edited, found by its id (none when it went away meanwhile).
    auto live = [this, markId]() -> SketchMark* {
        for (auto& mark : document.marks)
            if (mark.id == markId) return &mark;
        return nullptr;
    };
    auto builder = [this, live](QWidget* parent, std::function<void()> rebuild,
                                std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        SketchMark* mark = live();
        // A rebuild may come after the mark has gone; the sheet then shows an empty body instead
        // of using a null mark.
        if (!mark) return body;
        SketchTextFieldOptions label;
        label.label = QStringLiteral("নাম / লেখা");
        label.hint = QStringLiteral("যেমন খুঁটি ১");
        label.key = QStringLiteral("hs-mark-label");
        // The label changes the mark as it is typed; the field itself stays, so typing goes on.
        label.onChanged = [this, live](const QString& text) {
            if (SketchMark* m = live()) {
                // The stored label is trimmed, so blanks alone give an empty label.
                m->label = text.trimmed().toStdString();
                refresh();
            }
        };
        column->addWidget(makeSketchTextField(q(mark->label), label, body));
        column->addWidget(makeSketchColorSwatches(
            QStringLiteral("রং"), mark->color,
            [this, live, rebuild](const std::string& color) {
                if (SketchMark* m = live()) m->color = color;
                refresh();
                // The swatches are rebuilt so that the newly picked colour is shown as selected.
                rebuild();
            },
            {}, body));
        // One zoom value is used both for filling the slider and for converting its positions
        // back, so the two conversions stay inverse to each other.
        const double zoom = document.zoom;
        // The slider covers 12 to 120 screen pixels in 108 steps of one pixel. At zoom 2, position
        // 34 means 12 + 34 = 46 pixels, stored as 23 units. The callback writes a size when the
        // value changes, so opening the sheet does not round the stored one.
        auto* size = makeSketchSliderRow(QStringLiteral("সাইজ"),
                                         q(bengaliRounded(markScreenSize(mark->size, zoom))),
                                         markScreenSize(mark->size, zoom), 12, 120, 108, {}, body);
        size->setObjectName(QStringLiteral("hs-mark-size"));
        // The range ends at 359, because 360 would be the same direction as 0. It starts at 0, so
        // the position is the angle itself.
        auto* rotation = makeSketchSliderRow(
            QStringLiteral("ঘোরান"), q(bengaliRounded(markShownRotation(mark->rotation)) + "°"),
            markShownRotation(mark->rotation), 0, 359, 359, {}, body);
        rotation->setObjectName(QStringLiteral("hs-mark-rotation"));
        // A slider is not rebuilt while it moves: the mark and the value text follow it.
        if (auto* slider = size->findChild<QSlider*>()) {
            QLabel* shown = sliderValueLabel(size);
            QObject::connect(slider, &QSlider::valueChanged, slider,
                             [this, live, shown, zoom](int position) {
                                 const double value = 12 + position;  // steps of 1 from 12
                                 if (SketchMark* m = live())
                                     m->size = markSizeFromScreen(value, zoom);
                                 if (shown) shown->setText(q(bengaliRounded(value)));
                                 refresh();
                             });
        }
        if (auto* slider = rotation->findChild<QSlider*>()) {
            QLabel* shown = sliderValueLabel(rotation);
            // The slider is also the context object, so the connection ends with it and cannot
            // reach a label of a sheet that has been rebuilt.
            QObject::connect(slider, &QSlider::valueChanged, slider,
                             [this, live, shown](int position) {
                                 const double value = std::round(double(position));
                                 if (SketchMark* m = live()) m->rotation = value;
                                 if (shown) shown->setText(q(bengaliRounded(value) + "°"));
                                 refresh();
                             });
        }
        column->addWidget(size);
        column->addWidget(rotation);
        column->addSpacing(12);
        column->addWidget(makeSheetPrimaryButton(
            QStringLiteral("প্রয়োগ করুন"), [close] { close(true); }, QStringLiteral("hs-mark-ok"),
            false, body));
        column->addStretch(1);
        return body;
    };
    const std::string title = sketchMarkName(backup.kind).value_or(std::string("চিহ্ন"));
    return showSheet(title, builder)
        .then(whileAlive([this, snap, backup, live](const std::any& result) {
            const auto* yes = std::any_cast<bool>(&result);
            // Confirming records the state from before the sheet as a single undo entry. Any other
            // way of closing writes the whole backup over the mark, if it still exists, with no
            // undo entry or autosave.
            if (yes && *yes) {
                pushUndo(snap);
                scheduleAutosave();
            } else if (SketchMark* m = live()) {
                *m = backup;
            }
            refresh();
        }));
}

// Unlike editMark, this sheet works on a draft, and the plot stays untouched until the user saves.
// Cancelling therefore needs no restoring, and the undo entry can be made at saving time.
framework::Future<void> SketchEditor::editPlotName(int index) {
    if (index < 0 || index >= static_cast<int>(document.plots.size()))
        return framework::readyFuture();
    if (document.plots[index].locked) {
        notify(kLockedRefusal);
        return framework::readyFuture();
    }
    // The draft is shared by the sheet and its result handler, so the values outlive both the
    // rebuilds and the widgets.
    struct Draft {
        QString name;
        QString dag;
        bool show = true;
    };
    auto draft = std::make_shared<Draft>(
        Draft{q(document.plots[index].name), q(document.plots[index].dag), true});
    const std::string plotId = document.plots[index].id;
    auto builder = [draft](QWidget* parent, std::function<void()> rebuild,
                           std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        SketchTextFieldOptions name;
        name.label = QStringLiteral("প্লটের নাম");
        name.key = QStringLiteral("hs-plot-name");
        name.maxLength = 60;
        name.onChanged = [draft](const QString& text) { draft->name = text; };
        column->addWidget(makeSketchTextField(draft->name, name, body));
        SketchTextFieldOptions dag;
        dag.label = QStringLiteral("দাগ নম্বর (ঐচ্ছিক)");
        dag.key = QStringLiteral("hs-plot-dag");
        dag.maxLength = 30;
        dag.onChanged = [draft](const QString& text) { draft->dag = text; };
        column->addWidget(makeSketchTextField(draft->dag, dag, body));
        auto* show = makeSketchSwitchRow(
            QStringLiteral("নকশায় নাম দেখান"), draft->show,
            [draft, rebuild](bool value) {
                draft->show = value;
                // The rebuild makes the fields anew, and they are filled from the draft, so text
                // typed before the switch was used is kept.
                rebuild();
            },
            false, body);
        show->setObjectName(QStringLiteral("hs-plot-show-name"));
        column->addWidget(show);
        auto* note = new QLabel(
            QStringLiteral("দাগ দিলে নকশায়, রিপোর্টে ও Print Desk-র তফসিলে দাগ নম্বর দেখাবে।"), body);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color:#4A5A70;font-size:13px;"));
        column->addWidget(note);
        column->addSpacing(12);
        column->addWidget(makeSheetPrimaryButton(
            QStringLiteral("সংরক্ষণ করুন"), [close] { close(true); },
            QStringLiteral("hs-plot-name-ok"), false, body));
        column->addStretch(1);
        return body;
    };
    return showSheet("প্লটের নাম", builder)
        .then(whileAlive([this, draft, plotId](const std::any& result) {
            const auto* yes = std::any_cast<bool>(&result);
            // A plot that was deleted while the sheet was open is not found by the loop below, and
            // saving then changes nothing and adds no undo entry.
            if (!yes || !*yes) return;
            for (auto& plot : document.plots) {
                if (plot.id != plotId) continue;
                pushUndo();
                const QString name = draft->name.trimmed();
                // A blank name is ignored and the old one stays, so saving cannot leave a plot
                // nameless. The optional dag below is stored even when blank, which is how it is
                // removed.
                if (!name.isEmpty()) plot.name = name.toStdString();
                plot.dag = draft->dag.trimmed().toStdString();
                plot.showName = draft->show;
                scheduleAutosave();
                refresh();
                return;
            }
        }));
}

}  // namespace quillmark::sketch
