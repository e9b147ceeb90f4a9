// What the measuring editor's survey import shares: the boundary through the points, its outline
// checked (natively, or by GEOS when no native check answers), and the "new work" question.
#include "storage/primer_store/survey_boundary.h"

#include <gtest/gtest.h>

#include <QTextDocumentFragment>

#include "primer_test_support.h"
#include "shell/common/json_text.h"
#include "shell/panels/kit_text.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using survey::SurveyPoint;
using Json = nlohmann::ordered_json;

// A 30 x 20 rectangle in survey units, corners listed out of order.
const std::vector<SurveyPoint> kCorners = {
    {"P1", 1000, 500, 0, "কোণ ১", "", {}, {}},
    {"P2", 1030, 520, 0, "কোণ ২", "", {}, {}},
    {"P3", 1030, 500, 0, "কোণ ৩", "", {}, {}},
    {"P4", 1000, 520, 0, "কোণ ৪", "", {}, {}},
};

class SurveyBoundary : public PrimerFixture {
  protected:
    // The base set-up has to run first: it creates the editor and sets a 40 ms autosave delay. The
    // minute set here replaces that delay, so no autosave joins in while a case waits on the event
    // loop.
    void SetUp() override {
        PrimerFixture::SetUp();
        editor->autosaveDelay = std::chrono::seconds(60);
        editor->documentOpen = true;
        editor->cadDrawing = Json{{"layers", Json::array({"SURVEY_POINTS"})}};
        editor->document.projectMap["surveyPoints"] = survey::surveyPointsJson(kCorners);
    }
    // Without this, messageText() could still read the message of the row before. The turns let
    // the removed bar go before the next check puts up its own.
    void clearMessage() {
        host->removeCurrentSnackBar();
        pumpTurns();
    }
};

// The outline check of the boundary through the points, in the order given.
framework::Future<bool> checkOrder(const primer_store::MeasureEditorPtr& editor,
                                   const std::vector<int>& order) {
    // A bad index gives no ring. That is reported with EXPECT, as ASSERT cannot be used in a
    // function that returns a value, and the check then runs on an empty ring.
    const std::optional<primer_store::PlaneRing> ring =
        primer_store::boundaryPoints(*editor, kCorners, order);
    EXPECT_TRUE(ring.has_value());
    return primer_store::confirmBoundaryOutline(
        ring.value_or(primer_store::PlaneRing{}), {}, [editor] { return editor->mounted(); },
        [editor] { return editor->view(); });
}

// Order {0, 2, 1, 3} walks P1, P3, P2, P4 around the rectangle. By the formula below, P1 (1000,
// 500) lands at (40, 60) and P2 (1030, 520) at (70, 40): y grows as the northing falls.
TEST_F(SurveyBoundary, GoodOrderLiesOnThePointsAndPassesTheCheck) {
    // (easting − 1000 + 40, 520 − northing + 40)
    EXPECT_EQ(primer_store::boundaryPoints(*editor, kCorners, {0, 2, 1, 3}),
              (primer_store::PlaneRing{{40, 60}, {70, 60}, {70, 40}, {40, 40}}));
    // Four corners have the indexes 0 to 3, so 4 is the first one past the end. One such index
    // refuses the whole ring instead of being skipped.
    EXPECT_EQ(primer_store::boundaryPoints(*editor, kCorners, {0, 4}), std::nullopt)
        << "an index past the points";
    // No native check is installed here: GEOS answers in-process.
    auto passed = settle(checkOrder(editor, {0, 2, 1, 3}));
    EXPECT_TRUE(passed.value()) << messageText().toStdString();
    // The native side is asked once even though nothing answers there, so GEOS is the fallback and
    // not the first choice.
    EXPECT_EQ(native.count("inspectPolygon"), 1);
}

TEST_F(SurveyBoundary, RefusedOrUncheckedOutlinesAreTold) {
    struct Case {
        const char* label;
        std::function<void()> script;
        QString message;
    };
    // Rows share one native side and its answers stay installed, so the GEOS row must come first,
    // before any script adds one. An answer without a true verdict blames the order of the points,
    // while a null answer or an error says the check itself did not happen, and an error's own
    // text is shown.
    const Case cases[] = {
        {"crossing order (GEOS)", [] {}, "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।"},
        {"native says invalid",
         [this] {
             native.reply(kFiles, "inspectPolygon",
                          EncodableValue(EncodableMap{
                              {EncodableValue("valid"), EncodableValue(false)},
                              {EncodableValue("error"), EncodableValue("Self-intersection")}}));
         },
         "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।"},
        // Only a "valid" of true lets an outline through: a reply without it, or with it as a
        // text, is a refused order, not a failed check.
        {"native reply without a verdict",
         [this] {
             native.reply(kFiles, "inspectPolygon",
                          EncodableValue(EncodableMap{{EncodableValue("area"), EncodableValue(12.0)}}));
         },
         "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।"},
        {"native verdict as a text",
         [this] {
             native.reply(kFiles, "inspectPolygon",
                          EncodableValue(EncodableMap{
                              {EncodableValue("valid"), EncodableValue(std::string("true"))}}));
         },
         "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।"},
        {"native answers null",
         [this] { native.reply(kFiles, "inspectPolygon", EncodableValue()); },
         "সীমানা যাচাই হয়নি: সীমানা যাচাই করা যায়নি"},
        {"native fails",
         [this] { native.fail(kFiles, "inspectPolygon", "native-file-error", "GEOS failed"); },
         "সীমানা যাচাই হয়নি: GEOS failed"},
    };
    for (const Case& c : cases) {
        clearMessage();
        c.script();
        // Order {0, 1, 2, 3} joins (40, 60), (70, 40), (70, 60) and (40, 40), so the sides P1–P2
        // and P3–P4 cross at (55, 50).
        auto passed = settle(checkOrder(editor, {0, 1, 2, 3}));
        EXPECT_FALSE(passed.value()) << c.label;
        EXPECT_EQ(messageText(), c.message) << c.label;
    }
}

TEST_F(SurveyBoundary, NewWorkQuestionAnswersOnlyYesForOpen) {
    // The last row names no button and stands for a click outside the dialog, which counts as a
    // no.
    const std::pair<const char*, bool> cases[] = {
        {"new-work-open", true}, {"new-work-back", false}, {"", false}};
    for (const auto& [key, expected] : cases) {
        auto answer = primer_store::confirmOpenNewWork(editor);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        QWidget* page = dialogPage();
        QStringList texts;  // plain texts of the dialog's labels
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // A label may hold markup, so its text is reduced to plain text before the comparison.
            texts << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        }
        // KitText labels are collected in a search of their own, so the wording is found whichever
        // kind of label shows it.
        for (KitText* label : page->findChildren<KitText*>()) texts << label->text();
        EXPECT_TRUE(texts.contains("নতুন কাজ খুলবেন?")) << texts.join(" | ").toStdString();
        EXPECT_TRUE(
            texts.contains("বর্তমান কাজ রাখতে Project থেকে সেভ করুন। নতুন ফাইল খুললে এই "
                           "canvas বদলে যাবে।"))
            << texts.join(" | ").toStdString();
        if (*key) {
            QTest::mouseClick(framework::findByKey<QPushButton>(page, key), Qt::LeftButton);
        } else {
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(3, 3));  // outside the dialog
        }
        settle(answer);
        EXPECT_EQ(answer.value(), expected) << key;
        // The closed dialog's route has to be gone before the next round, or dialogPage() would
        // return the old page.
        pumpTurns();
    }
}

}  // namespace
