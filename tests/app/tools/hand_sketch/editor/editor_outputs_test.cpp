// The editor's outputs: the Print / Save sheet taking its texts back, every answer's file name,
// type and way (save or share), the refusals while a drawing is unfinished, the failure
// messages, and the Print Desk hand-off after the autosave.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>

#include "outputs_test_support.h"
#include "tools/hand_sketch/editor/sketch_editor_outputs.h"

using namespace hsout;

namespace {

// Refusals are expected as plain messages, with the error flag false; failures further down are
// expected with it true.
constexpr const char* kDraftRefusal = "আগে চলমান প্লট/লাইন সম্পন্ন বা বাতিল করুন";
constexpr const char* kCurveRefusal = "আগে কার্ভ নিশ্চিত বা বাতিল করুন";

}  // namespace

TEST(SketchPrintSave, EveryFileAnswerSavesOrSharesUnderItsNameAndType) {
    struct Case {
        const char* answer;
        const char* name;
        const char* mime;
        bool shared;
    };
    // The prefix "share:" changes only the way out, not the name or type. Both report answers add
    // a suffix to the stem, which keeps them apart from the plain "png" of the same sketch.
    const Case cases[] = {
        {"report", "মাঠ-রিপোর্ট.png", "image/png", false},
        {"share:report", "মাঠ-রিপোর্ট.png", "image/png", true},
        {"reportpng", "মাঠ-রিপোর্ট.png", "image/png", false},
        {"png", "মাঠ.png", "image/png", false},
        {"share:svg", "মাঠ.svg", "image/svg+xml", true},
        {"dxf", "মাঠ.dxf", "application/dxf", false},
        {"share:project", "মাঠ.json", "application/json", true},
    };
    for (const auto& c : cases) {
        // A new editor for each answer, so that exactly one file and no message can be asked for.
        EditorFixture f;
        f.editor->document.plots.push_back(measuredTriangle());
        f.editor->document.project.title = "মাঠ";  // as the sheet stores the typed name
        ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer(c.answer, "মাঠ"))) << c.answer;
        ASSERT_EQ(f.files.size(), 1u) << c.answer;
        EXPECT_EQ(f.files[0].name, c.name);
        EXPECT_EQ(f.files[0].mime, c.mime);
        EXPECT_EQ(f.files[0].shared, c.shared);
        EXPECT_FALSE(f.files[0].bytes.empty());
        EXPECT_TRUE(f.toasts.empty()) << c.answer;
    }
}

// The project file is named from the sketch's title with its own default, not from the output
// stem: a cleared name field leaves the title, and a sketch without one gets the project default.
TEST(SketchPrintSave, ProjectAnswerNamesTheFileFromTheSketchTitle) {
    struct Case {
        const char* title;
        const char* name;
    };
    // The title is trimmed and ':' and '/' each become '-', so "খামার: ১/২" turns into "খামার-
    // ১-২". A title of spaces alone counts as none.
    const Case cases[] = {{"  খামার: ১/২ ", "খামার- ১-২.json"},
                          {"", "hand-sketch-project.json"},
                          {"   ", "hand-sketch-project.json"}};
    for (const auto& c : cases) {
        EditorFixture f;
        f.editor->document.plots.push_back(measuredTriangle());
        f.editor->document.project.title = c.title;
        // The stem passed here differs from every title, which shows which of the two named the
        // file.
        ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("project", "hand-sketch-digital-report")));
        ASSERT_EQ(f.files.size(), 1u) << c.title;
        EXPECT_EQ(f.files[0].name, c.name);
        EXPECT_EQ(f.files[0].mime, "application/json");
        // The other outputs keep the stem the dialog gave.
        ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("svg", "hand-sketch-digital-report")));
        ASSERT_EQ(f.files.size(), 2u);
        EXPECT_EQ(f.files[1].name, "hand-sketch-digital-report.svg");
    }
}

TEST(SketchPrintSave, ReportAndReportPngGiveTheSamePage) {
    EditorFixture f;
    f.editor->document.plots.push_back(measuredTriangle());
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("report", "a")));
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("reportpng", "a")));
    ASSERT_EQ(f.files.size(), 2u);
    QImage first;
    QImage second;
    // The pictures are decoded and compared by pixel, so the test asks for the same page, not for
    // the same bytes.
    ASSERT_TRUE(first.loadFromData(f.files[0].bytes.data(), int(f.files[0].bytes.size()), "PNG"));
    ASSERT_TRUE(second.loadFromData(f.files[1].bytes.data(), int(f.files[1].bytes.size()), "PNG"));
    EXPECT_EQ(first, second);
}

TEST(SketchPrintSave, UnfinishedDrawingRefusesEveryOutputButTheProject) {
    EditorFixture f;
    f.editor->document.plots.push_back(measuredTriangle());
    // Two loose corners next to a finished plot: the plot alone could be put out, so it is the
    // draft that causes the refusals.
    f.editor->document.draft = {draftPoint(1, 1), draftPoint(5, 5)};
    for (const char* answer : {"report", "png", "svg", "share:dxf", "print"}) {
        // Emptied for each answer, otherwise the message of the first would satisfy the check for
        // all the others.
        f.toasts.clear();
        ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer(answer, "s")));
        EXPECT_TRUE(f.toasted(kDraftRefusal, false)) << answer;
    }
    EXPECT_TRUE(f.files.empty());
    EXPECT_TRUE(f.handoffs.empty());

    // The project file carries the unfinished corners.
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("project", "s")));
    ASSERT_EQ(f.files.size(), 1u);
    const auto saved = nlohmann::ordered_json::parse(f.files[0].text());
    EXPECT_EQ(saved["draft"].size(), 2u);
    // A line break, exactly two spaces and a quote: only keys of the top level match, as deeper
    // ones are indented further. An indent of four would not match at all.
    EXPECT_NE(f.files[0].text().find("\n  \""), std::string::npos);  // two-space indent
    EXPECT_TRUE(f.exists("autosave.json"));  // saved before the file is made

    f.toasts.clear();
    f.editor->document.draft.clear();
    // The draft is empty now, so a pending point on its own must be enough to refuse.
    f.editor->document.pending = draftPoint(2, 2);
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("png", "s")));
    EXPECT_TRUE(f.toasted(kDraftRefusal, false));
    // Still just the project file from above.
    EXPECT_EQ(f.files.size(), 1u);
}

TEST(SketchPrintSave, CurveEditRefusesTheSheetAndTheOutputs) {
    EditorFixture f;
    f.editor->document.plots.push_back(measuredTriangle());
    // Set directly, in place of a bend begun on the canvas and not yet confirmed.
    f.editor->curveEdit = SketchCurveEdit{0, 0, f.editor->snapshot(), std::nullopt};
    ASSERT_TRUE(f.wait(f.editor->openPrintSave()));
    // The refusal comes before the sheet is shown. The answer is refused again below when it is
    // run without the sheet, so neither way in gets round an open curve.
    EXPECT_EQ(f.sheetsShown, 0);
    EXPECT_TRUE(f.toasted(kCurveRefusal, false));
    f.toasts.clear();
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("svg", "s")));
    EXPECT_TRUE(f.toasted(kCurveRefusal, false));
    EXPECT_TRUE(f.files.empty());
}

TEST(SketchPrintSave, SaveAndShareFailuresAreReportedAsErrors) {
    struct Case {
        const char* answer;
        bool failSave;
        const char* message;
    };
    const Case cases[] = {{"svg", true, "সেভ করা গেল না"},
                          {"share:svg", false, "শেয়ার করা গেল না"},
                          {"project", true, "সেভ করা গেল না"}};
    for (const auto& c : cases) {
        EditorFixture f;
        f.editor->document.plots.push_back(measuredTriangle());
        // Kept to show that a failed output leaves the sketch as it was.
        const std::string before = f.editor->snapshot();
        f.failSave = c.failSave;
        // Exactly one of the two ways fails, so the message also proves that the answer took the
        // way meant for it.
        f.failShare = !c.failSave;
        ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer(c.answer, "s")));
        EXPECT_TRUE(f.toasted(c.message, true)) << c.answer;
        EXPECT_EQ(f.editor->snapshot(), before);
    }
}

TEST(SketchPrintSave, ClosingTheSheetStoresItsTextsAndRunsTheAnswer) {
    EditorFixture f;
    f.editor->document.project.title = "পুরোনো";
    f.editor->document.plots.push_back(measuredTriangle());
    // The future stays open until the sheet is closed, so the fields are filled in first and it is
    // waited for only after the click on an answer.
    auto done = f.editor->openPrintSave();
    ASSERT_EQ(f.sheetTitle, "Print / Save");
    ASSERT_TRUE(f.editor->sheetOpen);
    f.control<QLineEdit>("hs-export-name")->setText("  a/b:c ");
    // The report fields are looked up only after this click, which brings up the details.
    f.click("hs-export-details");
    ASSERT_NE(f.control<QLineEdit>("hs-report-mouza"), nullptr);
    f.control<QLineEdit>("hs-report-mouza")->setText(" রামপুর ");
    f.control<QLineEdit>("hs-report-owner")->setText("   ");
    ASSERT_TRUE(f.click("hs-export-svg"));
    ASSERT_TRUE(f.wait(done));
    EXPECT_FALSE(f.editor->sheetOpen);
    // The title keeps the typed characters and loses only the outer spaces. The replacements are
    // made for the file name alone, "a-b-c.svg" below.
    EXPECT_EQ(f.editor->document.project.title, "a/b:c");
    EXPECT_EQ(f.editor->document.report.mouza, "রামপুর");
    // A blank report field is stored as empty, unlike a blank name, which leaves the old title
    // (see the second closing below).
    EXPECT_EQ(f.editor->document.report.owner, "");
    // Taking the texts over counts as a change to the sketch, so an autosave is due.
    EXPECT_TRUE(f.editor->autosavePending());
    ASSERT_EQ(f.files.size(), 1u);
    EXPECT_EQ(f.files[0].name, "a-b-c.svg");

    // Closed without an answer: the texts are still taken, nothing is written.
    auto again = f.editor->openPrintSave();
    // The reopened sheet starts from the stored title, not from the name made for the file.
    EXPECT_EQ(f.control<QLineEdit>("hs-export-name")->text(), "a/b:c");
    f.control<QLineEdit>("hs-export-name")->setText("   ");
    // Reached without another click on the details button.
    f.control<QLineEdit>("hs-report-dag")->setText("9");
    f.closeSheet();
    ASSERT_TRUE(f.wait(again));
    EXPECT_EQ(f.editor->document.project.title, "a/b:c");
    EXPECT_EQ(f.editor->document.report.dag, "9");
    // The one file is that of the first closing.
    EXPECT_EQ(f.files.size(), 1u);
}

TEST(SketchPrintDesk, SendsTheHandoffAfterTheAutosave) {
    EditorFixture f;
    f.editor->document.plots.push_back(measuredTriangle());
    ASSERT_TRUE(f.wait(f.editor->sendToPrintDesk("নকশা")));
    ASSERT_EQ(f.handoffs.size(), 1u);
    EXPECT_EQ(f.handoffs[0]["qm_pd_version"], "2.3");
    EXPECT_EQ(f.handoffs[0]["source"], "hand_sketch_digital_report");
    EXPECT_EQ(f.handoffs[0]["title"], "নকশা");
    // One closed plot gives one shape.
    EXPECT_EQ(f.handoffs[0]["drawing"]["shapes"].size(), 1u);
    EXPECT_TRUE(f.exists("autosave.json"));
    EXPECT_TRUE(f.toasts.empty());
}

TEST(SketchPrintDesk, NoClosedPlotOrAFailedLaunchIsAnError) {
    EditorFixture f;
    // With no plot at all, "print" ends in an error and nothing is handed over.
    ASSERT_TRUE(f.wait(f.editor->runPrintSaveAnswer("print", "x")));
    EXPECT_TRUE(f.toasted("Print Desk-তে পাঠাতে আগে একটি সম্পূর্ণ প্লট আঁকুন", true));
    EXPECT_TRUE(f.handoffs.empty());

    // The plot gets the second call past that check, so the message it gives can only come from
    // the failed launch.
    f.editor->document.plots.push_back(measuredTriangle());
    f.failPrintDesk = true;
    ASSERT_TRUE(f.wait(f.editor->sendToPrintDesk("x")));
    EXPECT_TRUE(f.toasted("Print Desk-তে পাঠানো যায়নি। PNG বা Project সংরক্ষণ করুন।", true));
}

TEST(SketchPrintSave, SheetLinksLeadToProjectsAndTheCheck) {
    EditorFixture f;
    auto done = f.editor->runPrintSaveAnswer("projects", "s");
    // The projects sheet appears only after some event turns, whereas the check sheet below is up
    // as soon as the call returns.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(f.sheetTitle, "Project ও Recovery");
    // Closed before waiting: the answer is not finished until the sheet it led to is closed, so
    // waiting first would not end.
    f.closeSheet();
    ASSERT_TRUE(f.wait(done));
    auto check = f.editor->runPrintSaveAnswer("check", "s");
    EXPECT_EQ(f.sheetTitle, "Drawing Check");
    f.closeSheet();
    ASSERT_TRUE(f.wait(check));
}
