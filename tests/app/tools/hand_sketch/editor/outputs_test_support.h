/*
 * Builds small drawings with known measures and runs a real SketchEditor whose host hooks record
 * what they are given. The save, share and Print Desk hooks answer at once with a finished future,
 * or with a failed one when their flag is set. A sheet is built into a plain widget, and its
 * future stays open until a control answers or closeSheet is called. A test therefore starts an
 * action, works the sheet through control and click, and waits for the action's future before it
 * looks at the lists. The store lies in a temporary home that file, exists and write reach
 * directly.
 */
#pragma once
// Shared pieces of the hand sketch output and project tests: small drawings, and an editor whose
// screen hooks are recorded (messages, saved and shared files, Print Desk hand-offs, chosen
// files, confirmations) with its sheets built into a plain widget that a test can click.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/seams/app_folders.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace hsout {

using namespace quillmark::sketch;
namespace framework = quillmark::framework;

// The corners are given once, without repeating the first at the end: the last side runs from the
// last corner back to the first.
inline SketchPlot polygon(std::string name, const std::vector<Vec2>& corners) {
    std::vector<SketchVertex> vertices;
    for (const Vec2& c : corners) vertices.push_back(SketchVertex::make(c.x, c.y));
    return SketchPlot::make(std::move(name), std::move(vertices));
}

// A 30-40-50 ft triangle with every side written: its area (600 sq ft) comes from the lengths.
inline SketchPlot measuredTriangle(double dx = 0) {
    SketchPlot plot = polygon("প্লট ১", {{dx, 0}, {dx + 40, 0}, {dx + 40, 30}});
    // Labels are keyed by side, and side i starts at corner i. Side 0 runs 40 along x, side 1 runs
    // 30 along y, and side 2 closes the shape with the root of 40² + 30², which is 50. Moving by
    // dx changes none of them.
    plot.labels = {{0, "40 ft"}, {1, "30 ft"}, {2, "50 ft"}};
    return plot;
}

// A square without written lengths: an area only when the drawing has a scale.
inline SketchPlot plainSquare(double dx, double side = 20) {
    return polygon("প্লট ২", {{dx, 0}, {dx + side, 0}, {dx + side, side}, {dx, side}});
}

inline SketchPoint draftPoint(double x, double y) {
    SketchPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// One file that left the editor; shared tells the share hook's files from those of the save hook,
// as both go into one list.
struct SavedFile {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::string mime;
    bool shared = false;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// Member order matters: the hooks hold a pointer to this fixture, so the editor is declared last
// and destroyed first, while the lists and the home still exist.
struct EditorFixture {
    quillmark::testing::TemporaryHome home;
    std::vector<std::pair<std::string, bool>> toasts;
    std::vector<SavedFile> files;
    std::vector<nlohmann::ordered_json> handoffs;
    std::vector<std::string> confirmations;
    bool confirmAnswer = true;
    // The hooks read these flags at each call, so a test can let one save fail and the next one
    // succeed.
    bool failSave = false;
    bool failShare = false;
    bool failPrintDesk = false;
    // Handed out by each file choice; it stays empty, meaning no file was chosen, until a test
    // sets it.
    std::optional<quillmark::storage::PickedFile> picked;

    // The open sheet: its title, a widget holding its body, and how it closes.
    std::string sheetTitle;
    std::unique_ptr<QWidget> sheetHolder;
    QWidget* sheetBody = nullptr;
    std::shared_ptr<framework::Promise<std::any>> sheetResult;
    std::function<void()> rebuildSheet;
    int sheetsShown = 0;

    std::unique_ptr<SketchEditor> editor;

    EditorFixture() {
        quillmark::testing::ensureApp();
        SketchEditorHost host;
        host.mounted = [] { return true; };
        host.repaint = [] {};
        host.toast = [this](const std::string& m, bool e) { toasts.emplace_back(m, e); };
        host.saveFile = [this](std::vector<std::uint8_t> b, std::string n, std::string m) {
            // A failing save records nothing, so files holds only what really went through. The
            // explicit Future<void> keeps both returns of the lambda the same type.
            if (failSave)
                return framework::Future<void>(
                    failedVoid(std::make_exception_ptr(std::runtime_error("disk full"))));
            files.push_back({std::move(b), std::move(n), std::move(m), false});
            return framework::readyFuture();
        };
        host.shareFile = [this](std::vector<std::uint8_t> b, std::string n, std::string m) {
            if (failShare)
                return failedVoid(std::make_exception_ptr(std::runtime_error("no share")));
            files.push_back({std::move(b), std::move(n), std::move(m), true});
            return framework::readyFuture();
        };
        host.openPrintDesk = [this](nlohmann::ordered_json doc) {
            if (failPrintDesk)
                return failedVoid(std::make_exception_ptr(std::runtime_error("launch")));
            handoffs.push_back(std::move(doc));
            return framework::readyFuture();
        };
        host.pickFile = [this](std::vector<std::string>) { return framework::readyFuture(picked); };
        host.confirm = [this](const std::string& message, const std::string&) {
            confirmations.push_back(message);
            return framework::readyFuture(confirmAnswer);
        };
        // Opens a sheet as the screen would: it builds the body at once and returns a future that
        // gives the answer. A new sheet replaces the holder and with it the former body.
        host.sheet = [this](const std::string& title, SketchEditorHost::SheetBuilder builder) {
            ++sheetsShown;
            sheetTitle = title;
            sheetHolder = std::make_unique<QWidget>();
            sheetBody = nullptr;
            auto result = std::make_shared<framework::Promise<std::any>>();
            sheetResult = result;
            auto close = [this, result](std::any answer) {
                // Only the first answer counts; a promise must not be completed twice, for example
                // when a control is clicked again after closing.
                if (result->isCompleted()) return;
                result->complete(std::move(answer));
                rebuildSheet = nullptr;
            };
            // Builds the body anew from the same builder, so whatever must survive a rebuild has
            // to live in the state the builder captured and not in the widgets.
            rebuildSheet = [this, builder, close] {
                QWidget* old = sheetBody;
                sheetBody = builder(
                    sheetHolder.get(),
                    [this] {
                        // Empty once the sheet has been answered, so a late rebuild request does
                        // nothing.
                        if (rebuildSheet) rebuildSheet();
                    },
                    close);
                // The request to rebuild can come from a click inside the old body, so that body
                // is deleted later and not in the middle of its own signal.
                if (old) old->deleteLater();
            };
            rebuildSheet();
            return result->future();
        };
        editor = std::make_unique<SketchEditor>(
            quillmark::HandSketchStore(quillmark::fixedFolder(home.path() + "/app")),
            std::move(host));
        // Starts past the start page, with the editor's page already showing.
        editor->page = "editor";
    }

    // A future that has already failed with the given error.
    static framework::Future<void> failedVoid(std::exception_ptr error) {
        framework::Promise<void> p;
        p.completeError(std::move(error));
        return p.future();
    }

    // The same base folder as the store was given, so tests see and prepare the files the editor
    // works with.
    std::string file(const std::string& name) const {
        return home.path() + "/app/hand_sketch/" + name;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the editor looks for it.
        std::ofstream(file(name), std::ios::binary) << text;
    }

    template <class W = QWidget>
    W* control(const char* key) const {
        // Null before the first sheet. Answering a sheet does not clear the body, so finding a
        // control does not prove that the sheet is open; sheetOpen tells that.
        if (!sheetBody) return nullptr;
        return sheetBody->findChild<W*>(QString::fromUtf8(key));
    }
    // Clicks a control of the open sheet and lets the work behind it run.
    bool click(const char* key) {
        auto* button = control<QPushButton>(key);
        // A missing or disabled button gives false, so a test can tell a refused click from one
        // that ran.
        if (!button || !button->isEnabled()) return false;
        button->click();
        quillmark::testing::pumpTurns(6);
        return true;
    }
    bool sheetOpen() const { return sheetResult && !sheetResult->isCompleted(); }
    // Closes the sheet as its close button does.
    void closeSheet(std::any answer = {}) {
        // Safe to repeat on a sheet that has been answered: the promise is left alone. Without an
        // argument the answer is an empty std::any.
        if (sheetResult && !sheetResult->isCompleted()) sheetResult->complete(std::move(answer));
        rebuildSheet = nullptr;
    }
    template <class T>
    // Generous: a loaded machine can take seconds; a passing run returns as soon as it is done.
    bool wait(framework::Future<T> future, int ms = 60000) {
        // Runs the event loop until the future is completed and gives false when the time runs
        // out. It tells nothing of the value.
        return quillmark::testing::pumpUntil([&] { return future.isCompleted(); }, ms);
    }
    // Both the whole message and its error flag must match, at any place in the list.
    bool toasted(const std::string& message, bool error) const {
        for (const auto& [m, e] : toasts)
            if (m == message && e == error) return true;
        return false;
    }
};

}  // namespace hsout
