// The autosave of the easy workspace and of Map Splice, killed at random moments while maps are
// deleted, reordered, replaced and added between saves: after every kill the folder reads back,
// through the tools' own readers, as one whole record in which every map has its file and every
// place shows the map that the record put there.

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "map_folders_support.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "storage/map_folders/sheet_tool_restore.h"
#include "storage/primer_store/easy_restore.h"
#include "tests/app/storage/files/kill_test_support.h"
#include "tests/support/built_files.h"

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

namespace {

// "L<n>" of a map file ("map L<n>\n..."), or the file's first bytes when it is none.
std::string mapOfFile(const std::vector<std::uint8_t>& bytes) {
    const std::string head(
        bytes.begin(), bytes.begin() + static_cast<long>(std::min<std::size_t>(bytes.size(), 40)));
    const auto end = head.find('\n');
    if (head.rfind("map ", 0) != 0 || end == std::string::npos) return "<" + head + ">";
    return head.substr(4, end - 4);
}

struct KillRun {
    int rounds = 0;
    int recordsSeen = 0;
};

// Kills the writer in `mode` over and over; `check` reads the folder after each kill and answers
// whether a record was there.
template <class Check>
KillRun killRepeatedly(const std::string& mode, const std::string& folder, Check check) {
    std::mt19937 random(20270105);
    std::uniform_int_distribution<int> delayMicros(0, 60000);
    KillRun run;
    const auto started = std::chrono::steady_clock::now();
    for (; run.rounds < 60; ++run.rounds) {
        if (run.rounds >= 30 &&
            std::chrono::steady_clock::now() - started > std::chrono::seconds(8))
            break;
        const auto killed =
            runUntilKilled({quillmark::build_output::builtFile(QM_MAP_FOLDER_CRASH_WRITER), mode,
                            folder, std::to_string(run.rounds + 1)},
                           std::chrono::microseconds(delayMicros(random)));
        EXPECT_TRUE(killed && killed->announced) << "the writer did not start";
        if (!killed || !killed->announced) break;
        if (check(run.rounds)) ++run.recordsSeen;
        if (::testing::Test::HasFailure()) break;
    }
    return run;
}

}  // namespace

TEST(MapFolderCrash, EasyWorkspaceEveryPlaceShowsItsOwnMap) {
    TemporaryHome home;
    const std::string folder = home.path() + "/measure_easy/autosave";
    const KillRun run = killRepeatedly("easy", folder, [&](int round) {
        const Json raw = Json::parse(readWhole(folder + "/project.json"), nullptr, false);
        if (!std::filesystem::exists(folder + "/project.json")) return false;
        EXPECT_TRUE(raw.is_object()) << "torn record after kill " << round;
        const auto restored = primer_store::readEasyWorkspaceAutosaveNow(folder, 0);
        EXPECT_TRUE(restored.has_value()) << "no restore after kill " << round;
        if (!raw.is_object() || !restored) return true;
        const Json& maps = raw.at("maps");
        // The reader leaves out places whose file is gone; none may be gone.
        EXPECT_EQ(restored->maps.size(), maps.size()) << "a map lost its file after kill " << round;
        for (std::size_t i = 0; i < std::min(maps.size(), restored->maps.size()); ++i) {
            EXPECT_EQ(mapOfFile(restored->maps[i].bytes), maps[i].at("name").get<std::string>())
                << "place " << i << " shows another map after kill " << round << " ("
                << maps[i].at("file").get<std::string>() << ")";
        }
        return true;
    });
    EXPECT_GT(run.recordsSeen, run.rounds / 2) << "few kills left a record to check";
}

TEST(MapFolderCrash, MapSpliceEverySheetShowsItsOwnFile) {
    ensureCoreApp();
    TemporaryHome home;
    const std::string folder = home.path() + "/mapsplice/autosave";
    const KillRun run = killRepeatedly("splice", folder, [&](int round) {
        if (!std::filesystem::exists(folder + "/project.json")) return false;
        auto read = settle(mapfolders::readSheetToolFolder(folder));
        EXPECT_TRUE(read.value().has_value()) << "no restore after kill " << round;
        if (!read.value()) return true;
        const mapfolders::RestoredSheetFolder& restored = *read.value();
        EXPECT_TRUE(restored.missing.empty())
            << restored.missing.front() << " after kill " << round;
        const Json& maps = restored.document.at("maps");
        EXPECT_EQ(restored.sources.size(), maps.size());
        for (const Json& entry : maps) {
            const auto id = entry.at("id").get<std::int64_t>();
            const auto source = restored.sources.find(id);
            if (source == restored.sources.end()) continue;
            EXPECT_EQ(mapOfFile(*source->second.bytes), entry.at("name").get<std::string>())
                << "sheet " << id << " shows another file after kill " << round;
            EXPECT_EQ(source->second.mediaType, "image/png");
        }
        return true;
    });
    EXPECT_GT(run.recordsSeen, run.rounds / 2) << "few kills left a record to check";
}
