// The main menu of the easy workspace screen: the header's menu control opens it, its entries
// start their actions, and the print and export hub and the image sheet offer the actions the
// build has.
#include "easy_measure/workspace/easy_main_menu.h"

#include <gtest/gtest.h>

#include "easy_measure/document/easy_project_zip.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

using namespace quillmark;
using namespace quillmark::easy;

namespace {

class MainMenuTest : public testing_support::EasyScreenFixture {
  protected:
    QWidget* topPage() { return nav->routeCount() > 1 ? nav->currentRoute()->page() : nullptr; }
    QWidget* waitForKey(const char* name) {
        QWidget* found = nullptr;
        quillmark::testing::pumpUntil([&] {
            QWidget* page = topPage();
            found = page ? framework::findByKey<QWidget>(page, QString::fromUtf8(name)) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    void tap(QWidget* control) {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        quillmark::testing::pumpTurns(8);
    }
    QString hint() { return state->hintText().value_or(QString()); }
};

}  // namespace

TEST_F(MainMenuTest, HeaderMenuOpensTheSheetAndAnEntryRunsItsAction) {
    openScreen();
    auto* more = screen->findChild<QWidget*>(QStringLiteral("tool-header-more"));
    ASSERT_NE(more, nullptr);
    tap(more);
    for (const char* key :
         {"easy-menu-project-import", "easy-menu-project-export", "easy-menu-hub", "easy-menu-desk",
          "easy-menu-pdf", "easy-menu-dxf", "easy-menu-images", "easy-menu-history"}) {
        EXPECT_NE(waitForKey(key), nullptr) << key;
    }
    // Entries of functions this build lacks are not offered.
    EXPECT_EQ(framework::findByKey<QWidget>(topPage(), QStringLiteral("easy-menu-coords")),
              nullptr);
    tap(waitForKey("easy-menu-dxf"));
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return !hint().isEmpty(); }));
    EXPECT_EQ(hint(), QStringLiteral("কোনো এক্সপোর্টযোগ্য ডাটা নেই!"));
}

TEST_F(MainMenuTest, EntriesReachTheirActions) {
    openScreen();
    const struct {
        const char* key;
        QString hint;
    } cases[] = {
        {"project-export", QStringLiteral("কিছু নেই সেভ করার জন্য!")},
        {"hub", QStringLiteral("প্রিন্ট বা এক্সপোর্ট করার মতো কোনো drawing নেই!")},
        {"pdf", QStringLiteral("প্রিন্ট রিপোর্টের জন্য কোনো প্লট নেই!")},
        {"desk", QStringLiteral("কোনো সম্পন্ন প্লট নেই!")},
        {"rotate", QStringLiteral("আগে একটি মৌজা ম্যাপ লোড করুন")},
    };
    for (const auto& c : cases) {
        state->showHint(QString());
        auto done = runMainMenuEntry(*state, c.key);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); })) << c.key;
        EXPECT_EQ(hint(), c.hint) << c.key;
    }
    EXPECT_FALSE(state->historyOpen());
    auto history = runMainMenuEntry(*state, "history");
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return history.isCompleted(); }));
    EXPECT_TRUE(state->historyOpen());
}

TEST_F(MainMenuTest, HubOffersThePresentActionsAndRunsTheChosenOne) {
    openScreen();
    drawSquare();
    std::vector<std::string> savedNames;
    ReportSaver saver = [&savedNames](ReportBytes, std::string name, std::string) {
        savedNames.push_back(name);
        return framework::readyFuture<std::string>("/saved/" + name);
    };
    auto done = openPrintExportHub(*state, exportActions(*state, saver));
    for (const char* key :
         {"easy-hub-summary", "easy-hub-desk", "easy-hub-pdf", "easy-hub-svg",
          "easy-hub-png-transparent", "easy-hub-png-white", "easy-hub-jpg", "easy-hub-dxf"}) {
        EXPECT_NE(waitForKey(key), nullptr) << key;
    }
    EXPECT_EQ(framework::findByKey<QWidget>(topPage(), QStringLiteral("easy-hub-plot-dxf")),
              nullptr);
    tap(waitForKey("easy-hub-svg"));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(savedNames, std::vector<std::string>{"Primer_Measure.svg"});

    auto images = openImageExport(*state, exportActions(*state, saver));
    tap(waitForKey("easy-image-png-white"));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return images.isCompleted(); }));
    EXPECT_EQ(savedNames.back(), "Primer_Measure_White.png");
}

TEST_F(MainMenuTest, ImportChecksTheFileNameBeforeReading) {
    std::optional<storage::PickedFile> next;
    std::vector<std::vector<std::string>> askedTypes;
    EasyMeasureOptions o = options();
    o.maps.pickFile = [&](std::vector<std::string> types) {
        askedTypes.push_back(types);
        return framework::readyFuture(next);
    };
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    quillmark::testing::pumpTurns();
    state = screen->workspace();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return state->startedUp().isCompleted(); }));
    drawSquare();

    const struct {
        const char* name;
        bool zipOnly;
        QString hint;
    } cases[] = {
        {"project.qme", true, QStringLiteral("Import Project-এর জন্য ZIP ফাইল নির্বাচন করুন!")},
        {"picture.png", false, QStringLiteral("শুধু Primer Measure-এর ZIP প্রজেক্ট নির্বাচন করুন!")},
        {"PROJECT.QME", false, QStringLiteral("অবৈধ ফাইল!")},
    };
    for (const auto& c : cases) {
        storage::PickedFile file;
        file.name = c.name;
        const std::string text = "{\"plots\":[]}";
        file.bytes.assign(text.begin(), text.end());
        next = file;
        auto done = importProjectZip(*state, c.zipOnly);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); })) << c.name;
        quillmark::testing::pumpTurns();
        EXPECT_EQ(hint(), c.hint) << c.name;
        // Nothing already drawn is lost.
        EXPECT_EQ(state->model().drawing().plots.size(), 1u) << c.name;
    }
    EXPECT_EQ(askedTypes.front(),
              (std::vector<std::string>{"application/zip", "application/octet-stream"}));
}

TEST_F(MainMenuTest, TheStartCardImportsZipProjectsOnly) {
    std::optional<storage::PickedFile> next;
    EasyMeasureOptions o = options();
    o.maps.pickFile = [&](std::vector<std::string>) { return framework::readyFuture(next); };
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    quillmark::testing::pumpTurns();
    state = screen->workspace();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return state->startedUp().isCompleted(); }));
    storage::PickedFile file;
    file.name = "project.qme";
    const std::string text = "{\"plots\":[]}";
    file.bytes.assign(text.begin(), text.end());
    next = file;
    // The card stands on the empty workspace itself, not on a page above it.
    tap(framework::findByKey<QWidget>(screen, QStringLiteral("easy-start-import")));
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return hint() == QStringLiteral("Import Project-এর জন্য ZIP ফাইল নির্বাচন করুন!"); }));
    EXPECT_FALSE(state->model().hasContent());
}
