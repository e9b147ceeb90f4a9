// The sketch's project file and list handlers, the report picture size and legend, and the
// colour helpers of the editor's sheets.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "tools/hand_sketch/document/sketch_editor_files.h"
#include "tools/hand_sketch/document/sketch_editor_report.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"

using quillmark::fixedFolder;
using quillmark::HandSketchProjectEntry;
using quillmark::HandSketchStore;
namespace framework = quillmark::framework;
using namespace quillmark::sketch;

namespace {

// Builds a closed rectangle plot w wide and h high with one corner at the origin, so its size is
// the size of the drawing.
SketchPlot rect(double w, double h, std::string name = "P") {
    return SketchPlot::make(std::move(name), {SketchVertex::make(0, 0), SketchVertex::make(w, 0),
                                              SketchVertex::make(w, h), SketchVertex::make(0, h)});
}

}  // namespace

// A title that is empty or only spaces gives the fixed fallback name. Otherwise the title is
// trimmed and the colon and slash, which file names cannot hold everywhere, become hyphens, while
// the inner space stays.
TEST(SketchProjectFile, NameFallsBackAndTextIsIndentedByTwo) {
    struct Case {
        const char* title;
        const char* name;
    };
    for (const Case& c :
         {Case{"", "hand-sketch-project.json"}, Case{"   ", "hand-sketch-project.json"},
          Case{" মৌজা: ক/খ ", "মৌজা- ক-খ.json"}}) {
        SketchDocument doc;
        doc.project.title = c.title;
        EXPECT_EQ(sketchProjectFileName(doc), c.name) << c.title;
    }
    SketchDocument doc;
    doc.plots.push_back(rect(3, 4));
    const std::string text = sketchProjectFileText(doc);
    // The first four characters are the opening brace, a line break and an indent of two spaces.
    EXPECT_EQ(text.substr(0, 4), "{\n  ");
    EXPECT_NE(text.find("\n    {\n      \""), std::string::npos);  // a plot inside "plots"
    const auto bytes = sketchProjectFileBytes(doc);
    const auto back = SketchDocument::fromJson(Json::parse(bytes.begin(), bytes.end()));
    EXPECT_EQ(back.plots, doc.plots);
}

TEST(SketchProjectFile, KeepOnDeviceAndTheListHandlers) {
    SketchProjectListState list;
    int changes = 0, loads = 0, saves = 0;
    list.changed = [&] { ++changes; };
    list.load = [&] { ++loads; };
    SketchDocument doc;
    doc.project.title = "আগের";
    const auto save = [&](const SketchDocument&) { ++saves; };
    list.nameField = "   ";
    list.keepOnDevice(doc, save);
    // A blank name field leaves the old title in place, but the document is still saved, which is
    // why two saves are counted below.
    EXPECT_EQ(doc.project.title, "আগের");
    list.nameField = "  নতুন নাম ";
    list.keepOnDevice(doc, save);
    EXPECT_EQ(doc.project.title, "নতুন নাম");
    EXPECT_EQ(saves, 2);

    list.loadFailed();
    EXPECT_EQ(list.error, std::optional<std::string>("Project তালিকা আনা যায়নি"));
    // retry() clears the error and asks for the list again. The load callback here only counts, so
    // the answer has to be delivered by hand through loadSucceeded().
    list.retry();
    EXPECT_FALSE(list.error.has_value());
    EXPECT_EQ(loads, 1);
    list.loadSucceeded({HandSketchProjectEntry{"k", "t", "u", "f"}});
    ASSERT_TRUE(list.projects.has_value());
    // Resetting returns the list to "not loaded", which is distinct from a loaded list that is
    // empty.
    list.resetList();
    EXPECT_FALSE(list.projects.has_value());
    // Counts the notifications over the whole sequence, so one lost or one extra shows up here.
    EXPECT_EQ(changes, 4);
}

// The longer side is 1000 and the shorter follows the shape without plain scaling: 100 by 50 gives
// 560, not 500, and the flat 100 by 10 still gets 320. Swapping width and height swaps the result.
TEST(SketchReport, PictureSizeFollowsTheVisibleContent) {
    struct Case {
        double w, h;
        QSizeF size;
    };
    for (const Case& c : {Case{100, 100, {1000, 1000}}, Case{100, 10, {1000, 320}},
                          Case{100, 50, {1000, 560}}, Case{50, 100, {560, 1000}}}) {
        SketchDocument doc;
        doc.plots.push_back(rect(c.w, c.h));
        EXPECT_EQ(sketchPictureSize(doc), c.size) << c.w << "x" << c.h;
    }
    SketchDocument hidden;
    hidden.plots.push_back(rect(10, 10));
    hidden.plots[0].visible = false;
    // A hidden plot adds nothing to the bounds, so with nothing else drawn the fixed 1000 by 700
    // is used.
    EXPECT_EQ(sketchPictureSize(hidden), QSizeF(1000, 700));
}

// A known preset supplies its own label ahead of the plot's name. An unknown preset falls through
// to the trimmed dag number, and a plot with neither uses its name. Plots without hatch and fill,
// and hidden ones, get no entry.
TEST(SketchReport, LegendHasOneEntryPerLabelThenPerMarkKind) {
    SketchDocument doc;
    auto pond = rect(5, 5, "পুকুর প্লট");
    pond.hatch = SketchHatch{"diagonal", "#1d4ed8", 9, 0, "pukur", ""};
    auto unknownPreset = rect(5, 5, "নাম");
    unknownPreset.hatch = SketchHatch{"cross", "#000000", 9, 0, "nope", ""};
    unknownPreset.dag = " ১২ ";
    auto plain = rect(5, 5, "খালি");
    plain.hatch = SketchHatch{"none", "#000000", 9, 0, "", ""};
    auto filled = rect(5, 5, "রঙিন");
    filled.hatch = SketchHatch{"none", "#000000", 9, 0, "", ""};
    filled.fill = "#ff000080";
    auto sameDag = rect(5, 5, "আরেক");
    // Gives the same label as " ১২ " once that is trimmed, so this plot shares the existing entry
    // although its fill differs.
    sameDag.dag = "১২";
    sameDag.fill = "#00ff00";
    auto hiddenPlot = rect(5, 5, "লুকানো");
    hiddenPlot.fill = "#0000ff";
    hiddenPlot.visible = false;
    doc.plots = {pond, unknownPreset, plain, filled, sameDag, hiddenPlot};
    // Three trees and a house give two entries, in the order in which each kind first appears.
    for (const char* kind : {"tree", "house", "tree", "tree"})
        doc.marks.push_back(SketchMark::make(kind, 20, 0, 0));
    doc.marks.push_back(SketchMark::make("well", 20, 0, 0));
    doc.marks.back().visible = false;

    const auto entries = sketchLegendEntries(doc);
    std::vector<std::string> labels;
    for (const auto& e : entries) labels.push_back(e.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"পুকুর / ডোবা", "দাগ ১২", "রঙিন", "গাছ", "বাড়ি"}));
    EXPECT_TRUE(entries[0].hatch.has_value());
    EXPECT_FALSE(entries[0].fill.has_value());
    // The hatch style "none" counts as no hatch, so this entry shows only its fill.
    EXPECT_FALSE(entries[2].hatch.has_value());
    ASSERT_TRUE(entries[2].fill.has_value());
    // The fill ends with its alpha, but QColor reads eight hex digits as alpha first and would
    // find red 0 in "#ff000080". The value 255 shows the alpha is taken from the end.
    EXPECT_EQ(entries[2].fill->red(), 255);
    EXPECT_EQ(entries[3].markKind, std::optional<std::string>("tree"));
}

TEST(SketchReport, SwatchLeavesThePainterAsItFoundIt) {
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    canvas.setPen(QPen(Qt::green, 3));
    SketchLegendEntry entry;
    entry.label = "x";
    entry.hatch = SketchHatch{"dots", "#ff0000", 4, 0, "", ""};
    paintLegendSwatch(canvas, QRectF(8, 6, 44, 28), entry);
    EXPECT_EQ(canvas.pen().color(), QColor(Qt::green));
    EXPECT_FALSE(canvas.hasClipping());
    // Painting must end before the image's pixels are read.
    canvas.end();
    // Inside: white ground with red dots; outside the swatch nothing was painted.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    // The swatch covers x 8 to 52 and y 6 to 34; the scan stays two pixels inside to avoid its
    // border. The loose limits also accept dot pixels blended with the white ground.
    bool red = false;
    for (int x = 10; x < 50; ++x)
        for (int y = 8; y < 32; ++y)
            if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 120)
                red = true;
    EXPECT_TRUE(red);
}

TEST(SketchSheetColors, AlphaHexLuminanceAndTheOfferedSwatches) {
    // 0.45 times 255 is 114.75, which rounds to 115, or 73 in hex. The alpha goes last and the
    // letters are lower case; opacities outside 0 to 1 are clamped.
    EXPECT_EQ(colorWithAlphaHex(QColor("#DCFCE7"), 0.45), "#dcfce773");
    EXPECT_EQ(colorWithAlphaHex(QColor("#000000"), 2), "#000000ff");
    EXPECT_EQ(colorWithAlphaHex(QColor("#000000"), -1), "#00000000");
    EXPECT_EQ(colorWithAlphaHex(QColor("#000000"), 0.5), "#00000080");  // 127.5 rounds up
    EXPECT_GT(sketchRelativeLuminance(QColor("#ffffff")), 0.99);
    EXPECT_LT(sketchRelativeLuminance(QColor("#0f172a")), 0.5);

    // The current colour is compared without regard to case, so a listed one adds nothing to the
    // 16 offered. An unlisted one is appended at the end in lower case, and "red" is not in hex
    // form and is ignored.
    EXPECT_EQ(sketchSwatchesFor("#EF4444").size(), 16u);
    const auto extra = sketchSwatchesFor("#ABCDEF");
    ASSERT_EQ(extra.size(), 17u);
    EXPECT_EQ(extra.back(), "#abcdef");
    EXPECT_EQ(sketchSwatchesFor("red").size(), 16u);
}
