// The page document: lenient readers, the state file with its key order and defaults, papers and
// zones, stacking and look-ups.
#include "export/print_page/model/pd_document.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pd_test_support.h"
#include "shell/common/json_text.h"

using namespace quillmark::print_page;
using quillmark::encodeJsonText;

using pdtest::keysOf;

// Each row gives one JSON value and what four readers make of it. A value that is no finite
// number, such as null, "abc" or the overflowing "1e400", has no loose value, and both fallback
// readers return 7. An empty string counts as 0, so only the non-zero reader replaces it.
TEST(PdReaders, LooseNumbersAndTexts) {
    struct Case {
        const char* json;
        std::optional<double> loose;
        double orSeven;
        double nonZeroOrSeven;
        const char* text;
    };
    const Case cases[] = {
        {"null", std::nullopt, 7, 7, ""},
        {"false", 0.0, 0, 7, ""},
        {"true", 1.0, 1, 1, "true"},
        {"0", 0.0, 0, 7, ""},
        {"0.0", 0.0, 0, 7, ""},
        {"3.0", 3.0, 3, 3, "3"},
        {"-12.0", -12.0, -12, -12, "-12"},
        {"2.5", 2.5, 2.5, 2.5, "2.5"},
        {"\"\"", 0.0, 0, 7, ""},
        {"\" 1.5 \"", 1.5, 1.5, 1.5, " 1.5 "},
        {"\"abc\"", std::nullopt, 7, 7, "abc"},
        {"\"Infinity\"", std::nullopt, 7, 7, "Infinity"},
        {"\"1e400\"", std::nullopt, 7, 7, "1e400"},
        {"[1]", std::nullopt, 7, 7, "[1]"},
    };
    for (const Case& c : cases) {
        const PdJson v = PdJson::parse(c.json);
        EXPECT_EQ(looseDouble(v), c.loose) << c.json;
        EXPECT_EQ(looseDoubleOr(v, 7), c.orSeven) << c.json;
        EXPECT_EQ(looseDoubleNonZeroOr(v, 7), c.nonZeroOrSeven) << c.json;
        // Null, false and zero all read as empty text, so a caller cannot tell them from a missing
        // value. A whole number loses its decimal part, as 3.0 gives "3", while a string keeps its
        // outer spaces.
        EXPECT_EQ(jsonText(v), c.text) << c.json;
    }
}

// Strings are true unless empty, even "0" and "false", and so are empty lists and objects.
// Equality ignores key order and treats 1 and 1.0 as the same number, but list order counts, a key
// holding null differs from a missing key, and the string "1" is not the number 1.
TEST(PdReaders, TruthAndDeepEquality) {
    for (const char* falsy : {"null", "false", "0", "0.0", "\"\""})
        EXPECT_FALSE(looseTruth(PdJson::parse(falsy))) << falsy;
    for (const char* truthy : {"true", "2", "\"0\"", "\"false\"", "[]", "{}"}) {
        EXPECT_TRUE(looseTruth(PdJson::parse(truthy))) << truthy;
    }
    EXPECT_TRUE(deepEqualsJson(PdJson::parse(R"({"a":1,"b":[1.0,{"c":2}]})"),
                               PdJson::parse(R"({"b":[1,{"c":2.0}],"a":1.0})")));
    EXPECT_FALSE(deepEqualsJson(PdJson::parse(R"({"a":1})"), PdJson::parse(R"({"a":1,"b":null})")));
    EXPECT_FALSE(deepEqualsJson(PdJson::parse("[1,2]"), PdJson::parse("[2,1]")));
    EXPECT_FALSE(deepEqualsJson(PdJson::parse("\"1\""), PdJson::parse("1")));
}

// An elements list is all a state needs to be accepted as a page. The expected values are
// therefore what older or shortened files turn into, and changing a default changes how those
// files open.
TEST(PdDocument, MinimalStateReadsWithEveryDefault) {
    const auto doc = PdDocument::fromJson(PdJson::parse(R"({"elements":[]})"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->step, 1);
    EXPECT_DOUBLE_EQ(doc->zoom, 0.85);
    EXPECT_EQ(doc->paper, PdPaper::a4);
    EXPECT_FALSE(doc->landscape);
    EXPECT_DOUBLE_EQ(doc->bodyScale, 1);
    EXPECT_EQ(doc->layoutVersion, 1);
    EXPECT_TRUE(doc->padId.is_null());
    EXPECT_EQ(doc->header, PdDocument::headerDefaults());
    EXPECT_EQ(doc->headerText("smarok"), "স্মারক নং:");
    EXPECT_EQ(doc->header["leftInfoFontScale"], 1.1);
    EXPECT_EQ(doc->headerText("sigPreset"), "standard");
    EXPECT_EQ(doc->headerText("profileDesignation"), "পরিমাপক");
    // Compares the keys as a sequence, so the order of the footer defaults is part of the check.
    EXPECT_EQ(keysOf(doc->footer),
              (std::vector<std::string>{"legendItems", "legendVersion", "witness", "note"}));
    EXPECT_EQ(doc->footer["witness"], true);
    EXPECT_EQ(doc->footer["legendVersion"], 0);
}

// A page needs a list under elements; an object or a number there is refused, as is a list at the
// top level. The last text is a JSON string that itself contains JSON: it is parsed a second time
// and then refused for the same reason.
TEST(PdDocument, RefusesWhatIsNoPage) {
    for (const char* text : {R"({"header":{}})", R"({"elements":{}})", "[1,2]", R"("not json")",
                             R"("{\"elements\":3}")"}) {
        EXPECT_FALSE(PdDocument::fromJson(PdJson::parse(text))) << text;
    }
    EXPECT_FALSE(PdDocument::fromJson(PdJson("{broken")));
    // Building a PdJson from text makes a string value and does not parse it, so this passes a
    // page held as text and fromJson has to do the parsing.
    const auto fromText = PdDocument::fromJson(PdJson(R"({"elements":[{"id":"a"}]})"));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->elements.size(), 1u);
    // Entries that are not objects are skipped one by one and do not spoil the page: of three
    // entries the last one remains.
    const auto mixed = PdDocument::fromJson(PdJson::parse(R"({"elements":[3,"x",{"id":"m"}]})"));
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->elements.size(), 1u);
    EXPECT_EQ(mixed->elements[0].id(), "m");
}

// A field that cannot be used falls back without refusing the page. Steps are cut to whole numbers
// and held between 1 and 4, so 2.9 gives 2 and 7 gives 4. A zoom of 0 becomes the default 0.85.
// Paper names ignore letter case but not spaces, and landscape needs a real true, not the text.
TEST(PdDocument, FieldsReadLeniently) {
    struct Case {
        const char* field;
        const char* value;
        int step;
        double zoom;
        PdPaper paper;
        bool landscape;
    };
    const Case cases[] = {
        {"step", "7", 4, 0.85, PdPaper::a4, false},
        {"step", "0", 1, 0.85, PdPaper::a4, false},
        {"step", "\"0\"", 1, 0.85, PdPaper::a4, false},
        {"step", "\"2\"", 2, 0.85, PdPaper::a4, false},
        {"step", "2.9", 2, 0.85, PdPaper::a4, false},
        {"zoom", "0", 1, 0.85, PdPaper::a4, false},
        {"zoom", "\"1.5\"", 1, 1.5, PdPaper::a4, false},
        {"paper", "\"A3\"", 1, 0.85, PdPaper::a3, false},
        {"paper", "\" a3\"", 1, 0.85, PdPaper::a4, false},
        {"paper", "\"b5\"", 1, 0.85, PdPaper::a4, false},
        {"paper", "\"letter\"", 1, 0.85, PdPaper::letter, false},
        {"landscape", "\"true\"", 1, 0.85, PdPaper::a4, false},
        {"landscape", "true", 1, 0.85, PdPaper::a4, true},
    };
    for (const Case& c : cases) {
        // A fresh state for each case keeps a field set by an earlier row from influencing the
        // next one.
        PdJson state = PdJson::parse(R"({"elements":[]})");
        state[c.field] = PdJson::parse(c.value);
        const auto doc = PdDocument::fromJson(state);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->step, c.step) << c.field << "=" << c.value;
        EXPECT_DOUBLE_EQ(doc->zoom, c.zoom) << c.field << "=" << c.value;
        EXPECT_EQ(doc->paper, c.paper) << c.field << "=" << c.value;
        EXPECT_EQ(doc->landscape, c.landscape) << c.field << "=" << c.value;
    }
    const auto version =
        PdDocument::fromJson(PdJson::parse(R"({"elements":[],"layoutVersion":5.7})"));
    EXPECT_EQ(version->layoutVersion, 5);
}

// The defaults are laid down first and the file's keys put over them. A known key such as title
// keeps its default place, the fifth, and an unknown key is kept and added at the end. A header
// that is no object is ignored as a whole.
TEST(PdDocument, HeaderKeysLieOverTheDefaults) {
    const auto asText = PdDocument::fromJson(PdJson::parse(R"({"elements":[],"header":"title"})"));
    EXPECT_EQ(asText->header, PdDocument::headerDefaults());
    const auto doc = PdDocument::fromJson(
        PdJson::parse(R"({"elements":[],"header":{"title":"নকশা","zzUnknown":[1]}})"));
    const auto keys = keysOf(doc->header);
    EXPECT_EQ(keys.size(), PdDocument::headerDefaults().size() + 1);
    EXPECT_EQ(keys[4], "title");
    EXPECT_EQ(keys.back(), "zzUnknown");
    EXPECT_EQ(doc->headerText("title"), "নকশা");
}

// The source holds things the page does not interpret: a nested custom value, a number written as
// text and a numeric id. They have to come out unchanged, or saving would damage data the reader
// does not know.
TEST(PdDocument, StateFileKeepsKeyOrderAndRoundTrips) {
    const char* state =
        R"({"layoutVersion":5,"step":3,"zoom":1.25,"elements":[{"id":"t1","type":"text","custom":{"k":[1,2]},"x":"12"},{"id":5,"type":"box"}],"header":{"title":"A","extra":true},"footer":{"note":"n"},"padId":"pad-1","padTitle":"শিরোনাম","paper":"legal","landscape":true,"bodyScale":1.5})";
    const auto doc = PdDocument::fromJson(PdJson::parse(state));
    ASSERT_TRUE(doc);
    const PdJson out = doc->toStateJson();
    EXPECT_EQ(keysOf(out), (std::vector<std::string>{"layoutVersion", "step", "zoom", "elements",
                                                     "header", "footer", "padId", "padTitle",
                                                     "paper", "landscape", "bodyScale"}));
    EXPECT_EQ(out["paper"], "legal");
    EXPECT_EQ(out["elements"][0], PdJson::parse(state)["elements"][0]);
    // Goes through text once more, as a saved file does, so a value that encoding altered would
    // show in the comparison with the first output.
    const auto again = PdDocument::fromJson(PdJson(encodeJsonText(out)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toStateJson(), out);
    EXPECT_EQ(again->headerText("extra"), "true");
    EXPECT_EQ(again->footer["note"], "n");
    EXPECT_DOUBLE_EQ(again->bodyScale, 1.5);
    // A missing pad id is written as null.
    EXPECT_TRUE(PdDocument::create().toStateJson()["padId"].is_null());
}

// Changes nested values in the page, two levels down, where a shallow copy would still share data
// with the source. The source must keep 1 and "link".
TEST(PdDocument, ReadingDeepCopiesTheSource) {
    PdJson state =
        PdJson::parse(R"({"elements":[{"id":"a","raw":{"W":1}}],"header":{"qr":{"mode":"link"}}})");
    auto doc = PdDocument::fromJson(state);
    doc->elements[0].map["raw"]["W"] = 9;
    doc->header["qr"]["mode"] = "text";
    EXPECT_EQ(state["elements"][0]["raw"]["W"], 1);
    EXPECT_EQ(state["header"]["qr"]["mode"], "link");
}

// An image element's source is read as text as every other element text is: a number keeps its
// digits, null, false and a missing key read as empty.
TEST(PdDocument, ImageSourceReadsAsText) {
    struct Case {
        const char* name;
        PdJson src;
        std::string text;
    };
    const Case cases[] = {
        {"data_url", "data:image/png;base64,iVBOR", "data:image/png;base64,iVBOR"},
        {"number", 12, "12"},
        {"null", nullptr, ""},
        {"false", false, ""},
    };
    for (const Case& c : cases) {
        // The loop goes on after a failed expectation, so the trace names the row in the message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PdElement(PdJson{{"type", "image"}, {"src", c.src}}).src(), c.text);
    }
    EXPECT_EQ(PdElement(PdJson{{"type", "image"}}).src(), "");
}

// Landscape swaps width and height, while the header stays 308 high and the footer 208 on all
// these papers. The body takes the rest: 1123 - 208 - 308 = 607 on upright A4, and 278 when A4
// lies on its side.
TEST(PdDocument, PapersAndZones) {
    struct Case {
        PdPaper paper;
        bool landscape;
        double width, height;
    };
    const Case cases[] = {
        {PdPaper::a4, false, 794, 1123},    {PdPaper::a4, true, 1123, 794},
        {PdPaper::a3, false, 1123, 1587},   {PdPaper::a2, true, 2245, 1587},
        {PdPaper::a1, false, 2245, 3179},   {PdPaper::legal, false, 816, 1344},
        {PdPaper::letter, true, 1056, 816},
    };
    for (const Case& c : cases) {
        PdDocumentInit init;
        init.paper = c.paper;
        init.landscape = c.landscape;
        const PdDocument doc = PdDocument::create(init);
        EXPECT_EQ(doc.pageSize(), (PdPageSize{c.width, c.height})) << pdPaperName(c.paper);
        EXPECT_DOUBLE_EQ(doc.bodyTop(), 308);
        EXPECT_DOUBLE_EQ(doc.footerTop(), c.height - 208);
        EXPECT_EQ(doc.zoneRect("header"), (PdZone{0, 308}));
        EXPECT_EQ(doc.zoneRect("body"), (PdZone{308, c.height - 208 - 308}));
        EXPECT_EQ(doc.zoneRect("footer"), (PdZone{c.height - 208, 208}));
        EXPECT_EQ(doc.zoneRect("page"), (PdZone{0, c.height}));
        // A zone is a top and a height, whereas this rectangle is left, top, right and bottom. Its
        // last value is thus the footer's top and not the body's height.
        EXPECT_EQ(doc.bodyRect(), (PdRect{0, 308, c.width, c.height - 208}));
    }
    EXPECT_EQ(pdPaperPrintName(PdPaper::legal), "Legal");
}

// The flow marks replace the fixed zone limits when they hold a usable non-zero number. Zero and
// "abc" fall back to 308 and 1123 - 208 = 915, while the text "250" is read as a number. With 250
// and 900 the body zone is 900 - 250 = 650 high.
TEST(PdDocument, FlowMarksAndTheTemplateBodyRect) {
    PdDocument doc = PdDocument::create();
    doc.header["flowBodyTop"] = 0;
    doc.header["flowFooterTop"] = "abc";
    EXPECT_DOUBLE_EQ(doc.bodyTop(), 308);
    EXPECT_DOUBLE_EQ(doc.footerTop(), 915);
    doc.header["flowBodyTop"] = "250";
    doc.header["flowFooterTop"] = 900;
    EXPECT_EQ(doc.bodyZone(), (PdZone{250, 650}));
    doc.header["flowBodyRect"] = PdJson::parse("[10,260,780,880]");
    EXPECT_EQ(doc.bodyRect(), (PdRect{0, 250, 794, 900}));  // no design template: ignored
    doc.header["template"] = PdJson::parse(R"({"id":"bd-teal-a4","settings":{}})");
    EXPECT_TRUE(doc.hasTemplate());
    EXPECT_EQ(doc.bodyRect(), (PdRect{10, 260, 780, 880}));
    // The rectangle is used only with exactly four entries. With three, and below with five, the
    // body goes back to the full page width between the two flow marks.
    doc.header["flowBodyRect"] = PdJson::parse("[10,260,780]");
    EXPECT_EQ(doc.bodyRect(), (PdRect{0, 250, 794, 900}));
    doc.header["flowBodyRect"] = PdJson::parse("[10,260,780,880,1]");
    EXPECT_EQ(doc.bodyRect(), (PdRect{0, 250, 794, 900}));
}

// A new page answers "v2" as its template id, yet hasTemplate is false, so the id alone does not
// show that a design template is in use.
TEST(PdDocument, TemplateChoiceAndBlankPad) {
    PdDocument doc = PdDocument::create();
    EXPECT_EQ(doc.templateId(), "v2");
    EXPECT_FALSE(doc.hasTemplate());
    doc.header["template"] = PdJson::parse(R"({"id":"org-a3-panel","settings":{"logo":false}})");
    EXPECT_EQ(doc.designTemplate(), "org-a3-panel");
    EXPECT_EQ(doc.templateSettings()["logo"], false);
    // The mere presence of the blankPad key switches the design template off, even with an empty
    // object as its value. Erasing the key, not emptying it, is what lifts this.
    doc.header["blankPad"] = PdJson::object();
    EXPECT_FALSE(doc.hasTemplate());
    doc.header.erase("blankPad");
    // An id that is not known counts as no template, but the settings can still be read as an
    // object.
    doc.header["template"]["id"] = "no-such-template";
    EXPECT_FALSE(doc.hasTemplate());
    EXPECT_TRUE(doc.templateSettings().is_object());
}

// Paint order goes from low z to high, and equal values keep their order in the list. Without a
// usable z the type decides: a box lies under a drawing and a text above it. The element "odd" has
// an unreadable z and ends up among the drawings at 10, not on top like the other text.
TEST(PdDocument, StackingLookupsAndElementFlags) {
    const auto doc = PdDocument::fromJson(PdJson::parse(R"({"elements":[
        {"id":"t","type":"text"},
        {"id":"b","type":"box"},
        {"id":"d1","type":"drawing","zone":"header"},
        {"id":"odd","type":"text","z":"x"},
        {"id":"zero","type":"image","z":0},
        {"id":5,"type":"drawing","zone":"body"},
        {"id":"d3","type":"drawing","zone":"body","z":10}]})"));
    std::vector<std::string> order;
    for (const PdElement* e : doc->paintOrder()) order.push_back(e->id());
    EXPECT_EQ(order, (std::vector<std::string>{"zero", "b", "d1", "odd", "5", "d3", "t"}));
    // The id is the number 5 in the source, and it is found by its text form.
    ASSERT_NE(doc->elementById("5"), nullptr);
    EXPECT_EQ(doc->elementById("5")->type(), "drawing");
    EXPECT_EQ(doc->elementById("missing"), nullptr);
    // The preferred id counts only if it names a drawing. For the text "t" and for no preference
    // the answer is the first drawing in the list, even though that one lies in the header.
    EXPECT_EQ(doc->mainDrawingElement(std::string("d3"))->id(), "d3");
    EXPECT_EQ(doc->mainDrawingElement(std::string("t"))->id(), "d1");
    EXPECT_EQ(doc->mainDrawingElement(std::nullopt)->id(), "d1");

    const PdElement plot(
        PdJson::parse(R"({"type":"drawing","zone":"body","raw":{"W":4,"H":2},"z":0})"));
    const PdElement hiddenPlot(
        PdJson::parse(R"({"type":"drawing","zone":"body","raw":{"W":4,"H":2},"visible":false})"));
    const PdElement vectorPlot(
        PdJson::parse(R"({"type":"drawing","zone":"body","raw":{"W":4,"H":2,"vectorSvg":""}})"));
    const PdElement sizeless(PdJson::parse(R"({"type":"drawing","zone":"body","raw":{"W":4}})"));
    const PdElement upper(PdJson::parse(R"({"type":"drawing","z":12})"));
    // A plot drawing has to be visible and its raw data has to give both W and H. A vectorSvg
    // entry next to them rules it out.
    EXPECT_TRUE(plot.isPlotDrawing());
    EXPECT_FALSE(hiddenPlot.isPlotDrawing());
    EXPECT_FALSE(vectorPlot.isPlotDrawing());
    EXPECT_FALSE(sizeless.isPlotDrawing());
    // This ordering reads a z of 0 as 10.
    EXPECT_TRUE(PdElement::higherZFirst(upper, plot));
    // A tie has to answer false: sorting needs a strict order, and a comparison that says true for
    // equal elements breaks it.
    EXPECT_FALSE(PdElement::higherZFirst(plot, hiddenPlot));

    PdElement box(PdJson::parse(R"({"type":"box"})"));
    PdElement locked(PdJson::parse(R"({"type":"image","locked":true})"));
    // The text "yes" does not lock, since only a real true does, so this table can be moved. It
    // cannot be rotated because of its type, whereas the locked image still counts as rotatable.
    PdElement table(PdJson::parse(R"({"type":"table","locked":"yes"})"));
    EXPECT_FALSE(box.isMovable());
    EXPECT_FALSE(locked.isMovable());
    EXPECT_TRUE(table.isMovable());
    EXPECT_FALSE(table.isRotatable());
    EXPECT_TRUE(locked.isRotatable());
}

// The centre is (120, 210). Doubling the width puts the top left corner 40 left and 10 above it; a
// clockwise quarter turn, with y pointing down, makes that 10 right and 40 above, so the corner
// lands at (130, 170).
TEST(PdDocument, CornersFollowScaleAndClockwiseRotation) {
    PdElement e(PdJson::parse(R"({"x":100,"y":200,"w":40,"h":20,"rotation":90,"scaleX":2})"));
    const PdPoint c = e.center();
    const PdPoint tl = pdCornerPoint(e, "tl");
    EXPECT_NEAR(tl.x, c.x + 20 / 2.0, 1e-9);
    EXPECT_NEAR(tl.y, c.y - 40, 1e-9);
    // A scale of 0 is taken as 1. Otherwise the height would collapse and the corner would sit at
    // y 3, on the centre line, instead of 6.
    PdElement plain(PdJson::parse(R"({"x":0,"y":0,"w":10,"h":6,"scaleY":0})"));
    EXPECT_EQ(pdCornerPoint(plain, "br"), (PdPoint{10, 6}));
}

// A number stored as text directly on the element is left alone, so x stays "5". Inside a list the
// rule differs: null becomes 0 and "2" is read as a number and doubled to 4, which keeps the
// list's length and positions.
TEST(PdDocument, ScalingGeometryLeavesTexts) {
    PdElement e(PdJson::parse(
        R"({"type":"deco","x":"5","y":2,"w":3,"h":4,"fontSize":10,"frame":[1,null,"2",3],"dash":[4,2],"k":1})"));
    scaleElementGeometry(e, 2);
    EXPECT_EQ(e.at("x"), "5");
    EXPECT_EQ(e.at("y"), 4.0);
    EXPECT_EQ(e.at("fontSize"), 20.0);
    EXPECT_EQ(e.at("frame"), PdJson::parse("[2.0,0.0,4.0,6.0]"));
    EXPECT_EQ(e.at("dash"), PdJson::parse("[8.0,4.0]"));
    EXPECT_EQ(e.at("k"), 2.0);
}
