/*
 * Creates tables out of ordinary line and text items, and edits the texts, side lengths, radii and
 * names of drawn items. A table is no object of its own: its parts share a "tableGroup" id, and
 * its texts carry their row and column. Most edits run in two stages: a dialog or sheet collects
 * an answer in shared data, then a continuation applies it if the editor is still shown. The
 * applying functions check their input again, push an undo step before changing anything, and then
 * update the view and schedule the autosave. Points are in drawing units and typed sizes in feet,
 * with feetPerPixel between them.
 */
#include "primer_measure/props/measure_tables.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "primer_measure/cadedit/cad_edit_fields.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// The side of the icon that leads a row of the item edit sheet.
constexpr int kRowIconSide = 20;

// Gives a normalized copy of the drawing style, so the stored style isn't touched.
Json settingsOf(const MeasureEditorState& state) {
    return normalizeDrawingSettings(state.editor().document.drawingStyle);
}

// Lengths in feet are divided by feetPerPixel, so zero, negative, infinite or NaN values count as
// "no scale". Functions that convert from feet test this first.
bool hasScale(const MeasureEditorState& state) {
    const double f = state.editor().document.feetPerPixel;
    return std::isfinite(f) && f > 0;
}

// True only for an answer that holds the bool true. Testing the type first keeps std::any_cast
// from throwing when the dialog ends with something else or with nothing.
bool confirmed(const std::any& answer) {
    return answer.type() == typeid(bool) && std::any_cast<bool>(answer);
}

// A typed whole number (Bengali digits and "।" read); none for anything else.
std::optional<int> readWholeNumber(const QString& text) {
    const std::optional<double> value = parseBengaliDecimal(text.toStdString());
    // "12" passes, while "2.5" fails because it differs from its floor. NaN and infinity are
    // turned away before that comparison.
    if (!value || !std::isfinite(*value) || *value != std::floor(*value)) return std::nullopt;
    // Keeps the cast below within int, where an out-of-range double would be undefined behaviour.
    // The row and column limits are tested by the caller.
    if (std::fabs(*value) > 1e6) return std::nullopt;
    return static_cast<int>(*value);
}

// Reads a length typed by the user; unreadable text, zero and negative numbers all give none, so
// callers need a single test.
std::optional<double> readPositive(const QString& text) {
    const std::optional<double> value = parseBengaliDecimal(text.toStdString());
    if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
    return value;
}

// A text field that shows `minLines` lines at first and grows with its text up to `maxLines`,
// after which it scrolls. It fits again whenever its text, font or style changes.
class GrowingTextField : public QPlainTextEdit {
  public:
    // The layout signal covers edits and rewrapping; font, style, show and resize events are
    // handled by the overrides below. All of them lead to fit().
    GrowingTextField(int minLines, int maxLines) : minLines_(minLines), maxLines_(maxLines) {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QObject::connect(document()->documentLayout(),
                         &QAbstractTextDocumentLayout::documentSizeChanged, this,
                         [this] { fit(); });
        fit();
    }

  protected:
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
    }
    void showEvent(QShowEvent* event) override {
        QPlainTextEdit::showEvent(event);
        fit();
    }
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        // The frame and padding around the text are known once the viewport is placed.
        fit();
    }

  private:
    // Sets the height from the number of laid-out lines, held between the two limits. With limits
    // 3 and 6, one line still shows 3, five lines show 5, and eight show 6 with a scroll bar.
    void fit() {
        // The plain text layout counts the document's height in laid-out lines.
        const int lines = static_cast<int>(std::ceil(document()->size().height()));
        const int shown = std::clamp(lines, minLines_, maxLines_);
        // What lies around the text: the frame and padding (the field's height less its
        // viewport's) and the document's own margin above and below.
        const int chrome = height() - viewport()->height() +
                           2 * static_cast<int>(std::ceil(document()->documentMargin()));
        const int wanted = fontMetrics().lineSpacing() * shown + chrome;
        // Setting the height causes a resize event, which calls fit() again. The comparison ends
        // that loop as soon as the height is right.
        if (wanted != height()) setFixedHeight(wanted);
        // The bar is switched off while all lines fit, so it can't appear and take width from the
        // text before the maximum is reached.
        setVerticalScrollBarPolicy(lines > maxLines_ ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
    }

    int minLines_;
    int maxLines_;
};

// The text is set before the caller connects its textChanged handler, so filling the field doesn't
// count as typing. Tab moves to the next field instead of entering a tab character.
QPlainTextEdit* multiLineField(const QString& key, const QString& text, const QString& hint,
                               int minLines, int maxLines) {
    auto* field = new GrowingTextField(minLines, maxLines);
    field->setPlainText(text);
    field->setPlaceholderText(hint);
    field->setTabChangesFocus(true);
    framework::setKey(field, key);
    return field;
}

// Missing and null values read as an empty string, and values that aren't strings are turned into
// text, so a numeric "dagNo" can be shown in a prompt.
std::string itemText(const MeasureItem& item, const char* key) {
    auto it = item.data.find(key);
    if (it == item.data.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : jsonValueText(*it);
}

// Gives -1 for a missing or non-numeric value, which is no valid row or column. Numbers are read
// as double and cut, so a stored 2.0 gives 2.
int intValue(const Json& data, const char* key) {
    auto it = data.find(key);
    if (it == data.end() || !it->is_number()) return -1;
    return static_cast<int>(it->get<double>());
}

// Runs `action` when the editor behind `weak` is still shown.
template <class F>
auto whileShown(std::weak_ptr<MeasureEditor> weak, F action) {
    return [weak, action](auto&&... args) {
        const auto editor = weak.lock();
        if (!editor || !editor->mounted()) return;
        action(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

// Rows are parted by line breaks and cells by "|", and empty parts are kept: "a||b\nc" gives {"a",
// "", "b"} and {"c"}. Rows may differ in length, and an empty text gives one row with one empty
// cell. There is no escape, so neither separator can be part of a cell.
TableCells splitTableCells(const std::string& text) {
    TableCells rows;
    const QStringList lines = QString::fromStdString(text).split('\n');
    for (const QString& line : lines) {
        std::vector<std::string> cells;
        for (const QString& cell : line.split('|')) cells.push_back(cell.toStdString());
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Writes the form that splitTableCells reads, with separators between cells and rows but none at
// the end.
std::string joinTableCells(const TableCells& cells) {
    std::string text;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        if (r > 0) text += '\n';
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            if (c > 0) text += '|';
            text += cells[r][c];
        }
    }
    return text;
}

// Returns the horizontal lines, then the vertical ones, then the texts row by row. A table of 2
// rows and 3 columns gives 3 + 4 lines and 6 texts, 13 items. Origin, row height and column width
// are in drawing units, while the font size and line width stay in feet.
std::vector<MeasureItem> buildTableItems(const TableSpec& spec) {
    const auto good = [](double v) { return std::isfinite(v) && v > 0; };
    // Checked before anything is built, so a bad spec throws without a partial result.
    // readTableForm applies the same limits of 30 rows and 12 columns to the dialog's input.
    if (spec.rows < 1 || spec.rows > 30 || spec.columns < 1 || spec.columns > 12 ||
        !good(spec.rowHeight) || !good(spec.columnWidth)) {
        throw TableFormatError(kTableFormatError);
    }
    // Data common to all parts. The group id is what later ties the loose items together as one
    // table.
    const Json shared = {{"tableGroup", spec.groupId},
                         {"name", "টেবিল"},
                         {"color", spec.colour},
                         {"showLabels", false},
                         {"lineWidthFt", spec.lineWidthFt}};
    const auto [x0, y0] = spec.origin;
    const double w = spec.columnWidth;
    const double h = spec.rowHeight;
    std::vector<MeasureItem> items;
    // The loop includes spec.rows itself because a grid needs one line more than it has rows; the
    // same holds for the columns below.
    for (int j = 0; j <= spec.rows; ++j) {
        items.push_back(makeMeasureItem(
            "line", {{x0, y0 + j * h}, {x0 + spec.columns * w, y0 + j * h}}, shared));
    }
    for (int i = 0; i <= spec.columns; ++i) {
        items.push_back(
            makeMeasureItem("line", {{x0 + i * w, y0}, {x0 + i * w, y0 + spec.rows * h}}, shared));
    }
    for (int r = 0; r < spec.rows; ++r) {
        for (int c = 0; c < spec.columns; ++c) {
            Json data = shared;
            data["fontSizeFt"] = spec.fontSizeFt;
            data["tableRow"] = r;
            data["tableColumn"] = c;
            std::string text;
            // `cells` may be smaller than the grid, or ragged. A cell without text still gets an
            // item with an empty string, so that applyTableTexts has something to fill later.
            // Cells beyond the grid are ignored.
            if (static_cast<std::size_t>(r) < spec.cells.size() &&
                static_cast<std::size_t>(c) < spec.cells[r].size()) {
                text = spec.cells[r][c];
            }
            data["text"] = text;
            // The text is anchored at the middle of its cell: with x0 = 100 and w = 40, column 1
            // lies at 100 + 1.5 * 40 = 160.
            items.push_back(
                makeMeasureItem("text", {{x0 + (c + 0.5) * w, y0 + (r + 0.5) * h}}, data));
        }
    }
    return items;
}

// The id is the system clock's time in microseconds behind a "table-" prefix. It is stored on each
// part of a table, and selectedTableGroup tells tables apart by it.
std::string newTableGroupId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "table-" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

// Cell sizes follow the font height from the settings: 2 ft text suggests cells 16 ft wide and 6
// ft high. The other fields keep the defaults of TableForm.
TableForm initialTableForm(const MeasureEditorState& state) {
    const double font = settingsNumber(settingsOf(state), "fontHeightFt");
    TableForm form;
    form.columnWidth = QString::fromStdString(runtimeDoubleText(font * 8));
    form.rowHeight = QString::fromStdString(runtimeDoubleText(font * 3));
    return form;
}

// All four fields have to be readable; one bad field rejects the whole form. The presence tests
// stand before the range tests because those dereference the optionals.
std::optional<TableSize> readTableForm(const TableForm& form) {
    const auto rows = readWholeNumber(form.rows);
    const auto columns = readWholeNumber(form.columns);
    const auto width = readPositive(form.columnWidth);
    const auto height = readPositive(form.rowHeight);
    if (!rows || !columns || !width || !height || *rows < 1 || *rows > 30 || *columns < 1 ||
        *columns > 12) {
        return std::nullopt;
    }
    return TableSize{*rows, *columns, *width, *height};
}

// Returns false, with nothing changed, when the form can't be read or the drawing has no scale.
// Otherwise the table is placed around the centre of the view.
bool insertTable(MeasureEditorState& state, const TableForm& form) {
    const std::optional<TableSize> size = readTableForm(form);
    if (!size || !hasScale(state)) return false;
    MeasureEditor& editor = state.editor();
    const double f = editor.document.feetPerPixel;
    // The fixed point is the last resort, used when there is neither a visible area nor known
    // bounds of the CAD drawing.
    MeasurePoint centre{500, 500};
    if (auto view = visibleArea(state)) {
        centre = {view->center().x(), view->center().y()};
    } else if (auto bounds = state.cadDisplayBounds ? state.cadDisplayBounds() : std::nullopt) {
        centre = {bounds->center().x(), bounds->center().y()};
    }
    const Json settings = settingsOf(state);
    TableSpec spec;
    spec.rows = size->rows;
    spec.columns = size->columns;
    // Feet become drawing units here: a 16 ft column at 0.5 ft per pixel is 32 units wide.
    spec.columnWidth = size->columnWidthFt / f;
    spec.rowHeight = size->rowHeightFt / f;
    // Moves from the centre to the table's starting corner by half its size: three columns of 32
    // units start 48 to the side of the centre.
    spec.origin = {centre.first - spec.columnWidth * spec.columns / 2,
                   centre.second - spec.rowHeight * spec.rows / 2};
    spec.colour = colorToHex(parseHexColor(settings.value("lineColor", Json())));
    spec.fontSizeFt = settingsNumber(settings, "fontHeightFt");
    spec.lineWidthFt = settingsNumber(settings, "lineWidthFt");
    spec.groupId = newTableGroupId();
    spec.cells = splitTableCells(form.cells.toStdString());
    // Built before the undo step is pushed, so if buildTableItems throws, neither the history nor
    // the document has changed.
    std::vector<MeasureItem> items = buildTableItems(spec);

    pushMeasureUndo(state, kTableUndoLabel);
    insertTableItems(state, std::move(items));
    state.update();
    state.scheduleAutosave();
    return true;
}

// Appends the items and makes them the whole selection, so the new table can be handled at once.
// It records no undo step and schedules no save; insertTable does both around this call.
void insertTableItems(MeasureEditorState& state, std::vector<MeasureItem> items) {
    state.itemSelection().clear();
    state.cadSelection.clear();
    state.selectedCadText.reset();
    auto& all = state.editor().document.items;
    // The old size is the index of the first new item. Appending leaves earlier indices valid, and
    // the new items occupy the range from `first` to the end.
    const std::size_t first = all.size();
    for (MeasureItem& item : items) all.push_back(std::move(item));
    for (std::size_t i = first; i < all.size(); ++i) state.itemSelection().push_back(i);
    selectTool(state, MeasureEditorTool::select);
    state.openPanelName.reset();
}

// Without a scale the sizes in feet mean nothing, so the scale panel opens instead of the dialog.
// The form is shared by the dialog's fields and the step after it, which reads what was typed
// last.
framework::Future<void> createTable(MeasureEditorState& state) {
    if (guardReadOnlyCad(state, QString::fromUtf8(kGuardTable))) return framework::readyFuture();
    if (!hasScale(state)) {
        state.openPanel("scale");
        return framework::readyFuture();
    }
    auto form = std::make_shared<TableForm>(initialTableForm(state));
    framework::ContentBuilder builder = [form](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        // `value` points into the shared form, and each keystroke is stored there as raw text.
        // Parsing waits until the create button is pressed, so half-typed numbers are no problem.
        const auto field = [&](const char* label, const char* key, QString* value) {
            framework::TextField* made = nullptr;
            content.push_back(labelledField(QString::fromUtf8(label), {}, {}, key, *value, &made));
            // Counts and sizes: an on-screen keyboard offers its number pad.
            made->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            QObject::connect(made, &QLineEdit::textChanged,
                             [value](const QString& text) { *value = text; });
        };
        field("সারি (১–৩০)", "table-rows", &form->rows);
        field("কলাম (১–১২)", "table-columns", &form->columns);
        field("ঘরের প্রস্থ · ফুট", "table-column-width", &form->columnWidth);
        field("ঘরের উচ্চতা · ফুট", "table-row-height", &form->rowHeight);
        content.push_back(new QLabel(QString::fromUtf8("ঘরের লেখা")));
        auto* cells =
            multiLineField("table-cells", form->cells,
                           QString::fromUtf8("কলামের মাঝে | এবং পরের সারিতে নতুন লাইন দিন"), 3, 6);
        QObject::connect(cells, &QPlainTextEdit::textChanged,
                         [form, cells] { form->cells = cells->toPlainText(); });
        content.push_back(cells);
        auto* error = new QLabel(QString::fromUtf8(kTableFieldsError));
        error->setStyleSheet(QStringLiteral("color: #dc2626;"));
        error->setVisible(false);
        framework::setKey(error, "table-error");
        content.push_back(error);
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
        framework::setKey(cancel, "table-cancel");
        auto* create = dialogButton(QString::fromUtf8("তৈরি করুন"), DialogButtonKind::filled);
        framework::setKey(create, "table-create");
        // Closes the dialog with true only when the form can be read. Otherwise it stays open,
        // shows the error and keeps what was typed.
        QObject::connect(create, &QPushButton::clicked, [form, create, error] {
            if (readTableForm(*form)) {
                framework::closeModal(create, true);
            } else {
                error->setVisible(true);
            }
        });
        auto* frame = new DialogFrame(
            {QString::fromUtf8("টেবিল তৈরি"), {}, QIcon(), content, {cancel, create}});
        framework::setKey(frame, "table-dialog");
        return frame;
    };
    MeasureEditorState* statePtr = &state;
    return showEditorDialog(state, builder)
        .then(whileShown(state.editorPtr(), [statePtr, form](const std::any& answer) {
            // insertTable reads the form and checks the scale again, since the state may have
            // changed while the dialog was open.
            if (confirmed(answer)) insertTable(*statePtr, *form);
        }));
}

// Gives the group id only if each selected item belongs to the same table. A single line or text
// of a table is enough, whereas one item from outside makes the result empty. Indices past the end
// of the list also give none.
std::optional<std::string> selectedTableGroup(const MeasureEditorState& state) {
    const auto& items = state.editor().document.items;
    const auto& selection = state.itemSelection();
    if (selection.empty() || selection.front() >= items.size()) return std::nullopt;
    const Json group = items[selection.front()].data.value("tableGroup", Json());
    if (!group.is_string()) return std::nullopt;
    for (std::size_t index : selection) {
        if (index >= items.size() || items[index].data.value("tableGroup", Json()) != group) {
            return std::nullopt;
        }
    }
    return group.get<std::string>();
}

// Rebuilds the editable text from the table's text items, skipping its lines. Rows appear in the
// order in which their first text stands in the document, which is 0, 1, 2 for items as
// buildTableItems makes them.
std::string tableText(const MeasureEditorState& state, const std::string& group) {
    std::vector<int> rowOrder;
    std::map<int, std::vector<std::pair<int, std::string>>> rows;
    for (const MeasureItem& item : state.editor().document.items) {
        if (item.kind != "text" || item.data.value("tableGroup", Json()) != Json(group)) continue;
        const int row = intValue(item.data, "tableRow");
        if (!rows.contains(row)) rowOrder.push_back(row);
        rows[row].emplace_back(intValue(item.data, "tableColumn"), itemText(item, "text"));
    }
    TableCells cells;
    for (int row : rowOrder) {
        auto& entries = rows[row];
        // Sorted by column because the items' order in the document need not follow it. The sort
        // is stable, so entries with an equal column number keep their document order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> texts;
        for (auto& entry : entries) texts.push_back(entry.second);
        cells.push_back(std::move(texts));
    }
    return joinTableCells(cells);
}

// Changes texts only; the grid keeps its size. Typing "a|b|c" for a table of 2 by 2 fills row 0
// with "a" and "b", drops "c" and empties row 1. All cells change under a single undo step, pushed
// before the first one is written.
void applyTableTexts(MeasureEditorState& state, const std::string& group, const QString& text) {
    const TableCells cells = splitTableCells(text.toStdString());
    pushMeasureUndo(state, kTableTextUndoLabel);
    for (MeasureItem& item : state.editor().document.items) {
        if (item.kind != "text" || item.data.value("tableGroup", Json()) != Json(group)) continue;
        const int row = intValue(item.data, "tableRow");
        const int column = intValue(item.data, "tableColumn");
        std::string cell;
        // The sign test comes before the casts because intValue gives -1 for a missing row or
        // column; such an item ends up with an empty text.
        if (row >= 0 && column >= 0 && static_cast<std::size_t>(row) < cells.size() &&
            static_cast<std::size_t>(column) < cells[row].size()) {
            cell = cells[row][column];
        }
        item.data["text"] = cell;
    }
    state.update();
    state.scheduleAutosave();
}

// Keeps the side's first point and moves its end along the same direction. A side from (0, 0) to
// (3, 4) is 5 long; set to 10 ft at 1 ft per pixel, it ends at (6, 8). A neighbouring side that
// shares the moved point changes with it. Returns false, without an undo step, for input it can't
// apply.
bool applySideLength(MeasureEditorState& state, std::size_t index, std::size_t side, double feet) {
    auto& items = state.editor().document.items;
    if (index >= items.size() || !hasScale(state) || !std::isfinite(feet) || feet <= 0) {
        return false;
    }
    auto& points = items[index].points;
    const std::size_t n = points.size();
    if (n < 2 || side >= n) return false;
    // Wraps around for closed shapes: the last of four sides runs from point 3 to point 0, so
    // point 0 is the one that moves.
    const std::size_t next = (side + 1) % n;
    const double dx = points[next].first - points[side].first;
    const double dy = points[next].second - points[side].second;
    const double length = std::hypot(dx, dy);
    // A side of zero length has no direction to extend, and the division below would yield NaN.
    if (length == 0) return false;
    const double pixels = feet / state.editor().document.feetPerPixel;
    pushMeasureUndo(state, kSideLengthUndoLabel);
    points[next] = {points[side].first + dx / length * pixels,
                    points[side].second + dy / length * pixels};
    state.update();
    state.scheduleAutosave();
    return true;
}

// Keeps the centre and sets a new radius. The item stores the circle twice, as "circleData" and as
// outline points, so both are rewritten together. Every check comes before the undo step, so a
// refusal leaves the history alone.
bool applyCircleRadius(MeasureEditorState& state, std::size_t index, double feet) {
    auto& items = state.editor().document.items;
    if (index >= items.size() || items[index].kind != "circle" || !hasScale(state) ||
        !std::isfinite(feet) || feet <= 0) {
        return false;
    }
    MeasureItem& item = items[index];
    // The centre has to be present and numeric, because reading a missing key from a const JSON
    // object through [] is not allowed.
    const Json circle = item.data.value("circleData", Json());
    if (!circle.is_object() || !circle.value("cx", Json()).is_number() ||
        !circle.value("cy", Json()).is_number()) {
        return false;
    }
    const double cx = circle["cx"].get<double>();
    const double cy = circle["cy"].get<double>();
    const double radius = feet / state.editor().document.feetPerPixel;
    pushMeasureUndo(state, kRadiusUndoLabel);
    item.data["circleData"]["radiusPx"] = radius;
    item.points.clear();
    for (int k = 0; k < kCircleOutlineCount; ++k) {
        // Each step is pi / 48, or 3.75 degrees: k = 24 is a quarter turn, and 96 steps make a
        // full circle.
        const double angle = k * std::numbers::pi / 48;
        item.points.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    state.update();
    state.scheduleAutosave();
    return true;
}

// Stores the text under `key`, creating the key if the item lacks it. `label` names the undo step,
// which lets the name and the "dagNo" prompt share this function.
void applyItemText(MeasureEditorState& state, std::size_t index, const std::string& key,
                   const QString& text, const char* label) {
    auto& items = state.editor().document.items;
    if (index >= items.size()) return;
    pushMeasureUndo(state, label);
    items[index].data[key] = text.toStdString();
    state.update();
    state.scheduleAutosave();
}

// Asks for a length in feet and gives none if the prompt ends without a value. The field starts
// with two decimals, so 12.5 appears as 12.50; applying it unchanged returns the number as shown,
// not the unrounded input.
framework::Future<std::optional<double>> promptLength(MeasureEditorState& state,
                                                      const QString& title, double feet) {
    auto text = std::make_shared<QString>(QString::fromStdString(toStringAsFixed(feet, 2)));
    framework::ContentBuilder builder = [text, title](QWidget*) -> QWidget* {
        auto* field = new framework::TextField;
        field->setText(*text);
        // A length: an on-screen keyboard offers its number pad.
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        framework::setKey(field, "length-prompt-field");
        QObject::connect(field, &QLineEdit::textChanged,
                         [text](const QString& typed) { *text = typed; });
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
        framework::setKey(cancel, "length-prompt-cancel");
        auto* apply = dialogButton(QString::fromUtf8("প্রয়োগ"), DialogButtonKind::filled);
        framework::setKey(apply, "length-prompt-apply");
        QObject::connect(apply, &QPushButton::clicked, [text, apply] {
            // An unreadable or non-positive entry doesn't close the prompt, so a double in the
            // answer is a positive, finite length.
            if (const auto value = readPositive(*text)) framework::closeModal(apply, *value);
        });
        DialogFrameOptions options{title, {}, QIcon(), {field}, {cancel, apply}};
        options.maxWidth = 360;
        auto* frame = new DialogFrame(std::move(options));
        framework::setKey(frame, "length-prompt");
        return frame;
    };
    return showEditorDialog(state, builder).then([](const std::any& answer) {
        // The double's type marks a confirmed value; an answer of another type, or an empty one,
        // becomes none.
        return answer.type() == typeid(double)
                   ? std::optional<double>(std::any_cast<double>(answer))
                   : std::nullopt;
    });
}

// Makes the same checks as applySideLength so that the prompt doesn't open for a side that can't
// be changed. They are repeated there, because the continuation keeps just the indices and the
// item may have changed in the meantime.
framework::Future<void> editSideLength(MeasureEditorState& state, std::size_t index,
                                       std::size_t side) {
    const auto& items = state.editor().document.items;
    if (index >= items.size() || !hasScale(state)) return framework::readyFuture();
    const auto& points = items[index].points;
    const std::size_t n = points.size();
    if (n < 2 || side >= n) return framework::readyFuture();
    const std::size_t next = (side + 1) % n;
    const double length = std::hypot(points[next].first - points[side].first,
                                     points[next].second - points[side].second);
    if (length == 0) return framework::readyFuture();
    // Sides are counted from 0 in the code and from 1 in the title.
    const QString title = QString::fromUtf8("বাহু ") +
                          QString::fromStdString(formatBengaliDigits(side + 1)) +
                          QString::fromUtf8(" · দৈর্ঘ্য (ফুট)");
    MeasureEditorState* statePtr = &state;
    return promptLength(state, title, length * state.editor().document.feetPerPixel)
        .then(whileShown(state.editorPtr(), [statePtr, index, side](std::optional<double> feet) {
            if (feet) applySideLength(*statePtr, index, side, *feet);
        }));
}

// Describes the rows of the edit sheet without building widgets. The keys are the link to
// runItemEntry, so a new row needs a branch there under the same key. An index past the end gives
// an empty list.
std::vector<ItemEditEntry> itemEditEntries(const MeasureEditorState& state, std::size_t index) {
    std::vector<ItemEditEntry> entries;
    const auto& items = state.editor().document.items;
    if (index >= items.size()) return entries;
    const MeasureItem& item = items[index];
    const Json settings = settingsOf(state);
    const double f = state.editor().document.feetPerPixel;
    entries.push_back(
        {"item-edit-name", QString::fromUtf8("নাম / লেখা পরিবর্তন"), {}, false, "edit"});
    if (item.kind == "plot" || item.kind == "circle") {
        entries.push_back({"item-edit-dag", QString::fromUtf8("দাগ নং পরিবর্তন"), {}, false, "tag"});
    }
    if (item.kind == "circle") {
        entries.push_back(
            {"item-edit-radius", QString::fromUtf8("ব্যাসার্ধ পরিবর্তন"),
             QString::fromStdString(formatSideLengthLabel(settings, circleRadiusPx(item) * f))});
    }
    if (item.kind == "plot" || item.kind == "line") {
        const std::size_t n = item.points.size();
        // A plot is closed and has as many sides as points, while a line has one fewer: four
        // points give 4 or 3. The test for n > 0 keeps the unsigned subtraction from wrapping
        // around on an empty line.
        const std::size_t sides = item.kind == "plot" ? n : (n > 0 ? n - 1 : 0);
        if (sides > 0) {
            // The flag marks this entry as a heading, which the sheet shows as a label that can't
            // be clicked.
            entries.push_back({"item-edit-sides",
                               QString::fromUtf8("বাহুর দৈর্ঘ্য · প্রথম প্রান্ত স্থির থাকবে"),
                               {},
                               true});
        }
        for (std::size_t s = 0; s < sides; ++s) {
            const auto& a = item.points[s];
            // The remainder matters only for a plot's last side, which returns to point 0; a line
            // stops before reaching it.
            const auto& b = item.points[(s + 1) % n];
            const double feet = std::hypot(b.first - a.first, b.second - a.second) * f;
            entries.push_back(
                {QStringLiteral("item-edit-side-%1").arg(s + 1),
                 QString::fromUtf8("বাহু ") + QString::fromStdString(formatBengaliDigits(s + 1)),
                 QString::fromStdString(formatSideLengthLabel(settings, feet))});
        }
    }
    entries.push_back(
        {"item-edit-move", QString::fromUtf8("পয়েন্ট / অবস্থান সরান"), {}, false, "open_with"});
    return entries;
}

namespace {

// Edits all texts of the table as one block. Typing changes the shared string alone; the document
// is written by applyTableTexts after confirmation.
framework::Future<void> editTableText(MeasureEditorState& state, const std::string& group) {
    auto text = std::make_shared<QString>(QString::fromStdString(tableText(state, group)));
    framework::ContentBuilder builder = [text](QWidget*) -> QWidget* {
        auto* field =
            multiLineField("table-text-field", *text,
                           QString::fromUtf8("কলামের মাঝে |, পরের সারিতে নতুন লাইন"), 4, 10);
        QObject::connect(field, &QPlainTextEdit::textChanged,
                         [text, field] { *text = field->toPlainText(); });
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
        framework::setKey(cancel, "table-text-cancel");
        auto* apply =
            dialogAnswerButton(QString::fromUtf8("প্রয়োগ"), true, DialogButtonKind::filled);
        framework::setKey(apply, "table-text-apply");
        auto* frame = new DialogFrame(
            {QString::fromUtf8("টেবিলের লেখা"), {}, QIcon(), {field}, {cancel, apply}});
        framework::setKey(frame, "table-text-dialog");
        return frame;
    };
    MeasureEditorState* statePtr = &state;
    return showEditorDialog(state, builder)
        .then(whileShown(state.editorPtr(), [statePtr, group, text](const std::any& answer) {
            if (confirmed(answer)) applyTableTexts(*statePtr, group, *text);
        }));
}

// The text prompt for one field of the item; stores an answer in one undo step.
framework::Future<void> promptItemText(MeasureEditorState& state, std::size_t index,
                                       std::string key, const QString& title,
                                       const QString& initial, const char* label) {
    MeasureEditorState* statePtr = &state;
    return promptProjectName(state.editorPtr(), title, initial)
        .then(whileShown(state.editorPtr(),
                         [statePtr, index, key, label](const std::optional<QString>& text) {
                             if (text) applyItemText(*statePtr, index, key, *text, label);
                         }));
}

// Carries out the row chosen in the sheet. The index is checked again because the sheet was open
// in between, and an unknown key does nothing.
void runItemEntry(MeasureEditorState& state, std::size_t index, const QString& key) {
    auto& items = state.editor().document.items;
    if (index >= items.size()) return;
    const MeasureItem& item = items[index];
    if (key == "item-edit-name") {
        // Text items keep their content under "text"; other kinds are labelled through "name".
        const std::string field = item.kind == "text" ? "text" : "name";
        auto own = item.data.find(field);
        // A stored value is offered even if it is an empty string. The display name fills the
        // prompt only when the field is missing or null.
        const std::string initial = own != item.data.end() && !own->is_null()
                                        ? itemText(item, field.c_str())
                                        : itemDisplayName(item);
        promptItemText(state, index, field, QString::fromUtf8("নাম / লেখা"),
                       QString::fromStdString(initial), kNameUndoLabel);
    } else if (key == "item-edit-dag") {
        promptItemText(state, index, "dagNo", QString::fromUtf8("দাগ নং"),
                       QString::fromStdString(itemText(item, "dagNo")), kDagUndoLabel);
    } else if (key == "item-edit-radius") {
        MeasureEditorState* statePtr = &state;
        promptLength(state, QString::fromUtf8("ব্যাসার্ধ (ফুট)"),
                     circleRadiusPx(item) * state.editor().document.feetPerPixel)
            .then(whileShown(state.editorPtr(), [statePtr, index](std::optional<double> feet) {
                if (feet) applyCircleRadius(*statePtr, index, *feet);
            }));
    } else if (key.startsWith("item-edit-side-")) {
        // Undoes the counting from 1 in the key: "item-edit-side-3" gives side 2. If the rest of
        // the key isn't a number, toInt() gives 0, the side becomes -1 and nothing happens.
        const int side = key.mid(QStringLiteral("item-edit-side-").size()).toInt() - 1;
        if (side >= 0) editSideLength(state, index, static_cast<std::size_t>(side));
    } else if (key == "item-edit-move") {
        // A plot is adjusted point by point, while other kinds are moved as a whole.
        selectTool(state, item.kind == "plot" ? MeasureEditorTool::point : MeasureEditorTool::move);
        state.update();
    }
}

}  // namespace

// A table takes precedence: if the selection lies within one group, the table's text is edited
// even when a single line of it is selected. Otherwise exactly one valid item is needed; with none
// or several, a message appears and the select tool is activated for picking one.
framework::Future<void> editTableOrItem(MeasureEditorState& state) {
    if (auto group = selectedTableGroup(state)) return editTableText(state, *group);
    const auto& items = state.editor().document.items;
    if (state.itemSelection().size() != 1 || state.itemSelection().front() >= items.size()) {
        state.toast(QString::fromUtf8(kPickOneItem), true);
        selectTool(state, MeasureEditorTool::select);
        state.update();
        return framework::readyFuture();
    }
    return showItemEditSheet(state, state.itemSelection().front());
}

// Clicking a row closes the sheet with the row's key as the answer, and the entry runs after that,
// so a prompt it opens doesn't come up on top of the sheet. The entries are copied into the
// builder and don't depend on the item list later.
framework::Future<void> showItemEditSheet(MeasureEditorState& state, std::size_t index) {
    const auto& items = state.editor().document.items;
    if (index >= items.size()) return framework::readyFuture();
    const std::vector<ItemEditEntry> entries = itemEditEntries(state, index);
    ToolSheetBuilder builder = [entries](QWidget*, const std::function<void()>&) {
        std::vector<QWidget*> rows;
        for (const ItemEditEntry& entry : entries) {
            if (entry.heading) {
                auto* heading = new QLabel(entry.title);
                heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
                framework::setKey(heading, entry.key);
                rows.push_back(heading);
                // Skips the button code below, so a heading gives no answer.
                continue;
            }
            QString label = entry.title;
            if (!entry.subtitle.isEmpty()) label += QStringLiteral("\n") + entry.subtitle;
            auto* row = new QPushButton(label);
            row->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
            if (entry.icon) {
                row->setIcon(namedFontIcon(entry.icon, QColor(0x4F, 0x46, 0xE5), kRowIconSide));
                row->setIconSize(QSize(kRowIconSide, kRowIconSide));
            }
            framework::setKey(row, entry.key);
            const QString key = entry.key;
            QObject::connect(row, &QPushButton::clicked,
                             [row, key] { framework::closeModal(row, key); });
            rows.push_back(row);
        }
        return rows;
    };
    const QString title =
        QStringLiteral("Edit · ") + QString::fromStdString(itemDisplayName(items[index]));
    MeasureEditorState* statePtr = &state;
    return showToolSheet(state, title, builder)
        .then(whileShown(state.editorPtr(), [statePtr, index](const std::any& answer) {
            // A chosen row answers with a QString; closing the sheet in another way carries no
            // such value and leaves the item as it is.
            if (answer.type() == typeid(QString)) {
                runItemEntry(*statePtr, index, std::any_cast<QString>(answer));
            }
        }));
}

}  // namespace quillmark::primer
