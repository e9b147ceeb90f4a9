// The khatian analysis screen offscreen, over a temporary app data folder: its start from the
// tool's files and the draft autosave, the wizard's steps and their controls, the analysis with
// its messages, the report in both formats, copying, the sample, reset, import and export.
#include "calculators/khatian/khatian_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "calculators/khatian/install_khatian.h"
#include "calculators/khatian/khatian_controls.h"
#include "calculators/khatian/khatian_dialogs.h"
#include "calculators/khatian/khatian_pick_list.h"
#include "calculators/khatian/khatian_report_text.h"
#include "calculators/khatian/khatian_report_view.h"
#include "calculators/khatian/khatian_sample.h"
#include "framework/text_field.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_page.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/toolkit/framework/typing.h"

using namespace quillmark;
using namespace quillmark::khatian;
using framework::findByKey;
using quillmark::testing::KitWindow;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::tap;

namespace {

// Drives the whole screen in a test window, with its files in a temporary folder and its file
// choosers replaced by stubs. The fixture's open() builds the screen and waits for the start-up
// load; a case then works through keyed widgets or calls the state's methods directly, and checks
// the state, the widgets and the JSON files. Saved files must be put in place before open(),
// because the start reads them. A step is opened and the event loop pumped before its fields are
// looked up. Loading, saving and dialogs finish later than the call that starts them, so they are
// polled for with pumpUntil().
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30));

// A failed ASSERT in a helper returns from the helper only; the calling test goes on, with a
// failure recorded.
void typeIntoField(framework::TextField* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    quillmark::testing::typeInto(field, text);
}

// Empties the field as a user would, by selecting everything and pressing Backspace, so that the
// field's own key handling sees the edit. Typing adds to the text already there, so cases that
// replace a value clear it first.
void clearField(framework::TextField* field) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    pumpTurns();
}

// Holds one screen with its folder, window and stubs. A case sets up files with put(), calls
// open(), and only then may use `screen` and `state`, which are null before that.
class KhatianScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Builds the screen over the temporary folder with a fixed clock and returns once the saved
    // files have been read. The delay is a parameter because some cases need to look at an
    // autosave while it is still waiting.
    void open(std::chrono::milliseconds delay = std::chrono::milliseconds(220)) {
        KhatianScreenOptions options;
        options.appDataFolder = fixedFolder(dir.path().toStdString());
        options.now = [] { return kNow; };
        options.autosaveDelay = delay;
        // Answers at once with whatever `picked` holds at the time of the call, so a case can
        // change it between imports. An empty `picked` stands for a cancelled chooser.
        options.pickFile = [this](std::vector<std::string> types) {
            pickedTypes = types;
            return framework::readyFuture(picked);
        };
        options.saveFile = [this](std::vector<std::uint8_t> bytes, std::string name,
                                  std::string mime) {
            // The vector belongs to this call and is gone when it returns, so its bytes are copied
            // into the fixture.
            savedBytes = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size()));
            savedName = QString::fromStdString(name);
            savedMime = QString::fromStdString(mime);
            return framework::readyFuture(name);
        };
        screen = window.place(new KhatianAnalysisScreen(nullptr, options), true);
        state = screen->khatian();
        ASSERT_NE(state, nullptr);
        // The start-up load ends some turns after the screen is placed; checking rows or typing
        // earlier would race with it.
        ASSERT_TRUE(pumpUntil([this] { return state->loaded(); }));
        pumpTurns();
    }

    QString file(const char* name) const {
        return dir.filePath(QStringLiteral("khotian/") + QString::fromLatin1(name));
    }
    void put(const char* name, const QByteArray& bytes) const {
        QDir().mkpath(dir.filePath(QStringLiteral("khotian")));
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A missing file and an empty one both give an empty array, which lets callers poll before the
    // first write.
    QByteArray contentOf(const char* name) const {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Gives a null Json while there is nothing to read, so polling callers test is_object() before
    // they look up a key.
    Json jsonOf(const char* name) const {
        const QByteArray bytes = contentOf(name);
        return bytes.isEmpty() ? Json() : Json::parse(bytes.toStdString());
    }
    // Waits until the draft file holds a draft for which `check` is true.
    bool draftFileWhere(const std::function<bool(const Json&)>& check) const {
        // Reads the file afresh on each try. An empty file counts as not there yet instead of
        // being parsed. The result is false if the draft never matches in time, so callers assert
        // it.
        return pumpUntil([&] {
            const QByteArray bytes = contentOf(kDraftFile);
            if (bytes.isEmpty()) return false;
            return check(Json::parse(bytes.toStdString()));
        });
    }

    template <class T = QWidget>
    T* byKey(const QString& key) const {
        // Searches below the screen only. Sheets, menus and dialogs are looked up from the window
        // instead.
        return findByKey<T>(screen, key);
    }
    framework::TextField* input(const QString& key) const {
        return byKey<framework::TextField>(key + QStringLiteral("-input"));
    }
    void next() { tap(state->nextButton()); }
    QString toast() const { return window.messageText(); }

    QTemporaryDir dir;
    // Members are destroyed in reverse order: the window with its screen first, then this, then
    // the folder. Writes started while the screen goes can thus still settle before their folder
    // is removed; keep the three in this order.
    quillmark::testing::SettleWritesOnExit settleWrites;
    KitWindow window{QSize(900, 1400)};
    KhatianAnalysisScreen* screen = nullptr;
    KhatianAnalysisScreenState* state = nullptr;
    std::optional<storage::PickedFile> picked;
    std::vector<std::string> pickedTypes;
    QByteArray savedBytes;
    QString savedName;
    QString savedMime;
};

TEST_F(KhatianScreenTest, FreshStartHasOneEmptyRowOfEachAndWritesTheDraft) {
    open();
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(state->paper(), KbPaper::a4);
    EXPECT_EQ(state->activeFormat(), 1);
    EXPECT_EQ(state->location(), KhatianLocation());
    EXPECT_EQ(state->reporter(), ReporterInfo());
    EXPECT_FALSE(state->analysisResult().has_value());
    ASSERT_EQ(state->ownerRows().size(), 1u);
    ASSERT_EQ(state->dagRows().size(), 1u);
    EXPECT_EQ(state->ownerRows()[0]->owner.id, 1);
    EXPECT_EQ(state->dagRows()[0]->dag.id, 1);

    // Nothing has been typed: the start itself writes the draft. Waiting for it here means that
    // the read in the next statement finds a file.
    ASSERT_TRUE(draftFileWhere([](const Json& j) { return j.contains("owners"); }));
    const Json draft = jsonOf(kDraftFile);
    EXPECT_EQ(draft["version"], "3.0");
    EXPECT_EQ(draft["activeFormat"], 1);
    ASSERT_EQ(draft["owners"].size(), 1u);
    EXPECT_EQ(draft["owners"][0]["id"], 1);
    EXPECT_EQ(draft["owners"][0]["fatherType"], "father");
    EXPECT_EQ(draft["owners"][0]["shareType"], "decimal");
    EXPECT_EQ(draft["owners"][0]["shareAna"], 0);
    ASSERT_EQ(draft["dags"].size(), 1u);
    EXPECT_EQ(draft["dags"][0]["landType"], "khatian");
}

TEST_F(KhatianScreenTest, StartLoadsDraftAndReporterAndRenumbersRows) {
    put(kReporterFile, QByteArray(R"({"name": "রহিম", "title": "সার্ভেয়ার", "mobile": "017"})"));
    // The ids have gaps, the share and amounts are numbers instead of texts, and one land class is
    // not in the pick list. The start has to accept all of these.
    put(kDraftFile, QByteArray(R"({"location": {"mouza": "ভাগ্যকুল", "district": "ঢাকা"},
        "owners": [{"id": 7, "name": "ক", "shareDecimal": 0.25}, {"id": 9, "name": "খ"}],
        "dags": [{"id": 4, "dagNo": "১", "seni": "হাওর", "amount": 10}, {"id": 5, "seni": "পুকুর"}],
        "activeFormat": 2})"));
    open();
    EXPECT_EQ(state->reporter().name, "রহিম");
    EXPECT_EQ(state->reporterController("name")->value(), QStringLiteral("রহিম"));
    EXPECT_EQ(state->location().mouza, "ভাগ্যকুল");
    EXPECT_EQ(state->locationController("mouza")->value(), QStringLiteral("ভাগ্যকুল"));
    ASSERT_EQ(state->ownerRows().size(), 2u);
    EXPECT_EQ(state->ownerRows()[0]->owner.id, 1);
    EXPECT_EQ(state->ownerRows()[1]->owner.id, 2);
    // Share texts show Bengali digits; the record keeps what was stored.
    EXPECT_EQ(state->ownerRows()[0]->shareDecimal->value(), QStringLiteral("০.২৫"));
    EXPECT_EQ(state->ownerRows()[0]->owner.shareDecimal, "0.25");
    ASSERT_EQ(state->dagRows().size(), 2u);
    // A class that the list does not offer opens the row's own-writing field with that text, while
    // a listed one leaves the field empty.
    EXPECT_TRUE(state->dagRows()[0]->customClass);
    EXPECT_EQ(state->dagRows()[0]->customClassText->value(), QStringLiteral("হাওর"));
    EXPECT_FALSE(state->dagRows()[1]->customClass);
    EXPECT_EQ(state->dagRows()[1]->customClassText->value(), QString());
    EXPECT_EQ(state->activeFormat(), 2);
    EXPECT_EQ(state->step(), 0);
    // The loaded draft is written back with the new ids.
    ASSERT_TRUE(draftFileWhere(
        [](const Json& j) { return j["owners"].size() == 2 && j["owners"][1]["id"] == 2; }));
}

// Work done while the saved files are still being read stands: the sample loaded and the
// analysis run before the start-up load ends are neither replaced by the older draft nor cleared,
// and the reporter's details typed meanwhile stay.
TEST_F(KhatianScreenTest, WorkBegunBeforeTheSavedDraftIsReadStands) {
    put(kReporterFile, QByteArray(R"({"name": "রহিম", "title": "পুরনো", "mobile": "017"})"));
    put(kDraftFile, QByteArray(R"({"location": {"mouza": "পুরনো মৌজা"}, "owners": [],
        "dags": [{"id": 4, "dagNo": "১", "amount": 10}]})"));
    // The second round types into the reporter's fields before the load ends, the first leaves
    // them alone; both must keep the sample and its analysis.
    for (const bool typeReporter : {false, true}) {
        SCOPED_TRACE(typeReporter ? "with the reporter typed" : "sample and analysis");
        // The start-up load cannot go on until it knows the folder, and this promise withholds it
        // until complete() is called. That keeps the screen in its loading state for as long as
        // the case needs.
        framework::Promise<std::optional<std::string>> folder;
        KhatianScreenOptions options;
        const std::string path = dir.path().toStdString();
        bool held = true;
        options.appDataFolder = [&folder, &held, path] {
            if (held) return folder.future();
            return framework::readyFuture<std::optional<std::string>>(path);
        };
        options.now = [] { return kNow; };
        auto* opened = window.place(new KhatianAnalysisScreen(nullptr, options), true);
        KhatianAnalysisScreenState* s = opened->khatian();
        ASSERT_NE(s, nullptr);
        pumpTurns();
        // Proves that the hold works; had the load ended already, the case would test nothing.
        ASSERT_FALSE(s->loaded());
        s->loadSampleKhatian();
        s->setStep(3);
        pumpTurns();
        if (typeReporter) {
            auto* title = findByKey<framework::TextField>(
                opened, QStringLiteral("khatian-reporter-title-input"));
            ASSERT_NE(title, nullptr);
            // Loading the sample has already filled the title, so it is cleared before the new one
            // is typed.
            clearField(title);
            typeIntoField(title, QStringLiteral("নতুন পদ"));
            pumpTurns();
        }
        s->runKhatianAnalysis();
        ASSERT_TRUE(s->analysisResult().has_value());
        const std::string mouza = s->location().mouza;
        // If the sample had the same mouza as the stored draft, the comparison after the load
        // could not tell which one won.
        ASSERT_NE(mouza, "পুরনো মৌজা");
        // Released before the promise is completed, so that a request for the folder made from
        // then on, such as one for writing the draft, gets the path at once.
        held = false;
        folder.complete(path);
        ASSERT_TRUE(pumpUntil([s] { return s->loaded(); }));
        pumpTurns();
        EXPECT_TRUE(s->analysisResult().has_value());
        EXPECT_EQ(s->location().mouza, mouza);
        if (typeReporter) {
            EXPECT_EQ(s->reporter().title, "নতুন পদ");
        }
        // The user's state is what the draft file holds afterwards.
        ASSERT_TRUE(draftFileWhere([&mouza](const Json& j) {
            return j.contains("location") && j["location"].value("mouza", "") == mouza;
        }));
        // The screen's folder function refers to `folder` and `held`, which end with this round of
        // the loop, so the screen has to go first.
        delete opened;
        pumpTurns();
    }
}

TEST_F(KhatianScreenTest, DraftWithoutOwnersStartsWithOneEmptyOwner) {
    // A text where a list belongs is treated like a missing list: the draft still loads and gets
    // one empty owner with id 1.
    put(kDraftFile, QByteArray(R"({"owners": "none", "activeFormat": 1})"));
    open();
    ASSERT_EQ(state->ownerRows().size(), 1u);
    KhatianOwner empty;
    empty.id = 1;
    EXPECT_EQ(state->ownerRows()[0]->owner, empty);
}

TEST_F(KhatianScreenTest, TypingIsAutosavedOnceAfterTheLastKeystroke) {
    open(std::chrono::milliseconds(300));
    // Waits for the write that the start makes by itself and then removes the file, so that a file
    // seen later can only come from the typing.
    ASSERT_TRUE(draftFileWhere([](const Json& j) { return j.is_object(); }));
    QFile::remove(file(kDraftFile));
    typeIntoField(input(QStringLiteral("khatian-mouza")), QStringLiteral("ab"));
    EXPECT_EQ(state->location().mouza, "ab");
    EXPECT_TRUE(state->autosavePending());
    // The state changes with the keystroke while the file has to wait for the delay, which is
    // longer here than the fixture's default to leave room for this check.
    EXPECT_FALSE(QFile::exists(file(kDraftFile)));
    ASSERT_TRUE(draftFileWhere([](const Json& j) { return j["location"]["mouza"] == "ab"; }));
    EXPECT_FALSE(state->autosavePending());
}

TEST_F(KhatianScreenTest, StepsMoveWithoutChecksAndNameTheirButton) {
    open();
    const QStringList labels = {QStringLiteral("এরপর — মালিকের তথ্য"),
                                QStringLiteral("এরপর — দাগের তথ্য"), QStringLiteral("এরপর — রিপোর্ট"),
                                QStringLiteral("খতিয়ান বিশ্লেষণ করুন")};
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(state->step(), step);
        EXPECT_EQ(state->nextButton()->label(), labels[step]);
        EXPECT_NE(byKey(QStringLiteral("khatian-step-") + QString::number(step)), nullptr);
        // Stops before the last step, where the same button runs the analysis instead of moving
        // on.
        if (step < 3) next();
    }
    // Any step can be chosen on the step bar, with every field empty.
    SegmentedChoice* bar = state->stepBar();
    // The bar has four equal parts, so three eighths of its width is the middle of the second one,
    // step 1.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(bar->width() * 3 / 8, bar->height() / 2));
    pumpTurns();
    EXPECT_EQ(state->step(), 1);
    EXPECT_EQ(bar->selected(), 1);
    EXPECT_NE(byKey(QStringLiteral("khatian-step-1")), nullptr);
    EXPECT_EQ(state->nextButton()->label(), labels[1]);
}

TEST_F(KhatianScreenTest, AnalysisMessagesMoveToTheStepThatLacksSomething) {
    open();
    state->setStep(3);
    pumpTurns();
    // On the last step the button runs the analysis. With everything empty the district and
    // upazila are the first things missed, and the wizard goes back to the step that holds them.
    next();
    EXPECT_EQ(toast(), QStringLiteral("জেলা ও উপজেলা নির্বাচন করুন"));
    EXPECT_EQ(state->step(), 0);
    EXPECT_FALSE(state->analysisResult().has_value());

    state->loadSampleKhatian();
    pumpTurns();
    // The sample is complete, so after this the mouza is the only thing lacking and its message
    // must be the one shown.
    clearField(input(QStringLiteral("khatian-mouza")));
    state->runKhatianAnalysis();
    pumpTurns();
    EXPECT_EQ(toast(), QStringLiteral("মৌজার নাম দিন"));
    EXPECT_EQ(state->step(), 0);
}

TEST_F(KhatianScreenTest, SampleAnalysisShowsTheReportInBothFormatsAndCopiesIt) {
    open();
    state->loadSampleKhatian();
    pumpTurns();
    EXPECT_EQ(toast(), QStringLiteral("নমুনা তথ্য লোড হয়েছে! এখন বিশ্লেষণ করুন।"));
    EXPECT_EQ(state->reporter().title, "সার্ভেয়ার");
    // The reporter file is written in the background: until it is there it reads as nothing.
    ASSERT_TRUE(pumpUntil([this] {
        const Json reporter = jsonOf(kReporterFile);
        return reporter.is_object() && reporter.value("title", "") == "সার্ভেয়ার";
    }));

    state->setStep(3);
    pumpTurns();
    EXPECT_NE(byKey(QStringLiteral("khatian-report-hint")), nullptr);
    next();
    ASSERT_TRUE(state->analysisResult().has_value());
    EXPECT_EQ(state->step(), 3);
    EXPECT_EQ(toast(), QStringLiteral("রিপোর্ট তৈরি হয়েছে! নিচে স্ক্রল করুন বা প্রিন্ট করুন।"));
    // Read only as far as the copy in format 2: closing the report further down empties the
    // optional this comes from.
    const KhatianAnalysisResult& result = *state->analysisResult();
    EXPECT_NEAR(result.totalLand, 53.75, 1e-9);
    EXPECT_TRUE(result.isPartial);
    // The sample analyses three of four owners, so one remains and the report is a partial one.
    EXPECT_EQ(result.remainingOwners, 1);
    EXPECT_EQ(byKey(QStringLiteral("khatian-report-hint")), nullptr);
    auto* view = byKey<KhatianReportView>(QStringLiteral("khatian-report-view"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ownerCardCount(), 3);
    EXPECT_TRUE(view->hasReporterBox());
    EXPECT_EQ(byKey<KitText>(QStringLiteral("report-tile-4-label"))->text(),
              QStringLiteral("বিশ্লেষণকৃত জমি"));
    EXPECT_EQ(byKey<KitText>(QStringLiteral("report-tile-1-sub"))->text(),
              QStringLiteral("(মোট ৪ জনের মধ্যে)"));

    tap(byKey(QStringLiteral("khatian-copy")));
    // The copied text is compared with what the text function gives for the same result, so the
    // button must pass on the format that is shown.
    EXPECT_EQ(QApplication::clipboard()->text(), khatianReportText(result, 1));
    EXPECT_EQ(toast(), QStringLiteral("রিপোর্ট কপি হয়েছে"));

    // Format 2: the share table, saved with the draft; no paper advice for three owners.
    state->setActiveFormat(2);
    pumpTurns();
    auto* table = byKey<KhatianShareTable>(QStringLiteral("khatian-share-table"));
    ASSERT_NE(table, nullptr);
    // One dag column, three owner columns and the total column: 86 + 336 + 96 = 518.
    EXPECT_EQ(table->tableWidth(), 86 + 112 * 3 + 96);
    EXPECT_EQ(byKey(QStringLiteral("khatian-paper-advice")), nullptr);
    ASSERT_TRUE(draftFileWhere([](const Json& j) { return j["activeFormat"] == 2; }));
    tap(byKey(QStringLiteral("khatian-copy")));
    EXPECT_EQ(QApplication::clipboard()->text(), khatianReportText(result, 2));

    // Closing hides the report and brings the hint back; the wizard's data stay.
    tap(byKey(QStringLiteral("khatian-close")));
    EXPECT_FALSE(state->analysisResult().has_value());
    EXPECT_NE(byKey(QStringLiteral("khatian-report-hint")), nullptr);
    EXPECT_EQ(state->ownerRows().size(), 3u);
    // Copy without a result does nothing.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The clipboard holds a marker, so an empty text copied by mistake would show as well.
    state->copyKhatianReport();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

// The report refers to the wizard's own owner, dag and location records: a name or dag number
// edited after the analysis shows in the report and its copy, while the figures stay
// those of the analysis; a removed owner keeps its card as the row last held it.
TEST_F(KhatianScreenTest, TextsEditedAfterTheAnalysisShowWithItsFigures) {
    open();
    state->loadSampleKhatian();
    pumpTurns();
    state->setStep(3);
    pumpTurns();
    next();
    ASSERT_TRUE(state->analysisResult().has_value());
    // The figures are noted before any edit, once as a number and once as shown, to compare with
    // them at the end.
    const double firstTotal = state->analysisResult()->ownerResults[0].total;
    const QString firstLand = byKey<KitText>(QStringLiteral("report-owner-1-total"))->text();
    const std::string thirdName = state->ownerRows()[2]->owner.name;

    state->setStep(1);
    pumpTurns();
    // Field keys carry the row's id rather than its position, so they are built from the record.
    const QString firstKey = QStringLiteral("owner-") + QString::number(state->ownerRows()[0]->owner.id);
    clearField(input(firstKey + QStringLiteral("-name")));
    typeIntoField(input(firstKey + QStringLiteral("-name")), QStringLiteral("নতুন নাম"));
    // A share rewritten after the analysis changes no figure.
    clearField(input(firstKey + QStringLiteral("-decimal")));
    typeIntoField(input(firstKey + QStringLiteral("-decimal")), QStringLiteral("0.9"));
    const QString thirdKey = QStringLiteral("owner-") + QString::number(state->ownerRows()[2]->owner.id);
    // The last of the three owners is removed, so the first two rows keep their places and the
    // report alone still knows the third.
    tap(byKey<KhatianItemHeader>(thirdKey + QStringLiteral("-header"))->deleteButton());
    pumpTurns();
    ASSERT_EQ(state->ownerRows().size(), 2u);
    state->setStep(2);
    pumpTurns();
    const QString dagKey = QStringLiteral("dag-") + QString::number(state->dagRows()[0]->dag.id);
    clearField(input(dagKey + QStringLiteral("-no")));
    typeIntoField(input(dagKey + QStringLiteral("-no")), QStringLiteral("99"));
    state->setStep(0);
    pumpTurns();
    // An emptied text has to reach the report too: its location row for the mouza is checked as
    // empty below.
    clearField(input(QStringLiteral("khatian-mouza")));

    state->setStep(3);
    pumpTurns();
    ASSERT_TRUE(state->analysisResult().has_value());
    EXPECT_EQ(byKey<KitText>(QStringLiteral("report-owner-1-name"))->text(), QStringLiteral("নতুন নাম"));
    EXPECT_EQ(byKey<KitText>(QStringLiteral("report-owner-1-total"))->text(), firstLand);
    EXPECT_DOUBLE_EQ(state->analysisResult()->ownerResults[0].total, firstTotal);
    EXPECT_EQ(byKey<KitText>(QStringLiteral("report-dag-1-title"))->text(), QStringLiteral("দাগ ৯৯"));
    // The wizard has two rows left, but the report has one card for each owner that was analysed.
    EXPECT_EQ(byKey<KhatianReportView>(QStringLiteral("khatian-report-view"))->ownerCardCount(), 3);
    EXPECT_EQ(byKey<KitText>(QStringLiteral("report-owner-3-name"))->text(), QString::fromStdString(thirdName));
    EXPECT_EQ(byKey<KitText>(QStringLiteral("report-location-3"))->text(), QString());

    tap(byKey(QStringLiteral("khatian-copy")));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("নতুন নাম"))) << copied.toStdString();
    EXPECT_EQ(copied, khatianReportText(*state->analysisResult(), 1));
}

TEST_F(KhatianScreenTest, PaperAdviceForManyOwnersInTheTable) {
    open();
    KhatianDraft draft = sampleKhatianDraft();
    // The sample's three owners are filled up to six with copies of the first, enough for the
    // advice that three owners do not bring up.
    draft.owners.resize(6, draft.owners[0]);
    state->applyKhatianDraft(draft, false);
    state->runKhatianAnalysis();
    pumpTurns();
    // The advice belongs to the table, so the same six owners bring none in format 1.
    EXPECT_EQ(byKey(QStringLiteral("khatian-paper-advice")), nullptr);
    state->setActiveFormat(2);
    pumpTurns();
    EXPECT_NE(byKey(QStringLiteral("khatian-paper-advice")), nullptr);
    state->setPaper(KbPaper::legal);
    pumpTurns();
    EXPECT_EQ(byKey<ChoiceChipRow>(QStringLiteral("khatian-paper"))->selected(), 3);
}

TEST_F(KhatianScreenTest, AnalysedCountSetsTheNumberOfOwnerCards) {
    open();
    state->setStep(1);
    pumpTurns();
    // The name marks the first row, to show that it survives the rows being added and taken away
    // below.
    typeIntoField(input(QStringLiteral("owner-1-name")), QStringLiteral("ক"));
    typeIntoField(input(QStringLiteral("khatian-total-owners")), QStringLiteral("8"));
    typeIntoField(input(QStringLiteral("khatian-analyze-count")), QStringLiteral("3"));
    // The count raises the rows from one to three as it is typed, and is stored with Bengali
    // digits although ASCII ones were entered.
    ASSERT_EQ(state->ownerRows().size(), 3u);
    EXPECT_EQ(state->location().analyzeCount, "৩");
    EXPECT_EQ(byKey<KitText>(QStringLiteral("khatian-owner-status"))->text(),
              QStringLiteral("মোট ৮ জনের মধ্যে ৩ জনের বিশ্লেষণ"));
    EXPECT_NE(byKey(QStringLiteral("khatian-partial-note")), nullptr);
    EXPECT_NE(byKey(QStringLiteral("owner-3")), nullptr);

    clearField(input(QStringLiteral("khatian-analyze-count")));
    // An empty count, as happens while a number is being rewritten, removes no rows; neither does
    // the 0 typed next. Otherwise correcting the count would throw away owners already filled in.
    EXPECT_EQ(state->ownerRows().size(), 3u);
    EXPECT_EQ(byKey(QStringLiteral("khatian-owner-status")), nullptr);
    typeIntoField(input(QStringLiteral("khatian-analyze-count")), QStringLiteral("0"));
    EXPECT_EQ(state->ownerRows().size(), 3u);
    clearField(input(QStringLiteral("khatian-analyze-count")));
    typeIntoField(input(QStringLiteral("khatian-analyze-count")), QStringLiteral("1"));
    // Rows are taken from the end, so the first owner keeps its name.
    ASSERT_EQ(state->ownerRows().size(), 1u);
    EXPECT_EQ(state->ownerRows()[0]->owner.name, "ক");
    // One card has no remove button.
    EXPECT_EQ(byKey<KhatianItemHeader>(QStringLiteral("owner-1-header"))->deleteButton(), nullptr);

    clearField(input(QStringLiteral("khatian-total-owners")));
    typeIntoField(input(QStringLiteral("khatian-total-owners")), QStringLiteral("3"));
    clearField(input(QStringLiteral("khatian-analyze-count")));
    typeIntoField(input(QStringLiteral("khatian-analyze-count")), QStringLiteral("5"));
    // More analysed than there are owners counts as a complete analysis: the status names the
    // total, 3, while the rows follow the typed count, 5.
    EXPECT_EQ(byKey<KitText>(QStringLiteral("khatian-owner-status"))->text(),
              QStringLiteral("সকল ৩ জনের বিশ্লেষণ"));
    EXPECT_EQ(byKey(QStringLiteral("khatian-partial-note")), nullptr);
    EXPECT_EQ(state->ownerRows().size(), 5u);
}

TEST_F(KhatianScreenTest, AMistypedHugeCountIsCapped) {
    open();
    // The call stands for typing the count. The cap limits only the rows that are made; the text
    // stays as entered.
    state->syncOwnerRowsToAnalyzeCount(QStringLiteral("৯৯৯৯"));
    EXPECT_EQ(static_cast<std::int64_t>(state->ownerRows().size()), kMaxOwnerCardsFromCount);
    EXPECT_EQ(state->location().analyzeCount, "৯৯৯৯");
}

TEST_F(KhatianScreenTest, RemovingAnOwnerRenumbersTheOthers) {
    open();
    state->setStep(1);
    pumpTurns();
    tap(byKey(QStringLiteral("khatian-add-owner")));
    ASSERT_EQ(state->ownerRows().size(), 2u);
    typeIntoField(input(QStringLiteral("owner-2-name")), QStringLiteral("খ"));
    auto* first = byKey<KhatianItemHeader>(QStringLiteral("owner-1-header"));
    ASSERT_NE(first->deleteButton(), nullptr);
    tap(first->deleteButton());
    pumpTurns();
    ASSERT_EQ(state->ownerRows().size(), 1u);
    EXPECT_EQ(state->ownerRows()[0]->owner.name, "খ");
    // The key keeps the id 2, which the row got when it was added, while the title counts
    // positions and now says 1. Look rows up by id, not by their number on screen.
    auto* header = byKey<KhatianItemHeader>(QStringLiteral("owner-2-header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), QStringLiteral("মালিক ১"));
    EXPECT_EQ(header->deleteButton(), nullptr);
    // The remaining field still has its text, so the removal did not shift contents between rows.
    EXPECT_EQ(input(QStringLiteral("owner-2-name"))->text(), QStringLiteral("খ"));
}

TEST_F(KhatianScreenTest, ShareLinesFollowTheWrittenShare) {
    open();
    state->setStep(1);
    pumpTurns();
    auto percent = [this] { return byKey<KitText>(QStringLiteral("owner-1-percent"))->text(); };
    // An empty share shows a dash rather than 0%.
    EXPECT_EQ(percent(), QStringLiteral("= —"));
    typeIntoField(input(QStringLiteral("owner-1-decimal")), QStringLiteral("0.25"));
    EXPECT_EQ(percent(), QStringLiteral("= ২৫.০০০% অংশ"));
    EXPECT_EQ(state->ownerRows()[0]->owner.shareDecimal, "0.25");

    byKey<SegmentedChoice>(QStringLiteral("owner-1-share-type"))->setSelected(2);
    // The record is changed directly here, so markKhatianEdited() has to follow: it makes the
    // screen show what the record holds.
    state->ownerRows()[0]->owner.shareType = KbShareType::fraction;
    state->markKhatianEdited();
    pumpTurns();
    // Both parts of the fraction are empty, so the line goes back to a dash and does not keep the
    // 25% of the decimal share.
    EXPECT_EQ(percent(), QStringLiteral("= —"));
    typeIntoField(input(QStringLiteral("owner-1-num")), QStringLiteral("1"));
    typeIntoField(input(QStringLiteral("owner-1-den")), QStringLiteral("4"));
    EXPECT_EQ(percent(), QStringLiteral("= ২৫.০০০%"));
    // The decimal share is kept while another type is shown.
    EXPECT_EQ(state->ownerRows()[0]->owner.shareDecimal, "0.25");

    state->ownerRows()[0]->owner.shareType = KbShareType::ana;
    // A whole is 16 ana, so 4 ana are 25%.
    state->ownerRows()[0]->owner.shareAna = 4;
    state->markKhatianEdited();
    pumpTurns();
    EXPECT_EQ(byKey<KitText>(QStringLiteral("owner-1-symbol"))->text(), QStringLiteral("৷"));
    EXPECT_EQ(percent(), QStringLiteral("= ২৫.০০০% অংশ"));

    // The guardian field follows the relation and keeps its text.
    typeIntoField(input(QStringLiteral("owner-1-father")), QStringLiteral("ম"));
    state->ownerRows()[0]->owner.fatherType = KbRelation::husband;
    state->markKhatianEdited();
    pumpTurns();
    auto* father = byKey<KhatianTextField>(QStringLiteral("owner-1-father"));
    EXPECT_EQ(father->label()->shownText(), QStringLiteral("স্বামীর নাম"));
    EXPECT_EQ(father->field()->placeholderText(), QStringLiteral("স্বামীর নাম"));
    EXPECT_EQ(father->field()->text(), QStringLiteral("ম"));
}

TEST_F(KhatianScreenTest, DagTotalCountsOnlyUsableDags) {
    open();
    state->setStep(2);
    pumpTurns();
    // A single row cannot be removed; the button comes to the first row once a second exists.
    EXPECT_EQ(byKey<KhatianItemHeader>(QStringLiteral("dag-1-header"))->deleteButton(), nullptr);
    typeIntoField(input(QStringLiteral("dag-1-no")), QStringLiteral("1"));
    typeIntoField(input(QStringLiteral("dag-1-amount")), QStringLiteral("১০"));
    tap(byKey(QStringLiteral("khatian-add-dag")));
    ASSERT_EQ(state->dagRows().size(), 2u);
    EXPECT_NE(byKey<KhatianItemHeader>(QStringLiteral("dag-1-header"))->deleteButton(), nullptr);
    typeIntoField(input(QStringLiteral("dag-2-amount")), QStringLiteral("২।৫"));
    // The same card is read again after more typing, so it is updated in place and not built anew
    // with each keystroke.
    auto* total = byKey<ResultCard>(QStringLiteral("khatian-dag-total"));
    // Without a dag number the second dag does not count.
    EXPECT_EQ(total->copyButton()->copyText(), QStringLiteral("10.000"));
    typeIntoField(input(QStringLiteral("dag-2-no")), QStringLiteral("2"));
    // The number makes the second dag count: 10 + 2.5 = 12.5. The text for copying has three
    // decimals and ASCII digits, unlike the texts on screen.
    EXPECT_EQ(total->copyButton()->copyText(), QStringLiteral("12.500"));
    // The danda typed as decimal point is stored as a dot, and ASCII digits are stored as Bengali
    // ones.
    EXPECT_EQ(state->dagRows()[1]->dag.amount, "২.৫");
    EXPECT_EQ(state->dagRows()[1]->dag.dagNo, "২");

    tap(byKey<KhatianItemHeader>(QStringLiteral("dag-1-header"))->deleteButton());
    pumpTurns();
    ASSERT_EQ(state->dagRows().size(), 1u);
    EXPECT_EQ(byKey<KhatianItemHeader>(QStringLiteral("dag-2-header"))->title(),
              QStringLiteral("দাগ ১"));
}

TEST_F(KhatianScreenTest, UpazilaWaitsForTheDistrict) {
    open();
    auto* upazila = byKey<KhatianPickerField>(QStringLiteral("khatian-upazila"));
    EXPECT_FALSE(upazila->isTappable());
    EXPECT_EQ(upazila->shownText(), QStringLiteral("— প্রথমে জেলা নির্বাচন করুন —"));
    tap(byKey<KhatianPickerField>(QStringLiteral("khatian-district"))->box());
    auto* sheet =
        findByKey<KhatianPickListSheet>(window.window.get(), QStringLiteral("khatian-pick-list"));
    // The sheet opens some turns after the tap, so the lookup is repeated until it is there.
    ASSERT_TRUE(pumpUntil([&] {
        sheet = findByKey<KhatianPickListSheet>(window.window.get(),
                                                QStringLiteral("khatian-pick-list"));
        return sheet != nullptr;
    }));
    sheet->setSearch(QStringLiteral("ঢাকা"));
    ASSERT_EQ(sheet->shownItems(), QStringList{QStringLiteral("ঢাকা")});
    tap(sheet->itemRows()[0]);
    // The choice reaches the location only after the sheet has answered, hence the wait instead of
    // a direct check.
    ASSERT_TRUE(pumpUntil([this] { return state->location().district == "ঢাকা"; }));
    pumpTurns();
    // Looked up again because the choice changes the page, and the widget found before may no
    // longer be the one shown.
    upazila = byKey<KhatianPickerField>(QStringLiteral("khatian-upazila"));
    EXPECT_TRUE(upazila->isTappable());
    EXPECT_EQ(upazila->shownText(), QStringLiteral("— উপজেলা নির্বাচন করুন —"));
}

TEST_F(KhatianScreenTest, ReporterFieldsWriteTheirOwnFileOnly) {
    open();
    // The start writes the draft itself. The bytes for comparison are taken after that, or this
    // write would look like one caused by the reporter's fields.
    ASSERT_TRUE(draftFileWhere([](const Json& j) { return j.is_object(); }));
    const QByteArray draftBefore = contentOf(kDraftFile);
    state->setStep(3);
    pumpTurns();
    typeIntoField(input(QStringLiteral("khatian-reporter-name")), QStringLiteral("R"));
    typeIntoField(input(QStringLiteral("khatian-reporter-mobile")), QStringLiteral("017"));
    ASSERT_TRUE(pumpUntil([this] {
        const Json j = jsonOf(kReporterFile);
        // The mobile number is stored with Bengali digits, while the name stays as typed.
        return j.is_object() && j["name"] == "R" && j["mobile"] == "০১৭";
    }));
    pumpTurns(8);
    EXPECT_EQ(contentOf(kDraftFile), draftBefore);
}

TEST_F(KhatianScreenTest, SampleKeepsAReporterWhoHasAName) {
    put(kReporterFile, QByteArray(R"({"name": "নিজে", "title": "", "mobile": ""})"));
    open();
    state->loadSampleKhatian();
    pumpTurns();
    EXPECT_EQ(state->reporter().name, "নিজে");
    // The name alone decides: a reporter who has one is kept whole, and even the empty title is
    // not filled in from the sample.
    EXPECT_EQ(state->reporter().title, "");
    EXPECT_EQ(state->location().mouza, "ভাগ্যকুল");
    EXPECT_EQ(state->ownerRows().size(), 3u);
}

TEST_F(KhatianScreenTest, ResetKeepsReporterAndProjects) {
    put(kReporterFile, QByteArray(R"({"name": "নিজে", "title": "", "mobile": ""})"));
    put(kProjectsFile, QByteArray(R"({"p": {"savedAt": 1, "data": {}}})"));
    open();
    state->loadSampleKhatian();
    state->runKhatianAnalysis();
    // Format 2 is set so that the reset's return to format 1 can be seen.
    state->setActiveFormat(2);
    pumpTurns();
    // The reset asks first and changes nothing until the answer, so the case has to find the
    // dialog's button in the window and press it.
    state->resetKhatianTool();
    QPushButton* yes = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        yes = findByKey<QPushButton>(window.window.get(), QStringLiteral("khatian-confirm-yes"));
        return yes != nullptr;
    }));
    EXPECT_EQ(yes->text(), QStringLiteral("রিসেট"));
    yes->click();
    ASSERT_TRUE(pumpUntil([this] { return toast() == QStringLiteral("সব ইনপুট রিসেট হয়েছে!"); }));
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(state->activeFormat(), 1);
    EXPECT_FALSE(state->analysisResult().has_value());
    EXPECT_EQ(state->location(), KhatianLocation());
    ASSERT_EQ(state->ownerRows().size(), 1u);
    ASSERT_EQ(state->dagRows().size(), 1u);
    EXPECT_EQ(state->reporter().name, "নিজে");
    // The reset leaves a blank draft in the file in place of the old one, so the next start does
    // not bring the sample back.
    ASSERT_TRUE(draftFileWhere([](const Json& j) { return j["location"]["mouza"] == ""; }));
    EXPECT_EQ(jsonOf(kProjectsFile), Json::parse(R"({"p": {"savedAt": 1, "data": {}}})"));
    EXPECT_EQ(jsonOf(kReporterFile)["name"], "নিজে");
}

TEST_F(KhatianScreenTest, ImportTakesDraftFilesAndRefusesOthers) {
    open();
    picked = storage::PickedFile{"x.json", {}, std::nullopt, std::nullopt};
    // Well-formed JSON, but a list and not an object, so it is refused with the same message as a
    // file that cannot be read.
    const std::string array = "[1, 2]";
    picked->bytes.assign(array.begin(), array.end());
    state->importKhatianJson();
    pumpTurns();
    EXPECT_EQ(toast(), QStringLiteral("ফাইল পড়তে সমস্যা। সঠিক JSON দিন।"));
    EXPECT_EQ(pickedTypes, (std::vector<std::string>{"application/json", "text/plain",
                                                     "application/octet-stream", "*/*"}));
    // The byte E9 on its own is not valid UTF-8. Such a file is refused as a whole, and the mouza
    // stays empty.
    const std::string legacy = "{\"location\": {\"mouza\": \"\xE9\"}}";
    picked->bytes.assign(legacy.begin(), legacy.end());
    state->importKhatianJson();
    pumpTurns();
    EXPECT_EQ(toast(), QStringLiteral("ফাইল পড়তে সমস্যা। সঠিক JSON দিন।"));
    EXPECT_EQ(state->location().mouza, "");

    // Moves away from the first step so that the return to it after the import can be seen.
    state->setStep(2);
    const std::string draft = R"({"location": {"mouza": "আমদানি"}, "activeFormat": 2})";
    picked->bytes.assign(draft.begin(), draft.end());
    state->importKhatianJson();
    pumpTurns();
    EXPECT_EQ(toast(), QStringLiteral("প্রজেক্ট সফলভাবে লোড হয়েছে!"));
    EXPECT_EQ(state->location().mouza, "আমদানি");
    // A draft saved in format 2 switches the shown format, while one in format 1 does not switch
    // it back.
    EXPECT_EQ(state->activeFormat(), 2);
    EXPECT_EQ(state->step(), 0);

    // Cancelling the chooser changes nothing and says nothing more.
    picked.reset();
    state->importKhatianJson();
    pumpTurns();
    EXPECT_EQ(state->location().mouza, "আমদানি");
}

TEST_F(KhatianScreenTest, ExportWritesTheIndentedDraftUnderItsFileName) {
    open();
    state->loadSampleKhatian();
    pumpTurns();
    state->exportKhatianJson();
    pumpTurns();
    // The name is made from the mouza and the date of the fixed clock, which is why the date can
    // be written out here.
    EXPECT_EQ(savedName, QStringLiteral("khatian_ভাগ্যকুল_2026-12-15.json"));
    EXPECT_EQ(savedMime, QStringLiteral("application/json"));
    // The version comes first and the indent is two spaces. The text is then read back to show
    // that an exported file is one the import can take.
    EXPECT_TRUE(savedBytes.startsWith("{\n  \"version\": \"3.0\""));
    const auto back = KhatianDraft::fromJson(Json::parse(savedBytes.toStdString()));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->owners.size(), 3u);
}

// Waits for the open pick list and answers it with the shown item `item`.
KhatianPickListSheet* waitForPickList(KitWindow& window) {
    KhatianPickListSheet* sheet = nullptr;
    // On a timeout the failure is recorded and null is returned, so callers that use the sheet
    // assert the pointer first. A sheet that exists but is not yet visible does not count.
    EXPECT_TRUE(pumpUntil([&] {
        sheet = findByKey<KhatianPickListSheet>(window.window.get(),
                                                QStringLiteral("khatian-pick-list"));
        return sheet != nullptr && sheet->isVisible();
    }));
    return sheet;
}

// Chooses by the shown text, which can differ from what is stored, and returns only when the sheet
// is gone. A second picker opened straight afterwards is then not confused with this one.
void pickItem(KitWindow& window, const QString& item) {
    KhatianPickListSheet* sheet = waitForPickList(window);
    ASSERT_NE(sheet, nullptr);
    const int index = static_cast<int>(sheet->shownItems().indexOf(item));
    ASSERT_GE(index, 0) << item.toStdString();
    // Rows and shown items run in parallel, so the index in the one is valid for the other. An
    // item not found gives -1, which the check above stops.
    tap(sheet->itemRows()[static_cast<std::size_t>(index)]);
    EXPECT_TRUE(pumpUntil([&] {
        return findByKey<KhatianPickListSheet>(window.window.get(),
                                               QStringLiteral("khatian-pick-list")) == nullptr;
    }));
    pumpTurns();
}

TEST_F(KhatianScreenTest, KhatianTypeOfOwnWritingUsesTheOtherKey) {
    open();
    state->openKhatianTypePicker();
    KhatianPickListSheet* sheet = waitForPickList(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownItems().size(), 8);
    // Writing one's own type is an ordinary entry, the last of the eight, and not the separate row
    // that the sheet can also have.
    EXPECT_EQ(sheet->customRow(), nullptr);
    pickItem(window, QStringLiteral("অন্যান্য (নিজে লিখুন)"));
    // The location stores a fixed key and the field shows the entry's text, so the wording can
    // change without touching saved drafts.
    EXPECT_EQ(state->location().khatianType, "__other__");
    EXPECT_EQ(byKey<KhatianPickerField>(QStringLiteral("khatian-type"))->value(),
              QStringLiteral("অন্যান্য (নিজে লিখুন)"));
    typeIntoField(input(QStringLiteral("khatian-type-custom")), QStringLiteral("দিয়ারা"));
    EXPECT_EQ(state->location().khatianTypeCustom, "দিয়ারা");

    state->openKhatianTypePicker();
    EXPECT_EQ(waitForPickList(window)->markedIndex(), 7);
    pickItem(window, QStringLiteral("মহানগর জরিপ"));
    EXPECT_EQ(state->location().khatianType, "মহানগর জরিপ");
    EXPECT_EQ(byKey(QStringLiteral("khatian-type-custom")), nullptr);
    // The own wording is kept when a listed type is chosen, though its field is gone, and is there
    // again if the user goes back.
    EXPECT_EQ(state->location().khatianTypeCustom, "দিয়ারা");
}

TEST_F(KhatianScreenTest, ChoosingADistrictEmptiesTheUpazila) {
    open();
    state->openDistrictPicker();
    pickItem(window, QStringLiteral("ঢাকা"));
    state->openUpazilaPicker();
    KhatianPickListSheet* sheet = waitForPickList(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownItems().mid(0, 2),
              (QStringList{QStringLiteral("ধামরাই"), QStringLiteral("দোহার")}));
    pickItem(window, QStringLiteral("সাভার"));
    EXPECT_EQ(state->location().upazila, "সাভার");
    EXPECT_EQ(byKey<KhatianPickerField>(QStringLiteral("khatian-upazila"))->value(),
              QStringLiteral("সাভার"));
    state->openDistrictPicker();
    EXPECT_EQ(waitForPickList(window)->shownItems()[waitForPickList(window)->markedIndex()],
              QStringLiteral("ঢাকা"));
    // Choosing the same district again empties the upazila as well; the screen does not compare
    // the new choice with the old one.
    pickItem(window, QStringLiteral("ঢাকা"));
    EXPECT_EQ(state->location().district, "ঢাকা");
    EXPECT_EQ(state->location().upazila, "");
    EXPECT_EQ(byKey<KhatianPickerField>(QStringLiteral("khatian-upazila"))->value(), QString());
    state->openDistrictPicker();
    pickItem(window, QStringLiteral("খুলনা"));
    EXPECT_EQ(byKey<KhatianPickerField>(QStringLiteral("khatian-district"))->value(),
              QStringLiteral("খুলনা"));
}

TEST_F(KhatianScreenTest, LandClassesAndTheirOwnWriting) {
    open();
    state->setStep(2);
    pumpTurns();
    tap(byKey<KhatianPickerField>(QStringLiteral("dag-1-class"))->box());
    pickItem(window, QStringLiteral("বাস্তু (বাড়িঘর)"));
    // The list shows a longer text than the record stores: here the part in brackets is left out.
    // The next opening has to find its way back from the stored word to the marked entry.
    EXPECT_EQ(state->dagRows()[0]->dag.seni, "বাস্তু");
    EXPECT_EQ(byKey<KhatianPickerField>(QStringLiteral("dag-1-class"))->value(),
              QStringLiteral("বাস্তু (বাড়িঘর)"));
    state->openLandClassPicker(state->dagRows()[0].get());
    KhatianPickListSheet* sheet = waitForPickList(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownItems()[sheet->markedIndex()], QStringLiteral("বাস্তু (বাড়িঘর)"));
    pickItem(window, QStringLiteral("অন্যান্য (নিজে লিখুন)"));
    EXPECT_TRUE(state->dagRows()[0]->customClass);
    // The class is empty until the user types one, so the word chosen before does not linger in
    // the record.
    EXPECT_EQ(state->dagRows()[0]->dag.seni, "");
    typeIntoField(input(QStringLiteral("dag-1-custom")), QStringLiteral("হাওর"));
    EXPECT_EQ(state->dagRows()[0]->dag.seni, "হাওর");
    state->openLandClassPicker(state->dagRows()[0].get());
    pickItem(window, QStringLiteral("পুকুর"));
    EXPECT_FALSE(state->dagRows()[0]->customClass);
    EXPECT_EQ(state->dagRows()[0]->dag.seni, "পুকুর");
    // The own text stays in its controller while the record has the listed class. Which of the two
    // holds depends on `customClass`.
    EXPECT_EQ(state->dagRows()[0]->customClassText->value(), QStringLiteral("হাওর"));
    EXPECT_EQ(byKey(QStringLiteral("dag-1-custom")), nullptr);
}

TEST_F(KhatianScreenTest, MenuRunsTheChosenAction) {
    open();
    state->openToolMenu();
    PressableCard* entry = nullptr;
    // The menu is not part of the screen and opens some turns later, so it is searched for in the
    // window until the entry can be seen.
    ASSERT_TRUE(pumpUntil([&] {
        entry =
            findByKey<PressableCard>(window.window.get(), QStringLiteral("khatian-menu-sample"));
        return entry != nullptr && entry->isVisible();
    }));
    ASSERT_NE(findByKey<PressableCard>(window.window.get(), QStringLiteral("khatian-menu-reset")),
              nullptr);
    tap(entry);
    ASSERT_TRUE(pumpUntil([this] { return state->location().mouza == "ভাগ্যকুল"; }));
}

TEST_F(KhatianScreenTest, ProjectsAreSavedUnderANameAndLoadedBack) {
    open();
    state->loadSampleKhatian();
    pumpTurns();
    state->openKhatianProjects();
    KhatianProjectPanel* panel = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        panel = findByKey<KhatianProjectPanel>(window.window.get(),
                                               QStringLiteral("khatian-project-panel"));
        // Without waiting for the list, an empty result would only mean that the file had not been
        // read yet.
        return panel != nullptr && panel->listLoaded();
    }));
    EXPECT_TRUE(panel->projects().empty());
    EXPECT_NE(findByKey<QWidget>(panel, QStringLiteral("khatian-project-empty")), nullptr);

    tap(findByKey<QWidget>(panel, QStringLiteral("khatian-project-save")));
    TextAreaField* name = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        name = findByKey<TextAreaField>(window.window.get(), QStringLiteral("khatian-name-field"));
        return name != nullptr;
    }));
    // The suggestion joins the mouza and the khatian number of the sample.
    EXPECT_EQ(name->field()->text(), QStringLiteral("ভাগ্যকুল ২৩৪"));
    findByKey<QPushButton>(window.window.get(), QStringLiteral("khatian-name-save"))->click();
    ASSERT_TRUE(pumpUntil([&] { return panel->projects().size() == 1; }));
    EXPECT_EQ(panel->projects()[0].name, "ভাগ্যকুল ২৩৪");
    EXPECT_EQ(toast(), QStringLiteral("প্রজেক্ট সংরক্ষণ হয়েছে!"));

    // The same name asks first; "থাক" stores nothing.
    const QByteArray before = contentOf(kProjectsFile);
    tap(findByKey<QWidget>(panel, QStringLiteral("khatian-project-save")));
    ASSERT_TRUE(pumpUntil([&] {
        return findByKey<QPushButton>(window.window.get(), QStringLiteral("khatian-name-save"));
    }));
    findByKey<QPushButton>(window.window.get(), QStringLiteral("khatian-name-save"))->click();
    QPushButton* keep = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        keep = findByKey<QPushButton>(window.window.get(), QStringLiteral("khatian-confirm-keep"));
        return keep != nullptr;
    }));
    EXPECT_EQ(
        findByKey<QPushButton>(window.window.get(), QStringLiteral("khatian-confirm-yes"))->text(),
        QStringLiteral("প্রতিস্থাপন"));
    keep->click();
    // Gives a write started by mistake some turns to land before the file is compared byte for
    // byte.
    pumpTurns(8);
    EXPECT_EQ(contentOf(kProjectsFile), before);
    EXPECT_EQ(panel->projects().size(), 1u);

    // Loading replaces the work and closes the panel.
    state->applyKhatianDraft(KhatianDraft(), false);
    // Set so that loading the project has to bring the wizard back to the first step.
    state->setStep(2);
    pumpTurns();
    tap(findByKey<QWidget>(panel, QStringLiteral("khatian-project-open-0")));
    ASSERT_TRUE(pumpUntil([this] { return state->location().mouza == "ভাগ্যকুল"; }));
    EXPECT_EQ(state->step(), 0);
    EXPECT_EQ(toast(), QStringLiteral("প্রজেক্ট সফলভাবে লোড হয়েছে!"));
    EXPECT_EQ(state->ownerRows().size(), 3u);
}

TEST_F(KhatianScreenTest, FailedPickAndSaveAreReported) {
    // A chooser that fails and a save location that fails.
    auto* failing = new KhatianAnalysisScreen(nullptr, [this] {
        // These options replace only the folder and the two file functions, and each function
        // returns a future that has already failed.
        KhatianScreenOptions o;
        o.appDataFolder = fixedFolder(dir.path().toStdString());
        o.pickFile = [](std::vector<std::string>) {
            return framework::Future<std::optional<storage::PickedFile>>::failed(
                std::make_exception_ptr(std::runtime_error("chooser")));
        };
        o.saveFile = [](std::vector<std::uint8_t>, std::string, std::string) {
            return framework::Future<std::string>::failed(
                std::make_exception_ptr(std::runtime_error("disk")));
        };
        return o;
    }());
    window.place(failing, true);
    KhatianAnalysisScreenState* other = failing->khatian();
    ASSERT_TRUE(pumpUntil([other] { return other->loaded(); }));
    other->loadSampleKhatian();
    pumpTurns();
    // Taken before both failures, so the comparison at the end shows that neither of them touched
    // the user's work.
    const KhatianDraft before = other->draftFromScreenState();
    other->importKhatianJson();
    // Each failure has a message of its own: this one differs from the message for a file that was
    // picked but could not be read.
    ASSERT_TRUE(pumpUntil([this] { return toast() == QStringLiteral("ফাইল বাছাই করা যায়নি"); }));
    other->exportKhatianJson();
    ASSERT_TRUE(pumpUntil([this] { return toast() == QStringLiteral("ডেটা সংরক্ষণ করা যায়নি"); }));
    EXPECT_EQ(other->draftFromScreenState(), before);
}

TEST_F(KhatianScreenTest, AppliedDraftOfFormatOneKeepsTheShownFormat) {
    open();
    state->loadSampleKhatian();
    state->runKhatianAnalysis();
    state->setActiveFormat(2);
    pumpTurns();
    KhatianDraft draft = sampleKhatianDraft();
    draft.activeFormat = 1;
    state->applyKhatianDraft(draft, false);
    pumpTurns();
    EXPECT_EQ(state->activeFormat(), 2);
    // The result belonged to the work that was replaced, so applying a draft clears it even when
    // the new draft has the same contents.
    EXPECT_FALSE(state->analysisResult().has_value());
    // A new analysis always starts in format 1.
    state->runKhatianAnalysis();
    pumpTurns();
    EXPECT_EQ(state->activeFormat(), 1);
}

TEST_F(KhatianScreenTest, ReportKeepsTheTextsOfItsAnalysis) {
    open();
    state->loadSampleKhatian();
    state->runKhatianAnalysis();
    pumpTurns();
    // Editing the wizard afterwards does not change the report that was made.
    state->setStep(2);
    pumpTurns();
    clearField(input(QStringLiteral("dag-1-amount")));
    typeIntoField(input(QStringLiteral("dag-1-amount")), QStringLiteral("99"));
    ASSERT_TRUE(state->analysisResult().has_value());
    // The analysis keeps the amount text it was made with, so the report still says 33.50 while
    // the wizard has 99. Figures stay fixed in this way, unlike names and dag numbers, which
    // follow later edits.
    EXPECT_EQ(state->analysisResult()->dags[0].amount, "33.50");
    EXPECT_EQ(khatianReportText(*state->analysisResult(), 1)
                  .contains(QStringLiteral("খতিয়ানে: ৩৩.৫০০ শতক")),
              true);
}

TEST_F(KhatianScreenTest, HelpOpensTheHowToSheet) {
    open();
    state->showHelp();
    ASSERT_TRUE(pumpUntil([this] {
        return findByKey<QWidget>(window.window.get(), QStringLiteral("how-to-sheet")) != nullptr;
    }));
    EXPECT_EQ(khatianHowToLines().size(), 6);
    EXPECT_EQ(khatianHowToTitle(), QStringLiteral("কীভাবে ব্যবহার করবেন"));
}

// The screen going while its autosave still waits (its tab closed, or trimmed to make room)
// writes that last change at once, from the fields as they stood; the write ends without it.
TEST_F(KhatianScreenTest, TearDownWritesAPendingAutosave) {
    // A delay no case waits out: only the tear-down can write the change.
    open(std::chrono::hours(1));
    typeIntoField(input(QStringLiteral("khatian-mouza")), QStringLiteral("x"));
    ASSERT_TRUE(state->autosavePending());
    // With this delay even the start's own draft has not been written, so the file found after the
    // tear-down can only come from the tear-down.
    EXPECT_TRUE(contentOf(kDraftFile).isEmpty());
    screen->unmount();
    EXPECT_FALSE(state->mounted());
    EXPECT_EQ(byKey(QStringLiteral("khatian-page")), nullptr);
    // The screen's widgets are already gone here. The write finishes in the background, so the
    // file is polled for.
    EXPECT_TRUE(draftFileWhere([](const Json& j) { return j["location"]["mouza"] == "x"; }))
        << contentOf(kDraftFile).toStdString();
}

TEST(KhatianRegistry, BuildsTheScreenForItsSlug) {
    // A widget cannot be created without an application object, and this case does not use the
    // fixture whose window would see to it.
    quillmark::testing::ensureApp();
    installKhatianAnalysis();
    ScreenBuilder builder = toolRegistry().builderFor("khotian-bisleshon");
    ASSERT_TRUE(builder);
    QWidget context;
    QWidget* built = builder(&context);
    // The registry hands out a plain QWidget, so the cast is what shows that the slug leads to
    // this screen. Its object name must be the slug itself.
    EXPECT_NE(dynamic_cast<KhatianAnalysisScreen*>(built), nullptr);
    EXPECT_EQ(built->objectName(), QStringLiteral("khotian-bisleshon"));
}

TEST(KhatianFileNames, ExportAndProjectNames) {
    const QDate day(2026, 3, 7);
    // Blanks at the ends and characters that file names may not contain are dropped, not replaced:
    // " a/b:c " becomes "abc". The month and day are padded to two digits.
    EXPECT_EQ(khatianExportFileName(QStringLiteral(" a/b:c "), day),
              QStringLiteral("khatian_abc_2026-03-07.json"));
    // Nothing is left of this name, so "data" takes its place and the file name has no gap.
    EXPECT_EQ(khatianExportFileName(QStringLiteral("\\/:*?\"<>|"), day),
              QStringLiteral("khatian_data_2026-03-07.json"));
    EXPECT_EQ(suggestedProjectName(KhatianLocation()), QStringLiteral("খতিয়ান প্রজেক্ট"));
    KhatianLocation location;
    // The blanks around the mouza are trimmed before it is joined to the number; a location with
    // neither gets the general project name checked above.
    location.mouza = " ভাগ্যকুল ";
    location.khatianNo = "২৩৪";
    EXPECT_EQ(suggestedProjectName(location), QStringLiteral("ভাগ্যকুল ২৩৪"));
}

}  // namespace
