// Point-by-point drawing (the entry bar and the read-out), preset shapes, the bottom panel host
// and the screen commands that the drawing-by-measurement, modify, split and curve parts answer.
#include "tools/hand_sketch/editor/sketch_shapes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "framework/message_host.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_solver.h"
#include "tools/hand_sketch/editor/sketch_canvas_view.h"
#include "tools/hand_sketch/editor/sketch_chip_button.h"
#include "tools/hand_sketch/editor/sketch_curves.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_measure_sheet.h"

namespace quillmark::sketch {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Lays the shape out round the centre, half the width and height to either side. At (0, 0) with
// 200 by 120 the triangle gets (0, -60), (100, 60) and (-100, 60). An unknown kind or an unusable
// size gives none.
std::optional<PresetShape> presetShapeGeometry(const std::string& kind, Vec2 centre, double width,
                                               double height) {
    // The comparisons are negated so that NaN fails too, since every ordered comparison with NaN
    // is false. Infinity would pass them, hence the isfinite tests.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    const double cx = centre.x, cy = centre.y, a = width / 2, b = height / 2;
    PresetShape shape;
    if (kind == "rectangle") {
        shape.corners = {{cx - a, cy - b}, {cx + a, cy - b}, {cx + a, cy + b}, {cx - a, cy + b}};
    } else if (kind == "triangle") {
        shape.corners = {{cx, cy - b}, {cx + a, cy + b}, {cx - a, cy + b}};
    } else if (kind == "lshape") {
        // The quarter with the larger x and y is left out, and the corner at the centre is the
        // inner bend.
        shape.corners = {{cx - a, cy - b}, {cx + a, cy - b}, {cx + a, cy},
                         {cx, cy},         {cx, cy + b},     {cx - a, cy + b}};
    } else if (kind == "circle") {
        // The width is the diameter; the height is not used, though it must still pass the check
        // above. Each side gets a curve offset pointing away from the centre: with a diameter of
        // 200, side 0 runs from (cx, cy - 100) to (cx + 100, cy) and gets (50, -50).
        const double r = a;
        shape.corners = {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}};
        shape.curves = {
            {0, {r / 2, -r / 2}}, {1, {r / 2, r / 2}}, {2, {-r / 2, r / 2}}, {3, {-r / 2, -r / 2}}};
    } else {
        return std::nullopt;
    }
    return shape;
}

std::string formatMeasureReadout(Vec2 anchor, Vec2 point, const std::string& unit,
                                 const std::optional<std::string>& snapKind) {
    const double dx = point.x - anchor.x, dy = point.y - anchor.y;
    const double distance = std::hypot(dx, dy);
    // atan2 answers between -180 and 180 degrees; adding 360 and taking the remainder brings that
    // to 0 up to but not including 360. A step of dx = 3, dy = -4 has the angle -53.13 and is
    // shown as 306.9.
    const double angle = std::fmod(std::atan2(dy, dx) * 180 / kPi + 360, 360.0);
    return "দূরত্ব " + toStringAsFixed(distance, 2) + " " + unit + " · কোণ " +
           toStringAsFixed(angle, 1) + "° · " + snapKind.value_or("free");
}

// ---- the editor's commands ----

void SketchEditor::discardDraft() {
    // The undo step is pushed while the draft is still there; pushed after the clearing it would
    // have nothing to bring back.
    pushUndo();
    document.draft.clear();
    document.pending.reset();
    scheduleAutosave();
    refresh();
}

// Gives none unless one of the four tools named here is active and both an anchor and a cursor
// position exist. The cursor is snapped first, so the figures describe the snapped point and not
// the raw cursor.
std::optional<std::string> SketchEditor::measureReadout() const {
    const std::string& tool = document.tool;
    if (tool != "plot" && tool != "line" && tool != "dimension" && tool != "diagonal")
        return std::nullopt;
    const auto anchor = drawAnchor();
    if (!anchor || !cursorPoint) return std::nullopt;
    const SketchPoint snapped = snapPoint(*cursorPoint, anchor);
    return formatMeasureReadout(*anchor, {snapped.x, snapped.y}, document.unit, snapped.snapKind);
}

// The document stays unchanged until both the size and the outline have passed, so a false answer
// leaves the sketch and the undo list as they were, with only a message shown.
bool SketchEditor::addPresetShape(const std::string& kind, const std::string& widthText,
                                  const std::string& heightText) {
    auto read = [](const std::string& text) -> std::optional<double> {
        const auto value = parseBengaliDecimal(text);
        if (!value || !std::isfinite(*value)) return std::nullopt;
        return value;
    };
    // An unreadable width becomes 0, which presetShapeGeometry refuses. An unreadable height falls
    // back to the width, so a width of 200 then gives 200 by 200, but a height that reads as 0 is
    // refused. A circle passes its width twice, so a height left over from another shape cannot
    // spoil it.
    const double w = read(widthText).value_or(0);
    const double h = kind == "circle" ? w : read(heightText).value_or(w);
    const Vec2 centre = screenToWorld(QPointF(viewportSize.width() / 2, viewportSize.height() / 2));
    const auto shape = presetShapeGeometry(kind, centre, w, h);
    if (!shape) {
        notify("সঠিক মাপ দিন");
        return false;
    }
    // Taken before the plot is added and handed to pushUndo only after success, so undo returns to
    // the sketch without the shape and a refused shape leaves no step.
    const std::string snap = snapshot();
    std::vector<SketchVertex> corners;
    for (const Vec2& c : shape->corners) corners.push_back(SketchVertex::make(c.x, c.y));
    // The number is the plot count plus one: with two plots already there a circle is named
    // "circle 3". After a deletion the same name can come up again, so it is no key.
    SketchPlot plot =
        SketchPlot::make(kind + " " + std::to_string(document.plots.size() + 1), corners);
    plot.curves = shape->curves;
    // The curves are set before this test, so it judges the finished shape and not just its
    // corners.
    if (!isSimpleSketchPolygon(plot.outlinePoints())) {
        notify("Shape তৈরি করা যায়নি");
        return false;
    }
    document.plots.push_back(std::move(plot));
    selection = EditorSelection{"plot", static_cast<int>(document.plots.size()) - 1, -1};
    document.tool = "select";
    pushUndo(snap);
    scheduleAutosave();
    refresh();
    notify("Shape তৈরি হয়েছে");
    return true;
}

framework::Future<void> SketchEditor::openPresetShapes() {
    struct ShapeDraft {
        std::string kind = "rectangle";
        std::string width = "200";
        std::string height = "120";
    };
    // Kept outside the body because a rebuild makes the widgets anew: the kind and the sizes typed
    // so far survive here. The continuation after the sheet reads the same draft.
    auto draft = std::make_shared<ShapeDraft>();
    auto body = [this, draft](QWidget* parent, std::function<void()> rebuild,
                              std::function<void(std::any)> close) -> QWidget* {
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("hs-shapes-sheet"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(makeSketchOptionChips(
            QStringLiteral("Shape"),
            {{"rectangle", QStringLiteral("Rectangle")},
             {"triangle", QStringLiteral("Triangle")},
             {"circle", QStringLiteral("Circle")},
             {"lshape", QStringLiteral("L-shape")}},
            draft->kind,
            [draft, rebuild](const std::string& kind) {
                draft->kind = kind;
                rebuild();
            },
            page));
        auto* sizes = new QHBoxLayout();
        sizes->setSpacing(8);
        auto field = [page](std::string& text, const QString& label, const QString& key) {
            SketchTextFieldOptions options;
            options.label = label;
            options.key = key;
            options.numeric = true;
            // The handler keeps a reference, so the string passed in must belong to the shared
            // draft and not be a local of the body.
            options.onChanged = [&text](const QString& value) { text = value.toStdString(); };
            return makeSketchTextField(QString::fromStdString(text), options, page);
        };
        sizes->addWidget(
            field(draft->width, QStringLiteral("প্রস্থ / Diameter"), QStringLiteral("hs-shape-w")),
            1);
        if (draft->kind != "circle")
            sizes->addWidget(
                field(draft->height, QStringLiteral("উচ্চতা"), QStringLiteral("hs-shape-h")), 1);
        column->addLayout(sizes);
        SketchTextFieldOptions unitOptions;
        unitOptions.label = QStringLiteral("Drawing unit");
        unitOptions.enabled = false;
        column->addWidget(
            makeSketchTextField(QString::fromStdString(document.unit), unitOptions, page));
        auto* note = makeSketchNote(QStringLiteral("Shape বর্তমান canvas view-এর মাঝখানে তৈরি হবে। "
                                               "পরে Modify দিয়ে সঠিক অবস্থান ও rotation দিন।"),
                                   13, QColor(0x4A, 0x5A, 0x70), 1.5, page);
        note->setObjectName(QStringLiteral("hs-shapes-note"));
        column->addWidget(note);
        column->addSpacing(12);
        column->addWidget(makeSheetPrimaryButton(
            QStringLiteral("Shape তৈরি করুন"), [close] { close(std::string("yes")); },
            QStringLiteral("hs-shape-ok"), false, page));
        return page;
    };
    return showSheet("Preset Shapes", body).then(whileAlive([this, draft](const std::any& result) {
        // The pointer form of any_cast answers null instead of throwing when the result is empty
        // or of another type, so leaving the sheet in another way adds nothing. The sizes are
        // checked only after the sheet has answered, so a bad size is reported by message.
        const auto* answer = std::any_cast<std::string>(&result);
        if (answer && *answer == "yes") addPresetShape(draft->kind, draft->width, draft->height);
    }));
}

// True means the command was recognised, not that something changed: a tap command without a
// cursor point still answers true. False is left for names not listed here.
bool SketchEditor::handleEditCommand(const std::string& command) {
    if (command == "tap:edge") {
        if (cursorPoint) toggleHiddenSide(*cursorPoint);
        return true;
    }
    if (command == "tap:curve") {
        if (!cursorPoint) return true;
        if (const auto side = sideAt(*cursorPoint))
            beginCurveEdit(side->plot, side->side);
        else
            notify("সোজা বা বাঁকা বাহুতে ট্যাপ করুন");
        return true;
    }
    if (command == "openModify") {
        openModify();
        return true;
    }
    if (command == "openPresetShapes") {
        openPresetShapes();
        return true;
    }
    if (command == "openUnderlaySheet") {
        openUnderlaySheet();
        return true;
    }
    if (command == "pickUnderlayPhoto") {
        pickUnderlayPhoto();
        return true;
    }
    if (command == "toggleCompare") {
        toggleCompare();
        return true;
    }
    if (command == "openMeasureForTarget") {
        openMeasureForTarget();
        return true;
    }
    return false;
}

// ---- the bottom panels ----

QWidget* buildPointEntryBar(SketchEditor& editor, QWidget* parent) {
    // The bar is built for one state of the draft and does not update itself;
    // refreshSketchEditPanel replaces it when the number of points or the pending state changes.
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("hs-point-entry-bar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral(
        "#hs-point-entry-bar{background:white;border:1px solid #E0E3DE;border-radius:18px;}"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    // The button handlers keep this plain pointer, so the editor has to outlive the bar.
    SketchEditor* owner = &editor;
    const auto iconChip = [bar](const QString& label, const char* icon, const QString& key,
                                bool highlighted, std::function<void()> action) {
        auto* chip = new SketchChipButton(label, std::move(action), key, highlighted, bar);
        chip->setIconName(icon);
        return chip;
    };
    row->addWidget(iconChip(QStringLiteral("বাতিল"), "close", QStringLiteral("hs-draft-cancel"),
                            false, [owner] { owner->discardDraft(); }));
    const bool waiting = editor.document.pending.has_value();
    auto* count = new QLabel(
        waiting ? QStringLiteral("শেষ পয়েন্ট দিন")
                : QString::fromStdString(
                      formatBengaliDigits(std::to_string(editor.document.draft.size())) + " পয়েন্ট"),
        bar);
    count->setObjectName(QStringLiteral("hs-draft-count"));
    count->setAlignment(Qt::AlignCenter);
    count->setStyleSheet(QStringLiteral("font-weight:700;font-size:14px;"));
    row->addWidget(count, 1);
    row->addWidget(iconChip(QStringLiteral("মান দিন"), "push_pin", QStringLiteral("hs-draft-value"),
                            false, [owner] { owner->openPrecisionInput(); }));
    if (!waiting)
        row->addWidget(iconChip(QStringLiteral("প্লট শেষ করুন"), "check",
                                QStringLiteral("hs-draft-finish"), true,
                                [owner] { owner->finishPlot(); }));
    return bar;
}

namespace {

// Re-places the panel when the canvas changes size.
class PanelPlacer : public QObject {
  public:
    using QObject::QObject;
    QPointer<QWidget> panel;
    // Puts the panel 8 pixels from the left, right and bottom edges at its preferred height. On a
    // 400 by 600 canvas a panel 56 high gets (8, 536, 384, 56). The compare panel may take at most
    // 45 percent of the height, here 270, which leaves the rest of the drawing in view.
    void place(QWidget* canvas) {
        if (!panel) return;
        const int w = canvas->width(), h = canvas->height();
        int height = panel->sizeHint().height();
        if (panel->objectName() == QStringLiteral("hs-compare-panel"))
            height = std::min(height, static_cast<int>(h * 0.45));
        panel->setGeometry(8, h - 8 - height, std::max(w - 16, 40), height);
    }

  protected:
    // The canvas already has its new size when the filter sees the event. The Shapes button is
    // moved with the same 12 pixel margin as in refreshShapesButton, so the two have to agree.
    // Answering false lets the canvas handle the resize as well.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* canvas = static_cast<QWidget*>(watched);
            place(canvas);
            if (auto* shapes = canvas->findChild<QWidget*>(QStringLiteral("hs-shapes"),
                                                           Qt::FindDirectChildrenOnly))
                shapes->move(canvas->width() - 12 - shapes->width(),
                             canvas->height() - 12 - shapes->height());
        }
        return false;
    }
};

}  // namespace

namespace {

// The distance and angle read-out under the canvas hint while a plot or two-point object is
// being drawn.
void refreshReadout(SketchEditor& editor, QWidget* canvas) {
    auto* hud = canvas->findChild<QLabel*>(QStringLiteral("hs-hud"), Qt::FindDirectChildrenOnly);
    const auto text = editor.measureReadout();
    if (!text) {
        if (hud) hud->hide();
        return;
    }
    const QString style = QStringLiteral(
        "background:rgba(15,118,110,0.9);color:white;font-weight:700;padding:6px 10px;"
        "font-size:12px;");
    if (!hud) {
        hud = new QLabel(canvas);
        hud->setObjectName(QStringLiteral("hs-hud"));
        hud->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        roundPill(hud, style);
    }
    hud->setText(QString::fromStdString(*text));
    hud->adjustSize();
    roundPill(hud, style);
    // Without a visible hint the read-out sits 10 pixels from the top. A hint at y 10 that is 30
    // high pushes it down to 46.
    int top = 10;
    if (auto* hint = canvas->findChild<QWidget*>(QStringLiteral("hs-hint"));
        hint && hint->isVisible())
        top = hint->y() + hint->height() + 6;
    hud->move(10, top);
    hud->show();
    hud->raise();
}

}  // namespace

// The "Shapes" button stands where no bottom panel is, not even the selected plot's bar.
static void refreshShapesButton(SketchEditor& editor, QWidget* canvas, bool noPanel) {
    auto* button =
        canvas->findChild<QPushButton*>(QStringLiteral("hs-shapes"), Qt::FindDirectChildrenOnly);
    const auto& doc = editor.document;
    const auto& sel = editor.selection;
    // An index outside the plot list counts as no selection, so a stale one cannot hide the
    // button.
    const bool plotBar = sel && sel->kind == "plot" && sel->index >= 0 &&
                         sel->index < static_cast<int>(doc.plots.size()) && doc.tool != "plot" &&
                         !editor.compareIndex;
    const bool show = noPanel && !plotBar;
    if (!show) {
        if (button) button->hide();
        return;
    }
    if (!button) {
        button = new QPushButton(QStringLiteral("Shapes"), canvas);
        button->setIcon(namedFontIcon("category", Qt::white, 20));
        button->setIconSize(QSize(20, 20));
        button->setObjectName(QStringLiteral("hs-shapes"));
        button->setToolTip(QStringLiteral("Preset Shapes"));
        button->setStyleSheet(
            QStringLiteral("QPushButton{background:#103D32;color:white;"
                           "border:none;border-radius:16px;padding:10px 16px;"
                           "font-weight:700;}"));
        SketchEditor* owner = &editor;
        QObject::connect(button, &QPushButton::clicked, button,
                         [owner] { owner->openPresetShapes(); });
        // A toast rises above it too, as above the bars below the canvas.
        framework::keepMessagesClearOf(button);
    }
    button->adjustSize();
    button->move(canvas->width() - 12 - button->width(), canvas->height() - 12 - button->height());
    button->show();
    button->raise();
}

// Brings the read-out, the panel and the Shapes button in line with the editor's present state.
// The signature decides whether the panel already there is kept or replaced.
void refreshSketchEditPanel(SketchEditor& editor, QWidget* canvas) {
    if (!canvas) return;
    refreshReadout(editor, canvas);
    auto* placer = canvas->findChild<PanelPlacer*>(QStringLiteral("hs-edit-panel-placer"),
                                                   Qt::FindDirectChildrenOnly);
    // The placer is made once per canvas and found again by its object name; if the two names
    // differed, each refresh would install another filter.
    if (!placer) {
        placer = new PanelPlacer(canvas);
        placer->setObjectName(QStringLiteral("hs-edit-panel-placer"));
        canvas->installEventFilter(placer);
    }
    const auto& doc = editor.document;
    // Names the panel that is due and the state it is built from. The first match wins: draft,
    // then curve edit, then comparison. Three draft points give "draft:3", and with pending set
    // "draft:3:wait". An empty signature means no panel.
    std::string signature;
    if (!doc.draft.empty() || doc.pending)
        signature = "draft:" + std::to_string(doc.draft.size()) + (doc.pending ? ":wait" : "");
    else if (editor.curveEdit)
        signature = "curve:" + std::to_string(editor.curveEdit->plot) + ":" +
                    std::to_string(editor.curveEdit->edge);
    else if (editor.compareIndex && editor.compareShape)
        signature = "compare:" + std::to_string(*editor.compareIndex) + ":" +
                    std::to_string(editor.compareRun);
    const QString shown =
        placer->panel ? placer->panel->property("signature").toString() : QString();
    // An equal signature keeps the existing widgets. The curve panel is still brought up to date
    // through sync, and the panel is placed again because its preferred height may have changed.
    if (placer->panel && shown == QString::fromStdString(signature)) {
        refreshShapesButton(editor, canvas, signature.empty());
        if (auto* curve = dynamic_cast<SketchCurvePanel*>(placer->panel.data())) curve->sync();
        placer->place(canvas);
        return;
    }
    // The old panel may be running the handler that led here: it goes once that has returned.
    if (placer->panel) {
        // Hidden at once so that it does not show beside its successor while it waits for
        // deletion.
        placer->panel->hide();
        placer->panel->deleteLater();
        placer->panel = nullptr;
    }
    refreshShapesButton(editor, canvas, signature.empty());
    QWidget* panel = nullptr;
    if (signature.rfind("draft:", 0) == 0)
        panel = buildPointEntryBar(editor, canvas);
    else if (signature.rfind("curve:", 0) == 0)
        panel = new SketchCurvePanel(editor, canvas);
    else if (signature.rfind("compare:", 0) == 0)
        panel = new SketchComparePanel(editor, canvas);
    if (!panel) return;
    // The next refresh compares against this property; without it the panel would be rebuilt every
    // time.
    panel->setProperty("signature", QString::fromStdString(signature));
    placer->panel = panel;
    placer->place(canvas);
    panel->show();
    panel->raise();
}

}  // namespace quillmark::sketch
