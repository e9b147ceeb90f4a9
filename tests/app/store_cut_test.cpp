// Every store that reads its file and writes it back, with that file cut short: each store writes
// its own file holding three entries, the file is cut at every position (every Nth for the larger
// ones, with the bytes of the structure always among the cuts: the start, inside a key, inside an
// entry, the end of each entry, the end), and then the store reads and saves once more. Whatever
// was complete in the cut is offered and is still there after the save, the damaged bytes lie
// aside whole under a name of their own, and the save does not write over them. A store that
// reads a damaged file as empty and saves over it (planted here) fails every one of these checks.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "calculators/converter/land_unit_store.h"
#include "calculators/converter/land_units.h"
#include "calculators/hissa/hissa_calculation.h"
#include "calculators/hissa/hissa_store.h"
#include "calculators/khatian/khatian_file_store.h"
#include "community/reviews/helpful_marks.h"
#include "easy_measure/workspace/easy_first_use.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "export/print_page/model/pd_presets.h"
#include "freeform/store/project_index.h"
#include "freeform/store/project_store.h"
#include "maps/archive/archive_map_download.h"
#include "maps/archive/mouza_archive_actions.h"
#include "maps/archive/mouza_saved_maps.h"
#include "memo/memo_store.h"
#include "runner/window_placement.h"
#include "services/client/measure_defaults_service.h"
#include "services/client/qt_http_client.h"
#include "services/updates/update_checker.h"
#include "shell/app_services.h"
#include "shell/common/json_reader.h"
#include "shell/common/store_file.h"
#include "shell/prefs/measure_preferences_file.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/store_saves.h"
#include "shell/settings/local_lists.h"
#include "storage/files/storage_folders.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "storage/primer_store/easy_restore.h"
#include "storage/tool_stores/hand_sketch_store.h"
#include "storage/workfolders/desk_prefs.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/hand_sketch/editor/sketch_styles.h"
#include "tools/land_measurement/lm_autosave.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/map_scrubber/scr_job_folder.h"
#include "tools/service_stand_in/service_stand_in.h"
#include "tools/sheet_common/sheet_text_presets.h"
#include "tools/tetrawise/screens/tw_saved_calcs.h"
#include "tools/tetrawise/solver/tw_display_settings.h"
#include "tools/tetrawise/solver/tw_work_files.h"
#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Names = std::set<std::string>;

const std::string kNewEntry = "নতুন-এন্ট্রি";

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

template <class T>
T settled(framework::Future<T> future) {
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
    EXPECT_TRUE(waitForStoreSaves());
    if constexpr (!std::is_void_v<T>) return future.value();
}

// One store in the table: it fills its file with three entries through its own saves, reads
// afresh the names it offers, and saves one more entry, answering whether it says it saved.
struct StoreCase {
    const char* tag;
    const char* name;
    std::string file;  // relative to the folder
    std::function<void(const std::string& folder)> fill;
    std::function<Names(const std::string& folder)> read;
    std::function<bool(const std::string& folder)> save;
    // The name the save adds, and the one it replaces (a setting changed).
    std::string added = kNewEntry;
    std::string replaced;
    // Settings: the entries are the settings, and those of a group (an object member) are
    // entries of their own.
    bool settings = false;
    // How deep a group's groups count member by member too (a document of records in records).
    int groupLevels = 1;
    // A file whose values only mean something together (a window's rectangle): nothing of a
    // damaged one is offered, but its bytes are kept aside all the same.
    bool wholeOrNothing = false;
    // A document written whole, every value in its file: its entries are the values away from
    // their defaults (named "key=value", a group's "group.key=value"), as one at its default
    // reads the same whether it was kept or lost.
    bool onlyNamed = false;
    std::size_t entries = 3;  // at least this many in the whole file
    // The name the save adds, when it depends on what was read (set by the save).
    std::shared_ptr<std::string> addedBySave;
    // The one value the save writes is the store's own to set (the time of a check, a flag
    // that something was shown): one in its place that does not read is written anew, not lost.
    bool savedValueWrittenAnew = false;
    // Whether the store tells the user (the runner, below the application, has no bar to).
    bool tells = true;
    // The words the store's message names its file by, when the case checks them.
    std::string toldAs;
    bool planted = false;  // the faulty store of the negative control
};

void PrintTo(const StoreCase& store, std::ostream* out) {
    *out << store.name;
}

struct Span {
    std::size_t begin = 0;  // the member's key, or the item's value
    std::size_t end = 0;    // just past its value
    std::string key;        // a member's key, a group's member as "group.key"
};

// The entries of the top-level container of a whole file, in file order; for settings the
// members of a group (an object member) count one by one in its place.
std::size_t blanksFrom(const std::string& text, std::size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

std::size_t valueEndAt(const std::string& text, std::size_t at) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) return i + 1;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i;  // a scalar ends at its container's closer
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && (c == ',' || std::isspace(static_cast<unsigned char>(c)))) {
            return i;
        }
    }
    return text.size();
}

std::size_t containerSpans(const std::string& text, std::size_t at, int levels,
                           std::vector<Span>& spans, const std::string& group = {}) {
    const bool object = text[at] == '{';
    std::size_t i = blanksFrom(text, at + 1);
    while (i < text.size() && text[i] != '}' && text[i] != ']') {
        const std::size_t begin = i;
        std::string key;
        if (object) {
            const std::size_t keyEnd = valueEndAt(text, i);
            const std::optional<Json> read = readJsonText(text.substr(i, keyEnd - i));
            key = group + (read && read->is_string() ? read->get<std::string>() : std::string());
            i = blanksFrom(text, keyEnd);  // past the key
            i = blanksFrom(text, i + 1);   // past the colon
        }
        if (levels > 0 && text[i] == '{') {
            i = containerSpans(text, i, levels - 1, spans, key + ".");
        } else {
            const std::size_t end = valueEndAt(text, i);
            spans.push_back({begin, end, key});
            i = end;
        }
        i = blanksFrom(text, i);
        if (i < text.size() && text[i] == ',') i = blanksFrom(text, i + 1);
    }
    return i + 1;
}

std::vector<Span> entrySpans(const std::string& text, int levels) {
    std::vector<Span> spans;
    const std::size_t at = blanksFrom(text, 0);
    if (at < text.size() && (text[at] == '{' || text[at] == '[')) {
        containerSpans(text, at, levels, spans);
    }
    return spans;
}

std::vector<std::size_t> entryEnds(const std::string& text, int levels) {
    std::vector<std::size_t> ends;
    for (const Span& span : entrySpans(text, levels)) ends.push_back(span.end);
    return ends;
}

// The cuts: every position of a small file; of a larger one every `step`th position, and around
// every byte where the structure turns (quotes, brackets, colons, commas), so the start, keys,
// entries and their ends are always cut.
std::vector<std::size_t> cutsOf(const std::string& text, std::size_t step, int levels) {
    std::set<std::size_t> cuts;
    if (text.size() <= 1200) step = 1;
    for (std::size_t at = 0; at < text.size(); at += step) cuts.insert(at);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
            if (i > 0 && i % 7 == 0) cuts.insert(i - 1);
            if (i % 3 == 0) cuts.insert(i);
            if (i % 5 == 0) cuts.insert(i + 1);
        }
    }
    for (const std::size_t end : entryEnds(text, levels)) {
        cuts.insert(end - 1);
        cuts.insert(end);
    }
    cuts.insert(0);
    cuts.insert(1);
    cuts.insert(text.size() - 1);
    std::erase_if(cuts, [&](std::size_t at) { return at >= text.size(); });
    return {cuts.begin(), cuts.end()};
}

std::vector<std::string> asideFiles(const std::string& folder, const std::string& file) {
    std::vector<std::string> found;
    const fs::path path = fs::path(folder) / file;
    const std::string prefix = path.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

// One damaged form of the real file.
struct Damage {
    std::string label;
    std::string bytes;
    std::size_t complete = 0;  // the entries it still holds whole
    // The entry spoiled inside an otherwise whole file: a store may still offer it as it reads
    // it (then nothing is lost even without a copy aside), or a mended form of it.
    bool oneSpoiled = false;
    bool mended = false;  // a byte of a text is not UTF-8: every entry holds, one mended
    // The number put in a record's place: a store that keeps the record as it reads it keeps
    // the number in the file it writes, else the file as it was must lie aside.
    std::string marker = "";
    std::string key = "";  // the key of the entry the number is in
};

// Bytes that can never close a string or a container: control characters and bytes that are
// no UTF-8 lead, so junk after a cut never completes an entry by chance.
std::string junkBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned pick = random() % 40;
        bytes += pick < 8 ? char(1 + pick) : char(0x80 + (random() % 0x40));
    }
    return bytes;
}

// The first text value inside a span (after a colon), or else its first text at all.
std::optional<std::pair<std::size_t, std::size_t>> firstText(const std::string& text,
                                                             const Span& span, bool value) {
    for (std::size_t i = span.begin; i < span.end; ++i) {
        if (text[i] != '"') continue;
        std::size_t before = i;
        while (before > span.begin && std::isspace(static_cast<unsigned char>(text[before - 1])))
            --before;
        const bool afterColon = before > span.begin && text[before - 1] == ':';
        std::size_t close = i + 1;
        while (close < span.end && text[close] != '"') close += text[close] == '\\' ? 2 : 1;
        if (close >= span.end) return std::nullopt;
        if (!value || afterColon) return std::make_pair(i, close + 1);
        i = close;
    }
    return std::nullopt;
}

std::vector<Damage> damagesOf(const std::string& whole, const std::vector<Span>& spans,
                              std::size_t step, int levels, bool objectFile) {
    std::vector<Damage> damages;
    const auto completeBefore = [&](std::size_t cut) {
        std::size_t n = 0;
        while (n < spans.size() && spans[n].end <= cut) ++n;
        // a number or a literal is whole only when something follows it
        if (n > 0 && spans[n - 1].end == cut && !std::strchr("\"}]", whole[cut - 1])) --n;
        return n;
    };
    for (const std::size_t cut : cutsOf(whole, step, levels)) {
        const std::string head = whole.substr(0, cut);
        const std::size_t complete = completeBefore(cut);
        const std::string at = " at " + std::to_string(cut);
        damages.push_back({"cut" + at, head, complete});
        const std::size_t rest = whole.size() - cut;
        damages.push_back({"cut and zeros" + at, head + std::string(rest, '\0'), complete});
        damages.push_back(
            {"cut and random bytes" + at, head + junkBytes(rest, unsigned(cut)), complete});
        damages.push_back({"cut and half a letter" + at, head + "\xE0\xA6", complete});
    }
    // Valid JSON of the wrong shape holds nothing of the store's.
    for (const char* wrong : {"\"text\"", "42", "null", "true"}) {
        damages.push_back({std::string("the wrong shape ") + wrong, wrong, 0});
    }
    damages.push_back({"the wrong container", objectFile ? "[{\"a\":1}]" : "{\"a\":[1]}", 0});
    damages.push_back({"zeros", std::string(whole.size(), '\0'), 0});
    damages.push_back({"random bytes", junkBytes(whole.size(), 7), 0});
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::string which = " in entry " + std::to_string(i + 1);
        if (const auto text = firstText(whole, spans[i], true)) {
            Damage wrongType{"a number for a text" + which, whole, spans.size() - 1, true};
            wrongType.marker = "9876543";
            wrongType.key = spans[i].key;
            wrongType.bytes.replace(text->first, text->second - text->first, wrongType.marker);
            damages.push_back(wrongType);
        }
        // The whole record (a member's value, a list's item) of the wrong form.
        Damage wrongForm{"a number for the record" + which, whole, spans.size() - 1, true};
        wrongForm.marker = "7654321";
        wrongForm.key = spans[i].key;
        std::size_t valueAt = spans[i].begin;
        if (objectFile) {
            valueAt = blanksFrom(whole, valueEndAt(whole, valueAt));
            valueAt = blanksFrom(whole, valueAt + 1);
        }
        wrongForm.bytes.replace(valueAt, spans[i].end - valueAt, wrongForm.marker);
        damages.push_back(wrongForm);
        if (const auto text = firstText(whole, spans[i], false);
            text && text->second - text->first > 2) {
            Damage notUtf8{"a byte not UTF-8" + which, whole, spans.size(), true};
            notUtf8.mended = true;
            notUtf8.bytes[text->first + 1] = '\xFF';
            damages.push_back(notUtf8);
            Damage zero{"a zero byte in a text" + which, whole, spans.size() - 1, true};
            zero.bytes[text->first + 1] = '\0';
            damages.push_back(zero);
        }
    }
    return damages;
}

// Runs the damages of one store and answers what went wrong, one line a fault.
std::vector<std::string> faultsOf(const StoreCase& store, std::size_t step) {
    std::vector<std::string> faults;
    // On a memory file system where there is one: every save flushes its file.
    std::optional<QTemporaryDir> shm;
    if (fs::is_directory("/dev/shm")) shm.emplace(QStringLiteral("/dev/shm/qm-store-sweep-XXXXXX"));
    QTemporaryDir disk;
    const std::string folder = (shm && shm->isValid() ? shm->path() : disk.path()).toStdString();
    store.fill(folder);
    const std::string path = (fs::path(folder) / store.file).string();
    const std::string whole = readWhole(path);
    if (whole.empty()) return {"the store wrote no file"};
    const Names all = store.read(folder);
    if (!asideFiles(folder, store.file).empty()) return {"the whole file is kept aside"};
    if (all.size() < store.entries)
        return {"the whole file offers " + std::to_string(all.size()) + " entries"};
    const int levels = store.settings ? store.groupLevels : 0;
    std::vector<Span> spans = entrySpans(whole, levels);
    if (store.onlyNamed) {
        std::set<std::string> keys;
        for (const std::string& name : all) keys.insert(name.substr(0, name.find('=')));
        std::erase_if(spans, [&](const Span& span) { return !keys.count(span.key); });
    }
    if (spans.size() != all.size())
        return {"the file holds " + std::to_string(spans.size()) + " entries for " +
                std::to_string(all.size()) + " offered"};
    const bool objectFile = whole.find_first_not_of(" \n") < whole.size() &&
                            whole[whole.find_first_not_of(" \n")] == '{';
    const std::optional<Json> intact = readJsonText(whole);

    for (const Damage& damage : damagesOf(whole, spans, step, levels, objectFile)) {
        const std::string at = damage.label + ": ";
        // The store's file and what was kept aside of it go; other files (a saved map's own
        // file) stay, as they would beside a damaged list.
        fs::create_directories(fs::path(path).parent_path());
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            if (entry.path().filename().string().rfind(fs::path(path).filename().string(), 0) == 0)
                fs::remove_all(entry.path());
        }
        const std::string& bytes = damage.bytes;
        writeWhole(path, bytes);
        // A cut of blanks only at the end leaves the file whole: nothing to keep aside.
        const std::optional<Json> reads = readJsonText(bytes);
        const bool damaged = !(reads && intact && *reads == *intact) || damage.oneSpoiled;

        const Names offered = store.read(folder);
        std::size_t known = 0;
        for (const std::string& name : offered) known += all.count(name);
        if (!store.wholeOrNothing) {
            // A mended text is offered mended, or (a setting that no longer names a choice)
            // not at all.
            const std::size_t needed = damage.mended ? damage.complete - 1 : damage.complete;
            if (known < needed || (!damage.mended && offered.size() < damage.complete)) {
                faults.push_back(at + "offers " + std::to_string(offered.size()) + " of the " +
                                 std::to_string(damage.complete) + " complete entries");
            }
            // A spoiled entry may be offered as its store reads it (a number read as its text).
            const std::size_t strangers = offered.size() - known;
            if (!damage.mended && strangers > (damage.oneSpoiled ? 1u : 0u)) {
                for (const std::string& name : offered) {
                    if (!all.count(name))
                        faults.push_back(at + "offers an entry never saved: " + name);
                }
            }
        }
        // Nothing was lost when the store offers every entry as it was, or every entry but a
        // spoiled one that it offers as it reads it.
        const bool allKept =
            known == all.size() || (damage.oneSpoiled && !damage.mended &&
                                    known + 1 == all.size() && offered.size() == all.size());
        const std::vector<std::string> aside = asideFiles(folder, store.file);
        // A store read more than once (the reset of a once-per-run list) may copy the same
        // bytes aside twice: any copy of them counts.
        const bool keptAside = std::any_of(aside.begin(), aside.end(), [&](const std::string& f) {
            return readWhole(f) == bytes;
        });
        // A record put in the wrong form is judged after the save: it is lost only when it lies
        // neither aside nor in the file the store wrote.
        const bool judgedAfter = !damage.marker.empty() && !keptAside && !store.wholeOrNothing;
        if (damaged && !allKept && !judgedAfter) {
            if (aside.empty()) {
                faults.push_back(at + std::to_string(aside.size()) + " damaged files kept aside");
            } else if (!keptAside) {
                faults.push_back(at + "the damaged file kept aside is not the damaged file");
            }
        }

        if (!store.save(folder)) {
            faults.push_back(at + "the save after the read failed");
            continue;
        }
        const std::string added = store.addedBySave ? *store.addedBySave : store.added;
        const Names after = store.read(folder);
        if (!after.count(added)) faults.push_back(at + "the saved entry is not there");
        std::size_t kept = 0;
        // The setting the save changes is replaced, whatever it read as.
        const std::size_t equals = added.find('=');
        const auto replacedBySave = [&](const std::string& name) {
            return name == store.replaced ||
                   ((store.settings || store.onlyNamed) && equals != std::string::npos &&
                    name.compare(0, equals + 1, added, 0, equals + 1) == 0);
        };
        for (const std::string& name : offered) kept += after.count(name) || replacedBySave(name);
        // A whole-or-nothing file is written anew from what is live (a window where it is now).
        if (kept != offered.size() && !store.wholeOrNothing)
            faults.push_back(at + "the save lost entries that were offered");
        const std::vector<std::string> stillAside = asideFiles(folder, store.file);
        if (keptAside &&
            std::none_of(stillAside.begin(), stillAside.end(),
                         [&](const std::string& f) { return readWhole(f) == bytes; })) {
            faults.push_back(at + "the save wrote over the damaged bytes");
        }
        const bool setBySave = store.savedValueWrittenAnew && equals != std::string::npos &&
                               added.compare(0, equals, damage.key) == 0 &&
                               damage.key.size() == equals;
        if (judgedAfter && !setBySave && readWhole(path).find(damage.marker) == std::string::npos) {
            faults.push_back(at + "the record of the wrong form is neither kept aside nor kept");
        }
    }
    return faults;
}

// ---- the stores ----

// The values of a document away from those of `defaults`, as "key=value", a group's (an object
// member's) as "group.key=value" when `groups`.
Names namesAwayFrom(const Json& read, const Json& defaults, bool groups) {
    Names names;
    if (!read.is_object()) return names;
    for (const auto& [key, value] : read.items()) {
        const Json* base = defaults.contains(key) ? &defaults[key] : nullptr;
        if (groups && value.is_object()) {
            for (const auto& [member, inner] : value.items()) {
                const bool same =
                    base && base->is_object() && base->contains(member) && (*base)[member] == inner;
                if (!same) names.insert(key + "." + member + "=" + inner.dump());
            }
        } else if (!base || *base != value) {
            names.insert(key + "=" + value.dump());
        }
    }
    return names;
}

template <class T>
void written(const framework::Future<T>& future) {
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
}

// Tetrawise's autosaved work: each value of the work, a group's one by one.
StoreCase tetrawiseAutosave() {
    using namespace tetrawise;
    StoreCase c;
    c.tag = "tetrawise_autosave";
    c.name = "Tetrawise autosaved work";
    c.file = kTwAutosaveFileName;
    c.onlyNamed = true;
    const auto names = [](const std::optional<TwWorkState>& state) {
        return state ? namesAwayFrom(state->toJson(), TwWorkState().toJson(), false) : Names();
    };
    c.fill = [](const std::string& folder) {
        TwWorkState state;
        state.currentStep = 3;
        state.sides = {{"N", 10.5}, {"S", 11}, {"E", 12}, {"W", 13}};
        state.diagX = 14.25;
        state.measurementError = "মাপে \"ভুল\"";
        state.angleValue = 87.5;
        state.areaSqft = 4500;
        written(writeTwAutosave(folder, state));
    };
    c.read = [names](const std::string& folder) { return names(readTwAutosave(folder)); };
    c.save = [](const std::string& folder) {
        TwWorkState state = readTwAutosave(folder).value_or(TwWorkState());
        state.diagY = 3.5;
        const auto write = writeTwAutosave(folder, state);
        written(write);
        return !write.hasError();
    };
    c.added = "diagY=3.5";
    return c;
}

// Tetrawise's display settings.
StoreCase tetrawiseSettings() {
    using namespace tetrawise;
    StoreCase c;
    c.tag = "tetrawise_settings";
    c.name = "Tetrawise display settings";
    c.file = "settings.json";
    c.onlyNamed = true;
    const auto names = [](const TwDisplaySettings& settings) {
        return namesAwayFrom(settings.toJson(), TwDisplaySettings().toJson(), false);
    };
    c.fill = [](const std::string& folder) {
        TwDisplaySettings settings;
        settings.areaUnit1 = "acre";
        settings.edgeSize = 14;
        settings.lineCol = "#101010";
        settings.arcBgCol = "#fefefe";
        written(saveTwSettingsFile(folder, settings));
    };
    c.read = [names](const std::string& folder) { return names(readTwSettings(folder)); };
    c.save = [](const std::string& folder) {
        TwDisplaySettings settings = readTwSettings(folder);
        settings.diagSize = 20;
        const auto write = saveTwSettingsFile(folder, settings);
        written(write);
        return !write.hasError();
    };
    c.added = "diagSize=20";
    return c;
}

// The land measurement's autosaved work, written by its autosave.
StoreCase landMeasureAutosave() {
    using namespace landmeasure;
    StoreCase c;
    c.tag = "land_measure_autosave";
    c.name = "land measurement autosaved work";
    c.file = kLandAutosaveFileName;
    c.onlyNamed = true;
    const auto write = [](const std::string& folder, const LandMeasureDocument& document) {
        LandMeasureAutosave autosave([&]() -> const LandMeasureDocument& { return document; });
        autosave.setFolder(folder);
        const auto scheduled = autosave.schedule();
        written(scheduled);
        return !scheduled.hasError();
    };
    c.fill = [write](const std::string& folder) {
        LandMeasureDocument document;
        document.snap = true;
        document.methodHelpOpen = true;
        document.exactView = false;
        document.showColors = false;
        write(folder, document);
    };
    c.read = [](const std::string& folder) {
        const auto document = readLandMeasureAutosave(folder);
        return document ? namesAwayFrom(writeLandMeasureAutosave(*document),
                                        writeLandMeasureAutosave(LandMeasureDocument()), false)
                        : Names();
    };
    c.save = [write](const std::string& folder) {
        LandMeasureDocument document =
            readLandMeasureAutosave(folder).value_or(LandMeasureDocument());
        document.manualPicking = true;
        return write(folder, document);
    };
    c.added = "manualPicking=true";
    return c;
}

// The hissa calculator's draft: the share and the rows.
StoreCase hissaDraft() {
    StoreCase c;
    c.tag = "hissa_draft";
    c.name = "hissa draft";
    c.file = kHissaDraftFile;
    c.onlyNamed = true;
    c.entries = 2;
    const auto names = [](const HissaDraft& draft) {
        const auto read = readJsonText(hissaDraftText(draft));
        const auto defaults = readJsonText(hissaDraftText(HissaDraft()));
        return read && defaults ? namesAwayFrom(*read, *defaults, false) : Names();
    };
    const auto readDraft = [](const std::string& folder) {
        HissaStore store(fixedFolder(folder));
        return settled(store.load(QDateTime::fromMSecsSinceEpoch(9000))).draft;
    };
    const auto write = [](const std::string& folder, const HissaDraft& draft) {
        HissaStore store(fixedFolder(folder));
        store.writeDraft(draft);
        return waitForStoreSaves();
    };
    c.fill = [write](const std::string& folder) {
        write(folder,
              HissaDraft{QStringLiteral("১/\"৪\""), {QStringLiteral("১২"), QStringLiteral("৮")}});
    };
    c.read = [names, readDraft](const std::string& folder) {
        const auto draft = readDraft(folder);
        return draft ? names(*draft) : Names();
    };
    c.save = [readDraft, write](const std::string& folder) {
        HissaDraft draft = readDraft(folder).value_or(HissaDraft());
        draft.rows = {QStringLiteral("৫")};
        return write(folder, draft);
    };
    c.added = "rows=" + Json::array({"৫"}).dump();
    return c;
}

// The khatian calculator's draft: its values, the location's one by one.
StoreCase khatianDraft() {
    StoreCase c;
    c.tag = "khatian_draft";
    c.name = "khatian draft";
    c.file = std::string(khatian::kKhatianFolderName) + "/" + khatian::kDraftFile;
    c.onlyNamed = true;
    c.entries = 2;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(5000);
    const auto names = [at](const std::optional<khatian::KhatianDraft>& draft) {
        return draft ? namesAwayFrom(draft->toJson(at), khatian::KhatianDraft().toJson(at), false)
                     : Names();
    };
    const auto write = [at](const std::string& folder, const khatian::KhatianDraft& draft) {
        khatian::KhatianFileStore store(fixedFolder(folder));
        return settled(store.writeJson(khatian::kDraftFile, draft.toJson(at)));
    };
    c.fill = [write](const std::string& folder) {
        khatian::KhatianDraft draft;
        draft.location.district = "জেলা";
        draft.location.mouza = "মৌজা \"১\"";
        draft.location.khatianNo = "১২৩";
        draft.activeFormat = 2;
        write(folder, draft);
    };
    c.read = [names](const std::string& folder) {
        khatian::KhatianFileStore store(fixedFolder(folder));
        return names(settled(store.loadDraft()));
    };
    c.save = [write](const std::string& folder) {
        khatian::KhatianFileStore store(fixedFolder(folder));
        khatian::KhatianDraft draft = settled(store.loadDraft()).value_or(khatian::KhatianDraft());
        draft.dags = {khatian::KhatianDag()};
        return write(folder, draft);
    };
    khatian::KhatianDraft withDag;
    withDag.dags = {khatian::KhatianDag()};
    c.added = "dags=" + withDag.toJson(at)["dags"].dump();
    return c;
}

// The land unit converter's saved katha sizes.
StoreCase landUnitPresets() {
    StoreCase c;
    c.tag = "land_unit_presets";
    c.name = "land unit saved katha sizes";
    c.file = "land-unit-presets.json";
    const auto readAll = [](const std::string& folder) {
        ConverterFiles files;
        files.presets = settled(loadLandUnitFile(fixedFolder(folder), LandUnitFileKind::presets));
        return applyConverterFiles(ConverterData(), files, 1).presets;
    };
    const auto saveOne = [readAll](const std::string& folder, const std::string& id) {
        std::vector<KathaPreset> presets = readAll(folder);
        KathaPreset preset;
        preset.id = id;
        preset.name = "মাপ " + id;
        preset.kathaSqft = 726;
        presets.push_back(preset);
        settled(
            saveLandUnitFile(fixedFolder(folder), LandUnitFileKind::presets, presetsJson(presets)));
        return true;
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* id : {"p1", "p\"2\"", "প৩"}) saveOne(folder, id);
    };
    c.read = [readAll](const std::string& folder) {
        Names names;
        for (const KathaPreset& preset : readAll(folder)) names.insert(preset.id);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

// The reviews marked helpful and the device identifier: the marks, as a whole, and the
// identifier are the entries (one the store makes anew is not one it read).
StoreCase helpfulMarks() {
    StoreCase c;
    c.tag = "helpful_marks";
    c.name = "reviews marked helpful";
    c.file = "review-helpful.json";
    c.onlyNamed = true;
    c.entries = 2;
    c.addedBySave = std::make_shared<std::string>();
    const auto marksAt = [](const std::string& folder, HelpfulMarkStore::IdentifierMaker maker) {
        return std::make_unique<HelpfulMarkStore>(
            [path = folder + "/review-helpful.json"] {
                return framework::readyFuture(std::optional<std::string>(path));
            },
            HelpfulMarkStore::DeviceSink(), std::move(maker));
    };
    const auto made = std::make_shared<int>(0);
    const auto store = [marksAt, made](const std::string& folder) {
        return marksAt(folder, [made] { return "app-made-" + std::to_string(++*made) + "-xxxx"; });
    };
    const auto namesOf = [](const HelpfulMarkStore& marks) {
        Names names;
        const Json content = marks.contentJson();
        const std::string device = content["device"].get<std::string>();
        if (device.rfind("app-made-", 0) != 0) names.insert("device=" + content["device"].dump());
        if (!content["ids"].empty()) names.insert("ids=" + content["ids"].dump());
        return names;
    };
    // As an earlier run left it: the identifier it was given and its marks.
    c.fill = [marksAt](const std::string& folder) {
        auto marks = marksAt(folder, [] { return std::string("app-device-\"one\"-abcd"); });
        settled(marks->ensureLoaded());
        for (long long id : {101, 2024, 77}) settled(marks->add(id));
    };
    c.read = [store, namesOf](const std::string& folder) {
        auto marks = store(folder);
        settled(marks->ensureLoaded());
        return namesOf(*marks);
    };
    c.save = [store, added = c.addedBySave](const std::string& folder) {
        auto marks = store(folder);
        settled(marks->ensureLoaded());
        settled(marks->add(999));
        *added = "ids=" + marks->contentJson()["ids"].dump();
        return true;
    };
    return c;
}

// The drive keys' state of the mouza map downloads: each key's rest time and the key in use.
StoreCase mouzaDriveKeys() {
    StoreCase c;
    c.tag = "mouza_drive_keys";
    c.name = "mouza map download keys";
    c.file = "mouza-drive-keys.json";
    c.settings = true;
    c.onlyNamed = true;
    const std::vector<std::string> keys = {"key-0", "key-1", "key-2", "key-3"};
    const auto downloader = [](const std::string& folder, std::int64_t now) {
        ArchiveMapDownloader::Collaborators with;
        with.appDataFolder = fixedFolder(folder);
        with.nowMs = [now] { return now; };
        return std::make_unique<ArchiveMapDownloader>(with);
    };
    c.fill = [downloader, keys](const std::string& folder) {
        settled(downloader(folder, 1000)->restKey(keys, "key-0"));
        settled(downloader(folder, 2000)->restKey(keys, "key-1"));
        settled(downloader(folder, 3000)->restKey(keys, "key-2"));
        settled(downloader(folder, 4000)->markKeyGood(keys, "key-1"));
    };
    c.read = [downloader](const std::string& folder) {
        return namesAwayFrom(settled(downloader(folder, 0)->readKeyState()), Json::object(), true);
    };
    c.save = [downloader, keys](const std::string& folder) {
        settled(downloader(folder, 5000)->restKey(keys, "key-3"));
        return true;
    };
    c.added = "cooldowns.3=" + Json(5000 + ArchiveMapDownloader::kKeyRestMs).dump();
    return c;
}

// The map scrubber's job: the record beside the copy of its source; its values away from those
// of a new job are the entries.
StoreCase scrubberJob() {
    using namespace mapfolders;
    StoreCase c;
    c.tag = "scrubber_job";
    c.name = "map scrubber job";
    c.file = "state.json";
    c.onlyNamed = true;
    c.entries = 2;
    const auto names = [](const std::optional<ScrJobSnapshot>& job) {
        const auto read = job ? readJsonText(scrubberJobRecordText(*job)) : std::nullopt;
        const auto fresh = readJsonText(scrubberJobRecordText(ScrJobSnapshot()));
        if (!read || !fresh) return Names();
        Names names = namesAwayFrom(*read, *fresh, false);
        // The copy's name follows from the source's name: not an entry of its own.
        std::erase_if(names, [](const std::string& name) { return name.rfind("file=", 0) == 0; });
        return names;
    };
    const auto readJob = [](const std::string& folder) {
        return settled(readScrubberJobQueued(std::make_shared<ScrJobFolder>(folder)));
    };
    const auto write = [](const std::string& folder, ScrJobSnapshot job) {
        settled(saveScrubberJob(std::make_shared<ScrJobFolder>(folder), std::move(job)));
        return true;
    };
    c.fill = [write](const std::string& folder) {
        ScrJobSnapshot job;
        job.fileName = "নকশা \"১\".pdf";
        job.bytes = std::make_shared<const std::vector<unsigned char>>(
            std::vector<unsigned char>{'%', 'P', 'D', 'F'});
        job.page = 3;
        write(folder, job);
    };
    c.read = [names, readJob](const std::string& folder) { return names(readJob(folder)); };
    c.save = [readJob, write](const std::string& folder) {
        // When no job (or no source name) reads, the same source is opened again, so the next
        // damage finds its copy where the record names it.
        ScrJobSnapshot job = readJob(folder).value_or(ScrJobSnapshot());
        if (!job.bytes) {
            job.bytes = std::make_shared<const std::vector<unsigned char>>(
                std::vector<unsigned char>{'%', 'P', 'D', 'F'});
        }
        if (job.fileName.empty()) job.fileName = "নকশা \"১\".pdf";
        job.input = ScrInput::image;
        return write(folder, job);
    };
    c.added = "input=\"image\"";
    return c;
}

// Print Desk's page as it was left: its values away from those of a new page. The view's values
// written before the elements (the step, the zoom) mean nothing without the page, which no
// file without its elements holds: they are left as they are.
StoreCase printDeskState() {
    using namespace print_page;
    StoreCase c;
    c.tag = "print_desk_state";
    c.name = "Print Desk page left open";
    c.file = kPrintDeskStateFile;
    c.onlyNamed = true;
    const auto names = [](const std::optional<PdDocument>& page) {
        return page ? namesAwayFrom(page->toStateJson(), PdDocument::create().toStateJson(), false)
                    : Names();
    };
    const auto write = [](const std::string& folder, const PdDocument& page) {
        writePrintDeskJson(folder, kPrintDeskStateFile, page.toStateJson());
        return true;
    };
    c.fill = [write](const std::string& folder) {
        PdDocument page = PdDocument::create();
        page.padTitle = "পাতা \"১\"";
        page.padId = "pad-1";
        page.landscape = true;
        write(folder, page);
    };
    c.read = [names](const std::string& folder) { return names(loadPrintDeskState(folder)); };
    c.save = [write](const std::string& folder) {
        PdDocument page = loadPrintDeskState(folder).value_or(PdDocument::create());
        page.bodyScale = 1.5;
        return write(folder, page);
    };
    c.added = "bodyScale=1.5";
    return c;
}

// Print Desk's saved presets: each list of the user's own, each default, each flag.
StoreCase printDeskPresets() {
    using namespace print_page;
    StoreCase c;
    c.tag = "print_desk_presets";
    c.name = "Print Desk saved presets";
    c.file = kPrintDeskPresetsFile;
    c.onlyNamed = true;
    const auto names = [](const std::optional<PdPresetStore>& store) {
        return store ? namesAwayFrom(store->toJson(), PdPresetStore().toJson(), false) : Names();
    };
    c.fill = [](const std::string& folder) {
        PdPresetStore store;
        store.user["title"] = Json::array({Json{{"id", "t1"}, {"name", "শিরোনাম \"১\""}}});
        store.user["profile"] = Json::array({Json{{"id", "p1"}, {"name", "সার্ভেয়ার"}}});
        store.onboarded = true;
        store.onboardingDismissed = true;
        PdPresetFileStore(folder).save(store);
    };
    c.read = [names](const std::string& folder) { return names(PdPresetFileStore(folder).load()); };
    c.save = [](const std::string& folder) {
        const PdPresetFileStore file(folder);
        PdPresetStore store = file.load().value_or(PdPresetStore());
        store.defaults["scale"] = "1:2000";
        try {
            file.save(store);
        } catch (...) {
            return false;
        }
        return true;
    };
    c.added = "defaults=" + Json{{"scale", "1:2000"}}.dump();
    return c;
}

// The memo settings: each value, the profile's one by one.
StoreCase memoSettings() {
    StoreCase c;
    c.tag = "memo_settings";
    c.name = "surveyor memo settings";
    c.file = kMemoSettingsFileName;
    c.onlyNamed = true;
    c.entries = 2;
    const auto names = [](const MemoSettings& settings) {
        return namesAwayFrom(memoSettingsToJson(settings), memoSettingsToJson(MemoSettings()),
                             false);
    };
    const auto write = [](const std::string& folder, const MemoSettings& settings) {
        MemoStore store(fixedFolder(folder));
        settled(store.ensureMemoStoreLoaded());
        store.settings.setValue(settings);
        settled(store.saveMemoSettings());
        return true;
    };
    const auto readSettings = [](const std::string& folder) {
        MemoStore store(fixedFolder(folder));
        settled(store.ensureMemoStoreLoaded());
        return store.settings.value();
    };
    c.fill = [write](const std::string& folder) {
        MemoSettings settings;
        settings.profile.name = "সার্ভেয়ার \"ক\"";
        settings.profile.phones = "০১৭০০";
        MemoFeePreset fee;
        fee.id = "custom-1";
        fee.name = "মাপ";
        fee.fee = 500;
        settings.customPresets = {fee};
        write(folder, settings);
    };
    c.read = [names, readSettings](const std::string& folder) {
        return names(readSettings(folder));
    };
    c.save = [readSettings, write](const std::string& folder) {
        MemoSettings settings = readSettings(folder);
        settings.defaultProfileId = "custom";
        return write(folder, settings);
    };
    c.added = "defaultProfileId=\"custom\"";
    return c;
}

// The values of a document away from those of `defaults`, as "key=value", the members of an
// object member as "group.key=value" down `levels` levels; `left` names the values that change
// at every read (ids made anew, time stamps, totals worked out again).
Names namesWithin(const Json& read, const Json& defaults, int levels, const Names& left,
                  const std::string& group = {}) {
    Names names;
    if (!read.is_object()) return names;
    for (const auto& [key, value] : read.items()) {
        const std::string name = group + key;
        if (left.count(name)) continue;
        const Json* base =
            defaults.is_object() && defaults.contains(key) ? &defaults[key] : nullptr;
        if (levels > 0 && value.is_object()) {
            names.merge(
                namesWithin(value, base ? *base : Json::object(), levels - 1, left, name + "."));
        } else if (!base || *base != value) {
            names.insert(name + "=" + value.dump());
        }
    }
    return names;
}

// The memo draft: the draft's own values and its memo's, the customer's, the schedule's and
// the profile's one by one.
StoreCase memoDraft() {
    StoreCase c;
    c.tag = "memo_draft";
    c.name = "surveyor memo draft";
    c.file = kMemoDraftFileName;
    c.onlyNamed = true;
    c.settings = true;
    c.groupLevels = 2;
    c.entries = 20;
    // The draft's own id (the saved memo it edits) comes before its memo: a draft cut there
    // holds nothing of the memo, and is not offered (an empty memo in place of the saved one).
    const Names left = {"version",        "id",
                        "savedAt",        "memo.version",
                        "memo.id",        "memo.createdAt",
                        "memo.updatedAt", "memo.subtotal",
                        "memo.total",     "memo.due"};
    const auto names = [left](const std::optional<MemoDraft>& draft) {
        // A memo with nothing in it reads with no terms, not the default ones; an empty
        // profile, so that of a profile cut short only the values it holds are named.
        MemoDraft empty{memoFromJson(Json::object()), std::nullopt, memoNow()};
        empty.memo.profile = SurveyorProfile();
        return draft ? namesWithin(memoDraftToJson(*draft), memoDraftToJson(empty), 2, left)
                     : Names();
    };
    const auto readDraft = [](const std::string& folder) {
        MemoStore store(fixedFolder(folder));
        settled(store.ensureMemoStoreLoaded());
        return store.draft.value();
    };
    const auto write = [](const std::string& folder, const SurveyorMemo& memo,
                          const std::optional<std::string>& id) {
        MemoStore store(fixedFolder(folder));
        settled(store.ensureMemoStoreLoaded());
        store.saveMemoDraft(memo, id);
        return waitForStoreSaves();
    };
    c.fill = [write](const std::string& folder) {
        SurveyorMemo memo;
        memo.memoNo = "মেমো-৭";
        memo.date = QDate(2025, 3, 7);
        memo.workStatus = kWorkStatuses[0];
        memo.scheduledDate = QDate(2025, 3, 9);
        memo.reference = "সূত্র \"ক\"";
        memo.nextFollowUp = QDate(2025, 4, 1);
        memo.followUpNote = "ফোন {করতে}";
        memo.accent = *parseMemoAccent("#123456");
        memo.customer.name = "গ্রাহক";
        memo.customer.phone = "০১৮০০";
        memo.profile = SurveyorProfile();
        memo.profile->name = "সার্ভেয়ার";
        memo.profile->company = "জরিপ";
        memo.scheduleEnabled = true;
        memo.schedule.mouza = "মৌজা";
        memo.schedule.dag = "১২";
        MemoItem item;
        item.id = "item-1";
        item.name = "মাপ";
        item.rate = 1500;
        memo.items = {item};
        memo.discount = 100;
        MemoPayment payment;
        payment.id = "pay-1";
        payment.date = QDate(2025, 3, 8);
        payment.amount = 400;
        memo.payments = {payment};
        memo.terms = "শর্ত";
        write(folder, memo, "memo-7");
    };
    c.read = [names, readDraft](const std::string& folder) { return names(readDraft(folder)); };
    c.save = [readDraft, write](const std::string& folder) {
        const std::optional<MemoDraft> draft = readDraft(folder);
        SurveyorMemo memo = draft ? draft->memo : SurveyorMemo();
        memo.customer.email = "grahok@example.com";
        return write(folder, memo, draft ? draft->id : std::nullopt);
    };
    c.added = "memo.customer.email=\"grahok@example.com\"";
    return c;
}

freeform::ProjectStore& freeformStore(const std::string& folder,
                                      std::shared_ptr<freeform::ProjectStore>& keep) {
    keep = std::make_shared<freeform::FileProjectStore>(folder + "/freeform");
    return *keep;
}

Json freeformDocument(const std::string& id) {
    Json document = Json::object();
    document["projectId"] = id;
    document["points"] = Json::array({Json{{"x", 1.5}, {"y", 2.25}, {"label", "ক " + id}}});
    document["customTexts"] = Json::array({Json{{"text", "দাগ " + id}, {"x", 0}, {"y", 0}}});
    return document;
}

StoreCase freeformIndex() {
    StoreCase c;
    c.tag = "freeform";
    c.name = "Freeform saved projects";
    c.file = std::string("freeform/") + freeform::kProjectIndexKey + ".json";
    const auto saveOne = [](const std::string& folder, const std::string& name) {
        std::shared_ptr<freeform::ProjectStore> store;
        freeformStore(folder, store);
        return settled(freeform::saveNamedProject(store, name, freeformDocument(name), 1000)) ==
               freeform::NamedSaveResult::saved;
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* name : {"প্রথম দাগ", "second \"quoted\" plot", "তৃতীয়"}) {
            saveOne(folder, name);
        }
    };
    c.read = [](const std::string& folder) {
        std::shared_ptr<freeform::ProjectStore> store;
        freeformStore(folder, store);
        Names names;
        const freeform::ProjectIndex index = settled(freeform::readProjectIndex(store));
        for (const auto& entry : index.entries()) names.insert(entry.name);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

StoreCase khatianProjects() {
    StoreCase c;
    c.tag = "khatian";
    c.name = "khatian saved projects";
    c.file = std::string(khatian::kKhatianFolderName) + "/" + khatian::kProjectsFile;
    const auto saveOne = [](const std::string& folder, const std::string& name) {
        khatian::KhatianFileStore store(fixedFolder(folder));
        khatian::KhatianDraft draft;
        draft.location.mouza = "মৌজা " + name;
        return settled(store.saveProject(name, draft, QDateTime::fromMSecsSinceEpoch(5000)));
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* name : {"খতিয়ান ১", "khatian {2}", "খতিয়ান ৩"}) saveOne(folder, name);
    };
    c.read = [](const std::string& folder) {
        khatian::KhatianFileStore store(fixedFolder(folder));
        Names names;
        for (const auto& project : settled(store.listProjects())) names.insert(project.name);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

StoreCase memoList() {
    StoreCase c;
    c.tag = "memo";
    c.name = "surveyor memos";
    c.file = kMemosFileName;
    const auto saveOne = [](const std::string& folder, const std::string& id) {
        MemoStore store(fixedFolder(folder));
        settled(store.ensureMemoStoreLoaded());
        SurveyorMemo memo;
        memo.id = id;
        memo.customer.name = "গ্রাহক " + id;
        store.upsertMemo(memo);
        return waitForStoreSaves();
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* id : {"memo-1", "memo-[2]", "মেমো-৩"}) saveOne(folder, id);
    };
    c.read = [](const std::string& folder) {
        MemoStore store(fixedFolder(folder));
        settled(store.ensureMemoStoreLoaded());
        Names names;
        for (const SurveyorMemo& memo : store.memos.value()) names.insert(memo.id);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

StoreCase tetrawiseSaves() {
    StoreCase c;
    c.tag = "tetrawise";
    c.name = "Tetrawise saved calculations";
    c.file = tetrawise::kTwSavesFileName;
    const auto saveOne = [](const std::string& folder, const std::string& name, std::int64_t id) {
        // As the save button does: read, refuse a list it could not read, write it back whole.
        const tetrawise::TwSavesFile file = tetrawise::loadTwSavedCalcs(folder);
        if (!file.readable) return false;
        tetrawise::TwSavedCalc entry;
        entry.id = id;
        entry.name = name;
        entry.date = "১/১/২০২৬";
        entry.data = tetrawise::TwJson{{"sides", {{"AB", "10"}, {"BC", "12.5"}}}};
        const auto written =
            tetrawise::writeTwSavedCalcs(folder, tetrawise::twSavesWithEntry(file, entry));
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return written.isCompleted(); }));
        return !written.hasError();
    };
    c.fill = [saveOne](const std::string& folder) {
        saveOne(folder, "হিসাব ১", 1);
        saveOne(folder, "calc, \"two\"", 2);
        saveOne(folder, "হিসাব ৩", 3);
    };
    c.read = [](const std::string& folder) {
        Names names;
        const tetrawise::TwSavesFile file = tetrawise::loadTwSavedCalcs(folder);
        for (const auto& entry : file.entries) names.insert(entry.name);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry, 99); };
    return c;
}

StoreCase converterHistory() {
    StoreCase c;
    c.tag = "converter";
    c.name = "land unit conversion history";
    c.file = "land-unit-history.json";
    const auto readAll = [](const std::string& folder) {
        std::vector<ConversionHistoryEntry> entries;
        const std::optional<Json> stored =
            settled(loadLandUnitFile(fixedFolder(folder), LandUnitFileKind::history));
        if (!stored || !stored->is_array()) return entries;
        for (const Json& element : *stored) {
            if (auto entry = ConversionHistoryEntry::fromJson(element, 1))
                entries.push_back(*entry);
        }
        return entries;
    };
    // As the converter does: the list it read, with the new entry first, written whole.
    const auto saveOne = [readAll](const std::string& folder, const std::string& id) {
        std::vector<ConversionHistoryEntry> entries = readAll(folder);
        ConversionHistoryEntry entry;
        entry.id = id;
        entry.label = "১২ শতক";
        entry.sqft = 5227.2;
        entry.createdAtMicros = 1767225600000000;
        entries.insert(entries.begin(), entry);
        Json list = Json::array();
        for (const ConversionHistoryEntry& each : entries) list.push_back(each.toJson());
        settled(saveLandUnitFile(fixedFolder(folder), LandUnitFileKind::history, list));
        return true;
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* id : {"h1", "h\"2\"", "হ৩"}) saveOne(folder, id);
    };
    c.read = [readAll](const std::string& folder) {
        Names names;
        for (const ConversionHistoryEntry& entry : readAll(folder)) names.insert(entry.id);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

StoreCase hissaHistory() {
    StoreCase c;
    c.tag = "hissa";
    c.name = "hissa calculation history";
    c.file = kHissaHistoryFile;
    const auto readAll = [](const std::string& folder) {
        HissaStore store(fixedFolder(folder));
        const HissaStoredState state = settled(store.load(QDateTime::fromMSecsSinceEpoch(9000)));
        return state.history ? state.history->entries : std::vector<HissaCalculation>();
    };
    const auto saveOne = [readAll](const std::string& folder, const std::string& name) {
        std::vector<HissaCalculation> history = readAll(folder);
        HissaCalculation calculation;
        calculation.id = 1000 + static_cast<std::int64_t>(history.size());
        calculation.name = QString::fromStdString(name);
        calculation.share = QStringLiteral("১/৩");
        calculation.rows = {QStringLiteral("১২"), QStringLiteral("৮")};
        calculation.date = QDateTime::fromMSecsSinceEpoch(5000);
        history.insert(history.begin(), calculation);
        HissaStore store(fixedFolder(folder));
        store.writeHistory(history);
        return waitForStoreSaves();
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* name : {"হিস্যা ১", "share [2]", "হিস্যা ৩"}) saveOne(folder, name);
    };
    c.read = [readAll](const std::string& folder) {
        Names names;
        for (const HissaCalculation& entry : readAll(folder))
            names.insert(entry.name.toStdString());
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

std::string savedEntryName(const std::string& key, const Json& value) {
    return key + "=" + value.dump();
}

StoreCase mouzaSavedList() {
    StoreCase c;
    c.tag = "mouza_saved";
    c.name = "saved offline mouza maps";
    c.file = "mouza-saved.json";
    const auto saveOne = [](const std::string& folder, const std::string& name) {
        MouzaSavedMaps maps(fixedFolder(folder));
        ArchiveMapFile map;
        map.name = name + ".pdf";
        map.token = "token " + name;
        map.previewUrl = "https://example.com/" + name;
        settled(maps.saveOfflineCopy(map, {'%', 'P', 'D', 'F'}));
        return maps.findSavedMap(map.token).has_value();
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* name : {"মৌজা ১", "mouza \"2\"", "মৌজা ৩"}) saveOne(folder, name);
    };
    c.read = [](const std::string& folder) {
        MouzaSavedMaps maps(fixedFolder(folder));
        settled(maps.loadSavedMaps());
        Names names;
        for (const SavedMouzaMap& map : maps.list().value()) {
            names.insert(map.name.substr(0, map.name.size() - 4));
        }
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

// The measuring preferences: every setting away from its default, so each one that reads is seen.
StoreCase measurePreferences() {
    StoreCase c;
    c.tag = "tool_settings";
    c.name = "measuring preferences";
    c.file = std::string(kMeasurePreferencesFileName);
    c.settings = true;
    const Json chosen = {{"primaryUnit", "একর"},
                         {"decimals", 4},
                         {"digits", "english"},
                         {"textScale", "large"},
                         {"liveResult", false},
                         {"showSteps", true},
                         {"copyEnglish", false},
                         {"measureMagnifier", false},
                         {"measureCornerPinSize", "fixed"},
                         {"mapQuality", "fast"},
                         {"liveTools", false},
                         {"cutFineSound", false}};
    c.fill = [chosen](const std::string& folder) {
        MeasurePreferencesFile(folder).write(MeasurePreferences::fromJson(chosen));
    };
    c.read = [](const std::string& folder) {
        Names names;
        const auto prefs = MeasurePreferencesFile(folder).read();
        if (!prefs) return names;
        const Json read = prefs->toJson();
        const Json defaults = MeasurePreferences().toJson();
        for (const auto& [key, value] : read.items()) {
            if (value != defaults[key]) names.insert(savedEntryName(key, value));
        }
        return names;
    };
    c.save = [](const std::string& folder) {
        const MeasurePreferencesFile file(folder);
        const MeasurePreferences prefs = file.read().value_or(MeasurePreferences());
        return file.write(prefs.copyWith({.decimals = 6}));
    };
    c.added = savedEntryName("decimals", 6);
    c.replaced = savedEntryName("decimals", 4);
    return c;
}

// The user's own measure display defaults: the state and each setting of the group.
StoreCase ownMeasureDefaults() {
    StoreCase c;
    c.tag = "measure_defaults_mine";
    c.name = "own measure display defaults";
    c.file = "measure_defaults_mine.json";
    c.settings = true;
    const auto service = [](const std::string& folder) {
        MeasureDefaultsService::Collaborators with;
        with.appDataFolder = fixedFolder(folder);
        auto made = std::make_unique<MeasureDefaultsService>(with);
        settled(made->loadCache());
        return made;
    };
    c.fill = [service](const std::string& folder) {
        auto defaults = service(folder);
        MeasureDisplayDefaults own;
        own.sideAnnotation = "dimension";
        own.labelPosition = "outside";
        own.dimensionPlacement = "outside";
        own.textFtAt16 = 9.5;
        own.plotTextFtAt16 = 11;
        own.dimTextStroke = true;
        own.dimTextStrokeColor = "#101010";
        own.dimTextColor = "#202020";
        own.dimLineColor = "#303030";
        own.labelTextColor = "#404040";
        own.lineColor = "#505050";
        own.lineWidthScale = 1.5;
        defaults->serverMeasureDefaults().setValue(own);
        settled(defaults->resetUserMeasureDefaults());
    };
    const auto namesOf = [](const MeasureDefaultsService& defaults) {
        Names names;
        if (defaults.seedState() == DefaultsSeedState::reset) names.insert("state=reset");
        const Json read = measureDefaultsToJson(
            const_cast<MeasureDefaultsService&>(defaults).userMeasureDefaults().value());
        const Json builtIn = measureDefaultsToJson(builtInMeasureDefaults());
        for (const auto& [key, value] : read.items()) {
            if (value != builtIn[key]) names.insert(savedEntryName(key, value));
        }
        return names;
    };
    c.read = [service, namesOf](const std::string& folder) { return namesOf(*service(folder)); };
    // The user's own defaults change as the program changes them: the user takes the
    // service's defaults, here what was read with one setting more.
    c.save = [service](const std::string& folder) {
        auto defaults = service(folder);
        MeasureDisplayDefaults changed = defaults->userMeasureDefaults().value();
        changed.lineWidthScale = 2.5;
        defaults->serverMeasureDefaults().setValue(changed);
        settled(defaults->resetUserMeasureDefaults());
        return true;
    };
    c.added = savedEntryName("line_width_scale", 2.5);
    c.replaced = savedEntryName("line_width_scale", 1.5);
    return c;
}

// The main window's placement: its values place a window only together, so nothing of a damaged
// file is offered, but the file is kept aside before the close writes a new one.
StoreCase windowPlacement() {
    StoreCase c;
    c.tag = "window";
    c.name = "main window placement";
    c.file = "Quillmark/window.json";
    c.settings = true;
    c.wholeOrNothing = true;
    c.tells = false;
    const std::vector<runner::MonitorInfo> monitors = {
        {"স্ক্রিন ১", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96}};
    const auto write = [monitors](const std::string& folder, int left) {
        return runner::writeWindowPlacementFile(folder + "/Quillmark/window.json",
                                                {left, 20, left + 1200, 820}, true, monitors);
    };
    c.fill = [write](const std::string& folder) { write(folder, 10); };
    c.read = [](const std::string& folder) {
        Names names;
        const auto saved = runner::readWindowPlacement(folder + "/Quillmark/window.json");
        if (!saved) return names;
        names.insert("version=1");
        names.insert("left=" + std::to_string(saved->rect.left));
        names.insert("top=" + std::to_string(saved->rect.top));
        names.insert("right=" + std::to_string(saved->rect.right));
        names.insert("bottom=" + std::to_string(saved->rect.bottom));
        names.insert(std::string("maximized=") + (saved->maximized ? "true" : "false"));
        names.insert("dpi=" + std::to_string(saved->dpi));
        names.insert("monitor=" + saved->monitor);
        return names;
    };
    // The window closes where it was, no longer maximised.
    c.save = [monitors](const std::string& folder) {
        return runner::writeWindowPlacementFile(folder + "/Quillmark/window.json",
                                                {10, 20, 1210, 820}, false, monitors);
    };
    c.added = "maximized=false";
    c.replaced = "maximized=true";
    return c;
}

// The favourite mouza maps of the home screen's lists, read once per run: each read starts the
// list afresh (the reset removes the file, so its bytes are put back first).
StoreCase favouriteMouzaMaps() {
    StoreCase c;
    c.tag = "mouza_favorites";
    c.name = "favourite mouza maps";
    c.file = std::string(mouzaFavoritesFile).substr(1);
    const auto useFolder = [](const std::string& folder) {
        appServiceSeams().appDataFolder = fixedFolder(folder);
    };
    const auto readAfresh = [useFolder](const std::string& folder) {
        useFolder(folder);
        const std::string path = folder + mouzaFavoritesFile;
        const bool there = fs::exists(path);
        const std::string bytes = readWhole(path);
        settled(resetMouzaFavorites());
        if (there) writeWhole(path, bytes);
        settled(loadMouzaFavorites());
        return favoriteMouzaMaps().value();
    };
    const auto saveOne = [readAfresh](const std::string& folder, const std::string& name) {
        std::vector<MouzaFavorite> list = readAfresh(folder);
        list.insert(list.begin(), MouzaFavorite{"token " + name, name, ""});
        settled(saveMouzaFavorites(list));
        return true;
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* name : {"প্রিয় ১", "favourite \"2\"", "প্রিয় ৩"}) saveOne(folder, name);
    };
    c.read = [readAfresh](const std::string& folder) {
        Names names;
        for (const MouzaFavorite& favorite : readAfresh(folder)) names.insert(favorite.name);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

// The sheet tools' saved texts: one object of name → text.
StoreCase sheetTextPresets() {
    StoreCase c;
    c.tag = "sheet_text_presets";
    c.name = "the sheet tools' saved texts";
    c.file = sheets::textPresetsFileName(sheets::SheetToolKind::rescaler);
    const auto path = [](const std::string& folder) {
        return folder + "/" + sheets::textPresetsFileName(sheets::SheetToolKind::rescaler);
    };
    const auto saveOne = [path](const std::string& folder, const std::string& name) {
        const auto saved = sheets::saveTextPresetAt(path(folder), name, "লেখা " + name);
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return saved.isCompleted(); }));
        return !saved.hasError();
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* name : {"মৌজা", "note \"2\"", "স্বাক্ষর"}) saveOne(folder, name);
    };
    c.read = [path](const std::string& folder) {
        Names names;
        for (const auto& [name, text] : sheets::readTextPresetsAt(path(folder))) names.insert(name);
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

// The easy measuring workspace's display settings: each view setting, each style preset and
// the flag are entries of their own.
StoreCase easyMeasureSettings() {
    using namespace primer_store;
    StoreCase c;
    c.tag = "measure_easy_settings";
    c.name = "the easy measuring workspace's settings";
    c.file = "measure_easy/settings.json";
    c.settings = true;
    const auto path = [](const std::string& folder) {
        return folder + "/measure_easy/settings.json";
    };
    const auto readSettings = [path](const std::string& folder) {
        EasyMeasureSettings settings;
        if (const auto file = readEasySettingsFileAt(path(folder)))
            applyEasySettingsFile(settings, *file);
        return settings;
    };
    const auto write = [path](const std::string& folder, const EasyMeasureSettings& settings) {
        std::filesystem::create_directories(folder + "/measure_easy");
        const auto written = writeEasySettingsFileAt(path(folder), settings);
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return written.isCompleted(); }));
        return !written.hasError();
    };
    c.fill = [write](const std::string& folder) {
        EasyMeasureSettings settings;
        settings.viewSettings = {{"unit", "শতাংশ"}, {"decimals", 3}, {"showLabels", false}};
        settings.userPresets = {Json{{"name", "লাল \"রেখা\""}, {"strokeColor", "#aa0000"}}};
        setEasyDrawStyleConfigured(false);
        write(folder, settings);
    };
    c.read = [readSettings](const std::string& folder) {
        setEasyDrawStyleConfigured(false);
        const EasyMeasureSettings settings = readSettings(folder);
        Names names;
        for (const auto& [key, value] : settings.viewSettings.items())
            names.insert(savedEntryName(key, value));
        if (!settings.userPresets.empty())
            names.insert(savedEntryName("userPresets", Json(settings.userPresets)));
        names.insert(savedEntryName("configured", easyDrawStyleConfigured()));
        return names;
    };
    c.save = [readSettings, write](const std::string& folder) {
        setEasyDrawStyleConfigured(false);
        EasyMeasureSettings settings = readSettings(folder);
        settings.viewSettings[kNewEntry] = 1;
        return write(folder, settings);
    };
    c.added = savedEntryName(kNewEntry, 1);
    return c;
}

// The hand sketch's default dimension style: each value is a setting of its own.
StoreCase sketchDimensionDefaults() {
    StoreCase c;
    c.tag = "sketch_dimension_defaults";
    c.name = "the hand sketch's default dimension style";
    c.file = std::string("hand_sketch/") + sketch::kDimensionDefaultsFile;
    c.settings = true;
    // As the editor's start-up does: the file read, its style taken as the remembered one.
    const auto readStyle = [](const std::string& folder) {
        HandSketchStore store(fixedFolder(folder));
        sketch::defaultDimensionStyle().reset();
        const std::optional<Json> file = settled(store.readDimensionDefaults());
        if (file) settled(sketch::takeDimensionDefaults(store, *file));
        return sketch::defaultDimensionStyle().value_or(
            sketch::SketchDimensionStyle::defaultsFor("dimension"));
    };
    const auto write = [](const std::string& folder, const sketch::SketchDimensionStyle& style) {
        settled(sketch::saveDimensionDefaults(HandSketchStore(fixedFolder(folder)), style));
        return true;
    };
    c.fill = [write](const std::string& folder) {
        sketch::SketchDimensionStyle style = sketch::SketchDimensionStyle::defaultsFor("dimension");
        style.markerStyle = "tick";
        style.lineStyle = "dashed";
        style.labelPosition = "above";
        style.color = "#aa0000";
        style.extensionLines = !style.extensionLines;
        style.labelBackground = !style.labelBackground;
        style.width = 2.5;
        style.fontSize = 17;
        style.offset = 40;
        style.markerSize = 9;
        write(folder, style);
    };
    c.read = [readStyle](const std::string& folder) {
        const Json read = readStyle(folder).toJson();
        const Json defaults = sketch::SketchDimensionStyle::defaultsFor("dimension").toJson();
        Names names;
        for (const auto& [key, value] : read.items()) {
            if (value != defaults[key]) names.insert(savedEntryName(key, value));
        }
        return names;
    };
    c.save = [readStyle, write](const std::string& folder) {
        sketch::SketchDimensionStyle style = readStyle(folder);
        style.fontSize = 21;
        return write(folder, style);
    };
    c.added = savedEntryName("fontSize", Json(21.0));
    c.replaced = savedEntryName("fontSize", Json(17.0));
    return c;
}

// A Print Desk pad's record: its name, source tool, paper and the rest, as the pads list shows
// them. The page open from the pad is saved into it again with another paper: the record read is
// the one written again (its name, its source and the time it was made).
StoreCase printDeskPad() {
    using namespace print_page;
    StoreCase c;
    c.tag = "print_desk_pad";
    c.name = "a Print Desk pad's record";
    const std::string id = "pad-sweep-1";
    c.file = "print_desk/pads/" + id + ".meta.json";
    c.onlyNamed = true;
    const auto pads = [](const std::string& folder) {
        return printDeskPadsFolder(printDeskFolder(folder));
    };
    // The time of each save is not an entry: every save writes it anew.
    const auto namesOf = [](const PdPad& pad) {
        Json record = pad.toJson();
        Json defaults = PdPad().toJson();
        record.erase("updatedAt");
        defaults.erase("updatedAt");
        return namesAwayFrom(record, defaults, false);
    };
    c.fill = [pads, id](const std::string& folder) {
        // A pad made under a known id: the page names it, and its first record holds only that.
        writeWhole(pads(folder) + "/" + id + ".meta.json", Json{{"id", id}}.dump());
        PdDocument page = PdDocument::create();
        page.padId = id;
        page.landscape = true;
        PdPadSaveOptions options;
        options.name = "প্যাড \"১\"";
        options.sourceTool = "freeform";
        options.previewWanted = false;
        savePad(pads(folder), page, options);
    };
    c.read = [pads, namesOf, id](const std::string& folder) {
        Names names;
        for (const PdPad& pad : listPads(pads(folder))) {
            if (pad.id == id) names.merge(namesOf(pad));
        }
        return names;
    };
    c.save = [pads, id](const std::string& folder) {
        PdDocument page = PdDocument::create();
        page.padId = id;
        page.landscape = true;
        page.paper = pdPaperFromName(Json("a3"));
        PdPadSaveOptions options;
        options.previewWanted = false;
        try {
            savePad(pads(folder), page, options);
        } catch (...) {
            return false;
        }
        return true;
    };
    c.added = "paper=\"a3\"";
    return c;
}

// The easy workspace's autosaved work in its work folder: the record ("project.json") beside the
// copies of its maps. Its document's values are the entries, a record inside it one entry (half
// of one is not offered); the autosave's own (when it was saved, until when it is offered, the
// maps it names) are written anew by every save.
StoreCase easyWorkspaceRecord() {
    StoreCase c;
    c.tag = "work_folder_record";
    c.name = "the easy workspace's autosaved record";
    c.file = "measure_easy/autosave/project.json";
    c.onlyNamed = true;
    const auto work = [](const std::string& folder) {
        return workfolders::ToolWorkFolder(folder + "/measure_easy/autosave");
    };
    const auto document = [](const std::optional<primer_store::EasyAutosaveSnapshot>& snapshot) {
        Json read = snapshot ? snapshot->project : Json::object();
        for (const char* own : {"savedAt", "expiresAt", "maps"}) read.erase(own);
        return read;
    };
    const auto readRecord = [work](const std::string& folder) {
        return primer_store::readEasyWorkspaceAutosaveNow(work(folder).folder(),
                                                          mapfolders::currentTimeMs());
    };
    const auto write = [work](const std::string& folder, Json read) {
        workfolders::ToolWorkFolder into = work(folder);
        mapfolders::EasyStoredWorkspace model;
        model.document = std::move(read);
        const auto written = mapfolders::writeEasyWorkspaceAutosave(into, model);
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return written.isCompleted(); }));
        return !written.hasError();
    };
    c.fill = [write](const std::string& folder) {
        write(folder, Json{{"unit", "শতাংশ"},
                           {"title", "জমি \"১\""},
                           {"view", {{"zoom", 2.5}, {"labels", false}}}});
    };
    c.read = [readRecord, document](const std::string& folder) {
        return namesAwayFrom(document(readRecord(folder)), Json::object(), false);
    };
    c.save = [readRecord, document, write](const std::string& folder) {
        Json read = document(readRecord(folder));
        read["dag"] = "১২";
        return write(folder, read);
    };
    c.added = "dag=\"১২\"";
    return c;
}

// The record of the last update check: the time of the check, which each check writes anew.
StoreCase updateState() {
    StoreCase c;
    c.tag = "update_state";
    c.name = "the record of the last update check";
    c.toldAs = "হালনাগাদ খোঁজার রেকর্ড";
    c.file = std::string(kUpdateStateFile).substr(1);
    c.onlyNamed = true;
    c.entries = 1;
    c.savedValueWrittenAnew = true;
    const auto moment = [](std::int64_t ms) {
        return QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODateWithMs).toStdString();
    };
    const auto check = [](const std::string& folder, std::int64_t ms) {
        ServiceUpdateChecker::Collaborators with;
        with.appDataFolder = fixedFolder(folder);
        with.clock = [ms] { return fromEpochMillis(ms); };
        ServiceUpdateChecker checker(with);
        settled(checker.recordUpdateCheck());
        return true;
    };
    c.fill = [check](const std::string& folder) { check(folder, 1767225600123); };
    c.read = [moment](const std::string& folder) {
        Names names;
        const auto last = settled(workfolders::lastUpdateCheckTimeIn(fixedFolder(folder)));
        if (last) names.insert("last_check=" + moment(last->toMSecsSinceEpoch()));
        return names;
    };
    c.save = [check](const std::string& folder) { return check(folder, 1767312000456); };
    c.added = "last_check=" + moment(1767312000456);
    return c;
}

// The desk preferences: how often the refine-settings hint was shown, counted as it shows.
StoreCase deskPreferences() {
    using namespace workfolders;
    StoreCase c;
    c.tag = "desk_prefs";
    c.name = "the desk preferences";
    c.toldAs = "ডেস্কের পছন্দের তথ্য";
    c.file = kDeskPrefsFileName;
    c.onlyNamed = true;
    c.entries = 1;
    c.addedBySave = std::make_shared<std::string>();
    const auto namesOf = [](const DeskPrefs& prefs) {
        Names names;
        for (const auto& [key, value] : prefs.values().items())
            names.insert(key + "=" + value.dump());
        return names;
    };
    c.fill = [](const std::string& folder) {
        DeskPrefs prefs(fixedFolder(folder));
        settled(prefs.setRefineSettingsPeeks(1));
    };
    c.read = [namesOf](const std::string& folder) {
        DeskPrefs prefs(fixedFolder(folder));
        settled(prefs.ensureLoaded());
        return namesOf(prefs);
    };
    // The hint shows once more when the count allows it; the count is written as it shows.
    c.save = [added = c.addedBySave](const std::string& folder) {
        DeskPrefs prefs(fixedFolder(folder));
        settled(prefs.ensureLoaded());
        const bool shows = settled(prefs.takeRefineSettingsPeek());
        const std::string path = folder + "/" + kDeskPrefsFileName;
        if (shows) {
            EXPECT_TRUE(quillmark::testing::pumpUntil(
                [&] { return readJsonText(readWhole(path)) == prefs.values(); }));
        }
        const auto count = prefs.values().find(kRefineSettingsPeeksKey);
        *added = std::string(kRefineSettingsPeeksKey) + "=" +
                 (count == prefs.values().end() ? std::string("none") : count->dump());
        return true;
    };
    return c;
}

// The easy workspace's first-use mark, written when the hint shows (it shows when the mark does
// not read as seen). Its folder is the one the native side names.
StoreCase easyFirstUse() {
    StoreCase c;
    c.tag = "measure_easy_first_use";
    c.name = "the easy workspace's first-use mark";
    c.file = "measure_easy/first-use.json";
    c.onlyNamed = true;
    c.entries = 1;
    c.savedValueWrittenAnew = true;
    const auto inFolder = [](const std::string& folder, const auto& run) {
        quillmark::testing::ScriptedNative native;
        native.reply("quillmark/app_dir", "getFilesDir", embedding::EncodableValue(folder));
        storage::forgetAppDataFolder();
        const auto answer = run();
        storage::forgetAppDataFolder();
        return answer;
    };
    const auto seen = [](bool read) { return read ? Names{"firstUseHintSeen=true"} : Names(); };
    c.fill = [inFolder](const std::string& folder) {
        inFolder(folder, [] {
            settled(easy::markEasyFirstUseSeen());
            return true;
        });
    };
    c.read = [inFolder, seen](const std::string& folder) {
        return inFolder(folder, [&] { return seen(settled(easy::readEasyFirstUseSeen())); });
    };
    c.save = [inFolder](const std::string& folder) {
        return inFolder(folder, [] {
            if (!settled(easy::readEasyFirstUseSeen())) settled(easy::markEasyFirstUseSeen());
            return true;
        });
    };
    c.added = "firstUseHintSeen=true";
    return c;
}

// The fault as it was: a file that is not valid JSON reads as an empty list, and the save writes
// the list back holding only the new entry.
StoreCase plantedFault() {
    StoreCase c;
    c.tag = "planted";
    c.name = "planted: a damaged file read as empty and saved over";
    c.file = "planted.json";
    c.planted = true;
    const auto readList = [](const std::string& folder) {
        const auto value = readJsonText(readWhole(folder + "/planted.json"));
        return value && value->is_object() ? *value : Json::object();
    };
    const auto saveOne = [readList](const std::string& folder, const std::string& name) {
        Json list = readList(folder);
        list[name] = Json{{"data", {{"x", 1}}}};
        writeWhole(folder + "/planted.json", list.dump());
        return true;
    };
    c.fill = [saveOne](const std::string& folder) {
        for (const char* name : {"a", "b", "c"}) saveOne(folder, name);
    };
    c.read = [readList](const std::string& folder) {
        Names names;
        const Json list = readList(folder);
        for (auto it = list.begin(); it != list.end(); ++it) names.insert(it.key());
        return names;
    };
    c.save = [saveOne](const std::string& folder) { return saveOne(folder, kNewEntry); };
    return c;
}

// Every source of the program that writes a file whole (through the whole-file write seam, a
// QSaveFile or a rename of its own), with the files it writes and how each is guarded. A row
// with a sweep tag is swept above by the case of that tag; a new store, or a new writer in a
// source not listed here, fails the check below until it has its row. The stand-in of the web
// service and its accounts file are in the list too: a row's tag is all the sweep needs to take
// in a store once its case is in the table above.
struct RewrittenFile {
    const char* source;
    const char* files;
    const char* sweep;  // the tag of its case above; empty when it is not swept
    const char* guard;  // how a damaged file fares
};

constexpr RewrittenFile kRewrittenFiles[] = {
    {"app/freeform/store/project_store.cpp",
     "freeform/<key>.json: the saved-project index, projects, pictures", "freeform",
     "store helper, UTF-8 mended"},
    {"app/calculators/khatian/khatian_file_store.cpp", "khotian/projects.json, the reporter",
     "khatian", "store helper"},
    {"app/calculators/khatian/khatian_file_store.cpp", "khotian/draft.json", "khatian_draft",
     "store helper; a value that does not read as itself kept aside"},
    {"app/memo/memo_store.cpp", "surveyor-memos.json", "memo", "store helper"},
    {"app/memo/memo_store.cpp", "surveyor-memo-settings.json", "memo_settings",
     "store helper; a value that does not read as itself kept aside"},
    {"app/memo/memo_store.cpp", "surveyor-memo-draft.json", "memo_draft",
     "store helper, settings salvage; a memo cut before its customer keeps its values; a value "
     "that does not read as itself kept aside"},
    {"app/tools/tetrawise/solver/tw_work_files.cpp",
     "tetrawise saved calculations (saves.json, through the work folder's writes)", "tetrawise",
     "store helper"},
    {"app/calculators/converter/land_unit_store.cpp", "land-unit-history.json, the settings",
     "converter", "store helper"},
    {"app/calculators/converter/land_unit_store.cpp", "land-unit-presets.json", "land_unit_presets",
     "store helper; a saved size that is no record kept aside"},
    {"app/calculators/hissa/hissa_store.cpp", "hissa-history.json", "hissa", "store helper"},
    {"app/calculators/hissa/hissa_store.cpp", "hissa-draft.json", "hissa_draft",
     "store helper; a value that does not read as itself kept aside"},
    {"app/maps/archive/mouza_saved_maps.cpp", "mouza-saved.json, mouza-maps/<file>", "mouza_saved",
     "store helper; an entry of the wrong form is kept aside"},
    {"app/shell/prefs/measure_preferences_file.cpp", "tool-settings.json", "tool_settings",
     "store helper; each key on its own"},
    {"app/services/client/measure_defaults_service.cpp",
     "measure_defaults_mine.json; measure_defaults.json (the server's record)",
     "measure_defaults_mine", "store helper, settings salvage; the server cache is fetched again"},
    {"runner/window_placement.cpp", "window.json", "window",
     "a file that does not read is moved aside"},
    {"tools/service_stand_in/service_stand_in.cpp", "the stand-in's accounts file",
     "stand_in_accounts",
     "own reader: a file of which anything does not read is kept aside whole and the records "
     "that read are served (its own damage table, and its sweep below: its accounts read only "
     "through the service)"},
    {"app/shell/settings/local_lists.cpp",
     "recent-tabs.json, tool-favorites.json, mouza-favorites.json", "mouza_favorites",
     "store helper; an element that does not read is kept aside"},
    {"app/export/print_page/model/pd_files.cpp", "print_desk/presets.json", "print_desk_presets",
     "store helper; presets of another shape or a value that does not read as itself kept "
     "aside"},
    {"app/export/print_page/model/pd_files.cpp", "print_desk/state.json", "print_desk_state",
     "store helper; a file that holds no page, or a page value that does not read as itself, "
     "kept aside"},
    {"app/export/print_page/model/pd_files.cpp",
     "print_desk/pads/<id>.meta.json, <id>.json, <id>.png", "print_desk_pad",
     "store helper; a record with a value that does not read as itself kept aside, one whose own "
     "id is spoiled still its file's pad, and the page saved into a pad whose record was lost "
     "keeps the pad's id; the layout is written from the open page"},
    {"app/storage/workfolders/tool_work_folder.cpp",
     "the map tools' project.json and the map copies beside it (the easy workspace, Map Splice, "
     "the Rescaler)",
     "work_folder_record", "store helper; what reads of a damaged record is restored"},
    {"app/tools/tetrawise/solver/tw_work_files.cpp", "tetrawise/autosave.json",
     "tetrawise_autosave", "store helper; work that does not read as itself kept aside"},
    {"app/tools/tetrawise/solver/tw_work_files.cpp", "tetrawise/settings.json",
     "tetrawise_settings", "store helper; a setting that does not read as itself kept aside"},
    {"app/tools/land_measurement/lm_autosave.cpp", "landmeasurement/autosave.json",
     "land_measure_autosave", "store helper; a value that does not read as itself kept aside"},
    {"app/tools/sheet_common/sheet_text_presets.cpp",
     "mapsplice-text-presets.json, rescaler-text-presets.json", "sheet_text_presets",
     "store helper; a value that is not a text is kept aside"},
    {"app/community/reviews/helpful_marks.cpp", "review-helpful.json", "helpful_marks",
     "store helper; a mark or identifier that does not read as itself kept aside"},
    {"app/services/updates/update_checker.cpp", "update_state.json", "update_state",
     "store helper; the one value it holds is the time each check writes anew"},
    {"app/services/updates/push_registration.cpp", "native-push-settings.json", "",
     "written whole from what is live, never read back"},
    {"app/storage/workfolders/desk_prefs.cpp", "desk-prefs.json", "desk_prefs",
     "store helper, its message naming the desk preferences; one count, kept as it reads, the "
     "other keys kept as they are"},
    {"app/storage/tool_stores/hand_sketch_store.cpp", "hand sketch autosave and settings", "",
     "autosave: store helper, the parts before the damage drawn again, a drawing the check "
     "refuses kept aside (its own cut test); the style defaults: swept (the next row)"},
    {"app/tools/hand_sketch/editor/sketch_styles.cpp", "settings/dimension_defaults.json",
     "sketch_dimension_defaults",
     "store helper, settings salvage; a value that does not read as itself kept aside"},
    {"app/storage/primer_store/measure_saving.cpp", "measure-style.json", "",
     "store helper, settings salvage (its own damage test); a damaged one no longer keeps the "
     "project from being offered"},
    {"app/storage/primer_store/easy_restore.cpp", "measure_easy/settings.json",
     "measure_easy_settings", "store helper, settings salvage; a value of another type kept aside"},
    {"app/easy_measure/workspace/easy_first_use.cpp", "measure_easy/first-use.json",
     "measure_easy_first_use", "store helper; one flag, the one its write sets"},
    {"app/tools/map_scrubber/scr_job_folder.cpp", "the scrubber job's state.json and copies",
     "scrubber_job", "store helper; a value that does not read as itself kept aside"},
    {"app/maps/georef/georef_projects.cpp", "the georeferencing projects and their index", "",
     "a project ZIP that does not read is kept aside before a save replaces it; an index is read "
     "through the store helper and its project listed with what reads (their own cut test)"},
    {"app/maps/archive/archive_map_download.cpp", "mouza-drive-keys.json", "mouza_drive_keys",
     "store helper, settings salvage"},
    {"app/maps/archive/mouza_favorites.cpp", "mouza-favorites.json (the service's list)", "",
     "store helper: the file the home screen's favourites keep (swept above), fetched again"},
    {"app/shell/frame/preference_files.cpp", "appearance.txt, the motion preference", "",
     "one word; an unknown word reads as the default"},
    {"app/shell/home_panels/style_hint.cpp", "measure-style-hint-<id>.txt", "",
     "one moment or word"},
    {"app/services/client/client_headers.cpp", "installation_id", "", "one id"},
    {"app/storage/primer_store/pending_file_write.cpp", "<key>.qmk, a project bundle", "",
     "bundle reader"},
    {"app/services/client/app_connections_service.cpp", "app_connections.json", "",
     "server cache, fetched again"},
    {"app/services/client/tool_status_records.cpp", "tool-status.json", "",
     "server cache, fetched again"},
    {"app/services/notices/page_notice_service.cpp", "page-notices.json", "",
     "server cache, fetched again"},
    {"app/services/updates/release_check.cpp", "release_control.json", "",
     "server cache, fetched again"},
    {"app/maps/base_map/map_hub_service.cpp", "map_hub_state.json", "",
     "server cache, fetched again"},
    {"app/maps/base_map/tile_cache.cpp", "map-tiles/index.json and the tiles", "",
     "cache, fetched again"},
    {"app/maps/archive/mouza_archive_client.cpp", "the mouza listing caches", "",
     "server cache, fetched again"},
    {"app/services/account_hub/avatar_picture.cpp", "avatar.jpg", "", "a picture, not read back"},
    {"app/services/updates/update_check_installer.cpp", "the downloaded installer", "",
     "a download, checked before use"},
    {"plugin/desktop/session_sealing.cpp", "auth.dat", "",
     "sealed; only a file no key opens is discarded"},
    {"plugin/files/file_writing.cpp", "the user's own saved files", "", "not read back as a store"},
    {"plugin/pdf/pdf_render.cpp", "rendered pages", "", "an output"},
    {"plugin/pdf/print_device.cpp", "print spool files", "", "an output"},
};

constexpr const char* kWriterWords[] = {
    "writeFileAtomically", "writeFileNow", "queueFileWrite", "writeFileReplacing",
    "replaceFileWhole",    "QSaveFile",    "rename"};

std::string sourceText(const fs::path& path) {
    return readWhole(path.string());
}

// The sources under `root` that write a file whole, as paths relative to it.
std::set<std::string> wholeFileWriters(const fs::path& root) {
    // The seam itself, and the helper's own aside copies, are not stores.
    const std::set<std::string> seam = {
        "app/shell/seams/atomic_file.cpp", "app/shell/seams/atomic_file.h",
        "app/storage/files/file_writes.cpp", "app/storage/files/file_writes.h",
        "app/shell/common/store_file.cpp"};
    const std::regex writes(
        R"(\b(writeFileAtomically|writeFileNow|queueFileWrite|writeFileReplacing|replaceFileWhole)\s*\(|QSaveFile|(std::rename|[^:A-Za-z_]::rename|QFile::rename)\s*\()");
    std::set<std::string> writers;
    for (const char* top : {"app", "runner", "tools", "platform", "plugin"}) {
        const fs::path folder = root / top;
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            if (seam.count(relative)) continue;
            const std::string text = sourceText(entry.path());
            // The search itself is dear: only a source that names a writer at all is searched.
            const bool names =
                std::any_of(std::begin(kWriterWords), std::end(kWriterWords),
                            [&](const char* word) { return text.find(word) != std::string::npos; });
            if (names && std::regex_search(text, writes)) writers.insert(relative);
        }
    }
    return writers;
}

std::set<std::string> unlisted(const std::set<std::string>& writers) {
    std::set<std::string> missing = writers;
    for (const RewrittenFile& row : kRewrittenFiles) missing.erase(row.source);
    return missing;
}

TEST(StoreSweepTable, EveryWriterOfAWholeFileIsInTheTable) {
    const char* root = std::getenv("QM_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "the tests run with the source folder in QM_SOURCE_DIR";
    const std::set<std::string> writers = wholeFileWriters(root);
    for (const RewrittenFile& row : kRewrittenFiles) {
        EXPECT_TRUE(writers.count(row.source))
            << row.source << " is listed but writes no file whole any more (or is gone)";
    }
    for (const std::string& writer : unlisted(writers)) {
        ADD_FAILURE() << writer
                      << " writes a file whole but is not in the sweep's table: add its row, and "
                         "a case when it reads its file back";
    }
}

// The check catches a new store: a source tree with one listed writer and two new ones, one
// through the write seam and one with a rename of its own, fails on exactly the new ones.
TEST(StoreSweepTable, ANewStoreOutsideTheTableIsCaught) {
    QTemporaryDir root;
    const fs::path tree = root.path().toStdString();
    const auto plant = [&](const std::string& relative, const std::string& text) {
        fs::create_directories((tree / relative).parent_path());
        writeWhole((tree / relative).string(), text);
    };
    plant("app/memo/memo_store.cpp", "queueFileWrite(*path, text, {});");
    plant("app/tools/new_tool/new_store.cpp",
          "void save() { writeFileAtomically(folder + \"/new.json\", text); }");
    plant("runner/own_file.cpp", "if (::rename(temp.c_str(), path.c_str()) != 0) return;");
    plant("app/tools/new_tool/not_a_writer.cpp", "bool renamed = library.rename(id, name);");
    EXPECT_EQ(unlisted(wholeFileWriters(tree)),
              (std::set<std::string>{"app/tools/new_tool/new_store.cpp", "runner/own_file.cpp"}));
}

class StoreCutTest : public ::testing::TestWithParam<StoreCase> {
  protected:
    void SetUp() override { quillmark::testing::ensureCoreApp(); }
};

TEST_P(StoreCutTest, ACutFileKeepsWhatReadsAndIsKeptAsideAndNotWrittenOver) {
    const StoreCase& store = GetParam();
    const std::vector<std::string> faults = faultsOf(store, 7);
    if (store.planted) {
        // The checks catch the fault they are there for.
        EXPECT_FALSE(faults.empty());
        const auto said = [&](const std::string& what) {
            return std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
                return fault.find(what) != std::string::npos;
            });
        };
        EXPECT_TRUE(said("complete entries")) << "offered fewer than were complete";
        EXPECT_TRUE(said("damaged files kept aside")) << "nothing kept aside";
        return;
    }
    for (std::size_t i = 0; i < faults.size() && i < 30; ++i)
        ADD_FAILURE() << store.name << ": " << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in all";
    if (store.tells) {
        const std::vector<QString> said = storeNoticesSaid();
        EXPECT_FALSE(said.empty()) << "the user is told";
        // The last damaged file of the sweep was this store's.
        if (!store.toldAs.empty() && !said.empty()) {
            EXPECT_TRUE(said.back().contains(QString::fromStdString(store.toldAs)))
                << said.back().toStdString();
        }
    }
}

// In rows of four, one for each shard of the sweep in CI (the cases follow the table's checks
// and the stand-in's sweep, one a shard), so that each shard's cases take about as long as the
// others'.
std::vector<StoreCase> everyStore() {
    return {memoList(),
            converterHistory(),
            khatianProjects(),
            memoDraft(),
            mouzaSavedList(),
            favouriteMouzaMaps(),
            scrubberJob(),
            landUnitPresets(),
            memoSettings(),
            freeformIndex(),
            ownMeasureDefaults(),
            tetrawiseAutosave(),
            hissaHistory(),
            printDeskState(),
            sketchDimensionDefaults(),
            khatianDraft(),
            landMeasureAutosave(),
            printDeskPad(),
            easyWorkspaceRecord(),
            tetrawiseSaves(),
            mouzaDriveKeys(),
            tetrawiseSettings(),
            easyMeasureSettings(),
            helpfulMarks(),
            measurePreferences(),
            hissaDraft(),
            deskPreferences(),
            easyFirstUse(),
            printDeskPresets(),
            windowPlacement(),
            sheetTextPresets(),
            updateState(),
            plantedFault()};
}

TEST(StoreSweepTable, EverySweptRowHasItsCase) {
    // The stand-in's accounts are swept through the service, by a sweep of their own.
    std::set<std::string> tags = {"stand_in_accounts"};
    for (const StoreCase& store : everyStore()) tags.insert(store.tag);
    for (const RewrittenFile& row : kRewrittenFiles) {
        if (*row.sweep) {
            EXPECT_TRUE(tags.count(row.sweep)) << row.source << ": " << row.sweep;
        }
    }
}

// ---- the stand-in of the web service ----

// The stand-in keeps its accounts in a file of its own, read once at its start: a sign-in writes
// it whole. The file it wrote, with three accounts and their sessions, is cut at every Nth byte
// (and about its structure) and filled with junk; the stand-in started on it serves every account
// that was complete in the cut, keeps every complete session, has the damaged bytes aside before
// its first write, and goes on saving.
const char* const kStandInPassword = "secret-pw";

std::string standInAccount(const std::string& email, const std::string& mobile,
                           const std::string& name) {
    const std::string salt = "0123456789abcdef";
    const std::string hash =
        QCryptographicHash::hash(QByteArray::fromStdString(salt + kStandInPassword),
                                 QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    return Json{{"name", name}, {"email", email},          {"mobile", mobile},
                {"salt", salt}, {"password_sha256", hash}, {"verified", true},
                {"code", ""}}
        .dump();
}

// Signs in at the stand-in; answers the status.
int standInSignIn(const stand_in::ServiceStandIn& standIn, const std::string& identifier) {
    QtHttpClient http(QtHttpClient::Connection::fresh);
    HttpRequest request;
    request.method = "POST";
    request.url = standIn.origin() + "/wp-json/quillmark/v1/auth/login";
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body =
        "identifier=" + QUrl::toPercentEncoding(QString::fromStdString(identifier)).toStdString() +
        "&password=" + kStandInPassword;
    auto reply = http.send(request);
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return reply.isCompleted(); }, 60000));
    return reply.isCompleted() && !reply.hasError() ? reply.value().status : -1;
}

// The records of the list or object that is the value of `key` at the top of `text`.
std::vector<Span> recordsUnder(const std::string& text, const std::string& key) {
    std::vector<Span> records;
    const std::size_t named = text.find("\"" + key + "\"");
    if (named == std::string::npos) return records;
    const std::size_t at = text.find_first_of("[{", named);
    if (at != std::string::npos) containerSpans(text, at, 0, records);
    return records;
}

std::vector<std::string> faultsOfStandInAccounts(std::size_t step) {
    std::vector<std::string> faults;
    QTemporaryDir home;
    const QString folder = home.path();
    const std::string path = (folder + QStringLiteral("/accounts.json")).toStdString();
    std::vector<std::string> said;
    const auto start = [&] {
        return std::make_unique<stand_in::ServiceStandIn>(
            folder, [&](const std::string& line) { said.push_back(line); });
    };
    const std::vector<std::string> emails = {"karim@example.com", "rahim.\"r\"@example.com",
                                             "salma@example.com"};
    writeWhole(path, R"({"accounts": [)" + standInAccount(emails[0], "01711111111", "করিম") + ", " +
                         standInAccount(emails[1], "01722222222", "Rahim \"R\"") + ", " +
                         standInAccount(emails[2], "01733333333", "সালমা") + R"(], "tokens": {}})");
    {
        // The file as the stand-in writes it: its sign-ins write the accounts and their sessions.
        auto standIn = start();
        for (const std::string& email : {emails[0], emails[2]}) {
            if (standInSignIn(*standIn, email) != 200) return {"the sign-in of " + email};
        }
    }
    const std::string whole = readWhole(path);
    const std::optional<Json> intact = readJsonText(whole);
    if (!intact) return {"the stand-in wrote no readable file"};
    const std::vector<Span> accountSpans = recordsUnder(whole, "accounts");
    const std::vector<Span> tokenSpans = recordsUnder(whole, "tokens");
    if (accountSpans.size() != emails.size() || tokenSpans.size() != 4 ||
        (*intact)["accounts"].size() != emails.size() || (*intact)["tokens"].size() != 4) {
        return {"the whole file holds " + std::to_string(accountSpans.size()) + " accounts and " +
                std::to_string(tokenSpans.size()) + " sessions"};
    }

    std::vector<std::pair<std::string, std::string>> damages;
    for (const std::size_t cut : cutsOf(whole, step, 0)) {
        const std::string head = whole.substr(0, cut);
        const std::string at = " at " + std::to_string(cut);
        damages.push_back({"cut" + at, head});
        damages.push_back({"cut and random bytes" + at, head + junkBytes(whole.size() - cut, cut)});
    }
    damages.push_back({"zeros", std::string(whole.size(), '\0')});
    damages.push_back({"random bytes", junkBytes(whole.size(), 7)});
    const auto completeIn = [](const std::vector<Span>& spans, std::size_t cut) {
        std::size_t n = 0;
        while (n < spans.size() && spans[n].end <= cut) ++n;
        return n;
    };

    for (const auto& [label, bytes] : damages) {
        const std::string at = label + ": ";
        for (const auto& entry : fs::directory_iterator(folder.toStdString())) {
            fs::remove_all(entry.path());
        }
        writeWhole(path, bytes);
        const std::size_t cut = label.rfind(" at ") == std::string::npos
                                    ? 0
                                    : std::stoul(label.substr(label.rfind(" at ") + 4));
        const std::size_t accounts = completeIn(accountSpans, cut);
        const std::size_t tokens = completeIn(tokenSpans, cut);
        said.clear();
        auto standIn = start();
        const QString aside = standIn->keptAsidePath();
        if (aside.isEmpty() || readWhole(aside.toStdString()) != bytes) {
            faults.push_back(at + "the damaged file is not kept aside as it was");
        }
        if (said.empty()) faults.push_back(at + "nothing is said of the damaged file");
        // Each complete account signs in (and each sign-in writes the file anew).
        for (std::size_t i = 0; i < accounts; ++i) {
            if (standInSignIn(*standIn, emails[i]) != 200)
                faults.push_back(at + emails[i] + " is not served");
        }
        const std::optional<Json> written = readJsonText(readWhole(path));
        if (!written || !written->is_object()) {
            faults.push_back(at + "the stand-in wrote no readable file");
            continue;
        }
        const Json& writtenAccounts = (*written)["accounts"];
        for (std::size_t i = 0; i < accounts; ++i) {
            const Json& record = (*intact)["accounts"][i];
            const bool kept =
                writtenAccounts.is_array() &&
                std::any_of(writtenAccounts.begin(), writtenAccounts.end(), [&](const Json& a) {
                    return a.value("email", "") == record["email"] &&
                           a.value("password_sha256", "") == record["password_sha256"] &&
                           a.value("name", "") == record["name"];
                });
            if (!kept) faults.push_back(at + emails[i] + " is not in the file it wrote");
        }
        for (std::size_t i = 0; i < tokens; ++i) {
            const std::string& token = tokenSpans[i].key;
            if (!(*written)["tokens"].contains(token) ||
                (*written)["tokens"][token] != (*intact)["tokens"][token]) {
                faults.push_back(at + "the session " + token + " is lost");
            }
        }
        if (aside.isEmpty() || readWhole(aside.toStdString()) != bytes) continue;
        standIn.reset();
        if (readWhole(aside.toStdString()) != bytes)
            faults.push_back(at + "the damaged bytes kept aside were written over");
    }
    return faults;
}

TEST(StandInAccountsSweep, ACutAccountsFileServesEveryCompleteAccountAndKeepsItsBytesAside) {
    quillmark::testing::ensureCoreApp();
    const std::vector<std::string> faults = faultsOfStandInAccounts(11);
    for (std::size_t i = 0; i < faults.size() && i < 30; ++i) ADD_FAILURE() << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in all";
}

// A valid file of an older or smaller shape: the values it has are the store's, and those it has
// not are filled with their defaults by the store's reader. None of it is lost when the store
// writes its record back, so nothing is kept aside and the user is told nothing; a value in it
// of another type still is kept aside.
struct ShapeCase {
    const char* tag;   // the store, as in the sweep
    const char* text;  // the whole file
    bool keptAside;    // whether a value in it does not read as itself
    // A file the store's record goes with (a pad's layout, a job's copy of its map), relative
    // to the folder, when it needs one.
    const char* beside = nullptr;
};

const ShapeCase kShapeCases[] = {
    {"memo_settings", R"({"profile":{"name":"সার্ভেয়ার"},"defaultProfileId":"custom"})", false},
    {"memo_settings", R"({"profile":{"title":"আমিন","phone":"০১৭০০"}})", false},
    {"memo_settings", R"({"customPresets":[{"id":"c1","name":"মাপ","fee":500}]})", false},
    {"memo_settings", R"({"profile":{"name":7}})", true},
    {"memo_draft", R"({"id":"memo-7","memo":{"memoNo":"৭","customer":{"name":"গ্রাহক"}}})", false},
    {"memo_draft", R"({"memo":{"schedule":{"mouza":"মৌজা"},"scheduleEnabled":true}})", false},
    {"memo_draft", R"({"memo":{"customer":{"name":["গ্রাহক"]}}})", true},
    {"khatian_draft", R"({"location":{"mouza":"মৌজা"},"activeFormat":2})", false},
    {"khatian_draft", R"({"location":{"mouza":5}})", true},
    {"tetrawise_autosave", R"({"sides":{"N":10.5},"viewSettings":{"showAngle":true}})", false},
    {"tetrawise_autosave", R"({"currentStep":3,"tieLine":{"corner":"A"}})", false},
    {"tetrawise_autosave", R"({"sides":{"N":"দশ"},"currentStep":3})", true},
    {"tetrawise_settings", R"({"edgeSize":14})", false},
    {"land_measure_autosave", R"({"snap":true})", false},
    {"print_desk_presets", R"({"user":{"title":[{"id":"t1","text":"শিরোনাম"}]}})", false},
    {"print_desk_presets", R"({"defaults":{"scale":"1:2000"},"onboarded":true})", false},
    {"helpful_marks", R"({"ids":[101,2024]})", false},
    {"hissa_draft", R"({"share":"১/২"})", false},
    {"sketch_dimension_defaults", R"({"color":"#aa0000"})", false},
    {"measure_easy_settings", R"({"viewSettings":{"unit":"শতাংশ"}})", false},
    {"tool_settings", R"({"decimals":4})", false},
    {"measure_defaults_mine", R"({"state":"reset","line_width_scale":1.5})", false},
    {"mouza_favorites", R"([{"token":"t","name":"প্রিয়"}])", false},
    {"sheet_text_presets", R"({"মৌজা":"লেখা"})", false},
    {"scrubber_job", R"({"filename":"নকশা.pdf","file":"source.pdf","recipe":{"dpi":300}})", false,
     "source.pdf"},
    {"scrubber_job", R"({"filename":"নকশা.pdf","file":"source.pdf","recipe":{"dpi":"৩০০"}})", true,
     "source.pdf"},
    {"print_desk_state", R"({"elements":[],"paper":"a3","landscape":true})", false},
    {"print_desk_pad", R"({"id":"pad-sweep-1","name":"প্যাড","createdAt":"2025-03-01T10:20:30Z"})",
     false, "print_desk/pads/pad-sweep-1.json"},
    {"print_desk_pad", R"({"id":"pad-sweep-1","name":"প্যাড","landscape":"yes"})", true,
     "print_desk/pads/pad-sweep-1.json"},
    {"print_desk_pad", R"({"id":17,"name":"প্যাড","sourceTool":"freeform"})", true,
     "print_desk/pads/pad-sweep-1.json"},
};

void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << shape.tag << ": " << shape.text;
}

std::string shapeCaseName(const ::testing::TestParamInfo<ShapeCase>& info) {
    return std::string(info.param.tag) + "_" + std::to_string(info.index);
}

class StoreShapeTest : public ::testing::TestWithParam<ShapeCase> {
  protected:
    void SetUp() override { quillmark::testing::ensureCoreApp(); }
};

TEST_P(StoreShapeTest, AFileOfAnOlderOrSmallerShapeIsReadWithoutAlarm) {
    const ShapeCase& shape = GetParam();
    std::optional<StoreCase> found;
    for (StoreCase& store : everyStore()) {
        if (store.tag == std::string(shape.tag)) found = std::move(store);
    }
    ASSERT_TRUE(found.has_value()) << shape.tag;
    QTemporaryDir disk;
    const std::string folder = disk.path().toStdString();
    const std::string path = (fs::path(folder) / found->file).string();
    fs::create_directories(fs::path(path).parent_path());
    writeWhole(path, shape.text);
    if (shape.beside) writeWhole((fs::path(folder) / shape.beside).string(), "{}");
    const std::vector<QString> saidBefore = storeNoticesSaid();
    const Names offered = found->read(folder);
    const bool told = storeNoticesSaid() != saidBefore;
    const std::vector<std::string> aside = asideFiles(folder, found->file);
    if (shape.keptAside) {
        ASSERT_EQ(aside.size(), 1u) << shape.text;
        EXPECT_EQ(readWhole(aside[0]), shape.text);
        EXPECT_TRUE(told);
        // What reads of it is offered all the same.
        EXPECT_FALSE(offered.empty()) << shape.text << ": nothing of it is offered";
        return;
    }
    EXPECT_TRUE(aside.empty()) << shape.text << " is kept aside";
    EXPECT_FALSE(told) << shape.text << ": the user is told of a damaged file";
    EXPECT_FALSE(storeFileHeld(path));
    // A store may write its file as it reads it (an identifier made anew): every value of the
    // file is still in it.
    const std::optional<Json> before = readJsonText(shape.text);
    const std::optional<Json> now = readJsonText(readWhole(path));
    ASSERT_TRUE(before && now && before->type() == now->type()) << readWhole(path);
    if (before->is_array()) {
        for (const Json& item : *before) {
            EXPECT_NE(std::find(now->begin(), now->end(), item), now->end())
                << item.dump() << " is not kept";
        }
    }
    if (before->is_object()) {
        for (const auto& [key, value] : before->items()) {
            EXPECT_TRUE(now->contains(key) && (*now)[key] == value) << key << " is not kept";
        }
    }
    EXPECT_FALSE(offered.empty()) << shape.text << ": nothing of it is offered";
}

INSTANTIATE_TEST_SUITE_P(OlderShapes, StoreShapeTest, ::testing::ValuesIn(kShapeCases),
                         shapeCaseName);

INSTANTIATE_TEST_SUITE_P(EveryStore, StoreCutTest, ::testing::ValuesIn(everyStore()),
                         [](const ::testing::TestParamInfo<StoreCase>& info) {
                             return std::string(info.param.tag);
                         });

}  // namespace
}  // namespace quillmark
