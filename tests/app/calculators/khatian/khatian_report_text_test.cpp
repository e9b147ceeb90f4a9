// The report vocabulary (land figures, shares, counts, dates, the khatian's type) and the
// plain-text report in both formats, over a small fixture whose figures are easy to follow.
#include "calculators/khatian/khatian_report_text.h"

#include <gtest/gtest.h>

#include "khatian_test_data.h"

using namespace quillmark::khatian;
using khatian_test::dag;
using khatian_test::decimalOwner;

namespace {

// Tuesday, 15 December 2026.
const QDateTime kCreated(QDate(2026, 12, 15), QTime(10, 0));
// Passed in as the report's last argument and expected back unchanged as the final line, after the
// disclaimer, in both formats.
const QString kWeb = QStringLiteral("example.test");

// Splitting text that ends in a line break leaves one empty last element; it is checked and then
// dropped. For "a\nb\n" the result is "a" and "b". The check does not stop the test, so text
// without the final break also loses its last real line here.
QStringList linesOf(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.last(), QString()) << "the text ends with a line break";
    lines.removeLast();
    return lines;
}

// Two owners (a quarter each) of four, two dags of 10 and 2.5 shatak.
KhatianAnalysisResult fixture(const char* totalOwners = "৪", const char* analysed = "২") {
    // Each owner gets a quarter of 12.5 shatak, 2.5 from the first dag and 0.625 from the second,
    // 3.125 in all. The two together hold 6.25, which leaves 6.25 for the owners not analysed.
    KhatianDraft draft;
    draft.location.district = "ঢাকা";
    draft.location.upazila = "সাভার";
    draft.location.mouza = "M";
    draft.location.jl = "12";
    // Left empty, like the khatian's type, so that the detailed report has to show a dash for
    // both.
    draft.location.khatianNo = "";
    // Both counts are text as a user would write it, in Bengali or ASCII digits. The defaults, 2
    // of 4, make the analysis partial.
    draft.location.totalOwners = totalOwners;
    draft.location.analyzeCount = analysed;
    draft.owners = {decimalOwner("A", "0.25"), decimalOwner("B", "0.25")};
    draft.owners[0].father = "F";
    draft.owners[1].fatherType = KbRelation::husband;
    draft.owners[1].address = "গ্রাম";
    // The arguments of dag() are number, land class, amount in the khatian and total of the dag.
    // The first total is zero and the second class is blank, so each shows as a dash; the second
    // total uses a danda as its decimal point and reads as 12.5.
    draft.dags = {dag("356", "পুকুর", "10", "0.00"), dag("12/3", "", "2.5", "১২।৫")};
    ReporterInfo reporter;
    reporter.mobile = "017";
    const auto outcome = analyzeKhatian(draft, reporter, kCreated);
    // analyzeKhatian() returns a variant. If the draft were refused, std::get would throw, so a
    // fixture that lacks a required field fails at once instead of giving an empty report.
    return std::get<KhatianAnalysisResult>(outcome);
}

TEST(KhatianReportFormats, LandFiguresAndPercentages) {
    struct Case {
        double value;
        const char* text;
    };
    // NaN and infinity print as zero rather than reaching the reader. Thousands get no separator,
    // and the minus sign stays ASCII while the digits turn Bengali.
    const Case cases[] = {{std::nan(""), "০.০০০"}, {INFINITY, "০.০০০"}, {1.0 / 3, "০.৩৩৩"},
                          {1250, "১২৫০.০০০"},    {-2.5, "-২.৫০০"},   {83.3, "৮৩.৩০০"}};
    for (const Case& c : cases) EXPECT_EQ(landText(c.value), QString::fromUtf8(c.text)) << c.value;
    // Rounds to three places like landText(), but keeps ASCII digits.
    EXPECT_EQ(fixed3Text(2.5), QStringLiteral("2.500"));
    EXPECT_EQ(percentText(83.3), QStringLiteral("৮৩.৩০০%"));
}

TEST(KhatianReportFormats, DagTotalsShowOnlyRealFigures) {
    struct Case {
        const char* total;
        const char* text;
    };
    // Zero, blank and unreadable totals all come out as a dash, so a total of 0 cannot be told
    // from one that was never written. A danda counts as the decimal point.
    const Case cases[] = {{"0", "—"},  {"0.0", "—"},  {"", "—"}, {"abc", "—"}, {" ", "—"},
                          {"১২।৫", "১২.৫০০ শতক"}, {"০.৫", "০.৫০০ শতক"}};
    for (const Case& c : cases) EXPECT_EQ(dagTotalText(dag("1", "", "1", c.total)), QString::fromUtf8(c.text)) << c.total;
}

TEST(KhatianReportFormats, SharesAsWritten) {
    KhatianOwner decimal = decimalOwner("x", "0.25");
    EXPECT_EQ(ownerShareText(decimal), QStringLiteral("০.২৫০ অংশ"));
    // An empty decimal share is shown as zero, not as a blank or a dash.
    decimal.shareDecimal = "";
    EXPECT_EQ(ownerShareText(decimal), QStringLiteral("০.০০০ অংশ"));

    KhatianOwner ana;
    ana.shareType = KbShareType::ana;
    // With every part at zero there is no unit to name, so a bare zero is printed.
    EXPECT_EQ(ownerShareText(ana), QStringLiteral("০"));
    ana.shareAna = 16;
    EXPECT_EQ(ownerShareText(ana), QStringLiteral("১৬ আনা"));
    // The parts are given from the largest unit to the smallest, and those at zero are left out.
    // They are printed as written, with no carrying: the 20 ganda below stay 20 ganda, though they
    // equal one ana.
    EXPECT_EQ(anaGandaShareText(2, 10, 0, 0, 3), QStringLiteral("২ আনা ১০ গণ্ডা ৩ তিল"));
    EXPECT_EQ(anaGandaShareText(0, 20, 1, 2, 0), QStringLiteral("২০ গণ্ডা ১ কড়া ২ ক্রান্তি"));

    KhatianOwner fraction;
    fraction.shareType = KbShareType::fraction;
    // A blank numerator reads as 0 and a blank denominator as 1, so the text never shows a gap on
    // either side of the slash.
    EXPECT_EQ(ownerShareText(fraction), QStringLiteral("০/১ অংশ"));
    fraction.fracNum = " ১ ";
    fraction.fracDen = "3";
    EXPECT_EQ(ownerShareText(fraction), QStringLiteral("১/৩ অংশ"));
    fraction.fracDen = "";
    EXPECT_EQ(ownerShareText(fraction), QStringLiteral("১/১ অংশ"));
}

TEST(KhatianReportFormats, TypeCountKindAndDates) {
    KhatianLocation location;
    // With no type chosen the text is blank; the dash is added by the caller through
    // dashIfBlank().
    EXPECT_EQ(dashIfBlank(khatianTypeText(location)), QStringLiteral("—"));
    location.khatianType = kOtherKhatianTypeKey;
    // The stored key itself is never shown: the general word stands in for it until the user's own
    // wording is filled in.
    EXPECT_EQ(khatianTypeText(location), QStringLiteral("অন্যান্য"));
    location.khatianTypeCustom = "দিয়ারা";
    EXPECT_EQ(khatianTypeText(location), QStringLiteral("দিয়ারা"));

    KhatianAnalysisResult partial = fixture("৮", "২");
    EXPECT_EQ(khatianOwnerCountText(partial), QStringLiteral("৮ জন"));
    EXPECT_EQ(analysisKindText(partial), QStringLiteral("মোট ৮ জন মালিকের মধ্যে ২ জনের বিশ্লেষণ"));
    EXPECT_EQ(analysedLandLabel(partial), QStringLiteral("বিশ্লেষণকৃত জমি"));
    // A blank total makes the analysis complete, whatever the analysed count says. The 3 in the
    // text below is that typed count; the fixture has two owner records.
    KhatianAnalysisResult whole = fixture("", "3");
    EXPECT_EQ(khatianOwnerCountText(whole), QStringLiteral("— জন"));
    EXPECT_EQ(analysisKindText(whole), QStringLiteral("সকল ৩ জন মালিকের বিশ্লেষণ"));
    EXPECT_EQ(analysedLandLabel(whole), QStringLiteral("বিতরণযোগ্য জমি"));

    EXPECT_EQ(shortReportDate(kCreated), QStringLiteral("১৫ ডিসেম্বর, ২০২৬"));
    EXPECT_EQ(longReportDate(kCreated), QStringLiteral("মঙ্গলবার, ১৫ ডিসেম্বর, ২০২৬"));
    // The day has no leading zero. The invalid time becomes midnight in QDateTime, so the date
    // remains usable.
    EXPECT_EQ(longReportDate(QDateTime(QDate(2026, 1, 4), QTime())), QStringLiteral("রবিবার, ৪ জানুয়ারি, ২০২৬"));
}

TEST(KhatianReportText, DetailedFormat) {
    // Square feet are shatak times 435.6: the 10 shatak dag gives 4356, an owner's 0.625 gives
    // 272.25, and the whole 12.5 gives 5445.
    const QStringList lines = linesOf(khatianReportText(fixture(), 1, kWeb));
    const QStringList expected = {
        QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট"),
        QStringLiteral("প্রস্তুতকাল: মঙ্গলবার, ১৫ ডিসেম্বর, ২০২৬"),
        QString(),
        QStringLiteral("জেলা: ঢাকা | উপজেলা: সাভার"),
        QStringLiteral("মৌজা: M | জে.এল. নং: ১২"),
        QStringLiteral("খতিয়ানের ধরণ: — | খতিয়ান নং: —"),
        QStringLiteral("মোট মালিক (খতিয়ানে): ৪ জন | মোট দাগ: ২ টি"),
        QStringLiteral("বিশ্লেষণের ধরন: মোট ৪ জন মালিকের মধ্যে ২ জনের বিশ্লেষণ"),
        QStringLiteral("মোট জমি (বিশ্লেষণে): ১২.৫০০ শতক"),
        QString(),
        QStringLiteral("সামগ্রিক সারাংশ"),
        QStringLiteral("বিশ্লেষণকৃত মালিক: ২ জন (মোট ৪ জনের মধ্যে)"),
        QStringLiteral("মোট জমি (খতিয়ান): ১২.৫০০ শতক"),
        QStringLiteral("মোট দাগ: ২ টি"),
        QStringLiteral("বিশ্লেষণকৃত জমি: ৬.২৫০ শতক (বাকি ২ জনের: ৬.২৫০ শতক)"),
        QString(),
        QStringLiteral("দাগভিত্তিক জমির তালিকা"),
        QStringLiteral("১. দাগ ৩৫৬ | পুকুর | দাগের মোট: — | খতিয়ানে: ১০.০০০ শতক | ৪৩৫৬.০০০ বর্গফুট"),
        QStringLiteral("২. দাগ ১২/৩ | — | দাগের মোট: ১২.৫০০ শতক | খতিয়ানে: ২.৫০০ শতক | ১০৮৯.০০০ বর্গফুট"),
        QStringLiteral("মোট খতিয়ান জমি: ১২.৫০০ শতক (৫৪৪৫.০০০ বর্গফুট)"),
        QString(),
        QStringLiteral("মালিকভিত্তিক বিশ্লেষণ"),
        QStringLiteral("১. A — পিতা: F | সাং: —"),
        QStringLiteral("   অংশ: ০.২৫০ অংশ (২৫.০০০%)"),
        QStringLiteral("   দাগ ৩৫৬: ২.৫০০ শতক (১০৮৯.০০০ বর্গফুট)"),
        QStringLiteral("   দাগ ১২/৩: ০.৬২৫ শতক (২৭২.২৫০ বর্গফুট)"),
        QStringLiteral("   মোট জমি (২ দাগে): ৩.১২৫ শতক (১৩৬১.২৫০ বর্গফুট)"),
        QStringLiteral("২. B — স্বামী: — | সাং: গ্রাম"),
        QStringLiteral("   অংশ: ০.২৫০ অংশ (২৫.০০০%)"),
        QStringLiteral("   দাগ ৩৫৬: ২.৫০০ শতক (১০৮৯.০০০ বর্গফুট)"),
        QStringLiteral("   দাগ ১২/৩: ০.৬২৫ শতক (২৭২.২৫০ বর্গফুট)"),
        QStringLiteral("   মোট জমি (২ দাগে): ৩.১২৫ শতক (১৩৬১.২৫০ বর্গফুট)"),
        QString(),
        QStringLiteral("রিপোর্টকারী: ০১৭"),
        QString(),
        QStringLiteral("⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।"),
        kWeb,
    };
    EXPECT_EQ(lines, expected);
}

TEST(KhatianReportText, TableFormatAndTheReporterLine) {
    KhatianAnalysisResult result = fixture();
    // The fixture sets a mobile number, so the reporter has to be emptied here for the line to
    // disappear.
    result.reporter = ReporterInfo();
    const QStringList lines = linesOf(khatianReportText(result, 2, kWeb));
    EXPECT_EQ(lines.first(), QStringLiteral("খতিয়ান বিশ্লেষণ রিপোর্ট — ছক (ফরমেট ২)"));
    // Skips the title, the header lines and the empty line after them. Of these only the title is
    // checked in this format. The percentages that follow compare the owners' sum with the khatian
    // amount, so 5 of 10 shatak is 50%.
    const QStringList tail = lines.mid(10);
    const QStringList expected = {
        QStringLiteral("দাগ নং | A | B | মোট (হিসাবকৃত)"),
        QStringLiteral("৩৫৬ (পুকুর) | ২.৫০০ | ২.৫০০ | ৫.০০০ (দাগের ৫০.০০০%)"),
        QStringLiteral("১২/৩ | ০.৬২৫ | ০.৬২৫ | ১.২৫০ (দাগের ৫০.০০০%)"),
        QStringLiteral("সর্বমোট | ৩.১২৫ | ৩.১২৫ | ৬.২৫০"),
        QString(),
        QStringLiteral("মোট খতিয়ান জমি: ১২.৫০০ শতক"),
        QStringLiteral("হিসাবকৃত জমি: ৬.২৫০ শতক"),
        QStringLiteral("অবশিষ্ট (২ জন মালিক): ৬.২৫০ শতক"),
        // A blank reporter leaves out its line and the empty line before it.
        QString(),
        QStringLiteral("⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।"),
        kWeb,
    };
    EXPECT_EQ(tail, expected);

    // Not partial: no remainder line; a full reporter is joined with commas.
    KhatianAnalysisResult whole = fixture("", "");
    // The trailing space survives into the expected "R , ", so the parts are joined as typed
    // without trimming. Only the digits of the mobile number change, to Bengali ones.
    whole.reporter.name = "R ";
    whole.reporter.title = "সার্ভেয়ার";
    whole.reporter.mobile = "01711";
    const QString text = khatianReportText(whole, 2, kWeb);
    EXPECT_FALSE(text.contains(QStringLiteral("অবশিষ্ট")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nরিপোর্টকারী: R , সার্ভেয়ার, ০১৭১১\n")));
}

}  // namespace
