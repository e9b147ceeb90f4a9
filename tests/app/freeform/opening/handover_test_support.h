#pragma once
// Shared by the hand-over tests: a real workspace over a memory store (with its toasts kept), a
// window with a root navigator and a home page that stands for the divider's screen, a temporary
// home for what the launcher records, and the plot hand-offs as the measuring tools send them.

#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "freeform/document/project_document.h"
#include "shell/common/json_text.h"
#include "tests/app/freeform/project/project_test_support.h"

namespace quillmark::testing {

using quillmark::Json;

inline Json parsed(const char* text) {
    return Json::parse(text);
}

// The written text of a value, so that key order and number forms are compared too.
inline std::string textOf(const Json& value) {
    return encodeJsonText(value);
}

// A 4 x 3 sender drawing (feet when the scale is 1), closed by repeating its first corner.
inline Json rectangleHandoff(const char* kind, const char* title) {
    Json handoff = parsed(R"({"points":[{"x":0,"y":0},{"x":4,"y":0},{"x":4,"y":3},{"x":0,"y":3},
                                        {"x":0,"y":0}]})");
    handoff["kind"] = kind;
    if (title != nullptr) handoff["title"] = title;
    return handoff;
}

class HandoverFixture : public ProjectFixture {
  protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        window_ = std::make_unique<QWidget>();
        window_->resize(900, 700);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator_ = new framework::Navigator(window_.get());
        layout->addWidget(navigator_);
        (void)navigator_->push(std::make_shared<framework::PageRoute>([](QWidget* parent) {
            auto* home = new QWidget(parent);
            framework::setKey(home, QStringLiteral("home"));
            return home;
        }));
        window_->show();
        ASSERT_TRUE(pumpUntil([this] { return home() != nullptr; }));
    }

    void TearDown() override {
        window_.reset();
        ProjectFixture::TearDown();
    }

    QWidget* home() const {
        return framework::findByKey<QWidget>(window_.get(), QStringLiteral("home"));
    }

    std::vector<std::string> tabTitles() {
        std::vector<std::string> titles;
        for (const auto& tab : ws().tabs().tabs()) titles.push_back(tab.title);
        return titles;
    }

    TemporaryHome temporaryHome_;
    std::unique_ptr<QWidget> window_;
    framework::Navigator* navigator_ = nullptr;
};

}  // namespace quillmark::testing
