// The hand-off intake: telling the forms apart, refusals that leave the page alone, and what each
// placement puts on the page (sizes, places, tables, names, scale texts), from hand-offs written
// as the sending tools write them.
#include "export/print_page/model/pd_intake.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "shell/common/json_text.h"
#include "shell/common/pd_json.h"

using namespace quillmark::print_page;
using quillmark::encodeJsonText;

namespace {

// A plot drawing as the shared builder of the measuring tools sends it.
PdJson plotHandoff(const std::string& source = "land_measurement") {
    // The zeros in map give no true scale, the empty rows give no table and the empty title forces
    // a fallback name, so each test switches on just the part it checks. W to H is 2 to 1, which
    // keeps the expected heights at half the widths.
    PdJson h = PdJson::parse(R"({"qm_pd_version":"2.2","ts":1700000000000,"title":"",
        "handoff":{"token":"","sender":"x"},
        "map":{"feetPerPixel":0,"inPerMile":0,"scaleLabel":""},
        "drawing":{"W":400,"H":200,"mapImageDataUrl":null,"shapes":[],"labels":[],"dimensions":[],"initialRotationDeg":0},
        "plotTable":{"columns":["ক্র","দাগ","জমির পরিমাণ"],"rows":[]},
        "style":{"lineColor":"#dc2626","lineMul":0.65,"showDiagonals":false}})");
    h["source"] = source;
    return h;
}

// The rows differ only in their serial, which counts from 1, while the row index the intake adds
// counts from 0. The tests that use them depend on how many there are.
PdJson rows(int n) {
    PdJson out = PdJson::array();
    for (int i = 0; i < n; ++i)
        out.push_back({{"serial", std::to_string(i + 1)}, {"dag", "১০"}, {"area", "১ শতক"}});
    return out;
}

// Numbers may be stored as text, so they are read loosely. The fallback of -1 is a size, place or
// scale that no test here expects, so a missing value fails the comparison instead of passing as
// 0.
double num(const PdElement& e, const char* key) {
    return looseDoubleOr(e.at(key), -1);
}

// Encodes a real picture in memory, because the older map form carries no width or height beside
// its image and the expected proportions have to come from the picture itself.
std::string pngDataUrl(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

}  // namespace

// Hand-offs arrive as JSON texts or as maps already decoded; anything else is no hand-off, and
// neither reader ever fails.
TEST(PdIntake, HandOffTextsAndMapsAreReadWithoutFailing) {
    using quillmark::loose_json::jsonObjectOf;
    using quillmark::loose_json::PdJson;
    using quillmark::loose_json::tryDecodeJson;
    // The text decoder accepts any JSON value, arrays included; jsonObjectOf below is the stricter
    // of the two and gives a value for objects only.
    EXPECT_EQ(tryDecodeJson("[1, 2]"), PdJson::parse("[1, 2]"));
    EXPECT_EQ(tryDecodeJson("not json"), std::nullopt);
    EXPECT_EQ(tryDecodeJson(""), std::nullopt);
    // An object comes out the same whether it arrives as text or as a map. An array is refused in
    // both forms, so decoding successfully is not enough to count as a hand-off.
    const struct {
        PdJson value;
        std::optional<PdJson> object;
    } cases[] = {
        {PdJson("[1, 2]"), std::nullopt},
        {PdJson("not json"), std::nullopt},
        {PdJson(R"({"a": 1})"), PdJson{{"a", 1}}},
        {PdJson{{"a", 1}}, PdJson{{"a", 1}}},
        {PdJson::array({1, 2}), std::nullopt},
        {PdJson(7), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(jsonObjectOf(c.value), c.object);
    }
}

TEST(PdIntake, VersionKeyMustBeTrue) {
    // The version is tested for truth, not compared with known numbers, so a hand-off with an
    // unfamiliar version string is still taken.
    struct Case {
        const char* version;  // JSON, or nullptr for a missing key
        bool accepted;
    };
    // Any non-empty string counts as true, even "0" and "false", while the number 0, the empty
    // string, false and a missing key count as false. Parsing the key as a number or a boolean
    // would turn the third and fourth cases around.
    const Case cases[] = {{"\"2.2\"", true}, {"2", true},     {"\"0\"", true},  {"\"false\"", true},
                          {"0", false},      {"\"\"", false}, {"false", false}, {nullptr, false}};
    for (const Case& c : cases) {
        PdDocument doc = PdDocument::create();
        PdJson h = plotHandoff();
        // The shared fixture already holds "2.2", so the missing-key case has to erase it; leaving
        // it alone would test an accepted version again.
        if (c.version)
            h["qm_pd_version"] = PdJson::parse(c.version);
        else
            h.erase("qm_pd_version");
        const PdIntake intake = importHandoffInto(doc, h);
        EXPECT_EQ(intake.kind == PdIntakeKind::structured, c.accepted)
            << (c.version ? c.version : "missing");
    }
}

TEST(PdIntake, RefusalsLeaveThePageAlone) {
    const std::string valid = encodeJsonText(plotHandoff());
    // The list goes from values that are no object, through drawings without a usable width or
    // height, to element and page wrappers whose content cannot be placed. Each must be recognised
    // as unusable before the page is changed.
    const std::vector<PdJson> refused = {
        PdJson(42),
        PdJson("{not json"),
        PdJson("[1,2]"),
        PdJson::parse(R"({"qm_pd_version":"2.2","drawing":{"W":0,"H":200}})"),
        PdJson::parse(R"({"qm_pd_version":"2.2","drawing":{"W":100,"H":""}})"),
        PdJson::parse(R"({"qm_pd_version":"2.2","drawing":"x"})"),
        PdJson::parse(R"({"qm_pd2_element_version":1,"element":{"type":"text"}})"),
        PdJson::parse(R"({"qm_pd2_element_version":1})"),
        // A wrapper never falls through to the drawing forms.
        PdJson::parse(
            R"({"qm_pd2_element_version":1,"primerPayload":"x","qm_pd_version":"2.2","drawing":{"W":1,"H":1}})"),
        PdJson::parse(
            R"({"qm_pd2_version":"2","elements":{},"qm_pd_version":0,"drawing":{"W":1,"H":1}})"),
    };
    for (const PdJson& h : refused) {
        PdDocument doc = PdDocument::create();
        // The page starts with a body element because a successful drawing import clears the body.
        // If the intake cleared first and validated later, this element would be gone and the
        // state comparison below would fail.
        doc.elements.emplace_back(PdJson::parse(R"({"id":"keep","zone":"body","type":"drawing"})"));
        // The whole saved state is compared, so a changed header, title or step would be noticed
        // as well as a lost element.
        const PdJson before = doc.toStateJson();
        const PdIntake intake = importHandoffInto(doc, h);
        EXPECT_EQ(intake.kind, PdIntakeKind::invalid) << encodeJsonText(h);
        EXPECT_FALSE(intake.message.has_value());
        EXPECT_EQ(doc.toStateJson(), before) << encodeJsonText(h);
    }
    // The JSON text of a valid hand-off is read like the map.
    PdDocument doc = PdDocument::create();
    // This control shows that the text form itself is not what gets hand-offs refused: the same
    // content passes once its drawing and version are good.
    EXPECT_EQ(importHandoffInto(doc, PdJson(valid)).kind, PdIntakeKind::structured);
}

TEST(PdIntake, TheHandOffItselfIsNeverChanged) {
    PdJson h = plotHandoff();
    // Rows are supplied because the intake marks placed rows with an owner and an index. If those
    // marks were written into the caller's rows, h would no longer equal its copy.
    h["plotTable"]["rows"] = rows(2);
    h["drawing"]["shapes"] = PdJson::parse(R"([{"plotKind":"plot","points":[{"x":1,"y":2}]}])");
    const PdJson copy = h;
    PdDocument doc = PdDocument::create();
    importHandoffInto(doc, h);
    EXPECT_EQ(h, copy);
    // Equality right after the import does not rule out shared data. Changing the placed drawing's
    // payload afterwards does: h stays equal to its copy only if the element owns its own shapes.
    doc.elementById("pd2-drawing-main")->map["raw"]["shapes"][0]["plotKind"] = "changed";
    EXPECT_EQ(h, copy);
}

TEST(PdIntake, PlotDrawingIsCentredOrBesideItsTable) {
    PdDocument doc = PdDocument::create();
    // With no table rows the drawing has the body to itself. Width decides the size here: 694 wide
    // gives 347 high, well under the height limit of 583, and the spare 260 is split evenly, so y
    // is 308 + 130 = 438.
    PdIntake intake = importHandoffInto(doc, plotHandoff());
    EXPECT_EQ(intake.kind, PdIntakeKind::structured);
    EXPECT_EQ(intake.message, std::optional<std::string>("জমি পরিমাপ থেকে নকশা লোড হয়েছে"));
    EXPECT_FALSE(intake.hasDimensions);
    const PdElement& d = *doc.elementById("pd2-drawing-main");
    // Body 794 x 607 from 308: width 794 - 100, height by the payload's proportions.
    EXPECT_DOUBLE_EQ(num(d, "w"), 694);
    EXPECT_DOUBLE_EQ(num(d, "h"), 347);
    EXPECT_DOUBLE_EQ(num(d, "x"), 50);
    EXPECT_DOUBLE_EQ(num(d, "y"), 308 + (607 - 347) / 2.0);
    EXPECT_EQ(doc.elementById("pd2-plot-schedule"), nullptr);
    // Without rows the drawing stores an empty table id and a null table, so nothing points to a
    // schedule that was not placed.
    EXPECT_EQ(d.at("tableElementId"), "");
    EXPECT_TRUE(d.at("plotTable").is_null());
    EXPECT_EQ(d.at("sideLabelMode"), "dimension");
    EXPECT_EQ(d.at("dimensionSource"), "desk");
    EXPECT_EQ(d.at("sideLabelBackground"), false);
    EXPECT_EQ(d.at("lineMul"), 0.65);
    EXPECT_EQ(d.at("plotIdentityMode"), "dag");
    EXPECT_EQ(d.at("fontFamily"), "SolaimanLipi");
    EXPECT_EQ(d.at("isPrimerPlotSet"), false);
    EXPECT_EQ(doc.step, 1);

    // The same page is used again on purpose, to show that a new drawing replaces the old one. The
    // reference d belongs to the replaced drawing and must not be read after this import.
    PdJson withTable = plotHandoff();
    withTable["plotTable"]["rows"] = rows(1);
    importHandoffInto(doc, withTable);
    const PdElement& d2 = *doc.elementById("pd2-drawing-main");
    // Width limit 794 - 294 with a table; the drawing stands right of the 270-wide strip.
    EXPECT_DOUBLE_EQ(num(d2, "w"), 500);
    EXPECT_DOUBLE_EQ(num(d2, "h"), 250);
    // The strip takes 270 of the 794, leaving 524 for a drawing 500 wide; the spare 24 is halved,
    // so x is 282.
    EXPECT_DOUBLE_EQ(num(d2, "x"), 270 + (794 - 270 - 500) / 2.0);
    const PdElement& t = *doc.elementById("pd2-plot-schedule");
    EXPECT_DOUBLE_EQ(num(t, "x"), 28);
    EXPECT_DOUBLE_EQ(num(t, "y"), 308 + 34);
    // One row needs 27 + 21 = 48, which is below the smallest table height, so 50 is used.
    EXPECT_DOUBLE_EQ(num(t, "h"), 50);
    // Each link has its own direction: the row names its drawing and its place in the table, and
    // the drawing names its table. Renaming either id means changing both sides.
    EXPECT_EQ(t.at("rows")[0]["_libraryOwnerId"], "pd2-drawing-main");
    EXPECT_EQ(t.at("rows")[0]["_libraryRowIndex"], 0);
    EXPECT_EQ(d2.at("tableElementId"), "pd2-plot-schedule");
    // A second drawing replaced the first: one drawing, one table.
    int bodyCount = 0;
    for (const PdElement& e : doc.elements) bodyCount += e.isInBody() ? 1 : 0;
    EXPECT_EQ(bodyCount, 2);
}

TEST(PdIntake, PlotTableSizeFollowsItsRows) {
    struct Case {
        int rows;
        int fontSize;
        double height;
    };
    // The height is 27 for the heading plus 21 a row, kept between 50 and the body height less 68.
    // Twelve rows give 279 and are the last to use font size 11; thirteen give 300 at size 9.
    // Forty would need 867 and are held at 539.
    for (const Case c : {Case{1, 11, 50}, Case{12, 11, 27 + 21 * 12}, Case{13, 9, 27 + 21 * 13},
                         Case{40, 9, 607 - 68}}) {
        PdDocument doc = PdDocument::create();
        PdJson h = plotHandoff();
        h["plotTable"]["rows"] = rows(c.rows);
        // An empty column list must not produce a table without headings; the standard three are
        // put in its place, as checked below.
        h["plotTable"]["columns"] = PdJson::array();
        importHandoffInto(doc, h);
        const PdElement& t = *doc.elementById("pd2-plot-schedule");
        EXPECT_EQ(t.at("fontSize"), c.fontSize) << c.rows;
        EXPECT_DOUBLE_EQ(num(t, "h"), c.height) << c.rows;
        EXPECT_EQ(t.at("columns"), PdJson::parse(R"(["ক্র","দাগ","জমির পরিমাণ"])"));
    }
}

TEST(PdIntake, DrawingNameFromTitleSelectionOrCounts) {
    struct Case {
        const char* title;
        const char* selection;
        const char* shapes;
        const char* name;
    };
    // The cases run in order of preference: the trimmed title, then the selected plot and line
    // names joined with commas, then counts, then a fixed name. Blank titles and empty or null
    // names are skipped. The four-shape case gives two plots and one line, so one shape is in
    // neither count. A selection count replaces the count from the shapes, and "3" as text works;
    // where the line count is missing, the two open shapes supply it.
    const Case cases[] = {
        {"  মূল প্লট ", "{}", "[]", "মূল প্লট"},
        {"   ", R"({"plotNames":["দাগ ১","",null],"lineNames":["লাইন ১"]})", "[]", "দাগ ১, লাইন ১"},
        {"", "{}", "[]", "Primer Measure drawing"},
        {"", "{}",
         R"([{"plotKind":"plot"},{"plotKind":"circle"},{"closed":false},{"closed":true}])",
         "2টি প্লট ও 1টি লাইনের সেট"},
        {"", R"({"selectedPlotCount":"3","selectedLineCount":0})", R"([{"plotKind":"plot"}])",
         "3টি প্লটের সেট"},
        {"", R"({"selectedPlotCount":0})", R"([{"closed":false},{"closed":false}])",
         "2টি লাইনের সেট"},
    };
    for (const Case& c : cases) {
        PdDocument doc = PdDocument::create();
        // This source is the one expected to set isPrimerPlotSet, as checked at the end of the
        // loop; the default source of the fixture leaves it false.
        PdJson h = plotHandoff("measure_primer");
        h["title"] = c.title;
        h["selection"] = PdJson::parse(c.selection);
        h["drawing"]["shapes"] = PdJson::parse(c.shapes);
        importHandoffInto(doc, h);
        const PdElement& d = *doc.elementById("pd2-drawing-main");
        EXPECT_EQ(d.at("fileName"), c.name);
        EXPECT_EQ(d.at("layerKind"), c.name);
        // A new page has no title of its own, so it takes the drawing's name. The titled page
        // after the loop shows that this happens only when the title is empty.
        EXPECT_EQ(doc.padTitle, c.name);
        EXPECT_EQ(d.at("isPrimerPlotSet"), true);
    }
    // A page that has a title keeps it.
    PdDocument titled = PdDocument::create();
    titled.padTitle = "আমার পাতা";
    importHandoffInto(titled, plotHandoff());
    EXPECT_EQ(titled.padTitle, "আমার পাতা");
}

TEST(PdIntake, RotationAndTrueScaleSizing) {
    {
        PdDocument doc = PdDocument::create();
        PdJson h = plotHandoff();
        // A quarter turn swaps the sides the page has to hold. The upright fit of 694 x 347 would
        // stand 694 high, so both sides are multiplied by 583 / 694. The stored w and h remain
        // those of the unturned drawing: 583 and 291.5.
        h["drawing"]["initialRotationDeg"] = 90;
        importHandoffInto(doc, h);
        const PdElement& d = *doc.elementById("pd2-drawing-main");
        // The turned box (347 x 694) must fit the height limit 607 - 24.
        EXPECT_DOUBLE_EQ(num(d, "h"), 347 * 583 / 694.0);
        EXPECT_DOUBLE_EQ(num(d, "w"), 583);
        EXPECT_DOUBLE_EQ(num(d, "rotation"), 90);
    }
    // A full turn either way is stored as 0 and leaves the size as it was, so the fit has to use
    // the normalised angle.
    for (double turn : {360.0, -360.0}) {
        PdDocument doc = PdDocument::create();
        PdJson h = plotHandoff();
        h["drawing"]["initialRotationDeg"] = turn;
        importHandoffInto(doc, h);
        EXPECT_DOUBLE_EQ(num(*doc.elementById("pd2-drawing-main"), "w"), 694);
        EXPECT_DOUBLE_EQ(num(*doc.elementById("pd2-drawing-main"), "rotation"), 0);
    }
    // 1 ft per unit at 16 in/mile prints 400 units 116 wide: below the smallest width 320.
    PdJson scaled = plotHandoff("measure_primer");
    // The true scale is 1 x 96 / (5280 / 16) = 0.2909, and 400 x 0.2909 is about 116. The width is
    // raised to 320, but trueScale keeps the computed 0.2909 and does not follow the enlarged box.
    scaled["map"] = PdJson::parse(R"({"feetPerPixel":1,"inPerMile":16,"scaleLabel":""})");
    scaled["drawing"]["shapes"] = PdJson::parse(R"([{"plotKind":"plot"}])");
    PdDocument single = PdDocument::create();
    importHandoffInto(single, scaled);
    EXPECT_DOUBLE_EQ(num(*single.elementById("pd2-drawing-main"), "w"), 320);
    EXPECT_DOUBLE_EQ(num(*single.elementById("pd2-drawing-main"), "trueScale"), 96.0 / 330.0);
    EXPECT_DOUBLE_EQ(num(*single.elementById("pd2-drawing-main"), "sourceInPerMile"), 16);
    // With a second plot the width comes from the fit and no longer from the scale. The smaller
    // factor is 746 / 400 = 1.865, so the full fit is 746 wide and nine tenths of it is 671.4.
    scaled["drawing"]["shapes"] = PdJson::parse(R"([{"plotKind":"plot"},{"plotKind":"plot"}])");
    PdDocument two = PdDocument::create();
    importHandoffInto(two, scaled);
    // Two items: 90 % of the largest fit, min(583 / 200, 746 / 400).
    EXPECT_NEAR(num(*two.elementById("pd2-drawing-main"), "w"), 400 * 746 / 400.0 * 0.9, 1e-9);
}

TEST(PdIntake, ScaleLabelRespectsTheUsersOwnText) {
    struct Case {
        const char* scaleValue;
        const char* custom;
        const char* autoText;
        const char* expectCustom;
        const char* expectValue;
    };
    const char* label = "স্কেল: পাতার মাপে সাজানো — প্রতিটি বাহুর মাপ ফুটে লেখা";
    // The header text counts as automatic while it is empty or equals scaleAutoText. In the first
    // case it is empty and gets filled; in the second it differs from the automatic text and
    // stays; in the third it equals the old automatic text and is replaced, yet the chosen preset
    // value is kept.
    const Case cases[] = {
        {"none_design", "", "", label, "custom"},
        {"custom", "আমার স্কেল", "", "আমার স্কেল", "custom"},
        {"preset:16", "পুরনো", "পুরনো", label, "preset:16"},
    };
    for (const Case& c : cases) {
        PdDocument doc = PdDocument::create();
        doc.header["scaleValue"] = c.scaleValue;
        doc.header["scaleCustom"] = c.custom;
        doc.header["scaleAutoText"] = c.autoText;
        PdJson h = plotHandoff();
        h["map"]["scaleLabel"] = label;
        importHandoffInto(doc, h);
        EXPECT_EQ(doc.headerText("scaleCustom"), c.expectCustom) << c.custom;
        EXPECT_EQ(doc.headerText("scaleValue"), c.expectValue) << c.custom;
        // A label that came with a structured drawing does not link the scale to that drawing; the
        // sheet images further down do set the link.
        EXPECT_EQ(doc.headerText("scaleLinkedId"), "");
    }
}

TEST(PdIntake, HandSketchMouzaFillsAnEmptySchedule) {
    PdDocument doc = PdDocument::create();
    PdJson h = plotHandoff("hand_sketch_digital_report");
    h["qm_pd_version"] = "2.3";
    // The spaces around the name are there to show that it is trimmed before it goes into the
    // header.
    h["handSketch"] = PdJson::parse(R"({"manual":true,"mouza":" রামপুর "})");
    const PdIntake intake = importHandoffInto(doc, h);
    EXPECT_EQ(intake.message, std::optional<std::string>("হাতে আঁকা নকশা লোড হয়েছে"));
    EXPECT_EQ(doc.headerText("tapsilMouza"), "রামপুর");
    // The second import clears and refills the body, but a header field that already has a text is
    // not overwritten, even though the same hand-off brings another name.
    doc.header["tapsilMouza"] = "শ্যামপুর";
    importHandoffInto(doc, h);
    EXPECT_EQ(doc.headerText("tapsilMouza"), "শ্যামপুর");
}

TEST(PdIntake, SourcesChooseTheBranchAndMessage) {
    struct Case {
        const char* source;
        const char* extra;  // keys merged into the drawing
        PdIntakeKind kind;
        const char* message;
        const char* id;
    };
    // The source alone does not choose the branch: the vector branch also needs a non-empty
    // vectorSvg, and the raster branch needs an image. Without them the hand-off is placed as an
    // ordinary structured drawing, while the message still names the source. An unknown source and
    // an empty one share the general message.
    const Case cases[] = {
        {"freeform_divider", R"({"vectorSvg":"<svg/>"})", PdIntakeKind::vector,
         "Freeform Divider ভেক্টর লোড হয়েছে", "pd2-freeform-vector"},
        {"freeform_divider", R"({"vectorSvg":""})", PdIntakeKind::structured,
         "Freeform Divider ভেক্টর লোড হয়েছে", "pd2-drawing-main"},
        {"map_splice", R"({"mapImageDataUrl":"data:image/png;base64,AAAA"})", PdIntakeKind::raster,
         "ম্যাপ স্প্লাইসের নির্বাচিত অংশ লোড হয়েছে", "pd2-map-splice-main"},
        {"rescaler", R"({"mapImageDataUrl":"data:image/png;base64,AAAA"})", PdIntakeKind::raster,
         "তুলনামূলক রিস্কেলারের অংশ লোড হয়েছে", "pd2-rescaler-main"},
        {"rescaler", R"({"mapImageDataUrl":null})", PdIntakeKind::structured,
         "তুলনামূলক রিস্কেলারের অংশ লোড হয়েছে", "pd2-drawing-main"},
        {"tetrawise", "{}", PdIntakeKind::structured, "Tetrawise থেকে নকশা লোড হয়েছে",
         "pd2-drawing-main"},
        {"someone_else", "{}", PdIntakeKind::structured, "Primer Measure থেকে drawing লোড হয়েছে",
         "pd2-drawing-main"},
        {"", "{}", PdIntakeKind::structured, "Primer Measure থেকে drawing লোড হয়েছে",
         "pd2-drawing-main"},
    };
    for (const Case& c : cases) {
        PdDocument doc = PdDocument::create();
        PdJson h = plotHandoff(c.source);
        // Merging overwrites the null image of the fixture and keeps its W and H, so each case
        // still has a drawing that can be measured.
        h["drawing"].update(PdJson::parse(c.extra));
        const PdIntake intake = importHandoffInto(doc, h);
        EXPECT_EQ(intake.kind, c.kind) << c.source << c.extra;
        EXPECT_EQ(intake.message, std::optional<std::string>(c.message)) << c.source;
        EXPECT_NE(doc.elementById(c.id), nullptr) << c.source << c.extra;
    }
}

TEST(PdIntake, FreeformVectorFillsTheBody) {
    PdDocument doc = PdDocument::create();
    PdJson h = PdJson::parse(R"({"qm_pd_version":"2.3","source":"freeform_divider",
        "handoff":{"token":"freeform-abc-1234567","createdAt":1,"serverTemporary":false},
        "map":{"feetPerPixel":0.5,"inPerMile":0,"scaleLabel":"x"},
        "drawing":{"W":1000,"H":500,"vectorSvg":"<svg></svg>","shapes":[],"labels":[],"dimensions":[]},
        "freeform":{"renderer":"canvas-svg-recorder-v1","exactAppearance":true,"plotCount":2}})");
    // The vector gets a margin of 36 on both sides: 722 wide, and 361 high from the 2 to 1
    // payload. The spare height of 246 is halved, so y is 308 + 123 = 431.
    const PdIntake intake = importHandoffInto(doc, h);
    ASSERT_EQ(intake.kind, PdIntakeKind::vector);
    const PdElement& e = *doc.elementById("pd2-freeform-vector");
    EXPECT_DOUBLE_EQ(num(e, "w"), 794 - 72);
    EXPECT_DOUBLE_EQ(num(e, "h"), (794 - 72) / 2.0);
    EXPECT_DOUBLE_EQ(num(e, "x"), 36);
    EXPECT_DOUBLE_EQ(num(e, "y"), 308 + (607 - 361) / 2.0);
    EXPECT_EQ(e.at("raw")["vectorSvg"], "<svg></svg>");
    EXPECT_EQ(e.at("freeformMeta")["plotCount"], 2);
    // Without a title, the element and the page get different fallback names, so neither can be
    // derived from the other.
    EXPECT_EQ(e.at("fileName"), "Freeform Divider Vector");
    EXPECT_EQ(doc.padTitle, "জমির ভাগবণ্টন রিপোর্ট");
    // The scale keys are not touched.
    EXPECT_EQ(doc.headerText("scaleCustom"), "");
    // A tall drawing is limited by the body height - 32.
    h["drawing"]["W"] = 100;
    h["title"] = "ভাগ";
    importHandoffInto(doc, h);
    const PdElement& tall = *doc.elementById("pd2-freeform-vector");
    EXPECT_DOUBLE_EQ(num(tall, "h"), 607 - 32);
    EXPECT_DOUBLE_EQ(num(tall, "w"), 0.2 * (607 - 32));
    // The title of the second hand-off replaces the page title that the first one left behind.
    EXPECT_EQ(doc.padTitle, "ভাগ");
}

TEST(PdIntake, SheetImageKeepsItsPhysicalSize) {
    struct Case {
        const char* dpi;  // JSON of effectiveDpi, or nullptr for none
        double width;
        double trueScale;
        const char* scaleText;
    };
    // The expected text has its own prefix and Bengali digits, unlike the scaleLabel in the
    // hand-off, so it is built from the number of inches per mile and not copied.
    const char* sixteen = "স্কেল: ১৬ ইঞ্চি = ১ মাইল";
    // At 0.5 dpi (read as 1) the picture is shrunk to the body: 738 wide prints 0.41 in/mile.
    const Case cases[] = {{"0", 300, 1, sixteen},
                          {nullptr, 300, 1, sixteen},
                          {"192", 150, 0.5, sixteen},
                          {"0.5", 738, 96, "স্কেল: ০.৪১ ইঞ্চি = ১ মাইল"}};
    for (const Case& c : cases) {
        PdDocument doc = PdDocument::create();
        PdJson h = PdJson::parse(R"({"qm_pd_version":2,"source":"map_splice","type":"image",
            "handoff":{"kind":"partial-print","createdAt":1},
            "map":{"feetPerPixel":null,"inPerMile":16,"scaleLabel":"16 ইঞ্চি = ১ মাইল"},
            "drawing":{"W":300,"H":150,"mapImageDataUrl":"data:image/png;base64,AAAA","shapes":[],"labels":[],"dimensions":[]},
            "physicalScale":{"sourceDpi":96,"cropSupersample":1,"preserveScale":true,"inchPerMile":16},
            "printSettings":{"paper":"a4","mode":"original-scale","scaleFactor":1,"scaleDirection":"larger","customizable":true}})");
        if (c.dpi) h["physicalScale"]["effectiveDpi"] = PdJson::parse(c.dpi);
        const PdIntake intake = importHandoffInto(doc, h);
        ASSERT_EQ(intake.kind, PdIntakeKind::raster);
        EXPECT_EQ(intake.sourceLabel, std::optional<std::string>("ম্যাপ স্প্লাইস"));
        const PdElement& e = *doc.elementById("pd2-map-splice-main");
        EXPECT_DOUBLE_EQ(num(e, "w"), c.width) << (c.dpi ? c.dpi : "none");
        // trueScale is the factor before any shrinking to the body, which is why the last case
        // expects 96 although the picture is placed only 738 wide.
        EXPECT_DOUBLE_EQ(num(e, "trueScale"), c.trueScale);
        EXPECT_DOUBLE_EQ(num(e, "sourceW"), 300);
        EXPECT_EQ(e.at("printSettings")["mode"], "original-scale");
        EXPECT_EQ(e.at("fileName"), "ম্যাপ স্প্লাইস — নির্বাচিত অংশ");
        EXPECT_EQ(doc.padTitle, "ম্যাপ স্প্লাইস");
        // The scale text is tied to the placed picture by its id. Two texts are kept: scaleCustom
        // tells what the page really prints, and scaleSourceLabel keeps the 16 inches of the
        // source, even after shrinking.
        EXPECT_EQ(doc.headerText("scaleLinkedId"), "pd2-map-splice-main");
        EXPECT_EQ(doc.headerText("scaleValue"), "custom");
        EXPECT_EQ(doc.headerText("scaleCustom"), c.scaleText);
        EXPECT_EQ(doc.headerText("scaleSourceLabel"), sixteen);
    }
}

TEST(PdIntake, SheetInchesPerMileFallsBackOnlyWhenMissing) {
    // A zero in map is present but unusable, and it blocks the fallback, so the 16 beside it is
    // not used. Only the null in the next case counts as missing and lets physicalScale answer.
    // Numbers written as text are read, and negative ones give no value.
    EXPECT_EQ(sheetInPerMile(
                  PdJson::parse(R"({"map":{"inPerMile":0},"physicalScale":{"inchPerMile":16}})")),
              std::nullopt);
    EXPECT_EQ(sheetInPerMile(PdJson::parse(
                  R"({"map":{"inPerMile":null},"physicalScale":{"inchPerMile":"16"}})")),
              16.0);
    EXPECT_EQ(sheetInPerMile(PdJson::parse(R"({"map":{"inPerMile":"8"}})")), 8.0);
    EXPECT_EQ(sheetInPerMile(PdJson::parse(R"({"map":{"inPerMile":-3}})")), std::nullopt);
}

TEST(PdIntake, OlderMapFormPlacesItsPicture) {
    PdDocument doc = PdDocument::create();
    PdJson h = PdJson::parse(
        R"({"qm_pd_version":"2.0","map":{"imageDataUrl":"","scaleLabel":"৮ ইঞ্চি = ১ মাইল"}})");
    // An empty picture is still a valid hand-off in this form. With no proportions to follow, the
    // frame takes the full limits: 794 - 100 wide and 607 - 24 high.
    PdIntake intake = importHandoffInto(doc, h);
    ASSERT_EQ(intake.kind, PdIntakeKind::legacyImage);
    const PdElement& empty = *doc.elementById("pd2-legacy-map");
    EXPECT_EQ(empty.at("src"), "");
    EXPECT_DOUBLE_EQ(num(empty, "w"), 694);
    EXPECT_DOUBLE_EQ(num(empty, "h"), 583);
    EXPECT_EQ(doc.headerText("scaleCustom"), "৮ ইঞ্চি = ১ মাইল");
    EXPECT_EQ(doc.headerText("scaleValue"), "custom");
    // The label is taken over without being recorded as automatic text.
    EXPECT_EQ(doc.headerText("scaleAutoText"), "");

    // Now the picture's own 2 to 1 proportion counts: it is enlarged from 200 to 694 wide, and the
    // height drops from 583 to 347.
    h["map"]["imageDataUrl"] = pngDataUrl(200, 100);
    importHandoffInto(doc, h);
    const PdElement& sized = *doc.elementById("pd2-legacy-map");
    EXPECT_DOUBLE_EQ(num(sized, "w"), 694);
    EXPECT_DOUBLE_EQ(num(sized, "h"), 347);
}

TEST(PdIntake, ElementWrapperAddsALayerOnTop) {
    PdDocument doc = PdDocument::create();
    doc.elements.emplace_back(
        PdJson::parse(R"({"id":"old","zone":"body","type":"drawing","z":15})"));
    // The wrapper brings its own id and a lock to show which keys the intake overrules: the id is
    // replaced and the lock removed, while an unknown key such as custom is carried over.
    const PdJson wrapper = PdJson::parse(R"({"qm_pd2_element_version":1,
        "element":{"type":"drawing","raw":{"W":1000,"H":100},"custom":"kept","locked":true,"id":"x"}})");
    const PdIntake intake = importHandoffInto(doc, wrapper);
    ASSERT_EQ(intake.kind, PdIntakeKind::element);
    EXPECT_EQ(intake.message, std::optional<std::string>("✓ Plot নতুন layer হিসেবে যোগ হয়েছে"));
    // Unlike a drawing hand-off, an element is added beside the existing body content, so the old
    // drawing must still be there.
    ASSERT_EQ(doc.elements.size(), 2u);
    const PdElement& e = doc.elements.back();
    EXPECT_EQ(e.id().rfind("plot-element-", 0), 0u);
    // The new layer is 794 - 70 = 724 wide and a tenth of that high. Its z is one above the
    // highest present, 15 + 1.
    EXPECT_DOUBLE_EQ(num(e, "w"), 724);
    EXPECT_DOUBLE_EQ(num(e, "h"), 72.4);
    EXPECT_DOUBLE_EQ(num(e, "x"), 35);
    EXPECT_DOUBLE_EQ(num(e, "z"), 16);
    EXPECT_EQ(e.at("custom"), "kept");
    EXPECT_EQ(e.at("locked"), false);

    PdDocument empty = PdDocument::create();
    // On a page without elements the first layer gets z 11. Importing the same wrapper twice must
    // also give two ids, or elementById could not tell the layers apart.
    importHandoffInto(empty, wrapper);
    EXPECT_DOUBLE_EQ(num(empty.elements.back(), "z"), 11);
    EXPECT_NE(empty.elements.back().id(), doc.elements.back().id());
}

TEST(PdIntake, WrappersUnwrapTheirPayload) {
    PdJson inner = plotHandoff("tetrawise");
    PdJson wrapper = {{"qm_pd2_element_version", 1},
                      {"primerPayload", inner},
                      {"element", PdJson::parse(R"({"type":"image"})")}};
    // The payload is followed through two levels, and it wins over the image element that stands
    // beside it in the inner wrapper.
    PdJson twice = {{"qm_pd2_element_version", "1"}, {"primerPayload", wrapper}};
    PdDocument doc = PdDocument::create();
    const PdIntake intake = importHandoffInto(doc, twice);
    EXPECT_EQ(intake.kind, PdIntakeKind::structured);
    EXPECT_NE(doc.elementById("pd2-drawing-main"), nullptr);
    // Wrappers nested without end are refused rather than followed.
    PdJson deep = inner;
    // Each round wraps the previous result, so the good drawing sits 40 levels down. The refusal
    // therefore comes from the depth and not from the content.
    for (int i = 0; i < 40; ++i)
        deep = PdJson{{"qm_pd2_element_version", 1}, {"primerPayload", deep}};
    PdDocument other = PdDocument::create();
    EXPECT_EQ(importHandoffInto(other, deep).kind, PdIntakeKind::invalid);
    // A page marker without an element list falls through to the drawing.
    PdJson both = plotHandoff();
    both["qm_pd2_version"] = "2";
    both["elements"] = "none";
    EXPECT_EQ(importHandoffInto(other, both).kind, PdIntakeKind::structured);
}

TEST(PdIntake, WholePageReplacesTheContent) {
    PdDocument doc = PdDocument::create();
    // Values unlike those of a fresh page are set first, so that the checks below can tell what
    // survives: zoom and body scale stay, while the step goes back to 1.
    doc.zoom = 1.7;
    doc.bodyScale = 1.3;
    doc.step = 3;
    const PdJson layout =
        PdJson::parse(R"({"qm_pd2_version":"1","paper":"a3","landscape":true,"layoutVersion":5,
        "elements":[{"id":"a","type":"text","zone":"header"}],"header":{"title":"T"},
        "padId":"pad-9","padTitle":"প্যাড"})");
    const PdIntake intake = importHandoffInto(doc, layout);
    ASSERT_EQ(intake.kind, PdIntakeKind::pad);
    EXPECT_EQ(intake.message, std::optional<std::string>("প্যাড লোড হয়েছে"));
    EXPECT_EQ(doc.paper, PdPaper::a3);
    EXPECT_TRUE(doc.landscape);
    EXPECT_EQ(doc.layoutVersion, 5);
    EXPECT_EQ(doc.headerText("title"), "T");
    EXPECT_EQ(doc.padId, "pad-9");
    EXPECT_EQ(doc.padTitle, "প্যাড");
    EXPECT_DOUBLE_EQ(doc.zoom, 1.7);
    EXPECT_DOUBLE_EQ(doc.bodyScale, 1.3);
    EXPECT_EQ(doc.step, 1);
    ASSERT_EQ(doc.elements.size(), 1u);
}

TEST(PdIntake, ClearingTheBodyDropsAnAutomaticScaleLink) {
    PdDocument doc = PdDocument::create();
    doc.header["scaleLinkedId"] = "pd2-drawing-main";
    doc.header["scaleValue"] = "custom";
    doc.header["scaleCustom"] = "স্কেল: ১৬ ইঞ্চি = ১ মাইল";
    doc.header["scaleAutoText"] = "স্কেল: ১৬ ইঞ্চি = ১ মাইল";
    doc.elements.emplace_back(PdJson::parse(R"({"id":"b","zone":"body"})"));
    doc.elements.emplace_back(PdJson::parse(R"({"id":"h","zone":"header"})"));
    // The text equals scaleAutoText, so it described the body that is being removed and has to go
    // with it; the value falls back to none_design. The header element is not part of the body and
    // stays.
    clearBodyForIntake(doc);
    EXPECT_EQ(doc.elements.size(), 1u);
    EXPECT_EQ(doc.headerText("scaleCustom"), "");
    EXPECT_EQ(doc.headerText("scaleValue"), "none_design");
    // A text the user edited stays.
    doc.header["scaleLinkedId"] = "x";
    doc.header["scaleCustom"] = "নিজের";
    clearBodyForIntake(doc);
    EXPECT_EQ(doc.headerText("scaleCustom"), "নিজের");
}

TEST(PdIntake, FrameSizeHelpers) {
    // Angles are brought into the range from -180, included, to 180, excluded: 190 - 360 = -170,
    // and exactly 180 becomes -180.
    EXPECT_DOUBLE_EQ(normalizeRotationDeg(190), -170);
    EXPECT_DOUBLE_EQ(normalizeRotationDeg(-190), 170);
    EXPECT_DOUBLE_EQ(normalizeRotationDeg(180), -180);
    EXPECT_EQ(trueScaleFactor(PdJson::parse(R"({"feetPerPixel":0,"inPerMile":16})")), std::nullopt);
    EXPECT_EQ(trueScaleFactor(PdJson::parse(R"({"feetPerPixel":"2","inPerMile":null})")),
              std::nullopt);
    // At 55 inches per mile one inch stands for 5280 / 55 = 96 feet. Two feet per unit at 96
    // pixels an inch then give a factor of 2. A zero or null on either side gives no factor, as
    // the two checks above show.
    EXPECT_DOUBLE_EQ(*trueScaleFactor(PdJson::parse(R"({"feetPerPixel":"2","inPerMile":"55"})")),
                     2 * 96 / (5280 / 55.0));
    const std::string a = newPlotElementId("p");
    const std::string b = newPlotElementId("p");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("p-", 0), 0u);
}
