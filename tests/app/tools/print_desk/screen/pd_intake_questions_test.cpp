// The questions Print Desk asks about a drawing that arrives: the dimension choice for a drawing
// that brought its own dimensions, the guided steps after a sheet picture, their order behind the
// profile setup, and again when the kept hand-off is taken in once more; driven with real clicks
// on the screen, and once through the launcher as a sending tool opens Print Desk.

#include <QTextDocumentFragment>
#include <memory>

#include "framework/modal_route.h"
#include "pd_screen_fixture.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tests/app/shell/launcher/launcher_test_support.h"
#include "tools/print_desk/screen/install_print_desk.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_intake_questions.h"
#include "tools/print_desk/screen/pd_profile_setup.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;

// A plot drawing that carries the dimension lines its measuring tool drew.
PdJson dimensionedHandoff() {
    // Starts from the fixture's plain plot hand-off, which raises no question (see
    // ADrawingWithoutDimensionsAsksNothing), and changes two things: the source and a list holding
    // one dimension line. Tests built on this therefore differ from the silent case in those keys
    // alone.
    PdJson h = plotHandoff();
    h["source"] = "measure_primer";
    h["drawing"]["dimensions"] = PdJson::parse(
        R"([{"points":[{"x":50,"y":150},{"x":150,"y":150}],"text":"50 ft","fontSize":10}])");
    return h;
}

// A map area as Map Splice sends it.
PdJson sheetHandoff() {
    // The dimensions list is empty on purpose: this picture has to lead to the guided steps and
    // never to the dimension choice. It carries no element id either; the id checked in the
    // launcher test is given while the hand-off is taken in.
    return PdJson::parse(R"({"qm_pd_version":2,"source":"map_splice","type":"image",
        "handoff":{"kind":"partial-print","createdAt":1},
        "map":{"feetPerPixel":null,"inPerMile":16,"scaleLabel":"16 ইঞ্চি = ১ মাইল"},
        "drawing":{"W":300,"H":150,"mapImageDataUrl":"data:image/png;base64,AAAA","shapes":[],
          "labels":[],"dimensions":[]},
        "physicalScale":{"sourceDpi":96,"cropSupersample":1,"preserveScale":true,"inchPerMile":16},
        "printSettings":{"paper":"a4","mode":"original-scale","scaleFactor":1,
          "scaleDirection":"larger","customizable":true}})");
}

// Reads the text a user would see. A QLabel may hold markup, so its text goes through an HTML
// fragment first; any other widget is asked for its "text" property. Null gives an empty string,
// so a missing title fails the comparison instead of crashing.
QString plain(QWidget* label) {
    if (auto* l = qobject_cast<QLabel*>(label)) {
        return QTextDocumentFragment::fromHtml(l->text()).toPlainText();
    }
    return label ? label->property("text").toString() : QString();
}

class PdIntakeQuestionsTest : public PdScreenFixture {
  protected:
    // The profile setup is switched off after the base set-up, so that it does not stand in front
    // of the questions. The one test that needs it switches it on again before opening the screen.
    void SetUp() override {
        PdScreenFixture::SetUp();
        installPrintDeskProfileSetup(false);
    }
    void TearDown() override {
        // The switch outlives a single test, so it is put back even when a test turned it on.
        installPrintDeskProfileSetup(false);
        PdScreenFixture::TearDown();
    }
    // Dialogs stand on the window's navigator, outside the screen.
    QWidget* anywhere(const char* name) {
        // The search starts at the window because a dialog is not a child of the screen. A hidden
        // widget counts as absent, so a null result means "not on view", not "destroyed".
        QWidget* w = framework::findByKey<QWidget>(window.get(), QString::fromUtf8(name));
        return w && w->isVisible() ? w : nullptr;
    }
    // For buttons in dialogs; buttons on the screen itself go through the fixture's click(). A
    // failed ASSERT here leaves this helper but not the calling test, which runs on already marked
    // as failed. The turns pumped at the end let work queued by the click run.
    void press(const char* name) {
        auto* b = framework::findByKey<QPushButton>(window.get(), QString::fromUtf8(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    // Asks the document anew on every call, so the result is current after a reload or a commit.
    // It is null when the page has no drawing; tests that dereference it open a hand-off first.
    const PdElement* drawing() {
        return controller().document.mainDrawingElement(std::nullopt);
    }
};

// A dialog's body takes all the height it needs; only a window lower than the dialog makes it
// scroll.
TEST_F(PdIntakeQuestionsTest, ATallBodyTakesItsWholeHeightBeforeItScrolls) {
    auto* tall = new QWidget();
    tall->setFixedHeight(600);
    PdDialogSpec spec;
    spec.title = QStringLiteral("শিরোনাম");
    spec.body.push_back(tall);
    // The spec is moved into the dialog and must not be used afterwards. The card is never shown:
    // its height is asked for directly.
    std::unique_ptr<QWidget> card(printDeskDialog(std::move(spec), nullptr));
    // Checked first because a plain QWidget without height-for-width answers -1, which would make
    // the next failure hard to read.
    ASSERT_TRUE(card->hasHeightForWidth());
    EXPECT_GE(card->heightForWidth(520), 600);
}

TEST_F(PdIntakeQuestionsTest, ApplyingAChoiceSetsTheMainDrawingsKeysAndSaysSo) {
    struct Case {
        const char* value;
        const char* source;
        const char* mode;  // sideLabelMode afterwards
        // True when the desk's own dimensions are expected: showDimensions on and
        // sideLabelBackground off. False expects both keys to stay as the loop sets them below.
        bool deskKeys;
        const char* status;
    };
    // The last row feeds a value that is none of the three known ones: it must end as "desk", with
    // the same keys and the same status text.
    const Case cases[] = {
        {"primer", "primer", "line", false, "Primer Measure Dimension চালু হয়েছে"},
        {"hidden", "hidden", "line", false, "সব Dimension হাইড করা হয়েছে"},
        {"desk", "desk", "dimension", true, "Print Desk Dimension চালু হয়েছে"},
        {"whatever", "desk", "dimension", true, "Print Desk Dimension চালু হয়েছে"},
    };
    open(plotHandoff());
    for (const Case& c : cases) {
        // All cases share one document, so the keys are reset on each pass. Without this the
        // "whatever" row would pass on values left behind by the "desk" row. The lookup by id is
        // needed because drawing() returns a const element.
        PdElement* e = controller().document.elementById(drawing()->id());
        e->set("sideLabelMode", "line");
        e->set("showDimensions", false);
        e->set("sideLabelBackground", true);
        e->set("dimensionEndStyle", "arrow");
        // A picture selected: the choice still goes to the first drawing.
        PdJson picture = {{"id", "pic"}, {"type", "image"}, {"zone", "body"},
                          {"x", 0},      {"y", 0},        {"w", 10}, {"h", 10}};
        // The picture is added on the first pass only; later passes find it there, which avoids a
        // duplicate id.
        if (!controller().document.elementById("pic")) {
            controller().document.elements.emplace_back(std::move(picture));
        }
        controller().selectedId = "pic";
        // Read after the direct edits above, so the expected step of one counts nothing but the
        // commit made by applyDimensionSource.
        const int revision = controller().revision;
        applyDimensionSource(controller(), c.value);
        // Fetched again, since adding the picture may have moved the elements and left the earlier
        // pointer dangling.
        e = controller().document.elementById(drawing()->id());
        EXPECT_EQ(e->text("dimensionSource"), c.source) << c.value;
        EXPECT_EQ(e->text("dimensionEndStyle"), "none") << c.value;
        EXPECT_EQ(e->text("sideLabelMode"), c.mode) << c.value;
        EXPECT_EQ(e->at("showDimensions").get<bool>(), c.deskKeys) << c.value;
        EXPECT_EQ(e->at("sideLabelBackground").get<bool>(), !c.deskKeys) << c.value;
        EXPECT_EQ(controller().revision, revision + 1) << c.value << ": one commit";
        // The status is optional; this stops the test before an empty one is dereferenced.
        ASSERT_TRUE(controller().statusText.value().has_value());
        EXPECT_EQ(*controller().statusText.value(), c.status);
    }
}

TEST_F(PdIntakeQuestionsTest, WithoutADrawingTheChoiceOnlySaysSo) {
    // Opened without a hand-off, so there is no main drawing to write to. The status is still set,
    // but nothing is committed and the revision stays.
    open();
    ASSERT_EQ(drawing(), nullptr);
    const int revision = controller().revision;
    applyDimensionSource(controller(), "hidden");
    EXPECT_EQ(controller().revision, revision);
    EXPECT_EQ(controller().statusText.value(), std::optional<std::string>("সব Dimension হাইড করা হয়েছে"));
}

TEST_F(PdIntakeQuestionsTest, ADrawingWithDimensionsAsksWhichToShowAMomentAfterOpening) {
    open(dimensionedHandoff());
    EXPECT_EQ(anywhere("pd-dim-source"), nullptr) << "not before the short wait";
    // The wait runs on the test's scheduler, so time passes only when advanced. The dialog itself
    // still needs event turns to appear, hence the pumping afterwards.
    scheduler->advance(120);
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-dim-source") != nullptr; }));
    EXPECT_EQ(plain(anywhere("pd-dialog-title")), QStringLiteral("Dimension style পাওয়া গেছে"));
    // No close button: the question has to be answered with one of its choices.
    EXPECT_EQ(anywhere("pd-dialog-close"), nullptr);
    EXPECT_EQ(anywhere("pd-step-guide"), nullptr) << "one question at a time";
    press("pd-dim-primer");
    EXPECT_TRUE(pumpUntil([&] { return anywhere("pd-dim-source") == nullptr; }));
    EXPECT_EQ(drawing()->text("dimensionSource"), "primer");
    EXPECT_EQ(controller().statusText.value(),
              std::optional<std::string>("Primer Measure Dimension চালু হয়েছে"));
}

TEST_F(PdIntakeQuestionsTest, ADrawingWithoutDimensionsAsksNothing) {
    open(plotHandoff());
    // Well past the 120 after which the question would appear, so its absence is not a matter of
    // asking too early.
    scheduler->advance(500);
    pumpTurns(6);
    EXPECT_EQ(anywhere("pd-dim-source"), nullptr);
    EXPECT_EQ(anywhere("pd-step-guide"), nullptr);
}

TEST_F(PdIntakeQuestionsTest, ASheetPictureOffersTheGuidedStepsInstead) {
    open(sheetHandoff());
    // Unlike the dimension choice, the guide comes without the scheduler being advanced.
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") != nullptr; }));
    EXPECT_EQ(plain(anywhere("pd-dialog-title")), QStringLiteral("ম্যাপ স্প্লাইস প্রিন্ট সেটআপ"));
    EXPECT_TRUE(plain(anywhere("pd-dialog-subtitle")).startsWith(QStringLiteral("Long press")));
    auto* close = framework::findByKey<QPushButton>(window.get(), "pd-dialog-close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    // Lets the dimension question's wait run out while the guide is open, to show that it does not
    // turn up behind or after it.
    scheduler->advance(500);
    pumpTurns(4);
    EXPECT_EQ(anywhere("pd-dim-source"), nullptr);
    // Still the first step here, so the 3 below can come only from the press.
    EXPECT_EQ(controller().document.step, 1);
    press("pd-step-guide-3");
    EXPECT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") == nullptr; }));
    EXPECT_EQ(controller().document.step, 3);
    EXPECT_TRUE(headingText().endsWith(QStringLiteral("ফুটার ঠিক করুন"))) << headingText().toStdString();
}

TEST_F(PdIntakeQuestionsTest, ClosingTheGuidedStepsLeavesThePageAlone) {
    open(sheetHandoff());
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") != nullptr; }));
    const int revision = controller().revision;
    press("pd-dialog-close");
    EXPECT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") == nullptr; }));
    EXPECT_EQ(controller().revision, revision);
    EXPECT_EQ(controller().document.step, 1);
}

TEST_F(PdIntakeQuestionsTest, TheDimensionQuestionWaitsForTheProfileSetup) {
    installPrintDeskProfileSetup(true);
    open(dimensionedHandoff());
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-profile-setup-page") != nullptr; }));
    // Time spent while the setup is open must not count towards the question's wait.
    scheduler->advance(500);
    pumpTurns(4);
    EXPECT_EQ(anywhere("pd-dim-source"), nullptr);
    press("pd-profile-close");
    // Uses findByKey rather than anywhere(), so it waits until the page is gone from the window,
    // not merely hidden.
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(window.get(), "pd-profile-setup-page") == nullptr;
    }));
    pumpTurns(4);
    EXPECT_EQ(anywhere("pd-dim-source"), nullptr);
    // The wait starts when the setup closes: nothing shows before this advance, and 120 is enough.
    scheduler->advance(120);
    EXPECT_TRUE(pumpUntil([&] { return anywhere("pd-dim-source") != nullptr; }));
}

TEST_F(PdIntakeQuestionsTest, ReloadingTheDrawingAsksAgain) {
    open(dimensionedHandoff());
    scheduler->advance(120);
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-dim-source") != nullptr; }));
    press("pd-dim-hidden");
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-dim-source") == nullptr; }));
    EXPECT_EQ(drawing()->text("dimensionSource"), "hidden");

    click("pd-reload-handoff");
    // On a reload the question comes without the scheduler being advanced, unlike after opening.
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-dim-source") != nullptr; }));
    press("pd-dim-desk");
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-dim-source") == nullptr; }));
    EXPECT_EQ(drawing()->text("dimensionSource"), "desk");
    EXPECT_EQ(drawing()->text("sideLabelMode"), "dimension");
    EXPECT_EQ(anywhere("pd-step-guide"), nullptr);
}

TEST_F(PdIntakeQuestionsTest, ReloadingASheetPictureOffersTheGuidedStepsAgain) {
    open(sheetHandoff());
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") != nullptr; }));
    press("pd-step-guide-2");
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") == nullptr; }));
    EXPECT_EQ(controller().document.step, 2);
    // Back to 1, so the final 4 differs both from this step and from the 2 chosen in the first
    // guide.
    controller().setStep(1);
    settle();
    click("pd-reload-handoff");
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") != nullptr; }));
    press("pd-step-guide-4");
    ASSERT_TRUE(pumpUntil([&] { return anywhere("pd-step-guide") == nullptr; }));
    EXPECT_EQ(controller().document.step, 4);
}

// Map Splice's hand-off through the launcher, as the program opens Print Desk: the first-run
// profile setup first, then the guided steps.
class PdHandoffThroughLauncherTest : public quillmark::testing::LauncherFixture {
  protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        // What the program installs is process-wide: the cases after this one get back what
        // they had.
        savedFrameHooks = pdFrameHooks();
        savedOpenSteps = pdOpenStepDefaults();
        savedNewPadHooks = pdNewPadHooks();
        installPrintDesk();
        setLauncherToolRegistry(&toolRegistry());
        setPrintDeskStartScreenBuilder({});
    }
    void TearDown() override {
        installPrintDeskProfileSetup(false);
        setPrintDeskStartScreenBuilder({});
        LauncherFixture::TearDown();
        // Restored last, so that these copies override whatever the calls above changed.
        pdFrameHooks() = savedFrameHooks;
        pdOpenStepDefaults() = savedOpenSteps;
        pdNewPadHooks() = savedNewPadHooks;
    }
    PdFrameHooks savedFrameHooks;
    PdOpenStepDefaults savedOpenSteps;
    PdNewPadHooks savedNewPadHooks;
    QWidget* shown(const char* name) {
        QWidget* w = find(QString::fromUtf8(name));
        return w && w->isVisible() ? w : nullptr;
    }
};

TEST_F(PdHandoffThroughLauncherTest, ASheetFromMapSpliceOpensPrintDeskAndOffersItsSteps) {
    (void)openPrintDesk(home(), sheetHandoff(), "map-splice");
    ASSERT_TRUE(pumpUntil([&] { return shown("pd-profile-setup-page") != nullptr; }, 20000));
    // The guide must hold back while the profile setup is open.
    EXPECT_EQ(shown("pd-step-guide"), nullptr);
    auto* close = find<QPushButton>(QStringLiteral("pd-profile-close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shown("pd-step-guide") != nullptr; }, 20000));
    EXPECT_EQ(plain(shown("pd-dialog-title")), QStringLiteral("ম্যাপ স্প্লাইস প্রিন্ট সেটআপ"));
    auto* footer = find<QPushButton>(QStringLiteral("pd-step-guide-3"));
    ASSERT_NE(footer, nullptr);
    QTest::mouseClick(footer, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shown("pd-step-guide") == nullptr; }));
    auto* desk = dynamic_cast<PrintDeskScreen*>(find(QStringLiteral("print-desk-screen")));
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return desk->printDeskState()->controller()->document.step == 3; }));
    // Shows that the picture itself reached the document, not just that the steps work.
    EXPECT_NE(desk->printDeskState()->controller()->document.elementById("pd2-map-splice-main"),
              nullptr);
}

}  // namespace
}  // namespace quillmark::printdesk
