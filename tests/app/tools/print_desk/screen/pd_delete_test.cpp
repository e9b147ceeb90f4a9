// Deleting page elements (with their linked labels and plot-table rows) and starting a new pad.
#include "tools/print_desk/screen/pd_delete.h"

#include "pd_actions_support.h"

namespace pdacttest {
namespace {

class PdDeleteTest : public ControllerFixture {
  protected:
    // A drawing "d1" whose plot table "t1" (in `zone`) lists `own` of its plots and `other` plots
    // of another drawing, and a custom label linked to d1.
    void plotPage(int own, int other, const std::string& zone = "body") {
        PdJson d1 = element("d1", "drawing", "body");
        d1["tableElementId"] = "t1";
        add(d1);
        add(element("d2", "drawing", "body", 320, 400));
        PdJson rows = PdJson::array();
        // The other drawing's rows come first and the serials start from 0 for each owner, so only
        // _libraryOwnerId tells whose row it is.
        for (int i = 0; i < other; ++i) rows.push_back({{"serial", i}, {"_libraryOwnerId", "d2"}});
        for (int i = 0; i < own; ++i) rows.push_back({{"serial", i}, {"_libraryOwnerId", "d1"}});
        PdJson table = element("t1", "table", zone, 40, 200, 300, 100);
        table["rows"] = rows;
        table["fontSize"] = 12;
        add(table);
        PdJson label = element("label", "text", "body", 130, 420, 80, 20);
        label["customLabel"] = true;
        label["linkedObjectId"] = "d1";
        label["linkX"] = 0.15;
        label["linkY"] = 0.2;
        add(label);
        // Commits the finished page as the state that one undo after a deletion has to bring back.
        controller->commit();
        later();
    }
};

// The table starts with type 12 and height 100, so the expected values must come from the
// deletion. The body heights fit 27 plus 21 for each row left: 2 rows give 69, 12 give 279, 13
// give 300. The type drops from 11 to 9 between twelve and thirteen rows. In the header the same
// 13 rows would also need 300 but are held at 240.
TEST_F(PdDeleteTest, DeletingADrawingTrimsItsTableRowsUnlinksItsLabelsAndUndoesInOneStep) {
    struct Case {
        int own, other;
        std::string zone;
        // When this is false the table itself must be gone, and the type and height of the case
        // are not read.
        bool tableStays;
        int fontSize;
        double height;
    };
    const std::vector<Case> cases = {
        {3, 2, "body", true, 11, 69},     // two rows left
        {1, 13, "body", true, 9, 300},    // thirteen rows: the small type
        {1, 13, "header", true, 9, 240},  // the height stops 68 short of the header's 308
        {4, 12, "body", true, 11, 279},   // twelve rows still take the larger type
        {3, 0, "body", false, 0, 0},      // its rows were all the table held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + "/" + std::to_string(c.other) + " " + c.zone);
        // Every case uses the same ids, so each starts from an empty document; otherwise find()
        // could meet elements of the case before.
        controller->replaceDocument(PdDocument::create());
        controller->commit();
        plotPage(c.own, c.other, c.zone);
        const PdJson before = controller->snapshot();

        EXPECT_TRUE(deleteElement(*controller, "d1"));
        EXPECT_EQ(questions.back(), "নির্বাচিত অবজেক্টটি মুছে ফেলবেন?");
        EXPECT_EQ(find("d1"), nullptr);
        EXPECT_FALSE(controller->selectedId.has_value());
        PdElement* table = find("t1");
        // A table left with no rows is removed with the drawing, while one that still lists d2's
        // plots stays.
        ASSERT_EQ(table != nullptr, c.tableStays);
        if (table) {
            ASSERT_EQ(table->at("rows").size(), static_cast<std::size_t>(c.other));
            for (const PdJson& row : table->at("rows")) EXPECT_EQ(row["_libraryOwnerId"], "d2");
            EXPECT_EQ(looseDoubleOr(table->at("fontSize"), 0), c.fontSize);
            EXPECT_DOUBLE_EQ(looseDoubleOr(table->at("h"), 0), c.height);
        }
        // The label stays where it is, unlinked.
        PdElement* label = find("label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->at("linkedObjectId"), "");
        EXPECT_TRUE(label->at("linkX").is_null());
        EXPECT_TRUE(label->at("linkY").is_null());
        EXPECT_EQ(looseDoubleOr(label->at("x"), 0), 130);

        // A single undo has to restore the drawing, the table's rows, type and height, and the
        // label's link together.
        controller->undo();
        EXPECT_TRUE(deepEqualsJson(controller->snapshot(), before));
    }
}

// The wording depends on more than the type: three of these elements are texts in the body, and
// the heading is a text too, yet they do not all share one question.
TEST_F(PdDeleteTest, EachKindAsksItsOwnQuestionAndADeclinedQuestionChangesNothing) {
    PdJson annotation = element("note", "text", "body");
    annotation["bodyAnnotation"] = true;
    add(annotation);
    // Carries no customLabel flag, yet is asked about as a custom label.
    add(element("plot-label-7", "text", "body"));
    PdJson custom = element("custom", "text", "body");
    custom["customLabel"] = true;
    add(custom);
    add(element("pic", "image", "body"));
    add(element("box", "box", "body"));
    add(element("heading", "text", "header"));
    controller->commit();
    later();

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"note", "নির্বাচিত টেক্সটটি মুছে ফেলবেন?"},
        {"plot-label-7", "এই কাস্টম লেবেলটি মুছে ফেলবেন?"},
        {"custom", "এই কাস্টম লেবেলটি মুছে ফেলবেন?"},
        {"pic", "নির্বাচিত অবজেক্টটি মুছে ফেলবেন?"},
        {"box", "নির্বাচিত অংশটি মুছে ফেলবেন?"},
        {"heading", "নির্বাচিত অংশটি মুছে ফেলবেন?"},
    };
    // A refusal must leave no trace at all: the page, the revision, the status text and the undo
    // depth are each compared, since a commit without a visible change would still add an undo
    // step.
    answer = false;
    const PdJson before = controller->snapshot();
    const int revision = controller->revision;
    for (const auto& [id, question] : cases) {
        // Emptied each time so that the size check proves exactly one question for this element.
        questions.clear();
        EXPECT_FALSE(deleteElement(*controller, id)) << id;
        ASSERT_EQ(questions.size(), 1u) << id;
        EXPECT_EQ(questions[0], question) << id;
    }
    EXPECT_TRUE(deepEqualsJson(controller->snapshot(), before));
    EXPECT_EQ(controller->revision, revision);
    EXPECT_FALSE(controller->statusText.value().has_value());
    // The one step is the commit made while setting up the page.
    EXPECT_EQ(controller->undoDepth(), 1u);

    answer = true;
    for (const auto& [id, question] : cases) {
        EXPECT_TRUE(deleteElement(*controller, id)) << id;
        EXPECT_EQ(find(id), nullptr) << id;
    }
    // Only the custom label tells the user; every deletion is its own undo step.
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("কাস্টম লেবেল মুছে ফেলা হয়েছে"));
    // Six deletions on top of the first commit make a depth of 7.
    EXPECT_EQ(controller->undoDepth(), 1u + cases.size());
}

// The refusal comes before the question, so the user is never asked about something that cannot be
// deleted. The zone alone does not decide it: the header text in the previous test could be
// deleted.
TEST_F(PdDeleteTest, PicturesOutsideTheBodyAndUnknownIdsAreRefusedWithoutAQuestion) {
    add(element("north", "image", "header"));
    add(element("pic", "image", "body"));
    controller->commit();
    EXPECT_FALSE(deleteElement(*controller, "north"));
    EXPECT_FALSE(deleteElement(*controller, "missing"));
    EXPECT_TRUE(questions.empty());
    EXPECT_NE(find("north"), nullptr);

    // The layer action itself works on the selection only.
    controller->selectedId = "north";
    // Setting the selection directly goes around deleteElement(), so this call has to refuse the
    // header picture by itself.
    deleteSelectedLayer(*controller);
    EXPECT_TRUE(questions.empty());
    EXPECT_NE(find("north"), nullptr);
}

TEST_F(PdDeleteTest, DeletingTheDrawingWhosePlotNumbersAreReleasedEndsThatMode) {
    add(element("d1", "drawing", "body"));
    controller->commit();
    // The mode refers to its drawing by id; left set, it would name an element that is no longer
    // on the page.
    controller->plotNumberMoveId = "d1";
    EXPECT_TRUE(deleteElement(*controller, "d1"));
    EXPECT_FALSE(controller->plotNumberMoveId.has_value());
}

TEST_F(PdDeleteTest, NewPadKeepsPaperOrientationAndZoomAndStartsAFreshHistory) {
    std::vector<bool> frameForce;
    pdFrameHooks().buildClassicFrame = [&](PdDocument& page, bool force) {
        frameForce.push_back(force);
        // This is the only element the new page should hold, so a count of one later shows both
        // that the old elements are gone and that the frame was built once.
        page.elements.emplace_back(element("frame-rule", "deco", "header"));
    };
    pdNewPadHooks().applyActiveProfile = [](PdController&, PdDocument& page) {
        page.header["profileName"] = "active surveyor";
    };
    // Paper, orientation and zoom must survive the new pad; the title, id and step set after them
    // must be reset.
    controller->document.paper = PdPaper::a3;
    controller->document.landscape = true;
    controller->document.zoom = 1.3;
    controller->document.padTitle = "old";
    controller->document.padId = "pad-old";
    controller->document.step = 3;
    add(element("pic", "image", "body"));
    controller->selectedId = "pic";
    controller->sourceLabel = "intake";
    controller->commit();
    later();
    ASSERT_TRUE(controller->canUndo());

    // After a refusal the old picture is still there and the frame hook has not run, so nothing is
    // rebuilt before the answer is known.
    answer = false;
    startNewPad(*controller);
    EXPECT_EQ(questions.back(), "নতুন প্যাড শুরু করবেন? বর্তমান অসংরক্ষিত পরিবর্তন মুছে যাবে।");
    EXPECT_NE(find("pic"), nullptr);
    EXPECT_TRUE(frameForce.empty());

    answer = true;
    startNewPad(*controller);
    // The hooks outlive this test, so they go back to their defaults before the checks below,
    // where a failing ASSERT_EQ would return early.
    pdNewPadHooks() = PdNewPadHooks();
    const PdDocument& page = controller->document;
    EXPECT_EQ(page.paper, PdPaper::a3);
    EXPECT_TRUE(page.landscape);
    EXPECT_DOUBLE_EQ(page.zoom, 1.3);
    EXPECT_EQ(page.layoutVersion, 5);
    EXPECT_EQ(page.step, 1);
    EXPECT_TRUE(page.padId.is_null());
    EXPECT_EQ(page.padTitle, "");
    EXPECT_EQ(find("pic"), nullptr);
    ASSERT_EQ(page.elements.size(), 1u);  // only the frame
    // Exactly one call, with force set.
    EXPECT_EQ(frameForce, std::vector<bool>{true});
    EXPECT_EQ(sampleDefaultsRuns, 1);
    // The sample title and the profile name are both present, so neither step wipes out what the
    // other wrote into the header.
    EXPECT_EQ(page.headerText("title"), "sample title");
    EXPECT_EQ(page.headerText("profileName"), "active surveyor");
    EXPECT_FALSE(controller->selectedId.has_value());
    EXPECT_FALSE(controller->sourceLabel.has_value());
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("নতুন প্যাড তৈরি হয়েছে"));
    // The old pad must not be reachable through undo. The call below therefore has to do nothing:
    // the paper stays a3 and the old picture does not come back.
    EXPECT_FALSE(controller->canUndo());
    controller->undo();
    EXPECT_EQ(controller->document.paper, PdPaper::a3);
    EXPECT_EQ(find("pic"), nullptr);

    // From the start screen it asks nothing.
    questions.clear();
    // Passing false skips the question, and the answer with it.
    startNewPad(*controller, false);
    EXPECT_TRUE(questions.empty());
}

}  // namespace
}  // namespace pdacttest
