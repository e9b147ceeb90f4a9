// The blank pad: its style record, its layout pass and the way out of it, and the page-wide
// actions body reset, making the blank pad and going back to the report it replaced.
#include "tools/print_desk/screen/pd_blank_pad.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_presets.h"
#include "export/print_page/model/pd_classic_frame.h"
#include "tests/app/export/print_page/model/pd_test_support.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {
namespace {

namespace fs = std::filesystem;

// Checks the blank pad from its style record up to the actions that create it and leave it. The
// style, layout and form tests work on plain documents without a controller. The fixture tests
// install the process-wide frame hooks and use a controller with a scratch folder, where the
// replaced report is kept as a file. Making the first pad writes that copy, and going back reads
// it, so those tests depend on the file as much as on the document. Questions to the user are
// recorded and answered by a flag that a test can change between calls.
PdElement element(const char* json) {
    return PdElement(PdJson::parse(json));
}

// The classic frame's elements that the blank pad shows, hides and places, and a few others.
std::vector<PdElement> framedPage() {
    // The page has fifteen elements, of which only the last is in the body. Several tests rely on
    // that single body element, named "plot".
    std::vector<PdElement> e;
    for (const char* id :
         {"pd2-profile-name", "pd2-profile-designation", "pd2-profile-company", "pd2-profile-cert",
          "pd2-profile-address", "pd2-profile-phones", "pd2-profile-emails", "pd2-header-tapsil",
          "pd2-north-icon", "pd2-header-rule"}) {
        // No visible flag is set, so a flag found later was written by the layout, and its absence
        // shows that the layout did not run.
        PdElement item;
        item.set("id", id);
        item.set("zone", "header");
        item.set("type", "text");
        e.push_back(item);
    }
    e.push_back(element(R"({"id":"user-note","zone":"header","type":"text"})"));
    e.push_back(element(R"({"id":"pd2-legend-heading","zone":"footer","type":"text"})"));
    // This element has no id known to the pad; the _legendItem mark is what makes it follow the
    // choice for the legend.
    e.push_back(element(R"({"id":"leg-1","zone":"footer","type":"box","_legendItem":true})"));
    e.push_back(element(R"({"id":"pd2-witness","zone":"footer","type":"text"})"));
    e.push_back(element(R"({"id":"plot","zone":"body","type":"drawing","visible":true})"));
    return e;
}

class PdBlankPadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder lies inside the temporary directory, so the copies of a report vanish with
        // the fixture.
        folder = printDeskFolder(dir.path().toStdString());
        controller = makeController(folder);
        // As in the app: the classic frame is built and refreshed, and every commit lays a
        // blank pad out.
        pdFrameHooks().buildClassicFrame = [](PdDocument& page, bool force) {
            print_page::buildClassicFrame(page, force);
        };
        pdFrameHooks().refreshFrameElements = [](PdDocument& page) {
            print_page::refreshClassicFrame(page);
        };
        installBlankPadFrameHooks();
    }
    // The hooks are shared by the whole process, so later tests would run with this fixture's
    // frame functions if they were not put back.
    void TearDown() override { pdFrameHooks() = saved; }

    // Controllers made here share the fixture's clock, question list and answer. The answer is
    // read when a question is asked, so a test can change it after the controller exists.
    std::unique_ptr<PdController> makeController(const std::string& where) {
        PdControllerSetup setup;
        setup.folder = where;
        setup.scheduler = scheduler;
        setup.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        return std::make_unique<PdController>(std::move(setup));
    }

    // Fills the fields that a blank pad has to clear or replace, such as the pad id, the title,
    // the memo number and the date, so that their values afterwards tell whether it did.
    PdDocument report() {
        PdDocumentInit init;
        init.elements = framedPage();
        init.padId = "pad-report1";
        init.padTitle = "জমির রিপোর্ট";
        init.layoutVersion = 5;
        init.header["smarok"] = "স্মারক নং: ১২";
        init.header["dateIso"] = "2025-03-05";
        init.header["sigPreset"] = "none";
        return PdDocument::create(init);
    }

    std::optional<std::string> status() const { return controller->statusText.value(); }
    std::size_t bodyCount() const {
        return static_cast<std::size_t>(std::count_if(
            controller->document.elements.begin(), controller->document.elements.end(),
            [](const PdElement& e) { return e.isInBody(); }));
    }

    // Copied while the fixture object is built, before SetUp replaces the functions. Taken any
    // later, it would restore the test's own hooks.
    PdFrameHooks saved = pdFrameHooks();
    QTemporaryDir dir;
    std::string folder;
    std::shared_ptr<pdtest::ManualScheduler> scheduler =
        std::make_shared<pdtest::ManualScheduler>();
    std::unique_ptr<PdController> controller;
    std::vector<std::string> questions;
    bool answer = true;
};

TEST(PdBlankPadStyle, ReadsLenientlyAndWritesEveryBlock) {
    struct Case {
        const char* json;
        const char* variant;
        const char* color;
        double size;
    };
    // Each field falls back on its own: the third case keeps its variant and the size given as
    // text, and loses only its colour. A colour needs six hex digits, so #abc and #12345 are both
    // refused. The size 1.2 is a number but not an accepted one, and becomes 1.0. A list or null
    // in place of the record gives all three defaults.
    const Case cases[] = {
        {R"({"variant":"accent","color":"#ABCdef","size":0.85})", "accent", "#ABCdef", 0.85},
        {R"({"variant":"fancy","color":"#abc","size":1.2})", "minimal", "#0f766e", 1.0},
        {R"({"variant":"border","color":"#12345","size":"1.15"})", "border", "#0f766e", 1.15},
        {R"({"color":"teal","size":"large"})", "minimal", "#0f766e", 1.0},
        {R"([1,2])", "minimal", "#0f766e", 1.0},
        {R"(null)", "minimal", "#0f766e", 1.0},
    };
    for (const Case& c : cases) {
        const PdBlankPadStyle style = PdBlankPadStyle::fromJson(PdJson::parse(c.json));
        EXPECT_EQ(style.variant, c.variant) << c.json;
        EXPECT_EQ(style.color, c.color) << c.json;
        EXPECT_DOUBLE_EQ(style.size, c.size) << c.json;
    }

    // Only a real true switches a block on; the text "true" and the number 1 do not.
    const PdBlankPadStyle picked = PdBlankPadStyle::fromJson(PdJson::parse(
        R"({"include":{"tapsil":true,"legend":"true","north":1,"table":true,"unknown":true}})"));
    EXPECT_TRUE(picked.includes("tapsil"));
    EXPECT_TRUE(picked.includes("table"));
    EXPECT_FALSE(picked.includes("legend"));
    EXPECT_FALSE(picked.includes("north"));
    const PdJson written = picked.toJson();
    // All nine known blocks are written, the switched-off ones too, and the unknown name is
    // dropped.
    ASSERT_EQ(written["include"].size(), 9u);
    EXPECT_FALSE(written["include"].contains("unknown"));
    // What was written must read back to the same record, so saving a page repeatedly does not
    // change its style.
    EXPECT_EQ(PdBlankPadStyle::fromJson(written).toJson(), written);
}

TEST(PdBlankPadLines, CountsCharactersPerLine) {
    struct Case {
        std::string text;
        double size;
        double width;
        int lines;
    };
    // A character is taken to be 0.65 of the font size wide, so at size 12 it needs 7.8 and 40
    // whole characters fit in 316. At size 200 only two would fit, and the minimum of 18 takes
    // over. An empty text still takes one line, and so does the empty line between two breaks. The
    // 30 Bengali letters are 90 bytes in UTF-8, which would make three lines if bytes were
    // counted.
    const Case cases[] = {
        {std::string(40, 'a'), 12, 316, 1},  // 316 / 7.8 is about 40.5 a line
        {std::string(41, 'a'), 12, 316, 2},
        {std::string(18, 'a'), 200, 316, 1},  // never fewer than 18 a line
        {std::string(19, 'a'), 200, 316, 2},
        {"", 12, 316, 1},
        {"a\n\nb", 12, 316, 3},
        // Bengali letters count as characters, not bytes: 30 of them fit one line.
        {[] {
             std::string s;
             for (int i = 0; i < 30; ++i) s += "ক";
             return s;
         }(),
         12, 316, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(estimateWrappedLines(c.text, c.size, c.width), c.lines) << c.text;
    }
}

TEST(PdBlankPadLayout, ShowsOnlyTheChosenBlocksAndPlacesTheProfile) {
    PdDocumentInit init;
    init.elements = framedPage();
    init.header["profileName"] = "রহিম উদ্দিন";
    // The spaces around the name are there to be trimmed, as the company's text shows further
    // down.
    init.header["profileCompany"] = "  রহিম সার্ভে  ";
    init.header["profileCert"] = "রেজি ১২";
    // The certificate has a text, so only this flag can be the reason that it is hidden.
    init.header["profileShowCert"] = false;
    init.header["blankPad"] =
        PdJson::parse(R"({"variant":"classic","color":"#112233","include":{"north":true,
                           "legend":true,"witness":true}})");
    PdDocument page = PdDocument::create(init);
    layoutBlankPad(page);

    // The lookup is used without a null check, so it may be asked only for ids that the page
    // holds.
    const auto visible = [&](const char* id) { return page.elementById(id)->flag("visible"); };
    EXPECT_TRUE(visible("pd2-north-icon"));
    EXPECT_TRUE(visible("pd2-legend-heading"));
    EXPECT_TRUE(visible("leg-1"));
    EXPECT_TRUE(visible("pd2-witness"));
    // Blocks that were not chosen are hidden, and so is the frame's own rule. The note is hidden
    // as well: a header element foreign to the pad does not show on it.
    EXPECT_FALSE(visible("pd2-header-tapsil"));
    EXPECT_FALSE(visible("pd2-header-rule"));
    EXPECT_FALSE(visible("user-note"));
    EXPECT_FALSE(visible("pd2-profile-cert"));               // hidden by its flag
    EXPECT_FALSE(visible("pd2-profile-phones"));             // empty
    EXPECT_TRUE(page.elementById("plot")->flag("visible"));  // the body is not the pad's

    // North on the left keeps the profile on the right; name first, then the company.
    const PdElement& name = *page.elementById("pd2-profile-name");
    const PdElement& company = *page.elementById("pd2-profile-company");
    EXPECT_TRUE(name.flag("visible"));
    // The block starts at 430 and is 316 wide, so it ends at 746.
    EXPECT_DOUBLE_EQ(looseDoubleOr(name.at("x"), 0), 430);
    EXPECT_DOUBLE_EQ(looseDoubleOr(name.at("w"), 0), 316);
    EXPECT_DOUBLE_EQ(looseDoubleOr(name.at("y"), 0), 40);
    EXPECT_DOUBLE_EQ(looseDoubleOr(name.at("fontSize"), 0), 24);
    // A line takes 1.35 times the font size, and the block adds 4 once: 1.35 × 24 + 4 is 36.4.
    EXPECT_DOUBLE_EQ(looseDoubleOr(name.at("h"), 0), 1.35 * 24 + 4);
    // The default designation stands between them.
    EXPECT_EQ(page.elementById("pd2-profile-designation")->text("text"), "পরিমাপক");
    // The name takes 36.4 and the designation, at size 14, takes 22.9, so the company starts at 40
    // + 36.4 + 22.9 = 99.3.
    EXPECT_DOUBLE_EQ(looseDoubleOr(company.at("y"), 0), 40 + (1.35 * 24 + 4) + (1.35 * 14 + 4));
    EXPECT_EQ(company.text("text"), "রহিম সার্ভে");
    EXPECT_EQ(name.text("align"), "center");
    EXPECT_EQ(name.text("color"), "#112233");
    // The chosen colour goes to the name; the designation keeps a fixed one.
    EXPECT_EQ(page.elementById("pd2-profile-designation")->text("color"), "#334155");
    EXPECT_TRUE(name.flag("wrapAnywhere"));

    // Classic: only the rule, 1 thick.
    std::vector<std::string> decorations;
    // Collected in page order, so the comparison checks the order of the decorations as well as
    // their number.
    for (const PdElement& e : page.elements) {
        if (e.flag("_blankPadDecoration")) decorations.push_back(e.id());
    }
    EXPECT_EQ(decorations, std::vector<std::string>{"pd2-blank-rule"});
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("pd2-blank-rule")->at("h"), 0), 1);

    // Accent, nothing on the left: the block spans the page and gets a bar and a thick rule;
    // another pass makes the decorations anew, never twice.
    page.header["blankPad"] = PdJson::parse(R"({"variant":"accent"})");
    layoutBlankPad(page);
    layoutBlankPad(page);
    // From 48 with a width of 698 the block again ends at 746, so only its left edge moved.
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("pd2-profile-name")->at("x"), 0), 48);
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("pd2-profile-name")->at("w"), 0), 698);
    EXPECT_EQ(page.elementById("pd2-profile-name")->text("align"), "left");
    decorations.clear();
    for (const PdElement& e : page.elements) {
        if (e.flag("_blankPadDecoration")) decorations.push_back(e.id());
    }
    EXPECT_EQ(decorations, (std::vector<std::string>{"pd2-blank-rule", "pd2-blank-accent"}));
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("pd2-blank-rule")->at("h"), 0), 3);
    // The legend was shown by the first pass. Each pass decides visibility afresh, so a block left
    // out of the new choice is hidden again.
    EXPECT_FALSE(page.elementById("pd2-legend-heading")->flag("visible"));
}

TEST(PdBlankPadLayout, AProfileTextTheFrameLacksIsSkippedNotMade) {
    PdDocumentInit init;
    std::vector<PdElement> frame = framedPage();
    std::erase_if(frame, [](const PdElement& e) { return e.id() == "pd2-profile-designation"; });
    init.elements = frame;
    init.header["profileName"] = "রহিম উদ্দিন";
    // The designation has a text on purpose: a missing element, not a missing text, must be what
    // leaves it out.
    init.header["profileDesignation"] = "সার্ভেয়ার";
    init.header["profileCompany"] = "রহিম সার্ভে";
    init.header["blankPad"] = PdJson::parse(R"({"variant":"minimal"})");
    PdDocument page = PdDocument::create(init);
    const std::size_t before = page.elements.size();
    layoutBlankPad(page);

    EXPECT_EQ(page.elementById("pd2-profile-designation"), nullptr);
    // The count is unchanged, so the layout made no element for the missing slot, and the minimal
    // variant added no decoration either.
    EXPECT_EQ(page.elements.size(), before);
    // The company follows the name directly: the missing slot takes no room.
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("pd2-profile-company")->at("y"), 0),
                     40 + 1.35 * 24 + 4);
}

TEST(PdBlankPadLayout, TallProfilesShrinkToTheHeaderAndTheTableKeepsItsRows) {
    PdDocumentInit init;
    init.elements = framedPage();
    // Eight lines of name and one line of phones: natural 8 × 36.4 + 20.2 = 311.4.
    init.header["profileName"] = "ক\nখ\nগ\nঘ\nঙ\nচ\nছ\nজ";
    init.header["profilePhones"] = "০১৭";
    // Blanks mean that no designation is wanted, so the default is not filled in and the phones
    // follow the name directly.
    init.header["profileDesignation"] = "  ";
    init.header["blankPad"] = PdJson::parse(R"({"include":{"table":true}})");
    PdDocument page = PdDocument::create(init);
    layoutBlankPad(page);
    // The header has room for 164, so the font sizes are multiplied by about 0.527. The name goes
    // from 24 to about 12.6, while the phones would drop to 6.3 and are held at 8.
    const double fit = 164 / 311.4;
    const PdElement& name = *page.elementById("pd2-profile-name");
    EXPECT_NEAR(looseDoubleOr(name.at("fontSize"), 0), 24 * fit, 1e-9);
    EXPECT_DOUBLE_EQ(looseDoubleOr(page.elementById("pd2-profile-phones")->at("fontSize"), 0),
                     8);  // 12 × fit is below the minimum
    // Eight scaled lines take about 136.5, and the 4 is added once and unscaled, so the phones
    // start at about 180.5.
    EXPECT_NEAR(looseDoubleOr(page.elementById("pd2-profile-phones")->at("y"), 0),
                40 + 1.35 * 24 * fit * 8 + 4, 1e-9);

    PdElement* table = page.elementById("pd2-blank-table");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->flag("visible"));
    // The table belongs to the body, unlike the other blocks checked here, so it is an element
    // that the user fills in.
    EXPECT_EQ(table->zone(), "body");
    EXPECT_EQ(table->at("rows").size(), 4u);
    PdJson rows = table->at("rows");
    // Stands for something the user typed. The rows are a copy, so they have to be set back on the
    // element for the change to count.
    rows[0]["dag"] = "১২৩";
    table->set("rows", rows);

    page.header["blankPad"]["include"]["table"] = false;
    layoutBlankPad(page);
    ASSERT_NE(page.elementById("pd2-blank-table"), nullptr);
    // Switching the table off hides the element and does not remove it, because the rows live in
    // it and would be lost.
    EXPECT_FALSE(page.elementById("pd2-blank-table")->flag("visible"));
    page.header["blankPad"]["include"]["table"] = true;
    layoutBlankPad(page);
    EXPECT_TRUE(page.elementById("pd2-blank-table")->flag("visible"));
    // The typed value is still there after the table was switched off and on, so the layout reused
    // the element and did not make a new one.
    EXPECT_EQ(page.elementById("pd2-blank-table")->at("rows")[0]["dag"], "১২৩");
}

TEST(PdBlankPadLayout, LeavingKeepsOnlyTheBodyAndRebuildsTheClassicFrame) {
    // This test has no fixture, so it keeps and restores the shared hooks itself. The function set
    // below refers to a local list, so it must not stay installed after the test.
    const PdFrameHooks saved = pdFrameHooks();
    std::vector<bool> forced;
    // Records the force flag and builds nothing, so what is left on the page afterwards is exactly
    // what leaving kept.
    pdFrameHooks().buildClassicFrame = [&](PdDocument&, bool force) { forced.push_back(force); };
    installBlankPadFrameHooks();

    PdDocumentInit init;
    init.elements = framedPage();
    init.header["profileName"] = "রহিম";
    init.header["blankPad"] = PdJson::parse(R"({"include":{"table":true}})");
    PdDocument page = PdDocument::create(init);
    // Goes through the page's own method and not the layout function, which also checks that the
    // installed hooks lead there.
    page.refreshBlankPad();
    ASSERT_NE(page.elementById("pd2-blank-table"), nullptr);
    page.leaveBlankPad();
    pdFrameHooks() = saved;

    EXPECT_FALSE(page.isBlankPad());
    ASSERT_EQ(page.elements.size(), 1u);
    // The blank table is in the body zone too, but it was made by the pad and goes with it. Only
    // the report's drawing stays.
    EXPECT_EQ(page.elements[0].id(), "plot");
    // One entry that is true: the classic frame is built once, and by force.
    EXPECT_EQ(forced, std::vector<bool>{true});

    // A page that is no blank pad is left alone.
    PdDocumentInit plainInit;
    plainInit.elements = framedPage();
    PdDocument plain = PdDocument::create(plainInit);
    // Neither function may touch a page whose header has no blank pad record. The note would have
    // been hidden by a layout pass, so a missing visible flag proves that none ran.
    leaveBlankPadLayout(plain);
    layoutBlankPad(plain);
    EXPECT_EQ(plain.elements.size(), framedPage().size());
    EXPECT_FALSE(plain.elementById("user-note")->at("visible").is_boolean());
}

TEST(PdBlankPadForm, SampleDefaultsStartEmpty) {
    PdDocumentInit init;
    // The name the built-in sample profile puts on a new page.
    init.header["profileName"] = "মোঃ নমুনা সার্ভেয়ার";
    // The company and the phones could be the user's own, but the sample name marks the whole
    // profile as a sample, so they are not offered either.
    init.header["profileCompany"] = "নমুনা ডিজিটাল সার্ভে";
    init.header["profilePhones"] = "০১৭০০";
    const auto sample = blankPadProfileForm(PdDocument::create(init));
    EXPECT_EQ(sample.size(), 7u);
    for (const auto& [key, text] : sample) {
        // The designation is the one field with a starting text; the other six are empty.
        EXPECT_EQ(text, key == "profileDesignation" ? "সার্ভেয়ার" : "") << key;
    }

    // Only the name differs from the sample now, and that is enough for the phones to be kept.
    init.header["profileName"] = "করিম";
    // A number 0 in place of a text must read as an empty field and not as "0".
    init.header["profileCert"] = 0;
    const auto own = blankPadProfileForm(PdDocument::create(init));
    EXPECT_EQ(own.at("profileName"), "করিম");
    EXPECT_EQ(own.at("profilePhones"), "০১৭০০");
    EXPECT_EQ(own.at("profileCert"), "");
}

TEST(PdBlankPadForm, BuiltInSampleProfileStartsEmpty) {
    // The sample profile a new page carries must not be taken over as the surveyor's own.
    PdDocument page = PdDocument::create({});
    const PdPresetStore store;
    ASSERT_TRUE(applyPreset(page, store, "profile", "prof-1"));
    // Ties the built-in preset to the name by which a sample is recognised. If one of them changed
    // alone, the check would stop here with a clear cause.
    ASSERT_EQ(page.headerText("profileName"), kPdSampleSurveyorName);
    const auto form = blankPadProfileForm(page);
    for (const auto& [key, text] : form) {
        EXPECT_EQ(text, key == "profileDesignation" ? "সার্ভেয়ার" : "") << key;
    }
}

TEST_F(PdBlankPadTest, BodyResetAsksOnlyWhenThereIsSomethingToClear) {
    controller->replaceDocument(report());
    // Gives the history a state that holds the drawing, to which an undo after the reset can
    // return.
    controller->commit();  // the page as Print Desk opened it
    controller->document.step = 3;
    controller->document.bodyScale = 1.4;
    controller->selectedId = "plot";
    // The header and footer elements: everything on the page except the single body element.
    // Counted after the commit, which may itself refresh the frame.
    const std::size_t frame = controller->document.elements.size() - 1;

    answer = false;
    resetBody(*controller);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "প্রিন্ট পেজের বডির সব চিত্র, প্লট, ছক ও আপলোড মুছে রিসেট করবেন?\n\n"
              "হেডার ও ফুটার অপরিবর্তিত থাকবে।");
    // A refusal leaves the drawing and the step as they were.
    EXPECT_EQ(bodyCount(), 1u);
    EXPECT_EQ(controller->document.step, 3);

    answer = true;
    resetBody(*controller);
    EXPECT_EQ(bodyCount(), 0u);
    EXPECT_EQ(controller->document.elements.size(), frame);
    // The reset also takes back the step of 3, the scale of 1.4 and the selection, which pointed
    // at an element that no longer exists.
    EXPECT_EQ(controller->document.step, 1);
    EXPECT_DOUBLE_EQ(controller->document.bodyScale, 1.0);
    EXPECT_FALSE(controller->selectedId.has_value());
    EXPECT_EQ(status(), std::optional<std::string>("বডি রিসেট হয়েছে — হেডার ও ফুটার অক্ষত আছে"));
    // One undo step brings the body back.
    EXPECT_TRUE(controller->canUndo());

    // The body is empty by now, so the same action asks nothing and only returns to the first
    // step, with a different message.
    questions.clear();
    controller->document.step = 2;
    resetBody(*controller);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(controller->document.step, 1);
    EXPECT_EQ(status(), std::optional<std::string>("বডি ধাপে ফিরে এসেছেন"));
}

TEST_F(PdBlankPadTest, BlankPadNeedsANameOrAFirm) {
    controller->replaceDocument(report());
    const auto before = controller->document.toStateJson();
    // Names of blanks count as not given, and this is decided before the question is asked or the
    // page is touched.
    EXPECT_FALSE(createBlankPad(*controller, {{"profileName", "   "}, {"profileCompany", " "}},
                                PdBlankPadStyle()));
    EXPECT_EQ(status(), std::optional<std::string>("সার্ভেয়ারের নাম বা প্রতিষ্ঠানের নাম দিন"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(controller->document.toStateJson(), before);

    // Either name alone is enough.
    for (const char* key : {"profileName", "profileCompany"}) {
        // A new controller for each name, so that the second call also replaces a report and does
        // not merely update the pad made by the first.
        auto fresh = makeController(folder);
        fresh->replaceDocument(report());
        EXPECT_TRUE(createBlankPad(*fresh, {{key, "  রহিম  "}}, PdBlankPadStyle())) << key;
        EXPECT_EQ(fresh->document.headerText(key), "রহিম");
    }
}

TEST_F(PdBlankPadTest, FirstBlankPadKeepsTheReportAndASecondOnlyUpdatesTheHeader) {
    controller->replaceDocument(report());
    // Built before the page changes, to be compared with the file that the action writes.
    const PdJson kept = beforeBlankPadJson(controller->document);

    answer = false;
    EXPECT_FALSE(createBlankPad(*controller, {{"profileName", "রহিম"}}, PdBlankPadStyle()));
    EXPECT_FALSE(controller->document.isBlankPad());
    // The copy is written only after a yes, so a refusal leaves no file behind.
    EXPECT_FALSE(fs::exists(fs::path(folder) / kPrintDeskBeforeBlankPadFile));

    answer = true;
    PdBlankPadStyle style;
    style.variant = "border";
    // One block beyond the profile is chosen, while the report itself had its signature preset at
    // none; the pad is expected to have the standard one.
    style.include["signature"] = true;
    ASSERT_TRUE(createBlankPad(*controller,
                               {{"profileName", " রহিম "}, {"profileDesignation", "আমিন"}}, style));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1],
              "বর্তমান রিপোর্টের বদলে Blank Pad তৈরি করবেন? আগের রিপোর্টে ফেরার কপি রাখা হবে।");
    const auto copy = readPrintDeskJson(folder, kPrintDeskBeforeBlankPadFile);
    ASSERT_TRUE(copy.has_value());
    // The file must hold the report as it was before the pad took its place, since going back has
    // nothing else to read.
    EXPECT_EQ(*copy, kept);

    const PdDocument& pad = controller->document;
    EXPECT_TRUE(pad.isBlankPad());
    // The report's elements are gone; the surveyor's header is laid out on the empty page.
    EXPECT_EQ(bodyCount(), 0u);
    EXPECT_EQ(pad.elementById("plot"), nullptr);
    ASSERT_NE(pad.elementById("pd2-profile-name"), nullptr);
    EXPECT_TRUE(pad.elementById("pd2-profile-name")->flag("visible"));
    EXPECT_EQ(pad.elementById("pd2-profile-name")->text("text"), "রহিম");
    EXPECT_NE(pad.elementById("pd2-blank-top"), nullptr);  // the border variant
    // The pad does not carry on the report's id, so it is a document of its own with its own
    // title.
    EXPECT_TRUE(pad.padId.is_null());
    EXPECT_EQ(pad.padTitle, "Blank Pad");
    EXPECT_EQ(pad.step, 4);
    EXPECT_EQ(pad.headerText("profileName"), "রহিম");
    // The form gave no company, so the field is empty, as are the memo number and date that came
    // with the report.
    EXPECT_EQ(pad.headerText("profileCompany"), "");
    EXPECT_EQ(pad.headerText("smarok"), "");
    EXPECT_EQ(pad.headerText("dateIso"), "");
    EXPECT_EQ(pad.headerText("scaleValue"), "none");
    EXPECT_EQ(pad.headerText("sigPreset"), "standard");
    EXPECT_EQ(pad.headerText("profilePresetId"), "");
    EXPECT_EQ(looseDoubleOr(jsonAt(pad.header, "sampleDefaultsVersion"), 0), 3);
    EXPECT_EQ(jsonAt(pad.header, "profileShowCert"), PdJson(true));
    EXPECT_EQ(PdBlankPadStyle::fromJson(jsonAt(pad.header, "blankPad")).variant, "border");
    EXPECT_EQ(status(), std::optional<std::string>("Blank Pad তৈরি হয়েছে—PDF, JPG বা প্রিন্ট করুন"));

    // The second time: no question, the copy stays the report's, the pad's elements stay and
    // the memo fields keep what the user wrote since.
    controller->document.elements.push_back(element(R"({"id":"mine","zone":"body"})"));
    controller->document.header["smarok"] = "নতুন স্মারক";
    style.variant = "accent";
    ASSERT_TRUE(createBlankPad(*controller, {{"profileCompany", "ফার্ম"}}, style));
    EXPECT_EQ(questions.size(), 2u);
    // A second copy would hold the blank pad itself and destroy the only way back to the report.
    EXPECT_EQ(*readPrintDeskJson(folder, kPrintDeskBeforeBlankPadFile), kept);
    EXPECT_NE(controller->document.elementById("mine"), nullptr);
    EXPECT_EQ(controller->document.headerText("smarok"), "নতুন স্মারক");
    // The form replaces the profile as a whole: the name from the first call is gone because the
    // second call did not give one. The memo number is not part of the form and stays.
    EXPECT_EQ(controller->document.headerText("profileName"), "");
    EXPECT_EQ(controller->document.headerText("profileCompany"), "ফার্ম");
}

TEST_F(PdBlankPadTest, ACopyThatCannotBeWrittenRefusesTheBlankPad) {
    // A folder in the way of the copy, and a controller without a data folder.
    fs::create_directories(fs::path(folder) / kPrintDeskBeforeBlankPadFile / "x");
    auto nowhere = makeController(std::string());
    for (PdController* c : {controller.get(), nowhere.get()}) {
        c->replaceDocument(report());
        const PdJson before = c->document.toStateJson();
        EXPECT_FALSE(createBlankPad(*c, {{"profileName", "রহিম"}}, PdBlankPadStyle()));
        EXPECT_EQ(c->statusText.value(),
                  std::optional<std::string>("আগের রিপোর্টের কপি রাখা যায়নি—আগে রিপোর্ট সেভ করুন"));
        // The report must be intact, because without a copy there would be no way back to it.
        EXPECT_EQ(c->document.toStateJson(), before);
    }
}

TEST_F(PdBlankPadTest, GoingBackBringsTheReportAgainAndAgain) {
    EXPECT_FALSE(restoreBeforeBlankPad(*controller));
    EXPECT_EQ(status(), std::optional<std::string>("আগের রিপোর্টের কপি নেই"));
    // Each text is valid JSON with one wrong shape: a header that is a list, elements that are a
    // map, and a list in place of the whole record. All are treated like a missing copy.
    for (const char* broken : {R"({"elements":[],"header":[],"footer":{}})",
                               R"({"elements":{},"header":{},"footer":{}})", "[]"}) {
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before it is read.
        std::ofstream(fs::path(folder) / kPrintDeskBeforeBlankPadFile) << broken;
        // Clears the message of the round before, which has the same text and would let the check
        // below pass by itself.
        controller->flashStatus(std::nullopt);
        EXPECT_FALSE(restoreBeforeBlankPad(*controller)) << broken;
        EXPECT_EQ(status(), std::optional<std::string>("আগের রিপোর্টের কপি নেই")) << broken;
    }
    EXPECT_TRUE(questions.empty());

    controller->replaceDocument(report());
    ASSERT_TRUE(createBlankPad(*controller, {{"profileName", "রহিম"}}, PdBlankPadStyle()));
    // Settings changed on the pad, all different from the report's, to show which side wins when
    // going back.
    controller->document.zoom = 1.3;
    controller->document.paper = PdPaper::a3;
    controller->document.landscape = true;

    answer = false;
    EXPECT_FALSE(restoreBeforeBlankPad(*controller));
    EXPECT_EQ(questions.back(), "আগের রিপোর্টে ফিরবেন? বর্তমান প্যাডের পরিবর্তন আগে সেভ করুন।");
    EXPECT_TRUE(controller->document.isBlankPad());

    answer = true;
    // The second round starts from the restored report, so it succeeds only if going back neither
    // uses up the copy nor needs a blank pad to start from.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(restoreBeforeBlankPad(*controller)) << round;
        const PdDocument& page = controller->document;
        EXPECT_FALSE(page.isBlankPad());
        EXPECT_EQ(page.padTitle, "জমির রিপোর্ট");
        EXPECT_EQ(jsonText(page.padId), "pad-report1");
        EXPECT_EQ(page.headerText("smarok"), "স্মারক নং: ১২");
        EXPECT_NE(page.elementById("plot"), nullptr);
        EXPECT_EQ(page.step, 1);
        // The content comes from the copy, but the zoom, the paper and its orientation stay as
        // they were set on the pad.
        EXPECT_DOUBLE_EQ(page.zoom, 1.3);
        EXPECT_EQ(page.paper, PdPaper::a3);
        EXPECT_TRUE(page.landscape);
    }
    EXPECT_TRUE(fs::exists(fs::path(folder) / kPrintDeskBeforeBlankPadFile));
}

}  // namespace
}  // namespace quillmark::printdesk
