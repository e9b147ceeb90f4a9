/*
 * Runs map tests against a real workspace and replaces only the opening of files and the dpi
 * sniffing. An upload calls the scripted opener, which records the call and returns the future of
 * a promise kept in the list; the test looks at the waiting state, answers that call by its index,
 * and then waits for the upload's own future. The answer has to come before the wait, or the wait
 * runs out. The fake source counts how often it is closed, so tests can check who releases it.
 */
#pragma once
// A real Freeform workspace (its groups and a memory store) with a scripted map source opener:
// each open is recorded and answered by the test through its promise, so a test decides when
// and how the native side answers.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/keys.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/store/project_store.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_source.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::maptest {

using Bytes = std::vector<std::uint8_t>;

// Stands in for an opened map with nothing but a size, an optional dpi and a page count. It
// carries no bytes and no pixels, so tests can check state and ownership but not what is painted.
class FakeSource : public mapfolders::MapSource {
  public:
    FakeSource(double width, double height, std::optional<double> dpi = std::nullopt, int pages = 1)
        : width_(width), height_(height), dpi_(dpi), pages_(pages) {}

    std::string fileName() const override { return "fake"; }
    workfolders::SourceBytes bytes() const override { return nullptr; }
    bool isPdf() const override { return false; }
    bool isTiff() const override { return false; }
    int page() const override { return 1; }
    int previewWidth() const override { return static_cast<int>(width_); }
    int previewHeight() const override { return static_cast<int>(height_); }
    std::vector<std::uint8_t> rgba(int, int) const override { return {}; }
    // Counts instead of setting a flag, so that a source closed twice shows up as 2.
    void close() override { ++closeCount; }
    double sourceWidth() const override { return width_; }
    double sourceHeight() const override { return height_; }
    std::optional<double> reportedDpi() const override { return dpi_; }
    int pageCount() const override { return pages_; }

    int closeCount = 0;

  private:
    double width_;
    double height_;
    std::optional<double> dpi_;
    int pages_;
};

// One recorded open. Only the length of the bytes is kept, which spares a copy of files as large
// as 262 million bytes.
struct OpenCall {
    std::string name;
    std::size_t byteCount = 0;
    int page = 0;
    framework::Promise<mapfolders::MapSourcePtr> answer;
};

inline FreeformWorkspaceOptions quickOptions() {
    FreeformWorkspaceOptions options;
    // A minute is far longer than a test should run, so no autosave writes in between and no toast
    // expires before it is checked. The fixed seed and clock keep ids and times the same from run
    // to run.
    options.autosaveDelay = std::chrono::milliseconds(60'000);
    options.toastLifetime = std::chrono::milliseconds(60'000);
    options.idSeed = 7;
    options.clock = [] { return std::int64_t{1'700'000'000'000}; };
    return options;
}

struct MapsHarness {
    std::shared_ptr<MemoryProjectStore> store = std::make_shared<MemoryProjectStore>();
    std::unique_ptr<FreeformWorkspace> workspace;
    // Shared with the opener lambda, so the list stays valid for whichever of the two lives
    // longer.
    std::shared_ptr<std::vector<OpenCall>> opens = std::make_shared<std::vector<OpenCall>>();
    RasterDpi sniffed;

    explicit MapsHarness(bool withViewport = true) {
        testing::ensureApp();
        workspace =
            std::make_unique<FreeformWorkspace>(freeformCommandGroups(), store, quickOptions());
        // The size that view fitting starts from; without it the canvas is left unsized.
        if (withViewport) workspace->setCanvasSize(ViewportSize{1000, 800});
        MapUnderlayState& u = underlay();
        auto calls = opens;
        u.openSource = [calls](const std::string& name, const Bytes& bytes, int page) {
            // A later open can grow the vector and move its elements, so tests reach a call by
            // index and do not keep a reference to it.
            calls->push_back(OpenCall{name, bytes.size(), page, {}});
            return calls->back().answer.future();
        };
        // Reads sniffed at the time of the call, so a test can set it after construction. The
        // lambda holds this, so the harness has to stay where it was built.
        u.sniffDpi = [this](const Bytes&, const std::string&) { return sniffed; };
    }
    ~MapsHarness() {
        // Tests may have disposed the workspace already or destroyed it, so dispose has to bear a
        // second call and the pointer may be null.
        if (workspace) workspace->dispose();
    }

    FreeformWorkspace& ws() { return *workspace; }
    MapUnderlayState& underlay() { return mapUnderlayOf(*workspace); }
    const ProjectDocument& doc() { return workspace->document(); }

    // Answers the open call `index` with `source` (or a failure) and lets the continuations run.
    void answer(std::size_t index, const std::shared_ptr<FakeSource>& source) {
        // A fatal assertion leaves only this helper; the calling test carries on after it.
        ASSERT_LT(index, opens->size());
        if (source) {
            (*opens)[index].answer.complete(source);
        } else {
            (*opens)[index].answer.completeError(
                std::make_exception_ptr(std::runtime_error("cannot decode")));
        }
    }

    std::vector<std::string> toastTexts(ToastKind kind) const {
        std::vector<std::string> texts;
        for (const auto& toast : workspace->toasts()) {
            if (toast.kind == kind) texts.push_back(toast.text);
        }
        return texts;
    }
    bool hasToast(ToastKind kind, const std::string& text) const {
        for (const auto& t : toastTexts(kind)) {
            if (t == text) return true;
        }
        return false;
    }
};

inline storage::PickedFile pickedFile(const std::string& name, std::size_t size = 16) {
    storage::PickedFile file;
    file.name = name;
    // A known fill lets a test compare the stored bytes with a vector built the same way.
    file.bytes.assign(size, 0x2A);
    return file;
}

// Waits for a future and answers its value.
template <class T>
T await(const framework::Future<T>& future) {
    EXPECT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}
// For Future<void> this non-template overload is preferred to the template above.
inline void await(const framework::Future<void>& future) {
    EXPECT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
    future.value();
}

// The control keyed `key` under `root`, or null.
template <class T = QWidget>
T* find(QWidget* root, const char* key) {
    return framework::findByKey<T>(root, QString::fromLatin1(key));
}

// Shown means: present, and not hidden by its own flag (nothing is shown on screen here).
inline bool present(QWidget* root, const char* key) {
    QWidget* widget = find(root, key);
    return widget && !widget->isHidden();
}

}  // namespace quillmark::freeform::maptest
