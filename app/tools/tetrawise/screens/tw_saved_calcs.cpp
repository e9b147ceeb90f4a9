/*
 * Reads the saved list into entries, builds the changed arrays for adding and deleting, and loads
 * one entry's document into the solver. Parsed text and the stored file both end in savesOfValue,
 * which keeps the whole array in `raw` beside the entries it shows. Adding and deleting work on
 * `raw` and return a new array without storing it; writeTwSavedCalcs does the writing. Restoring
 * lays the saved keys over a partly reset copy of the solver's present document, converts that,
 * fills what is still absent, and then replaces the solver's state and runs its setters and
 * solving steps.
 */
#include "tools/tetrawise/screens/tw_saved_calcs.h"

#include <cmath>
#include <ctime>

#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "storage/files/file_writes.h"
#include "storage/workfolders/tool_work_folder.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_number_text.h"
#include "tools/tetrawise/solver/tw_work_files.h"

namespace quillmark::tetrawise {
namespace {

// The entry an array element shows; none for an element that is not listed. Sets `broken`
// when the element has an id that is not a number.
std::optional<TwSavedCalc> entryOf(const TwJson& element, bool& broken) {
    if (!element.is_object()) return std::nullopt;
    const auto data = element.find("data");
    if (data == element.end() || !data->is_object()) return std::nullopt;
    TwSavedCalc entry;
    const auto id = element.find("id");
    // A missing or null id keeps the default 0 and the element is still listed; an id of another
    // kind, such as a string, fails the whole list.
    if (id != element.end() && !id->is_null()) {
        if (!id->is_number()) {
            broken = true;
            return std::nullopt;
        }
        const double value = id->get<double>();
        // The fraction is dropped toward zero, so 17.9 becomes 17 and -2.5 becomes -2. A value
        // that is not finite has no whole part and becomes 0.
        entry.id = std::isfinite(value) ? static_cast<std::int64_t>(std::trunc(value)) : 0;
    }
    // Missing and null both give an empty text. A value of another kind is kept as its JSON text,
    // so a name stored as the number 12 shows as "12".
    auto text = [&element](const char* key) -> std::string {
        const auto found = element.find(key);
        if (found == element.end() || found->is_null()) return {};
        if (found->is_string()) return found->get<std::string>();
        return found->dump();
    };
    entry.name = text("name");
    entry.date = text("date");
    entry.data = *data;
    return entry;
}

}  // namespace

TwJson TwSavedCalc::toJson() const {
    TwJson out = TwJson::object();
    out["id"] = id;
    out["name"] = name;
    out["date"] = date;
    out["data"] = data;
    return out;
}

namespace {

TwSavesFile savesOfValue(const std::optional<TwJson>& value) {
    TwSavesFile file;
    if (!value || !value->is_array()) {
        file.readable = false;
        return file;
    }
    // entryOf sets this flag but does not clear it, so one bad id anywhere in the array is still
    // seen after the loop.
    bool broken = false;
    for (const auto& element : *value) {
        if (auto entry = entryOf(element, broken)) file.entries.push_back(std::move(*entry));
    }
    // `raw` is still the empty array here, and the entries read so far are dropped, so a refused
    // list offers nothing partial.
    if (broken) {
        file.readable = false;
        file.idNotANumber = true;
        file.entries.clear();
        return file;
    }
    file.raw = *value;
    return file;
}

}  // namespace

TwSavesFile parseTwSaves(const std::optional<std::string>& content) {
    // No content is an empty list that counts as readable, so a first entry can be added to it.
    if (!content) return {};
    return savesOfValue(readJsonText(*content));
}

TwSavesFile loadTwSavedCalcs(const std::optional<std::string>& folder) {
    if (!folder) return {};
    // A damaged file is moved aside with a word to the user and its calculations that still
    // read are offered and kept; one that cannot be moved (or read) is left as it is and not
    // written over.
    StoreFileRead read =
        readStoreFile(workfolders::folderFile(*folder, kTwSavesFileName), StoreShape::array,
                      QStringLiteral("টেট্রাওয়াইজের সংরক্ষিত হিসাবের তালিকা"));
    if (read.state == StoreFileRead::State::absent) return {};
    if (!read.mayWrite()) {
        // A default TwSavesFile is readable, so the flag has to be cleared here; otherwise the
        // file would pass for an empty list that may be replaced.
        TwSavesFile held;
        held.readable = false;
        return held;
    }
    // Writing is allowed but no value came back, so the list starts empty. Handing the missing
    // value to savesOfValue would mark it unreadable instead.
    if (!read.value) return {};
    return savesOfValue(read.value);
}

framework::Future<void> writeTwSavedCalcs(const TetrawiseFolder& folder, const TwJson& raw) {
    return folder.writeText(kTwSavesFileName, encodeJsonText(raw));
}

std::string formatTwSaveDate(const std::tm& local) {
    // Hours 0 and 12 both show as 12: 0 gives 12 AM, 12 gives 12 PM and 14 gives 2 PM.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char buffer[64];
    // std::tm counts months from 0 and years from 1900, so month 2 and year 125 print as 3 and
    // 2025.
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d, %d:%02d:%02d %s", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, hour12, local.tm_min, local.tm_sec,
                  local.tm_hour < 12 ? "AM" : "PM");
    return formatBengaliNumber(std::string(buffer));
}

// Works on a copy and does not look for an equal id. Ids have to be distinct for an entry to be
// deleted alone, since twSavesWithout drops every match.
TwJson twSavesWithEntry(const TwSavesFile& file, const TwSavedCalc& entry) {
    TwJson raw = file.raw;
    raw.push_back(entry.toJson());
    return raw;
}

TwJson twSavesWithout(const TwSavesFile& file, std::int64_t id) {
    TwJson raw = TwJson::array();
    for (const auto& element : file.raw) {
        bool broken = false;
        const auto entry = entryOf(element, broken);
        // An element that is not shown yields no entry and is kept, whatever id it holds. Ids are
        // compared after truncation, so id 17 also removes an element stored with 17.9.
        if (entry && entry->id == id) continue;
        raw.push_back(element);
    }
    return raw;
}

// Both refusals come before solver.state is assigned, so a document that is turned down changes
// nothing in the solver but its message list.
bool restoreTwSavedData(TwSolver& solver, const TwJson& data) {
    // A document that names no method counts as "diag". A method that is no string becomes its
    // JSON text, which matches none of the known names and is refused.
    std::string method = "diag";
    if (data.is_object()) {
        const auto found = data.find("diagMethod");
        if (found != data.end() && !found->is_null())
            method = found->is_string() ? found->get<std::string>() : found->dump();
    }
    const bool knownMethod = method == "diag" || method == "angle" || method == "brahmagupta" ||
                             method == "average" || method == "tieLine";
    const auto sides = data.is_object() ? data.find("sides") : data.end();
    if (!data.is_object() || sides == data.end() || !sides->is_object() || !knownMethod) {
        solver.messages.push_back(kTwBadSavedDataMessage);
        return false;
    }
    // Starts from the present document, then resets the parts that must not leak from it into the
    // loaded one: a saved document without divPartsCount gets 2, not the count in use.
    TwJson doc = solver.state.toJson();
    doc["diagMethod"] = "diag";
    doc["diagChoice"] = "X";
    doc["angleCorner"] = "A";
    doc["angleValue"] = 0;
    doc["tieLine"] = TwJson{{"corner", "A"}, {"a", 0}, {"b", 0}, {"c", 0}};
    doc["measuredDiagonals"] = nullptr;
    doc["partitions"] = TwJson::array();
    doc["boundaryNodes"] = TwJson::array();
    doc["partitionError"] = "";
    doc["divPartsCount"] = 2;
    doc["divMetric"] = "equal";
    doc["divSide"] = "N";
    doc["currentStep"] = 1;
    const bool formula = method == "brahmagupta" || method == "average";
    doc["viewSettings"] =
        TwJson{{"diagView", formula ? "none" : "X"}, {"showAngle", false}, {"showLabels", true}};
    doc["division"] = nullptr;
    // Saved keys win and replace whole values, so a saved viewSettings object is not merged with
    // the reset one member by member.
    for (const auto& [key, value] : data.items()) doc[key] = value;

    TwWorkState s;
    try {
        s = TwWorkState::fromJson(doc);
    } catch (const TwDocumentError&) {
        solver.messages.push_back(kTwBadSavedDataMessage);
        return false;
    }
    if (!s.measuredDiagonals) {
        // Only the letter chosen gets a length; a choice that is neither X nor Y names none.
        const bool x = s.diagChoice == "X";
        const bool y = s.diagChoice == "Y";
        const double v = s.diagMethod == "diag" ? (x ? s.diagX : y ? s.diagY : 0) : 0;
        // With method "diag", choice "Y" and diagY 60 this gives x 0 and y 60; with another method
        // both are 0.
        s.measuredDiagonals = TwMeasuredDiagonals{x ? v : 0, y ? v : 0};
    }
    s.divisionDirectionTouched = true;
    const auto inputs = data.find("inputs");
    if (inputs == data.end() || !inputs->is_object()) {
        // Without saved field texts the fields are rebuilt from the restored measures, so that
        // what they show agrees with the numbers in `s`.
        TwTextMap rebuilt = TwWorkState::defaultInputs();
        for (const char* key : {"N", "S", "E", "W"}) rebuilt[key] = feetToInputText(s.side(key));
        rebuilt["tlA"] = feetToInputText(s.tieLine.a);
        rebuilt["tlB"] = feetToInputText(s.tieLine.b);
        rebuilt["tlC"] = feetToInputText(s.tieLine.c);
        const double diagonal =
            s.diagChoice == "Y" ? s.measuredDiagonals->y : s.measuredDiagonals->x;
        rebuilt["diag"] = feetToInputText(diagonal);
        rebuilt["parts"] = std::to_string(s.divPartsCount == 0 ? 2 : s.divPartsCount);
        rebuilt["dir"] = s.divSide;
        // An angle of 0 leaves its field empty rather than showing a zero.
        rebuilt["angle"] = s.angleValue != 0 ? formatBengaliNumber(s.angleValue) : std::string();
        s.inputs = std::move(rebuilt);
    }
    // Looks in `data`, not in `s`: `doc` also carried the solver's earlier keys and a reset
    // tieLine with corner "A", so `s` cannot tell what the saved document held.
    const auto tieCorner = data.find("tieLineCorner");
    if (tieCorner == data.end() || !tieCorner->is_string()) {
        const auto tie = data.find("tieLine");
        if (tie != data.end() && tie->is_object() && tie->contains("corner") &&
            (*tie)["corner"].is_string()) {
            s.tieLineCorner = (*tie)["corner"].get<std::string>();
        } else {
            s.tieLineCorner = s.angleCorner;
        }
    }
    // Copied out first because the move below leaves the members of `s` with unspecified values.
    const int step = s.currentStep;
    const std::string diagMethod = s.diagMethod;
    const std::string diagChoice = s.diagChoice;
    solver.state = std::move(s);
    // The old result was computed for the document just replaced.
    solver.divisionResult.reset();
    setTwDiagMethod(solver, diagMethod, true);
    setTwDiagChoice(solver, diagChoice, true);
    solver.solveQuadCorners();
    solver.applyLocks();
    // When the saved step cannot be entered, the first step is shown instead.
    if (!goToTwStep(solver, step)) goToTwStep(solver, 1);
    if (!solver.state.partitions.empty()) solver.ensureTwDivisionSpec();
    solver.resetView();
    return true;
}

}  // namespace quillmark::tetrawise
