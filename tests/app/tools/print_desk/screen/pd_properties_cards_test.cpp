// The size, text, inner-size and colour cards of the properties sheet and their operations.
#include "tools/print_desk/screen/pd_properties_cards.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "props_support.h"
#include "tools/print_desk/screen/pd_colour_picker.h"

namespace pdprops {
namespace {

// One millimetre is 96 / 25.4 ≈ 3.78 page units. Millimetre inputs are turned into expected page
// units with it. Points follow the same page scale at 0.75 pt per unit, so a font of 12 units
// reads as 9 pt.
constexpr double kUnitsPerMm = 96 / 25.4;

using PropsCardsTest = PropsFixture;

// The box starts at half its stored base, 200 of 400 and 150 of 300. A plus step adds five points
// of the base, not 5 % of the current box: 400 × 0.55 = 220 and 300 × 0.55 = 165, where growing
// the box itself by 5 % would give a width of 210.
TEST_F(PropsCardsTest, SizeShareButtonsScaleAboutTheCentreAgainstTheStoredBase) {
    PdJson image = element("e", "image", 100, 400, 200, 150);
    image["pdBaseW"] = 400;
    image["pdBaseH"] = 300;
    add(image);
    settle();
    openSheet("e");
    EXPECT_EQ(pill("pd-props-size"), QStringLiteral("৫০%"));
    const std::size_t depth = controller->undoDepth();
    click("pd-props-size-plus");
    const PdElement& e = *find("e");
    EXPECT_DOUBLE_EQ(e.rect().width(), 220);
    EXPECT_DOUBLE_EQ(e.rect().height(), 165);
    // The centre was 100 + 200 / 2 = 200 and 400 + 150 / 2 = 475. Keeping it there means that the
    // top left corner has to move as the box grows.
    EXPECT_DOUBLE_EQ(e.center().x, 200);
    EXPECT_DOUBLE_EQ(e.center().y, 475);
    EXPECT_EQ(pill("pd-props-size"), QStringLiteral("৫৫%"));
    click("pd-props-size-minus");
    EXPECT_DOUBLE_EQ(find("e")->rect().width(), 200);
    // The minus joins the step that the plus opened. The step stays on the stack although the box
    // is back at its first size.
    EXPECT_EQ(controller->undoDepth(), depth + 1) << "a run of size changes is one step";

    // Reset gives exactly the base, whatever the proportion has become.
    find("e")->set("h", 10);
    settle();
    click("pd-props-size-reset");
    // The height was just forced to 10, so scaling the current box up to width 400 would give a
    // height of 20. Only reading both stored base values gives 400 × 300.
    EXPECT_DOUBLE_EQ(find("e")->rect().width(), 400);
    EXPECT_DOUBLE_EQ(find("e")->rect().height(), 300);
}

// Each case starts from a 200 × 100 box that has neither a font size nor a base. The first scaling
// must therefore record the base before it changes the box, and must multiply the default font of
// the type, such as 14 × 4 = 56 for a text.
TEST_F(PropsCardsTest, TextsAndTablesScaleTheirFontWithTheirBox) {
    const struct {
        const char* type;
        double share;
        double font;
        double width;
        double height;
    } cases[] = {
        {"table", 2.0, 22, 400, 200},  // 11 when absent; the height scales with the box
        {"text", 4.0, 56, 800, 400},
        {"text", 0.1, 2, 20, 10},  // 14 × 0.1 raised to the lower bound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.share));
        // Each case reuses the id "e", so the element of the case before has to go first.
        controller->document.elements.clear();
        add(element("e", c.type, 100, 400, 200, 100));
        settle();
        scaleElementToPercent(*controller, "e", c.share);
        const PdElement& e = *find("e");
        EXPECT_DOUBLE_EQ(looseDoubleOr(e.at("fontSize"), 0), c.font);
        EXPECT_DOUBLE_EQ(e.rect().width(), c.width);
        EXPECT_DOUBLE_EQ(e.rect().height(), c.height);
        EXPECT_EQ(e.at("pdBaseW"), 200.0) << "the first use fixes 100 %";
        // The share read back is a fraction, 2.0 for 200 %, and follows the box: 20 of 200 is 0.1
        // even where the font stopped at its lower bound of 2.
        EXPECT_DOUBLE_EQ(elementSizePercent(e), c.share);
    }
    // A stale id is a no-op.
    const int revision = controller->revision;
    scaleElementToPercent(*controller, "gone", 2);
    setElementSizeMm(*controller, "gone", 50, std::nullopt);
    // An unchanged revision shows that neither call committed anything, which the undo depth alone
    // could hide if a change were merged into an earlier step.
    EXPECT_EQ(controller->revision, revision);
}

// The drawing is 300 × 150, so each accepted width must bring half of it as height. The entries
// run in order on one element: a rejected one expects the width left by the entry before it.
TEST_F(PropsCardsTest, MillimetreFieldsSetTheSizeKeepingAPicturesProportion) {
    add(drawing("e", 100, 400, 300, 150, 300, 150));
    settle();
    openSheet("e");
    // A widget reports keyboard focus only while its window is active, so without this the wait
    // for the focus below would time out.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* width = key<QLineEdit>("pd-props-width-mm");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->text(), formatPropertyNumber(300 / kUnitsPerMm, 1));
    width->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return width->hasFocus(); }));
    const std::size_t depth = controller->undoDepth();
    const struct {
        const char* typed;
        double w;
        const char* shown;  // what the field still shows; none: not checked
    } cases[] = {
        {"5", 5 * kUnitsPerMm, nullptr},      {"50", 50 * kUnitsPerMm, nullptr},
        {"1", 50 * kUnitsPerMm, "1"},  // ignored; the field keeps it rather than ৫০
        {"abc", 50 * kUnitsPerMm, nullptr},   {"40.5", 40.5 * kUnitsPerMm, "40.5"},
        {"52,9", 40.5 * kUnitsPerMm, "52,9"},  // a comma is no decimal mark: not 529
    };
    for (const auto& c : cases) {
        width->selectAll();
        // This leaves the field empty between two entries. The rejected entries still expect the
        // previous width, so emptying the field must not resize the element either.
        QTest::keyClick(width, Qt::Key_Backspace);
        width->insert(QString::fromUtf8(c.typed));  // as a paste: an edit of the user
        pumpTurns();
        EXPECT_NEAR(find("e")->rect().width(), c.w, 1e-9) << c.typed;
        EXPECT_NEAR(find("e")->rect().height(), c.w / 2, 1e-9) << c.typed;
        if (c.shown) {
            EXPECT_EQ(width->text(), QString::fromUtf8(c.shown))
                << "the focused field keeps typing";
        }
    }
    // The pointer itself is compared, not just the presence of a field. A replaced field would
    // lose focus and cursor in the middle of typing, and the loop above would be using a dead
    // widget.
    EXPECT_EQ(key<QLineEdit>("pd-props-width-mm"), width) << "the field lives through rebuilds";
    // The accepted entries 5, 50 and 40.5 share one undo step, and the ignored ones add none.
    EXPECT_EQ(controller->undoDepth(), depth + 1);

    // Four page widths at most; the height field keeps the proportion too.
    const double pageW = controller->document.pageWidth();
    setElementSizeMm(*controller, "e", 100000, std::nullopt);
    EXPECT_DOUBLE_EQ(find("e")->rect().width(), 4 * pageW);
    // With only a height given, the width is derived from the current box: 30 mm high at 2:1 makes
    // 60 mm wide. This also shows that the page limit applied just before kept the proportion.
    setElementSizeMm(*controller, "e", std::nullopt, 30);
    EXPECT_NEAR(find("e")->rect().height(), 30 * kUnitsPerMm, 1e-9);
    EXPECT_NEAR(find("e")->rect().width(), 60 * kUnitsPerMm, 1e-9);
}

TEST_F(PropsCardsTest, TheTextCardEditsTextSizeColourAndBoldness) {
    PdJson t = element("e", "text");
    t["text"] = "পুরনো";
    t["fontSize"] = 12;
    add(t);
    settle();
    openSheet("e");
    EXPECT_EQ(pill("pd-props-font-size"), QStringLiteral("৯ pt"));
    click("pd-props-font-size-plus");
    // The pill shows points but the step is taken in stored units: 12 becomes 13, which is 9.75
    // pt.
    EXPECT_EQ(find("e")->at("fontSize"), 13.0);
    slide("pd-props-font-size", 500);  // 4 + 92 × 0.5 = 50
    EXPECT_EQ(find("e")->at("fontSize"), 50.0);

    // Going past the merge window keeps the typing below from being mixed up with the font size
    // changes above.
    later();
    auto* text = key<QPlainTextEdit>("pd-props-text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("পুরনো"));
    const std::size_t depth = controller->undoDepth();
    text->setFocus();
    // The two texts with a turn between them stand for two keystrokes. The first is stored, and
    // the sheet can react to it, before the second arrives.
    text->setPlainText(QStringLiteral("ন"));
    pumpTurns();
    text->setPlainText(QStringLiteral("নতুন"));
    pumpTurns();
    EXPECT_EQ(find("e")->text("text"), "নতুন");
    EXPECT_EQ(controller->undoDepth(), depth + 1) << "typing is one undo step";
    EXPECT_EQ(key<QPlainTextEdit>("pd-props-text"), text) << "the field lives through rebuilds";

    auto* bold = key<QPushButton>("pd-props-bold");
    ASSERT_NE(bold, nullptr);
    // Ending in the bare word also proves that the tick is missing while the text is not bold.
    EXPECT_TRUE(bold->text().endsWith(QStringLiteral("বোল্ড")));
    click("pd-props-bold");
    EXPECT_EQ(find("e")->at("bold"), true);
    EXPECT_TRUE(key<QPushButton>("pd-props-bold")->text().endsWith(QStringLiteral("বোল্ড ✓")));
    pumpTurns();
    auto* ticked = dynamic_cast<PdActionButton*>(key("pd-props-bold"));
    ASSERT_NE(ticked, nullptr);
    // One pixel of slack is allowed for rounding. A label wrapped onto a second line would be
    // about twice the font height and fail.
    EXPECT_LE(ticked->shownLabelRect().height(), ticked->fontMetrics().height() + 1)
        << "beside the colour row the button is as wide as its label: one line";

    auto* colour = dynamic_cast<PdColourRow*>(key("pd-props-text-colour"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->swatchColour(), QColor(0x0f, 0x17, 0x2a)) << "an empty colour shows #0f172a";
}

TEST_F(PropsCardsTest, ADrawingsColourIsPickedThroughItsColourRow) {
    add(drawing("e", 100, 400, 200, 100, 400, 200));
    settle();
    openSheet("e");
    const std::vector<std::pair<const char*, QColor>> defaults = {
        {"pd-props-colour-lineColor", QColor(0xdc, 0x26, 0x26)},
        {"pd-props-colour-dimensionColor", QColor(0x25, 0x63, 0xeb)},
        {"pd-props-colour-centerFontColor", QColor(0x11, 0x18, 0x27)},
        {"pd-props-colour-sideFontColor", QColor(0x11, 0x18, 0x27)},
    };
    for (const auto& [name, colour] : defaults) {
        auto* row = dynamic_cast<PdColourRow*>(key(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->swatchColour(), colour) << name;
    }
    const std::size_t depth = controller->undoDepth();
    QTest::mouseClick(key("pd-props-colour-lineColor"), Qt::LeftButton);
    QPushButton* swatch = nullptr;
    // The picker opens as a route above the sheet and may need some turns to appear. Until a
    // second route exists the swatch stays null, which keeps the loop pumping instead of searching
    // the page underneath.
    ASSERT_TRUE(pumpUntil([&] {
        swatch = nav->routeCount() > 1
                     ? quillmark::framework::findByKey<QPushButton>(
                           nav->currentRoute()->page(), QStringLiteral("pd-colour-swatch-5"))
                     : nullptr;
        return swatch != nullptr;
    }));
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The choice reaches the element through the picker's route, so the element is polled rather
    // than read straight after the click.
    ASSERT_TRUE(pumpUntil([&] { return find("e")->text("lineColor") == "#16a34a"; }));
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    pumpTurns();
    // The row is looked up again because the sheet may have been rebuilt after the colour was
    // stored.
    EXPECT_EQ(dynamic_cast<PdColourRow*>(key("pd-props-colour-lineColor"))->swatchColour(),
              QColor(0x16, 0xa3, 0x4a));
}

// The line row is there for each drawing, while the others depend on the payload. A label without
// a kind counts as centre text, and a dimension alone is enough for the side row, even with no
// labels at all.
TEST_F(PropsCardsTest, InnerRowsShowOnlyTheKindsThePayloadHas) {
    const PdJson seg = {{"kind", "seg"}, {"text", "12"}, {"fontSize", 8}};
    const PdJson identity = {{"kind", "plotIdentity"}, {"text", "5"}, {"fontSize", 12}};
    const PdJson plain = {{"text", "মৌজা"}, {"fontSize", 16}};
    const PdJson dimension = {{"fontSize", 9}};
    const struct {
        const char* name;
        PdJson labels;
        PdJson dimensions;
        bool side, identity, center;
    } cases[] = {
        {"bare", PdJson::array(), PdJson::array(), false, false, false},
        {"dimensions only", PdJson::array(), PdJson::array({dimension}), true, false, false},
        {"identity and plain", PdJson::array({identity, plain}), PdJson::array(), false, true,
         true},
        {"all", PdJson::array({seg, identity, plain}), PdJson::array(), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->document.elements.clear();
        add(drawing("e", 100, 400, 200, 100, 400, 200, c.labels, c.dimensions));
        settle();
        openSheet("e");
        EXPECT_NE(key("pd-props-inner-line"), nullptr);
        EXPECT_EQ(key("pd-props-inner-side") != nullptr, c.side);
        EXPECT_EQ(key("pd-props-inner-identity") != nullptr, c.identity);
        EXPECT_EQ(key("pd-props-inner-center") != nullptr, c.center);
    }
    // Printed sizes at fit 0.5: side 8 × 0.5 pt-units, identity 12 × 0.5, centre 16 × 0.5.
    const PdElement& e = *find("e");
    // These reads use the element of the last case, the one that has all three kinds. Its fit is
    // 200 shown units over 400 source units.
    EXPECT_DOUBLE_EQ(innerLabelSize(e, "side"), 4);
    EXPECT_DOUBLE_EQ(innerLabelSize(e, "identity"), 6);
    EXPECT_DOUBLE_EQ(innerLabelSize(e, "center"), 8);
    // 6 units × 0.75 = 4.5 pt.
    EXPECT_EQ(pill("pd-props-inner-identity"), QStringLiteral("৪.৫ pt"));
}

// "−" and "+" step from the printed size as it is, also where it lies beyond the slider's range:
// "+" on a line already wider than the slider reaches makes it wider, not narrower.
TEST_F(PropsCardsTest, MinusAndPlusStepFromThePrintedSizeBeyondTheSliderRange) {
    const PdJson seg = {{"kind", "seg"}, {"text", "12"}, {"fontSize", 8}};
    const struct {
        const char* button;
        const char* kind;
        double units;  // what is fixed, in page units
    } cases[] = {
        // 2 × 5 units = 2.65 mm, past the 2 mm end; + 0.05 mm.
        {"pd-props-inner-line-plus", "line", (10 / kUnitsPerMm + 0.05) * kUnitsPerMm},
        // 8 × 6 units = 36 pt, past the 30 pt end; − 0.5 pt.
        {"pd-props-inner-side-minus", "side", (48 * 0.75 - 0.5) / 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        controller->document.elements.clear();
        PdJson e = drawing("e", 100, 400, 200, 100, 200, 100, PdJson::array({seg}));
        // The drawing is shown at its source size, so the fit is 1 and these multipliers alone
        // push both sizes past the slider ends.
        e["lineMul"] = 5;
        e["sideMul"] = 6;
        add(e);
        settle();
        openSheet("e");
        click(c.button);
        // The fixed size is stored in page units: 10 + 0.05 × 3.78 ≈ 10.19 for the line and 35.5 /
        // 0.75 ≈ 47.33 for the side text. A step taken from the slider's 2 mm end would give about
        // 7.75 instead.
        EXPECT_NEAR(jsonAt(find("e")->at("pdFixed"), c.kind).get<double>(), c.units, 1e-9);
        // The printed size is worked out from the stored multiplier, so it is compared less
        // strictly than the fixed value itself.
        EXPECT_NEAR(innerLabelSize(*find("e"), c.kind), c.units, 1e-3);
    }
}

TEST_F(PropsCardsTest, FixingTheLineWidthKeepsItOnPaperUntilItIsReset) {
    add(drawing("e", 100, 400, 200, 100, 200, 100));
    settle();
    openSheet("e");
    // The default line is 2 units wide at fit 1, and 2 / 3.78 ≈ 0.53 mm.
    EXPECT_EQ(pill("pd-props-inner-line"), QStringLiteral("০.৫৩ মিমি"));
    EXPECT_EQ(key("pd-props-inner-line-reset"), nullptr) << "not fixed yet";
    click("pd-props-inner-line-plus");
    const double fixedUnits = (2 / kUnitsPerMm + 0.05) * kUnitsPerMm;
    const PdElement* e = find("e");
    EXPECT_NEAR(jsonAt(e->at("pdFixed"), "line").get<double>(), fixedUnits, 1e-9);
    EXPECT_NEAR(fixedUnits, 2.19, 0.005);
    EXPECT_EQ(pill("pd-props-inner-line"), QStringLiteral("০.৫৮ মিমি • স্থির"));
    auto* row = key("pd-props-inner-line");
    bool fixedNote = false;
    // The note is recognised by its text among all labels nested in the row.
    for (QLabel* l : row->findChildren<QLabel*>()) {
        fixedNote |= l->text() == QStringLiteral("স্থির — চিত্র বড়-ছোট করলেও কাগজে এই মাপ থাকবে");
    }
    EXPECT_TRUE(fixedNote);

    // Twice the size: the line multiplier halves, the printed width stays.
    const double mul = looseDoubleOr(find("e")->at("lineMul"), 0);
    // The printed width is 2 units × fit × multiplier. Doubling the fit from 1 to 2 must take the
    // multiplier from about 1.094 to 0.547 for the paper width to stay at 2.19 units.
    scaleElementToPercent(*controller, "e", 2);
    EXPECT_NEAR(looseDoubleOr(find("e")->at("lineMul"), 0), mul / 2, 1e-4);
    EXPECT_NEAR(innerLabelSize(*find("e"), "line"), fixedUnits, 1e-3);

    click("pd-props-inner-line-reset");
    // Releasing the last fixed kind removes the whole map rather than leaving an empty one behind.
    EXPECT_FALSE(find("e")->map.contains("pdFixed")) << "no fixed kind left";
    EXPECT_EQ(key("pd-props-inner-line-reset"), nullptr);

    // The line row never goes below 0.02 mm, and the derived multiplier stays within 0.02..50.
    slide("pd-props-inner-line", 0);
    EXPECT_NEAR(jsonAt(find("e")->at("pdFixed"), "line").get<double>(), 0.02 * kUnitsPerMm, 1e-9);
    // A step of 0.05 mm down from 0.02 mm would be negative, so the floor is stored again.
    click("pd-props-inner-line-minus");
    EXPECT_NEAR(jsonAt(find("e")->at("pdFixed"), "line").get<double>(), 0.02 * kUnitsPerMm, 1e-9);
    // The drawing is still at fit 2, so 0.0756 units would need a multiplier of 0.0756 / 4 ≈
    // 0.0189. That is under the bound, which makes this the case where the multiplier is really
    // held at 0.02.
    EXPECT_GE(looseDoubleOr(find("e")->at("lineMul"), 0), 0.02);

    // Vector drawings take no fixed sizes.
    PdJson vector = drawing("v", 100, 600, 200, 100, 200, 100);
    vector["raw"]["vectorSvg"] = "<svg/>";
    add(vector);
    settle();
    // The setter is called directly and has to refuse by itself, since the sheet gives a vector
    // drawing no inner size rows to click.
    setInnerFixedSize(*controller, "v", "line", 5);
    EXPECT_FALSE(find("v")->map.contains("pdFixed"));
}

}  // namespace
}  // namespace pdprops
