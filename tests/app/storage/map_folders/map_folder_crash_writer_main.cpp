// Saves the autosave folder of the easy workspace ("easy") or of Map Splice ("splice") over and
// over until it is killed, changing its maps before every save the way users do: a map deleted,
// two maps swapping places, a map replaced by another file, a map added. Every map is named
// "L<n>" in the record and its file starts with "map L<n>", so a reader can tell whether each
// place shows its own map. Arguments: mode, folder, seed. Writes one byte to its standard output
// once the first save has started.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "storage/map_folders/map_tool_autosave.h"
#include "storage/workfolders/autosave_chain.h"

using namespace quillmark;
using namespace quillmark::mapfolders;

namespace {

// `prefix` followed by `n`, built by appending: GCC's optimiser warns of an overlapping copy in
// the insert that a literal's `+` with a temporary string makes (a false alarm, but a loud one).
std::string numbered(const char* prefix, long long n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// The copy is large enough that writing it takes a while, so kills land inside writes too.
SourceBytes mapBytes(long long uid) {
    std::string text = numbered("map L", uid) + "\n";
    text.resize(96 * 1024, static_cast<char>('a' + uid % 26));
    return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

class MemorySource : public MapSource {
  public:
    explicit MemorySource(long long uid) : bytes_(mapBytes(uid)) {}
    std::string fileName() const override { return "scan.png"; }
    SourceBytes bytes() const override { return bytes_; }
    bool isPdf() const override { return false; }
    bool isTiff() const override { return false; }
    int page() const override { return 1; }
    int previewWidth() const override { return 1; }
    int previewHeight() const override { return 1; }
    std::vector<std::uint8_t> rgba(int w, int h) const override {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 0);
    }
    void close() override {}

  private:
    SourceBytes bytes_;
};

struct Map {
    long long id = 0;   // the sheet id (Map Splice); stays when the sheet's file is replaced
    long long uid = 0;  // which file the map shows
    std::shared_ptr<MemorySource> source;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    QCoreApplication app(argc, argv);
    const std::string mode = argv[1];
    const bool easy = mode == "easy";
    ToolWorkFolder folder(argv[2]);
    const long long seed = std::stoll(argv[3]);
    std::mt19937 random(static_cast<unsigned>(seed));
    // Files of this run never share a name in the record with those of an earlier run.
    long long nextUid = seed * 100000;
    long long nextId = 1;
    std::vector<Map> maps;
    const auto newMap = [&](long long id) {
        const long long uid = ++nextUid;
        return Map{id, uid, std::make_shared<MemorySource>(uid)};
    };
    for (int i = 0; i < 3; ++i) maps.push_back(newMap(nextId++));

    const auto change = [&] {
        std::uniform_int_distribution<int> pick(0, 3);
        const auto at = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };
        switch (pick(random)) {
            case 0:  // delete
                if (maps.size() > 1) maps.erase(maps.begin() + static_cast<long>(at(maps.size())));
                break;
            case 1:  // reorder
                if (maps.size() > 1) std::swap(maps[at(maps.size())], maps[at(maps.size())]);
                break;
            case 2: {  // replace a map's file, in the same place
                Map& map = maps[at(maps.size())];
                map = newMap(map.id);
                break;
            }
            default:  // add
                if (maps.size() < 4) maps.push_back(newMap(nextId++));
                break;
        }
    };

    bool announced = false;
    workfolders::AutosaveChain chain({}, [&]() -> std::optional<workfolders::AutosaveSnapshot> {
        change();
        if (easy) {
            auto model = std::make_shared<EasyStoredWorkspace>();
            model->document = nlohmann::ordered_json{{"version", "qme-v2"}};
            for (const Map& map : maps) {
                MapImageLayer layer;
                layer.source = map.source;
                layer.name = numbered("L", map.uid);
                model->layers.push_back(std::move(layer));
            }
            return workfolders::AutosaveSnapshot{
                std::nullopt,
                [&folder, model] { return writeEasyWorkspaceAutosave(folder, *model); }};
        }
        auto project = std::make_shared<SheetToolProject>();
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (const Map& map : maps) {
            entries.push_back({{"id", map.id},
                               {"name", numbered("L", map.uid)},
                               {"source", {{"name", "scan.png"}}}});
            project->sheets.push_back({map.id, SheetSourceFile{map.source->bytes(), "image/png"}});
        }
        project->document = {{"format", "quillmark-mapsplice"},
                             {"schemaVersion", 1},
                             {"maps", std::move(entries)},
                             {"annotations", nlohmann::ordered_json::array()}};
        return workfolders::AutosaveSnapshot{
            std::nullopt, [&folder, project] { return writeSpliceAutosave(folder, *project); }};
    });
    std::function<void()> again = [&] {
        chain.saveNow().then([&] { QTimer::singleShot(0, again); });
        if (!announced) {
            announced = true;
            const char ready = 'r';
            if (::write(STDOUT_FILENO, &ready, 1) != 1) return;
        }
    };
    QTimer::singleShot(0, again);
    return app.exec();
}
