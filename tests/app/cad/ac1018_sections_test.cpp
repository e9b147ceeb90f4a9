/*
 * Checks the written DXF file part by part: handles, header variables, tables, images and merged
 * annotations, and the input that ends a write. Tests pass JSON to writeCadDxf or exportCadDxf and
 * read the bytes back with splitDxf, which files records under their section; two drive DxfWriter
 * directly for single records. In get(code, index) the first number is a DXF group code and the
 * second a zero-based occurrence of it. Handles are hexadecimal text drawn in sequence, so the
 * expected values depend on the order in which the writer asks for them.
 */
#include <gtest/gtest.h>

#include <set>

#include "ac1018_test_support.h"

namespace quillmark::cad {
namespace {

using test::Json;
using test::Record;
using test::splitDxf;

// The transform is taken as it comes, so tests can also build references that must be refused.
Json raster(const std::string& path, Json transform) {
    return Json{{"path", path}, {"transform", std::move(transform)}};
}

// In order these are the insertion point, the u vector (0.5, 0), the v vector (0, 0.5), the size
// in pixels, a display flag and a fade value. The default 1000 by 800 pixels cover 500 by 400
// drawing units.
Json transformAt(double x, double y, double width = 1000, double height = 800) {
    return Json::array({x, y, 0.5, 0.0, 0.0, 0.5, width, height, 1.0, 0.0});
}

TEST(Ac1018Sections, AnEmptyRequestGivesACompleteFileWithItsHandlesInOrder) {
    const DxfExportResult result = writeCadDxf(Json::object());
    EXPECT_EQ(result.skipped, 0);
    const test::Written w = splitDxf(result.bytes);
    EXPECT_TRUE(w.text.starts_with("0\r\nSECTION\r\n2\r\nHEADER\r\n"));
    EXPECT_TRUE(w.text.ends_with("0\r\nEOF\r\n"));

    std::vector<std::string> sections;
    for (const auto& [section, record] : w.records) {
        // A SECTION record is filed under the section it opens, so this collects the section names
        // in file order.
        if (record.type == "SECTION") sections.push_back(section);
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS",
                                                  "ENTITIES", "OBJECTS"}));

    // The handles as the fixed records first ask for them.
    const auto handleOf = [&](const std::string& type, const std::string& name, int code = 5) {
        for (const auto& [section, r] : w.records) {
            // The name may stand in group 2 or 3, and an empty name accepts the first record of
            // the type. DIMSTYLE is asked for code 105, because that is where DXF keeps the handle
            // of this record.
            if (r.type == type && (name.empty() || r.get(2) == name || r.get(3) == name)) {
                return r.get(code);
            }
        }
        return std::string("none");
    };
    // Counting starts at 20 and is hexadecimal. Numbers missing from this list, such as 22, belong
    // to records that are not looked up here. A further fixed record early in the sequence would
    // shift the handles after it.
    EXPECT_EQ(handleOf("TABLE", "VPORT"), "20");
    EXPECT_EQ(handleOf("VPORT", "*Active"), "21");
    EXPECT_EQ(handleOf("LTYPE", "ByBlock"), "23");
    EXPECT_EQ(handleOf("LAYER", "0"), "27");
    EXPECT_EQ(handleOf("ACDBPLACEHOLDER", ""), "28");
    EXPECT_EQ(handleOf("STYLE", "QUILLMARK_UNICODE"), "2B");
    EXPECT_EQ(handleOf("DIMSTYLE", "Standard", 105), "30");
    EXPECT_EQ(handleOf("TABLE", "DIMSTYLE"), "31");
    EXPECT_EQ(handleOf("BLOCK_RECORD", "*Paper_Space"), "35");
    EXPECT_EQ(handleOf("BLOCK", "*Paper_Space"), "39");
    EXPECT_EQ(handleOf("MLINESTYLE", "Standard"), "41");
    // The seed is the next free handle: 41 is the last one given out, so it reads 42.
    EXPECT_EQ(w.header("$HANDSEED", 5), "42");

    // Every handle once, all below the seed.
    std::set<std::string> handles;
    for (const auto& [section, r] : w.records) {
        // $HANDSEED is itself a group 5 in the header and holds 42, which the bound below would
        // reject.
        if (section == "HEADER") continue;
        for (const auto& [code, value] : r.groups) {
            if (code == 5 || code == 105) {
                EXPECT_TRUE(handles.insert(value).second) << value;
                EXPECT_LT(std::stoll(value, nullptr, 16), 0x42);
            }
        }
    }
    // 0x42 - 0x20 is 34. With the handles distinct, below the seed and counted from 20, this
    // number shows that none was drawn and then left out of the file.
    EXPECT_EQ(handles.size(), 0x42u - 0x20u);

    // Without entities the extents keep their starting values, the minimum at 1e20 and the maximum
    // at -1e20. They are inverted so that a first point replaces both.
    EXPECT_EQ(w.header("$EXTMIN", 10), "100000000000000000000.0");
    EXPECT_EQ(w.header("$EXTMAX", 30), "-100000000000000000000.0");
    EXPECT_EQ(w.header("$LIMMAX", 20), "9.0");
    EXPECT_EQ(w.in("CLASSES", "CLASS").size(), 3u);
    EXPECT_EQ(w.in("TABLES", "VPORT").front().get(40), "100.0");
    // Group 340 links the text style by its handle and not by its name.
    EXPECT_EQ(w.in("TABLES", "DIMSTYLE").front().get(340), handleOf("STYLE", "Standard"));
    const Record root = w.in("OBJECTS", "DICTIONARY").front();
    EXPECT_EQ(root.get(3, 0), "ACAD_GROUP");
    EXPECT_FALSE(root.has(102));
    EXPECT_EQ(root.get(3, 4), "ACAD_PLOTSTYLENAME");
    // The first group 1 of a LAYOUT belongs to its plot settings, so the layout's name is the
    // second, index 1.
    EXPECT_EQ(w.in("OBJECTS", "LAYOUT").at(1).get(1, 1), "Layout1");
}

// A LAYOUT object on its own: the "Model" layout (tab 0) carries the drawing's extents and its
// plot flags 1712, any other the empty extents and 688; both belong to the layout dictionary and
// end with their block record.
TEST(Ac1018Sections, ALayoutObjectCarriesExtentsOnlyForTheModelTab) {
    for (const bool withExtents : {false, true}) {
        // A new writer in each pass keeps the extents of one from reaching the other.
        DxfWriter writer;
        if (withExtents) {
            writer.extendExtents(-2.5, 1);
            writer.extendExtents(40, 30.25);
        }
        DxfTagWriter out(kAc1018TagForm);
        writer.writeLayoutObject(out, "3A", "Model", 0, "1B");
        writer.writeLayoutObject(out, "3B", "Sheet A", 1, "1C");
        // The two records alone are no DXF file, so an OBJECTS section and the closing EOF are put
        // around them for splitDxf.
        const std::string text =
            "0\r\nSECTION\r\n2\r\nOBJECTS\r\n" + out.written() + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
        const test::Written w = splitDxf(std::vector<std::uint8_t>(text.begin(), text.end()));
        const std::vector<Record> layouts = w.in("OBJECTS", "LAYOUT");
        ASSERT_EQ(layouts.size(), 2u);
        const Record& model = layouts[0];
        const Record& paper = layouts[1];
        // fixed has to return the same handle on repeated calls, since it is asked here after the
        // layouts have been written.
        const std::string dictionary = writer.fixed(DxfFixed::LayoutDictionary);
        for (const Record* r : {&model, &paper}) {
            EXPECT_EQ(r->get(100, 0), "AcDbPlotSettings");
            EXPECT_EQ(r->get(2), "none_device");
            // Three groups share the code 330 and are told apart by position alone: the dictionary
            // twice, then the block record as the very last group.
            EXPECT_EQ(r->get(330, 0), dictionary);
            EXPECT_EQ(r->get(330, 1), dictionary);
            EXPECT_EQ(r->groups.back(),
                      (std::pair<int, std::string>{330, r == &model ? "1B" : "1C"}));
            EXPECT_EQ(r->get(100, 1), "AcDbLayout");
        }
        EXPECT_EQ(model.get(5), "3A");
        EXPECT_EQ(model.get(1, 1), "Model");
        // 1712 is 688 + 1024, so the two layouts' values differ in that one bit.
        EXPECT_EQ(model.get(70, 0), "1712");
        EXPECT_EQ(model.get(71, 0), "0");
        EXPECT_EQ(paper.get(5), "3B");
        EXPECT_EQ(paper.get(1, 1), "Sheet A");
        EXPECT_EQ(paper.get(70, 0), "688");
        EXPECT_EQ(paper.get(71, 0), "1");
        // Codes 14, 24 and 34 are x, y and z of the lower corner, and 15, 25 and 35 those of the
        // upper one. The points (-2.5, 1) and (40, 30.25) give -2.5 and 30.25, and z becomes 0.0
        // as they have none.
        EXPECT_EQ(model.get(14), withExtents ? "-2.5" : "100000000000000000000.0");
        EXPECT_EQ(model.get(25), withExtents ? "30.25" : "-100000000000000000000.0");
        EXPECT_EQ(model.get(34), withExtents ? "0.0" : "100000000000000000000.0");
        EXPECT_EQ(paper.get(14), "100000000000000000000.0");
        EXPECT_EQ(paper.get(35), "-100000000000000000000.0");
    }
}

TEST(Ac1018Sections, HeaderVariablesTakeCheckedSourceValues) {
    // A value that cannot be used gives way to a default: LTSCALE 0 or -3 becomes 1.0, LUPREC 9
    // becomes 4, and LUNITS as the text "4" becomes 2. Fractions are cut off, so LUPREC 2.9 gives
    // 2, while PDSIZE may stay negative. Unit codes 6 and 2 set MEASUREMENT to 1 and 0 against the
    // source, and code 0 leaves the source's value. For $INSUNITS 6.7 becomes 6, and 30 becomes 0.
    const struct {
        Json header;
        double unitCode;
        const char* variable;
        int code;
        const char* value;
    } cases[] = {
        {Json::object(), 0, "$LTSCALE", 40, "1.0"},
        {{{"LTSCALE", 0}}, 0, "$LTSCALE", 40, "1.0"},
        {{{"LTSCALE", -3}}, 0, "$LTSCALE", 40, "1.0"},
        {{{"LTSCALE", 2.5}}, 0, "$LTSCALE", 40, "2.5"},
        {Json::object(), 0, "$TEXTSIZE", 40, "2.5"},
        {{{"LUPREC", 9}}, 0, "$LUPREC", 70, "4"},
        {{{"LUPREC", 2.9}}, 0, "$LUPREC", 70, "2"},
        {{{"LUNITS", "4"}}, 0, "$LUNITS", 70, "2"},
        {{{"LUNITS", 4}}, 0, "$LUNITS", 70, "4"},
        {{{"PDMODE", -0.5}}, 0, "$PDMODE", 70, "0"},
        {{{"PDSIZE", -2}}, 0, "$PDSIZE", 40, "-2.0"},
        {{{"MEASUREMENT", 0}}, 6, "$MEASUREMENT", 70, "1"},
        {{{"MEASUREMENT", 1}}, 2, "$MEASUREMENT", 70, "0"},
        {{{"MEASUREMENT", 1}}, 0, "$MEASUREMENT", 70, "1"},
        {Json::object(), 6.7, "$INSUNITS", 70, "6"},
        {Json::object(), 30, "$INSUNITS", 70, "0"},
    };
    for (const auto& c : cases) {
        const Json drawing = {{"source", {{"HEADER", c.header}, {"OBJECTS", Json::array()}}}};
        const auto w = splitDxf(exportCadDxf(std::nullopt, drawing, c.unitCode).bytes);
        EXPECT_EQ(w.header(c.variable, c.code), c.value) << c.variable << " " << c.header.dump();
    }
}

TEST(Ac1018Sections, RastersBecomeImagesWithDefinitionsAndReactors) {
    const Json request = {
        {"rasters",
         Json::array({raster("maps/a.png", transformAt(100, 200)),
                      raster("maps/b.png", Json::array({0, 0, 1, 0, 0, 1, 10, 10, 0.0, 37.5}))})}};
    const DxfExportResult result = writeCadDxf(request);
    const auto w = splitDxf(result.bytes);
    const auto images = w.in("ENTITIES", "IMAGE");
    ASSERT_EQ(images.size(), 2u);
    // Rasters draw their handles ahead of the fixed records, so the first image takes 20, its
    // definition 21 and its reactor 22. Groups 340 and 360 of the image point to those two.
    EXPECT_EQ(images[0].get(5), "20");
    EXPECT_EQ(images[0].get(340), "21");
    EXPECT_EQ(images[0].get(360), "22");
    EXPECT_EQ(images[0].get(8), "MAP_IMAGES");
    // The ninth transform value decides group 70: 1.0 gives 3 and 0.0 gives 0. The tenth is
    // rounded for group 283, 37.5 to 38.
    EXPECT_EQ(images[0].get(70), "3");
    EXPECT_EQ(images[1].get(70), "0");
    EXPECT_EQ(images[1].get(283), "38");
    // Pixel coordinates count from pixel centres, so the clip boundary ends at 1000 - 0.5 = 999.5.
    EXPECT_EQ(images[0].get(14, 1), "999.5");

    // The image's corners widen the extents.
    EXPECT_EQ(w.header("$EXTMIN", 10), "-0.5");
    // The insertion point is the centre of the corner pixel, so the box starts half a pixel before
    // it. The first image reaches 100 - 0.25 + 1000 * 0.5 = 599.75 in x and 200 - 0.25 + 800 * 0.5
    // = 599.75 in y. The second, with one unit per pixel at the origin, supplies the minimum of
    // -0.5.
    EXPECT_EQ(w.header("$EXTMAX", 10), "599.75");
    EXPECT_EQ(w.header("$EXTMAX", 20), "599.75");

    const auto defs = w.in("OBJECTS", "IMAGEDEF");
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].get(5), "21");
    EXPECT_EQ(defs[0].get(1), "maps/a.png");
    EXPECT_EQ(defs[0].get(10), "1000.0");
    // The image points to its definition, the definition to the reactor and the reactor back to
    // the image, so the three handles have to agree.
    EXPECT_EQ(defs[0].get(330, 1), "22");
    const auto reactors = w.in("OBJECTS", "IMAGEDEF_REACTOR");
    ASSERT_EQ(reactors.size(), 2u);
    EXPECT_EQ(reactors[1].get(330), images[1].get(5));
    const auto dictionaries = w.in("OBJECTS", "DICTIONARY");
    const Record imageDict = dictionaries.back();
    // The root's second entry must lead to the image dictionary. Its keys contain the definition's
    // handle, which keeps them distinct for several images.
    EXPECT_EQ(imageDict.get(5), dictionaries.front().get(350, 1));
    EXPECT_EQ(imageDict.get(3, 1), "QUILLMARK_" + defs[1].get(5));
    EXPECT_EQ(w.in("OBJECTS", "DICTIONARY").front().get(3, 2), "ACAD_IMAGE_VARS");
    // A file without images has three classes, and rasters add four. The first added one counts
    // its two instances in group 91.
    EXPECT_EQ(w.in("CLASSES", "CLASS").size(), 7u);
    EXPECT_EQ(w.in("CLASSES", "CLASS").at(3).get(91), "2");
    EXPECT_EQ(w.in("TABLES", "LAYER").size(), 2u);  // "0" and MAP_IMAGES once
}

// A drawing that already has the map layer in its own spelling keeps that entry (with its
// colour) in the LAYER table, while every map image names the layer as the writer always does.
TEST(Ac1018Sections, MapImagesNameTheirLayerInOneSpelling) {
    const Json layer = {{"object", "LAYER"},
                        {"handle", Json::array({0, 1, 16})},
                        {"name", "Map_Images"},
                        {"flag", 0},
                        {"color", {{"index", 3}}}};
    const Json request = {
        {"drawing",
         {{"source", {{"HEADER", Json::object()}, {"OBJECTS", Json::array({layer})}}}}},
        {"rasters", Json::array({raster("maps/a.png", transformAt(0, 0))})}};
    const auto w = splitDxf(writeCadDxf(request).bytes);
    const auto images = w.in("ENTITIES", "IMAGE");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].get(8), "MAP_IMAGES");
    std::vector<std::string> names;
    for (const Record& r : w.in("TABLES", "LAYER")) names.push_back(r.get(2));
    // Layer names are matched without regard to case, so MAP_IMAGES finds Map_Images and adds no
    // third entry.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "Map_Images"}));
    EXPECT_EQ(w.in("TABLES", "LAYER").at(1).get(62), "3");
}

TEST(Ac1018Sections, RasterReferencesAreCheckedBeforeAnythingIsWritten) {
    Json eight = Json::array();
    // Eight references are still accepted; they differ in their x position alone.
    for (int i = 0; i < 8; ++i) eight.push_back(raster("a.png", transformAt(i, 0)));
    EXPECT_EQ(splitDxf(writeCadDxf({{"rasters", eight}}).bytes).in("ENTITIES", "IMAGE").size(), 8u);
    Json nine = eight;
    // The ninth reference also has a bad path and a null transform, so the message about the
    // number of references shows that the count is checked first.
    nine.push_back(raster("/etc/passwd", Json(nullptr)));

    Json parallel = transformAt(0, 0);
    // With u = (1, 0) and v = (2, 0) the cross product is 1 * 0 - 0 * 2 = 0, so the image would
    // have no area.
    parallel[2] = 1;
    parallel[3] = 0;
    parallel[4] = 2;
    parallel[5] = 0;
    Json withText = transformAt(0, 0);
    withText[3] = "0";
    Json tooWide = transformAt(0, 0, 65537);
    Json tooSmall = transformAt(0, 0, 0.5);
    Json nine10 = transformAt(0, 0);
    // Erasing index 9 leaves nine numbers where ten are required.
    nine10.erase(9);
    // The message names the first rule that fails. A path that is a number is reported as an
    // unsafe path and not as a wrong type.
    const struct {
        Json rasters;
        const char* message;
    } cases[] = {
        {nine, "Too many raster references"},
        {Json::array({raster("../a.png", transformAt(0, 0))}), "Unsafe raster path"},
        {Json::array({Json{{"path", 5}, {"transform", transformAt(0, 0)}}}), "Unsafe raster path"},
        {Json::array({raster("a.png", parallel)}), "Invalid raster transform"},
        {Json::array({raster("a.png", withText)}), "Invalid raster transform"},
        {Json::array({raster("a.png", tooWide)}), "Invalid raster transform"},
        {Json::array({raster("a.png", tooSmall)}), "Invalid raster transform"},
        {Json::array({raster("a.png", nine10)}), "Invalid raster transform"},
    };
    for (const auto& c : cases) {
        try {
            writeCadDxf({{"rasters", c.rasters}});
            ADD_FAILURE() << "accepted " << c.rasters.dump();
        } catch (const DxfRasterError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // Wrong types around the references raise DxfWriteTypeError in place of DxfRasterError: an
    // entry that is no object, a list that is an object, annotations that are no text and a unit
    // code that is no number.
    EXPECT_THROW(writeCadDxf({{"rasters", Json::array({1})}}), DxfWriteTypeError);
    EXPECT_THROW(writeCadDxf({{"rasters", Json::object()}}), DxfWriteTypeError);
    EXPECT_THROW(writeCadDxf({{"annotations", 3}}), DxfWriteTypeError);
    EXPECT_THROW(writeCadDxf({{"unitCode", "6"}}), DxfWriteTypeError);
}

TEST(Ac1018Sections, AnnotationEntitiesAreMergedIntoModelSpace) {
    const Json drawing = {
        {"source",
         {{"OBJECTS",
           Json::array({Json{{"object", "LAYER"}, {"name", "PLOTS"}, {"handle", {0, 1, 16}}}})}}}};
    // The text mixes LF and CRLF line ends. Its first LINE sits in a BLOCKS section and is
    // ignored, so neither the layer INBLOCK nor the point (500, 500) may appear in the result.
    // Both ENTITIES sections are read, and the final LINE is lost because it follows the line that
    // is no group code.
    const std::string annotations =
        "0\nSECTION\n2\nBLOCKS\n0\nLINE\n8\nINBLOCK\n10\n500\n20\n500\n0\nENDSEC\n"
        "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
        "0\r\nTEXT\r\n5\r\nAB\r\n330\r\n1F\r\n8\r\nplots\r\n10\r\n1\r\n20\r\n2\r\n1\r\nx\r\n"
        "7\r\nFANCY\r\n"
        "0\r\nCIRCLE\r\n8\r\nA|B\r\n10\r\n10\r\n20\r\n10\r\n40\r\n5\r\n"
        "0\r\nLWPOLYLINE\r\n8\r\nA|B\r\n10\r\n-1\r\n20\r\n3\r\n20\r\n99\r\n10\r\n2\r\n20\r\n30\r\n"
        "0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nPOINT\r\n10\r\n7\r\nnot-a-code\r\n"
        "0\r\nLINE\r\n";
    const auto w = splitDxf(exportCadDxf(annotations, drawing, 0).bytes);
    const auto entities = w.in("ENTITIES");
    ASSERT_EQ(entities.size(), 6u);  // SECTION, TEXT, CIRCLE, LWPOLYLINE, POINT, ENDSEC
    const Record& text = entities[1];
    EXPECT_EQ(text.type, "TEXT");
    // The layer takes the spelling of the drawing's table, so plots becomes PLOTS, and the style
    // FANCY gives way to Standard. Handle and owner are replaced, since AB and 1F mean nothing in
    // the new file's own numbering.
    EXPECT_EQ(text.get(8), "PLOTS");
    EXPECT_EQ(text.get(7), "Standard");
    EXPECT_EQ(text.get(330), w.in("TABLES", "BLOCK_RECORD").at(0).get(5));
    EXPECT_NE(text.get(5), "AB");
    EXPECT_EQ(entities[2].get(8), "A$0$B");
    EXPECT_EQ(entities[4].type, "POINT");
    EXPECT_FALSE(entities[4].has(20));  // the walk ended at the bad code line
    const auto layers = w.in("TABLES", "LAYER");
    // These are "0", PLOTS and one new entry that the circle and the polyline share. The bar,
    // which DXF uses in names from external references, has become $0$.
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[2].get(2), "A$0$B");
    EXPECT_EQ(layers[2].get(62), "7");
    // The circle's box and the polyline's vertices (the second y without an x adds nothing).
    EXPECT_EQ(w.header("$EXTMIN", 10), "-1.0");
    // The lowest y is the text's at (1, 2). The circle reaches x = 10 + 5 = 15, and the polyline
    // supplies the -1 in x and the 30 in y.
    EXPECT_EQ(w.header("$EXTMIN", 20), "2.0");
    EXPECT_EQ(w.header("$EXTMAX", 10), "15.0");
    EXPECT_EQ(w.header("$EXTMAX", 20), "30.0");

    // Each x waits for the y of its own point, also when the points' groups interleave.
    const auto interleaved = splitDxf(
        exportCadDxf("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n100\n11\n200\n20\n-50\n21\n60\n",
                     Json(), 0)
            .bytes);
    // Group 10 pairs with 20 and 11 with 21, which gives the points (100, -50) and (200, 60).
    EXPECT_EQ(interleaved.header("$EXTMIN", 10), "100.0");
    EXPECT_EQ(interleaved.header("$EXTMIN", 20), "-50.0");
    EXPECT_EQ(interleaved.header("$EXTMAX", 10), "200.0");
    EXPECT_EQ(interleaved.header("$EXTMAX", 20), "60.0");
}

// A group code is a 16-bit number in every DXF form: a code line beyond that range cannot be
// written into the file, so it ends the merge as a code line that is no number does, and what
// came before it stays.
TEST(Ac1018Sections, AnnotationCodeBeyondTheGroupCodeRangeEndsTheMerge) {
    // The first two codes lie one beyond either end of the 16-bit range. The third has twenty
    // digits and does not fit into 64 bits, so the parsing has to survive overflow as well.
    for (const char* code : {"32768", "-32769", "99999999999999999999"}) {
        const std::string annotations = std::string("0\nSECTION\n2\nENTITIES\n") +
                                        "0\nLINE\n8\nKEPT\n10\n1\n20\n2\n11\n3\n21\n4\n" + code +
                                        "\nlost\n0\nCIRCLE\n8\nLOST\n10\n0\n20\n0\n40\n1\n";
        const auto w = splitDxf(exportCadDxf(annotations, Json(), 0).bytes);
        const auto entities = w.in("ENTITIES");
        ASSERT_EQ(entities.size(), 3u) << code;  // SECTION, LINE, ENDSEC
        EXPECT_EQ(entities[1].type, "LINE") << code;
        EXPECT_EQ(entities[1].get(8), "KEPT") << code;
        // The bad code comes in the middle of the LINE, and the groups before it are kept.
        EXPECT_EQ(entities[1].get(21), "4") << code;
        EXPECT_TRUE(w.in("ENTITIES", "CIRCLE").empty()) << code;
        EXPECT_EQ(w.text.find("lost"), std::string::npos) << code;
    }
    // The range's own ends are group codes like any other and are copied.
    const auto edge = splitDxf(
        exportCadDxf("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n32767\nedge\n-32768\nlow\n",
                     Json(), 0)
            .bytes);
    ASSERT_EQ(edge.in("ENTITIES", "LINE").size(), 1u);
    EXPECT_EQ(edge.in("ENTITIES", "LINE")[0].get(32767), "edge");
    EXPECT_EQ(edge.in("ENTITIES", "LINE")[0].get(-32768), "low");
}

TEST(Ac1018Sections, TablesReflectExtentsLayersAndLinetypes) {
    // Walls and WALLS count as one layer, and their values differ so that the result shows which
    // entry wins. The dash list mixes a number, an object with a length and a text, which is no
    // dash. The last number in the ltype of Walls, 0x10, is the handle of DASHED.
    const Json objects = Json::array({
        Json{{"object", "LTYPE"},
             {"name", "DASHED"},
             {"handle", {0, 1, 0x10}},
             {"description", "__ __"},
             {"dashes", Json::array({0.5, Json{{"length", -0.25}}, "x"})}},
        Json{{"object", "LAYER"},
             {"name", "0"},
             {"handle", {0, 1, 0x11}},
             {"flag", 1},
             {"color", 2}},
        Json{{"object", "LAYER"},
             {"name", "Walls"},
             {"handle", {0, 1, 0x12}},
             {"color", 1},
             {"ltype", {5, 1, 0x10, 0x10}}},
        Json{{"object", "LAYER"},
             {"name", "WALLS"},
             {"handle", {0, 1, 0x13}},
             {"color", -5},
             {"flag", 1}},
        Json{{"object", "LAYER"}, {"name", "Edited"}, {"handle", {0, 1, 0x14}}, {"color", 3}},
        Json{{"object", "LAYER"}, {"name", "Beyond"}, {"handle", {0, 1, 0x16}}, {"color", -300}},
        Json{{"entity", "LINE"}, {"handle", {0, 1, 0x15}}, {"start", {0, 0}}, {"end", {30, 10}}},
    });
    const Json drawing = {{"source", {{"OBJECTS", objects}}},
                          {"layerColors", {{"Edited", "#00FF00"}}},
                          {"visibility", {{"Edited", false}}}};
    const auto w = splitDxf(exportCadDxf(std::nullopt, drawing, 0).bytes);
    const Record vport = w.in("TABLES", "VPORT").front();
    // The view is centred on the box of the line from (0, 0) to (30, 10), which is (15, 5).
    EXPECT_EQ(vport.get(12), "15.0");
    EXPECT_EQ(vport.get(22), "5.0");
    EXPECT_EQ(vport.get(40), formatDxfReal(20 * 1.1));

    const auto linetypes = w.in("TABLES", "LTYPE");
    ASSERT_EQ(linetypes.size(), 4u);
    // DASHED stands behind three linetypes that the writer adds itself. Two of its three dash
    // entries are usable, and the pattern length sums their absolute values, 0.5 + 0.25 = 0.75.
    EXPECT_EQ(linetypes[3].get(73), "2");
    EXPECT_EQ(linetypes[3].get(40), "0.75");
    EXPECT_EQ(linetypes[3].get(49, 1), "-0.25");

    const auto layers = w.in("TABLES", "LAYER");
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0].get(70), "0");  // layer "0" is never frozen
    EXPECT_EQ(layers[0].get(62), "2");
    // The first spelling gives the name and the linetype, while the later entry gives the colour
    // -5 and the flag 1.
    EXPECT_EQ(layers[1].get(2), "Walls");
    EXPECT_EQ(layers[1].get(62), "-5");
    EXPECT_EQ(layers[1].get(70), "1");
    EXPECT_EQ(layers[1].get(6), "DASHED");
    // A negative index turns a layer off in DXF, here because visibility is false for Edited.
    // Group 420 holds the exact colour without a sign, 0x00FF00 = 65280.
    EXPECT_EQ(layers[2].get(62), "-" + std::to_string(nearestAciIndex(0x00FF00)));
    EXPECT_EQ(layers[2].get(420), std::to_string(0x00FF00));
    // An index beyond the palette falls back to white, and its sign still turns the layer off.
    EXPECT_EQ(layers[3].get(2), "Beyond");
    EXPECT_EQ(layers[3].get(62), "-7");
}

TEST(Ac1018Sections, WrongContainersEndTheWrite) {
    // In turn the objects, the visibility and the deleted handles have the wrong container, and
    // the last case gives polyline points as text. Such input ends the write with an exception,
    // unlike the single bad dash above, which is skipped.
    const Json cases[] = {
        {{"source", {{"OBJECTS", Json::object()}}}},
        {{"source", {{"OBJECTS", Json::array()}}}, {"visibility", Json::array()}},
        {{"source", {{"OBJECTS", Json::array()}}}, {"deletedHandles", "1A"}},
        {{"source",
          {{"OBJECTS", Json::array({Json{{"entity", "LWPOLYLINE"}, {"points", "0,0"}}})}}}},
    };
    for (const Json& drawing : cases) {
        EXPECT_THROW(exportCadDxf(std::nullopt, drawing, 0), DxfWriteTypeError) << drawing.dump();
    }
    // Null counts as empty; a source that is not a map gives the default file.
    EXPECT_NO_THROW(exportCadDxf(std::nullopt, {{"source", 5}, {"visibility", nullptr}}, 0));
}

// A table's head and a record's head write their groups in order: a record head without a
// handle draws the writer's next one, one with a handle draws none and writes it under the code
// given; the DIMSTYLE table's own part follows its head's count.
TEST(Ac1018Sections, TableAndRecordHeadsWriteTheirGroupsAndDrawHandlesOnlyWhenNoneIsGiven) {
    DxfWriter writer;
    // The preset counter makes drawn handles easy to recognise: the first head takes 40, the
    // second writes the given 2A, and nextHandle then still returns 41.
    writer.handleCounter = 0x40;
    DxfTagWriter record(kAc1018TagForm);
    EXPECT_EQ(writer.writeTableRecordHead(record, "APPID", "9", "AcDbRegAppTableRecord"), "40");
    EXPECT_EQ(record.written(),
              "0\r\nAPPID\r\n5\r\n40\r\n330\r\n9\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\n"
              "AcDbRegAppTableRecord\r\n");
    DxfTagWriter given(kAc1018TagForm);
    EXPECT_EQ(writer.writeTableRecordHead(given, "DIMSTYLE", "A", "AcDbDimStyleTableRecord", "2A",
                                          105),
              "2A");
    EXPECT_EQ(given.written(),
              "0\r\nDIMSTYLE\r\n105\r\n2A\r\n330\r\nA\r\n100\r\nAcDbSymbolTableRecord\r\n"
              "100\r\nAcDbDimStyleTableRecord\r\n");
    EXPECT_EQ(writer.nextHandle(), "41") << "a given handle draws none";

    // The table's own groups are collected in a separate writer and handed over by pointer. The
    // head appends them after its count in group 70, so 71 and 340 come last.
    DxfTagWriter extra(kAc1018TagForm);
    DxfWriter::writeDimStyleTableExtra(extra, "2A");
    DxfTagWriter head(kAc1018TagForm);
    DxfWriter::writeTableHead(head, "DIMSTYLE", "A", 1, &extra);
    EXPECT_EQ(head.written(),
              "0\r\nTABLE\r\n2\r\nDIMSTYLE\r\n5\r\nA\r\n330\r\n0\r\n100\r\nAcDbSymbolTable\r\n70\r\n"
              "1\r\n100\r\nAcDbDimStyleTable\r\n71\r\n1\r\n340\r\n2A\r\n");
    // Without an extra part the head ends at the count, which is 0 for a table that has no
    // records.
    DxfTagWriter plain(kAc1018TagForm);
    DxfWriter::writeTableHead(plain, "VIEW", "6", 0);
    EXPECT_EQ(plain.written(),
              "0\r\nTABLE\r\n2\r\nVIEW\r\n5\r\n6\r\n330\r\n0\r\n100\r\nAcDbSymbolTable\r\n70\r\n0\r\n");
}

}  // namespace
}  // namespace quillmark::cad
