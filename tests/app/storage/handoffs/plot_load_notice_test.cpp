/*
 * Checks the sentence shown after a plot has been loaded, for plots handed over by another tool
 * and for boundaries made from a survey point file. The wording depends on the result's kind and
 * title, and a result without a document yields no sentence at all.
 */
#include "storage/handoffs/plot_load_notice.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

PlotLoadResult loaded(const char* kind, std::optional<QString> title) {
    PlotLoadResult result;
    // An empty object is enough, since the notice depends on a document being there and not on its
    // content.
    result.document = nlohmann::ordered_json::object();
    result.kind = QString::fromUtf8(kind);
    result.title = std::move(title);
    return result;
}

TEST(PlotLoadNoticeTest, NamesTheSourceByKindAndQuotesThePlot) {
    struct Case {
        const char* kind;
        std::optional<QString> title;
        QString expected;
    };
    // Any kind other than the land measurement one is worded as Primer Measure. A missing title
    // and an empty one both become the plain word for plot.
    const std::vector<Case> cases = {
        {"qm_land_measurement_to_freeform", QStringLiteral("দাগ ৫৫"),
         QStringLiteral("জমি পরিমাপ থেকে \"দাগ ৫৫\" লোড হয়েছে। এখন ভাগবন্টন করুন।")},
        {"qm_primer_measure_to_freeform", QStringLiteral("mouza · প্লট ১"),
         QStringLiteral("Primer Measure থেকে \"mouza · প্লট ১\" লোড হয়েছে। এখন ভাগবন্টন করুন।")},
        {"anything_else", QString(),
         QStringLiteral("Primer Measure থেকে \"প্লট\" লোড হয়েছে। এখন ভাগবন্টন করুন।")},
        {"qm_land_measurement_to_freeform", std::nullopt,
         QStringLiteral("জমি পরিমাপ থেকে \"প্লট\" লোড হয়েছে। এখন ভাগবন্টন করুন।")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plotLoadedNotice(loaded(c.kind, c.title)), c.expected) << c.kind;
    }
}

TEST(PlotLoadNoticeTest, NoDocumentNoNotice) {
    PlotLoadResult failed = loaded("qm_land_measurement_to_freeform", QStringLiteral("x"));
    // Kind and title stay set, so the sentence is not withheld for lack of words.
    failed.document.reset();
    failed.error = QStringLiteral("bad");
    EXPECT_FALSE(plotLoadedNotice(failed).has_value());
}

TEST(PlotLoadNoticeTest, PointFileSentenceUsesTheBoundaryName) {
    SurveyPlotLoadResult survey;
    // The type brings its own kind, which the test does not set.
    EXPECT_EQ(survey.kind, QStringLiteral("qm_survey_file_to_freeform"));
    survey.title = QStringLiteral("");
    EXPECT_EQ(surveyPlotLoadedNotice(survey),
              QStringLiteral("টোটাল স্টেশন / RTK ফাইল থেকে \"প্লট\" সীমানা তৈরি হয়েছে। এখন "
                             "ভাগবন্টন করুন।"));
    survey.title = QStringLiteral("সীমানা ক");
    EXPECT_EQ(surveyPlotLoadedNotice(survey),
              QStringLiteral("টোটাল স্টেশন / RTK ফাইল থেকে \"সীমানা ক\" সীমানা তৈরি হয়েছে। এখন "
                             "ভাগবন্টন করুন।"));
}

}  // namespace
}  // namespace quillmark
