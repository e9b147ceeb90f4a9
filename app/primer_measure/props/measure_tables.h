#pragma once
// Tables drawn as plain items (a grid of rule lines and one text per cell, tied by one table
// group id), rewriting a table's cell texts, and the edit sheet of one selected item: its name or
// text, dag number, a circle's radius and the length of each side. Every change is one undo step
// followed by the autosave.

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kTableFormatError = "টেবিলের সারি, কলাম ও মাপ ঠিক করুন";
inline constexpr const char* kTableFieldsError = "সারি, কলাম ও মাপ ঠিক করুন";
inline constexpr const char* kPickOneItem = "একটি প্লট বা আইটেম নির্বাচন করুন";
inline constexpr const char* kTableUndoLabel = "টেবিল তৈরি";
inline constexpr const char* kTableTextUndoLabel = "টেবিলের লেখা পরিবর্তন";
inline constexpr const char* kSideLengthUndoLabel = "বাহুর দৈর্ঘ্য পরিবর্তন";
inline constexpr const char* kRadiusUndoLabel = "ব্যাসার্ধ পরিবর্তন";
inline constexpr const char* kDagUndoLabel = "দাগ পরিবর্তন";
inline constexpr const char* kNameUndoLabel = "নাম পরিবর্তন";
inline constexpr int kCircleOutlineCount = 96;

class TableFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Rows of cells as both table dialogs write them: rows on their own lines, cells split by "|",
// nothing trimmed.
using TableCells = std::vector<std::vector<std::string>>;
TableCells splitTableCells(const std::string& text);
std::string joinTableCells(const TableCells& cells);

// Everything one table is built from; sizes in canvas pixels, the font and line sizes in feet.
struct TableSpec {
    int rows = 0;
    int columns = 0;
    MeasurePoint origin{0, 0};  // top-left corner
    double rowHeight = 0;
    double columnWidth = 0;
    double fontSizeFt = 0;
    double lineWidthFt = 0;
    std::string colour;   // "#rrggbb"
    std::string groupId;  // "table-" + microseconds since the epoch
    TableCells cells;
};
// The rows + 1 horizontal rules, the columns + 1 vertical rules and the cells row by row (a cell
// not given is ""). Throws TableFormatError outside 1..30 rows, 1..12 columns or with a size that
// is not finite and above 0.
std::vector<MeasureItem> buildTableItems(const TableSpec& spec);
// "table-" followed by the current time in microseconds since the epoch.
std::string newTableGroupId();

// The create dialog's texts as typed.
struct TableForm {
    QString rows = QStringLiteral("4");
    QString columns = QStringLiteral("3");
    QString columnWidth;  // feet
    QString rowHeight;    // feet
    QString cells;
};
// The starting form: sizes of 8 and 3 text heights, written as the program prints doubles.
TableForm initialTableForm(const MeasureEditorState& state);
struct TableSize {
    int rows = 0;
    int columns = 0;
    double columnWidthFt = 0;
    double rowHeightFt = 0;
};
// Rows a whole number 1..30, columns 1..12, sizes finite above 0 (Bengali digits and "।" read);
// none otherwise.
std::optional<TableSize> readTableForm(const TableForm& form);

// Builds the table of a valid form around the centre of the view (else of the CAD drawing's
// display bounds, else (500, 500)) in one undo step "টেবিল তৈরি", selects exactly its items, the
// select tool, then the autosave. Nothing without a scale or for an invalid form.
bool insertTable(MeasureEditorState& state, const TableForm& form);
// Appends a new table's items after the drawing's own and selects exactly them: the item, CAD
// and CAD text selections are cleared first, then the select tool, and the open panel closes.
void insertTableItems(MeasureEditorState& state, std::vector<MeasureItem> items);
// The command: the read-only guard ("টেবিল"); without a scale the "scale" panel opens instead;
// else the create dialog, which stays open with its red note until the entry is valid.
framework::Future<void> createTable(MeasureEditorState& state);

// The table group every selected item belongs to (the first selected item's "tableGroup"); none
// when the selection is empty or mixes groups.
std::optional<std::string> selectedTableGroup(const MeasureEditorState& state);
// The cell texts of the table: its text items grouped by "tableRow" in order of appearance, each
// row sorted by "tableColumn".
std::string tableText(const MeasureEditorState& state, const std::string& group);
// Sets every cell of the table to the cell at its row and column of `text` ("" when missing) in
// one undo step, then the autosave.
void applyTableTexts(MeasureEditorState& state, const std::string& group, const QString& text);

// The side `side` of item `index` (from point side to point side + 1, wrapping) made `feet`
// long by moving its second end along it, in one undo step. Gives whether anything changed
// (nothing for a side of length 0, without a scale or with a length that is not above 0).
bool applySideLength(MeasureEditorState& state, std::size_t index, std::size_t side, double feet);
// A circle's radius set to `feet` and its outline rebuilt as 96 points about its centre.
bool applyCircleRadius(MeasureEditorState& state, std::size_t index, double feet);
// Stores `text` under `key` of the item in one undo step labelled `label`.
void applyItemText(MeasureEditorState& state, std::size_t index, const std::string& key,
                   const QString& text, const char* label);

// The one-field length dialog (at most 360 wide): the feet with two decimals, "প্রয়োগ" taking
// only a finite number above 0. None when cancelled.
framework::Future<std::optional<double>> promptLength(MeasureEditorState& state,
                                                      const QString& title, double feet);
// Asks for and sets the length of one side.
framework::Future<void> editSideLength(MeasureEditorState& state, std::size_t index,
                                       std::size_t side);

// A row of the item edit sheet.
struct ItemEditEntry {
    QString key;  // control key
    QString title;
    QString subtitle;
    bool heading = false;
    const char* icon = nullptr;  // the Material Icons glyph that leads the row, if any
};
// The sheet's rows for item `index`, in order.
std::vector<ItemEditEntry> itemEditEntries(const MeasureEditorState& state, std::size_t index);

// The table text dialog for a selection of one table, else the item edit sheet of one selected
// item, else the error toast "একটি প্লট বা আইটেম নির্বাচন করুন" and the select tool.
framework::Future<void> editTableOrItem(MeasureEditorState& state);
// The sheet "Edit · " + the item's display name with the rows for item `index`; a row closes the
// sheet and then starts its edit. Nothing for an index beyond the drawing.
framework::Future<void> showItemEditSheet(MeasureEditorState& state, std::size_t index);

}  // namespace quillmark::primer
