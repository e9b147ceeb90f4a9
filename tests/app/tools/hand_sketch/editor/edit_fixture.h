#pragma once
// An editor without a window: messages, repaints and screen commands are recorded, and every
// sheet answers the next queued answer (no answer when the queue is empty). The body of the
// last sheet is built so that its controls can be looked at.

#include <QWidget>
#include <any>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/seams/app_folders.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace edit_test {

using namespace quillmark::sketch;

inline SketchPlot rectangle(double x, double y, double w, double h, std::string name = "P") {
    return SketchPlot::make(std::move(name),
                            {SketchVertex::make(x, y), SketchVertex::make(x + w, y),
                             SketchVertex::make(x + w, y + h), SketchVertex::make(x, y + h)});
}

inline SketchPoint freeAt(double x, double y) {
    SketchPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// A point that follows corner `corner` of the plot.
inline SketchPoint onCorner(const SketchPlot& plot, int corner) {
    SketchPoint p = freeAt(plot.points[corner].x, plot.points[corner].y);
    p.ref = SketchVertexRef{"plot", plot.id, plot.points[corner].id};
    return p;
}

inline SketchPoint onSide(const SketchPlot& plot, int edge, double t) {
    SketchPoint p;
    p.split = SketchEdgeSplit{plot.id, edge, t};
    return p;
}

struct EditFixture {
    quillmark::testing::TemporaryHome home;
    std::vector<std::pair<std::string, bool>> toasts;
    std::vector<std::string> titles;
    std::deque<std::any> answers;
    std::unique_ptr<QWidget> lastSheet;
    std::unique_ptr<SketchEditor> editor;

    EditFixture() {
        quillmark::testing::ensureApp();
        SketchEditorHost host;
        host.mounted = [] { return true; };
        host.toast = [this](const std::string& m, bool e) { toasts.emplace_back(m, e); };
        // Screen commands go where the screen sends them: to the editor's edit commands.
        host.command = [this](const std::string& c) {
            if (editor) editor->handleEditCommand(c);
        };
        host.sheet = [this](const std::string& title, SketchEditorHost::SheetBuilder builder) {
            titles.push_back(title);
            build(builder);
            std::any answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return quillmark::framework::readyFuture(answer);
        };
        editor = std::make_unique<SketchEditor>(
            quillmark::HandSketchStore(quillmark::fixedFolder(home.path() + "/app")),
            std::move(host));
    }
    // Builds the sheet body; its rebuild builds it again (the old body goes after the handler
    // that asked for it has returned).
    void build(const SketchEditorHost::SheetBuilder& builder) {
        if (lastSheet) lastSheet.release()->deleteLater();
        lastSheet = std::make_unique<QWidget>();
        if (builder)
            builder(
                lastSheet.get(), [this, builder] { build(builder); }, [](std::any) {});
    }
    SketchDocument& doc() { return editor->document; }
    std::string lastToast() const { return toasts.empty() ? std::string() : toasts.back().first; }
    template <class T = QWidget>
    T* control(const char* key) const {
        return lastSheet ? lastSheet->findChild<T*>(QString::fromUtf8(key)) : nullptr;
    }
    void settle() { quillmark::testing::pumpTurns(20); }
};

}  // namespace edit_test
