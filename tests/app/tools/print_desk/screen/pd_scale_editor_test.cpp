// The scale editor: reading inches per mile from keys and texts, the key the dialog opens on,
// resizing a linked drawing to the chosen scale, plain scale statements, and the dialog itself.
#include "tools/print_desk/screen/pd_scale_editor.h"

#include <QComboBox>
#include <QLineEdit>

#include "export/print_page/model/pd_scale.h"
#include "props_support.h"
#include "tools/print_desk/print_page_names.h"

namespace pdprops {
namespace {

// Checks the scale editor from its text parsing up to the open dialog. Parsing is tested as a
// plain function; the other cases share a page with a header scale line and, after link(), a
// drawing whose size follows payload size × trueScale × chosen inches / source inches. A choice
// passes through applyScaleChoice, which either resizes that drawing and rewrites the header's
// scale keys or stores the statement as it stands. scaleChoiceOf goes the other way and turns the
// header back into the key that the dialog shows first.
TEST(PdScaleEditorLogic, InchesPerMileComeFromPresetKeysAndCustomTextsThatNameAMile) {
    // A preset key carries its number itself, so its text is ignored. A custom text needs both a
    // first number above 0 and a word for mile; "Mile" and "MILE" show that letter case does not
    // matter. With any other key, as "none_design", even "16 mile" gives no value.
    const struct {
        const char* key;
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"preset:16", "", 16},
        {"preset:120", "ignored", 120},
        {"preset:x", "", std::nullopt},
        {"preset:", "", std::nullopt},
        {"custom", "যেমন: ৪৮ ইঞ্চি = ১ মাইল", 48},
        {"custom", "স্কেল: ২০.৫ ইঞ্চি = ১ Mile", 20.5},
        {"custom", "20.5 inches = 1 MILE", 20.5},
        {"custom", "২০।৫ ইঞ্চি = ১ মাইল", 20},  // the danda is no decimal mark here
        {"custom", "১ ইঞ্চি = ৪০ ফুট", std::nullopt},
        {"custom", "মাইল", std::nullopt},
        {"custom", "0 ইঞ্চি = ১ মাইল", std::nullopt},  // the first number must be above 0
        {"none_design", "16 mile", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inchesPerMileOf(c.key, c.text), c.expected) << c.key << " " << c.text;
    }
}

class ScaleEditorTest : public PropsFixture {
  protected:
    // The line must carry exactly this id: scaleLine() dereferences what find() returns without a
    // check.
    void SetUp() override {
        PropsFixture::SetUp();
        PdJson line = element("pd2-header-scale", "text", 20, 20, 200, 20);
        line["zone"] = "header";
        add(line);
        settle();
    }
    // A drawing at 16 inches per mile linked to the scale: payload 400 wide, 0.5 page units per
    // source unit.
    void link(const std::string& sourceLabel = "উৎস: ১৬ ইঞ্চি") {
        PdJson plot = drawing("plot", 100, 400, 200, 100, 400, 200);
        // These values agree with the rectangle above: 400 × 0.5 = 200 wide and 200 × 0.5 = 100
        // high, so the drawing starts at its true size for 16 inches per mile.
        plot["trueScale"] = 0.5;
        plot["sourceInPerMile"] = 16;
        add(plot);
        PdJson& h = controller->document.header;
        h["scaleLinkedId"] = "plot";
        h["scaleSourceLabel"] = sourceLabel;
        settle();
    }
    std::string header(const char* key) { return controller->document.headerText(key); }
    const PdElement& scaleLine() { return *find("pd2-header-scale"); }
};

// A stored "custom" is shown as a preset only when the page is linked, scaleCustom equals
// scaleAutoText and the inches belong to a preset. The steps below break these conditions one at a
// time.
TEST_F(ScaleEditorTest, TheChoiceShownFollowsTheHeader) {
    PdJson& h = controller->document.header;
    EXPECT_EQ(scaleChoiceOf(controller->document), "none_design") << "no choice yet";
    h["scaleValue"] = "preset:8";
    EXPECT_EQ(scaleChoiceOf(controller->document), "preset:8");
    h["scaleValue"] = "custom";
    h["scaleCustom"] = "স্কেল: ৩২ ইঞ্চি = ১ মাইল";
    h["scaleAutoText"] = "স্কেল: ৩২ ইঞ্চি = ১ মাইল";
    EXPECT_EQ(scaleChoiceOf(controller->document), "custom") << "not linked";
    h["scaleLinkedId"] = "plot";
    EXPECT_EQ(scaleChoiceOf(controller->document), "preset:32");
    h["scaleCustom"] = "স্কেল: ৪৮ ইঞ্চি = ১ মাইল";
    h["scaleAutoText"] = "স্কেল: ৪৮ ইঞ্চি = ১ মাইল";
    EXPECT_EQ(scaleChoiceOf(controller->document), "custom") << "no preset of 48";
    // The automatic text still says 48 here, so the two texts differ and the choice stays custom
    // although 32 has a preset.
    h["scaleCustom"] = "স্কেল: ৩২ ইঞ্চি = ১ মাইল (হাতে লেখা)";
    EXPECT_EQ(scaleChoiceOf(controller->document), "custom") << "edited by hand";
}

TEST_F(ScaleEditorTest, APresetOnALinkedPageResizesTheDrawingAndWritesTheScale) {
    link();
    const std::size_t depth = controller->undoDepth();
    EXPECT_EQ(applyScaleChoice(*controller, "preset:32", ""), std::nullopt);
    const PdElement& plot = *find("plot");
    // Going from 16 to 32 inches per mile doubles the true size: 400 × 0.5 × 32 / 16 = 400. The
    // centre stays at (100 + 200 / 2, 400 + 100 / 2) = (200, 450), so the drawing grows evenly to
    // all sides.
    EXPECT_DOUBLE_EQ(plot.rect().width(), 2 * 400 * 0.5);
    EXPECT_DOUBLE_EQ(plot.rect().height(), 200);
    EXPECT_DOUBLE_EQ(plot.center().x, 200);
    EXPECT_DOUBLE_EQ(plot.center().y, 450);
    const std::string written = "স্কেল: ৩২ ইঞ্চি = ১ মাইল";
    // On a linked page even a preset is stored as "custom" with its written text; the matching
    // automatic text is what lets scaleChoiceOf report "preset:32" again below.
    EXPECT_EQ(header("scaleValue"), "custom");
    EXPECT_EQ(header("scaleCustom"), written);
    EXPECT_EQ(header("scaleActual"), written);
    EXPECT_EQ(header("scaleAutoText"), written);
    EXPECT_EQ(scaleLine().text("text"), scaleDisplayText("custom", written));
    EXPECT_NE(scaleLine().text("text"), "");
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    EXPECT_EQ(controller->statusText.value(), std::string("নকশা নতুন স্কেলে বসানো হয়েছে"));
    EXPECT_EQ(scaleChoiceOf(controller->document), "preset:32");

    // The source scale itself keeps the source label; the size is srcW × trueScale.
    EXPECT_EQ(applyScaleChoice(*controller, "preset:16", ""), std::nullopt);
    // The width is worked out from the payload and not from the present 400, so repeated choices
    // do not build up rounding or scale errors.
    EXPECT_DOUBLE_EQ(find("plot")->rect().width(), 200);
    EXPECT_EQ(header("scaleCustom"), "উৎস: ১৬ ইঞ্চি");

    // A custom text in Bengali digits with the English word for mile.
    EXPECT_EQ(applyScaleChoice(*controller, "custom", "  ২০.৫ ইঞ্চি = ১ Mile "), std::nullopt);
    // 400 × 0.5 × 20.5 / 16 = 256.25. The stored text is written afresh, trimmed, with the Bengali
    // word for mile and the leading label, not copied from the input.
    EXPECT_DOUBLE_EQ(find("plot")->rect().width(), 400 * 20.5 * 0.5 / 16);
    EXPECT_EQ(header("scaleCustom"), "স্কেল: ২০.৫ ইঞ্চি = ১ মাইল");
    EXPECT_EQ(scaleChoiceOf(controller->document), "custom");

    controller->undo();
    EXPECT_DOUBLE_EQ(find("plot")->rect().width(), 200);
}

TEST_F(ScaleEditorTest, StatementsWithoutAMileAreStoredAsTheyAreAndNothingIsResized) {
    link();
    // Feet give no inches per mile, so the linked path is not taken: the text is only trimmed and
    // stored, and the link to the drawing survives for a later choice.
    EXPECT_EQ(applyScaleChoice(*controller, "custom", " ১ ইঞ্চি = ৪০ ফুট "), std::nullopt);
    EXPECT_DOUBLE_EQ(find("plot")->rect().width(), 200);
    EXPECT_EQ(header("scaleValue"), "custom");
    EXPECT_EQ(header("scaleCustom"), "১ ইঞ্চি = ৪০ ফুট");
    EXPECT_EQ(header("scaleLinkedId"), "plot");
    EXPECT_EQ(controller->statusText.value(), std::string("স্কেল পরিবর্তন হয়েছে"));

    EXPECT_EQ(applyScaleChoice(*controller, "none", ""), std::nullopt);
    EXPECT_EQ(header("scaleValue"), "none");
    EXPECT_EQ(header("scaleCustom"), "১ ইঞ্চি = ৪০ ফুট") << "other keys leave the custom text";
    EXPECT_EQ(scaleLine().at("visible"), false);
    EXPECT_DOUBLE_EQ(find("plot")->rect().width(), 200);

    // An empty custom text is refused and changes nothing.
    const PdJson before = controller->snapshot();
    const std::size_t depth = controller->undoDepth();
    // The returned optional is the refusal message, and nullopt means success. The whole snapshot
    // is compared as well, because an edit made without a commit would not show in the undo depth.
    EXPECT_EQ(applyScaleChoice(*controller, "custom", "   "),
              std::optional<std::string>("কাস্টম স্কেল লিখুন"));
    EXPECT_EQ(controller->undoDepth(), depth);
    EXPECT_EQ(controller->snapshot(), before);

    // Missing linked data: stored as a plain statement.
    find("plot")->set("trueScale", 0);
    settle();
    EXPECT_FALSE(applyLinkedScale(controller->document, "preset:32", ""));
    EXPECT_EQ(applyScaleChoice(*controller, "preset:32", ""), std::nullopt);
    EXPECT_EQ(header("scaleValue"), "preset:32");
    EXPECT_DOUBLE_EQ(find("plot")->rect().width(), 200);
}

TEST_F(ScaleEditorTest, TheDialogOpensOnTheCurrentChoiceAndAppliesOrRefuses) {
    link();
    controller->document.header["scaleValue"] = "custom";
    controller->document.header["scaleCustom"] = "স্কেল: ৪৮ ইঞ্চি = ১ মাইল";
    controller->document.header["scaleAutoText"] = "স্কেল: ৪৮ ইঞ্চি = ১ মাইল";
    settle();
    bool done = false;
    // The future completes only when the dialog closes, so done tells a refused apply from an
    // accepted one. The callback holds done by reference, which is why the case waits for it
    // before returning.
    openScaleEditor(anchor, *controller).then([&](bool) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return key("pd-scale-editor") != nullptr; }));
    auto* choice = dynamic_cast<PdDropdownField*>(key("pd-scale-choice"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->box()->currentText(), QStringLiteral("কাস্টম স্কেল"));
    EXPECT_EQ(choice->box()->count(), 11);
    auto* custom = key<QLineEdit>("pd-scale-custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text(), QStringLiteral("স্কেল: ৪৮ ইঞ্চি = ১ মাইল"));

    // An empty custom text keeps the dialog open.
    custom->setText(QString());
    click("pd-scale-apply");
    EXPECT_FALSE(done);
    EXPECT_EQ(controller->statusText.value(), std::string("কাস্টম স্কেল লিখুন"));

    // Choosing a preset hides the custom text; applying closes the dialog.
    choice->choose(5);  // ৩২ ইঞ্চি = ১ মাইল
    pumpTurns();
    // The field is gone from the tree and not just invisible, so the custom pointer taken above is
    // not used from here on.
    EXPECT_EQ(key("pd-scale-custom"), nullptr);
    click("pd-scale-apply");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_DOUBLE_EQ(find("plot")->rect().width(), 400);

    // The close button changes nothing.
    done = false;
    const PdJson before = controller->snapshot();
    openScaleEditor(anchor, *controller).then([&](bool) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return key("pd-scale-editor") != nullptr; }));
    EXPECT_EQ(dynamic_cast<PdDropdownField*>(key("pd-scale-choice"))->box()->currentText(),
              QStringLiteral("৩২ ইঞ্চি = ১ মাইল"));
    click("pd-scale-close");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(controller->snapshot(), before);
}

}  // namespace
}  // namespace pdprops
