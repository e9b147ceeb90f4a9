/*
 * Checks the conversions between UTF-16 paths and file URIs, and the helpers that split, shorten
 * and sanitise paths and names. Percent coding works on UTF-8 bytes and is tested alone first,
 * then through pathToFileUri and fileUriToPath, which must undo each other for absolute paths.
 * Refused input comes back as an empty optional. Most tests are tables of input and expected
 * output, and print the input on failure so that the bad row can be found.
 */
#include "plugin/files/file_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <optional>

#include "plugin/core/channel_arguments.h"

namespace quillmark {
namespace {

// A std::u16string cannot be streamed into a gtest message, so failing inputs are printed as
// UTF-8.
std::string utf8(const std::u16string& text) {
    return wideToUtf8(text);
}

TEST(PercentEncode, KeepsUnreservedAndDelimitersAndEscapesTheRestInUpperCase) {
    EXPECT_EQ(percentEncode("azAZ09-._~!$&'()*+,;=:@/"), "azAZ09-._~!$&'()*+,;=:@/");
    // The explicit length 7 keeps the NUL and the two brackets after it; taken from the bare
    // literal, the string would end at '#'.
    EXPECT_EQ(percentEncode(std::string(" %?#\0[]", 7)), "%20%25%3F%23%00%5B%5D");
    EXPECT_EQ(percentEncode("\xE0\xA6\x9C"), "%E0%A6%9C");
}

// Hex digits are accepted in either case. A NUL escape decodes normally at this level;
// fileUriToPath is the one that refuses it, because a path cannot hold a NUL.
TEST(PercentDecode, DecodesEscapesAndRefusesBrokenOnes) {
    const struct {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"a%20b", "a b"},       {"%e0%A6%9c", "\xE0\xA6\x9C"}, {"%00", std::string(1, '\0')},
        {"plain", "plain"},     {"a%2", std::nullopt},         {"a%", std::nullopt},
        {"a%zz", std::nullopt}, {"%g0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
}

TEST(PathToFileUri, BuildsAbsoluteEncodedUris) {
    // A raw '#' would start the fragment and cut the name short, so it has to become %23.
    EXPECT_EQ(pathToFileUri(u"/maps/a b#1.pdf"), "file:///maps/a%20b%231.pdf");
    EXPECT_EQ(pathToFileUri(u"/\u099C\u09AE\u09BF.pdf"), "file:///%E0%A6%9C%E0%A6%AE%E0%A6%BF.pdf");
    // A relative path is taken against the current folder rather than read as a host name.
    EXPECT_EQ(pathToFileUri(u"a.pdf"),
              pathToFileUri(QDir::current().absoluteFilePath("a.pdf").toStdU16String()));
}

TEST(FileUriToPath, AcceptsLocalFormsAndRefusesTheRest) {
    const struct {
        const char* in;
        std::optional<std::u16string> out;
    } cases[] = {
        {"file:///maps/a%20b.pdf", u"/maps/a b.pdf"},
        {"FILE:///maps/x", u"/maps/x"},
        {"file://localhost/maps/x", u"/maps/x"},
        {"file://LOCALHOST/maps/x", u"/maps/x"},
        {"file:/maps/x", u"/maps/x"},
        {"file:///maps/x?y#z", u"/maps/x"},
        {"file:///", u"/"},
        {"file://localhost", u"/"},
        {"file:///%E0%A6%9C.pdf", u"/\u099C.pdf"},
        {"/maps/a b.pdf", u"/maps/a b.pdf"},
        {"file://server/share/a.pdf", std::nullopt},
        {"file:maps/x", std::nullopt},
        {"file:///maps/a%2", std::nullopt},
        {"file:///maps/a%zz", std::nullopt},
        {"file:///maps/a%00.pdf", std::nullopt},
        {"maps/a.pdf", std::nullopt},
        {"", std::nullopt},
        {"http://example/a.pdf", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fileUriToPath(c.in), c.out) << c.in;
}

// The names hold characters with a meaning in URIs (#, ?, %) and U+1F600, which is two UTF-16
// units but four UTF-8 bytes.
TEST(FileUriToPath, RoundTripsEveryAbsolutePath) {
    const std::u16string paths[] = {
        u"/",           u"/maps/a b#1?.pdf",  u"/\u099C\u09AE\u09BF/\u09A8\u0995\u09B6\u09BE.qmk",
        u"/x/100%.pdf", u"/x/\U0001F600.png", u"/with:colon;and=equals@at"};
    for (const std::u16string& path : paths) {
        EXPECT_EQ(fileUriToPath(pathToFileUri(path)), path) << utf8(path);
    }
}

TEST(PathParts, ParentAndBaseName) {
    EXPECT_EQ(parentDirectory(u"/maps/a.pdf"), u"/maps");
    EXPECT_EQ(parentDirectory(u"/a.pdf"), u"/");
    // The root is its own parent, so a loop that walks upwards must stop when the path no longer
    // changes.
    EXPECT_EQ(parentDirectory(u"/"), u"/");
    EXPECT_EQ(parentDirectory(u"/maps/sub/"), u"/maps");
    EXPECT_EQ(baseName(u"/maps/a.pdf"), u"a.pdf");
    EXPECT_EQ(baseName(u"a.pdf"), u"a.pdf");
    // A trailing slash counts here and gives an empty name, whereas parentDirectory above ignores
    // it.
    EXPECT_EQ(baseName(u"/maps/"), u"");
    EXPECT_TRUE(samePath(u"/maps/./a.pdf", u"/maps//a.pdf"));
    EXPECT_FALSE(samePath(u"/maps/a.pdf", u"/maps/A.pdf"));
}

TEST(FriendlyPath, ReplacesTheUsersFoldersByShortLabels) {
    const std::u16string home = QDir::homePath().toStdU16String();
    const std::u16string user = baseName(home);
    // With an empty user name the expected labels below would start with a slash and look like
    // absolute paths.
    ASSERT_FALSE(user.empty());
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {home + u"/Documents/Maps/a.qmk", u"Documents/Maps/a.qmk"},
        {home + u"/Documents", u"Documents"},
        {home + u"/Downloads/a.pdf", u"Downloads/a.pdf"},
        {home + u"/Desktop/a.pdf", u"Desktop/a.pdf"},
        {home + u"/Other/a.pdf", user + u"/Other/a.pdf"},
        // Only whole folder names count.
        {home + u"/DocumentsOld/a.pdf", user + u"/DocumentsOld/a.pdf"},
        {home + u"x/a.pdf", home + u"x/a.pdf"},
        {u"/srv/a.pdf", u"/srv/a.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(friendlyPath(c.in), c.out) << utf8(c.in);
}

TEST(SanitizeFileName, MakesNamesSafeOnEveryFileSystem) {
    const std::u16string long300(300, u'a');
    // Device names are matched in any case on the part before the first dot, so com1.tar.gz is
    // caught but COM10 is not. Names are cut to 180 units with a short extension kept: 176 letters
    // plus ".pdf". An extension of 19 characters after the dot is given up instead.
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"a:b*c", u"a_b_c"},
        {u"a/b\\c?d\"e<f>g|h\u0001", u"a_b_c_d_e_f_g_h_"},
        {u"  x. .", u"x"},
        {u"...", u"fallback"},
        {u"", u"fallback"},
        {u"nul.txt", u"_nul.txt"},
        {u"con", u"_con"},
        {u"LPT9", u"_LPT9"},
        {u"com1.tar.gz", u"_com1.tar.gz"},
        {u"COM0", u"COM0"},
        {u"COM10", u"COM10"},
        {u"LPT", u"LPT"},
        {u"\u099C\u09AE\u09BF.pdf", u"\u099C\u09AE\u09BF.pdf"},
        {long300 + u".pdf", std::u16string(176, u'a') + u".pdf"},
        {long300 + u"." + std::u16string(19, u'x'), std::u16string(180, u'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitizeFileName(c.in, u"fallback"), c.out) << utf8(c.in);
    }
}

TEST(SanitizeFileName, LongNonLatinNamesFitTheFileSystemsByteLimit) {
    // 200 Bengali letters are 600 UTF-8 bytes; most file systems allow 255 per name.
    const std::u16string name = std::u16string(200, u'\u0995') + u".pdf";
    const std::u16string safe = sanitizeFileName(name, u"file");
    EXPECT_LE(wideToUtf8(safe).size(), 240u);
    // 78 letters of 3 bytes plus 4 for ".pdf" make 238 bytes; a 79th letter would make 241 and
    // pass the limit of 240.
    EXPECT_EQ(safe, std::u16string(78, u'\u0995') + u".pdf");

    // A pair of surrogates is never cut in half.
    const std::u16string emoji = u"\U0001F600";
    std::u16string many;
    for (int i = 0; i < 100; ++i) many += emoji;
    const std::u16string cut = sanitizeFileName(many, u"file");
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.size() % 2, 0u);
    // An even length could also come from a half pair at each end. A lone surrogate has no valid
    // UTF-8 form, so the round trip covers that case.
    EXPECT_EQ(utf8ToWide(wideToUtf8(cut)), cut);
}

}  // namespace
}  // namespace quillmark
