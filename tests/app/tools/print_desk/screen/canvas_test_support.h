#pragma once
// A controller on a hand-driven clock with the editing stage shown offscreen, and small element
// builders.

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_layout_stage.h"

namespace pdcanvas {

using namespace quillmark::printdesk;
using pdtest::ManualScheduler;
using quillmark::testing::pumpTurns;

inline PdJson json(const char* text) {
    return PdJson::parse(text);
}

// A page element from its JSON text.
inline PdElement element(const char* text) {
    return PdElement(json(text));
}

struct ControllerFixture {
    ControllerFixture() {
        PdControllerSetup setup;
        setup.scheduler = scheduler;
        setup.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        controller = std::make_unique<PdController>(setup);
        controller->commit();  // the opening commit starts the history
    }
    // Appends an element and commits; answers the stored element.
    PdElement& add(const char* text) {
        controller->document.elements.push_back(element(text));
        const std::string id = controller->document.elements.back().id();
        controller->commit();
        return *controller->document.elementById(id);
    }
    PdElement& get(const std::string& id) { return *controller->document.elementById(id); }
    double num(const std::string& id, const char* key) { return looseDoubleOr(get(id).at(key), 0); }

    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::unique_ptr<PdController> controller;
    std::vector<std::string> questions;
    bool answer = true;
};

// The stage on an A4 page. The default size fits the page at zoom 1 with the page origin at
// (16, 16); tests that want plain numbers put the view at zoom 1 and offset 0.
struct StageFixture : ControllerFixture {
    explicit StageFixture(QSize size = QSize(826, 1155)) {
        stage = std::make_unique<PdLayoutStage>(*controller);
        stage->onElementMenu = [this](const std::string& id, PdPoint) { menus.push_back(id); };
        stage->onElementTap = [this](const std::string& id, PdPoint) { taps.push_back(id); };
        stage->onDeleteElement = [this](const std::string& id) { deletes.push_back(id); };
        stage->resize(size);
        stage->show();
        pumpTurns();
    }
    ~StageFixture() { stage.reset(); }

    void plainView() {
        controller->setZoom(1);
        stage->setOffset(QPointF(0, 0));
    }
    // A mouse press, moves along the way and a release with the primary button.
    void drag(QPointF from, QPointF to, int steps = 4) {
        stage->pointerDown(-1, from, PdPointerKind::mouse, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) stage->pointerMove(-1, from + (to - from) * i / steps);
        stage->pointerUp(-1, to);
    }
    void tap(QPointF at, int pointer = -1) {
        stage->pointerDown(pointer, at, pointer < 0 ? PdPointerKind::mouse : PdPointerKind::touch,
                           Qt::LeftButton);
        stage->pointerUp(pointer, at);
    }

    std::unique_ptr<PdLayoutStage> stage;
    std::vector<std::string> menus;
    std::vector<std::string> taps;
    std::vector<std::string> deletes;
};

}  // namespace pdcanvas
