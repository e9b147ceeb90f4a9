/*
 * Builds the sketch editor's strip of tool tiles and also holds the editor's code for starting a
 * new plot and for one object's menu. Each refresh turns the editor's state into a list of button
 * descriptions and rebuilds the tiles if that list's signature has changed, handing over the
 * former highlights so that a change can glide. A tap looks its button up by id in the current
 * list. Menu answers arrive later through futures, so an object to be changed is found again by
 * id, then an undo entry is pushed, the document changed, and an autosave and refresh requested.
 */
#include "tools/hand_sketch/editor/sketch_tool_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <chrono>
#include <cmath>
#include <map>

#include "framework/motion.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

// Shown when a delete is asked for a locked object. The menu still opens for such an object, with
// "Locked" added to its title, so the refusal comes when the answer is carried out.
constexpr const char* kLockedRefusal = "Layer locked—আগে unlock করুন";

// The id of an object, none when the kind or the index is wrong.
std::optional<std::string> objectId(const SketchDocument& document, const std::string& kind,
                                    int index) {
    // Generic because the five lists hold different types that share an `id`. The return type is
    // written out because one path gives nullopt and the other a string, which cannot be deduced
    // together.
    auto pick = [index](const auto& list) -> std::optional<std::string> {
        if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
        return list[index].id;
    };
    if (kind == "plot") return pick(document.plots);
    if (kind == "line") return pick(document.lines);
    if (kind == "dim") return pick(document.dims);
    if (kind == "text") return pick(document.texts);
    if (kind == "mark") return pick(document.marks);
    return std::nullopt;
}

// The delete asks this once its confirmation has come back, before it cancels a curve edit or
// pushes an undo entry, so an object that went meanwhile leaves no empty undo step behind. A kind
// without a list, such as "side", gives false.
bool hasObject(const SketchDocument& document, const std::string& kind, const std::string& id) {
    auto holds = [&id](const auto& list) {
        for (const auto& o : list)
            if (o.id == id) return true;
        return false;
    };
    if (kind == "plot") return holds(document.plots);
    if (kind == "line") return holds(document.lines);
    if (kind == "dim") return holds(document.dims);
    if (kind == "text") return holds(document.texts);
    if (kind == "mark") return holds(document.marks);
    return false;
}

// Removes the object of a kind with an id; false when there is none.
bool removeObject(SketchDocument& document, const std::string& kind, const std::string& id) {
    auto drop = [&id](auto& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id != id) continue;
            // The erase invalidates the iterator, so the loop has to end here and cannot go on to
            // the next element.
            list.erase(it);
            return true;
        }
        return false;
    };
    if (kind == "plot") return drop(document.plots);
    if (kind == "line") return drop(document.lines);
    if (kind == "dim") return drop(document.dims);
    if (kind == "text") return drop(document.texts);
    if (kind == "mark") return drop(document.marks);
    return false;
}

SketchToolButton toolButton(SketchEditor& editor, const char* id, const char* label,
                            const char* icon, bool warning = false) {
    // The id is copied into the action because the action lives on in the button list after this
    // call. The editor is captured by reference and has to outlive the button. The highlight is
    // settled here from the tool in force now, so a later change of tool shows only once the list
    // is made again.
    const std::string tool = id;
    return {tool,
            label,
            icon,
            [&editor, tool] { editor.setTool(tool); },
            editor.document.tool == tool,
            warning};
}

// For buttons that run something instead of choosing a tool by their own id. No tool name can be
// compared here, so the caller works out the highlight; without one the tile stays plain.
SketchToolButton commandButton(const char* id, const char* label, const char* icon,
                               std::function<void()> action, bool active = false) {
    return {id, label, icon, std::move(action), active, false};
}

// Blends each channel, alpha included, along a straight line: red from 74 to 16 at t = 0.5 gives
// 74 - 29 = 45. With t in 0..1 the result stays between its two ends and so within the 0..255 that
// QColor takes.
QColor mix(const QColor& from, const QColor& to, double t) {
    const auto at = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(at(from.red(), to.red()), at(from.green(), to.green()),
                  at(from.blue(), to.blue()), at(from.alpha(), to.alpha()));
}

// The tile's colours `look` of the way from plain (0) to highlighted (1).
struct ToolTileLook {
    QColor fill, border, icon, label;
};
ToolTileLook toolTileLook(double look, bool warning) {
    const QColor fill = warning ? QColor(0xFE, 0xF2, 0xF2) : QColor(0xE7, 0xF2, 0xEE);
    const QColor border = warning ? QColor(0xDC, 0x26, 0x26) : QColor(0x10, 0x3D, 0x32);
    const QColor plainIcon = warning ? QColor(0xB9, 0x1C, 0x1C) : QColor(0x4A, 0x5A, 0x70);
    // The plain look is the highlight's own colour at alpha 0, not transparent black. On the way
    // just the opacity changes; starting from black would make the tint look dirty halfway through
    // the glide.
    QColor clearFill = fill, clearBorder = border;
    clearFill.setAlpha(0);
    clearBorder.setAlpha(0);
    // The icon ends in the border's colour, so it turns dark red on a warning tile and dark green
    // on the others. The label's two colours are the same for both.
    return {mix(clearFill, fill, look), mix(clearBorder, border, look),
            mix(plainIcon, border, look),
            mix(QColor(0x4A, 0x5A, 0x70), QColor(0x10, 0x3D, 0x32), look)};
}

// A tile's label: its lines (at most two) centred, each 1.1 times the type size below the one
// before, closer than the font's own line spacing so that two lines and the icon share the tile.
class ToolTileLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QFontMetricsF metrics(font());
        // pixelSize() is -1 for a font sized in points, so this label needs a font set in pixels.
        // With the tile's 10 pixels the baselines stand 11 apart.
        const double advance = 1.1 * font().pixelSize();
        double baseline = metrics.ascent();
        // The text has to be joined with the same LineSeparator that is split on here, as
        // makeSketchToolButton does; a plain newline would not start a new line.
        for (const QString& line : text().split(QChar::LineSeparator)) {
            const double x = (width() - metrics.horizontalAdvance(line)) / 2;
            painter.drawText(QPointF(x, baseline), line);
            baseline += advance;
        }
    }
};

QString toolButtonStyle(const ToolTileLook& look) {
    // The colours are written with their alpha (#AARRGGBB), because the plain look and the steps
    // of the glide are partly transparent; the short form of name() would drop that and paint them
    // solid.
    return QStringLiteral("QPushButton{background:%1;border:1.2px solid %2;border-radius:12px;}")
        .arg(look.fill.name(QColor::HexArgb), look.border.name(QColor::HexArgb));
}

}  // namespace

// The order of the pushes is the order on screen. The ids serve as tile keys, as signature parts
// and for finding the action on a tap, so each has to be unique within the list.
std::vector<SketchToolButton> sketchToolButtons(SketchEditor& editor) {
    const auto& doc = editor.document;
    const std::string& tool = doc.tool;
    std::vector<SketchToolButton> buttons;
    buttons.push_back(toolButton(editor, "select", "সিলেক্ট", "near_me"));
    buttons.push_back(toolButton(editor, "pan", "প্যান", "pan_tool"));
    buttons.push_back(toolButton(editor, "plot", "প্লট আঁকুন", "pentagon"));
    // Offered only while a plot is being drawn and its draft has the three points a closed shape
    // needs. With the third point the list grows by one entry, which makes the bar rebuild itself.
    if (tool == "plot" && doc.draft.size() >= 3)
        buttons.push_back(
            commandButton("finish", "প্লট শেষ", "check_circle", [&editor] { editor.finishPlot(); }));
    buttons.push_back(
        commandButton("aids", "Drawing Aid", "grid_on", [&editor] { editor.openDrawingAids(); }));
    buttons.push_back(commandButton("precision", "নির্ভুল ইনপুট", "my_location",
                                    [&editor] { editor.openPrecisionInput(); }));
    buttons.push_back(toolButton(editor, "points", "Point", "scatter_plot"));
    buttons.push_back(toolButton(editor, "split", "প্লট ভাগ", "content_cut", true));
    buttons.push_back(toolButton(editor, "edge", "বাহু", "border_style", true));
    buttons.push_back(toolButton(editor, "curve", "কার্ভ", "gesture"));
    buttons.push_back(toolButton(editor, "hatch", "হ্যাচ", "texture"));
    buttons.push_back(toolButton(editor, "side", "বাহুর মাপ", "straighten"));
    buttons.push_back(toolButton(editor, "dimension", "Dimension", "square_foot"));
    // No tool is called "advdim", so the tile lights up for any of the three dimension tools named
    // here.
    buttons.push_back(commandButton(
        "advdim", "Dim +", "architecture", [&editor] { editor.openAdvancedDimension(); },
        tool == "angular" || tool == "radius" || tool == "arc"));
    buttons.push_back(commandButton("autodim", "Auto Dim", "auto_fix_high",
                                    [&editor] { editor.autoDimension(); }));
    buttons.push_back(toolButton(editor, "diagonal", "কর্ণ", "north_east"));
    buttons.push_back(toolButton(editor, "line", "লাইন", "timeline"));
    buttons.push_back(toolButton(editor, "text", "Text", "title"));
    buttons.push_back(toolButton(editor, "leader", "Leader Note", "comment"));
    buttons.push_back(
        commandButton("modify", "Modify", "open_with", [&editor] { editor.openModify(); }));
    buttons.push_back(commandButton("check", "Drawing Check", "fact_check",
                                    [&editor] { editor.runDrawingCheck(); }));
    buttons.push_back(
        commandButton("font", "Font Size", "format_size", [&editor] { editor.editFontScale(); }));
    buttons.push_back(
        commandButton("style", "Style", "palette", [&editor] { editor.editStyle(); }));
    // Second group, after the divider.
    auto second = [&buttons](SketchToolButton button) {
        // The bar puts a divider wherever the group changes from one button to the next, so the
        // buttons of group 1 have to stay together at the end of the list.
        button.group = 1;
        buttons.push_back(std::move(button));
    };
    second(commandButton("solve", "মাপে আঁকুন", "design_services",
                         [&editor] { editor.openMeasureForTarget(); }));
    second(commandButton(
        "compare", "তুলনা", "compare", [&editor] { editor.toggleCompare(); },
        editor.compareIndex.has_value()));
    second(commandButton(
        "marks", "মার্কিং", "flag", [&editor] { editor.openMarksPanel(); }, tool == "mark"));
    second(commandButton(
        "photo", "ছবি", "image", [&editor] { editor.openUnderlaySheet(); }, tool == "underlay"));
    second(commandButton("layers", "Layers", "layers", [&editor] {
        // The host's command handler may be unset, and calling an empty std::function throws
        // std::bad_function_call. It is tested at the tap, so a handler set after the bar was
        // built is used too.
        if (editor.host().command) editor.host().command("openObjectsPanel");
    }));
    return buttons;
}

namespace {
// The tiles' 56 pixels and 3 above and below.
constexpr int kToolBarHeight = 62;
}  // namespace

// Lays out the icon and label once and leaves whatever depends on the highlight's progress to
// `apply`, which serves both the first look and the steps of the glide. The label's weight is the
// exception: it takes its new value at once, since it also decides where the text is cut.
QPushButton* makeSketchToolButton(const SketchToolButton& button, std::function<void()> onTap,
                                  QWidget* parent, std::optional<bool> wasActive) {
    auto* tile = new QPushButton(parent);
    tile->setObjectName(QStringLiteral("hs-tool-") + QString::fromStdString(button.id));
    tile->setFixedSize(62, 56);
    tile->setToolTip(QString::fromStdString(button.label));
    tile->setProperty("active", button.active);
    tile->setProperty("warning", button.warning);
    auto* column = new QVBoxLayout(tile);
    // The heights add up exactly: 2 margin + 22 icon + 2 spacing + 28 label + 2 margin = 56. The
    // width of 62 less both side margins leaves the 58 that the label is cut to. Changing one of
    // these numbers means changing another.
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto* icon = new QLabel(tile);
    icon->setAlignment(Qt::AlignCenter);
    // Two lines of the label ("Drawing Check") and the icon share the tile's 56 pixels.
    icon->setFixedHeight(22);
    icon->setStyleSheet(QStringLiteral("background:transparent;"));
    auto* label = new ToolTileLabel(tile);
    label->setObjectName(QStringLiteral("hs-tool-label"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFixedHeight(28);
    QFont labelFont = label->font();
    labelFont.setPixelSize(10);
    labelFont.setWeight(button.active ? QFont::Bold : QFont::Medium);
    label->setFont(labelFont);
    // At most two lines in the tile's width; a longer label ends in an ellipsis, whole in the
    // tooltip.
    const kit::ElidedLines lines =
        kit::elidedLines(QString::fromStdString(button.label), labelFont, 58, 2);
    label->setText(lines.lines.join(QChar::LineSeparator));
    // The labels cover most of the tile; without this attribute they would be the widgets under
    // the pointer instead of the button.
    for (QLabel* part : {icon, static_cast<QLabel*>(label)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(icon);
    column->addWidget(label);

    const QString sign = QString::fromStdString(button.icon);
    const bool warning = button.warning;
    // The lambda is copied into the animation's connections, so it holds plain pointers and
    // values. The two labels are children of the tile, and the connections use the tile as
    // context, so no call comes after the tile is gone.
    const auto apply = [tile, icon, label, sign, warning](double look) {
        const ToolTileLook colours = toolTileLook(look, warning);
        tile->setProperty("look", look);
        tile->setStyleSheet(toolButtonStyle(colours));
        showSign(icon, sign, 20, colours.icon);
        label->setStyleSheet(
            QStringLiteral("color:%1;background:transparent;").arg(colours.label.name()));
    };
    const double to = button.active ? 1.0 : 0.0;
    // A tile with no former highlight starts at its goal, so a button that has just appeared does
    // not glide. One that was active and no longer is goes from 1.0 to 0.0.
    const double from = wasActive ? (*wasActive ? 1.0 : 0.0) : to;
    // The old look is put on first, so that a rebuilt tile shows no jump before the glide begins.
    apply(from);
    if (from != to) {
        // The look glides to the new highlight; with motion off it is there at once.
        auto* glide = new QVariantAnimation(tile);
        glide->setObjectName(QStringLiteral("hs-tool-look"));
        glide->setStartValue(from);
        glide->setEndValue(to);
        glide->setDuration(static_cast<int>(
            framework::motionDurationOf(tile, std::chrono::milliseconds(180)).count()));
        glide->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(glide, &QVariantAnimation::valueChanged, tile,
                         [apply](const QVariant& value) { apply(value.toDouble()); });
        QObject::connect(glide, &QVariantAnimation::finished, tile, [apply, to] { apply(to); });
        if (glide->duration() > 0)
            glide->start();
        else
            apply(to);
    }
    QObject::connect(tile, &QPushButton::clicked, tile, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return tile;
}

SketchToolBar::SketchToolBar(SketchEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(QStringLiteral("hs-toolbar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#hs-toolbar{background:white;border-top:1px solid #E0E3DE;}"));
    setFixedHeight(kToolBarHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* strip = new QWidget(scroll);
    strip->setStyleSheet(QStringLiteral("background:transparent;"));
    row_ = new QHBoxLayout(strip);
    row_->setContentsMargins(6, 3, 6, 3);
    row_->setSpacing(2);
    // The strip already has its layout at this point, as QScrollArea::setWidget requires; a layout
    // added later would leave the strip without a proper size.
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    // When the buttons are wider than the window, the scroll bar takes its own line under them
    // instead of covering their labels.
    QScrollBar* bar = scroll->horizontalScrollBar();
    // A maximum above 0 means the strip is wider than the view. The bar then grows from 62 by the
    // scroll bar's height, and it shrinks back once the buttons fit.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        setFixedHeight(kToolBarHeight + (maximum > 0 ? bar->sizeHint().height() : 0));
    });
    refresh();
}

void SketchToolBar::refresh() {
    // Which buttons were highlighted, so that a change of highlight glides.
    std::map<std::string, bool> wasActive;
    // The signature is empty only before the first build. Nothing was on screen then, so the map
    // stays empty and no tile glides.
    if (!shown_.empty())
        for (const auto& b : buttons_) wasActive[b.id] = b.active;
    // The list is replaced even when the tiles stay as they are, so a tap finds the actions made
    // for the present state.
    buttons_ = sketchToolButtons(editor_);
    // The bar is refreshed with every repaint of the editor; it is rebuilt only when a button
    // comes, goes or changes its highlight.
    std::string shown;
    // Gives a text such as "select+|pan-|split-!|". Labels, icons and groups are not part of it:
    // if one of them ever varies with the state under the same id, it has to be added here or the
    // old tile stays on screen.
    for (const auto& b : buttons_)
        shown += b.id + (b.active ? "+" : "-") + (b.warning ? "!" : "") + "|";
    if (shown == shown_) return;
    shown_ = shown;
    // takeAt hands over the layout item but not its widget, which stays a visible child of the
    // strip. That is why the widget is hidden and deleted separately from the item. The stretch at
    // the end has no widget.
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Gone at once for key look-ups; deleted once its own click (if any) is over.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QWidget* strip = row_->parentWidget();
    int lastGroup = -1;
    for (const auto& button : buttons_) {
        if (lastGroup >= 0 && button.group != lastGroup) {
            auto* divider = new QWidget(strip);
            divider->setObjectName(QStringLiteral("hs-toolbar-divider"));
            divider->setFixedWidth(12);
            auto* line = new QHBoxLayout(divider);
            line->setContentsMargins(5, 10, 5, 10);
            auto* rule = new QWidget(divider);
            rule->setFixedWidth(1);
            rule->setAttribute(Qt::WA_StyledBackground, true);
            rule->setStyleSheet(QStringLiteral("background:#E0E3DE;"));
            line->addWidget(rule);
            row_->addWidget(divider);
        }
        lastGroup = button.group;
        // Copied because `button` refers into `buttons_`, which the next refresh replaces while
        // this tile may stay on screen.
        const std::string id = button.id;
        row_->addWidget(makeSketchToolButton(
            button,
            [this, id] {
                // The action of the bar as it stands when the button is pressed.
                for (const auto& b : buttons_)
                    if (b.id == id && b.action) {
                        // Run from a copy: the action may change the tool and lead to a refresh,
                        // which replaces `buttons_` and would destroy the function while it is
                        // still running.
                        const auto action = b.action;
                        action();
                        return;
                    }
            },
            strip, wasActive.count(id) ? std::optional<bool>(wasActive[id]) : std::nullopt));
    }
    row_->addStretch(1);
}

std::string sketchObjectKindName(const std::string& kind) {
    if (kind == "plot") return "প্লট";
    if (kind == "line") return "লাইন";
    if (kind == "dim") return "কর্ণ / Dimension";
    if (kind == "text") return "লেখা";
    if (kind == "mark") return "চিহ্ন";
    return kind;
}

// The answers are matched as plain text in runObjectMenuAnswer, so a new entry needs a branch
// there; an answer unknown to it does nothing. Entries that need corners or sides are given to
// plots alone.
std::vector<SketchObjectMenuEntry> sketchObjectMenuEntries(const std::string& kind) {
    std::vector<SketchObjectMenuEntry> entries;
    const bool plot = kind == "plot";
    entries.push_back({"রং / Style", "style", "palette"});
    entries.push_back({plot ? "প্লটের নাম" : "লেখা / মাপ এডিট", "edit", "edit_note"});
    entries.push_back({"Move / Rotate / Copy", "modify", "open_with"});
    if (plot) {
        entries.push_back({"পয়েন্ট এডিট", "points", "scatter_plot"});
        entries.push_back({"প্লট দুই ভাগ", "split", "content_cut"});
        entries.push_back({"বাহু Hide/Delete", "edge", "visibility_off"});
        entries.push_back({"Auto Dimension", "autodim", "straighten"});
        entries.push_back({"হ্যাচ", "hatch", "texture"});
        entries.push_back({"মাপ অনুযায়ী আঁকুন", "solve", "square_foot"});
        entries.push_back({"কোণার নাম", "corners", "label"});
    }
    entries.push_back({"মুছুন", "delete", "delete"});
    return entries;
}

framework::Future<void> SketchEditor::startNewPlot() {
    if (curveEdit) cancelCurveEdit();
    // With no draft there is nothing to lose, so the question is skipped and a ready "yes" takes
    // the same path as a confirmed one.
    framework::Future<bool> go = document.draft.empty()
                                     ? framework::readyFuture(true)
                                     : confirm("অসম্পূর্ণ প্লটটি বাতিল করে নতুন প্লট শুরু করবেন?");
    return go.then(whileAlive([this](bool yes) {
        if (!yes) return;
        // An undo entry is pushed only when a draft or a pending item is about to be dropped.
        // Starting from an empty state changes no drawn content and leaves no entry.
        if (!document.draft.empty() || document.pending) pushUndo();
        document.draft.clear();
        document.pending.reset();
        selection.reset();
        drag.reset();
        cursorPoint.reset();
        document.tool = "plot";
        clearCompare();
        scheduleAutosave();
        refresh();
        notify("নতুন প্লট: প্রথম পয়েন্ট দিন");
    }));
}

// Turns each dimension point that follows a matching vertex into a fixed point at the place it has
// now, so the dimension stays put when its plot or line goes. It has to run while the owner is
// still in the document, because resolvePoint reads the position through the reference.
void SketchEditor::detachDimensionPoints(const std::function<bool(const SketchVertexRef&)>& test) {
    for (auto& dim : document.dims) {
        for (auto& point : dim.points) {
            if (!point.ref || !test(*point.ref)) continue;
            const Vec2 at = document.resolvePoint(point);
            SketchPoint plain;
            plain.x = at.x;
            plain.y = at.y;
            point = plain;
        }
    }
}

framework::Future<void> SketchEditor::openObjectMenu(const EditorSelection& target) {
    if (target.kind == "side") {
        // A side has no menu: its written length is edited at once.
        return runObjectMenuAnswer(target, "edit");
    }
    selection = target;
    refresh();
    // The target comes from the caller and its index may no longer fit the list. No menu opens
    // then, nor for a kind that has no list.
    if (!objectId(document, target.kind, target.index)) return framework::readyFuture();
    std::string title = sketchObjectKindName(target.kind);
    if (objectLocked(target.kind, target.index)) title += " · Locked";
    const auto entries = sketchObjectMenuEntries(target.kind);
    // The entries are captured by value because the sheet calls the builder on its own terms, when
    // this function may have returned.
    auto builder = [entries](QWidget* parent, std::function<void()>,
                             std::function<void(std::any)> close) -> QWidget* {
        std::vector<SketchMenuEntry> tiles;
        for (const auto& entry : entries)
            tiles.push_back({QString::fromStdString(entry.label),
                             [close, answer = entry.answer] { close(answer); }, entry.icon});
        return makeSketchMenuSheet(tiles, parent);
    };
    return showSheet(title, builder)
        .then(whileAlive([this, target](const std::any& result) -> framework::Future<void> {
            // The cast has to name exactly the type passed to `close`, a std::string. It gives
            // null when the sheet closes without a choice, and would do so for a const char* as
            // well.
            const auto* answer = std::any_cast<std::string>(&result);
            if (!answer) return framework::readyFuture();
            return runObjectMenuAnswer(target, *answer);
        }));
}

framework::Future<void> SketchEditor::runObjectMenuAnswer(const EditorSelection& target,
                                                          const std::string& answer) {
    const std::string& kind = target.kind;
    const int index = target.index;
    if (answer == "edit") {
        if (kind == "side") return editSideMeasure(index, target.part);
        if (kind == "plot") return editPlotName(index);
        if (kind == "mark") return editMark(index);
        if (kind == "text") return editText(index);
        if (kind == "dim") return editDimension(index);
        if (kind == "line" && index >= 0 && index < static_cast<int>(document.lines.size())) {
            // The id is kept instead of the index because the list may change while the text is
            // being typed. If the line has gone by then, the loop finds nothing and no undo entry
            // is made.
            const std::string lineId = document.lines[index].id;
            return askValue("মাপ / লেখা পরিবর্তন", document.lines[index].text)
                .then(whileAlive([this, lineId](const std::optional<std::string>& text) {
                    if (!text) return;
                    for (auto& line : document.lines) {
                        if (line.id != lineId) continue;
                        pushUndo();
                        line.text = *text;
                        scheduleAutosave();
                        refresh();
                        return;
                    }
                }));
        }
        return framework::readyFuture();
    }
    // These three answers are tool names as well, so they are passed straight to setTool.
    if (answer == "points" || answer == "split" || answer == "edge") {
        setTool(answer);
        return framework::readyFuture();
    }
    if (answer == "style") {
        // editStyle takes no argument, so the object it is meant for has to be the selection
        // before the call.
        selection = target;
        return editStyle();
    }
    if (answer == "modify") return openModify();
    if (answer == "autodim") return autoDimension();
    if (answer == "hatch") return editPlotHatch(index);
    if (answer == "solve") return openMeasureSheet(index);
    if (answer == "corners") return openMarksPanel();
    if (answer != "delete") return framework::readyFuture();
    const auto id = objectId(document, kind, index);
    if (!id) return framework::readyFuture();
    if (objectLocked(kind, index)) {
        notify(kLockedRefusal);
        return framework::readyFuture();
    }
    return confirm("নির্বাচিত বস্তুটি মুছবেন?", "মুছুন")
        .then(whileAlive([this, kind, id = *id](bool yes) {
            if (!yes) return;
            // The object is found again by its id: the lists may have changed meanwhile.
            if (!hasObject(document, kind, id)) return;
            // An open curve edit names its plot by index, which the removal would shift.
            if (curveEdit) cancelCurveEdit();
            // Pushed before the dimension points are detached, so that a single undo covers both
            // the removal and the detaching.
            pushUndo();
            if (kind == "plot" || kind == "line") {
                detachDimensionPoints([&](const SketchVertexRef& ref) {
                    return ref.type == kind && ref.owner == id;
                });
            }
            removeObject(document, kind, id);
            // A selection names its object by index. After the removal that index would point at
            // the following object or past the end.
            selection.reset();
            clearCompare();
            scheduleAutosave();
            refresh();
        }));
}

}  // namespace quillmark::sketch
