// The khatian analysis: the input checks in their order, the shares in their three forms, the
// sample's figures, partial analyses and the remaining land, and the lenient counts.
#include "calculators/khatian/khatian_analysis.h"

#include <gtest/gtest.h>

#include "khatian_test_data.h"

using namespace quillmark::khatian;
using khatian_test::dag;
using khatian_test::decimalOwner;
using khatian_test::threeOfFour;

namespace {

// The time is passed in rather than read from the clock, so createdAt can be compared exactly.
const QDateTime kAnalysedAt(QDate(2026, 12, 15), QTime(10, 0));

// For drafts that must succeed. The error text is read only when the expectation fails, since the
// streamed part is evaluated only then. After such a failure the last line throws
// std::bad_variant_access, which ends the test instead of letting it go on with a made-up result.
KhatianAnalysisResult analysed(const KhatianDraft& draft) {
    auto outcome = analyzeKhatian(draft, {}, kAnalysedAt);
    EXPECT_TRUE(std::holds_alternative<KhatianAnalysisResult>(outcome))
        << std::get<QString>(outcome).toStdString();
    return std::get<KhatianAnalysisResult>(std::move(outcome));
}

// An empty string stands for a successful analysis, so a draft that wrongly passes a check shows
// up as a mismatch with the expected message.
QString errorOf(const KhatianDraft& draft) {
    const auto outcome = analyzeKhatian(draft, {}, kAnalysedAt);
    return std::holds_alternative<QString>(outcome) ? std::get<QString>(outcome) : QString();
}

TEST(KhatianAnalysis, SampleGivesTheWorkedFigures) {
    const KhatianAnalysisResult r = analysed(threeOfFour());
    EXPECT_DOUBLE_EQ(r.totalLand, 53.75);
    EXPECT_EQ(r.totalOwners, 4);
    EXPECT_EQ(r.analyzeCount, 3);
    EXPECT_TRUE(r.isPartial);
    EXPECT_EQ(r.remainingOwners, 1);
    // The three shares are 0.333, 0.333 and 0.167, together 0.833. 53.75 × 0.833 is 44.77375, and
    // the missing 0.167 leaves 8.97625 for the fourth owner.
    EXPECT_NEAR(r.analysedLand, 44.77375, 1e-9);
    EXPECT_NEAR(r.remainingLand, 8.97625, 1e-9);
    ASSERT_EQ(r.ownerResults.size(), 3u);
    // Each figure is the dag's land times the owner's share. The dags hold 33.5, 12 and 8.25, so
    // the first owner has 33.5 × 0.333 = 11.1555 in the first dag and the third has 33.5 × 0.167 =
    // 5.5945.
    const std::vector<double> first = {11.1555, 3.996, 2.74725};
    const std::vector<double> third = {5.5945, 2.004, 1.37775};
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_NEAR(r.ownerResults[0].dagLands[j].land, first[j], 1e-9);
        EXPECT_NEAR(r.ownerResults[2].dagLands[j].land, third[j], 1e-9);
    }
    EXPECT_NEAR(r.ownerResults[0].total, 17.89875, 1e-9);
    EXPECT_NEAR(r.ownerResults[2].total, 8.97625, 1e-9);
    ASSERT_EQ(r.dagResults.size(), 3u);
    // A dag's total covers the analysed owners only: 33.5 × 0.833 = 27.9055. Every owner holds the
    // same share in each dag, so all dags show the same 83.3 percent.
    EXPECT_NEAR(r.dagResults[0].total, 27.9055, 1e-9);
    for (const KhatianDagResult& row : r.dagResults) EXPECT_NEAR(row.percent, 83.3, 1e-9);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(r.ownerTotals[i], r.ownerResults[i].total, 1e-12);
    // The same land is summed in two ways, over the table and over the owners, and both must
    // agree.
    EXPECT_NEAR(r.grandTotal, r.analysedLand, 1e-9);
    EXPECT_EQ(r.createdAt, kAnalysedAt);
}

TEST(KhatianAnalysis, InputChecksComeInOrderAndNameTheirStep) {
    struct Case {
        const char* what;
        void (*change)(KhatianDraft&);
        const char* message;
        int step;
    };
    // Each change is applied to a fresh valid draft, so only the damaged part can cause the
    // message. The second case also clears the mouza and still gets the district message, which
    // shows that the district is checked first.
    const Case cases[] = {
        {"no upazila", [](KhatianDraft& d) { d.location.upazila.clear(); },
         "জেলা ও উপজেলা নির্বাচন করুন", 0},
        {"no district",
         [](KhatianDraft& d) {
             d.location.district.clear();
             d.location.mouza.clear();
         },
         "জেলা ও উপজেলা নির্বাচন করুন", 0},
        {"mouza of spaces", [](KhatianDraft& d) { d.location.mouza = "   "; }, "মৌজার নাম দিন", 0},
        {"blank names",
         [](KhatianDraft& d) {
             for (auto& o : d.owners) o.name = " ";
         },
         "মালিকের নাম দিন", 1},
        {"dags unusable",
         [](KhatianDraft& d) {
             // Every dag fails for its own reason: zero land, empty land, text that is no number,
             // a blank dag number beside valid land, and negative land. One usable dag would be
             // enough to pass this check.
             d.dags = {dag("১", "", "0"), dag("২", "", ""), dag("৩", "", "abc"), dag(" ", "", "5"),
                       dag("৪", "", "-3")};
         },
         "দাগ নং এবং জমির পরিমাণ দিন", 2},
    };
    for (const Case& c : cases) {
        KhatianDraft draft = threeOfFour();
        c.change(draft);
        const QString message = errorOf(draft);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.what;
        // The step is found from the message text alone, so a reworded message must also be
        // changed in stepForAnalysisError. Location problems lead to step 0, owners to 1 and dags
        // to 2.
        EXPECT_EQ(stepForAnalysisError(message), c.step) << c.what;
    }
}

TEST(KhatianAnalysis, SharesInTheirThreeForms) {
    struct Case {
        const char* what;
        KbShareType type;
        const char* decimal;
        std::int64_t ana, ganda, kora, kranti, til;
        const char* num;
        const char* den;
        double expected;
    };
    // The whole is 16 ana or 76800 til, which makes an ana 4800 til, a ganda 240, a kora 60 and a
    // kranti 20. So 2 ana 10 ganda is 9600 + 2400 = 12000 til, or 0.15625. Units may exceed their
    // usual range: 20 ganda count as one ana. A zero or empty denominator counts as 1.
    const Case cases[] = {
        {"decimal", KbShareType::decimal, "0.25", 0, 0, 0, 0, 0, "", "", 0.25},
        {"decimal bengali danda", KbShareType::decimal, "০।৫", 0, 0, 0, 0, 0, "", "", 0.5},
        {"decimal empty", KbShareType::decimal, "", 0, 0, 0, 0, 0, "", "", 0.0},
        {"4 ana", KbShareType::ana, "0.9", 4, 0, 0, 0, 0, "", "", 0.25},
        {"2 ana 10 ganda", KbShareType::ana, "", 2, 10, 0, 0, 0, "", "", 0.15625},
        {"16 ana", KbShareType::ana, "", 16, 0, 0, 0, 0, "", "", 1.0},
        {"1 til", KbShareType::ana, "", 0, 0, 0, 0, 1, "", "", 1.0 / 76800},
        {"20 ganda carry nothing", KbShareType::ana, "", 0, 20, 0, 0, 0, "", "", 0.0625},
        {"1 kora 1 kranti", KbShareType::ana, "", 0, 0, 1, 1, 0, "", "", 80.0 / 76800},
        {"one third", KbShareType::fraction, "", 0, 0, 0, 0, 0, "১", "৩", 1.0 / 3},
        {"over zero", KbShareType::fraction, "", 0, 0, 0, 0, 0, "1", "0", 1.0},
        {"over nothing", KbShareType::fraction, "", 0, 0, 0, 0, 0, "3", "", 3.0},
    };
    for (const Case& c : cases) {
        KhatianOwner owner;
        owner.shareType = c.type;
        owner.shareDecimal = c.decimal;
        owner.shareAna = c.ana;
        owner.shareGanda = c.ganda;
        owner.shareKora = c.kora;
        owner.shareKranti = c.kranti;
        owner.shareTil = c.til;
        owner.fracNum = c.num;
        owner.fracDen = c.den;
        // Only the fields of the chosen share type count: the 4 ana case also carries the decimal
        // 0.9, and the result is still 0.25.
        EXPECT_DOUBLE_EQ(ownerShareFraction(owner), c.expected) << c.what;
    }
}

TEST(KhatianAnalysis, PartialAndCompleteAnalyses) {
    struct Case {
        const char* what;
        const char* total;
        const char* analysed;
        std::vector<const char*> shares;
        bool partial;
        std::int64_t analyzeCount;
        std::int64_t remaining;
        double remainingShare;  // of the total land
    };
    // Without a total there is no remainder, even if the shares add up to less than 1. An empty
    // analysed count falls back to the number of owners, here 2, leaving 8 - 2 = 6. Shares above
    // the whole are not clamped: 1 - 1.25 gives -0.25 of the land.
    const Case cases[] = {
        {"no total", "", "2", {"0.5", "0.25"}, false, 2, 0, 0.0},
        {"analysed count empty", "8", "", {"0.1", "0.1"}, true, 2, 6, 0.8},
        {"more analysed than total", "3", "5", {"0.5"}, false, 5, 0, 0.0},
        {"over the whole", "3", "2", {"0.5", "0.75"}, true, 2, 1, -0.25},
        {"words after digits", "৮ জন", "২টি", {"0.5"}, true, 2, 6, 0.5},
    };
    for (const Case& c : cases) {
        KhatianDraft draft = threeOfFour();
        draft.location.totalOwners = c.total;
        draft.location.analyzeCount = c.analysed;
        draft.owners.clear();
        // All owners have the same name, which the analysis accepts; a name only has to be
        // non-blank.
        for (const char* share : c.shares) draft.owners.push_back(decimalOwner("o", share));
        const KhatianAnalysisResult r = analysed(draft);
        EXPECT_EQ(r.isPartial, c.partial) << c.what;
        EXPECT_EQ(r.analyzeCount, c.analyzeCount) << c.what;
        EXPECT_EQ(r.remainingOwners, c.remaining) << c.what;
        EXPECT_NEAR(r.remainingLand, c.remainingShare * r.totalLand, 1e-9) << c.what;
    }
}

TEST(KhatianAnalysis, UnusableOwnersAndDagsAreLeftOutSilently) {
    KhatianDraft draft = threeOfFour();
    draft.owners.push_back(decimalOwner("  ", "0.5"));
    draft.dags.push_back(dag("৯", "", "০"));
    draft.dags.push_back(dag("১০", "", "৩৩।৫০"));
    draft.dags.push_back(dag("১১", "", "1,250"));
    const KhatianAnalysisResult r = analysed(draft);
    EXPECT_EQ(r.owners.size(), 3u);
    // Three sample dags plus the two usable new ones. The dag with zero land is dropped without an
    // error, the danda in ৩৩।৫০ is read as a decimal point, and the comma in 1,250 is skipped as a
    // thousands separator.
    ASSERT_EQ(r.dags.size(), 5u);
    EXPECT_DOUBLE_EQ(r.totalLand, 53.75 + 33.5 + 1250);
    // The blank owner's share does not count in the remainder.
    EXPECT_NEAR(r.remainingLand, r.totalLand * (1 - 0.833), 1e-9);
}

TEST(KhatianCounts, LeadingWholeNumberOfAText) {
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    // Leading spaces and a sign are accepted, then digits of either script up to the first other
    // character, so 4.9 gives 4. Text with no digits at its start gives 0, even if a number
    // follows later.
    const Case cases[] = {{"৮", 8}, {"12 জন", 12}, {"জন 12", 0}, {"-3", -3}, {"+", 0},
                          {"", 0},  {" +7x", 7},   {"4.9", 4},   {"০", 0}};
    for (const Case& c : cases) EXPECT_EQ(parseKhatianCount(c.text), c.expected) << c.text;
}

}  // namespace
