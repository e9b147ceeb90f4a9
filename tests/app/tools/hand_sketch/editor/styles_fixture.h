#pragma once
// An editor without a window whose sheets stay open until their own controls close them (or the
// test dismisses them), so that a sheet is driven by its control keys as the user would.

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/keys.h"
#include "shell/seams/app_folders.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace styles_test {

using namespace quillmark::sketch;
namespace framework = quillmark::framework;

using quillmark::sketch_testing::at;
using quillmark::sketch_testing::u;

inline SketchPlot plotOf(std::vector<Vec2> corners, std::string name = "P") {
    std::vector<SketchVertex> points;
    for (const auto& c : corners) points.push_back(SketchVertex::make(c.x, c.y));
    return SketchPlot::make(std::move(name), std::move(points));
}

struct OpenSheet {
    std::string title;
    SketchEditorHost::SheetBuilder builder;
    std::unique_ptr<QWidget> holder = std::make_unique<QWidget>();
    QWidget* body = nullptr;
    framework::Promise<std::any> answer;
    bool closed = false;
};

struct StylesFixture {
    quillmark::testing::TemporaryHome home;
    std::string appFolder = home.path() + "/app";
    std::vector<std::pair<std::string, bool>> toasts;
    std::vector<std::shared_ptr<OpenSheet>> sheets;
    std::unique_ptr<SketchEditor> editor;

    StylesFixture() { editor = makeEditor(); }
    ~StylesFixture() {
        editor.reset();
        quillmark::testing::pumpTurns();
    }
    // A further editor on the same store (a new editor page of the same run).
    std::unique_ptr<SketchEditor> makeEditor() {
        quillmark::testing::ensureApp();
        SketchEditorHost host;
        host.mounted = [] { return true; };
        host.toast = [this](const std::string& m, bool e) { toasts.emplace_back(m, e); };
        host.sheet = [this](const std::string& title, SketchEditorHost::SheetBuilder builder) {
            auto sheet = std::make_shared<OpenSheet>();
            sheet->title = title;
            sheet->builder = std::move(builder);
            sheets.push_back(sheet);
            build(sheet);
            return sheet->answer.future();
        };
        auto made = std::make_unique<SketchEditor>(
            quillmark::HandSketchStore(quillmark::fixedFolder(appFolder)), std::move(host));
        made->page = "editor";
        return made;
    }
    void build(const std::shared_ptr<OpenSheet>& sheet) {
        if (sheet->body) {
            sheet->body->hide();
            sheet->body->deleteLater();
        }
        std::weak_ptr<OpenSheet> weak = sheet;
        sheet->body = sheet->builder(
            sheet->holder.get(),
            [this, weak] {
                if (auto s = weak.lock()) build(s);
            },
            [weak](std::any value) {
                if (auto s = weak.lock()) {
                    s->closed = true;
                    s->answer.complete(std::move(value));
                }
            });
    }
    SketchDocument& doc() { return editor->document; }
    OpenSheet& sheet() { return *sheets.back(); }
    template <class W = QWidget>
    W* find(const QString& key) {
        return sheets.empty() || !sheet().body ? nullptr
                                               : framework::findByKey<W>(sheet().body, key);
    }
    // Clicks a control of the open sheet; false when it is not there.
    bool press(const QString& key) {
        auto* button = find<QPushButton>(key);
        if (!button) return false;
        button->click();
        quillmark::testing::pumpTurns();
        return true;
    }
    // Moves the slider of a row to a step position; returns the row's value text.
    QString slide(const QString& key, int position) {
        QWidget* row = find(key);
        if (!row) return QStringLiteral("<no row>");
        auto* slider = row->findChild<QSlider*>();
        if (!slider) return QStringLiteral("<no slider>");
        slider->setValue(position);
        const auto labels = row->findChildren<QLabel*>();
        return labels.size() >= 2 ? labels[1]->text() : QString();
    }
    // Closes the open sheet without an answer (its close button).
    void dismiss() {
        sheet().closed = true;
        sheet().answer.complete(std::any());
        quillmark::testing::pumpTurns();
    }
    template <class T>
    bool finished(const framework::Future<T>& future) {
        return quillmark::testing::pumpUntil([&] { return future.isCompleted(); });
    }
    std::string lastToast() const { return toasts.empty() ? std::string() : toasts.back().first; }
};

}  // namespace styles_test
