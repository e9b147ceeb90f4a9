/*
 * Runs the sheets that restyle a sketch's strokes and text sizes, picks the advanced dimension
 * tools and turns annotation taps into dimensions or notes. A sheet's builder shares its state
 * with the handler that runs on closing. The stroke sheet touches the document only once saved,
 * while the text size sheet edits it live and puts it back on cancel; both use an undo snapshot
 * taken before opening. Taps enter through handleStylesCommand and end in the dimension or text
 * sheets. The remembered dimension style is one program-wide slot, filled from and written to a
 * defaults file.
 */
#include "tools/hand_sketch/editor/sketch_styles.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "shell/common/grouped_number_text.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/common/store_file.h"
#include "storage/files/file_writes.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_modify.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

constexpr const char* kLockedRefusal = "Layer locked—আগে unlock করুন";

// Halves round away from zero, so 32.5 gives 33; the result is a whole number without a percent
// sign, which callers add themselves.
std::string bengaliRounded(double value) {
    return sketchBengaliDigits(std::to_string(std::llround(value)));
}

}  // namespace

QWidget* makeLiveSliderRow(const QString& label, const QString& valueText, double value, double min,
                           double max, int divisions, std::function<QString(double)> onChange,
                           QWidget* parent) {
    // The change callback has to exist before the row does, yet it needs a label inside that row.
    // The shared holder bridges this: it starts empty and is filled once the row is built.
    // QPointer turns null if the label is deleted first.
    auto shown = std::make_shared<QPointer<QLabel>>();
    QWidget* row = makeSketchSliderRow(
        label, valueText, value, min, max, divisions,
        [shown, onChange = std::move(onChange)](double v) {
            // This call stands outside the label check because onChange is also what stores the
            // new value; the text it returns is secondary. With no onChange the label is blanked.
            const QString text = onChange ? onChange(v) : QString();
            if (*shown) (*shown)->setText(text);
        },
        parent);
    // The row holds its name, then its value text.
    const auto labels = row->findChildren<QLabel*>();
    if (labels.size() >= 2) *shown = labels[1];
    return row;
}

// Hands out a reference, so an assignment through it changes the style for every user of the slot.
std::optional<SketchDimensionStyle>& rememberedDimensionStyle() {
    // The program-wide slot the editor's start-up fills from the defaults file.
    return defaultDimensionStyle();
}

void applyDimensionStyle(SketchDimension& dimension, const SketchDimensionStyle& style,
                         bool keepOffset) {
    // Read before applyStyle, which overwrites the offset along with the rest of the look.
    const double ownOffset = dimension.offset;
    dimension.applyStyle(style);
    if (keepOffset) dimension.offset = ownOffset;
    // Must come last, so that a restored offset is brought into range together with the copied
    // values.
    dimension.normalize();
}

std::string dimensionDefaultsText(const SketchDimensionStyle& style) {
    return encodeJsonText(style.toJson());
}

framework::Future<void> saveDimensionDefaults(HandSketchStore store,
                                              const SketchDimensionStyle& style) {
    // Encoded now and not in the callback: the style is only a reference and may change or be gone
    // by the time the file path arrives.
    std::string text = dimensionDefaultsText(style);
    return store.fileAt(kDimensionDefaultsFile)
        .then([text = std::move(text)](const std::string& file) mutable {
            std::error_code ignored;
            // The error is not looked at here because a missing folder makes the write below fail,
            // and that failure is handled at the end of the chain.
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
            return storage::writeFileReplacing(file, std::move(text));
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> takeDimensionDefaults(HandSketchStore store,
                                              const nlohmann::ordered_json& values) {
    const std::optional<SketchDimensionStyle> read = SketchDimensionStyle::fromDefaultsJson(values);
    // Values that give no style at all leave the remembered one as it was.
    if (!read) return framework::readyFuture();
    defaultDimensionStyle() = *read;
    // Compares the file's values with what the style just read would write back. When they agree,
    // a later save loses nothing and no copy is needed.
    if (membersReadBack(values, read->toJson())) return framework::readyFuture();
    return store.fileAt(kDimensionDefaultsFile)
        .then([](const std::string& file) {
            keepStoreFileAside(file, QStringLiteral("হ্যান্ড স্কেচের Dimension-এর ধরন"));
        })
        .catchError([](std::exception_ptr) {});
}

// Any kind not listed, the plain "dimension" included, falls through to the general name.
std::string sketchDimensionKindName(std::string_view kind) {
    if (kind == "diagonal") return "কর্ণ";
    if (kind == "angular") return "কৌণিক Dimension";
    if (kind == "radius") return "Radius";
    if (kind == "arc") return "Arc length";
    return "Dimension";
}

// Takes the angle from the dot product of the two sides leaving the corner. For corner (0,0) with
// neighbours (10,0) and (0,10) the dot product is 0, and acos(0) gives 90. Fewer than three
// corners or an index out of range gives 0.
double cornerAngle(const std::vector<Vec2>& corners, int i) {
    const int n = static_cast<int>(corners.size());
    if (n < 3 || i < 0 || i >= n) return 0;
    const Vec2 corner = corners[i];
    // Neighbours wrap round the outline: with 4 corners, corner 0 has 3 before it and 1 after it.
    // Adding n keeps the left operand of % from being negative.
    const Vec2 u = corners[(i - 1 + n) % n] - corner;
    const Vec2 v = corners[(i + 1) % n] - corner;
    // The floor prevents a division by zero when a neighbour lies on the corner itself.
    const double d = std::max(std::hypot(u.x, u.y) * std::hypot(v.x, v.y), 1e-9);
    // Rounding can push the cosine of nearly parallel sides just past 1 or -1, where acos would
    // return NaN.
    const double c = std::clamp((u.x * v.x + u.y * v.y) / d, -1.0, 1.0);
    return std::acos(c) * 180 / M_PI;
}

// The keys tie three things together: the factor looked up in the document, the entry
// setSketchFontScale writes, and the slider's object name.
const std::vector<SketchFontScaleRow>& sketchFontScaleRows() {
    static const std::vector<SketchFontScaleRow> rows = {
        {"side", "বাহুর মাপ"},
        {"line", "Line-এর লেখা"},
        {"autoDimension", "Auto Dimension / Tap"},
        {"dimension", "Manual Dimension / কর্ণ"},
        {"text", "Text / Annotation"},
    };
    return rows;
}

// Stores the factor as given, without a range check; the sliders below pass 0.5 to 2.5 and the
// reset passes 1.
void setSketchFontScale(SketchDocument& document, std::string_view key, double factor) {
    for (auto& [kind, value] : document.fontScale) {
        if (kind == key) {
            value = factor;
            return;
        }
    }
    // Missing: put it back in the written order of the kinds.
    auto rank = [](std::string_view kind) {
        const auto* begin = std::begin(kSketchFontScaleKinds);
        const auto* end = std::end(kSketchFontScaleKinds);
        // A kind missing from the list gets the rank just past the last one, so it sorts after all
        // known kinds.
        return std::find(begin, end, kind) - begin;
    };
    // Inserts before the first entry of a higher rank. With ranks 0, 1 and 3 present, a key of
    // rank 2 goes in front of 3; if none is higher, it is appended.
    auto at = std::find_if(document.fontScale.begin(), document.fontScale.end(),
                           [&](const auto& entry) { return rank(entry.first) > rank(key); });
    document.fontScale.insert(at, {std::string(key), factor});
}

// ---- the colour and line sheet ----

framework::Future<void> SketchEditor::editStyle() {
    SketchObjectHandle object = selectedObject(selection);
    if (!object) {
        notify("আগে একটি বস্তু নির্বাচন করুন");
        return framework::readyFuture();
    }
    // Checked ahead of the branches below, so a locked text, dimension or mark does not reach its
    // own sheet either.
    if (object.locked()) {
        notify(kLockedRefusal);
        return framework::readyFuture();
    }
    if (object.text) return editText(object.index);
    if (object.dim) return editDimension(object.index);
    if (object.mark) return editMark(object.index);
    if (!object.plot && !object.line) return framework::readyFuture();

    struct StyleState {
        bool plot = false;
        std::string id;
        std::string color;
        double width = 2;
        std::string lineStyle = "solid";
        std::optional<std::string> fill;  // "#rrggbb"
        double opacity = 0.33;
    };
    // Holds copies of the object's values, because the handle is not used once the sheet is open.
    // Builder and closing handler share this one instance.
    auto state = std::make_shared<StyleState>();
    if (object.plot) {
        state->plot = true;
        state->id = object.plot->id;
        state->color = object.plot->color;
        state->width = object.plot->width;
        if (object.plot->fill) {
            const QColor fill = parseSketchColor(*object.plot->fill, QColor());
            // A fill that cannot be parsed opens as no fill.
            if (fill.isValid()) {
                // The stored colour is split in two: name() gives only "#rrggbb", and the alpha
                // goes to the opacity slider. An alpha byte of 84 becomes 84/255, about 0.329,
                // shown as 33%.
                state->fill = fill.name().toStdString();
                state->opacity = fill.alphaF();
            }
        }
    } else {
        state->id = object.line->id;
        state->color = object.line->color;
        state->width = object.line->width;
        state->lineStyle = object.line->lineStyle;
    }
    const std::string snap = snapshot();

    auto builder = [state](QWidget* parent, std::function<void()> rebuild,
                           std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        // For choices that must redraw the sheet, such as moving the selected swatch. The sliders
        // write to the state directly instead, since a rebuild would replace the row being
        // dragged.
        auto set = [state, rebuild](std::function<void(StyleState&)> edit) {
            edit(*state);
            if (rebuild) rebuild();
        };
        column->addWidget(makeSketchColorSwatches(
            QStringLiteral("রং"), state->color,
            [set](const std::string& color) { set([color](StyleState& s) { s.color = color; }); },
            {}, body));
        auto* width = makeLiveSliderRow(
            QStringLiteral("রেখার পুরুত্ব"), q(formatNumberBengali(state->width, 1)), state->width,
            0.5, 8, 15,
            [state](double value) {
                // Snaps to half steps, matching the 15 divisions between 0.5 and 8: 2.3 doubles to
                // 4.6, rounds to 5 and is stored as 2.5.
                state->width = std::round(value * 2) / 2;
                return q(formatNumberBengali(state->width, 1));
            },
            body);
        width->setObjectName(QStringLiteral("hs-style-width"));
        column->addWidget(width);
        if (!state->plot) {
            column->addWidget(makeSketchOptionChips(
                QStringLiteral("Line style"),
                {{"solid", QStringLiteral("Normal")},
                 {"dashed", QStringLiteral("Dashed")},
                 {"dotted", QStringLiteral("Dotted")}},
                state->lineStyle,
                [set](const std::string& style) {
                    set([style](StyleState& s) { s.lineStyle = style; });
                },
                body));
        } else {
            // Only plots have a fill. The last callback clears it, which the stroke colour above
            // does not offer.
            column->addWidget(makeSketchColorSwatches(
                QStringLiteral("Fill color"), state->fill.value_or(std::string()),
                [set](const std::string& color) {
                    set([color](StyleState& s) { s.fill = color; });
                },
                [set] { set([](StyleState& s) { s.fill.reset(); }); }, body));
            // The slider appears on the rebuild after a fill is picked. Clearing the fill leaves
            // the opacity in the state, so a colour picked next takes it up again.
            if (state->fill) {
                auto* opacity = makeLiveSliderRow(
                    QStringLiteral("Fill-এর স্বচ্ছতা"), q(bengaliRounded(state->opacity * 100) + "%"),
                    state->opacity * 100, 5, 100, 19,
                    [state](double value) {
                        state->opacity = value / 100;
                        return q(bengaliRounded(state->opacity * 100) + "%");
                    },
                    body);
                opacity->setObjectName(QStringLiteral("hs-style-opacity"));
                column->addWidget(opacity);
            }
        }
        column->addWidget(makeSheetPrimaryButton(
            QStringLiteral("প্রয়োগ করুন"), [close] { close(true); }, QStringLiteral("hs-style-ok"),
            false, body));
        column->addStretch(1);
        return body;
    };
    return showSheet("রং ও রেখা", builder)
        .then(whileAlive([this, state, snap](const std::any& result) {
            // The pointer form of any_cast gives null for an empty or differently typed result, so
            // a sheet dismissed without a bool counts as cancelled.
            const auto* saved = std::any_cast<bool>(&result);
            if (!saved || !*saved) return;
            // The object is found again by its id: the lists may have changed meanwhile.
            if (state->plot) {
                for (auto& plot : document.plots) {
                    if (plot.id != state->id) continue;
                    // Pushed only once the object is found, so one deleted in the meantime adds no
                    // undo step.
                    pushUndo(snap);
                    plot.color = state->color;
                    plot.width = state->width;
                    if (state->fill)
                        plot.fill = colorWithAlphaHex(QColor(q(*state->fill)), state->opacity);
                    else
                        plot.fill.reset();
                    break;
                }
            } else {
                for (auto& line : document.lines) {
                    if (line.id != state->id) continue;
                    pushUndo(snap);
                    line.color = state->color;
                    line.width = state->width;
                    line.lineStyle = state->lineStyle;
                    break;
                }
            }
            scheduleAutosave();
            refresh();
        }));
}

// ---- the text size sheet ----

framework::Future<void> SketchEditor::editFontScale() {
    const std::string snap = snapshot();
    // Kept apart from the undo snapshot so that cancelling can restore the factors alone.
    const auto saved = document.fontScale;
    auto builder = [this](QWidget* parent, std::function<void()> rebuild,
                          std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* note = new QLabel(QStringLiteral("প্রতিটি ধরনের লেখা আলাদাভাবে নিয়ন্ত্রণ করুন। Auto "
                                               "Dimension drawing-এর সঙ্গে zoom হবে।"),
                                body);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color:#4A5A70;font-size:12px;"));
        column->addWidget(note);
        auto percent = [](double factor) {
            return QString::number(std::llround(factor * 100)) + QStringLiteral("%");
        };
        for (const auto& row : sketchFontScaleRows()) {
            const std::string key = row.key;
            const double factor = document.fontScaleFor(key);
            auto* slider = makeLiveSliderRow(
                QString::fromUtf8(row.label), percent(factor), factor * 100, 50, 250, 40,
                [this, key, percent](double value) {
                    // Snaps the percentage to steps of 5 and turns it into a factor: 112 / 5 is
                    // 22.4, rounds to 22, gives 110 and is stored as 1.1.
                    const double stored = std::round(value / 5) * 5 / 100;
                    // Written straight to the document, so the drawing behind the sheet shows the
                    // new size while the handle moves.
                    setSketchFontScale(document, key, stored);
                    refresh();
                    return percent(stored);
                },
                body);
            slider->setObjectName(QStringLiteral("hs-font-") + q(key));
            column->addWidget(slider);
        }
        auto* buttons = new QWidget(body);
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(makeSheetButton(
            QStringLiteral("সব ১০০%"),
            [this, rebuild] {
                // The rebuild further down is needed because the sliders read their positions from
                // the document only when they are built.
                for (const auto& r : sketchFontScaleRows()) setSketchFontScale(document, r.key, 1);
                refresh();
                if (rebuild) rebuild();
            },
            QStringLiteral("hs-font-reset"), buttons));
        row->addWidget(makeSheetPrimaryButton(
                           QStringLiteral("প্রয়োগ করুন"), [close] { close(true); },
                           QStringLiteral("hs-font-ok"), false, buttons),
                       1);
        column->addWidget(buttons);
        column->addStretch(1);
        return body;
    };
    return showSheet("লেখার সাইজ", builder)
        .then(whileAlive([this, snap, saved](const std::any& result) {
            const auto* yes = std::any_cast<bool>(&result);
            if (yes && *yes) {
                // The sliders have already changed the document, so the step must be the snapshot
                // from before opening; one taken now would hold the new factors.
                pushUndo(snap);
                scheduleAutosave();
                notify("লেখার সাইজ সংরক্ষণ হয়েছে");
            } else {
                document.fontScale = saved;
            }
            refresh();
        }));
}

// ---- the advanced dimension chooser ----

framework::Future<void> SketchEditor::openAdvancedDimension() {
    auto builder = [](QWidget* parent, std::function<void()>,
                      std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto pick = [close](const char* tool) {
            // The name is wrapped in std::string because the handler below casts to exactly that
            // type; a bare const char* in the std::any would not match and the choice would be
            // ignored.
            return [close, tool] { close(std::string(tool)); };
        };
        column->addWidget(makeSketchMenuSheet(
            {{QStringLiteral("Linear / Aligned"), pick("dimension"), "straighten"},
             {QStringLiteral("Angular"), pick("angular"), "architecture"},
             {QStringLiteral("Radius"), pick("radius"), "radio_button_unchecked"},
             {QStringLiteral("Arc Length"), pick("arc"), "gesture"}},
            body));
        auto* hint = new QLabel(QStringLiteral("Angular-এর জন্য corner point, Radius/Arc-এর জন্য "
                                               "curved boundary-তে tap করুন।"),
                                body);
        hint->setObjectName(QStringLiteral("hs-advdim-hint"));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color:#8B98AC;font-size:12px;"));
        column->addWidget(hint);
        column->addStretch(1);
        return body;
    };
    return showSheet("Advanced Dimension", builder).then(whileAlive([this](const std::any& result) {
        if (const auto* tool = std::any_cast<std::string>(&result)) setTool(*tool);
    }));
}

// ---- taps of the annotation tools ----

void SketchEditor::annotateAt(Vec2 point) {
    const std::string tool = document.tool;
    if (tool == "angular") {
        const auto v = nearestVertex(point);
        // The nearest vertex may belong to something other than a plot, and its owner index is
        // checked before it is used on the plot list.
        if (!v || v->ownerKind != "plot" || v->owner < 0 ||
            v->owner >= static_cast<int>(document.plots.size())) {
            notify("Plot-এর corner point-এ tap করুন");
            return;
        }
        const SketchPlot& plot = document.plots[v->owner];
        const int n = static_cast<int>(plot.points.size());
        if (n < 3 || v->point < 0 || v->point >= n) {
            notify("Plot-এর corner point-এ tap করুন");
            return;
        }
        // Stores the position together with a reference by plot id and point id, which names the
        // corner independently of its index.
        auto cornerPoint = [&plot](int i) {
            SketchPoint p;
            p.x = plot.points[i].x;
            p.y = plot.points[i].y;
            p.ref = SketchVertexRef{"plot", plot.id, plot.points[i].id};
            return p;
        };
        const int i = v->point;
        // The same index is used for corners() and points, so both must list the outline in the
        // same order.
        const double angle = cornerAngle(plot.corners(), i);
        const std::string text = toStringAsFixed(angle, 2);
        // The corner goes in the middle, between its two neighbours. The measured angle is passed
        // along as text, such as "90.00°" for a right angle.
        editDimension(SketchDimension::make("angular", {cornerPoint((i - 1 + n) % n),
                                                        cornerPoint(i), cornerPoint((i + 1) % n)}),
                      std::string(text) + "°");
        return;
    }
    if (tool == "radius" || tool == "arc") {
        const auto side = sideAt(point);
        // The order of the tests matters: the side is dereferenced only after it is known to
        // exist, and its plot index is used only after the range check.
        const std::optional<Vec2> curve =
            side && side->plot >= 0 && side->plot < static_cast<int>(document.plots.size())
                ? sketchEdgeCurve(document.plots[side->plot], side->side)
                : std::nullopt;
        if (!side || !curve) {
            notify("বাঁকা boundary-তে tap করুন");
            return;
        }
        SketchPoint middle;
        // The dimension runs from the middle of the straight chord to the curve's own point at
        // parameter 0.5. For a side from (0,0) to (10,0) the first point is (5,0).
        const Vec2 chordMiddle = (side->a + side->b) * 0.5;
        middle.x = chordMiddle.x;
        middle.y = chordMiddle.y;
        SketchPoint onCurve;
        const Vec2 c = pointOnSketchEdge(side->a, side->b, curve, 0.5);
        onCurve.x = c.x;
        onCurve.y = c.y;
        SketchDimension dim = SketchDimension::make(tool, {middle, onCurve});
        // Records which side of which plot was measured. It is set after make, hence the normalize
        // that follows.
        dim.sourceCurve = SketchCurveRef{document.plots[side->plot].id, side->side};
        dim.normalize();
        editDimension(std::move(dim));
    }
}

void SketchEditor::completeStyledSegment(const SketchPoint& first, const SketchPoint& second) {
    // Copies: the pending point they may name is cleared below.
    const SketchPoint a = first;
    const SketchPoint b = second;
    const Vec2 from = document.resolvePoint(a);
    const Vec2 to = document.resolvePoint(b);
    // Compares resolved positions, so two different points lying on the same spot are refused too.
    // The pending point is kept, and another second tap can follow.
    if (sketchPointDistance(from, to) < 1e-6) {
        notify("আলাদা শেষ পয়েন্ট দিন");
        return;
    }
    if (document.tool == "leader") {
        // First tap = what the note points at, second = where the text stands.
        document.pending.reset();
        refresh();
        // The order is swapped on purpose: editText takes the text's position first and the
        // leader's target second.
        editText(to, from);
        return;
    }
    // Passes on the points themselves and not the resolved positions, so any reference they carry
    // goes with them.
    if (document.tool == "dimension") editDimension(SketchDimension::make("dimension", {a, b}));
}

// The result says whether the command belongs here, not whether anything was placed: a known tap
// without a cursor point still returns true.
bool SketchEditor::handleStylesCommand(const std::string& command) {
    if (command == "tap:text") {
        if (cursorPoint) editText(*cursorPoint);
        return true;
    }
    if (command == "tap:angular" || command == "tap:radius" || command == "tap:arc") {
        // The command only selects this branch; annotateAt goes by document.tool to decide what to
        // measure.
        if (cursorPoint) annotateAt(*cursorPoint);
        return true;
    }
    return false;
}

}  // namespace quillmark::sketch
