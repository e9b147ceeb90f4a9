#include "tools/land_measurement/lm_autosave.h"

#include <chrono>

#include "shell/common/json_reader.h"
#include "shell/common/store_file.h"
#include "shell/enums/enum_names.h"
#include "storage/files/file_writes.h"
#include "storage/workfolders/autosave_chain.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::landmeasure {

using namespace std::chrono_literals;

std::string landMeasureFolder(const std::string& appData) {
    return workfolders::toolFolderPath(appData, {workfolders::kLandMeasurementFolder});
}

std::optional<LandMeasureDocument> landMeasureFromText(std::string_view text) {
    const auto value = readJsonText(text);
    if (!value || !value->is_object()) return std::nullopt;
    return LandMeasureDocument::fromJson(*value);
}

namespace {

using Json = nlohmann::ordered_json;

// Whether the work read from `stored` keeps every value of it. Some members are settled by the
// reader's own rules rather than lost: the step follows the corners and a fresh calculation, the
// triangulation restarts when the rebuilt plan has fewer, and a curved side without its numbers
// takes their defaults. Only a value the reader does not understand counts as damage.
bool readsAsItself(const Json& stored, const Json& written) {
    if (!stored.is_object() || !written.is_object()) return membersReadBack(stored, written);
    Json rest = stored;
    if (const auto phase = rest.find("phase"); phase != rest.end() && phase->is_string() &&
                                               enumFromName<LandPhase>(phase->get<std::string>())) {
        rest.erase("phase");
    }
    if (const auto index = rest.find("triangulationIndex");
        index != rest.end() && index->is_number_integer()) {
        rest.erase("triangulationIndex");
    }
    if (const auto curves = rest.find("curves"); curves != rest.end() && curves->is_object()) {
        const auto back = written.find("curves");
        if (back == written.end() || !back->is_object()) return false;
        for (const auto& [side, curve] : curves->items()) {
            const auto again = back->find(side);
            if (again == back->end() || !membersReadBack(curve, *again)) return false;
        }
        rest.erase("curves");
    }
    return membersReadBack(rest, written);
}

}  // namespace

std::optional<LandMeasureDocument> readLandMeasureAutosave(const std::string& folder) {
    try {
        // A damaged autosave is moved aside with a word to the user before the next autosave
        // takes its name; what still reads of it is offered.
        const std::string path = workfolders::folderFile(folder, kLandAutosaveFileName);
        const QString what = QStringLiteral("জমি মাপের স্বয়ংক্রিয়ভাবে সংরক্ষিত কাজ");
        const StoreFileRead read = readStoreFile(path, StoreShape::object, what);
        if (!read.value) return std::nullopt;
        std::optional<LandMeasureDocument> document = LandMeasureDocument::fromJson(*read.value);
        // A value the work does not read as itself would be lost by the next autosave, which
        // writes the work whole: the file as it was is kept aside first.
        if (document && read.state == StoreFileRead::State::whole &&
            !readsAsItself(*read.value, writeLandMeasureAutosave(*document))) {
            keepStoreFileAside(path, what);
        }
        return document;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LandMeasureAutosave::LandMeasureAutosave(std::function<const LandMeasureDocument&()> document)
    : document_(std::move(document)) {
    workfolders::AutosaveOptions options;
    options.debounce = 700ms;
    options.chained = true;
    options.forgetFingerprintOnFailure = true;
    chain_ = std::make_unique<workfolders::AutosaveChain>(
        options, [this]() -> std::optional<workfolders::AutosaveSnapshot> {
            if (!folder_) return std::nullopt;
            std::string text = landMeasureText(document_());
            const std::string target = workfolders::folderFile(*folder_, kLandAutosaveFileName);
            return workfolders::AutosaveSnapshot{
                text, [target, text] { return storage::writeFileReplacing(target, text); }};
        });
}

LandMeasureAutosave::~LandMeasureAutosave() = default;

void LandMeasureAutosave::setFolder(std::optional<std::string> folder) {
    folder_ = std::move(folder);
}

void LandMeasureAutosave::setLastWrittenText(std::optional<std::string> text) {
    chain_->setInitialFingerprint(std::move(text));
}

void LandMeasureAutosave::markChanged() {
    chain_->changed();
}

bool LandMeasureAutosave::holdsUnsavedWork() const {
    return chain_->holdsUnsavedWork();
}

framework::Future<void> LandMeasureAutosave::schedule() {
    return chain_->saveNow();
}

void LandMeasureAutosave::lifecycleChanged(framework::AppLifecycleState state) {
    chain_->lifecycleChanged(state);
}

framework::Future<void> LandMeasureAutosave::close() {
    return chain_->close();
}

std::optional<std::string> LandMeasureAutosave::lastWrittenText() const {
    return chain_->lastFingerprint();
}

framework::Future<void> LandMeasureAutosave::pending() const {
    return chain_->pending();
}

int LandMeasureAutosave::writesStarted() const {
    return chain_->writesStarted();
}

bool LandMeasureAutosave::debouncing() const {
    return chain_->debouncing();
}

LandStartUp startLandMeasure(const std::optional<std::string>& folder, bool openedByFreeform) {
    LandStartUp start;
    if (openedByFreeform) {
        start.document.fromFreeform = true;
    } else if (folder) {
        if (auto restored = readLandMeasureAutosave(*folder);
            restored && !restored->points.empty()) {
            start.document = std::move(*restored);
            start.message = kLandRestoredMessage;
        }
    }
    start.document.fromFreeform = openedByFreeform;
    if (!start.message && start.document.phase == LandPhase::drawing &&
        start.document.points.empty())
        start.message = kLandPlaceCornersMessage;
    return start;
}

framework::Future<void> scheduleLandMeasureAutosave(LandMeasureAutosave& autosave) {
    return autosave.schedule();
}

}  // namespace quillmark::landmeasure
