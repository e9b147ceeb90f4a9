// Every store that reads its file and writes it back, with that file cut short: each store writes
// its own file holding three entries, the file is cut at every position (every Nth for the larger
// ones, with the bytes of the structure always among the cuts: the start, inside a key, inside an
// entry, the end of each entry, the end), and then the store reads and saves once more. Whatever
// was complete in the cut is offered and is still there after the save, the damaged bytes lie
// aside whole under a name of their own, and the save does not write over them. A store that
// reads a damaged file as empty and saves over it (planted here) fails every one of these checks.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "calculators/converter/land_unit_store.h"
#include "calculators/converter/land_units.h"
#include "calculators/hissa/hissa_calculation.h"
#include "calculators/hissa/hissa_store.h"
#include "calculators/khatian/khatian_file_store.h"
#include "freeform/store/project_index.h"
#include "freeform/store/project_store.h"
#include "memo/memo_store.h"
#include "shell/common/json_reader.h"
#include "shell/common/store_file.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/store_saves.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/tetrawise/screens/tw_saved_calcs.h"
#include "tools/tetrawise/solver/tw_work_files.h"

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
    bool planted = false;  // the faulty store of the negative control
};

// Where each entry of the top-level container ends: the offset just past its value, found by
// matching brackets outside strings. Entries are objects or lists.
std::vector<std::size_t> entryEnds(const std::string& text) {
    std::vector<std::size_t> ends;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
            if (depth == 1) ends.push_back(i + 1);
        }
    }
    return ends;
}

// The cuts: every `step`th position, and around every byte where the structure turns (quotes,
// brackets, colons, commas), so the start, keys, entries and their ends are always cut.
std::vector<std::size_t> cutsOf(const std::string& text, std::size_t step) {
    std::set<std::size_t> cuts;
    for (std::size_t at = 0; at < text.size(); at += step) cuts.insert(at);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
            if (i > 0 && i % 7 == 0) cuts.insert(i - 1);
            if (i % 3 == 0) cuts.insert(i);
            if (i % 5 == 0) cuts.insert(i + 1);
        }
    }
    for (const std::size_t end : entryEnds(text)) {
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

// Runs the cuts of one store and answers what went wrong, one line a fault.
std::vector<std::string> faultsOf(const StoreCase& store, std::size_t step) {
    std::vector<std::string> faults;
    QTemporaryDir root;
    const std::string folder = root.path().toStdString();
    store.fill(folder);
    const std::string path = (fs::path(folder) / store.file).string();
    const std::string whole = readWhole(path);
    if (whole.empty()) return {"the store wrote no file"};
    const Names all = store.read(folder);
    if (all.size() != 3)
        return {"the whole file offers " + std::to_string(all.size()) + " entries"};
    // The entries in file order, by where each one ends.
    std::vector<std::size_t> ends = entryEnds(whole);
    if (ends.size() != 3) return {"the file holds " + std::to_string(ends.size()) + " entries"};

    for (const std::size_t cut : cutsOf(whole, step)) {
        const std::string at = "cut at " + std::to_string(cut) + ": ";
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
        fs::create_directories(fs::path(path).parent_path());
        const std::string bytes = whole.substr(0, cut);
        writeWhole(path, bytes);

        // The entries that end inside the cut are complete in it.
        std::size_t complete = 0;
        while (complete < ends.size() && ends[complete] <= cut) ++complete;

        const Names offered = store.read(folder);
        if (offered.size() < complete) {
            faults.push_back(at + "offers " + std::to_string(offered.size()) + " of the " +
                             std::to_string(complete) + " complete entries");
        }
        for (const std::string& name : offered) {
            if (!all.count(name)) faults.push_back(at + "offers an entry never saved: " + name);
        }
        const std::vector<std::string> aside = asideFiles(folder, store.file);
        if (aside.size() != 1) {
            faults.push_back(at + std::to_string(aside.size()) + " damaged files kept aside");
        } else if (readWhole(aside[0]) != bytes) {
            faults.push_back(at + "the damaged file kept aside is not the cut file");
        }

        if (!store.save(folder)) {
            faults.push_back(at + "the save after the read failed");
            continue;
        }
        const Names after = store.read(folder);
        if (!after.count(kNewEntry)) faults.push_back(at + "the saved entry is not there");
        std::size_t kept = 0;
        for (const std::string& name : offered) kept += after.count(name);
        if (kept != offered.size())
            faults.push_back(at + "the save lost entries that were offered");
        if (after.size() < complete + 1) {
            faults.push_back(at + "after the save " + std::to_string(after.size()) +
                             " entries for " + std::to_string(complete) +
                             " complete ones and the new one");
        }
        const std::vector<std::string> stillAside = asideFiles(folder, store.file);
        if (stillAside.size() != 1 || readWhole(stillAside[0]) != bytes) {
            faults.push_back(at + "the save wrote over the damaged bytes");
        }
        if (faults.size() > 20) break;
    }
    return faults;
}

// ---- the stores ----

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
    for (const std::string& fault : faults) ADD_FAILURE() << store.name << ": " << fault;
    EXPECT_FALSE(storeNoticesSaid().empty()) << "the user is told";
}

INSTANTIATE_TEST_SUITE_P(EveryStore, StoreCutTest,
                         ::testing::Values(freeformIndex(), khatianProjects(), memoList(),
                                           tetrawiseSaves(), converterHistory(), hissaHistory(),
                                           plantedFault()),
                         [](const ::testing::TestParamInfo<StoreCase>& info) {
                             return std::string(info.param.tag);
                         });

}  // namespace
}  // namespace quillmark
