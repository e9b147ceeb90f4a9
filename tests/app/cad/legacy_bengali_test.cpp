// Texts typed in legacy Bengali fonts: the conversion table's checks, the replacement of legacy
// sequences, the reorder pass, which records are converted, when the table is loaded, and a
// decoded drawing whose legacy text comes back with its Unicode form.

#include "cad/ui/legacy_bengali.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "cad/cad_packed_record.h"
#include "cad/ui/install_cad.h"
#include "shell/app_host.h"
#include "storage/core/storage_errors.h"
#include "tests/app/cad/cad_model_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::cad {
namespace {

using test::Json;
using testing::pumpUntil;

// Root for the conversion table and the fixtures. Without QM_SOURCE_DIR the paths are relative to
// the working directory, so the tests then have to run from the source root. The null from getenv
// is replaced before a std::string is made of it, which would be undefined behaviour.
std::string sourceDir() {
    const char* dir = std::getenv("QM_SOURCE_DIR");
    return dir ? dir : ".";
}

// Opened as binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error, so callers that depend on the content have to check it.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small table whose every value the tests know: A, v, i, K, l and the prefix pair "X"/"XY".
Json smallTable() {
    // The mappings run from Unicode to legacy, and the converter applies them the other way round.
    // Json keeps its keys in written order, which matters when two Unicode texts share a legacy
    // text. "X" and "XY" are there to test that the longer sequence wins; "banjonborno" is one
    // string that lists the consonants.
    return Json::parse(R"({
      "bijoy": {
        "mappings": {"অ": "A", "া": "v", "ক": "K", "ষ": "l", "ে": "e", "্": "&", "র্": "R",
                     "ত": "X", "ত্ত": "XY", "ম": "m", "ঁ": "u", "ি": "w"},
        "prekar": ["ে", "ি"],
        "postkar": ["া"],
        "banjonborno": "কষতম",
        "exceptions": {"halant": "্", "nukta": "়"}
      },
      "avro": {"kar": ["া", "ি", "ে", "ো"]}
    })");
}

// Built on first use and shared by the tests. The reference stays valid for the whole run, so case
// tables may keep pointers to it; tests that need another table build their own converter.
const LegacyBanglaConverter& smallConverter() {
    static const LegacyBanglaConverter converter(smallTable().dump());
    return converter;
}

// The converter over the program's own table, read from the source tree. Its cases check real
// words, where the small table checks the rules.
const LegacyBanglaConverter& assetConverter() {
    static const LegacyBanglaConverter converter(readText(sourceDir() + "/" + kLegacyTableAsset));
    return converter;
}

// Removes one required key at a time from an otherwise good table, so a refusal can be put down to
// that key alone.
TEST(LegacyBanglaConverter, RefusesATableWithoutARequiredKey) {
    struct Case {
        const char* name;
        std::vector<std::string> path;  // the key removed
    };
    const std::vector<Case> cases = {
        {"mappings", {"bijoy", "mappings"}},
        {"prekar", {"bijoy", "prekar"}},
        {"postkar", {"bijoy", "postkar"}},
        {"consonants", {"bijoy", "banjonborno"}},
        {"halant", {"bijoy", "exceptions", "halant"}},
        {"kar", {"avro", "kar"}},
        {"avro", {"avro"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json table = smallTable();
        Json* parent = &table;
        // Walks down to the object that holds the last key of the path. For {"bijoy",
        // "exceptions", "halant"} it ends at "exceptions"; for {"avro"} the loop does not run and
        // the table itself is the parent.
        for (std::size_t i = 0; i + 1 < c.path.size(); ++i) parent = &(*parent)[c.path[i]];
        parent->erase(c.path.back());
        EXPECT_THROW(LegacyBanglaConverter{table.dump()}, LegacyTableError);
    }
    // A key that is present but has the wrong form, a string where a list belongs, is refused like
    // a missing one.
    Json wrongForm = smallTable();
    wrongForm["bijoy"]["prekar"] = "ে";
    EXPECT_THROW(LegacyBanglaConverter{wrongForm.dump()}, LegacyTableError);
    // Text that is not complete JSON ends in the same LegacyTableError, so a caller has one error
    // type to handle for a bad table.
    EXPECT_THROW(LegacyBanglaConverter{"{\"bijoy\": "}, LegacyTableError);
    // The nukta is the optional entry: a table without it is accepted.
    Json withoutNukta = smallTable();
    withoutNukta["bijoy"]["exceptions"].erase("nukta");
    EXPECT_NO_THROW(LegacyBanglaConverter{withoutNukta.dump()});
}

TEST(LegacyBanglaConverter, TheLongestLegacySequenceWinsAndTheLastUnicodeKeyToo) {
    // "XY" is taken first and the remaining "X" after it. Were the shorter sequence taken first,
    // the "Y" would be left over as an unknown character.
    EXPECT_EQ(smallConverter().replaceLegacySequences(QStringLiteral("XYX")),
              QStringLiteral("ত্তত"));
    // Two Unicode texts share one legacy text: the later one in the table is used.
    Json table = smallTable();
    // A new key goes to the end of the ordered table, behind the "ক" that already has "K", so it
    // is the later of the two.
    table["bijoy"]["mappings"]["খ"] = "K";
    EXPECT_EQ(LegacyBanglaConverter(table.dump()).replaceLegacySequences(QStringLiteral("K")),
              QStringLiteral("খ"));
    // Characters of the pattern's own syntax are matched as they are.
    table["bijoy"]["mappings"]["।"] = "|";
    // As pattern syntax "|" and ".*" would match nearly anywhere; taken literally they replace
    // just themselves, and the "a" and "b" between them stay.
    table["bijoy"]["mappings"]["ং"] = ".*";
    EXPECT_EQ(LegacyBanglaConverter(table.dump()).replaceLegacySequences(QStringLiteral("a|b.*")),
              QStringLiteral("a।bং"));
}

// Every legacy sequence replaced as the pattern of all of them, longest first, replaces its matches
// left to right: over texts made of the table's own characters and others (a character of two
// code units among them), for the small table and the program's own.
TEST(LegacyBanglaConverter, ReplacesSequencesAsTheLongestFirstPatternMatchesThem) {
    const auto tableOf = [](const std::string& text) { return Json::parse(text); };
    // Adds overlapping sequences to the small table: "K", "Kl" and "Kle" grow one from another, as
    // do "X", "XY" and "XYZ", and "l" and "e" also stand alone. One further sequence starts with a
    // character of two code units.
    Json withPrefixes = smallTable();
    // Sequences that start alike and one inside another, and a prefix pair of three lengths.
    withPrefixes["bijoy"]["mappings"]["ক্ষ"] = "Kl";
    withPrefixes["bijoy"]["mappings"]["ক্ষে"] = "Kle";
    withPrefixes["bijoy"]["mappings"]["দ"] = "XYZ";
    withPrefixes["bijoy"]["mappings"]["😀"] = "\U0001F600v";
    const Json tables[] = {smallTable(), withPrefixes,
                           tableOf(readText(sourceDir() + "/" + kLegacyTableAsset))};
    for (const Json& table : tables) {
        // The legacy texts as the converter takes them: each once, in the table's order, with the
        // last Unicode text given it.
        std::vector<QString> legacy;
        QHash<QString, QString> unicodeOf;
        // The characters the random texts are drawn from. It starts with some that are no sequence
        // of the small table, so that texts also contain stretches to be left alone; each legacy
        // text is added below.
        QString alphabet = QStringLiteral(" 1\u0986\uFFFD") + QString::fromUtf8("😀");
        for (const auto& [unicode, from] : table["bijoy"]["mappings"].items()) {
            const QString text = QString::fromStdString(from.get<std::string>());
            // An empty legacy text would match at every position, so it takes no part in the
            // pattern.
            if (text.isEmpty()) continue;
            // The order follows the first appearance of a legacy text, while insert() overwrites
            // its Unicode text with the last one. This is the same "last key wins" rule the
            // converter has to keep.
            if (!unicodeOf.contains(text)) legacy.push_back(text);
            unicodeOf.insert(text, QString::fromStdString(unicode));
            alphabet += text;
        }
        const QRegularExpression pattern = longestFirstPattern(legacy);
        // The reference result, worked out the plain way with the regular expression. It copies
        // the stretch before each match, adds the match's Unicode text and carries on behind it,
        // so replaced text is not searched again.
        const auto expected = [&](const QString& text) {
            QString out;
            qsizetype last = 0;
            QRegularExpressionMatchIterator it = pattern.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                out += QStringView(text).mid(last, match.capturedStart() - last);
                out += unicodeOf.value(match.captured());
                last = match.capturedEnd();
            }
            // The stretch behind the last match; a text with no match at all comes back whole from
            // here.
            out += QStringView(text).mid(last);
            return out;
        };
        const LegacyBanglaConverter converter(table.dump());
        // A fixed seed gives the same texts in each run, so a failure can be repeated.
        std::mt19937 random(7);
        std::vector<QString> texts = {QString(), QStringLiteral("XYX"), QStringLiteral("KleXYZ")};
        for (int n = 0; n < 3000; ++n) {
            QString text;
            // From 0 to 11 characters, so empty texts occur among the random ones too.
            const int length = static_cast<int>(random() % 12);
            for (int i = 0; i < length; ++i) {
                // Whole characters: a surrogate pair is taken together.
                qsizetype at = static_cast<qsizetype>(random() % alphabet.size());
                // If the draw falls on the second half of a pair, it steps back to the first half,
                // and the next line then takes both. The alphabet is made of whole characters, so
                // there is a first half to step to.
                if (alphabet[at].isLowSurrogate()) --at;
                text += alphabet.mid(at, alphabet[at].isHighSurrogate() ? 2 : 1);
            }
            texts.push_back(text);
        }
        for (const QString& text : texts) {
            // Stops at the first difference and prints the text that caused it, instead of
            // reporting thousands of follow-up failures.
            ASSERT_EQ(converter.replaceLegacySequences(text), expected(text)) << text.toStdString();
        }
    }
}

// The inputs are already Unicode but in the order of typing, as they stand after the sequences are
// replaced. The converter is passed along because its table says which characters are consonants
// and which signs are typed before them.
TEST(ReorderLegacyVowelSigns, MovesSignsIntoLogicalOrder) {
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    // In the first case the sign "ে" stands before the cluster "ক্ষ" and "া" behind it; the first
    // moves over the whole cluster and joins the second as "ো". A sign with a blank or nothing
    // behind it has no consonant to move over and stays where it is. The reph, typed last, moves
    // back before its consonant, past a vowel sign if there is one.
    const std::vector<Case> cases = {
        {"e_kar_before_a_cluster_joins_the_aa_kar", QStringLiteral("েক্ষা"), QStringLiteral("ক্ষো")},
        {"i_kar_goes_after_its_consonant", QStringLiteral("িক"), QStringLiteral("কি")},
        {"prekar_before_a_blank_stays", QStringLiteral("ে ক"), QStringLiteral("ে ক")},
        {"prekar_at_the_end_stays", QStringLiteral("কে"), QStringLiteral("কে")},
        {"reph_goes_before_its_consonant", QStringLiteral("মতর্"), QStringLiteral("মর্ত")},
        {"reph_goes_before_consonant_and_vowel_sign", QStringLiteral("কার্"), QStringLiteral("র্কা")},
        {"chandrabindu_goes_after_the_vowel_sign", QStringLiteral("কঁা"), QStringLiteral("কাঁ")},
        {"vowel_sign_before_a_hasant_goes_after_the_next_letter", QStringLiteral("কা্ষ"),
         QStringLiteral("ক্ষা")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reorderLegacyVowelSigns(smallConverter(), c.in), c.out);
    }
    // Five characters go in and four come out: "ক", "্", "ষ" and "ো". Had the two vowel signs been
    // put side by side without joining, the text would look alike on screen but count five.
    EXPECT_EQ(reorderLegacyVowelSigns(smallConverter(), QStringLiteral("েক্ষা")).size(), 4);
}

// Runs replacement and reordering together, as the program does, first on the small table and then
// on real words with the program's table.
TEST(LegacyBanglaConverter, ConvertsWholeTexts) {
    struct Case {
        const char* name;
        // Points to one of the shared converters, which live until the program ends.
        const LegacyBanglaConverter* converter;
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {"standalone_a_and_aa_kar_read_as_aa", &smallConverter(), QStringLiteral("AvK"),
         QStringLiteral("আক")},
        {"prekar_moves_after_mapping", &smallConverter(), QStringLiteral("eK&lv"),
         QStringLiteral("ক্ষো")},
        {"asset_amar", &assetConverter(), QStringLiteral("Avgvi"), QStringLiteral("আমার")},
        {"asset_mouza_with_au_kar", &assetConverter(), QString::fromUtf8("\u2021g\u0160Rv"),
         QStringLiteral("মৌজা")},
        {"asset_khatian", &assetConverter(), QStringLiteral("LwZqvb"),
         QString::fromUtf8("খতি\u09dfান")},
        {"asset_court_with_reph", &assetConverter(), QString::fromUtf8("\u2021KvU\u00a9"),
         QStringLiteral("কোর্ট")},
        {"asset_pra_fola_and_digits", &assetConverter(), QString::fromUtf8("c\u00d6vqv 45"),
         QString::fromUtf8("প্রা\u09dfা ৪৫")},
        {"asset_keeps_what_it_does_not_know", &assetConverter(), QStringLiteral("(K) - 1.5"),
         QStringLiteral("(ক) - ১.৫")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.converter->convert(c.in), c.out);
    }
}

TEST(ConvertLegacyCadTextsWith, ConvertsOnlyMarkedLegacyTexts) {
    // The list holds one record for each reason to convert or to leave alone. Among those left
    // alone are a text that already contains Bengali, an MTEXT, a text with no font mark or a null
    // one, a null text, and an entry that is not an object.
    Json list = Json::parse(R"({"OBJECTS": [
        {"object": "TEXT", "text_value": "AvK", "quillmarkLegacyFont": "sutonnymj.ttf"},
        {"object": "TEXT", "text_value": "AvK আ", "quillmarkLegacyFont": "sutonnymj.ttf"},
        {"object": "MTEXT", "text": "AvK", "quillmarkLegacyFont": "sutonnymj.ttf"},
        {"object": "TEXT", "text_value": "AvK"},
        {"object": "TEXT", "text_value": "AvK", "quillmarkLegacyFont": null},
        {"object": "ATTRIB", "text_value": 12, "quillmarkLegacyFont": "bijoy"},
        {"object": "TEXT", "text_value": null, "quillmarkLegacyFont": "bijoy"},
        "not a record"
    ]})");
    // Copied first, because the conversion works on the list in place and the untouched records
    // need something to be compared with.
    const Json before = list;
    convertLegacyCadTextsWith(list, smallConverter());
    const Json& objects = list["OBJECTS"];
    EXPECT_EQ(objects[0]["quillmarkUnicode"], "আক");
    EXPECT_EQ(objects[0]["quillmarkOriginalFont"], "sutonnymj.ttf");
    // The typed text is kept; the Unicode form is added beside it under a key of its own.
    EXPECT_EQ(objects[0]["text_value"], "AvK");
    // A number in place of a text is converted as its written form. The small table has no digits,
    // so "12" stays "12".
    EXPECT_EQ(objects[5]["quillmarkUnicode"], "12");
    EXPECT_EQ(objects[5]["quillmarkOriginalFont"], "bijoy");
    for (int untouched : {1, 2, 3, 4, 6, 7}) {
        SCOPED_TRACE(untouched);
        EXPECT_EQ(objects[untouched], before["OBJECTS"][untouched]);
    }
}

// Puts a counting loader in the place of the real one, so the tests can see how often the table is
// asked for and can make the load fail.
class LegacyLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureCoreApp();
        // The loader keeps `this`, so it must not outlive the fixture; TearDown takes it out
        // again. It looks at failure_ when it is called, so a test may still set the failure after
        // SetUp.
        setLegacyTableLoader([this] {
            ++loads_;
            if (failure_) {
                return framework::Future<std::string>::failed(std::make_exception_ptr(*failure_));
            }
            return framework::readyFuture(smallTable().dump());
        });
    }
    // An empty loader removes the one that refers to this fixture, before the fixture is
    // destroyed.
    void TearDown() override { setLegacyTableLoader({}); }

    // Waits for the conversion by running the event loop, so the future returned has completed and
    // its value or error can be read at once. EXPECT is used because gtest's ASSERT macros need a
    // function that returns void.
    framework::Future<CadObjectList> convert(const Json& list) {
        auto converted = convertLegacyCadTexts(list);
        EXPECT_TRUE(pumpUntil([&] { return converted.isCompleted(); }));
        return converted;
    }

    // A drawing with one marked text. An empty text gives the case of a record that is marked but
    // has nothing to convert.
    static Json oneText(const char* text) {
        Json list;
        list["OBJECTS"] = Json::array();
        list["OBJECTS"].push_back(
            {{"object", "TEXT"}, {"text_value", text}, {"quillmarkLegacyFont", "sutonnymj"}});
        return list;
    }

    // Counts the calls of the loader, successful or not.
    int loads_ = 0;
    // Unset, the load succeeds with the small table; set, each load fails with a copy of this
    // error.
    std::optional<std::runtime_error> failure_;
};

TEST_F(LegacyLoading, TheTableIsLoadedOnceAndOnlyWhenAMarkedTextNeedsIt) {
    // Two records that must not cause a load: one is marked but empty, the other has
    // legacy-looking text and no mark.
    Json nothingToDo = oneText("");
    nothingToDo["OBJECTS"].push_back({{"object", "TEXT"}, {"text_value", "AvK"}});
    const auto untouched = convert(nothingToDo);
    ASSERT_FALSE(untouched.hasError());
    EXPECT_EQ(untouched.value(), nothingToDo);
    EXPECT_EQ(loads_, 0);

    const auto first = convert(oneText("AvK"));
    // Served from the table the first conversion loaded, which the count of 1 below confirms.
    const auto second = convert(oneText("K"));
    ASSERT_FALSE(first.hasError());
    ASSERT_FALSE(second.hasError());
    EXPECT_EQ(first.value()["OBJECTS"][0]["quillmarkUnicode"], "আক");
    EXPECT_EQ(second.value()["OBJECTS"][0]["quillmarkUnicode"], "ক");
    EXPECT_EQ(loads_, 1);
}

// The outcome of the load is kept even when it is a failure: the second conversion fails as well,
// yet the loader has run once, so there is no second attempt.
TEST_F(LegacyLoading, AFailedLoadFailsEveryConversionThatNeedsTheTable) {
    failure_ = std::runtime_error("the asset is missing");
    const auto first = convert(oneText("AvK"));
    const auto second = convert(oneText("K"));
    EXPECT_TRUE(first.hasError());
    EXPECT_TRUE(second.hasError());
    EXPECT_EQ(loads_, 1);
    // A drawing without legacy texts still opens.
    EXPECT_FALSE(convert(oneText("")).hasError());
}

TEST_F(LegacyLoading, AMissingNativeSideLeavesTheTextsAsTyped) {
    // Replaces the loader from SetUp for this test. This error type is treated differently from
    // the runtime_error above: the conversion completes without error and hands back the list
    // unchanged.
    setLegacyTableLoader([] {
        return framework::Future<std::string>::failed(
            std::make_exception_ptr(storage::MissingNativeMethodError("no handler")));
    });
    const Json list = oneText("AvK");
    const auto converted = convert(list);
    ASSERT_FALSE(converted.hasError());
    EXPECT_EQ(converted.value(), list);
}

// Follows a file through the whole path, from its bytes to the decoded drawing with the converted
// text, using the program's own table instead of a test loader.
TEST(DecodeCadFile, AddsTheUnicodeFormOfLegacyTexts) {
    testing::ensureCoreApp();
    // The table is looked for below the assets path, so pointing that at the source root lets the
    // real file be found. This has to be set before decoding starts.
    appHost().assetsPath = sourceDir();
    setLegacyTableLoader({});
    storage::PickedFile file;
    file.name = "mouza.dxf";
    const std::string bytes = readText(sourceDir() + "/tests/app/cad/fixtures/legacy_texts.dxf");
    // readText gives an empty string for a missing file, so this separates a missing fixture from
    // a decoding failure.
    ASSERT_FALSE(bytes.empty());
    file.bytes.assign(bytes.begin(), bytes.end());
    const auto decoded = decodeCadFile(file);
    ASSERT_TRUE(pumpUntil([&] { return decoded.isCompleted(); }));
    ASSERT_FALSE(decoded.hasError());
    std::vector<Json> texts;
    // The decoder answers the compact drawing; the texts are converted in it.
    ASSERT_TRUE(decoded.value());
    const Json list = decoded.value()->toObjectList();
    for (const Json& record : list["OBJECTS"]) {
        // A record names its kind under "entity" or under "object"; the inner lookup supplies the
        // second when the first is absent.
        const std::string kind = record.value("entity", record.value("object", ""));
        if (kind == "TEXT" || kind == "MTEXT") texts.push_back(record);
    }
    // An assertion, because the lines below index the texts. The first is the one in a legacy
    // font; the others must come through without a Unicode form.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]["quillmarkUnicode"], "মৌজা: খতি\u09dfান নং ১২৩");
    EXPECT_EQ(texts[0]["quillmarkOriginalFont"], "sutonnymj.ttf");
    EXPECT_EQ(texts[0]["text_value"], "\u2021g\u0160Rv: LwZqvb bs 123");
    for (std::size_t i = 1; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(texts[i].contains("quillmarkUnicode"));
    }
    // The host is shared by the whole process, so the path is emptied for the tests that follow.
    appHost().assetsPath.clear();
}

// A drawing lettered in a legacy font is mostly texts: the reader holds them packed like any
// other text, each noted for the conversion, which unpacks, converts and packs it again.
TEST(ConvertLegacyCadTextsWith, TheDecodedDrawingsPackedLegacyTextsAreConvertedInPlace) {
    // Its layer, style and model space are in its tables, so no text waits for a fix-up.
    const std::string bytes =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
        "0\nSECTION\n2\nTABLES\n"
        "0\nTABLE\n2\nLAYER\n0\nLAYER\n5\n10\n2\n0\n70\n0\n62\n7\n0\nENDTAB\n"
        "0\nTABLE\n2\nSTYLE\n0\nSTYLE\n5\n11\n2\nBangla\n70\n0\n40\n0\n41\n1\n3\n"
        "SutonnyMJ.ttf\n0\nENDTAB\n"
        "0\nTABLE\n2\nBLOCK_RECORD\n0\nBLOCK_RECORD\n5\n1F\n2\n*Model_Space\n0\nENDTAB\n"
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nTEXT\n5\n20\n330\n1F\n8\n0\n10\n0\n20\n0\n40\n2.5\n7\nBangla\n1\nAvgvi\n"
        "0\nTEXT\n5\n21\n330\n1F\n8\n0\n10\n0\n20\n5\n40\n2.5\n7\nBangla\n1\nAvgvi Rwg\n"
        "0\nTEXT\n5\n22\n330\n1F\n8\n0\n10\n0\n20\n10\n40\n2.5\n1\nRampur\n"
        "0\nENDSEC\n0\nEOF\n";
    DxfDrawing drawing = readDxfDrawing(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // Two of the three texts use the style with the legacy font file. "Rampur" names no style and
    // is not noted, so the conversion will not look at it.
    ASSERT_EQ(drawing.legacyTexts.size(), 2u);
    for (const std::size_t index : drawing.legacyTexts) {
        // A packed record is held as a binary JSON value, so is_binary() tells it from a map.
        // Checked before the conversion, to be sure the packed route is the one tested.
        EXPECT_TRUE(drawing.records[index].is_binary()) << "record " << index << " held as a map";
    }
    convertLegacyCadTextsWith(drawing, assetConverter());
    int converted = 0;
    for (const std::size_t index : drawing.legacyTexts) {
        // Looked at before mapRecord() asks for the record as a map, so it shows the form the
        // conversion left behind.
        EXPECT_TRUE(drawing.records[index].is_binary()) << "record " << index << " left unpacked";
        const Json& record = drawing.mapRecord(index);
        if (record.contains("quillmarkUnicode")) ++converted;
    }
    EXPECT_EQ(converted, 2);
    // The list made of the drawing gives the converted texts, as the unpacked maps had them.
    const Json list = std::move(drawing).toObjectList();
    std::vector<std::string> unicode;
    for (const Json& record : list["OBJECTS"]) {
        if (record.contains("quillmarkUnicode")) unicode.push_back(record["quillmarkUnicode"]);
    }
    EXPECT_EQ(unicode, (std::vector<std::string>{"আমার", "আমার জমি"}));
}

// A packed text is converted in its bytes: each ends as the same bytes as its map converted on
// the object list and packed, whether it is converted or not, for records of every sort the
// conversion tells apart (and those it leaves to the map, whose bytes it cannot judge).
TEST(ConvertLegacyCadTextsWith, APackedTextEndsAsItsMapConvertedAndPacked) {
    // A text with the full set of keys that a read drawing gives, with numbers, handles and a
    // nested object around the two keys the conversion cares about. The shorter records below vary
    // just those two.
    const Json reader = Json::parse(R"({"entity": "TEXT", "handle": [0, 2, 32],
        "ownerhandle": [4, 2, 31, 31], "entmode": 0, "layer": [5, 2, 16, 16],
        "color": {"index": 256}, "ins_pt": [500123.25, 2500000.5], "elevation": 0.0,
        "height": 2.5, "rotation": 0.0, "width_factor": 1.0, "oblique_angle": 0.0,
        "generation": 0, "horiz_alignment": 0, "vert_alignment": 0, "text_value": "AvK Km",
        "style": [5, 2, 17, 17], "quillmarkLegacyFont": "sutonnymj.ttf"})");
    // The checks at the end pick records 0, 2 and 10 by position, so new ones belong at the end.
    // Key order varies on purpose, with the font before or after the text, and the last record is
    // an array, not an object.
    const Json records[] = {
        reader,
        Json::parse(R"({"entity": "TEXT", "text_value": "AvK", "quillmarkLegacyFont": "bijoy"})"),
        Json::parse(R"({"quillmarkLegacyFont": "bijoy", "text_value": "XYv"})"),
        Json::parse(R"({"text_value": "AvK আ", "quillmarkLegacyFont": "bijoy"})"),
        Json::parse(R"({"text_value": "", "quillmarkLegacyFont": "bijoy"})"),
        Json::parse(R"({"text_value": "AvK", "quillmarkLegacyFont": null})"),
        Json::parse(R"({"text_value": "AvK"})"),
        Json::parse(R"({"text_value": 12, "quillmarkLegacyFont": "bijoy"})"),
        Json::parse(R"({"text_value": null, "quillmarkLegacyFont": "bijoy"})"),
        Json::parse(R"({"entity": "MTEXT", "text": "AvK", "quillmarkLegacyFont": "bijoy"})"),
        Json::parse(R"({"text_value": "AvK", "quillmarkLegacyFont": ["bijoy", 7]})"),
        Json::parse(R"({"text_value": "AvK", "quillmarkUnicode": "old",
                        "quillmarkLegacyFont": "bijoy"})"),
        Json::parse(R"({"text_value": "AvK", "quillmarkLegacyFont": "bijoy",
                        "quillmarkOriginalFont": "old"})"),
        Json::array({"AvK", "bijoy"}),
    };
    DxfDrawing drawing;
    Json list = Json::object();
    list["OBJECTS"] = Json::array();
    for (const Json& record : records) {
        // The index is taken before the record is added, so it is the place the record is about to
        // get. Every record is noted, including those without a mark, so the conversion itself has
        // to tell them apart.
        drawing.legacyTexts.push_back(drawing.records.size());
        // The same record goes packed into the drawing and as a map into the list, giving both
        // routes the same start.
        drawing.records.push_back(Json::binary(packCadRecord(record)));
        list["OBJECTS"].push_back(record);
    }
    // The two routes under comparison: the packed bytes in the drawing, and the maps in the list.
    convertLegacyCadTextsWith(drawing, smallConverter());
    convertLegacyCadTextsWith(list, smallConverter());
    ASSERT_EQ(drawing.records.size(), std::size(records));
    for (std::size_t i = 0; i < std::size(records); ++i) {
        SCOPED_TRACE(records[i].dump());
        // Asserted first because get_binary() throws when the value is not binary.
        ASSERT_TRUE(drawing.records[i].is_binary());
        // Comparing the bytes, not the unpacked values, also holds the packed route to the same
        // key order and the same stored form of each value.
        EXPECT_EQ(drawing.records[i].get_binary(),
                  Json::binary_t(packCadRecord(list["OBJECTS"][i])));
    }
    // Those the table converts have their Unicode form, after the others.
    EXPECT_EQ(unpackCadRecord(drawing.records[0].get_binary())["quillmarkUnicode"], "আক কম");
    // In this record the font comes before the text. The added keys still go to the end with the
    // original font last, so back() is "bijoy".
    EXPECT_EQ(unpackCadRecord(drawing.records[2].get_binary()).back(), "bijoy");
    // A font mark that is a list is carried over as it is, not turned into text.
    EXPECT_EQ(unpackCadRecord(drawing.records[10].get_binary())["quillmarkOriginalFont"],
              Json::parse(R"(["bijoy", 7])"));
}

}  // namespace
}  // namespace quillmark::cad
