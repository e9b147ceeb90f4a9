#pragma once
// A Print Desk screen in a window with a navigator and a message host, its data folder in a
// scratch folder and its timers on a hand-driven clock.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>

#include "framework/keys.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tools/print_desk/screen/pd_layout_stage.h"
#include "tools/print_desk/screen/print_desk_screen.h"

namespace quillmark::printdesk::testing_support {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// A plot drawing as the measuring tools send it: a 400 × 200 drawing with one square plot.
inline PdJson plotHandoff() {
    PdJson h = PdJson::parse(R"({"qm_pd_version":"2.2","ts":1700000000000,"title":"",
        "source":"land_measurement",
        "handoff":{"token":"","sender":"x"},
        "map":{"feetPerPixel":0,"inPerMile":0,"scaleLabel":""},
        "drawing":{"W":400,"H":200,"mapImageDataUrl":null,
          "shapes":[{"points":[[50,50],[150,50],[150,150],[50,150]]}],
          "labels":[],"dimensions":[],"initialRotationDeg":0},
        "plotTable":{"columns":["ক্র","দাগ","জমির পরিমাণ"],"rows":[]},
        "style":{"lineColor":"#dc2626","lineMul":0.65,"showDiagonals":false}})");
    return h;
}

class PdScreenFixture : public KitFixture {
  protected:
    void SetUp() override {
        width = 1024;
        height = 720;
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        scheduler = std::make_shared<pdtest::ManualScheduler>();
        // The editor opens straight away unless a case installs the recent-work start screen;
        // what an earlier case installed into the process does not carry over.
        setPrintDeskStartScreenBuilder({});
    }
    void TearDown() override {
        // As in the program, the navigator takes the sheets above the screen down before the
        // screen they edit; whatever a case left of the screen outside a route goes after.
        QPointer<PrintDeskScreen> left(screen);
        KitFixture::TearDown();
        delete left.data();
        screen = nullptr;
    }

    PrintDeskScreenOptions options() {
        PrintDeskScreenOptions o;
        o.folder = folder();
        o.scheduler = scheduler;
        o.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        return o;
    }
    std::string folder() const { return dir.path().toStdString(); }

    PrintDeskScreenState& open(std::optional<PdJson> handoff = std::nullopt, int w = 1024,
                               int h = 720) {
        resizeTo(std::max(w, 400), h);
        screen =
            place(new PrintDeskScreen(std::move(handoff), nullptr, options()), QRect(0, 0, w, h));
        pumpTurns();
        state = screen->printDeskState();
        EXPECT_NE(state->controller(), nullptr);
        pumpTurns();
        return *state;
    }
    PdController& controller() { return *state->controller(); }

    template <class W = QWidget>
    W* key(const char* name) {
        return framework::findByKey<W>(screen, QString::fromUtf8(name));
    }
    bool shown(const char* name) {
        QWidget* w = key(name);
        return w && w->isVisible();
    }
    void click(const char* name) {
        auto* b = key<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    QString headingText() {
        auto* l = key<QLabel>("pd-step-heading");
        return l ? l->text() : QString();
    }
    void settle() { pumpTurns(); }

    QTemporaryDir dir;
    std::shared_ptr<pdtest::ManualScheduler> scheduler;
    std::vector<std::string> questions;
    bool answer = true;
    PrintDeskScreen* screen = nullptr;
    PrintDeskScreenState* state = nullptr;
};

}  // namespace quillmark::printdesk::testing_support
