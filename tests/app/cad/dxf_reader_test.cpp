// The reader's frame: refusals with their messages, header variables, handles and their
// fix-up, the warnings of damaged files, and the text encoding decided by the header.

#include "cad/dxf_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::asciiDxf;
using test::bytesOf;
using test::entitiesDxf;
using test::handleValue;
using test::Json;
using test::Pairs;
using test::recordsOf;

// Folds the outcome of a read into one string, so the table below can compare refusals by message.
// An exception of another type gives "other error" and a successful read gives "read", so both
// show up as a plain mismatch in the case that caused them.
std::string refusalOf(const std::vector<std::uint8_t>& bytes) {
    try {
        readDxf(bytes);
    } catch (const DxfFormatError& e) {
        return e.what();
    } catch (...) {
        return "other error";
    }
    return "read";
}

TEST(DxfRefusal, DwgAndNonDxfFilesAreRefusedWithTheirMessages) {
    std::vector<std::uint8_t> dwg = bytesOf("AC1032");
    // The padding is the printable letter A up to 200 bytes, so the zero set at index 100 is the
    // one byte that separates this input from plain text.
    dwg.resize(200, 0x41);
    dwg[100] = 0;
    // The same tag as above but with no zero byte after it. The tag alone must not earn the DWG
    // message, since a text file may begin with these letters.
    std::vector<std::uint8_t> dwgTagNoZero = bytesOf("AC1032 and then plain text");
    // The length is 21 characters. The first zero pushed below completes the 22-byte sentinel, and
    // the two after it leave a body too short to hold a SECTION token.
    std::vector<std::uint8_t> binary24 = bytesOf(std::string("AutoCAD Binary DXF\r\n\x1A", 21));
    binary24.push_back(0);
    binary24.push_back(0);
    binary24.push_back(0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "এটি DXF ফাইল নয়"},
        {"dwg", dwg, "এটি DWG ফাইল, DXF নয়"},
        {"dwg_tag_without_zero_byte", dwgTagNoZero, "এটি DXF ফাইল নয়"},
        {"text_file", bytesOf("Plot 12, mouza Rampur\nno drawing here\n"), "এটি DXF ফাইল নয়"},
        {"first_token_not_section", asciiDxf({{0, "TABLE"}, {0, "EOF"}}), "এটি DXF ফাইল নয়"},
        {"binary_sentinel_of_24_bytes", binary24, "এটি DXF ফাইল নয়"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf(c.bytes), c.message);
    }
}

// The explicit length 7 keeps the zero byte inside the string. EXPECT_THROW also accepts types
// derived from the one named, so this checks what a handler for storage errors would catch, while
// refusalOf checks the narrower type.
TEST(DxfRefusal, RefusalsAreStorageFormatErrors) {
    // The hand-off shows a storage format error's message as it stands.
    EXPECT_THROW(readDxf(bytesOf(std::string("AC1018\0", 7))), storage::StorageFormatError);
}

// The group code picks the JSON type: 1 gives a string with its blanks trimmed, 70 an integer, 40
// a real, and 10, 20 and 30 the slots of one coordinate list. The names lose their leading dollar
// sign.
TEST(DxfHeader, VariablesAreTypedByTheirGroupCodes) {
    const Json list = readDxf(asciiDxf(
        {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, " AC1015 "}, {9, "$INSUNITS"},
         {70, "4"},      {9, "$EXTMIN"}, {10, "1.5"},     {20, "-2"},      {30, "0"},
         {9, "$LIMMAX"}, {20, "7"},      {9, "$LTSCALE"}, {40, "2.0"},     {40, "9.0"},
         {9, "$EXTMIN"}, {10, "3"},      {20, "4"},       {0, "ENDSEC"},   {0, "EOF"}}));
    const Json& header = list["HEADER"];
    EXPECT_EQ(header["ACADVER"], "AC1015");
    // JSON equality takes 4 and 4.0 as the same number, so the stored type needs a check of its
    // own beside the value.
    EXPECT_TRUE(header["INSUNITS"].is_number_integer());
    EXPECT_EQ(header["INSUNITS"], 4);
    // Coordinates given twice: the later ones win, as a list of their own length.
    EXPECT_EQ(header["EXTMIN"], Json::array({3.0, 4.0}));
    // A y without an x still lands in the second slot, and the missing x before it is filled with
    // 0.0.
    EXPECT_EQ(header["LIMMAX"], Json::array({0.0, 7.0}));
    EXPECT_TRUE(header["LTSCALE"].is_number_float());
    EXPECT_EQ(header["LTSCALE"], 2.0);  // only the first value of a variable is kept
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 0);
    EXPECT_EQ(list.begin().key(), "HEADER");
}

TEST(DxfHeader, AFileWithoutHeaderHasAnEmptyHeaderAndModelSpaceFirst) {
    const Json list = readDxf(
        entitiesDxf({{0, "LINE"}, {8, "Walls"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}));
    EXPECT_TRUE(list["HEADER"].is_object());
    EXPECT_TRUE(list["HEADER"].empty());
    const Json& objects = list["OBJECTS"];
    // The three records are the model space block, the layer and the line. The first two are made
    // by the reader because the entity needs an owner and names a layer. ASSERT stops the test
    // here, before the indexing below could run past the end.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["object"], "BLOCK_HEADER");
    EXPECT_EQ(objects[0]["name"], "*Model_Space");
    EXPECT_EQ(objects[1]["object"], "LAYER");
    EXPECT_EQ(objects[1]["name"], "Walls");
    // Nothing in the input describes the layer, so it carries the default colour index 7.
    EXPECT_EQ(objects[1]["color"], Json::object({{"index", 7}}));
    EXPECT_EQ(objects[2]["entity"], "LINE");
    const Json& line = objects[2]["handle"];
    // A record's own handle has three parts, code, size and value. A reference to it has four: its
    // own code, the size, and the value twice. The block must list the line under the same value
    // the line carries itself.
    EXPECT_EQ(objects[0]["entities"], Json::array({Json::array({4, line[1], line[2], line[2]})}));
    EXPECT_EQ(objects[2]["layer"][2], objects[1]["handle"][2]);
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 0);
}

// Handles are hexadecimal text. The seed 200 lies above the one handle in the file, 1A, so
// numbering starts at the seed itself and runs 0x200, 0x201, 0x202. Starting lower could give a
// new record a handle that the file already uses.
TEST(DxfHandles, ProvisionalHandlesGoAboveTheSeedAndEveryHandleOfTheFile) {
    const Json list = readDxf(asciiDxf({{0, "SECTION"},
                                        {2, "HEADER"},
                                        {9, "$HANDSEED"},
                                        {5, "200"},
                                        {0, "ENDSEC"},
                                        {0, "SECTION"},
                                        {2, "ENTITIES"},
                                        {0, "POINT"},
                                        {5, "1A"},
                                        {10, "0"},
                                        {0, "POINT"},
                                        {10, "1"},
                                        {0, "ENDSEC"},
                                        {0, "EOF"}}));
    // Model space, layer 0 and the second point get provisional handles in the order in which
    // they were made; the layer is listed before the first entity that names it.
    std::vector<std::int64_t> handles;
    for (const Json& record : list["OBJECTS"]) handles.push_back(handleValue(record["handle"]));
    EXPECT_EQ(handles, (std::vector<std::int64_t>{0x200, 0x201, 0x1A, 0x202}));
    const Json& point = list["OBJECTS"][3];
    // The middle number is the size of the value in bytes: 0x202 needs two. The references below
    // repeat it and differ in their first number, 4 for the owner and 5 for the layer.
    EXPECT_EQ(point["handle"], Json::array({0, 2, 0x202}));
    EXPECT_EQ(point["ownerhandle"], Json::array({4, 2, 0x200, 0x200}));
    EXPECT_EQ(point["layer"], Json::array({5, 2, 0x201, 0x201}));
    // Index 1, because the first point, 0x1A, takes place 0 in the block's list. The list must
    // hold the final provisional value.
    EXPECT_EQ(list["OBJECTS"][0]["entities"][1], Json::array({4, 2, 0x202, 0x202}));
}

// A second record with an unusable handle is kept and given a provisional one. A duplicate, a
// negative and a non-hexadecimal handle each cost a warning, while zero counts as having no handle
// and costs none.
TEST(DxfHandles, DuplicateBadAndZeroHandles) {
    struct Case {
        const char* name;
        std::string secondHandle;
        int warnings;
    };
    const std::vector<Case> cases = {{"duplicate", "2F", 1},
                                     {"negative", "-1", 1},
                                     {"not_hexadecimal", "XYZ", 1},
                                     {"zero", "0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json list = readDxf(entitiesDxf(
            {{0, "POINT"}, {5, "2F"}, {10, "0"}, {0, "POINT"}, {5, c.secondHandle}, {10, "1"}}));
        EXPECT_EQ(list["quillmarkDecodeWarnings"], c.warnings);
        const auto points = recordsOf(list, "POINT");
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(handleValue(points[0]["handle"]), 0x2F);
        // The replacement must lie above 0x2F, the highest handle in the file, so it cannot clash
        // with the first point, which keeps its own.
        EXPECT_GT(handleValue(points[1]["handle"]), 0x2F);
        // Sizes follow the values.
        EXPECT_EQ(points[0]["handle"][1], 1);
    }
}

// Each kind of damage costs one warning, even where two things are missing, as with no ENDSEC and
// no EOF. Points read before the damage stay. An unreadable number such as "abc" keeps its record,
// unlike the non-finite coordinates tested further down, which drop theirs.
TEST(DxfWarnings, DamagedAndUnfinishedFilesAreReadWithWarnings) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int warnings;
        std::size_t points;
    };
    const std::vector<Case> cases = {
        {"no_endsec_no_eof", asciiDxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {10, "1"}}),
         1, 1},
        {"section_cut_by_next_section",
         asciiDxf({{0, "SECTION"},
                   {2, "ENTITIES"},
                   {0, "POINT"},
                   {10, "1"},
                   {0, "SECTION"},
                   {2, "ENTITIES"},
                   {0, "POINT"},
                   {10, "2"},
                   {0, "ENDSEC"},
                   {0, "EOF"}}),
         1, 2},
        {"damaged_code_line", bytesOf("0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\nXX\n"), 1, 1},
        {"unreadable_number",
         asciiDxf({{0, "SECTION"},
                   {2, "ENTITIES"},
                   {0, "POINT"},
                   {10, "abc"},
                   {0, "ENDSEC"},
                   {0, "EOF"}}),
         1, 1},
        {"stray_token_between_sections",
         asciiDxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {7, "x"}, {0, "EOF"}}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json list;
        // The list is declared outside because the macro wraps its statement in a block of its
        // own. A throw ends the whole test, so the checks below never run on an empty list.
        ASSERT_NO_THROW(list = readDxf(c.bytes));
        EXPECT_EQ(list["quillmarkDecodeWarnings"], c.warnings);
        EXPECT_EQ(recordsOf(list, "POINT").size(), c.points);
    }
}

// A binary DXF of POINT records, each with its x, y and z.
std::vector<std::uint8_t> binaryPoints(const std::vector<std::array<double, 3>>& points) {
    // The explicit 21 takes in the control character that ends the literal, and the zero pushed
    // next closes the sentinel.
    std::string out("AutoCAD Binary DXF\r\n\x1A", 21);
    out.push_back('\0');
    // In this layout a group code is one byte and a string runs to its closing zero, so there are
    // no line ends. The codes used here, 0 to 30, all fit.
    const auto text = [&](int code, const std::string& value) {
        out.push_back(static_cast<char>(code));
        out += value;
        out.push_back('\0');
    };
    const auto real = [&](int code, double value) {
        out.push_back(static_cast<char>(code));
        char raw[8];
        std::memcpy(raw, &value, 8);
        // The length must be given, because a double may hold zero bytes: 1.0 has six of them, and
        // an append that stopped at a zero would cut the value short and put the rest of the file
        // out of step.
        out.append(raw, 8);
    };
    text(0, "SECTION");
    text(2, "ENTITIES");
    for (const auto& p : points) {
        text(0, "POINT");
        text(8, "0");
        real(10, p[0]);
        real(20, p[1]);
        real(30, p[2]);
    }
    text(0, "ENDSEC");
    text(0, "EOF");
    return bytesOf(out);
}

// Three POINTs at x = 1, 2, 3; the second holds `bad` as a code line before its x.
std::vector<std::uint8_t> pointsWithCodeLine(const std::string& bad) {
    // The "v" is the value belonging to the tested code, so the pair is whole and the lines stay
    // in step. With the x after it, reading x = 2 shows that the record went on past that pair.
    return bytesOf("0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n0\nPOINT\n" + bad +
                   "\nv\n10\n2\n0\nPOINT\n10\n3\n0\nENDSEC\n0\nEOF\n");
}

// Three POINTs at x = 1, 2, 3; `bad` stands as a code line after the second one's x.
std::vector<std::uint8_t> pointsCutByCodeLine(const std::string& bad) {
    // Here the x comes first, so the second point is already complete when the bad code ends the
    // reading. The result is then x = 1 and 2, with the third point lost.
    return bytesOf("0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n0\nPOINT\n10\n2\n" + bad +
                   "\nv\n0\nPOINT\n10\n3\n0\nENDSEC\n0\nEOF\n");
}

// The top-level keys of a list, in order.
std::vector<std::string> topKeysOf(const Json& list) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : list.items()) keys.push_back(key);
    return keys;
}

// A record with a coordinate that is not a finite number is skipped with one warning; the
// records around it stay. A negative code is an ordinary code: its record stays whole. A file that ends early or at a code line that is
// no code counts one warning. The list keeps its three keys whatever was skipped.
TEST(DxfWarnings, UnreadableRecordsAreSkippedAndCounted) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<double> xs;  // of the POINTs kept
        int warnings;
    };
    // The bad codes look like numbers to a looser reader: an integer at the edge of 32 bits, an
    // exponent form and a hexadecimal form. 1e999 overflows a double, and it stands in y, so one
    // bad coordinate drops the point whichever axis it is on. The binary case drops two points,
    // one for NaN and one for infinity, and so counts 2.
    const std::vector<Case> cases = {
        {"negative_code", pointsWithCodeLine("-5"), {1, 2, 3}, 0},
        // A code line that is no code: the file is out of step there, so the reading ends with
        // what came before it.
        {"int_min_code", pointsCutByCodeLine("-2147483648"), {1, 2}, 1},
        {"exponent_code", pointsCutByCodeLine("1e20"), {1, 2}, 1},
        {"hexadecimal_code", pointsCutByCodeLine("0x1F"), {1, 2}, 1},
        {"ascii_nan_coordinate",
         entitiesDxf({{0, "POINT"}, {10, "1"}, {0, "POINT"}, {10, "nan"}, {0, "POINT"}, {10, "3"}}),
         {1, 3},
         1},
        {"ascii_overflowing_coordinate",
         entitiesDxf(
             {{0, "POINT"}, {10, "1"}, {0, "POINT"}, {20, "1e999"}, {0, "POINT"}, {10, "3"}}),
         {1, 3},
         1},
        {"binary_nan_coordinate",
         binaryPoints({{1, 0, 0}, {nan, 5, 0}, {3, 0, 0}, {4, inf, 0}}),
         {1, 3},
         2},
        {"no_eof", asciiDxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {10, "1"}}), {1}, 1},
        {"unreadable_code_between_sections",
         bytesOf("0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n0\nENDSEC\n0x2\nv\n0\nEOF\n"),
         {1},
         1},
        {"whole", entitiesDxf({{0, "POINT"}, {10, "1"}}), {1}, 0},
    };
    // HEADER is expected in every case although none of these inputs has a header section, and the
    // order is compared along with the names.
    const std::vector<std::string> keys = {"HEADER", "OBJECTS", "quillmarkDecodeWarnings"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json list;
        ASSERT_NO_THROW(list = readDxf(c.bytes));
        std::vector<double> xs;
        for (const Json& point : recordsOf(list, "POINT")) xs.push_back(point["point"][0]);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(list["quillmarkDecodeWarnings"], c.warnings);
        EXPECT_EQ(topKeysOf(list), keys);
    }
}

// Coordinates as drawings write them (survey numbers of a few to eighteen digits, signs, a point
// or none, blanks around) read to the very number the C library's reading gives, bit for bit.
TEST(DxfNumbers, CoordinatesReadAsTheLibraryReadsThem) {
    // The seed is fixed and the standard defines this generator's output, so the same texts are
    // tested on every run and platform. Plain remainders keep it that way, since the library's
    // distributions may differ between implementations.
    std::mt19937_64 random(20270101);
    // The hand-picked texts cover forms the random ones cannot produce. 9007199254740993 is 2^53 +
    // 1, which a double cannot hold, so it must round to 9007199254740992. The negative zeros must
    // keep their sign.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "-0.0",
                                      "0.1",
                                      "0.30000000000000004",
                                      "1.",
                                      ".5",
                                      "-.5",
                                      "+2.5",
                                      "123456789012345",
                                      "1e3",
                                      "2E-2",
                                      "99999.999999999",
                                      "9007199254740993",
                                      "  7.25 ",
                                      "0.000000000000001"};
    for (int i = 0; i < 3000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int whole = 1 + static_cast<int>(random() % 10);
        for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
        // A fraction length of zero leaves out the point as well, so about one text in ten is a
        // bare integer. Otherwise one to nine digits follow the point.
        if (const int fraction = static_cast<int>(random() % 10); fraction > 0) {
            text += '.';
            for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    Pairs records;
    for (const std::string& text : texts) {
        records.push_back({0, "POINT"});
        records.push_back({10, text});
    }
    const Json list = readDxf(entitiesDxf(records));
    const std::vector<Json> points = recordsOf(list, "POINT");
    // The loop pairs point i with text i. One dropped record would shift all the later pairs, so
    // the sizes must match before it starts.
    ASSERT_EQ(points.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // strtod skips leading blanks and stops at trailing ones, so it can take the text "  7.25
        // " as it stands.
        const double expected = std::strtod(texts[i].c_str(), nullptr);
        const double read = points[i]["point"][0].get<double>();
        // Comparing bits tells -0.0 from 0.0, which == treats as equal, and allows no difference
        // in the last digit.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected))
            << "“" << texts[i] << "” read as " << read;
    }
}

// Every skipped record counts its own warning.
TEST(DxfWarnings, EachSkippedRecordCountsOnce) {
    // Twenty records with the same fault must give 20 warnings: they are counted per record and
    // not merged by kind.
    Pairs records;
    for (int i = 0; i < 20; ++i) {
        records.push_back({0, "POINT"});
        records.push_back({10, "nan"});
    }
    const Json list = readDxf(entitiesDxf(records));
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 20);
    EXPECT_TRUE(recordsOf(list, "POINT").empty());
}

// The byte E9 is é in the single-byte code page, but in UTF-8 it opens a longer sequence that the
// line end after it breaks off. The UTF-8 version therefore still yields "café", at the cost of
// one warning. A byte order mark does not override the version, so the third case reads by code
// page and stays at 0.
TEST(DxfEncoding, TheVersionDecidesHowTextBytesAreRead) {
    struct Case {
        const char* name;
        std::string version;
        std::string bom;
        int warnings;
    };
    const std::vector<Case> cases = {{"code_page_version", "AC1018", "", 0},
                                     {"utf8_version", "AC1021", "", 1},
                                     {"bom_then_code_page_version", "AC1018", "\xEF\xBB\xBF", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark stands ahead of the first code line, so the reader has to step over it before
        // it can read the 0 that opens the first section.
        std::string text = c.bom + "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + c.version +
                           "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\ncaf\xE9\n0\nENDSEC\n"
                           "0\nEOF\n";
        const Json list = readDxf(bytesOf(text));
        const auto texts = recordsOf(list, "TEXT");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]["text_value"], "café");
        EXPECT_EQ(list["quillmarkDecodeWarnings"], c.warnings);
    }
}

// The warning belongs to the code page name and not to the texts read with it, so two texts with
// high bytes still count 1.
TEST(DxfEncoding, AnUnknownCodePageWarnsOnce) {
    const Json list = readDxf(bytesOf(
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_932\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n\xE9\n0\nTEXT\n1\n\xE8\n0\nENDSEC\n0\nEOF\n"));
    EXPECT_EQ(list["quillmarkDecodeWarnings"], 1);
}

TEST(DxfValues, IntegersAndRealsAreReadFromText) {
    struct Case {
        std::string text;
        std::int64_t integer;
        double real;
        int warnings;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The integer reading also
    // takes exponent forms, so 1e3 gives 1000. Text that is no finite number gives 0.
    const std::vector<Case> cases = {
        {" 42 ", 42, 42.0, 0},    {"-2.5", -3, -2.5, 0}, {"2.5", 3, 2.5, 0}, {"+7", 7, 7.0, 0},
        {"1e3", 1000, 1000.0, 0}, {"abc", 0, 0.0, 2},    {"nan", 0, 0.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both readings add to this one counter, so "abc" and "nan" come to 2, one for each call.
        // It starts again at 0 for each case.
        int warnings = 0;
        EXPECT_EQ(dxfValueInt(DxfValue(c.text), warnings), c.integer);
        EXPECT_DOUBLE_EQ(dxfValueReal(DxfValue(c.text), warnings), c.real);
        EXPECT_EQ(warnings, c.warnings);
    }
}

}  // namespace
}  // namespace quillmark::cad
