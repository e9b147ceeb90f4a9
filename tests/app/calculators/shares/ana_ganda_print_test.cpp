// The ana-ganda converter's print action offscreen, on a fake native side: the header button, the
// output choice by mode, the report built from the inputs as they are when the user chooses,
// saving and sharing the PDF, a dismissed choice, a failure toast and a screen that is gone.
#include <gtest/gtest.h>

#include <QLabel>
#include <algorithm>
#include <functional>

#include "ana_ganda_report_reader.h"
#include "calculators/shares/ana_ganda_report.h"
#include "calculators/shares/ana_ganda_screen.h"
#include "calculators/shares/calculator_page_frame.h"
#include "export/report/calculator_report_pdf.h"
#include "shares_test_support.h"
#include "shell/panels/tool_buttons.h"
#include "storage/files/saved_exports.h"
#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::calc;
using namespace quillmark::testing;
using framework::findByKey;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The nine bytes of "%PDF-1.7" and a line end, which the scripted render call answers. They are no
// complete PDF: the tests only check that the same bytes reach the save or share call.
const Bytes kPdf{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'};

// A test starts printReport(), waits for the sheet, taps a tile or dismisses it, settles the
// returned future, then judges the recorded native calls and the toast text. No real PDF writer or
// file is involved, so what was "printed" is read from the arguments of the render call.
class AnaGandaPrintTest : public ::testing::Test {
  protected:
    // The save feedback is set to null before the page is placed, so the tests start from the same
    // setting. The state is taken from the screen and therefore has to come after it.
    void SetUp() override {
        storage::setSaveFeedback(nullptr);
        screen = w.place(new AnaGandaConverterPage(), true);
        state = screen->calculator();
    }

    // Looks the sheet up afresh on every call, because each print opens another one. Null means
    // that none is open, which the tests use to wait for its closing as well.
    QWidget* sheet() const { return findByKey<QWidget>(w.window.get(), "report-output-sheet"); }
    // The sheet is not there as soon as printReport() returns, so the event loop has to be pumped
    // until it appears. False means it did not appear in time.
    bool waitForSheet() {
        return pumpUntil([&] { return sheet() != nullptr; });
    }
    // Needs an open sheet. The ASSERT leaves only this helper, so after a missing tile the calling
    // test still goes on to its next line.
    void choose(const char* tileKey) {
        QWidget* tile = findByKey<QWidget>(sheet(), tileKey);
        ASSERT_TRUE(tile) << tileKey;
        tap(tile);
    }
    // Scripts the two answers a save needs: the bytes from the render call and then the path from
    // saveToDownloads.
    void scriptSave() {
        native.reply("quillmark/pdf", "render", EncodableValue(kPdf));
        native.reply("quillmark/app_dir", "saveToDownloads",
                     EncodableValue(EncodableMap{{"path", "/d/Quillmark/report.pdf"}}));
    }
    // Every text of every page the render call carried, in order.
    std::vector<std::string> renderedTexts() const {
        std::vector<std::string> texts;
        // Walks the whole call log, so texts of an earlier print stay in the result until
        // native.calls is cleared.
        for (const RecordedCall& call : native.calls) {
            if (call.method != "render") continue;
            // A render call without a proper list of pages adds nothing. A check that a text is
            // present then fails, but a check that one is absent would pass, so the two belong
            // together.
            const EncodableValue* pages = embedding::findStringKey(call.arguments, "pages");
            if (!pages || !pages->is<EncodableList>()) continue;
            for (const EncodableValue& page : pages->as<EncodableList>()) {
                const EncodableValue* strings = embedding::findStringKey(page, "strings");
                if (!strings || !strings->is<EncodableList>()) continue;
                for (const EncodableValue& s : strings->as<EncodableList>()) {
                    if (s.is<std::string>()) texts.push_back(s.as<std::string>());
                }
            }
        }
        return texts;
    }
    // Compares whole strings, not parts: "Rahim" is found only if it was drawn as a text of its
    // own.
    bool rendered(const std::string& text) const {
        const std::vector<std::string> texts = renderedTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    KitWindow w;
    ScriptedNative native;
    AnaGandaConverterPage* screen = nullptr;
    // Belongs to the screen, so it must not be used once the screen is deleted. The last test sets
    // both pointers to null for that reason.
    AnaGandaConverterPageState* state = nullptr;
};

TEST_F(AnaGandaPrintTest, TheHeaderButtonOffersTheCurrentModesReport) {
    auto* page = findByKey<CalculatorPage>(screen, "calculator-page");
    ASSERT_TRUE(page);
    // An ASSERT, since the next line takes the first element.
    ASSERT_EQ(page->actionButtons().size(), 1u);
    ToolIconButton* button = page->actionButtons()[0];
    EXPECT_EQ(button->objectName(), QStringLiteral("ana-print"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("রিপোর্ট প্রিন্ট"));

    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("একাধিক শরিকের জমি বন্টনের রিপোর্ট (A4 PDF)")},
        {1, QStringLiteral("খতিয়ান যাচাই (১৬ আনা) রিপোর্ট (A4 PDF)")},
        {2, QStringLiteral("দশমিক থেকে রূপান্তরের রিপোর্ট (A4 PDF)")},
    };
    for (const auto& [mode, description] : cases) {
        // The same button pointer serves all three rounds: changing the mode changes the
        // description in the sheet, not the button.
        state->setMode(mode);
        pumpTurns();
        tap(button);
        ASSERT_TRUE(waitForSheet()) << mode;
        EXPECT_EQ(findByKey<QLabel>(sheet(), "report-output-title")->text(),
                  QStringLiteral("রিপোর্ট প্রিন্ট"));
        EXPECT_EQ(findByKey<QLabel>(sheet(), "report-output-description")->text(), description);
        w.navigator->maybePop();
        // The old sheet must be gone before the next round, or waitForSheet() would find it and
        // the description of the previous mode would be read.
        ASSERT_TRUE(pumpUntil([&] { return sheet() == nullptr; })) << mode;
    }
    EXPECT_TRUE(native.calls.empty()) << "a dismissed choice prints nothing";
}

TEST_F(AnaGandaPrintTest, SavingBuildsTheModesReportFromTheInputsAtTheChoice) {
    struct Case {
        int mode;
        const char* kind;
        const char* section;
        // An edit made while the choice is open: the report must show it.
        std::function<void(AnaGandaConverterPageState&)> edit;
        // Text the edit puts on the page, and below it the text that stood there before. In mode 2
        // the typed "0.75" comes out as "০.৭৫ অংশ", and the field's starting value would give
        // "০.২৫ অংশ".
        std::string expected;
        std::string stale;
    };
    const Case cases[] = {
        {0, "জমি-বন্টন", "# একাধিক শরিকের জমি বন্টন",
         [](AnaGandaConverterPageState& s) {
             s.rows(0)[0]->name->setValue(QStringLiteral("Rahim"));
         },
         "Rahim", "শরিক ১"},
        {1, "খতিয়ান-যাচাই", "# খতিয়ান যাচাই (১৬ আনা)",
         [](AnaGandaConverterPageState& s) {
             s.rows(1)[1]->name->setValue(QStringLiteral("Karim"));
         },
         "Karim", "শরিক ২"},
        {2, "দশমিক-হিস্যা", "# দশমিক থেকে রূপান্তর",
         [](AnaGandaConverterPageState& s) { s.decimal().setValue(QStringLiteral("0.75")); },
         "০.৭৫ অংশ", "০.২৫ অংশ"},
    };
    for (const Case& c : cases) {
        // The log must be empty for each round: the count of two calls below and rendered() both
        // look at all of it.
        native.calls.clear();
        scriptSave();
        state->setMode(c.mode);
        pumpTurns();
        // The order is the point of the test: the print is started, the input is edited while the
        // sheet is open, and only then is the tile tapped. A report built at the start would carry
        // the stale text.
        auto done = state->printReport();
        ASSERT_TRUE(waitForSheet()) << c.mode;
        c.edit(*state);
        choose("report-output-save");
        settle(done);
        ASSERT_FALSE(done.hasError()) << errorText(done);
        EXPECT_TRUE(done.value()) << c.mode;

        // Exactly one render and one save, in that order. The ASSERT also guards the two indexes
        // below.
        ASSERT_EQ(native.calls.size(), 2u) << c.mode;
        EXPECT_EQ(native.calls[0].method, "render");
        EXPECT_EQ(native.calls[1].method, "saveToDownloads");
        const std::string fileName = std::string("আনা-গণ্ডা-") + c.kind + "-" +
                                     reportFileStamp(QDate::currentDate()) + ".pdf";
        EXPECT_EQ(*embedding::findStringKey(native.calls[1].arguments, "filename"),
                  EncodableValue(fileName));
        // The saved bytes are those the render call answered, passed on unchanged.
        EXPECT_EQ(*embedding::findStringKey(native.calls[1].arguments, "bytes"),
                  EncodableValue(kPdf));
        EXPECT_TRUE(rendered(c.section)) << c.section;
        EXPECT_TRUE(rendered(c.expected)) << c.expected;
        EXPECT_FALSE(rendered(c.stale)) << c.stale;
        EXPECT_TRUE(w.messageText().isEmpty()) << "nothing is shown on success";
        ASSERT_TRUE(pumpUntil([&] { return sheet() == nullptr; }));
    }
}

// Builds the reports straight from the state, without the sheet or a native call, and reads the
// pages back.
TEST_F(AnaGandaPrintTest, TheReportsReadTheScreensFields) {
    // The survey as the check mode reports it: the custom name only for "অন্যান্য".
    struct SurveyCase {
        QString kind;
        QString custom;
        std::string expected;
    };
    // With no kind chosen, or a kind other than the last, the custom name is ignored. With the
    // last kind it is used trimmed, and an empty one counts as not given.
    const SurveyCase surveys[] = {
        {QString(), QStringLiteral("ignored"), "উল্লেখ করা হয়নি"},
        {QStringLiteral("CS"), QStringLiteral("ignored"), "CS"},
        {AnaGandaConverterPageState::surveyKinds().last(), QStringLiteral("  Diara-2 "), "Diara-2"},
        {AnaGandaConverterPageState::surveyKinds().last(), QString(), "উল্লেখ করা হয়নি"},
    };
    // The blanks around the number are there to be trimmed: the row must read "১২৩".
    state->khatian().setValue(QStringLiteral(" ১২৩ "));
    state->mouza().setValue(QStringLiteral("Mirpur"));
    for (const SurveyCase& c : surveys) {
        state->setSurveyKind(c.kind);
        state->customSurvey().setValue(c.custom);
        pumpTurns();
        const ReadPage page = readReport(buildAnaGandaReport(*state, 1, "survey.example"))[0];
        EXPECT_EQ(rowValue(page, "জরিপ:"), c.expected) << c.kind.toStdString();
        EXPECT_EQ(rowValue(page, "খতিয়ান নং / নাম:"), "১২৩");
        EXPECT_EQ(rowValue(page, "মৌজা:"), "Mirpur");
    }

    // The distribution takes the total land as typed and the chosen unit.
    state->totalLand().setValue(QStringLiteral("৫০"));
    state->setUnit(1);
    pumpTurns();
    const ReadPage page = readReport(buildAnaGandaReport(*state, 0, "survey.example"))[0];
    EXPECT_EQ(valueAfter(page, "মোট জমি:", 13, 50), "৫০ একর");
    // The starting co-sharers hold 8 ana and 4 ana 10 ganda: 12½ ana of 16.
    const std::vector<Cells> rows =
        tableRows(page, columnAnchors({0.8, 3.0, 2.6, 1.8, 2.4}, "clccc"));
    // Two co-sharers and the footer row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Cells{"১", "শরিক ১", "৷৷", "৫০.০০০%", "২৫.০০০ একর"}));
    // 12.5 / 16 = 0.78125, shown as 78.125%. The land is 50 × 0.78125 = 39.0625, which three
    // decimals round to 39.063.
    EXPECT_EQ(rows[2], (Cells{"", "মোট", "", "৭৮.১২৫%", "৩৯.০৬৩ একর"}));

    // The decimal mode reports its own field.
    state->decimal().setValue(QStringLiteral("০.১২৫"));
    const ReadPage decimal = readReport(buildAnaGandaReport(*state, 2, "survey.example"))[0];
    EXPECT_EQ(rowValue(decimal, "খতিয়ানের দশমিক অংশ:"), "০.১২৫ অংশ");
    // 0.125 × 16 = 2 ana, whose sign is ৵.
    EXPECT_EQ(rowValue(decimal, "সাঙ্কেতিক রূপ:"), "৵");
}

TEST_F(AnaGandaPrintTest, SharingHandsThePdfToTheShareSheet) {
    native.reply("quillmark/pdf", "render", EncodableValue(kPdf));
    native.reply("quillmark/share", "shareBytes", EncodableValue(true));
    // The check mode is chosen for the status line read at the end, which needs the owners' total.
    state->setMode(AnaGandaConverterPageState::check);
    pumpTurns();
    auto done = state->printReport();
    ASSERT_TRUE(waitForSheet());
    choose("report-output-share");
    settle(done);
    EXPECT_TRUE(done.value());
    ASSERT_EQ(native.calls.size(), 2u);
    EXPECT_EQ(native.calls[1].channel, "quillmark/share");
    // The whole argument map is compared, so a missing, extra or changed entry fails the test.
    EXPECT_EQ(
        native.calls[1].arguments,
        EncodableValue(EncodableMap{
            {"bytes", kPdf},
            {"filename", anaGandaReportFileName(AnaGandaConverterPageState::check).toStdString()},
            {"mime", "application/pdf"},
            {"title", "রিপোর্ট শেয়ার করুন"}}));
    // The starting owners make exactly 16 ana.
    EXPECT_TRUE(rendered("স্ট্যাটাস: ১৬ আনা সম্পূর্ণ মিলেছে! (১.০০০ অংশ)"));
}

// Dismissing the sheet still completes the future, with false and without a toast. Otherwise
// settle() would have nothing to wait for.
TEST_F(AnaGandaPrintTest, ADismissedChoiceDoesNothing) {
    auto done = state->printReport();
    ASSERT_TRUE(waitForSheet());
    w.navigator->maybePop();
    settle(done);
    EXPECT_FALSE(done.value());
    EXPECT_TRUE(native.calls.empty());
    EXPECT_TRUE(w.messageText().isEmpty());
}

TEST_F(AnaGandaPrintTest, AFailedRenderShowsTheToastAndKeepsTheInputs) {
    const std::pair<const char*, QString> cases[] = {
        {"report-output-save", QStringLiteral("PDF সেভ করা যায়নি")},
        {"report-output-share", QStringLiteral("শেয়ার করা যায়নি")},
    };
    state->setMode(AnaGandaConverterPageState::fromDecimal);
    state->decimal().setValue(QStringLiteral("0.6"));
    pumpTurns();
    for (const auto& [tile, toast] : cases) {
        // The toast of the previous round is removed first, and its going is awaited, so that the
        // wait below can only be met by a new one.
        w.host->removeCurrentSnackBar();
        ASSERT_TRUE(pumpUntil([&] { return w.messageText().isEmpty(); }));
        // Only the render call is scripted, and it fails, so neither path gets as far as saving or
        // sharing. The toast still depends on the tile that was tapped.
        native.fail("quillmark/pdf", "render", "pdf-failed", "boom");
        auto done = state->printReport();
        ASSERT_TRUE(waitForSheet()) << tile;
        choose(tile);
        settle(done);
        EXPECT_FALSE(done.value()) << tile;
        // The init-capture gives the lambda a real reference: in C++17 a structured binding cannot
        // be captured by [&] itself.
        EXPECT_TRUE(pumpUntil([&, &toast = toast] { return w.messageText() == toast; })) << tile;
        EXPECT_EQ(state->decimal().value(), QStringLiteral("0.6"));
        EXPECT_EQ(state->mode(), AnaGandaConverterPageState::fromDecimal);
        ASSERT_TRUE(pumpUntil([&] { return sheet() == nullptr; }));
    }
}

TEST_F(AnaGandaPrintTest, NothingIsPrintedOnceTheScreenIsGone) {
    // The answers are scripted although no call is expected: a print that went ahead would succeed
    // and show up in the log.
    scriptSave();
    auto done = state->printReport();
    ASSERT_TRUE(waitForSheet());
    // The tile is found before the screen goes, and tapped after. The sheet outlives the page, so
    // the choice can still arrive when there are no inputs left to read.
    QWidget* tile = findByKey<QWidget>(sheet(), "report-output-save");
    ASSERT_TRUE(tile);
    // Unmounted first, then deleted while the print is still waiting for the choice. The future
    // must nevertheless complete, with false.
    screen->unmount();
    delete screen;
    screen = nullptr;
    state = nullptr;
    tap(tile);
    settle(done);
    EXPECT_FALSE(done.value());
    EXPECT_TRUE(native.calls.empty());
    EXPECT_TRUE(w.messageText().isEmpty());
}

}  // namespace
