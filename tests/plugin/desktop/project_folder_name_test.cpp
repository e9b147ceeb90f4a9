// Project folder names made from a project's name and identity, and the folder form that decides
// whether deleting a document takes its whole folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plugin/core/channel_arguments.h"
#include "plugin/desktop/project_documents.h"

namespace quillmark {
namespace {

// Exactly 32 lower-case hex digits, the form whose first eight digits (01234567) become the suffix
// without hashing.
const std::string kIdentity32 = "0123456789abcdef0123456789abcdef";

// An absent name or identity is std::nullopt, kept apart from a blank one. An empty folder has two
// meanings: with an empty error it stands for the storage folder itself, with an error text there
// is no usable name.
struct NameCase {
    const char* label;
    std::optional<std::u16string> name;
    std::optional<std::u16string> identity;
    std::u16string folder;  // expected; empty: the storage folder itself
    std::string error;
};

std::u16string wide(const std::string& text) {
    return utf8ToWide(text);
}

TEST(ProjectFolderName, CleansTheNameAndTakesTheSuffixFromTheIdentity) {
    // "abc" is not 32 hex digits, so the suffix comes from hashing it.
    const std::u16string hashOfAbc = u"ba7816bf";  // SHA-256("abc") begins ba 78 16 bf
    const std::u16string longName(150, u'x');
    // Trimming comes before replacement: "  a/b  " becomes "a/b" and then "a_b", with no
    // underscores for the outer spaces. A blank name or identity, U+3000 included, selects the
    // storage folder without an error, while a name of control characters alone is refused.
    const NameCase cases[] = {
        {"32 hex digits give their first 8", u"  a/b  ", wide(kIdentity32), u"a_b-01234567", ""},
        {"every forbidden character becomes _", u"p\\q:r*s?t\"u<v>w|", wide(kIdentity32),
         u"p_q_r_s_t_u_v_w_-01234567", ""},
        {"upper-case hex is hashed", u"Plot", u"0123456789ABCDEF0123456789ABCDEF",
         u"Plot-" + wide(*shortIdentityHash("0123456789ABCDEF0123456789ABCDEF")), ""},
        {"another identity is hashed", u"Plot", u"abc", u"Plot-" + hashOfAbc, ""},
        {"names are cut to 100 units", longName, u"abc",
         std::u16string(100, u'x') + u"-" + hashOfAbc, ""},
        {"control characters inside become _", u"\ta\u0001b\n", u"abc", u"a_b-" + hashOfAbc, ""},
        {"no identity: storage folder", u"Plot", std::nullopt, u"", ""},
        {"no name: storage folder", std::nullopt, u"abc", u"", ""},
        {"blank identity: storage folder", u"Plot", u" \t", u"", ""},
        {"blank name: storage folder", u"\u3000 ", u"abc", u"", ""},
        {"identity of 129 units", u"Plot", std::u16string(129, u'a'), u"",
         "Invalid project identity"},
        {"name of only forbidden-free control text", u"\u0001\u0002", u"abc", u"",
         "Invalid project name"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        const ProjectFolderName result = projectFolderName(c.name, c.identity);
        // Both sides are turned into UTF-8 so that a failure prints as readable text.
        EXPECT_EQ(wideToUtf8(result.name), wideToUtf8(c.folder));
        EXPECT_EQ(result.error, c.error);
    }
}

// This is the upper edge of the allowed length; the table above has 129 units refused.
TEST(ProjectFolderName, AnIdentityOf128UnitsIsAccepted) {
    const ProjectFolderName result = projectFolderName(u"Plot", std::u16string(128, u'a'));
    EXPECT_TRUE(result.error.empty());
    // "Plot" is 4 units, the hyphen 1 and the hash 8, so 13 in all: the long identity adds nothing
    // to the length.
    EXPECT_EQ(result.name.size(), 4u + 1u + 8u);
}

TEST(ProjectFolderName, CuttingNeverSplitsACharacterOutsideTheBasicPlane) {
    // 99 units and then a character of two units across the 100-unit limit.
    const std::u16string name = std::u16string(99, u'x') + u"\U0001F600" + u"tail";
    // A plain cut at 100 units would keep the first half of the surrogate pair and leave invalid
    // UTF-16. The whole character is dropped instead, so 99 units remain.
    const ProjectFolderName result = projectFolderName(name, u"abc");
    ASSERT_TRUE(result.error.empty());
    // The 9 units taken off are the hyphen and the eight hex digits: 108 - 9 = 99.
    EXPECT_EQ(result.name.substr(0, result.name.size() - 9), std::u16string(99, u'x'));
}

TEST(ShortIdentityHash, IsTheFirstFourBytesOfTheDigestInLowerCaseHex) {
    EXPECT_EQ(shortIdentityHash("abc"), "ba7816bf");
    EXPECT_EQ(shortIdentityHash(""), "e3b0c442");  // SHA-256 of nothing begins e3 b0 c4 42
}

TEST(ProjectFolderForm, NeedsAHyphenAndEightLowerCaseHexDigitsAtTheEnd) {
    struct Case {
        const char16_t* name;
        bool form;
    };
    // The last nine units decide, and something must stand before them: "a-0123abcd" passes but
    // "-0123abcd" does not. "Exports" has to fail, or deleting a document there would count as
    // deleting a project folder.
    const Case cases[] = {
        {u"a-0123abcd", true},      {u"-0123abcd", false},     {u"plot-0123ABCD", false},
        {u"plot-0123abcg", false},  {u"plot_0123abcd", false}, {u"Exports", false},
        {u"plot-0123abcd-", false}, {u"x y-ffffffff", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasProjectFolderForm(c.name), c.form) << wideToUtf8(c.name);
    }
}

TEST(IgnoringCase, ComparesBeyondAsciiAndNeverPastTheText) {
    EXPECT_TRUE(startsWithIgnoringCase(u"PrimerMeasure-x", u"primermeasure-"));
    EXPECT_TRUE(endsWithIgnoringCase(u"plot.QMK", u".qmk"));
    // É and é differ only in case but lie outside ASCII, so folding only A to Z would fail here.
    EXPECT_TRUE(endsWithIgnoringCase(u"\u00C9T\u00C9.qmk", u"\u00E9t\u00E9.QMK"));
    // The text has 3 units and the suffix 4, so the answer must be false without reading before
    // the start of the text.
    EXPECT_FALSE(endsWithIgnoringCase(u"qmk", u".qmk"));
    EXPECT_FALSE(startsWithIgnoringCase(u"pri", u"primer"));
}

}  // namespace
}  // namespace quillmark
