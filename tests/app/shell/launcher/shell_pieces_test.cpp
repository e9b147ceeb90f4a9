// The release-disabled overlay, the save notice, the survey-file chooser and the not-a-survey-file
// dialog, offscreen by their keys.
#include <QPushButton>
#include <QTest>

#include "framework/message_host.h"
#include "launcher_test_support.h"
#include "program/release_disabled_overlay.h"
#include "program/save_feedback.h"
#include "shell/app_keys.h"
#include "shell/launcher/launcher_dialogs.h"
#include "shell/launcher/survey_file_chooser.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Without a card the verdict still disables the build; the overlay and notices then use their own
// title and button text.
ReleaseControl verdict(std::string message, std::optional<UpdateAction> card = std::nullopt) {
    ReleaseControl control;
    control.build = 7;
    control.message = std::move(message);
    control.card = std::move(card);
    return control;
}

}  // namespace

class ShellPiecesTest : public LauncherFixture {};

TEST_F(ShellPiecesTest, OverlayFollowsTheVerdict) {
    // Parented to the home page, which deletes it when the fixture drops the window.
    auto* overlay = new ReleaseDisabledOverlay(home());
    overlay->resize(home()->size());
    EXPECT_TRUE(overlay->isHidden());
    // With no verdict there is nothing to find by key, so the overlay object exists before its
    // visible content does.
    EXPECT_EQ(find("release-disabled-overlay"), nullptr);

    // The overlay listens to the holder: setting a value is enough, and the settled turns let it
    // rebuild.
    releaseControlHolder().setValue(verdict("পুরনো সংস্করণ বন্ধ"));
    settleUi();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(labelText("release-title"), "এই version বন্ধ করা হয়েছে");
    EXPECT_EQ(labelText("release-message"), "পুরনো সংস্করণ বন্ধ");
    // The new-features text comes from a card, so a verdict without one leaves that part out.
    EXPECT_EQ(find("release-whats-new"), nullptr);
    EXPECT_EQ(find<QPushButton>("release-update-button")->text(), "ওয়েবসাইট থেকে আপডেট করুন");

    UpdateAction card;
    card.title = "আপডেট দরকার";
    card.whatsNew = "দ্রুত মাপ";
    card.button = "আপডেট";
    // card.message is left empty here, which makes the message fall back to the verdict's own text
    // while title and button come from the card.
    releaseControlHolder().setValue(verdict("বার্তা", card));
    settleUi();
    EXPECT_EQ(labelText("release-title"), "আপডেট দরকার");
    // A card without a message shows the verdict's.
    EXPECT_EQ(labelText("release-message"), "বার্তা");
    EXPECT_NE(find("release-whats-new"), nullptr);
    EXPECT_EQ(find<QPushButton>("release-update-button")->text(), "আপডেট");

    releaseControlHolder().setValue(std::nullopt);
    settleUi();
    EXPECT_TRUE(overlay->isHidden());
    // A hidden overlay must also let the mouse through, or it could keep clicks from the page
    // beneath it.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ShellPiecesTest, UpdateButtonThatCannotOpenThePageSaysWhereToGo) {
    // The host name becomes part of the address in the message. The fixture does not reset it, so
    // the test clears it at its end.
    appServiceSeams().webHost = "survey.example";
    auto* host = new framework::MessageHost(home());
    host->resize(home()->size());
    // Created without a parent because the host takes it as content; the message bar is then
    // expected on the host around the overlay.
    auto* overlay = new ReleaseDisabledOverlay();
    host->setContent(overlay);
    host->show();
    releaseControlHolder().setValue(verdict("বন্ধ"));
    settleUi();
    // No browser answers in the test: neither the link nor the download page opens.
    QTest::mouseClick(find<QPushButton>("release-update-button"), Qt::LeftButton);
    // The bar appears after the attempts to open a page have failed, which takes an unknown number
    // of turns, so the test waits for the bar itself.
    ASSERT_TRUE(pumpUntil([&] { return host->currentBar() != nullptr; }));
    EXPECT_EQ(framework::keyOf(host->currentBar()), "release-open-failed");
    QStringList texts;
    for (QLabel* label : host->currentBar()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(
        QStringLiteral("ওয়েবসাইট খোলা যায়নি। ব্রাউজারে survey.example/app-download খুলুন।")))
        << texts.join("|").toStdString();
    // The overlay stays for another try.
    EXPECT_TRUE(overlay->isVisible());
    appServiceSeams().webHost.clear();
}

// The update-required notice a tool's opening shows opens the card's link the way the
// disabled-build page does: when neither the link nor the download page opens, the app's message
// bar says where to go, and the notice stays for another try.
TEST_F(ShellPiecesTest, TheUpdateNoticesButtonThatCannotOpenThePageSaysWhereToGo) {
    appServiceSeams().webHost = "survey.example";
    // This host carries the app messenger key and lies beside the navigator, so the notice, which
    // is a route, has to reach it by that key and not through its parents.
    auto* host = new framework::MessageHost(window_.get(), &appMessengerKey());
    host->resize(800, 600);
    host->show();
    releaseControlHolder().setValue(verdict("বন্ধ"));
    const std::optional<ToolCatalogEntry> entry = findCatalogEntry("dag-portion");
    ASSERT_TRUE(entry.has_value());
    // The future stays open while the notice is up; it is settled after the pop below.
    auto opened = launchToolFromCatalog(home(), *entry);
    settleUi();
    auto* update = find<QPushButton>("release-control-update");
    ASSERT_NE(update, nullptr);
    // No browser answers in the test: neither the link nor the download page opens.
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return host->currentBar() != nullptr; }));
    EXPECT_EQ(framework::keyOf(host->currentBar()), "release-open-failed");
    QStringList texts;
    for (QLabel* label : host->currentBar()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(
        QStringLiteral("ওয়েবসাইট খোলা যায়নি। ব্রাউজারে survey.example/app-download খুলুন।")))
        << texts.join("|").toStdString();
    EXPECT_NE(find("release-control-notice"), nullptr);
    // Closing the notice completes the launch. Settling it here keeps the launch from running on
    // into the teardown.
    navigator_->pop();
    ASSERT_TRUE(settle(opened));
    appServiceSeams().webHost.clear();
}

struct FolderCase {
    std::string path;
    QString folder;
};

// Both kinds of slash count, whichever comes last: "dir/sub\plot.pdf" is cut at index 7 and gives
// "dir/sub". A separator at index 0, as in "/plot.pdf", would leave an empty folder, so the whole
// path is returned, as it is when there is no separator.
TEST(SavedFolderTextTest, CutsAtTheLastSeparatorUnlessItIsTheFirstCharacter) {
    const std::vector<FolderCase> cases = {
        {"/home/a/Downloads/plot.pdf", "/home/a/Downloads"},
        {"C:\\Users\\a\\plot.pdf", "C:\\Users\\a"},
        {"dir/sub\\plot.pdf", "dir/sub"},
        {"plot.pdf", "plot.pdf"},
        {"/plot.pdf", "/plot.pdf"},
        {"", ""},
    };
    for (const FolderCase& c : cases) EXPECT_EQ(savedFolderText(c.path), c.folder) << c.path;
}

// Adds the app's message host to the launcher window, since the save notice is shown there, and
// starts each test as if no notice had been shown yet.
class SaveFeedbackTest : public LauncherFixture {
  protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        // The fallback explanation is shown once and then remembered beyond a single test, so it
        // must be forgotten here for tests to be independent of their order.
        resetSaveFeedbackForTests();
        host_ = new framework::MessageHost(window_.get(), &appMessengerKey());
        host_->resize(800, 600);
        host_->show();
    }
    void TearDown() override {
        // A test's action captures that test's local variables by reference, so it must not stay
        // installed after the test.
        setSaveFeedbackOpenFolder(nullptr);
        LauncherFixture::TearDown();
    }
    QList<QWidget*> notices() const {
        QList<QWidget*> out;
        for (QWidget* w : host_->findChildren<QWidget*>("save-feedback")) {
            // A replaced or closed notice can remain a child for a while before it is deleted, so
            // hidden ones are not counted.
            if (w->isVisible()) out.append(w);
        }
        return out;
    }
    framework::MessageHost* host_ = nullptr;
};

TEST_F(SaveFeedbackTest, FirstFallbackExplainsItselfOnceAndNoticesReplaceEachOther) {
    // The members are the file name, the full path, the hint and whether the file went to the
    // fallback folder.
    SaveNoticeFile file{"plot.pdf", "/home/u/Downloads/plot.pdf", "", true};
    showSaveFeedback(file);
    settleUi();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(labelText("save-feedback-name"), "plot.pdf");
    EXPECT_EQ(labelText("save-feedback-folder"), "ফোল্ডার: /home/u/Downloads");
    EXPECT_NE(find("save-feedback-fallback"), nullptr);
    EXPECT_EQ(find("save-feedback-hint"), nullptr);

    // The file is still marked as a fallback save, so the missing sentence below shows that it was
    // already used up and not that the flag changed.
    file.hint = "A4 পাতায়";
    showSaveFeedback(file);
    settleUi();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(find("save-feedback-fallback"), nullptr);
    EXPECT_EQ(labelText("save-feedback-hint"), "A4 পাতায়");
}

// A name or folder too long for the notice keeps to two lines and ends in an ellipsis.
TEST_F(SaveFeedbackTest, LongNameAndFolderKeepToTwoLinesWithAnEllipsis) {
    // Forty numbered parts make both texts far longer than two lines of the notice can hold.
    std::string folder = "/home/u";
    for (int i = 0; i < 40; ++i) folder += "/জমির নকশা " + std::to_string(i);
    std::string name;
    for (int i = 0; i < 40; ++i) name += "দাগ নম্বর " + std::to_string(i) + " ";
    name += ".pdf";
    showSaveFeedback(SaveNoticeFile{name, folder + "/" + name, "", false});
    settleUi();
    for (const char* key : {"save-feedback-name", "save-feedback-folder"}) {
        SCOPED_TRACE(key);
        auto* label = find<QLabel>(key);
        ASSERT_NE(label, nullptr);
        // The label's text already contains its line break, so the lines can be counted and
        // measured without rendering.
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        for (const QString& line : lines) {
            // Measured with the label's own font: a line wider than the label would be cut off or
            // wrapped into a third line.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width());
        }
    }
}

TEST_F(SaveFeedbackTest, OpenFolderRunsTheActionAndDismissCloses) {
    std::vector<std::string> opened;
    // Replaces the action that opens a folder, so the click is recorded and no file manager is
    // started.
    setSaveFeedbackOpenFolder([&](const SaveNoticeFile& f) { opened.push_back(f.path); });
    showSaveFeedback(SaveNoticeFile{"a.dxf", "/d/a.dxf", "", false});
    settleUi();
    EXPECT_EQ(find("save-feedback-fallback"), nullptr);
    QTest::mouseClick(find<QPushButton>("save-feedback-open"), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"/d/a.dxf"});
    // Opening the folder also closes the notice, which may take some turns.
    ASSERT_TRUE(pumpUntil([&] { return notices().isEmpty(); }));

    showSaveFeedback(SaveNoticeFile{"b.dxf", "/d/b.dxf", "", false});
    settleUi();
    QTest::mouseClick(find<QPushButton>("save-feedback-dismiss"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return notices().isEmpty(); }));
    // Still the one path from the first notice: dismissing closes without running the folder
    // action.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SaveFeedbackTest, TheCloseButtonIsWrittenLightOnTheNoticesNavy) {
    showSaveFeedback(SaveNoticeFile{"a.dxf", "/d/a.dxf", "", false});
    settleUi();
    ASSERT_EQ(notices().size(), 1);
    QWidget* notice = notices().front();
    auto* dismiss = find<QPushButton>("save-feedback-dismiss");
    ASSERT_NE(dismiss, nullptr);
    // The check is made on rendered pixels, because the colour a button reports need not be the
    // one its style draws.
    const QImage shot = notice->grab().toImage();
    const QRect box(dismiss->mapTo(notice, QPoint(0, 0)), dismiss->size());
    // Widget positions are in logical units and the image is in device pixels: at a ratio of 2,
    // logical x 10 is read from image column 20.
    const double ratio = shot.devicePixelRatio();
    int light = 0;
    // QRect's bottom and right are the last coordinates inside the box, hence the inclusive
    // comparison.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // Lightness runs from 0 to 255, so above 200 counts near-white strokes and leaves out
            // the dark background.
            if (shot.pixelColor(int(x * ratio), int(y * ratio)).lightness() > 200) ++light;
        }
    }
    // The word's strokes: a dark text on the dark notice gives none.
    EXPECT_GT(light, 20);
}

// Every word on the notice, the buttons included, is set in the Bengali face the app ships,
// so no text falls back to a face that draws the conjuncts apart.
TEST_F(SaveFeedbackTest, EveryTextOfTheNoticeIsInSolaimanLipi) {
    showSaveFeedback(SaveNoticeFile{"a.dxf", "/d/a.dxf", "A4 পাতায়", true});
    settleUi();
    ASSERT_EQ(notices().size(), 1);
    QWidget* notice = notices().front();
    // Counts what was compared, so the test cannot pass by finding no texts. The hint and the
    // fallback flag are both set to make every optional line appear.
    int checked = 0;
    for (QLabel* label : notice->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        EXPECT_EQ(label->font().family(), "SolaimanLipi") << label->text().toStdString();
        ++checked;
    }
    for (QPushButton* button : notice->findChildren<QPushButton*>()) {
        // A style sheet's font reaches the widget when it is polished, so this must come before
        // font() is read.
        button->ensurePolished();
        EXPECT_EQ(button->font().family(), "SolaimanLipi") << button->text().toStdString();
        ++checked;
    }
    // The title, name, folder, hint, fallback line and the two buttons.
    EXPECT_EQ(checked, 7);
}

TEST_F(SaveFeedbackTest, NothingShowsWithoutTheAppMessageHost) {
    // Deleting the host takes away the place to show notices; the member is cleared at once so
    // that nothing uses the old pointer.
    delete host_;
    host_ = nullptr;
    showSaveFeedback(SaveNoticeFile{"a.dxf", "/d/a.dxf", "", true});
    settleUi();
    EXPECT_EQ(find("save-feedback"), nullptr);
    // The fallback sentence was not spent on a notice nobody saw.
    host_ = new framework::MessageHost(window_.get(), &appMessengerKey());
    host_->resize(800, 600);
    host_->show();
    showSaveFeedback(SaveNoticeFile{"a.dxf", "/d/a.dxf", "", true});
    settleUi();
    EXPECT_NE(find("save-feedback-fallback"), nullptr);
}

// The future answers with the pressed tool's slug, or with no value when the chooser is closed in
// another way.
TEST_F(ShellPiecesTest, SurveyChooserAnswersThePressedToolOrNothing) {
    auto chosen = chooseSurveyFileTool(home(), QStringLiteral("mouza-12"),
                                       QStringLiteral("৪২টি পয়েন্ট • N,E • মিটার"));
    settleUi();
    // Reads the text through the Qt property, so it works for any widget class that has one and
    // not just for QLabel.
    const auto shownText = [this](const char* key) {
        QWidget* text = find(QString::fromLatin1(key));
        return text ? text->property("text").toString() : QStringLiteral("<missing>");
    };
    EXPECT_EQ(shownText("survey-open-heading"), "জরিপের ফাইল পাওয়া গেছে");
    EXPECT_EQ(shownText("survey-open-summary"), "mouza-12 • ৪২টি পয়েন্ট • N,E • মিটার");
    for (const char* slug : {"measure-primer-easy", "measure-primer", "freeform-divider"}) {
        EXPECT_NE(find(QStringLiteral("survey-open-") + slug), nullptr) << slug;
    }
    QWidget* second = find("survey-open-measure-primer");
    ASSERT_NE(second, nullptr);
    // The click goes to a point inside the row near its corner, so the row itself must react and
    // not just its centre.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(settle(chosen));
    EXPECT_EQ(chosen.value(), std::optional<std::string>("measure-primer"));

    auto dismissed = chooseSurveyFileTool(home(), "x", "y");
    settleUi();
    // Popping the route stands for closing the chooser without a choice.
    navigator_->pop();
    ASSERT_TRUE(settle(dismissed));
    EXPECT_FALSE(dismissed.value().has_value());
}

TEST_F(ShellPiecesTest, NotSurveyFileDialogShowsTheExampleAndClosesOnOk) {
    // The future belongs to the dialog: it must stay open until OK is pressed, as checked before
    // and after the click.
    auto shown = showSurveyOpenErrorDialog(home());
    settleUi();
    EXPECT_EQ(labelText("not-survey-file-title"), "জরিপের ফাইল নয়");
    EXPECT_EQ(labelText("survey-open-error"),
              "এই CSV/TXT/PTS ফাইলটি টোটাল স্টেশন বা RTK ফাইল নয়।\n"
              "পয়েন্ট নং, নর্দিং (N), ইস্টিং (E) / অক্ষাংশ-দ্রাঘিমাংশ সহ ফাইল দিন।");
    EXPECT_EQ(labelText("not-survey-file-example-heading"), "সঠিক ফাইলের উদাহরণ:");
    EXPECT_EQ(labelText("not-survey-file-example"),
              "1,2500000.000,600000.000,10.5,BM\n2,2500010.000,600000.000,10.6,CORNER");
    EXPECT_FALSE(shown.isCompleted());
    QTest::mouseClick(find<QPushButton>("not-survey-file-ok"), Qt::LeftButton);
    ASSERT_TRUE(settle(shown));
}
