// The recent-work start screen: its texts, the listed entries with their previews, opening an
// entry (once), the pad menu with rename, copy and delete, and its place in the Print Desk screen.
#include "tools/print_desk/screen/pd_recent_work.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "framework/modal_route.h"
#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_pad_library.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;

// Covers the recent-work start screen from its label texts up to its use inside the Print Desk
// screen. The text tests call plain functions; the panel tests write real pad files into the
// fixture's folder, build the panel on a controller of their own and wait until its loading ends.
// From there data runs from the files to the cards, and a tap or menu choice runs back to the
// files, the controller's document and its status text. The last test uses the whole screen
// instead, deleting and reopening it so that one run's state becomes the next run's last work.
TEST(PdRecentWorkTexts, DatesByCalendarDay) {
    struct Case {
        QDateTime updated;
        QDateTime now;
        const char* text;
    };
    // The calendar date decides, not the hours between: 23:59 to 00:01 is two minutes and still
    // "গতকাল", while 07:05 on the 9th to midnight starting the 11th is under two days and already
    // gets the full date. The last row crosses a year end.
    const Case cases[] = {
        {QDateTime(QDate(2025, 3, 9), QTime(7, 5)), QDateTime(QDate(2025, 3, 9), QTime(23, 0)),
         "আজ ০৭:০৫"},
        {QDateTime(QDate(2025, 3, 8), QTime(23, 59)), QDateTime(QDate(2025, 3, 9), QTime(0, 1)),
         "গতকাল ২৩:৫৯"},
        {QDateTime(QDate(2025, 3, 9), QTime(7, 5)), QDateTime(QDate(2025, 3, 11), QTime(0, 0)),
         "০৯/০৩/২০২৫ ০৭:০৫"},
        {QDateTime(QDate(2024, 12, 31), QTime(12, 30)), QDateTime(QDate(2025, 1, 1), QTime(9, 0)),
         "গতকাল ১২:৩০"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recentWorkDateText(c.updated, c.now), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(PdRecentWorkTexts, PaperAndSourceLabels) {
    // The paper name is put in capitals, and a word for the orientation is added only for
    // landscape.
    EXPECT_EQ(recentWorkPaperLabel("a3", true), QStringLiteral("A3 আড়াআড়ি"));
    EXPECT_EQ(recentWorkPaperLabel("legal", false), QStringLiteral("LEGAL"));
    // Several stored names share one label, an empty name counts as the Print Desk itself, and a
    // name that is not known, such as "my_own_tool", is shown as it is stored.
    const std::pair<const char*, const char*> sources[] = {
        {"measure_primer", "Primer Measure"},
        {"primer_advance", "Primer Measure (Advance)"},
        {"measure_advance", "Primer Measure (Advance)"},
        {"rescaler", "তুলনামূলক রিস্কেলার"},
        {"hand_sketch_digital_report", "হাতে আঁকা নকশা"},
        {"land_measurement", "জমি পরিমাপ"},
        {"", "প্রিন্ট ডেস্ক"},
        {"print_desk_v2", "প্রিন্ট ডেস্ক"},
        {"my_own_tool", "my_own_tool"},
        {"Tetrawise", "Tetrawise"},
    };
    for (const auto& [stored, label] : sources) {
        EXPECT_EQ(recentWorkSourceLabel(stored), QString::fromUtf8(label)) << stored;
    }
}

// Panel tests run on their own controller, which shares the folder and the scheduler with the base
// fixture. It is separate from the one controller() returns for the full screen.
class PdRecentWorkTest : public PdScreenFixture {
  protected:
    void SetUp() override {
        PdScreenFixture::SetUp();
        PdControllerSetup setup;
        setup.folder = folder();
        setup.scheduler = scheduler;
        // Stands in for the question box: it notes the question and returns whatever the test last
        // put into answer, so a test sets the reply before the action.
        setup.confirm = [this](const std::string& message) {
            questions.push_back(message);
            return answer;
        };
        control = std::make_unique<PdController>(std::move(setup));
    }
    void TearDown() override {
        // The panel holds a reference to the controller, so it goes first and the controller last.
        // In a test that never called show() the pointer is null and the delete does nothing.
        delete panel;
        panel = nullptr;
        PdScreenFixture::TearDown();
        control.reset();
    }

    // Saves an A3 landscape pad to disk as the panel will find it. A tool name adds one body
    // element carrying it; without a name the page gets no element list of its own.
    PdPad savePage(const std::string& title, bool preview, const std::string& tool = {}) {
        PdDocumentInit init;
        init.padTitle = title;
        init.paper = PdPaper::a3;
        init.landscape = true;
        if (!tool.empty()) {
            PdJson body = PdJson::object();
            body["id"] = "d";
            body["zone"] = "body";
            body["sourceTool"] = tool;
            init.elements = std::vector<PdElement>{PdElement(body)};
        }
        PdDocument page = PdDocument::create(init);
        PdPadSaveOptions options;
        if (preview) {
            // The picture ignores the page: a blue image of the width asked for and 100 high,
            // returned as PNG bytes in a string.
            options.renderPreview = [](const PdDocument&, int width) -> std::optional<std::string> {
                QImage image(width, 100, QImage::Format_RGB32);
                image.fill(Qt::blue);
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                return bytes.toStdString();
            };
        }
        PdPad pad = savePad(PdPadLibrary(folder()).padsFolder(), page, options);
        // Each later save is newer by a minute, whatever the clock's resolution.
        pad.updatedAt = QDateTime::currentDateTime().addSecs(60 * ++saved);
        // The time was changed after savePad() had written the record, so the record is written
        // again. The first pad is stamped 60 seconds ahead and the second 120, which gives a sure
        // order even when both are saved in the same instant.
        writePrintDeskFile(padFilePath(PdPadLibrary(folder()).padsFolder(), pad.id, ".meta.json"),
                           pad.toJson().dump());
        return pad;
    }

    // The two callbacks only take notes, the ids of opened entries and the number of new-pad
    // requests, so tests can count how often each one ran.
    RecentWorkPanel& show() {
        panel = place(new RecentWorkPanel(
                          *control, [this](const PdPad& entry) { opened.push_back(entry.id); },
                          [this] { ++newPads; }),
                      QRect(0, 0, 700, 650));
        return *panel;
    }
    template <class W = QWidget>
    W* inPanel(const QString& name) {
        return framework::findByKey<W>(panel, name);
    }
    // Looks only in the topmost route and only when one lies above the base page, so a widget of
    // the same key further down is not taken for it. The result is null if none appears in time.
    QWidget* onTop(const QString& name) {
        QWidget* found = nullptr;
        pumpUntil([&] {
            found = nav->routeCount() > 1
                        ? framework::findByKey<QWidget>(nav->currentRoute()->page(), name)
                        : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // The context-menu event is sent straight to the widget, at a point 5 pixels in from its
    // corner, given in both local and global coordinates.
    void rightClick(QWidget* w) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                w->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(w, &event);
        pumpTurns();
    }
    // Reads the order as the user sees it: visible cards sorted by their top edge, not by their
    // order as children. The id is what remains of the key after the prefix, so
    // "pd-recent-card-abc" gives "abc".
    std::vector<std::string> cardOrder() {
        std::vector<std::string> ids;
        const auto cards =
            panel->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^pd-recent-card-")));
        std::vector<std::pair<int, std::string>> placed;
        for (QWidget* card : cards) {
            if (!card->isVisible()) continue;
            const QString key = framework::keyOf(card);
            placed.emplace_back(card->mapTo(panel, QPoint(0, 0)).y(),
                                key.mid(QStringLiteral("pd-recent-card-").size()).toStdString());
        }
        std::sort(placed.begin(), placed.end());
        for (auto& [y, id] : placed) ids.push_back(id);
        return ids;
    }

    std::unique_ptr<PdController> control;
    RecentWorkPanel* panel = nullptr;
    std::vector<std::string> opened;
    int newPads = 0;
    int saved = 0;
};

TEST_F(PdRecentWorkTest, EmptyLibraryShowsTheNoteAndADisabledLastWorkButton) {
    show();
    // Loading is still under way when the constructor returns, so the indicator must be checked
    // before the first event turn.
    EXPECT_TRUE(panel->loading());
    EXPECT_NE(inPanel(QStringLiteral("pd-recent-loading")), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));
    pumpTurns();
    EXPECT_EQ(inPanel(QStringLiteral("pd-recent-loading")), nullptr);
    ASSERT_NE(inPanel(QStringLiteral("pd-recent-empty")), nullptr);
    EXPECT_TRUE(inPanel(QStringLiteral("pd-recent-empty"))->isVisible());
    auto* last = inPanel<QPushButton>(QStringLiteral("pd-recent-open-last"));
    ASSERT_NE(last, nullptr);
    // Without last work the button stays in place but disabled, while the last-work card is not
    // built at all.
    EXPECT_FALSE(last->isEnabled());
    EXPECT_EQ(inPanel(QStringLiteral("pd-recent-last-work")), nullptr);
    EXPECT_TRUE(cardOrder().empty());

    QTest::mouseClick(inPanel<QPushButton>(QStringLiteral("pd-recent-new")), Qt::LeftButton);
    EXPECT_EQ(newPads, 1);
}

TEST_F(PdRecentWorkTest, ListsTheLastWorkThenPadsNewestFirstWithPreviews) {
    const PdPad first = savePage("প্রথম", true, "tetrawise");
    const PdPad second = savePage("দ্বিতীয়", false);
    PdDocumentInit init;
    init.padTitle = "";
    // The state file is what makes last work exist. Its page has an empty title, so the card falls
    // back to the name "শেষ কাজ".
    writePrintDeskJson(folder(), kPrintDeskStateFile, PdDocument::create(init).toStateJson());

    show();
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));
    pumpTurns();
    // The second pad was saved later and stamped a minute newer, so it stands first.
    EXPECT_EQ(cardOrder(), (std::vector<std::string>{second.id, first.id}));
    QWidget* last = inPanel(QStringLiteral("pd-recent-last-work"));
    ASSERT_NE(last, nullptr);
    // The key of the last-work card lacks the "pd-recent-card-" prefix, so cardOrder() leaves it
    // out and its place is compared here.
    EXPECT_LT(last->mapTo(panel, QPoint()).y(),
              inPanel(QStringLiteral("pd-recent-card-") + QString::fromStdString(second.id))
                  ->mapTo(panel, QPoint())
                  .y());
    EXPECT_TRUE(inPanel<QPushButton>(QStringLiteral("pd-recent-open-last"))->isEnabled());
    EXPECT_EQ(inPanel(QStringLiteral("pd-recent-empty")), nullptr);

    const auto card = [&](const PdPad& pad) {
        return inPanel(QStringLiteral("pd-recent-card-") + QString::fromStdString(pad.id));
    };
    const auto label = [](QWidget* card, const char* key) {
        return framework::findByKey<QLabel>(card, QString::fromUtf8(key))->text();
    };
    EXPECT_EQ(label(card(first), "pd-recent-name"), QStringLiteral("প্রথম"));
    EXPECT_EQ(label(card(first), "pd-recent-source"), QStringLiteral("কোন টুল থেকে: Tetrawise"));
    // Only the end is compared, because the front holds a time taken from the clock.
    EXPECT_TRUE(label(card(first), "pd-recent-when").endsWith(QStringLiteral(" · A3 আড়াআড়ি")));
    EXPECT_EQ(label(card(second), "pd-recent-source"), QStringLiteral("কোন টুল থেকে: প্রিন্ট ডেস্ক"));
    EXPECT_EQ(label(last, "pd-recent-name"), QStringLiteral("শেষ কাজ"));
    EXPECT_TRUE(label(last, "pd-recent-when").startsWith(QStringLiteral("আজ ")));
    const auto hasPreview = [](QWidget* card) {
        return framework::findByKey<QLabel>(card, QStringLiteral("pd-recent-preview"))
            ->property("hasPreview")
            .toBool();
    };
    // Only the first pad was saved with a renderer. A label without the property would also read
    // as false here.
    EXPECT_TRUE(hasPreview(card(first)));
    EXPECT_FALSE(hasPreview(card(second)));
    EXPECT_FALSE(hasPreview(last));
}

// A pad whose record lost its own id (a number where the id was) is still the pad of its files:
// it is listed with what its record holds, and the record as it was lies aside before a rename or
// a save writes it again.
TEST_F(PdRecentWorkTest, APadWhoseRecordHasASpoiledIdIsListedAndItsRecordKeptAside) {
    const PdPad pad = savePage("ভাঙা রেকর্ড", true, "tetrawise");
    const std::string pads = PdPadLibrary(folder()).padsFolder();
    const std::string record = padFilePath(pads, pad.id, ".meta.json");
    PdJson spoiled = pad.toJson();
    // The record stays valid JSON and only the id has the wrong type, so the title and source can
    // still be read while the id has to come from the file name.
    spoiled["id"] = 17;
    writePrintDeskFile(record, spoiled.dump());

    show();
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));
    pumpTurns();
    EXPECT_EQ(cardOrder(), (std::vector<std::string>{pad.id}));
    QWidget* card = inPanel(QStringLiteral("pd-recent-card-") + QString::fromStdString(pad.id));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(framework::findByKey<QLabel>(card, QStringLiteral("pd-recent-name"))->text(),
              QStringLiteral("ভাঙা রেকর্ড"));
    EXPECT_EQ(framework::findByKey<QLabel>(card, QStringLiteral("pd-recent-source"))->text(),
              QStringLiteral("কোন টুল থেকে: Tetrawise"));
    std::vector<std::string> aside;
    // The end of the set-aside file's name is not known beforehand, so the folder is searched for
    // the fixed part.
    for (const auto& entry : std::filesystem::directory_iterator(pads)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        if (name.rfind(pad.id + ".meta.json.damaged-", 0) == 0) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    // Opened as binary so that the bytes come back unchanged for the exact comparison below.
    std::ifstream in(aside[0], std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, spoiled.dump());
}

TEST_F(PdRecentWorkTest, ATapOpensTheEntryOnceAndAFailureStaysHere) {
    const PdPad pad = savePage("খোলার প্যাড", true);
    const PdPad gone = savePage("হারানো", false);
    show();
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));
    pumpTurns();

    // Only the page file goes, and only after loading: the card is still on show, but there is
    // nothing left to open.
    std::filesystem::remove(padFilePath(PdPadLibrary(folder()).padsFolder(), gone.id, ".json"));
    QWidget* goneCard =
        inPanel(QStringLiteral("pd-recent-card-") + QString::fromStdString(gone.id));
    QTest::mouseClick(goneCard, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(opened.empty());
    // A failed open has to end the opening state, because the other card is tapped next and must
    // respond.
    EXPECT_FALSE(panel->opening());
    EXPECT_EQ(control->statusText.value(), std::optional<std::string>("প্যাড খোলা যায়নি"));

    QWidget* card = inPanel(QStringLiteral("pd-recent-card-") + QString::fromStdString(pad.id));
    QTest::mouseClick(card, Qt::LeftButton);
    // The second click comes with no event turn after the first, like a quick double tap. The list
    // below must then hold the id once.
    QTest::mouseClick(card, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(opened, std::vector<std::string>{pad.id});
    EXPECT_EQ(jsonText(control->document.padId), pad.id);
    EXPECT_EQ(control->document.padTitle, "খোলার প্যাড");
    EXPECT_FALSE(panel->opening());
}

TEST_F(PdRecentWorkTest, TheMenuRenamesTheOpenPadToo) {
    const PdPad pad = savePage("পুরোনো নাম", false);
    const PdPad other = savePage("অন্য", false);
    // Setting the id and title is enough to make this pad the open one; it need not be loaded.
    control->document.padId = pad.id;
    control->document.padTitle = "পুরোনো নাম";
    show();
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));
    pumpTurns();

    rightClick(inPanel(QStringLiteral("pd-recent-card-") + QString::fromStdString(pad.id)));
    auto* title = static_cast<QLabel*>(onTop(QStringLiteral("pd-pad-menu-title")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("পুরোনো নাম"));
    QTest::mouseClick(static_cast<QPushButton*>(onTop(QStringLiteral("pd-pad-menu-rename"))),
                      Qt::LeftButton);
    auto* field = static_cast<QLineEdit*>(onTop(QStringLiteral("pd-rename-field")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("পুরোনো নাম"));
    // The blanks around the name are there to be trimmed: the record below must hold the name
    // without them.
    field->setText(QStringLiteral("  নতুন নাম  "));
    QTest::mouseClick(static_cast<QPushButton*>(onTop(QStringLiteral("pd-rename-save"))),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] {
        return readPadMeta(PdPadLibrary(folder()).padsFolder(), pad.id)->name == "নতুন নাম";
    }));
    EXPECT_EQ(control->document.padTitle, "নতুন নাম");
    // The rename sets off a reload, which should be over before the next rename starts.
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));

    // Renaming another pad leaves the page alone; an empty name changes nothing.
    panel->renameEntry(other, QStringLiteral("তৃতীয়"));
    // Read back with no waiting between, so renameEntry() must have written the record by the time
    // it returns.
    EXPECT_EQ(readPadMeta(PdPadLibrary(folder()).padsFolder(), other.id)->name, "তৃতীয়");
    EXPECT_EQ(control->document.padTitle, "নতুন নাম");
    // This copy of the entry still carries its first name, yet the record keeps "তৃতীয়": a name
    // of blanks writes nothing, not even the entry's own old name.
    panel->renameEntry(other, QStringLiteral("   "));
    EXPECT_EQ(readPadMeta(PdPadLibrary(folder()).padsFolder(), other.id)->name, "তৃতীয়");

    // The last-work card has no menu.
    writePrintDeskJson(folder(), kPrintDeskStateFile, PdDocument::create().toStateJson());
    panel->reload();
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));
    pumpTurns();
    // A menu would be a new route, so an unchanged count proves that none opened. Waiting for one
    // through onTop() would only run out its time.
    const int routes = nav->routeCount();
    rightClick(inPanel(QStringLiteral("pd-recent-last-work")));
    pumpTurns();
    EXPECT_EQ(nav->routeCount(), routes);
}

TEST_F(PdRecentWorkTest, CopyAndDeleteAfterConfirmation) {
    const PdPad pad = savePage("নকশা", true);
    show();
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));

    panel->copyEntry(pad);
    EXPECT_EQ(control->statusText.value(), std::optional<std::string>("কপি তৈরি হয়েছে"));
    // The wait asks for two pads as well as the end of loading, so the search below is sure to
    // find one whose id differs from the original's.
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading() && panel->pads().size() == 2; }));
    const auto copy = std::find_if(panel->pads().begin(), panel->pads().end(),
                                   [&](const PdPad& p) { return p.id != pad.id; });
    EXPECT_EQ(copy->name, "নকশা (কপি)");

    // A refusal must leave the page file where it is; the question still has to be asked, once and
    // with the pad's name.
    answer = false;
    panel->deleteEntry(pad);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "\"নকশা\" প্যাডটি মুছে ফেলবেন?");
    EXPECT_TRUE(
        std::filesystem::exists(padFilePath(PdPadLibrary(folder()).padsFolder(), pad.id, ".json")));

    answer = true;
    panel->deleteEntry(pad);
    EXPECT_EQ(control->statusText.value(), std::optional<std::string>("প্যাড মুছে ফেলা হয়েছে"));
    ASSERT_TRUE(pumpUntil([&] { return !panel->loading(); }));
    ASSERT_EQ(panel->pads().size(), 1u);
    EXPECT_EQ(panel->pads()[0].name, "নকশা (কপি)");

    // Deleting what is already gone reports nothing.
    control->flashStatus(std::nullopt);
    // The status was emptied just before, so the text of the earlier delete cannot be taken for a
    // new one. The answer is still yes, so the silence does not come from a refusal.
    panel->deleteEntry(pad);
    EXPECT_FALSE(control->statusText.value().has_value());
}

TEST_F(PdRecentWorkTest, PrintDeskStartsOnRecentWorkAndLeavesIntoTheEditor) {
    installRecentWorkStartScreen();
    // The start screen builder is set outside the fixture. A failed ASSERT returns from the test
    // early, and the destructor still clears the builder then.
    struct Reset {
        ~Reset() { setPrintDeskStartScreenBuilder({}); }
    } reset;
    // A pad with a drawing in its body: opened, it is last work with something to lose.
    const PdPad pad = savePage("শুরুর প্যাড", true, "measure-primer");

    // Without last work a new pad starts at once.
    open();
    ASSERT_TRUE(state->startScreenShown());
    click("pd-recent-new");
    ASSERT_TRUE(pumpUntil([&] { return !state->startScreenShown(); }));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(shown("pd-editor"));
    delete screen;
    // The pointer is emptied so that the deleted screen is not used or deleted again before open()
    // sets a new one.
    screen = nullptr;
    // This file is what the next open() finds as last work, so the steps below depend on it.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(folder()) / kPrintDeskStateFile));

    open();
    EXPECT_TRUE(state->startScreenShown());
    const std::string cardKey = "pd-recent-card-" + pad.id;
    // The cards come only after the panel has loaded, later than the start screen itself, so the
    // card must be waited for.
    ASSERT_TRUE(pumpUntil([&] { return key(cardKey.c_str()) != nullptr; }));
    QWidget* card = key(cardKey.c_str());
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !state->startScreenShown(); }));
    pumpTurns();
    EXPECT_TRUE(shown("pd-editor"));
    EXPECT_EQ(jsonText(controller().document.padId), pad.id);
    delete screen;
    screen = nullptr;

    // With last work that holds a drawing "নতুন প্যাড" asks first; no keeps the start screen.
    open();
    ASSERT_TRUE(state->startScreenShown());
    answer = false;
    click("pd-recent-new");
    EXPECT_FALSE(questions.empty());
    EXPECT_TRUE(state->startScreenShown());
    answer = true;
    click("pd-recent-new");
    ASSERT_TRUE(pumpUntil([&] { return !state->startScreenShown(); }));
    // A new pad has no id until it is saved, so null shows that the drawing's pad was let go.
    EXPECT_TRUE(controller().document.padId.is_null());
    delete screen;
    screen = nullptr;

    // The empty new pad is the last work now: nothing of it can be lost, so no question.
    open();
    ASSERT_TRUE(state->startScreenShown());
    // Earlier questions are still in the list, so the count is compared. The answer is set to no
    // on purpose: if a question did come up, the start screen would stay and the wait below would
    // fail.
    const std::size_t asked = questions.size();
    answer = false;
    click("pd-recent-new");
    ASSERT_TRUE(pumpUntil([&] { return !state->startScreenShown(); }));
    EXPECT_EQ(questions.size(), asked);
    EXPECT_TRUE(shown("pd-editor"));
}

}  // namespace
}  // namespace quillmark::printdesk
