// The inheritance report's pages: the header band and watermark, the heirs' table with its
// common denominator, names and asset columns, page breaks with the header repeated, the steps
// with their legal references, the later phases, the warning and the footers.
#include "calculators/inheritance/inheritance_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calculators/inheritance/share_fractions.h"
#include "shell/app_services.h"
#include "shell/settings/service_links.h"

using namespace quillmark;

namespace {

// One drawn text: where it stands and how it is drawn.
struct DrawnText {
    std::string text;
    double x = 0;
    double y = 0;
    double size = 0;
    ArgbColour colour = 0;
    int font = 0;
};

// The texts of a page in drawing order. Every text op is the op code 20 followed by the index of
// its text, and the indices run in order.
std::vector<DrawnText> textsOf(const DrawingRecording& page) {
    std::vector<DrawnText> out;
    const auto& ops = page.ops();
    std::size_t from = 0;
    for (std::size_t k = 0; k < page.strings().size(); ++k) {
        // The scan moves one number at a time, not op by op, so a coordinate of 20 could look like
        // the op code; asking for the expected text index right after it makes a false match
        // unlikely. Offsets 2 to 6 hold x, y, size, colour and font, and the next search starts
        // ten numbers on. The bound keeps all ten inside the list.
        for (std::size_t i = from; i + 9 < ops.size(); ++i) {
            if (ops[i] == DrawingOp::drawText && ops[i + 1] == static_cast<double>(k)) {
                out.push_back({page.strings()[k], ops[i + 2], ops[i + 3], ops[i + 4],
                               static_cast<ArgbColour>(ops[i + 5]), static_cast<int>(ops[i + 6])});
                from = i + 10;
                break;
            }
        }
    }
    return out;
}

// Joins the texts of all pages in page order. Tests that ask whether something is printed use
// this; those that check a place or a colour need textsOf.
std::vector<std::string> stringsOf(const std::vector<DrawingRecording>& pages) {
    std::vector<std::string> all;
    for (const auto& page : pages)
        all.insert(all.end(), page.strings().begin(), page.strings().end());
    return all;
}

bool has(const std::vector<std::string>& strings, const std::string& text) {
    return std::find(strings.begin(), strings.end(), text) != strings.end();
}

std::size_t countOf(const std::vector<std::string>& strings, const std::string& text) {
    return static_cast<std::size_t>(std::count(strings.begin(), strings.end(), text));
}

// Both addresses live in objects shared by the whole process, so they are saved before each test
// and put back after it. Otherwise a later test would read the values set here.
class ReportTest : public ::testing::Test {
  protected:
    // The report prints the maker's web address, never the service's host beside it.
    void SetUp() override {
        savedHost = appServiceSeams().webHost;
        savedAddress = serviceLinks().makerWebAddress;
        appServiceSeams().webHost = "https://service.example:8443";
        serviceLinks().makerWebAddress = "maker.example";
    }
    void TearDown() override {
        appServiceSeams().webHost = savedHost;
        serviceLinks().makerWebAddress = savedAddress;
    }
    std::string savedHost;
    std::string savedAddress;
};

// A computation of the given persons, one key each, with the shares as given.
EstateComputation computationOf(const std::vector<std::pair<std::string, Frac>>& persons,
                                std::vector<std::string> notes = {}) {
    // Fills a computation by hand, without the engine, so a test can choose shares that no real
    // set of heirs would give. Since each key stands for one person, the group's share and the
    // person's share are the same. The law is fixed to Muslim; a test for Hindu law has to change
    // it afterwards.
    EstateComputation c;
    c.law = InheritanceLaw::muslim;
    std::vector<Frac> shares;
    for (const auto& [key, share] : persons) {
        c.result.shares.set(key, share);
        shares.push_back(share);
        EstatePersonRow row;
        row.key = key;
        row.label = key;
        row.groupShare = share;
        row.personShare = share;
        c.rows.push_back(row);
    }
    // The remainder is what the given shares leave of the whole. For 1/2, 1/3 and 1/8 the sum is
    // 23/24 and the unallocated part 1/24.
    c.result.distributed = sumFracs(shares);
    c.result.unallocated = Frac::one() - c.result.distributed;
    c.notes = std::move(notes);
    return c;
}

// A fixed day makes the printed date predictable: 5 March 2025 appears as ০৫-০৩-২০২৫, day first
// and padded to two digits.
const QDate kDate(2025, 3, 5);

}  // namespace

TEST_F(ReportTest, HeaderBandWatermarkAndSectionTitle) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("son", 1);
    InheritanceReportOptions options;
    // The spaces around the name are there to be trimmed; the section title below is expected to
    // join the suffix directly to the name.
    options.deceasedName = "  রহিম ";
    const auto pages = buildInheritanceReport(nullptr, input, options, computeEstate(input), kDate);
    ASSERT_EQ(pages.size(), 1u);
    const auto texts = textsOf(pages[0]);
    ASSERT_GE(texts.size(), 5u);
    // The watermark comes first, then the band: title, calculator name, address and date.
    EXPECT_EQ(texts[0].text, "maker.example");
    EXPECT_EQ(texts[0].size, 44);
    // The leading byte is the alpha: 0F is 15 of 255, so the mark stays faint behind the table,
    // while the title's FF is fully opaque.
    EXPECT_EQ(texts[0].colour, 0x0F1E293Bu);
    EXPECT_EQ(texts[1].text, "উত্তরাধিকার বণ্টন রিপোর্ট");
    EXPECT_EQ(texts[1].colour, 0xFF2563EBu);
    EXPECT_EQ(texts[2].text, "উত্তরাধিকার ক্যালকুলেটর");
    EXPECT_EQ(texts[3].text, "maker.example");
    EXPECT_EQ(texts[4].text, "তারিখ: ০৫-০৩-২০২৫");
    EXPECT_EQ(texts[5].text, "রহিম-এর সম্পদ বণ্টন বিবরণী");
    // The report's accent and the law's own colour are two separate values under Hindu law, so a
    // change to one does not carry over to the other.
    EXPECT_EQ(reportAccent(InheritanceLaw::hindu), 0xFF9A3412u);
    EXPECT_EQ(lawColor(InheritanceLaw::hindu), 0xFFEA580Cu);
}

// The distributed total's row: its label stands in the first column, centred there as the
// serial numbers are, and the heir column beside it stays empty.
TEST_F(ReportTest, TheTotalRowsLabelStandsInTheFirstColumn) {
    const EstateComputation c = computationOf({{"a", Frac(1, 2)}, {"b", Frac(1, 2)}});
    EstateInput input(InheritanceLaw::muslim);
    const auto pages = buildInheritanceReport(nullptr, input, {}, c, kDate);
    ASSERT_FALSE(pages.empty());
    const auto texts = textsOf(pages[0]);
    // Each heir's cell reads ১/২, because the common denominator is 2. The text ২/২ therefore
    // belongs to the total alone and marks the height of its row.
    const auto total = std::find_if(texts.begin(), texts.end(),
                                    [](const DrawnText& t) { return t.text == "২/২"; });
    ASSERT_NE(total, texts.end());
    // The table starts at x = 40 and its first column is 34 wide, so centred text stands at 57.
    // Text of the heir column starts five points inside it, at 79.
    const double firstColumn = 40 + 34 / 2.0, heirColumn = 40 + 34 + 5;
    std::string label;
    bool heirCell = false;
    for (const DrawnText& t : texts) {
        // The row's lines: from its first baseline down to the rule under the table.
        if (t.y < total->y - 1e-6 || t.y > total->y + 40) continue;
        if (t.text.empty()) continue;
        // The narrow column wraps the label over several lines, each drawn as a text of its own.
        // They are joined with spaces in drawing order to get the whole label back.
        if (std::abs(t.x - firstColumn) < 1e-6) label += (label.empty() ? "" : " ") + t.text;
        if (std::abs(t.x - heirColumn) < 1e-6) heirCell = true;
    }
    EXPECT_EQ(label, "বণ্টিত সম্পত্তি");
    EXPECT_FALSE(heirCell);
}

TEST_F(ReportTest, CommonDenominatorColumnAndTheRemainder) {
    // The smallest common denominator of 2, 3 and 8 is 24, so the shares print as 12, 8 and 3
    // parts and the total as 23. The missing 1/24 is 4.166667 percent.
    const EstateComputation c =
        computationOf({{"a", Frac(1, 2)}, {"b", Frac(1, 3)}, {"c", Frac(1, 8)}});
    EstateInput input(InheritanceLaw::muslim);
    const auto strings = stringsOf(buildInheritanceReport(nullptr, input, {}, c, kDate));
    EXPECT_TRUE(has(strings, "অংশ (২৪ ভাগে)"));
    EXPECT_TRUE(has(strings, "১২/২৪"));
    EXPECT_TRUE(has(strings, "৮/২৪"));
    EXPECT_TRUE(has(strings, "৩/২৪"));
    EXPECT_TRUE(has(strings, "২৩/২৪"));  // the distributed total
    // The total's label, wrapped in the narrow first column.
    EXPECT_TRUE(has(strings, "বণ্টিত"));
    EXPECT_TRUE(has(strings, "সম্পত্তি"));
    EXPECT_TRUE(has(strings, "মৃত ব্যক্তির সম্পদ বণ্টন বিবরণী"));
    bool remainder = false;
    // Searching backwards from position 0 can match at the start alone, so this is a test for a
    // prefix; the line may go on after the percentage.
    for (const auto& s : strings) remainder = remainder || s.rfind("অবণ্টিত অংশ: ৪.১৬৬৬৬৭%", 0) == 0;
    EXPECT_TRUE(remainder);

    // Since 101 and 103 are primes, their common denominator would be 10403. The column then falls
    // back to each heir's own fraction and its heading changes with it.
    const EstateComputation large = computationOf({{"a", Frac(1, 101)}, {"b", Frac(1, 103)}});
    const auto fractions = stringsOf(buildInheritanceReport(nullptr, input, {}, large, kDate));
    EXPECT_TRUE(has(fractions, "অংশ (ভগ্নাংশ)"));
    EXPECT_TRUE(has(fractions, "১/১০১"));
}

TEST_F(ReportTest, AssetColumnsAreBetween58And78Wide) {
    const EstateComputation c = computationOf({{"a", Frac(1, 1)}});
    struct Case {
        int assets;
        double lastWidth;
    };
    // One asset gives a column of 78 and four give columns of 58. The money header's centre is
    // then 555.2756 - 39 = 516.2756 in the first case and 555.2756 - 29 = 526.2756 in the second.
    // The content width 515.2756 is that of an A4 page less 40 points on either side.
    for (const Case& k : {Case{1, 78}, Case{4, 58}}) {
        EstateInput input(InheritanceLaw::muslim);
        input.money = 1000;
        if (k.assets == 4) {
            input.land = 10;
            input.gold = 1;
            input.silver = 1;
        }
        const auto pages = buildInheritanceReport(nullptr, input, {}, c, kDate);
        const auto texts = textsOf(pages[0]);
        const auto header = std::find_if(texts.begin(), texts.end(),
                                         [](const DrawnText& t) { return t.text == "টাকা"; });
        ASSERT_NE(header, texts.end());
        // The money column is the last one: its header is centred in it.
        EXPECT_NEAR(header->x, 40 + 515.2756 - k.lastWidth / 2, 1e-6) << k.assets;
        // Amounts of the money column: no decimals.
        const auto amount = std::find_if(texts.begin(), texts.end(),
                                         [](const DrawnText& t) { return t.text == "১০০০"; });
        EXPECT_NE(amount, texts.end());
    }
}

// An asset amount that falls exactly halfway between two printed values goes to the larger one,
// as every other fixed-decimal number of the program does: 1000 taka x 1/16 = 62.5 prints 63 and
// 1 shatak x 1/16 = 0.0625 prints 0.063, never the even neighbour.
TEST_F(ReportTest, AssetAmountsRoundAnExactHalfUp) {
    // The second heir gives two more exact halves: 15/16 of 1000 is 937.5 and prints 938, and
    // 15/16 of 1 is 0.9375 and prints 0.938. The printed money cells then add up to 1001, so the
    // total of 1000 expected below cannot be a sum of rounded cells.
    const EstateComputation c = computationOf({{"a", Frac(1, 16)}, {"b", Frac(15, 16)}});
    EstateInput input(InheritanceLaw::muslim);
    input.money = 1000;
    input.land = 1;
    const auto pages = buildInheritanceReport(nullptr, input, {}, c, kDate);
    const auto strings = stringsOf(pages);
    struct Case {
        const char* amount;
        const char* even;
    };
    for (const Case& k :
         {Case{"৬৩", "৬২"}, Case{"৯৩৮", "৯৩৭"}, Case{"০.০৬৩", "০.০৬২"}, Case{"০.৯৩৮", "০.৯৩৭"}}) {
        EXPECT_TRUE(has(strings, k.amount)) << k.amount;
        // The even neighbour is looked for as well, because rounding halves to even would turn
        // 62.5 into 62 and 0.0625 into 0.062.
        EXPECT_FALSE(has(strings, k.even)) << k.even;
    }
    // The distributed total stays whole.
    EXPECT_TRUE(has(strings, "১০০০"));
}

TEST_F(ReportTest, NamesColumnPrintsTheEnteredNames) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("son", 2);
    InheritanceReportOptions options;
    options.namesColumn = true;
    // Names are found by the heir's key and a number counted from 0, so son-1 is the second son.
    // The first son is left unnamed on purpose: his row still has to print.
    options.personNames = {{"son-1", "করিম"}};
    const auto strings =
        stringsOf(buildInheritanceReport(nullptr, input, options, computeEstate(input), kDate));
    EXPECT_TRUE(has(strings, "নাম"));
    EXPECT_TRUE(has(strings, "করিম"));
    EXPECT_TRUE(has(strings, "পুত্র ১"));
    EXPECT_TRUE(has(strings, "পুত্র ২"));
}

TEST_F(ReportTest, LongTablesRepeatTheirHeaderAndNumberThePages) {
    std::vector<std::pair<std::string, Frac>> persons;
    // Eighty equal shares of 1/80 add up to exactly 1, so no remainder is left, and that many rows
    // cannot fit on one page.
    for (int i = 0; i < 80; ++i) persons.push_back({"p" + std::to_string(i), Frac(1, 80)});
    EstateInput input(InheritanceLaw::hindu);
    EstateComputation c = computationOf(persons);
    // The helper always sets Muslim law. The computation has to agree with the input here, since
    // the footer names the law.
    c.law = InheritanceLaw::hindu;
    const auto pages = buildInheritanceReport(nullptr, input, {}, c, kDate);
    ASSERT_GE(pages.size(), 2u);
    // The exact page count depends on the row heights, so two or three pages are both accepted.
    // The footer's total has to match whichever it is.
    const std::string count = pages.size() == 2 ? "২" : "৩";
    for (std::size_t j = 0; j < pages.size(); ++j) {
        const auto& strings = pages[j].strings();
        EXPECT_TRUE(has(strings, "ক্রমিক")) << j;
        // Being the first text drawn puts the watermark beneath everything else on the page.
        EXPECT_EQ(strings.front(), "maker.example") << j;  // the watermark on every page
        EXPECT_TRUE(has(strings, "উত্তরাধিকার (হিন্দু) · Quillmark")) << j;
    }
    EXPECT_TRUE(has(pages[0].strings(), "পৃষ্ঠা ১ / " + count));
    EXPECT_TRUE(has(pages[1].strings(), "পৃষ্ঠা ২ / " + count));
    // The header band stands only on the first page.
    EXPECT_FALSE(has(pages[1].strings(), "তারিখ: ০৫-০৩-২০২৫"));
}

TEST_F(ReportTest, StepsWithTheirLegalReferences) {
    // The three notes cover three paths: a plain step, a step marked as a warning, and a step
    // about a son who died earlier. The cards of references go to the first and the third, which
    // is why the general rule is counted twice and the 1961 section once.
    const EstateComputation c = computationOf(
        {{"a", Frac(1, 1)}}, {"প্রথম ধাপ", "⚠️ সতর্ক ধাপ", "আগে মৃত পুত্রের শাখা"});
    EstateInput input(InheritanceLaw::muslim);
    InheritanceReportOptions options;
    options.stepMode = ReportStepMode::detailed;
    const auto pages = buildInheritanceReport(nullptr, input, options, c, kDate);
    const auto strings = stringsOf(pages);
    EXPECT_TRUE(has(strings, "হিসাবের ধাপসমূহ ও আইনি রেফারেন্স"));
    // Two steps that are not warnings, each with its cards; the third names the 1961 section.
    EXPECT_EQ(countOf(strings, "ভূমি মন্ত্রণালয়ের সরকারি ফারায়েজ বিধি"), 2u);
    EXPECT_EQ(countOf(strings, "Muslim Family Laws Ordinance, 1961—ধারা ৪"), 1u);
    const auto texts = textsOf(pages[0]);
    const auto warning = std::find_if(texts.begin(), texts.end(),
                                      [](const DrawnText& t) { return t.text == "ধাপঃ (২) — "; });
    ASSERT_NE(warning, texts.end());
    EXPECT_EQ(warning->colour, 0xFFB91C1Cu);
    EXPECT_EQ(warning->font, 1);
    // The step's number and its words are drawn as two texts in a row. The warning sign at the
    // start of the note is gone from the second, because the colour and the font already carry the
    // warning.
    const auto body = std::next(warning);
    EXPECT_EQ(body->text, "সতর্ক ধাপ");

    // The same computation without steps must lose the heading and the numbered lines, although
    // its notes are still there.
    options.stepMode = ReportStepMode::none;
    const auto plain = stringsOf(buildInheritanceReport(nullptr, input, options, c, kDate));
    EXPECT_FALSE(has(plain, "হিসাবের ধাপসমূহ"));
    EXPECT_FALSE(has(plain, "ধাপঃ (১) — "));
}

TEST_F(ReportTest, LegalReferencesOfAStep) {
    struct Case {
        InheritanceLaw law;
        const char* step;
        std::vector<std::string> titles;
    };
    // The references follow from the words of the step, and their order counts. A Muslim step
    // about a dead sister puts the 1961 section before the two general references; a Hindu step
    // about a widow puts section 3 of the 1937 Act before the Dayabhaga rule. The other two steps
    // get their law's general pair.
    const std::vector<Case> cases = {
        {InheritanceLaw::muslim,
         "স্ত্রী ১/৮",
         {"ভূমি মন্ত্রণালয়ের সরকারি ফারায়েজ বিধি",
          "Muslim Personal Law (Shariat) Application Act, 1937—ধারা ২"}},
        {InheritanceLaw::muslim,
         "মৃত বোন ১",
         {"Muslim Family Laws Ordinance, 1961—ধারা ৪", "ভূমি মন্ত্রণালয়ের সরকারি ফারায়েজ বিধি",
          "Muslim Personal Law (Shariat) Application Act, 1937—ধারা ২"}},
        {InheritanceLaw::hindu,
         "বিধবা স্ত্রী পুত্রের সমান",
         {"১৯৩৭ আইন—ধারা ৩", "বাংলাদেশে প্রচলিত দায়ভাগ নীতি"}},
        {InheritanceLaw::hindu,
         "পুত্র সমান ভাগে",
         {"বাংলাদেশে প্রচলিত দায়ভাগ নীতি", "Hindu Women’s Rights to Property Act, 1937—ধারা ২–৩"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> titles;
        for (const auto& [title, body] : legalReferencesForStep(c.law, c.step))
            titles.push_back(title);
        EXPECT_EQ(titles, c.titles) << c.step;
    }
}

// A later phase's table gives the heir column the widest share: heir, the share in the phase and
// the share of the main estate over 0.46, 0.24 and 0.30 of the content width.
TEST_F(ReportTest, LaterPhaseTableColumns) {
    // A person of phase 2 who holds half of the main estate. The heirs are set on the node itself,
    // and it has to be computed before a report can be made from it.
    auto node = std::make_shared<EstateNode>(2, false, Frac(1, 2), "পুত্র ১");
    node->counts.set("wife", 1);
    node->counts.set("son", 1);
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, *node));
    const auto pages = buildInheritanceReport(InheritanceLaw::muslim, {}, *node, kDate);
    ASSERT_FALSE(pages.empty());
    const std::vector<DrawnText> texts = textsOf(pages[0]);
    // Gives the first text that matches, or null. The pointer leads into the list above, which
    // stays unchanged until the test ends.
    const auto find = [&](const std::string& text) -> const DrawnText* {
        for (const DrawnText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    };
    const double left = 40;
    const double width = 515.2756;
    // With the table from 40 to 555.2756, the borders fall at about 277.03 and 400.69. The last
    // column gets the remaining 0.30 of the width.
    const double split1 = left + 0.46 * width;
    const double split2 = split1 + 0.24 * width;
    // The header titles stand in the middle of their columns.
    const struct {
        const char* title;
        double centre;
    } heads[] = {{"উত্তরাধিকারী", (left + split1) / 2},
                 {"এই পর্বের অংশ", (split1 + split2) / 2},
                 {"মূল সম্পত্তিতে চূড়ান্ত অংশ", (split2 + left + width) / 2}};
    for (const auto& h : heads) {
        const DrawnText* head = find(h.title);
        ASSERT_NE(head, nullptr) << h.title;
        EXPECT_NEAR(head->x, h.centre, 0.01) << h.title;
    }
    // A line's cells start five points into their columns.
    const DrawnText* heir = find("স্ত্রী (১ জন)");
    const DrawnText* inPhase = find("১২.৫% করে");
    // The wife takes 1/8 of the phase, which is 12.5 percent. Of the main estate that is 1/8 x 1/2
    // = 1/16, or 6.25 percent.
    const DrawnText* ofWhole = find("৬.২৫% করে  (১/১৬)");
    ASSERT_NE(heir, nullptr);
    ASSERT_NE(inPhase, nullptr);
    ASSERT_NE(ofWhole, nullptr);
    EXPECT_NEAR(heir->x, left + 5, 0.01);
    EXPECT_NEAR(inPhase->x, split1 + 5, 0.01);
    EXPECT_NEAR(ofWhole->x, split2 + 5, 0.01);
}

TEST_F(ReportTest, ComputedPhasePersonsDepthFirst) {
    LaterPhasesModel empty;
    EXPECT_TRUE(computedPhaseNodes(empty).empty());
    LaterPhasesModel model;
    auto pending = std::make_shared<EstateNode>(2, false, Frac(1, 2), "পুত্র ১");
    // The child is computed although its parent is not. The walk has to pass through the pending
    // parent without listing it, and reach the child before it goes on to the next person of the
    // first level.
    auto child = std::make_shared<EstateNode>(3, false, Frac(1, 4), "পুত্র");
    child->computed = true;
    pending->laterDeadPersons.push_back(child);
    auto done = std::make_shared<EstateNode>(2, true, Frac(1, 2), "কন্যা");
    done->computed = true;
    model.nodes = {pending, done};
    const auto listed = computedPhaseNodes(model);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], child);
    EXPECT_EQ(listed[1], done);
}

TEST_F(ReportTest, LaterPhasesInTheMainReportAndAPersonsOwnReport) {
    EstateInput input(InheritanceLaw::muslim);
    input.setCount("son", 2);
    const EstateComputation c = computeEstate(input);
    LaterPhasesModel model(InheritanceLaw::muslim);
    auto node = std::make_shared<EstateNode>(2, false, Frac(1, 2), "পুত্র ১");
    node->counts.set("wife", 1);
    node->counts.set("son", 1);
    // The only son of this phase also died later. His share is not final, so his row points to
    // phase 3 instead of showing a part of the main estate.
    node->laterDeadCounts.set("son", 1);
    ASSERT_TRUE(computeEstateNode(InheritanceLaw::muslim, *node));
    model.nodes = {node};

    InheritanceReportOptions options;
    const auto strings = stringsOf(buildInheritanceReport(&model, input, options, c, kDate));
    EXPECT_TRUE(has(strings, "ধারাবাহিক উত্তরাধিকার হিসাব"));
    EXPECT_TRUE(has(strings, "পুত্র ১ — উত্তরাধিকার বণ্টন"));
    EXPECT_TRUE(has(strings, "মূল সম্পত্তিতে চূড়ান্ত অংশ"));
    EXPECT_TRUE(has(strings, "স্ত্রী (১ জন)"));
    EXPECT_TRUE(has(strings, "১২.৫% করে"));
    EXPECT_TRUE(has(strings, "৬.২৫% করে  (১/১৬)"));
    EXPECT_TRUE(has(strings, "পুত্র (১ জন পরে মৃত)"));
    EXPECT_TRUE(has(strings, "৩য় পর্বে বণ্টন হবে"));
    EXPECT_FALSE(has(strings, "আইনি ভিত্তি"));  // only at the detailed level in the main report
    const bool warned = std::any_of(strings.begin(), strings.end(), [](const std::string& s) {
        return s.rfind("সতর্কীকরণ: এই ক্যালকুলেটর", 0) == 0;
    });
    EXPECT_TRUE(warned);

    // Until now the person was shown by the label পুত্র ১. Once a name is entered, the title of
    // the person's own report uses it.
    node->deceasedName = "করিম";
    const auto own =
        stringsOf(buildInheritanceReport(InheritanceLaw::muslim, options, *node, kDate));
    EXPECT_TRUE(has(own, "মুসলিম উত্তরাধিকার বণ্টন রিপোর্ট"));
    EXPECT_TRUE(has(own, "করিম-এর সম্পদ বণ্টন বিবরণী"));
    EXPECT_TRUE(has(own, "২য় পর্বের পৃথক রিপোর্ট"));
    EXPECT_TRUE(has(own, "বণ্টিত সম্পত্তি: মূল সম্পত্তির ৫০%"));
    // The options have not changed since the main report, which left the legal basis out. A
    // person's own report prints it without asking for the detailed level.
    EXPECT_TRUE(has(own, "আইনি ভিত্তি"));
    EXPECT_FALSE(has(own, "ধারাবাহিক উত্তরাধিকার হিসাব"));

    // The options were untouched when the warning was found above, so printing it is the default
    // and leaving it out takes a deliberate choice.
    options.keepWarning = false;
    const auto without = stringsOf(buildInheritanceReport(nullptr, input, options, c, kDate));
    for (const auto& s : without) EXPECT_EQ(s.rfind("সতর্কীকরণ", 0), std::string::npos) << s;
}
