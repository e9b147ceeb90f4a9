// The sketch document's JSON form: defaults of an empty map, the tolerant readers of every record
// (clamps, fallbacks, dropped keys), the written key orders, round trips, the read failures, ids,
// keys and safe file names.
#include "tools/hand_sketch/document/sketch_document.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "shell/common/json_reader.h"

using namespace quillmark::sketch;

namespace {

// Reads a test literal. EXPECT is used because the fatal ASSERT macros need a function returning
// void; bad text is reported and the test goes on with a null value.
Json parse(std::string_view text) {
    auto value = quillmark::readJsonText(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Json());
}

// Returns the keys in iteration order rather than sorted, so comparing the result with a list
// checks the order in which the keys are written as well as which keys exist.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Builds the expected default title from the local date at the time of the call, in the
// day/month/year form with Bengali digits that sketchDateText gives.
std::string todayTitle() {
    const QDate d = QDate::currentDate();
    return "হাত নকশা " + sketchDateText(d.year(), d.month(), d.day());
}

// A document with something in every list and every optional part set.
SketchDocument fullDocument() {
    SketchDocument doc;
    doc.project = SketchProjectEntry{"hs-abc-1", "দাগ ১২", "2026-01-02T03:04:05.000006"};
    SketchPlot plot = SketchPlot::make(
        "প্লট A", {SketchVertex::make(0, 0, "a"), SketchVertex::make(30, 0, "b", "n1"),
                  SketchVertex::make(30, 20, "c")});
    // Labels, curves and hidden edges are keyed by integers here and by strings in JSON, so they
    // also exercise the key conversion.
    plot.labels = {{0, "30"}, {1, "২০′"}};
    plot.curves = {{2, {1.5, -2}}};
    plot.hiddenEdges = {1};
    plot.fill = "#ff000080";
    plot.hatch = SketchHatch{"cross", "#112233", 20, 30, "garden", "বাগান"};
    plot.dag = "১২৩";
    plot.cornerStyle = "latin";
    plot.showName = true;
    doc.plots.push_back(plot);
    SketchLine line =
        SketchLine::make("লাইন 1", {SketchVertex::make(1, 2), SketchVertex::make(3, 4)});
    line.lineStyle = "dashed";
    line.text = "রাস্তা";
    doc.lines.push_back(line);
    SketchPoint a;
    // make() was given no plot id, so links must read plot.id from the plot that was built.
    a.ref = SketchVertexRef{"plot", plot.id, "a"};
    SketchPoint b;
    // This point carries a nodeId and a split but no ref, while the first carries only a ref, so
    // both kinds of link go through the round trip.
    b.x = 30;
    b.nodeId = "n1";
    b.split = SketchEdgeSplit{plot.id, 1, 0.25};
    SketchDimension dim = SketchDimension::make("dimension", {a, b}, "30 ft");
    dim.name = "Dimension 1";
    dim.sourceEdge = SketchEdgeRef{plot.id, "a", "b"};
    // Writing the fields directly bypasses the style rules, so they are applied before the
    // dimension is stored. A read gives back normalized values, and the round trip would differ
    // otherwise.
    dim.normalize();
    doc.dims.push_back(dim);
    SketchText text;
    text.name = "Text 1";
    text.text = "উত্তর";
    text.leader = Vec2{5, 6};
    doc.texts.push_back(text);
    SketchMark mark = SketchMark::make("tree", 30, 7, 8);
    mark.label = "আম";
    doc.marks.push_back(mark);
    doc.zoom = 1.5;
    doc.panX = -12.5;
    doc.panY = 40;
    SketchPoint d;
    d.x = 9;
    d.y = 9;
    doc.draft.push_back(d);
    doc.pending = d;
    doc.tool = "plot";
    doc.aids.edge = true;
    doc.aids.gridSize = 50;
    doc.aids.angleStep = 30;
    doc.unit = "meter";
    // fontScale is an ordered list of pairs, not a map; index 0 is "side". The factor 1.5 lies
    // within the reader's range of 0.5 to 2.5, so it survives a round trip.
    doc.fontScale[0].second = 1.5;
    doc.report.mouza = "মৌজা";
    // Values such as scale 0.5 and opacity 0.7 lie inside the reader's limits, so reading them
    // back changes nothing.
    doc.underlay = SketchUnderlay{"photo.jpg", 1, 2, 0.5, 10, 0.7, false, true, 640, 480};
    doc.feetPerUnit = 0.25;
    doc.showScaleBar = false;
    return doc;
}

}  // namespace

TEST(SketchDocumentRead, EmptyMapGivesANewSketch) {
    const SketchDocument doc = SketchDocument::fromJson(Json::object());
    // The rest of the key is generated, so only its prefix can be checked.
    EXPECT_TRUE(doc.project.key.starts_with("hs-"));
    EXPECT_EQ(doc.project.title, todayTitle());
    EXPECT_FALSE(doc.project.updatedAt.empty());
    EXPECT_TRUE(doc.plots.empty() && doc.lines.empty() && doc.dims.empty() && doc.texts.empty() &&
                doc.marks.empty());
    EXPECT_EQ(doc.zoom, 1);
    EXPECT_EQ(doc.tool, "select");
    EXPECT_EQ(doc.unit, "feet");
    for (const auto& [kind, factor] : doc.fontScale) EXPECT_EQ(factor, 1) << kind;
    EXPECT_EQ(doc.aids, DrawingAids{});
    EXPECT_EQ(doc.report, SketchReportInfo{});
    EXPECT_FALSE(doc.underlay);
    EXPECT_FALSE(doc.feetPerUnit);
    EXPECT_TRUE(doc.showScaleBar);
    // The generated key, title and time do not count as content.
    EXPECT_FALSE(doc.hasContent());
}

// Zoom is held between 0.08 and 20, and a numeric string such as "2.5" is parsed, while "wide"
// gives the default 1. Units are matched exactly, so "Feet" and "metre" both fall back to "feet".
// feetPerUnit is stricter than zoom: zero, negative values and even the string "0.25" leave it
// unset.
TEST(SketchDocumentRead, NumbersAreClampedAndChoicesFallBack) {
    struct Case {
        const char* json;
        double zoom;
        const char* unit;
        std::optional<double> feetPerUnit;
    };
    const Case cases[] = {
        {R"({"zoom":0})", 0.08, "feet", std::nullopt},
        {R"({"zoom":50})", 20, "feet", std::nullopt},
        {R"({"zoom":"2.5"})", 2.5, "feet", std::nullopt},
        {R"({"zoom":"wide"})", 1, "feet", std::nullopt},
        {R"({"unit":"Feet","feetPerUnit":0})", 1, "feet", std::nullopt},
        {R"({"unit":"meter","feetPerUnit":-2})", 1, "meter", std::nullopt},
        {R"({"unit":"inch","feetPerUnit":"0.25"})", 1, "inch", std::nullopt},
        {R"({"unit":"metre","feetPerUnit":0.25})", 1, "feet", 0.25},
    };
    for (const Case& c : cases) {
        const SketchDocument doc = SketchDocument::fromJson(parse(c.json));
        EXPECT_EQ(doc.zoom, c.zoom) << c.json;
        EXPECT_EQ(doc.unit, c.unit) << c.json;
        EXPECT_EQ(doc.feetPerUnit, c.feetPerUnit) << c.json;
    }
}

// Each of the five kinds gets a factor whatever the input holds: "0.2" is parsed and raised to
// 0.5, "big" gives 1, 3 is lowered to 2.5, and missing kinds get 1. The unlisted "extra" is
// dropped, and the order is fixed rather than taken from the input.
TEST(SketchDocumentRead, FontScaleKeepsFiveKindsInRange) {
    const SketchDocument doc = SketchDocument::fromJson(
        parse(R"({"fontScale":{"text":"0.2","line":"big","side":3,"extra":2}})"));
    const std::vector<std::pair<std::string, double>> expected = {
        {"side", 2.5}, {"line", 1}, {"autoDimension", 1}, {"dimension", 1}, {"text", 0.5}};
    EXPECT_EQ(doc.fontScale, expected);
    EXPECT_EQ(doc.fontScaleFor("side"), 2.5);
    // An unlisted kind scales by 1, so callers need not check the name first.
    EXPECT_EQ(doc.fontScaleFor("unknown"), 1);
    EXPECT_EQ(keysOf(doc.toJson()["fontScale"]),
              (std::vector<std::string>{"side", "line", "autoDimension", "dimension", "text"}));
}

TEST(SketchDocumentRead, AidsFlagsAndUnderlay) {
    const SketchDocument doc = SketchDocument::fromJson(parse(
        R"({"aids":{"angleStep":22.9,"gridSize":1,"point":0,"edge":1,"grid":true},
            "showScaleBar":"no","underlay":{"file":"a.png","opacity":3,"scale":0,"pixelW":12.9}})"));
    // Neither 22.9 here nor 45.7 below comes back as written, so code cannot count on getting the
    // file's own number; the field holds whole steps.
    EXPECT_EQ(doc.aids.angleStep, 15);
    // A grid size of 1 is raised to the minimum of 2.
    EXPECT_EQ(doc.aids.gridSize, 2);
    EXPECT_TRUE(doc.aids.point);  // only false turns it off
    EXPECT_FALSE(doc.aids.edge);  // only true turns it on
    EXPECT_TRUE(doc.aids.grid);
    // The string "no" is not the boolean false, so the bar stays on; null further down behaves the
    // same way.
    EXPECT_TRUE(doc.showScaleBar);
    ASSERT_TRUE(doc.underlay);
    // Opacity 3 is capped at 1, and scale 0 becomes 0.0001 so that it stays above zero. Pixel
    // sizes drop their fraction, 12.9 giving 12.
    EXPECT_EQ(doc.underlay->opacity, 1);
    EXPECT_EQ(doc.underlay->scale, 0.0001);
    EXPECT_EQ(doc.underlay->pixelW, 12);

    EXPECT_EQ(SketchDocument::fromJson(parse(R"({"aids":{"angleStep":45.7}})")).aids.angleStep, 45);
    EXPECT_FALSE(SketchDocument::fromJson(parse(R"({"showScaleBar":false})")).showScaleBar);
    EXPECT_TRUE(SketchDocument::fromJson(parse(R"({"showScaleBar":null})")).showScaleBar);
    // An underlay without a file name is dropped as a whole, not kept with an empty name.
    EXPECT_FALSE(SketchDocument::fromJson(parse(R"({"underlay":{"file":""}})")).underlay);
}

// An empty key and a title of only spaces are both replaced by generated values.
TEST(SketchDocumentRead, ProjectEntryFallsBackAndTrims) {
    const auto blank = SketchProjectEntry::fromJson(parse(R"({"key":"","title":"   "})"));
    EXPECT_TRUE(blank.key.starts_with("hs-"));
    EXPECT_EQ(blank.title, todayTitle());
    const auto kept =
        SketchProjectEntry::fromJson(parse(R"({"key":" k1 ","title":"  Plot  ","serverId":5})"));
    // Keys are kept exactly, spaces included, because trimming would change the identity of the
    // entry; only the title is trimmed.
    EXPECT_EQ(kept.key, " k1 ");
    EXPECT_EQ(kept.title, "Plot");
    EXPECT_EQ(keysOf(kept.toJson()),
              (std::vector<std::string>{"key", "serverId", "title", "updatedAt"}));
    // The incoming serverId of 5 is not carried over; the key is still written, with 0.
    EXPECT_EQ(kept.toJson()["serverId"], 0);
}

// Fixes the exact order of the written keys for each record type, then reads the result back.
// Adding, renaming or moving a written field means changing the matching list here.
TEST(SketchDocumentWrite, KeyOrderAndRoundTrip) {
    const SketchDocument doc = fullDocument();
    const Json json = doc.toJson();
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{
                                "version", "project", "plots",    "lines",       "dims",
                                "texts",   "zoom",    "panX",     "panY",        "draft",
                                "pending", "tool",    "aids",     "unit",        "fontScale",
                                "marks",   "report",  "underlay", "feetPerUnit", "showScaleBar"}));
    EXPECT_EQ(json["version"], 7);
    // Whole-number fields must be written as JSON integers, 30 and not 30.0.
    EXPECT_TRUE(json["aids"]["angleStep"].is_number_integer());
    EXPECT_TRUE(json["underlay"]["pixelW"].is_number_integer());
    EXPECT_EQ(keysOf(json["aids"]),
              (std::vector<std::string>{"point", "edge", "grid", "showGrid", "angle", "ortho",
                                        "gridSize", "angleStep"}));
    EXPECT_EQ(keysOf(json["report"]),
              (std::vector<std::string>{"mouza", "khatian", "dag", "owner", "surveyor", "note"}));
    EXPECT_EQ(keysOf(json["underlay"]),
              (std::vector<std::string>{"file", "x", "y", "scale", "rotation", "opacity", "visible",
                                        "locked", "pixelW", "pixelH"}));
    EXPECT_EQ(keysOf(json["plots"][0]),
              (std::vector<std::string>{"id", "name", "visible", "locked", "color", "width", "fill",
                                        "hatch", "points", "labels", "curves", "hiddenEdges", "dag",
                                        "cornerStyle", "showName"}));
    // The first corner was made without a nodeId, yet one is written, so each of these points
    // carries both ids.
    EXPECT_EQ(keysOf(json["plots"][0]["points"][0]),
              (std::vector<std::string>{"x", "y", "id", "nodeId"}));
    EXPECT_EQ(keysOf(json["lines"][0]),
              (std::vector<std::string>{"id", "name", "visible", "locked", "points", "color",
                                        "width", "lineStyle", "text"}));
    EXPECT_EQ(
        keysOf(json["dims"][0]),
        (std::vector<std::string>{"id", "name", "kind", "points", "text", "markerStyle",
                                  "lineStyle", "extensionLines", "labelPosition", "labelBackground",
                                  "color", "width", "fontSize", "offset", "markerSize",
                                  "sourceEdge", "scaleWithZoom", "visible", "locked"}));
    // The second point has no ref, so that key is absent; x and y are written even where a link is
    // set.
    EXPECT_EQ(keysOf(json["dims"][0]["points"][1]),
              (std::vector<std::string>{"x", "y", "nodeId", "split"}));
    EXPECT_EQ(keysOf(json["texts"][0]),
              (std::vector<std::string>{"id", "name", "visible", "locked", "x", "y", "text",
                                        "color", "size", "rotation", "align", "bold", "italic",
                                        "underline", "background", "backgroundColor", "leader"}));
    EXPECT_EQ(keysOf(json["marks"][0]),
              (std::vector<std::string>{"id", "kind", "x", "y", "size", "rotation", "label",
                                        "color", "visible", "locked"}));
    // The set {1} is written as a map from the index as a string to true, and a curve as an x and
    // y pair under its index.
    EXPECT_EQ(json["plots"][0]["hiddenEdges"], parse(R"({"1":true})"));
    EXPECT_EQ(json["plots"][0]["curves"], parse(R"({"2":{"x":1.5,"y":-2}})"));

    const SketchDocument back = SketchDocument::fromJson(json);
    EXPECT_EQ(back.toJson(), json);
    // Comparing JSON alone would miss a field that toJson() leaves out, since both sides would
    // lack it. Comparing the plots and the project directly catches that.
    EXPECT_EQ(back.plots, doc.plots);
    EXPECT_EQ(back.project, doc.project);
    const SketchDocument copy = doc.copy();
    EXPECT_EQ(copy.toJson(), json);
}

// The absent values are treated differently: "pending" is written as null, while "underlay" and
// "feetPerUnit" are left out entirely.
TEST(SketchDocumentWrite, OptionalPartsAreLeftOutOrNull) {
    SketchDocument doc;
    const Json json = doc.toJson();
    EXPECT_TRUE(json.contains("pending"));
    EXPECT_TRUE(json["pending"].is_null());
    EXPECT_FALSE(json.contains("underlay"));
    EXPECT_FALSE(json.contains("feetPerUnit"));
}

// Plots, lines, dimensions and texts are strict about structure. One entry that is not a map, or a
// points value that is missing or not a list, throws SketchReadError for the whole document,
// instead of dropping the entry and silently losing drawn work.
TEST(SketchDocumentRead, ReadFailsOnMalformedLists) {
    const char* failing[] = {
        R"({"plots":[1]})",
        R"({"plots":[{"name":"no points"}]})",
        R"({"plots":[{"points":[{"x":1},2]}]})",
        R"({"lines":[{"points":"x"}]})",
        R"({"dims":[{"points":[]},"d"]})",
        R"({"texts":[null]})",
    };
    for (const char* text : failing) {
        EXPECT_THROW(SketchDocument::fromJson(parse(text)), SketchReadError) << text;
    }
    // Marks and draft points that are not maps are skipped.
    const SketchDocument doc =
        SketchDocument::fromJson(parse(R"({"marks":[1,{"kind":"tree"}],"draft":[2,{"x":1}]})"));
    EXPECT_EQ(doc.marks.size(), 1u);
    EXPECT_EQ(doc.draft.size(), 1u);
}

// An underlay picture and filled report fields leave the sketch empty, but one unfinished draft
// point or a pending point already counts as content.
TEST(SketchDocumentContent, OnlyDrawnObjectsCount) {
    SketchDocument doc;
    doc.underlay = SketchUnderlay{"p.png", 0, 0, 1, 0, 0.5, true, false, 0, 0};
    doc.report.owner = "রহিম";
    EXPECT_FALSE(doc.hasContent());
    doc.draft.push_back(SketchPoint{});
    EXPECT_TRUE(doc.hasContent());
    // A fresh document is needed because the first already has a draft point, which would hide
    // whether pending counts by itself.
    SketchDocument pendingOnly;
    pendingOnly.pending = SketchPoint{};
    EXPECT_TRUE(pendingOnly.hasContent());
}

// The second argument is the zero-based position in the list and is used only for the default
// name: position 2 gives the name ending in 3.
TEST(SketchPlotRead, DefaultsFromPointsOnly) {
    const SketchPlot plot =
        SketchPlot::fromJson(parse(R"({"points":[{"x":1,"y":2},{},{"id":"c","x":"3"}]})"), 2);
    EXPECT_EQ(plot.name, "প্লট 3");
    EXPECT_TRUE(plot.visible);
    EXPECT_FALSE(plot.locked);
    EXPECT_EQ(plot.color, "#ef4444");
    EXPECT_EQ(plot.width, 2);
    EXPECT_FALSE(plot.fill);
    EXPECT_FALSE(plot.hatch);
    EXPECT_TRUE(plot.labels.empty() && plot.curves.empty() && plot.hiddenEdges.empty());
    EXPECT_EQ(plot.dag, "");
    EXPECT_EQ(plot.cornerStyle, "none");
    EXPECT_FALSE(plot.showName);
    ASSERT_EQ(plot.points.size(), 3u);
    // The first two points came without ids and get generated ones, which must differ because
    // links find a corner by its id.
    EXPECT_TRUE(plot.points[0].id.starts_with("v"));
    EXPECT_NE(plot.points[0].id, plot.points[1].id);
    // A missing nodeId takes the value of the point's own id, both for generated ids and for the
    // given "c".
    for (const auto& v : plot.points) EXPECT_EQ(v.nodeId, v.id);
    EXPECT_EQ(plot.points[2].x, 3);
    EXPECT_EQ(plot.points[2].id, "c");

    const Json written = plot.toJson();
    // Values still at their defaults are left out of the JSON, so the read defaults and the
    // omissions on write must stay in step.
    EXPECT_FALSE(written.contains("dag") || written.contains("cornerStyle") ||
                 written.contains("showName") || written.contains("fill"));
    // Position 0 has no effect this time, because the name is already in the JSON.
    EXPECT_EQ(SketchPlot::fromJson(written, 0), plot);
}

// Width is held between 0.5 and 8 and defaults to 2. A fill must be in a full form such as
// #11223344 or rgba(1,2,3,0.5); the name "red" and the short #abc leave the plot without a fill.
TEST(SketchPlotRead, FieldsAreCheckedOneByOne) {
    struct Case {
        const char* extra;
        double width;
        std::optional<std::string> fill;
    };
    // The rgba case uses the raw string delimiter j because its text contains a closing bracket
    // followed by a quote, which would end a plain raw string early.
    const Case cases[] = {
        {R"("width":0.1,"fill":"#11223344")", 0.5, "#11223344"},
        {R"j("width":20,"fill":"rgba(1,2,3,0.5)")j", 8, "rgba(1,2,3,0.5)"},
        {R"("fill":"red")", 2, std::nullopt},
        {R"("fill":"#abc")", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        // The points list has to be present, even if empty, or the read would throw before
        // reaching the field under test.
        const std::string text = std::string(R"({"points":[],)") + c.extra + "}";
        const SketchPlot plot = SketchPlot::fromJson(parse(text), 0);
        EXPECT_EQ(plot.width, c.width) << text;
        EXPECT_EQ(plot.fill, c.fill) << text;
    }
    const SketchPlot plot =
        SketchPlot::fromJson(parse(R"({"points":[],"labels":{"0":"","x":"5","1":25,"2":null},
                  "hiddenEdges":{"0":1,"1":"true","2":true},
                  "curves":{"3":{"x":"2"},"4":5},"cornerStyle":"Number","color":"#ABCDEF"})"),
                             0);
    // Only key 1 survives, its number 25 turned into text. The empty label, the null and the key
    // "x", which is not a number, are dropped.
    EXPECT_EQ(plot.labels, (std::map<int, std::string>{{1, "25"}}));
    // Only the boolean true hides an edge; 1 and "true" do not.
    EXPECT_EQ(plot.hiddenEdges, (std::set<int>{2}));
    ASSERT_EQ(plot.curves.size(), 1u);
    // The missing y becomes 0 and the string "2" is parsed. Entry 4 is dropped because its value
    // is not a map.
    EXPECT_EQ(plot.curves.at(3), (Vec2{2, 0}));
    // Choices are matched by exact case, so "Number" falls back to "none". The colour is valid in
    // either case and keeps its capitals.
    EXPECT_EQ(plot.cornerStyle, "none");
    EXPECT_EQ(plot.color, "#ABCDEF");
}

TEST(SketchLineAndPointRead, ChoicesAndLinks) {
    const SketchLine line =
        SketchLine::fromJson(parse(R"({"points":[{},{}],"lineStyle":"Dashed","text":""})"), 0);
    EXPECT_EQ(line.lineStyle, "solid");
    EXPECT_EQ(line.name, "লাইন 1");
    EXPECT_EQ(line.color, "#0f172a");
    // An empty text counts as no text and is not written.
    EXPECT_FALSE(line.toJson().contains("text"));

    // A ref without a vertex cannot name a corner, so the whole link is dropped.
    EXPECT_FALSE(SketchPoint::fromJson(parse(R"({"ref":{"owner":"p","type":"line"}})")).ref);
    const SketchPoint p =
        SketchPoint::fromJson(parse(R"({"ref":{"owner":"p","vertex":"v","type":"LINE"}})"));
    ASSERT_TRUE(p.ref);
    // An unrecognised type does not drop the link: "LINE" in capitals becomes "plot".
    EXPECT_EQ(p.ref->type, "plot");
    EXPECT_FALSE(p.nodeId);
    const SketchPoint split =
        SketchPoint::fromJson(parse(R"({"split":{"owner":"p","edge":2.9,"t":"0.5"},"nodeId":7})"));
    ASSERT_TRUE(split.split);
    // The edge index drops its fraction, 2.9 giving 2, while t keeps its fraction and may come as
    // a string. A numeric nodeId is turned into text.
    EXPECT_EQ(split.split->edge, 2);
    EXPECT_EQ(split.split->t, 0.5);
    EXPECT_EQ(split.nodeId, "7");
}

// An unknown style becomes "diagonal", spacing 1 is raised to 2, and a colour name is replaced by
// the default. The angle is neither limited nor wrapped, so 400 stays 400.
TEST(SketchHatchRead, StyleSpacingAndAngle) {
    const auto hatch =
        SketchHatch::fromJson(parse(R"({"style":"waves","spacing":1,"angle":400,"color":"blue"})"));
    ASSERT_TRUE(hatch);
    EXPECT_EQ(hatch->style, "diagonal");
    EXPECT_EQ(hatch->spacing, 2);
    EXPECT_EQ(hatch->angle, 400);
    EXPECT_EQ(hatch->color, "#475569");
    // Only four keys are written, since this hatch has no preset or label.
    EXPECT_EQ(keysOf(hatch->toJson()),
              (std::vector<std::string>{"style", "color", "spacing", "angle"}));
    // A value that is not a map gives no hatch, even when it is the name of a valid style.
    EXPECT_FALSE(SketchHatch::fromJson(Json("diagonal")));
}

TEST(SketchDimensionRead, DefaultsAndClampsPerKind) {
    const SketchDimension plain =
        SketchDimension::fromJson(parse(R"({"points":[{"x":0},{"x":10}]})"), 4);
    EXPECT_EQ(plain.kind, "dimension");
    EXPECT_EQ(plain.name, "Dimension 5");
    // With no style fields in the JSON, the result must equal the defaults of its kind, so the
    // reader and defaultsFor() cannot drift apart.
    EXPECT_EQ(SketchDimensionStyle::of(plain), SketchDimensionStyle::defaultsFor("dimension"));
    EXPECT_EQ(plain.color, "#2563eb");
    EXPECT_EQ(plain.offset, 28);

    struct Case {
        const char* json;
        bool extensionLines;
        double offset;
        double width;
        double fontSize;
    };
    // The kind decides the offset: "diagonal" is forced to 0 and loses its extension lines even
    // when the input sets both, and "angular" defaults to 42 and is held between -120 and 120.
    // Width 9 is cut to 5 and font size 4 raised to 9. A width given as the string "2" is ignored
    // here and stays 1.
    const Case cases[] = {
        {R"({"points":[],"kind":"diagonal","extensionLines":true,"offset":50})", false, 0, 1, 13},
        {R"({"points":[],"kind":"angular"})", false, 42, 1, 13},
        {R"({"points":[],"kind":"angular","offset":200})", false, 120, 1, 13},
        {R"({"points":[],"kind":"angular","offset":-500})", false, -120, 1, 13},
        {R"({"points":[],"width":9,"fontSize":4})", true, 28, 5, 9},
        {R"({"points":[],"width":"2","extensionLines":0})", true, 28, 1, 13},
    };
    for (const Case& c : cases) {
        const SketchDimension d = SketchDimension::fromJson(parse(c.json), 0);
        EXPECT_EQ(d.extensionLines, c.extensionLines) << c.json;
        EXPECT_EQ(d.offset, c.offset) << c.json;
        EXPECT_EQ(d.width, c.width) << c.json;
        EXPECT_EQ(d.fontSize, c.fontSize) << c.json;
    }
    // Saved defaults are read more leniently than a dimension: here the string "2" is accepted as
    // a width of 2.
    const auto saved = SketchDimensionStyle::fromDefaultsJson(parse(R"({"width":"2"})"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 2);
    EXPECT_FALSE(SketchDimensionStyle::fromDefaultsJson(Json::array()));
}

TEST(SketchDimensionRead, TextCutAndEdgeScale) {
    // Each letter is one UTF-16 unit but three bytes in UTF-8. The limit of 160 counts UTF-16
    // units, so the kept text is 480 bytes long, and cutting by bytes would give a different
    // length and could split a letter.
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "ক";
    const SketchDimension cut = SketchDimension::make("dimension", {}, longText);
    EXPECT_EQ(QString::fromStdString(cut.text).size(), 160);
    EXPECT_EQ(cut.toJson()["text"], cut.text);

    const SketchDimension edge = SketchDimension::fromJson(
        parse(R"({"points":[],"sourceEdge":{"owner":"p"},"scaleWithZoom":false})"), 0);
    // The dimension has a source edge, and the false in its JSON is overridden both in the field
    // and in what is written back.
    EXPECT_TRUE(edge.scaleWithZoom);
    EXPECT_EQ(edge.toJson()["scaleWithZoom"], true);
}

TEST(SketchDimensionNormalize, ChangingKindKeepsValidStyle) {
    SketchDimension d = SketchDimension::make("dimension", {});
    d.markerStyle = "tick";
    d.lineStyle = "dotted";
    d.color = "#123456";
    // The fields are plain and can be set in any combination, so a change of kind must be followed
    // by normalize(). For "arc" it removes the extension lines and zeroes the offset, but keeps
    // the marker, line style and colour that are still valid.
    d.kind = "arc";
    d.normalize();
    EXPECT_FALSE(d.extensionLines);
    EXPECT_EQ(d.offset, 0);
    EXPECT_EQ(d.markerStyle, "tick");
    EXPECT_EQ(d.lineStyle, "dotted");
    EXPECT_EQ(d.color, "#123456");
    d.kind = "sideways";
    d.markerStyle = "star";
    // An unknown kind falls back to "dimension" and an unknown marker to "standard".
    d.normalize();
    EXPECT_EQ(d.kind, "dimension");
    EXPECT_EQ(d.markerStyle, "standard");
}

// Text size is held between 8 and 96, and the unknown alignment "justify" becomes "center".
TEST(SketchTextAndMarkRead, Defaults) {
    const SketchText t = SketchText::fromJson(parse(R"({"align":"justify","size":4})"), 0);
    EXPECT_TRUE(t.bold);
    EXPECT_TRUE(t.background);
    EXPECT_EQ(t.align, "center");
    EXPECT_EQ(t.size, 8);
    EXPECT_EQ(t.name, "Text 1");
    EXPECT_FALSE(t.toJson().contains("leader"));
    EXPECT_EQ(SketchText::fromJson(parse(R"({"size":200})"), 0).size, 96);

    const SketchMark m = SketchMark::fromJson(parse(R"({"kind":"Tree","size":1000})"));
    // Kinds are matched by exact case, so "Tree" is unknown and becomes the default "khuti". Size
    // 1000 is cut to 400.
    EXPECT_EQ(m.kind, "khuti");
    EXPECT_EQ(m.size, 400);
    EXPECT_EQ(m.color, "#0f172a");
    // A mark writes all ten of its keys, even a label that was never set.
    EXPECT_EQ(m.toJson().size(), 10u);
    EXPECT_EQ(sketchMarkName("well"), "কুয়া");
    // An unknown kind gives no name rather than an empty one, so the result must be tested before
    // use.
    EXPECT_FALSE(sketchMarkName("castle"));
}

TEST(SketchIds, CounterWrapsAndIdsDiffer) {
    // 1679615 is 36 to the fourth power minus one, the largest value that fits in four base-36
    // digits; the next counter is 0.
    EXPECT_EQ(nextSketchIdCounter(1679615), 0u);
    EXPECT_EQ(nextSketchIdCounter(41), 42u);
    // The id is "v" followed by the three numbers in base 36 without padding: 36 gives "10", 35
    // gives "z" and 0 gives "0".
    EXPECT_EQ(sketchObjectIdOf(36, 35, 0), "v10z0");
    // Puts the counter close to its top so that the ids taken next fall around the wrap, where
    // they must still differ.
    setSketchIdCounterForTest(1679614);
    const std::string last = newSketchObjectId();
    const std::string wrapped = newSketchObjectId();
    EXPECT_NE(last, wrapped);
    EXPECT_TRUE(last.starts_with("v"));
    // Ids hold only lower-case base-36 digits after "v".
    for (char c : wrapped.substr(1))
        EXPECT_TRUE(std::isdigit(c) || (c >= 'a' && c <= 'z')) << wrapped;
    const std::string key = newSketchKey();
    EXPECT_TRUE(key.starts_with("hs-"));
    // One hyphen belongs to the prefix and one separates the two parts after it, so the parts
    // themselves hold none.
    EXPECT_EQ(std::count(key.begin(), key.end(), '-'), 2);
}

TEST(SketchTexts, SafeFileIdsDatesAndOrder) {
    EXPECT_EQ(safeFileId("hs-a/b c.d_E9"), "hs-a_b_c_d_E9");
    // The three Bengali characters take nine bytes in UTF-8 but give three underscores, so the
    // replacement works by character and not by byte.
    EXPECT_EQ(safeFileId("দাগ"), "___");
    // Day and month are written without leading zeros.
    EXPECT_EQ(sketchDateText(2025, 3, 7), "৭/৩/২০২৫");
    EXPECT_EQ(sketchBengaliDigits("A12"), "A১২");
    std::vector<SketchProjectEntry> list = {{"a", "", "2025-01-01T10:00:00.000"},
                                            {"b", "", "2025-03-01T09:00:00.000"},
                                            {"c", "", "2024-12-31T23:59:59.999"}};
    // The times are text in one fixed-width form from year down to milliseconds, so plain text
    // order is also time order. The result is b, a, c.
    std::sort(list.begin(), list.end(), byUpdatedAtNewestFirst);
    EXPECT_EQ(list[0].key, "b");
    EXPECT_EQ(list[2].key, "c");
}

TEST(SketchDocumentResolve, PointsFollowTheirCorner) {
    SketchDocument doc;
    SketchPlot plot = SketchPlot::make("P", {SketchVertex::make(5, 6, "v1")});
    // The document holds its own copy of the plot, so later edits must go through doc.plots[0];
    // changing the local plot would have no effect.
    doc.plots.push_back(plot);
    SketchPoint p;
    p.x = 1;
    p.y = 2;
    p.ref = SketchVertexRef{"plot", plot.id, "v1"};
    // While the corner exists its current position (5, 6) wins over the point's stored (1, 2).
    EXPECT_EQ(doc.resolvePoint(p), (Vec2{5, 6}));
    p.ref->type = "line";
    // The id belongs to a plot, so looking for it among the lines finds nothing and the stored
    // position is used.
    EXPECT_EQ(doc.resolvePoint(p), (Vec2{1, 2}));
    doc.plots[0].points.clear();  // the corner was deleted
    p.ref->type = "plot";
    EXPECT_EQ(doc.resolvePoint(p), (Vec2{1, 2}));
}
