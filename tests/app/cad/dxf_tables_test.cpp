// Layers, text styles, block records bound to their blocks, and layouts.

#include <gtest/gtest.h>

#include "cad/dxf_reader.h"
#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::asciiDxf;
using test::handleValue;
using test::Json;
using test::Pairs;
using test::recordsOf;

// Closes the pairs with the EOF record, so a test lists only its sections, then runs them through
// the ASCII form and the reader. The body has to bring its own SECTION and ENDSEC pairs, as
// nothing here adds them.
Json readSections(const Pairs& body) {
    Pairs pairs = body;
    pairs.push_back({0, "EOF"});
    return readDxf(asciiDxf(pairs));
}

// The flag 5 is 1 + 4: bit 1 freezes the layer and bit 4 locks it, while bit 2, frozen in new
// viewports, is clear. The colour -7 is colour 7 with the sign that turns the layer off, so "on"
// is false and the index keeps its sign. The input has no plot flag, and the record is still
// expected to carry plotflag 1.
TEST(DxfTables, LayersKeepTheirFlagsAndColour) {
    const Json list = readSections({{0, "SECTION"},
                                    {2, "TABLES"},
                                    {0, "TABLE"},
                                    {2, "LAYER"},
                                    {0, "LAYER"},
                                    {5, "A"},
                                    {2, " Boundary "},
                                    {70, "5"},
                                    {62, "-7"},
                                    {6, "DASHED"},
                                    {370, "25"},
                                    {0, "LAYER"},
                                    {5, "B"},
                                    {2, "BOUNDARY"},
                                    {62, "1"},
                                    {0, "ENDTAB"},
                                    {0, "ENDSEC"}});
    const auto layers = recordsOf(list, "LAYER");
    ASSERT_EQ(layers.size(), 1u);  // the second spelling of the name is a duplicate
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 1);
    // The handle is written in hexadecimal in the file, so "A" comes out as 10, the last item of
    // [0,1,10]. The name has lost the spaces around it but keeps the spelling of the first record.
    EXPECT_EQ(layers[0].dump(),
              Json::parse(R"({"object":"LAYER","handle":[0,1,10],"name":"Boundary","flag":5,
                 "frozen":true,"frozen_in_new":false,"locked":true,"on":false,
                 "color":{"index":-7},"plotflag":1,"ltype_name":"DASHED","linewt":25})")
                  .dump());
}

// Names carry \U+XXXX escapes in pre-2007 files: every name is stored decoded, so a layer an
// entity names the escaped way is the table's layer, and a text style and line type of an
// entity keep their Bengali names; %% codes are not name syntax and stay.
TEST(DxfTables, EscapedNamesAreStoredDecoded) {
    // The expected name is six Bengali code points in UTF-8; the input spells the same six as
    // escapes, with a space on either side that has to be trimmed away.
    const std::string road = "\u09B0\u09BE\u09B8\u09CD\u09A4\u09BE";
    const Json list = readSections({{0, "SECTION"},
                                    {2, "TABLES"},
                                    {0, "LAYER"},
                                    {5, "A"},
                                    {2, R"( \U+09B0\U+09BE\U+09B8\U+09CD\U+09A4\U+09BE )"},
                                    {62, "3"},
                                    {0, "STYLE"},
                                    {5, "B"},
                                    {2, R"(\u+09AC\U+09BE\U+0982\U+09B2\U+09BE)"},
                                    {3, "kalpurush.ttf"},
                                    {0, "LAYER"},
                                    {5, "C"},
                                    {2, "50%%d"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {0, "TEXT"},
                                    {8, R"(\U+09B0\U+09BE\U+09B8\U+09CD\U+09A4\U+09BE)"},
                                    {7, R"(\U+09AC\U+09BE\U+0982\U+09B2\U+09BE)"},
                                    {6, R"(\U+09A1\U+09CD\U+09AF\U+09BE\U+09B6)"},
                                    {1, "x"},
                                    {0, "ENDSEC"}});
    // Only layers A and C may be here. The entity's layer is escaped in the file just as the
    // table's is, but without the outer spaces, so the two agree only once both are decoded and
    // trimmed.
    const auto layers = recordsOf(list, "LAYER");
    ASSERT_EQ(layers.size(), 2u) << list.dump();  // the entity's layer is the table's
    EXPECT_EQ(layers[0]["name"], road);
    EXPECT_EQ(layers[1]["name"], "50%%d");
    const auto styles = recordsOf(list, "STYLE");
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0]["name"], "\u09AC\u09BE\u0982\u09B2\u09BE");
    const auto texts = recordsOf(list, "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    // A record's own handle has three items, such as [0,1,31], and a reference can have four, such
    // as [5,1,34,34]. Both end in the handle's value, so back() compares the two whatever their
    // leading items are.
    EXPECT_EQ(texts[0]["layer"].back(), layers[0]["handle"].back()) << texts[0].dump();
    EXPECT_EQ(texts[0]["ltype_name"], "\u09A1\u09CD\u09AF\u09BE\u09B6");
    EXPECT_EQ(texts[0]["style"].back(), styles[0]["handle"].back()) << texts[0].dump();
}

// Names are compared in upper case for every letter, not only the Latin ones: a layer an entity
// names with accented capitals is the table's layer, a second spelling of it is a duplicate, and
// an INSERT finds its block whatever the case of its accented letters.
TEST(DxfTables, AccentedNamesMatchWhateverTheirCase) {
    // Upper-casing only a to z would not do here: in UTF-8, Á is the bytes C3 81 and á is C3 A1,
    // so "Área" and "área" would stay different names. The LINE and the INSERT each use a spelling
    // that differs from the first layer's, and the INSERT's block name differs from the block's in
    // the same way.
    const Json list = readSections({{0, "SECTION"},
                                    {2, "TABLES"},
                                    {0, "LAYER"},
                                    {5, "A"},
                                    {2, "Área"},
                                    {62, "3"},
                                    {0, "LAYER"},
                                    {5, "B"},
                                    {2, "ÁREA"},
                                    {62, "1"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "BLOCKS"},
                                    {0, "BLOCK"},
                                    {5, "C"},
                                    {2, "Árbol"},
                                    {0, "ENDBLK"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {0, "LINE"},
                                    {5, "D"},
                                    {8, "área"},
                                    {10, "0"},
                                    {20, "0"},
                                    {11, "1"},
                                    {21, "0"},
                                    {0, "INSERT"},
                                    {5, "E"},
                                    {8, "ÁREA"},
                                    {2, "árbol"},
                                    {0, "ENDSEC"}});
    const auto layers = recordsOf(list, "LAYER");
    ASSERT_EQ(layers.size(), 1u) << list.dump();
    // The upper-case form serves for comparing only; the stored name keeps the spelling of the
    // first record.
    EXPECT_EQ(layers[0]["name"], "Área");
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 1);
    const auto lines = recordsOf(list, "LINE");
    ASSERT_EQ(lines.size(), 1u);
    // Item 2 of a reference is the handle's value. The first layer has handle A, so 10 means the
    // line is bound to it and not to the dropped record with handle B.
    EXPECT_EQ(lines[0]["layer"][2], 10);
    const auto inserts = recordsOf(list, "INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0]["layer"][2], 10);
    const auto headers = recordsOf(list, "BLOCK_HEADER");
    // Guards the indexing below. The count is left open because the model space may add a header
    // of its own after the block's.
    ASSERT_FALSE(headers.empty());
    EXPECT_EQ(headers[0]["name"], "Árbol");
    // The file has no BLOCK_RECORD for this block, so the test compares the INSERT's reference
    // with whatever handle the header was given instead of a fixed number.
    EXPECT_EQ(inserts[0]["block_header"][2], headers[0]["handle"][2]);
}

// The legacy font a text is marked with is its style's font name lower-cased in every letter.
TEST(DxfTables, ALegacyFontNameIsLowerCasedInEveryLetter) {
    // The É in the font name is the point of the test: lower-casing only A to Z would leave it as
    // it is, and the mark would no longer equal the expected name. The extension is kept as part
    // of the name.
    const Json list = readSections({{0, "SECTION"},
                                    {2, "TABLES"},
                                    {0, "STYLE"},
                                    {2, "Bangla"},
                                    {3, "SUTONNYMJ-ÉDITION.TTF"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {0, "TEXT"},
                                    {7, "Bangla"},
                                    {1, "Avgvi"},
                                    {0, "ENDSEC"}});
    const auto texts = recordsOf(list, "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["quillmarkLegacyFont"], std::string("sutonnymj-édition.ttf"));
}

// The second style has an empty font file name and gives its family in the extended data, where
// the 1001 pair names the application and the 1000 pair after it holds the string. The first text
// names its style "BANGLA" while the table says "Bangla", so the mark also depends on matching
// style names without regard to case.
TEST(DxfTables, StylesFindTheirFontFamilyAndLegacyFonts) {
    const Json list = readSections({{0, "SECTION"},
                                    {2, "TABLES"},
                                    {0, "STYLE"},
                                    {2, "Bangla"},
                                    {3, "SUTONNYMJ.TTF"},
                                    {0, "STYLE"},
                                    {2, "Modern"},
                                    {3, ""},
                                    {50, "15"},
                                    {1001, "ACAD"},
                                    {1000, " Nirmala UI "},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {0, "TEXT"},
                                    {7, "BANGLA"},
                                    {1, "Avgvi"},
                                    {0, "TEXT"},
                                    {7, "Bangla"},
                                    {1, "\\U+0986"},
                                    {0, "TEXT"},
                                    {7, "Modern"},
                                    {1, "x"},
                                    {0, "ENDSEC"}});
    const auto styles = recordsOf(list, "STYLE");
    ASSERT_EQ(styles.size(), 2u);
    // A style without a family in its extended data has no such key at all, rather than an empty
    // string.
    EXPECT_FALSE(styles[0].contains("font_family"));
    EXPECT_EQ(styles[1]["font_family"], "Nirmala UI");
    // The file gives the angle in degrees and the record holds radians: 15 * pi / 180 is about
    // 0.2618.
    EXPECT_NEAR(styles[1]["oblique_angle"].get<double>(), 0.2617993877991494, 1e-15);
    const auto texts = recordsOf(list, "TEXT");
    EXPECT_EQ(texts[0]["quillmarkLegacyFont"], "sutonnymj.ttf");
    EXPECT_FALSE(texts[1].contains("quillmarkLegacyFont"));  // already Bengali
    // The text is plain Latin, but its style has no legacy font, so the text alone does not earn
    // the mark.
    EXPECT_FALSE(texts[2].contains("quillmarkLegacyFont"));
}

TEST(DxfBlocks, ABlockBindsToItsBlockRecord) {
    // The block record has handle 1F and refers to layout 22; the BLOCK has its own handle 20 and
    // names 1F as its owner. The LINE, the POINT and layer 0 have no handle in the file, so the
    // reader has to make them up.
    const Json list = readSections(
        {{0, "SECTION"}, {2, "TABLES"}, {0, "BLOCK_RECORD"}, {5, "1F"},       {2, "*Model_Space"},
         {340, "22"},    {0, "ENDSEC"}, {0, "SECTION"},      {2, "BLOCKS"},   {0, "BLOCK"},
         {5, "20"},      {330, "1F"},   {2, "*Model_Space"}, {0, "LINE"},     {0, "ENDBLK"},
         {5, "21"},      {0, "ENDSEC"}, {0, "SECTION"},      {2, "ENTITIES"}, {0, "POINT"},
         {0, "ENDSEC"}});
    const auto headers = recordsOf(list, "BLOCK_HEADER");
    // The block record and the BLOCK of the same name end in one header between them; two would
    // split the model space.
    ASSERT_EQ(headers.size(), 1u);
    // The header takes the handle of the block record, 1F, and not the BLOCK's own 20, since 1F is
    // what other records use to refer to it.
    EXPECT_EQ(headers[0]["handle"], Json::array({0, 1, 0x1F}));
    EXPECT_EQ(headers[0]["layout"], Json::array({5, 1, 0x22, 0x22}));
    // A line inside the *Model_Space block is marked as a model space entity, the same space the
    // ENTITIES section fills.
    EXPECT_EQ(recordsOf(list, "LINE")[0]["entmode"], 2);
    // The BLOCK's and ENDBLK's handles are never handed out again, nor the layout's that the
    // block record refers to: the line and layer 0 get the next handles above it.
    ASSERT_EQ(recordsOf(list, "LAYER").size(), 1u);
    // The highest handle the file names is 0x22, by reference only. The line therefore gets 0x23
    // and layer 0 gets 0x24.
    EXPECT_EQ(handleValue(recordsOf(list, "LAYER")[0]["handle"]), 0x24);  // after the line's
    // A const JSON object must not be indexed with a key it lacks, so this loop relies on each
    // record of this drawing having a handle. The check against 0 shows that the records without
    // one in the file were given one too.
    for (const Json& record : list["OBJECTS"]) {
        EXPECT_NE(handleValue(record["handle"]), 0x20);
        EXPECT_NE(handleValue(record["handle"]), 0x21);
        EXPECT_NE(handleValue(record["handle"]), 0x22);
        EXPECT_GT(handleValue(record["handle"]), 0);
    }
    // The entity of the ENTITIES section joins the same model space.
    EXPECT_EQ(headers[0]["entities"].size(), 2u);
}

TEST(DxfBlocks, DuplicateAndUnnamedBlocks) {
    // The third block has no name pair, and the LINE stands in the BLOCKS section after the last
    // ENDBLK, where no block is open to take it. The INSERT's "tree" fits both of the first two
    // blocks when case is ignored.
    const Json list = readSections({{0, "SECTION"},
                                    {2, "BLOCKS"},
                                    {0, "BLOCK"},
                                    {2, "Tree"},
                                    {10, "1"},
                                    {0, "ENDBLK"},
                                    {0, "BLOCK"},
                                    {2, "TREE"},
                                    {10, "2"},
                                    {0, "ENDBLK"},
                                    {0, "BLOCK"},
                                    {0, "ENDBLK"},
                                    {0, "LINE"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "ENTITIES"},
                                    {0, "INSERT"},
                                    {2, "tree"},
                                    {0, "ENDSEC"}});
    const auto headers = recordsOf(list, "BLOCK_HEADER");
    // Unlike a second layer of the same name, which is dropped, a second block is kept as its own
    // header with its own spelling, and only a warning tells of it.
    ASSERT_EQ(headers.size(), 4u);  // Tree, TREE, the unnamed block, model space
    EXPECT_EQ(headers[0]["name"], "Tree");
    // The file gives only the x of the base point, so y and z come out as 0.
    EXPECT_EQ(headers[0]["base_pt"], Json::array({1.0, 0.0, 0.0}));
    EXPECT_EQ(headers[1]["name"], "TREE");
    // A block without a name still needs one for its header, so the reader makes one up; the name
    // starts with an asterisk, as the names of anonymous blocks in DXF do.
    EXPECT_EQ(headers[2]["name"], "*QUILLMARK_UNNAMED3");
    // INSERTs bind to the first block of a name.
    EXPECT_EQ(recordsOf(list, "INSERT")[0]["block_header"][2], headers[0]["handle"][2]);
    // The duplicate, the unnamed block and the line outside any block.
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 3);
    // The line outside any block is dropped, not moved to the model space.
    EXPECT_TRUE(recordsOf(list, "LINE").empty());
}

TEST(DxfLayouts, CodesAreKeptByTheirSubclass) {
    // The same code means different things under different subclass markers: code 1 is the page
    // setup name under AcDbPlotSettings and the layout's name under AcDbLayout. The 10 with value
    // 9 comes before either marker, so it must not end up in LIMMIN, whose x is the 0 read later.
    const Json list = readSections(
        {{0, "SECTION"}, {2, "OBJECTS"},      {0, "DICTIONARY"}, {3, "x"},
         {0, "LAYOUT"},  {5, "40"},           {10, "9"},         {100, "AcDbPlotSettings"},
         {1, " Setup "}, {44, "297"},         {46, "1"},         {47, "2"},
         {70, "688"},    {100, "AcDbLayout"}, {1, "Layout1"},    {10, "0"},
         {20, "0"},      {14, "1"},           {24, "2"},         {34, "3"},
         {330, "1F"},    {0, "ENDSEC"}});
    const auto layouts = recordsOf(list, "LAYOUT");
    // The DICTIONARY in front of the layout is passed over and leaves no layout behind.
    ASSERT_EQ(layouts.size(), 1u);
    // Comparing the dumps also pins the number form: 297 and 297.0 are equal as JSON values but
    // print differently, so the width must be a floating point number and the flags an integer.
    // Codes 46 and 47 make the plot origin [1.0,2.0], and the handle 40 is hexadecimal, thus 64.
    EXPECT_EQ(layouts[0].dump(), Json::parse(R"({"object":"LAYOUT","handle":[0,1,64],
                 "plotsettings.page_setup_name":"Setup","plotsettings.paper_width":297.0,
                 "plotsettings.plot_flags":688,"layout_name":"Layout1",
                 "block_header":[5,1,31,31],"plotsettings.plot_origin":[1.0,2.0],
                 "LIMMIN":[0.0,0.0],"EXTMIN":[1.0,2.0,3.0]})")
                                     .dump());
}

// A reference read from the file names the record the file meant: a handle no record of the file
// has is not handed to a record the reading makes up (a default layer, a space's block header, an
// entity without a handle), or the layout or block record would name that record.
TEST(DxfHandles, MadeUpHandlesGoAboveTheHandlesReferencesName) {
    // This line has no handle and sits on a layer that no table defines, so reading it forces the
    // reader to make up handles in both cases below.
    const Pairs line = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"},     {10, "0"},
                        {20, "0"},      {11, "1"},       {21, "1"},   {0, "ENDSEC"}};
    // Each case names a handle that no record of its file has, one above the highest handle a
    // record does have: 41 after 40, and 31 after 30. A reader that counted only the records' own
    // handles would give out just that number next. The key is the field that holds the reference.
    struct Case {
        const char* what;
        Pairs section;
        const char* key;
        std::int64_t named;
    } cases[] = {
        {"a layout's block header",
         {{0, "SECTION"},
          {2, "OBJECTS"},
          {0, "LAYOUT"},
          {5, "40"},
          {100, "AcDbLayout"},
          {1, "Layout1"},
          {330, "41"},
          {0, "ENDSEC"}},
         "block_header",
         0x41},
        {"a block record's layout",
         {{0, "SECTION"},
          {2, "TABLES"},
          {0, "BLOCK_RECORD"},
          {5, "30"},
          {2, "X"},
          {340, "31"},
          {0, "ENDSEC"}},
         "layout",
         0x31},
    };
    for (const Case& c : cases) {
        Pairs body = c.section;
        body.insert(body.end(), line.begin(), line.end());
        const Json list = readSections(body);
        // Without this flag a record that lost its reference would pass unnoticed, because the
        // loop would find nothing to compare.
        bool referenceSeen = false;
        for (const Json& record : list["OBJECTS"]) {
            if (record.contains(c.key)) {
                EXPECT_EQ(record[c.key][2].get<std::int64_t>(), c.named) << c.what;
                referenceSeen = true;
            }
        }
        EXPECT_TRUE(referenceSeen) << c.what;
        for (const Json& record : list["OBJECTS"]) {
            // Records without a handle are skipped, as there is nothing to compare and a const
            // record must not be indexed by a missing key.
            if (!record.contains("handle")) continue;
            // Looks at all records, not just the made-up ones, since whichever of them got this
            // handle would become the target of the reference.
            EXPECT_NE(handleValue(record["handle"]), c.named) << c.what << ": " << record.dump();
        }
    }
}

}  // namespace
}  // namespace quillmark::cad
