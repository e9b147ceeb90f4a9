// The reference's rules on its data: the quick conversion, the search and the tool links.
#include "calculators/formula/formula_data.h"

#include <gtest/gtest.h>

#include <set>

#include "calculators/formula/formula_figures.h"

using namespace quillmark;

namespace {

// Joins each result as "unit=value" in the order returned. The unit is an index: 0 is শতাংশ, 1
// কাঠা, 2 বিঘা and 3 একর. The given unit is left out of its own results, which is why the lists
// have five entries.
QStringList conversionTexts(const QString& amount, int unit) {
    QStringList out;
    for (const QuickConversion& c : quickConversions(amount, unit)) out << c.unit + "=" + c.value;
    return out;
}

TEST(QuickConversionTest, OneShotangshoInTheOtherUnits) {
    // 435.6 square feet / 720 = 0.605 katha, and 435.6 / 14400 = 0.03025, shown as ০.০৩০. Land
    // units carry three decimals, square feet and square metres two.
    EXPECT_EQ(
        conversionTexts(QStringLiteral("১"), 0),
        (QStringList{"কাঠা=০.৬০৫", "বিঘা=০.০৩০", "একর=০.০১০", "বর্গফুট=৪৩৫.৬০", "বর্গমিটার=৪০.৪৭"}));
}

TEST(QuickConversionTest, FromAnotherUnitWithGroupsAndADanda) {
    // Two bigha are 2 × 14400 = 28800 square feet, and 28800 / 435.6 = 66.116. Thousands are
    // grouped with commas.
    EXPECT_EQ(conversionTexts(QStringLiteral("২"), 2),
              (QStringList{"শতাংশ=৬৬.১১৬", "কাঠা=৪০.০০০", "একর=০.৬৬১", "বর্গফুট=২৮,৮০০.০০",
                           "বর্গমিটার=২,৬৭৫.৬১"}));
    // The danda is taken as a decimal point: 1.5 acres make 150 shotangsho.
    EXPECT_EQ(conversionTexts(QStringLiteral("১।৫"), 3).first(), QStringLiteral("শতাংশ=১৫০.০০০"));
}

TEST(QuickConversionTest, EmptyOrUnreadableAmountGivesZeros) {
    // Zeros keep the decimals of their unit, so the layout of the results does not change.
    const QStringList zeros = {"শতাংশ=০.০০০", "বিঘা=০.০০০", "একর=০.০০০", "বর্গফুট=০.০০",
                               "বর্গমিটার=০.০০"};
    EXPECT_EQ(conversionTexts(QString(), 1), zeros);
    EXPECT_EQ(conversionTexts(QStringLiteral("abc"), 1), zeros);
}

// The topics are listed in page order, because the test compares ordered lists.
struct SearchCase {
    const char* search;
    std::vector<const char*> topics;
    bool tools;
};

class FormulaSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FormulaSearchTest, KeepsTheMatchingSections) {
    const QString search = QString::fromUtf8(GetParam().search);
    QStringList matched;
    for (const FormulaTopic& topic : formulaTopics()) {
        if (topicMatchesSearch(topic, search)) matched << topic.id;
    }
    QStringList expected;
    for (const char* id : GetParam().topics) expected << QString::fromUtf8(id);
    EXPECT_EQ(matched, expected);
    // The tools section is not one of formulaTopics(), so it has a check of its own.
    EXPECT_EQ(toolsSectionMatchesSearch(search), GetParam().tools);
}

const std::vector<const char*> kAllTopics = {"units", "average-error", "triangle", "trapezium",
                                             "rect",  "para",          "circle",   "field"};

// A blank search filters nothing. Otherwise the text is trimmed and compared without regard to
// case, and a hit in keywords, a link title, a row's note or a row's formula is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaSearchTest,
    ::testing::Values(SearchCase{"", kAllTopics, true}, SearchCase{"   ", kAllTopics, true},
                      SearchCase{"কাঠা", {"units"}, false}, SearchCase{"  কাঠা ", {"units"}, false},
                      SearchCase{"Heron", {"triangle"}, false},  // lower-cased keywords
                      SearchCase{"DIAGONAL", {"average-error"}, false},
                      SearchCase{"tools", {}, true}, SearchCase{"TOOLS", {}, true},
                      SearchCase{"হিস্যা", {}, true},             // the tools keywords
                      SearchCase{"অনুপাত", {}, true},             // a link's title
                      SearchCase{"ওয়ারিশ", {}, true},            // a link without a slug
                      SearchCase{"সিম্পসনের", {"field"}, false},  // a row's note
                      SearchCase{"√", {"triangle"}, false},      // a row's formula
                      SearchCase{"zzz", {}, false}));

TEST(ToolLinksTest, LinksWithoutASlugNeverAppearAndTitlesKeepTheirNumbers) {
    // Accepting every slug isolates the other rule: a link without a slug is still left out. The
    // titles then run from ১ straight to ৩, since the numbers belong to the titles and are not
    // counted anew.
    const auto all = availableToolLinks([](const std::string&) { return true; });
    ASSERT_EQ(all.size(), 11u);
    for (const SmartToolLink& link : all) ASSERT_TRUE(link.slug.has_value());
    EXPECT_EQ(all[0].title, QStringLiteral("১. ভূমি ক্যালকুলেটর"));
    EXPECT_EQ(all[1].title, QStringLiteral("৩. জমির ভাগ-বন্টন (চতুর্ভুজ)"));

    const std::set<std::string> some = {"ratio-calculator", "land-formula", "area-calculator"};
    const auto picked =
        availableToolLinks([&](const std::string& slug) { return some.count(slug) > 0; });
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(*picked[0].slug, "area-calculator");
    EXPECT_EQ(*picked[1].slug, "land-formula");
    EXPECT_EQ(*picked[2].slug, "ratio-calculator");
    // Third in the picked list, yet still numbered ১১.
    EXPECT_EQ(picked[2].title, QStringLiteral("১১. অনুপাত ক্যালকুলেটর"));
    // Without a predicate the answer is an empty list; the missing function must not be called.
    EXPECT_TRUE(availableToolLinks({}).empty());
}

TEST(FormulaTopicsTest, SectionIdsInPageOrder) {
    QStringList ids;
    for (const FormulaTopic& topic : formulaTopics()) ids << topic.id;
    EXPECT_EQ(ids, (QStringList{"units", "average-error", "triangle", "trapezium", "rect", "para",
                                "circle", "field"}));
    // Every figure a row names is one the figure painter draws.
    for (const FormulaTopic& topic : formulaTopics()) {
        for (const FormulaEntry& row : topic.rows) {
            // A row may have no figure; only a named one has to be known to the painter.
            if (row.figure) {
                EXPECT_TRUE(isFormulaFigureId(*row.figure)) << row.figure->toStdString();
            }
        }
    }
}

}  // namespace
