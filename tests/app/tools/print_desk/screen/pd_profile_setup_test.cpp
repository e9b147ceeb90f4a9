// The profile set-up: its starting values, the steps and their checks, saving the surveyor's own
// profile with the chosen design, the sample way out, closing, the preview, and the question
// whether Print Desk offers the set-up when it opens.

#include "tools/print_desk/screen/pd_profile_setup.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "export/print_page/model/pd_presets.h"
#include "export/print_page/model/pd_templates.h"
#include "framework/navigator.h"
#include "pd_setup_fixture.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk::setup_test {
namespace {

// Tests the profile set-up at two levels: the model on its own against the fixture's controller,
// and further down the page that shows it. The model takes its starting form and design from the
// header and the preset store when it is built, so a test prepares both before that. It then holds
// the form, step, error and chosen design, and the page stays as it was until save() or
// useSample() is called. Results are read from the preset store, the document header, the status
// text and the saved files.
class PdProfileSetupTest : public PdSetupFixture {
  protected:
    // Sets the header without a commit, which is enough because the model reads it when it is
    // built. It must be called before that.
    void onDesign(const std::string& id) {
        controller->document.header["template"] = {{"id", id}, {"settings", PdJson::object()}};
    }
    // The spaces around the name and the phone number are there on purpose: the tests expect them
    // trimmed in the store, on the page and in the preview. The three required fields are filled,
    // the company is left blank.
    void fill(PdProfileSetupModel& model) {
        model.form["name"] = "  রহিম উদ্দিন ";
        model.form["designation"] = "সার্ভেয়ার";
        model.form["phones"] = " ০১৭১১০০০০০০";
        model.form["company"] = "";
    }
    // Reads the file and not the store in memory, so a flag that was set but not saved is noticed.
    // A missing file gives a null value, which holds no flags.
    PdJson savedPresets() {
        const auto file = readFile("presets.json");
        return file ? *file : PdJson();
    }
};

// A form key is the header key without its "profile" prefix, so profilePhones becomes phones. A
// key missing from the header still gets an entry with an empty string, which keeps the form at
// seven fields.
TEST_F(PdProfileSetupTest, StartingFormComesFromTheHeaderUnlessTheSampleIsOn) {
    PdJson& header = controller->document.header;
    header["profileName"] = "করিম";
    header["profilePhones"] = "০১৮";
    header.erase("profileEmails");
    PdProfileSetupModel model(*controller);
    EXPECT_EQ(model.step, 0);
    EXPECT_EQ(jsonText(model.form, "name"), "করিম");
    EXPECT_EQ(jsonText(model.form, "phones"), "০১৮");
    ASSERT_TRUE(model.form.contains("emails"));
    EXPECT_EQ(model.form["emails"], PdJson(""));
    EXPECT_EQ(model.form.size(), 7u);

    // This id marks the built-in sample. The header still holds a name and a phone number, but
    // they are not taken as the user's own, so a new model starts blank.
    header["profilePresetId"] = "prof-1";
    PdProfileSetupModel sample(*controller);
    for (const auto& [key, value] : sample.form.items()) EXPECT_EQ(value, PdJson("")) << key;
}

// The page's design is kept if the set-up offers it, otherwise bd-royal-a4 is chosen. The classic
// pad "v2" is kept just for a user who is already onboarded; a new user is led to bd-royal-a4
// instead.
TEST_F(PdProfileSetupTest, StartingDesignFollowsThePageAndTheStore) {
    struct Case {
        std::string pageId;
        bool onboarded;
        bool blankPad;
        std::string chosen;
    };
    const Case cases[] = {
        {"bd-teal-a4", false, false, "bd-teal-a4"},
        {"org-a4-ruler", true, false, "org-a4-ruler"},
        {"bd-sky-a3", true, false, "bd-royal-a4"},  // not one of the five
        {"v2", true, false, "v2"},
        {"v2", false, false, "bd-royal-a4"},
        {"bd-teal-a4", false, true, "bd-royal-a4"},  // no active design on a blank pad
        {"unknown", true, false, "bd-royal-a4"},
    };
    for (const Case& c : cases) {
        // A new document for each case, or the blankPad mark of one case would carry over into the
        // next.
        controller->document = PdDocument::create();
        onDesign(c.pageId);
        if (c.blankPad) controller->document.header["blankPad"] = PdJson::object();
        controller->presets.onboarded = c.onboarded;
        // Built last, because the design is chosen in the constructor from the header and the
        // store as they are at that moment.
        EXPECT_EQ(PdProfileSetupModel(*controller).templateId, c.chosen)
            << c.pageId << " onboarded " << c.onboarded;
    }
}

// The welcome step 0 lets the user pass without a check. On step 1 the name of three spaces counts
// as missing, so the step stays and the error is set; a valid name clears it and leads to step 2.
TEST_F(PdProfileSetupTest, OnlyTheFirstStepChecksTheRequiredFields) {
    PdProfileSetupModel model(*controller);
    model.next();
    EXPECT_EQ(model.step, 1);
    model.form["name"] = "   ";
    model.form["designation"] = "আমিন";
    model.form["phones"] = "০১৭";
    model.next();
    EXPECT_EQ(model.step, 1);
    EXPECT_EQ(model.error, std::optional<std::string>("নাম, পদবি ও মোবাইল নম্বর দিন"));
    model.form["name"] = "রহিম";
    model.next();
    EXPECT_EQ(model.step, 2);
    EXPECT_FALSE(model.error.has_value());
    // Emptied after the check has been passed: steps 2 and 3 do not look at the fields again and
    // go on to 4, where next() is not called here. save() does its own check.
    model.form["name"] = "";
    model.next();
    model.next();
    EXPECT_EQ(model.step, 4);
    // Six calls from step 4 are two more than needed, which shows that going back stops at 0.
    for (int i = 0; i < 6; ++i) model.back();
    EXPECT_EQ(model.step, 0);
}

// With no own profile in the store yet, the saved one gets the fixed id user-profile-primary and
// becomes the default. The same id goes into the header, which ties the page to the stored
// profile.
TEST_F(PdProfileSetupTest, SavingStoresTheProfileAndAppliesTheDesign) {
    PdProfileSetupModel model(*controller);
    fill(model);
    model.templateId = "bd-teal-a4";
    model.step = 4;
    ASSERT_TRUE(model.save());

    const PdPresetStore& store = controller->presets;
    EXPECT_TRUE(store.onboarded);
    EXPECT_EQ(store.defaultId("profile"), "user-profile-primary");
    const auto active = store.activeProfile();
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(jsonText(*active, "name"), "রহিম উদ্দিন");
    EXPECT_EQ(jsonText(*active, "phones"), "০১৭১১০০০০০০");

    const PdDocument& page = controller->document;
    EXPECT_EQ(page.headerText("profilePresetId"), "user-profile-primary");
    EXPECT_EQ(page.headerText("profileName"), "রহিম উদ্দিন");
    EXPECT_EQ(page.templateId(), "bd-teal-a4");
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>(pdTemplateById("bd-teal-a4")->name + " বসানো হয়েছে"));
    // The chosen design, the preset store and the page state each have their own file, and one
    // save() has to write them all.
    EXPECT_EQ(jsonText(*readFile("template.json"), "id"), "bd-teal-a4");
    EXPECT_TRUE(savedPresets()["onboarded"].get<bool>());
    ASSERT_TRUE(readFile("state.json").has_value());
}

// The default entry "mine" is the active profile, so saving changes it at its place and keeps its
// id. The list stays at two entries, and "other" is not turned into the new profile.
TEST_F(PdProfileSetupTest, AnActiveProfileIsOverwrittenInPlace) {
    PdPresetStore& store = controller->presets;
    store.user["profile"] =
        PdJson::array({{{"id", "mine"}, {"name", "পুরনো"}}, {{"id", "other"}, {"name", "অন্য"}}});
    store.setDefault("profile", "mine", true);
    PdProfileSetupModel model(*controller);
    fill(model);
    model.templateId = "v2";
    ASSERT_TRUE(model.save());
    ASSERT_EQ(store.user["profile"].size(), 2u);
    EXPECT_EQ(jsonText(store.user["profile"][0], "id"), "mine");
    EXPECT_EQ(jsonText(store.user["profile"][0], "name"), "রহিম উদ্দিন");
    EXPECT_EQ(controller->document.headerText("profilePresetId"), "mine");
    // Choosing "v2" means the classic pad, which leaves the page without a template and has its
    // own status message.
    EXPECT_FALSE(controller->document.hasTemplate());
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("ক্লাসিক প্যাড বসানো হয়েছে"));
}

// A profile entry left without an id (an older or hand-edited presets file) must not give the
// saved profile an empty id: that entry could not be chosen or told apart from others.
TEST_F(PdProfileSetupTest, AnActiveProfileWithoutAnIdIsNotOverwritten) {
    PdPresetStore& store = controller->presets;
    // Both shapes are tried, a missing id key and an empty one, as either leaves the entry without
    // a usable id.
    for (const PdJson& idless : {PdJson{{"name", "পুরনো"}}, PdJson{{"id", ""}, {"name", "পুরনো"}}}) {
        store.user["profile"] = PdJson::array({idless});
        // The pass before has made user-profile-primary the default, so the defaults are cleared
        // to give both passes the same start.
        store.defaults = PdJson::object();
        PdProfileSetupModel model(*controller);
        fill(model);
        model.templateId = "v2";
        ASSERT_TRUE(model.save());
        const PdJson& list = store.user["profile"];
        // The old entry stays as it was at index 0, and the new profile is added behind it under
        // the fixed id.
        ASSERT_EQ(list.size(), 2u) << idless.dump();
        EXPECT_EQ(jsonText(list[0], "name"), "পুরনো");
        EXPECT_EQ(jsonText(list[1], "id"), "user-profile-primary");
        EXPECT_EQ(jsonText(list[1], "name"), "রহিম উদ্দিন");
        EXPECT_EQ(store.defaultId("profile"), "user-profile-primary");
        EXPECT_EQ(controller->document.headerText("profilePresetId"), "user-profile-primary");
    }
}

// save() checks the required fields itself, even at step 4, and sends the user back to step 1,
// where they are entered. Two texts appear: the error for the form and a shorter status message.
TEST_F(PdProfileSetupTest, SavingWithoutTheRequiredFieldsReturnsToStepOne) {
    PdProfileSetupModel model(*controller);
    model.form["name"] = "রহিম";
    model.form["designation"] = " ";
    model.form["phones"] = "০১৭";
    model.step = 4;
    const PdJson headerBefore = controller->document.header;
    EXPECT_FALSE(model.save());
    EXPECT_EQ(model.step, 1);
    EXPECT_EQ(model.error, std::optional<std::string>("নাম, পদবি ও মোবাইল নম্বর দিন"));
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("নাম, পদবি ও মোবাইল আবশ্যক"));
    // A refused save must leave no trace: the store is not marked, the header is unchanged and no
    // presets file exists.
    EXPECT_FALSE(controller->presets.onboarded);
    EXPECT_EQ(controller->document.header, headerBefore);
    EXPECT_FALSE(readFile("presets.json").has_value());
}

// Taking the sample counts as declining the set-up and not as completing it, so just the dismissed
// flag is set. It is saved as well, so the choice is not lost with the controller.
TEST_F(PdProfileSetupTest, TheSamplePutsTheBuiltInProfileOnThePage) {
    PdProfileSetupModel model(*controller);
    model.useSample();
    EXPECT_EQ(controller->document.headerText("profilePresetId"), "prof-1");
    EXPECT_FALSE(controller->document.headerText("profileName").empty());
    EXPECT_TRUE(controller->presets.onboardingDismissed);
    EXPECT_FALSE(controller->presets.onboarded);
    EXPECT_TRUE(savedPresets()["onboardingDismissed"].get<bool>());
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("নমুনা তথ্য বসানো হয়েছে — পরে সেটিংস থেকে নিজের তথ্য দিন"));
}

// Closing means "not now" for a new user. For someone already onboarded it is a plain close, and
// the flag stays as it was.
TEST_F(PdProfileSetupTest, ClosingDeclinesOnlyBeforeOnboarding) {
    for (const bool onboarded : {false, true}) {
        // A new store for each pass, as the dismissed flag set in the first would otherwise make
        // the second fail.
        controller->presets = PdPresetStore();
        controller->presets.onboarded = onboarded;
        PdProfileSetupModel model(*controller);
        model.close();
        EXPECT_EQ(controller->presets.onboardingDismissed, !onboarded) << onboarded;
    }
}

// The preview is a document of its own, filled from the form with the same trimming as a save. The
// page's header is compared as a whole, so a value that leaked from the form into it would be
// noticed.
TEST_F(PdProfileSetupTest, PreviewCarriesTheFormAndLeavesThePageAlone) {
    controller->document.header["profileName"] = "আগের নাম";
    const PdJson headerBefore = controller->document.header;
    PdProfileSetupModel model(*controller);
    fill(model);
    model.templateId = "bd-minimal-a4";
    const PdDocument preview = model.preview();
    EXPECT_EQ(preview.headerText("profileName"), "রহিম উদ্দিন");
    EXPECT_EQ(preview.templateId(), "bd-minimal-a4");
    EXPECT_EQ(controller->document.header, headerBefore);
}

// The question is not a plain read: when the user has a profile of their own that is not in use,
// asking also puts it to use. With no profile the answer is yes until the user has declined.
TEST_F(PdProfileSetupTest, OpeningOffersTheSetupOnlyWithoutAnActiveProfile) {
    EXPECT_TRUE(needsProfileSetup(*controller));
    controller->presets.onboardingDismissed = true;
    EXPECT_FALSE(needsProfileSetup(*controller));

    PdPresetStore& store = controller->presets;
    // The store holds the user's profile without a default while the page shows the sample. The
    // call makes the profile the default, marks the store as onboarded, saves it and replaces the
    // sample on the page. The dismissed flag is still set from above and does not prevent this.
    store.user["profile"] = PdJson::array({{{"id", "user-profile-primary"}, {"name", "রহিম"}}});
    controller->document.header["profilePresetId"] = "prof-1";
    controller->document.header["profileName"] = "নমুনা";
    EXPECT_FALSE(needsProfileSetup(*controller));
    EXPECT_EQ(store.defaultId("profile"), "user-profile-primary");
    EXPECT_TRUE(store.onboarded);
    EXPECT_EQ(controller->document.headerText("profileName"), "রহিম");
    EXPECT_TRUE(savedPresets()["onboarded"].get<bool>());

    // A page of a saved pad keeps its own profile.
    controller->document.padId = "pad-1";
    controller->document.header["profileName"] = "নমুনা";
    controller->document.header["profilePresetId"] = "prof-1";
    EXPECT_FALSE(needsProfileSetup(*controller));
    EXPECT_EQ(controller->document.headerText("profileName"), "নমুনা");
}

// ---- the page ----

class PdProfileSetupPageTest : public PdProfileSetupTest {
  protected:
    template <class W = QWidget>
    W* key(const QString& name) {
        for (W* w : window->findChildren<W*>(name)) {
            if (w->isVisibleTo(window.get())) return w;
        }
        return nullptr;
    }
    void click(const QString& name) {
        auto* b = key<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
        pumpTurns();
    }
    // Gives an empty string when no step label is visible, so a comparison fails with a readable
    // difference instead of a crash.
    QString stepText() {
        auto* label = key<QLabel>(QStringLiteral("pd-profile-step"));
        return label ? label->text() : QString();
    }
};

// Follows a user from the welcome to the saved profile: the welcome has a start button of its own,
// and the four numbered steps share the "next" button.
TEST_F(PdProfileSetupPageTest, WalksThroughTheStepsAndSaves) {
    bool done = false;
    openProfileSetup(anchor, *controller).then([&] { done = true; });
    pumpTurns();
    ASSERT_NE(key(QStringLiteral("pd-profile-setup-page")), nullptr);
    EXPECT_EQ(stepText(), QStringLiteral("স্বাগতম"));
    EXPECT_EQ(key(QStringLiteral("pd-profile-next")), nullptr);  // no footer on the welcome

    click(QStringLiteral("pd-profile-start"));
    EXPECT_EQ(stepText(), QStringLiteral("ধাপ ১/৪ — আপনার পরিচিতি"));
    // Pressed with the fields untouched, to see the model's error reach the page.
    click(QStringLiteral("pd-profile-next"));
    auto* error = key<QLabel>(QStringLiteral("pd-profile-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("নাম, পদবি ও মোবাইল নম্বর দিন"));

    for (const auto& [field, text] : {std::pair{"name", "রহিম"}, std::pair{"designation", "আমিন"},
                                      std::pair{"phones", "০১৭"}}) {
        // The field's object name ends in the form key, so the same word serves to find the widget
        // and to name the failing case.
        auto* edit = key<QLineEdit>(QStringLiteral("pd-profile-field-") + QString::fromUtf8(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(QString::fromUtf8(text));
        // setText() does not emit textEdited, so it is emitted by hand, as typing would do.
        emit edit->textEdited(QString::fromUtf8(text));
    }
    click(QStringLiteral("pd-profile-next"));
    EXPECT_EQ(stepText(), QStringLiteral("ধাপ ২/৪ — প্রতিষ্ঠান ও ছবি"));
    ASSERT_NE(key(QStringLiteral("pd-profile-logo-pick")), nullptr);
    click(QStringLiteral("pd-profile-next"));
    click(QStringLiteral("pd-profile-design-bd-minimal-a4"));
    EXPECT_TRUE(key<QPushButton>(QStringLiteral("pd-profile-design-bd-minimal-a4"))->isChecked());
    click(QStringLiteral("pd-profile-next"));
    EXPECT_EQ(stepText(), QStringLiteral("ধাপ ৪/৪ — দেখে নিন ও সংরক্ষণ"));
    ASSERT_NE(key(QStringLiteral("pd-profile-preview")), nullptr);
    // On the last step the same button saves and ends the set-up, which completes the result that
    // sets done.
    click(QStringLiteral("pd-profile-next"));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // Waited for on its own, because the page may still be in the window for some turns after the
    // result is known.
    EXPECT_TRUE(pumpUntil([&] { return key(QStringLiteral("pd-profile-setup-page")) == nullptr; }));
    EXPECT_EQ(controller->document.templateId(), "bd-minimal-a4");
    EXPECT_EQ(controller->document.headerText("profileName"), "রহিম");
}

// Closes from the welcome step. The store is not onboarded yet, so this is recorded as declining,
// and the caller's result completes just as it does after a save.
TEST_F(PdProfileSetupPageTest, CloseButtonDeclinesAndLeaves) {
    bool done = false;
    openProfileSetup(anchor, *controller).then([&] { done = true; });
    pumpTurns();
    click(QStringLiteral("pd-profile-close"));
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_TRUE(controller->presets.onboardingDismissed);
    EXPECT_TRUE(pumpUntil([&] { return key(QStringLiteral("pd-profile-setup-page")) == nullptr; }));
}

}  // namespace
}  // namespace quillmark::printdesk::setup_test
