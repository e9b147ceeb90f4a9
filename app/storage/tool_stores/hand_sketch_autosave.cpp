#include "storage/tool_stores/hand_sketch_autosave.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "storage/workfolders/autosave_chain.h"

namespace quillmark {

using namespace std::chrono_literals;

struct HandSketchAutosave::Shared {
    explicit Shared(HandSketchStore s) : store(std::move(s)) {}
    HandSketchStore store;
    std::shared_ptr<const std::string> photo;
    std::optional<std::string> lastPhotoName;
    bool autosaveExists = false;
    bool open = true;
    framework::ValueNotifier<std::string> status{kSketchAutosaveOnStatus};
};

HandSketchAutosave::HandSketchAutosave(HandSketchStore store, HandSketchEditorHooks hooks)
    : shared_(std::make_shared<Shared>(std::move(store))), hooks_(std::move(hooks)) {
    workfolders::AutosaveOptions options;
    options.debounce = 500ms;
    // One save at a time: a save's photo clean-up never runs between another save's photo and
    // the record that names it.
    options.chained = true;
    options.saves = shared_->store.saves();
    chain_ = std::make_unique<workfolders::AutosaveChain>(
        options, [this]() -> std::optional<workfolders::AutosaveSnapshot> {
            if (!hooks_.sketch) return std::nullopt;
            // A copy, written to JSON and read back, so later edits do not reach this save.
            auto copy = SketchDocument::fromJson(hooks_.sketch().toJson());
            if (!copy) return std::nullopt;
            auto shared = shared_;
            auto owned = std::make_shared<SketchDocument>(std::move(*copy));
            return workfolders::AutosaveSnapshot{
                std::nullopt, [shared, owned] { return saveCopy(shared, owned); }};
        });
}

HandSketchAutosave::~HandSketchAutosave() {
    shared_->open = false;
}

// Writes the photo when its name changed since the last one written, then the copy, then files
// it as a project when it holds anything. The photo goes first so that no record on disk ever
// names a photo that is not there yet (a crash in between leaves at most an unnamed photo, which
// the next clean-up removes).
framework::Future<void> HandSketchAutosave::saveCopy(std::shared_ptr<Shared> shared,
                                                     std::shared_ptr<SketchDocument> copy) {
    framework::Future<void> photo = framework::readyFuture();
    const auto name = copy->underlayFile();
    if (shared->photo && name && name != shared->lastPhotoName) {
        photo = shared->store.writeImage(*name, *shared->photo).then([shared, name] {
            shared->lastPhotoName = name;
        });
    }
    return photo.then([shared, copy] { return shared->store.writeAutosave(*copy); })
        .then([shared, copy]() -> framework::Future<void> {
            if (!copy->hasContent()) return framework::readyFuture();
            return shared->store.saveProject(*copy).then([](const std::vector<std::string>&) {});
        })
        .then([shared] {
            shared->autosaveExists = true;
            shared->status.setValue(kSketchSavedStatus);
        })
        .catchError([shared](std::exception_ptr error) {
            shared->status.setValue(kSketchAutosaveOnStatus);
            std::rethrow_exception(error);  // the chain swallows it; nothing else is shown
        });
}

void HandSketchAutosave::scheduleAutosave() {
    if (busy_) return;
    chain_->changed();
}

void HandSketchAutosave::cancelScheduled() {
    chain_->cancelPending();
}

framework::Future<void> HandSketchAutosave::autosave() {
    return chain_->saveNow();
}

void HandSketchAutosave::lifecycleChanged(framework::AppLifecycleState state,
                                          bool editorPageShown) {
    if (!editorPageShown) return;
    chain_->lifecycleChanged(state);
}

framework::Future<void> HandSketchAutosave::close(bool editorPageShown) {
    if (editorPageShown && chain_->debouncing()) return chain_->close();
    return chain_->stop();
}

framework::Future<void> HandSketchAutosave::loadStartState() {
    auto shared = shared_;
    auto hooks = hooks_;
    return shared->store.hasAutosave().then([shared, hooks](bool exists) {
        return shared->store.readDimensionDefaults()
            .then([shared, hooks, exists](const std::optional<nlohmann::ordered_json>& style) {
                if (!shared->open || (hooks.isOpen && !hooks.isOpen())) return;
                if (style && hooks.setDefaultDimensionStyle) {
                    if (auto read = SketchDimensionStyle::fromJson(*style))
                        hooks.setDefaultDimensionStyle(std::move(*read));
                }
                shared->autosaveExists = exists;
            })
            .catchError([](std::exception_ptr) {});
    });
}

void HandSketchAutosave::setPhoto(std::optional<std::string> bytes) {
    shared_->photo = bytes ? std::make_shared<const std::string>(std::move(*bytes)) : nullptr;
}

bool HandSketchAutosave::debouncing() const {
    return chain_->debouncing();
}

bool HandSketchAutosave::autosaveExists() const {
    return shared_->autosaveExists;
}

const std::optional<std::string>& HandSketchAutosave::lastPhotoName() const {
    return shared_->lastPhotoName;
}

framework::ValueNotifier<std::string>& HandSketchAutosave::statusText() {
    return shared_->status;
}

framework::Future<void> autosaveHandSketch(HandSketchAutosave& editor) {
    return editor.autosave();
}

framework::Future<void> loadHandSketchStartState(HandSketchAutosave& editor) {
    return editor.loadStartState();
}

}  // namespace quillmark
