// The header and footer steps of the Print Desk panel on the screen: fields typed and saved at
// once with the focus kept, preset pickers, the scale and its default, the memo date with its
// buttons and calendar, the surveyor's identity and permanent profile, the signature, the footer
// legend rows and the row that adds a survey kind, the witness box and the note, and the preset
// sheet of one kind.
#include "tools/print_desk/screen/pd_header_step.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_header_fields.h"
#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_date_picker.h"
#include "tools/print_desk/screen/pd_legend_adder.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_presets_sheet.h"

namespace quillmark::printdesk {
namespace {

using testing_support::PdScreenFixture;
using testing_support::pumpUntil;

// Key presses carrying text, as a keyboard with a Bengali layout sends them (the test library's
// key clicks know only Latin letters).
void sendText(QWidget* target, const QString& text) {
    // Sends one press and one release for each UTF-16 unit. Bengali letters and vowel signs take
    // one unit each, so "নকশা" arrives as four presses, the last being the vowel sign alone. The
    // events are delivered directly, so each has been handled when sendEvent returns.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Tests for the header and footer steps on the opened screen. A commit can rebuild the panel, so a
// widget pointer should not be trusted after settle; the helpers here look widgets up by key each
// time, and tests that hold a pointer use it only up to the next settle.
class PdStepsTest : public PdScreenFixture {
  protected:
    std::string status() { return controller().statusText.value().value_or(""); }
    QLineEdit* line(const char* name) { return key<QLineEdit>(name); }
    // Types into a one-line field as the user does, one key at a time, with the panel rebuilt
    // after every commit.
    void type(const char* name, const QString& text) {
        // The field is looked up anew for every character, since the previous one may have
        // replaced the widget. Text goes in at the caret, so a field that already holds something
        // is added to, not overwritten.
        for (const QChar c : text) {
            QLineEdit* edit = line(name);
            ASSERT_NE(edit, nullptr) << name;
            edit->setFocus();
            sendText(edit, QString(c));
            settle();
        }
    }
    // Widgets without their own meta-object are found by key and cast.
    template <class T>
    T* typed(const char* name) {
        return dynamic_cast<T*>(key<QWidget>(name));
    }
    // Replaces a one-line field's whole text as the user does.
    void replace(const char* name, const QString& text) {
        QLineEdit* edit = line(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        // Clearing is a commit of its own, which is why the panel is settled and the field found
        // again before the new text is sent. Unlike type, this sends the whole text without
        // settling between keys. An empty text just clears the field.
        QTest::keyClick(edit, Qt::Key_Backspace);
        settle();
        if (!text.isEmpty()) sendText(line(name), text);
        settle();
    }
    PdDropdownField* dropdown(const char* name) { return typed<PdDropdownField>(name); }
    // Finds an entry by its stored value and not by its visible text, so stars and prefixes on the
    // labels do not matter. It gives -1 when there is no such entry.
    int indexOf(PdDropdownField* field, const QString& value) {
        return field->box()->findData(value);
    }
    // Reads the file from disk, not the controller's memory, so a test using it proves that a
    // change was saved. It is empty when there is no such file yet.
    std::optional<PdJson> presetsFile() { return readPrintDeskJson(folder(), "presets.json"); }
};

TEST_F(PdStepsTest, TypingAHeaderFieldSavesItAtOnceAndKeepsTheFocus) {
    open();
    controller().setStep(2);
    settle();
    // Plants a preset id so that the test can see typing remove it: once the text is edited by
    // hand it no longer counts as the preset's.
    putKey(controller().document.header, "titlePresetId", "tit-1");
    const std::size_t depth = controller().undoDepth();
    replace("pd-header-title", QString());
    type("pd-header-title", QStringLiteral("নকশা"));
    EXPECT_EQ(controller().document.headerText("title"), "নকশা");
    EXPECT_EQ(controller().document.headerText("titlePresetId"), "");
    // Clearing the field and the four keys after it are several commits, yet together they may add
    // only one undo step. One undo per letter would make the undo list useless for typed text.
    EXPECT_EQ(controller().undoDepth(), depth + 1);
    // The field rebuilt after each key still has the focus and the whole text.
    QLineEdit* edit = line("pd-header-title");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("নকশা"));
    // The title picker is back at its prompt.
    EXPECT_EQ(dropdown("pd-preset-picker-title")->box()->currentIndex(), 0);

    // The document changes with each key, but the file is written through the scheduler, so the
    // test moves its clock on before it loads the saved state.
    scheduler->advance(500);
    const auto saved = loadPrintDeskState(folder());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->headerText("title"), "নকশা");
}

TEST_F(PdStepsTest, EveryHeaderFieldWritesItsKey) {
    open();
    controller().setStep(2);
    settle();
    // Each name is both the key in the document's header and the ending of the field's widget key,
    // so one loop can check that no field writes to its neighbour's place.
    const char* keys[] = {"tapsilDistrict",     "tapsilUpazila", "tapsilMouza",    "tapsilJl",
                          "tapsilSheet",        "tapsilSurvey",  "smarok",         "profileName",
                          "profileDesignation", "profileCert",   "profileCompany", "profileAddress",
                          "profilePhones",      "profileEmails"};
    for (const char* k : keys) {
        const std::string name = std::string("pd-header-") + k;
        QLineEdit* edit = line(name.c_str());
        ASSERT_NE(edit, nullptr) << k;
        edit->setFocus();
        // With everything selected, the single digit replaces the old text, so the stored value
        // must be exactly that digit whatever the field held before.
        edit->selectAll();
        sendText(edit, QStringLiteral("১"));
        settle();
        EXPECT_EQ(controller().document.headerText(k), "১") << k;
    }
    // Editing single fields by hand leaves both groups without a preset id, just as it does for
    // the title.
    EXPECT_EQ(controller().document.headerText("tapsilPresetId"), "");
    EXPECT_EQ(controller().document.headerText("profilePresetId"), "");
}

TEST_F(PdStepsTest, PresetPickersApplyAndMarkDefaultsAndOwnPresets) {
    open();
    controller().presets.saveUserPreset("title", PdJson{{"text", "আমার"}});
    controller().presets.setDefault("title", "tit-2", true);
    controller().setStep(2);
    settle();
    const auto items = presetPickerItems(controller(), "title", QStringLiteral("prompt"));
    // The order is fixed: the prompt with an empty value, then the entry for none, then the
    // built-in presets, and the user's own at the end with its prefix. The star marks the preset
    // made default above; it is part of the label only.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0], std::make_pair(QString(), QStringLiteral("prompt")));
    EXPECT_EQ(items[1].second, QStringLiteral("— কোনোটিই নয় —"));
    EXPECT_EQ(items[4].second, QStringLiteral("★ তুলনামূলক নকশা"));
    EXPECT_EQ(items[6].second, QStringLiteral("নিজস্ব — আমার"));

    PdDropdownField* picker = dropdown("pd-preset-picker-tapsil");
    picker->choose(indexOf(picker, QStringLiteral("tap-1")));
    settle();
    EXPECT_EQ(controller().document.headerText("tapsilDistrict"), "ঢাকা");
    EXPECT_EQ(status(), "তফসিল বসানো হয়েছে");
    // The picker is fetched again, as applying the preset changed the document and the old widget
    // may be gone. The new one must show the applied preset and not fall back to its prompt.
    EXPECT_EQ(dropdown("pd-preset-picker-tapsil")->box()->currentData().toString(),
              QStringLiteral("tap-1"));
    // The prompt does nothing.
    const std::size_t depth = controller().undoDepth();
    // Choosing the prompt must not count as a change, and an unchanged undo depth is how the test
    // sees that.
    dropdown("pd-preset-picker-tapsil")->choose(0);
    EXPECT_EQ(controller().undoDepth(), depth);
}

TEST_F(PdStepsTest, TheLeftFontSliderAndTheScaleCard) {
    open();
    controller().setStep(2);
    settle();
    auto* slider = typed<PdSliderRow>("pd-left-font");
    ASSERT_NE(slider, nullptr);
    // The slider counts in tenths, so position 16 is stored as a scale of 1.6.
    slider->moveSliderTo(16);
    settle();
    EXPECT_DOUBLE_EQ(controller().document.header["leftInfoFontScale"].get<double>(), 1.6);

    PdDropdownField* scale = dropdown("pd-scale-choice");
    ASSERT_EQ(scale->box()->count(), 11);
    EXPECT_EQ(scale->box()->currentData().toString(), QStringLiteral("none_design"));
    // The field for a scale of one's own exists only while "custom" is chosen; before that the
    // lookup must find nothing, not merely a hidden widget.
    EXPECT_EQ(line("pd-header-scaleCustom"), nullptr);
    scale->choose(indexOf(scale, QStringLiteral("custom")));
    settle();
    ASSERT_NE(line("pd-header-scaleCustom"), nullptr);
    type("pd-header-scaleCustom", QStringLiteral("১:৪০০০"));
    EXPECT_EQ(controller().document.headerText("scaleCustom"), "১:৪০০০");

    auto* box = typed<PdCheckboxRow>("pd-scale-default");
    EXPECT_FALSE(box->box()->isChecked());
    QTest::mouseClick(box->box(), Qt::LeftButton);
    settle();
    // Ticking the box can rebuild the card, so the tick is read from the box as it is now and not
    // through the pointer used for the click.
    EXPECT_TRUE(typed<PdCheckboxRow>("pd-scale-default")->box()->isChecked());
    // The default remembers which choice was made, "custom", and not the ratio typed beside it.
    EXPECT_EQ((*presetsFile())["defaults"]["scale"], "custom");
}

TEST_F(PdStepsTest, TheMemoDateButtonsAndTheDateBox) {
    open();
    controller().setStep(2);
    settle();
    click("pd-date-clear");
    EXPECT_EQ(key<QPushButton>("pd-date-box")->text().contains(QStringLiteral("তারিখ নির্বাচন করুন")),
              true);
    click("pd-date-today");
    const QDate today = QDate::currentDate();
    const std::string iso = controller().document.headerText("dateIso");
    // The stored date is in ISO form with month and day padded to two digits, as in 2026-03-05,
    // which makes the ten characters checked next. The button shows the same date in its formatted
    // form.
    EXPECT_EQ(iso, headerDateIso(today.year(), today.month(), today.day()));
    EXPECT_EQ(iso.size(), 10u);
    const QString shown = key<QPushButton>("pd-date-box")->text();
    EXPECT_TRUE(shown.contains(QString::fromStdString(formatHeaderDate(iso))))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QString::number(today.year())));  // Bengali digits only
    click("pd-date-clear");
    EXPECT_EQ(controller().document.headerText("dateIso"), "");
}

TEST_F(PdStepsTest, TheCalendarOpensOnTheStoredDateAndStoresTheChosenDay) {
    open();
    // A fixed day is passed as today, so the expected ranges do not shift with the real date.
    const QDate today(2026, 3, 5);
    struct Case {
        const char* stored;
        QDate initial;
    };
    // An empty or unreadable date opens the calendar on today, and one before the first allowed
    // day is moved up to it: 1850-01-01 becomes 1900-01-01. The last day is 1 January 2046, twenty
    // years on from the year passed as today.
    const Case cases[] = {{"", today},
                          {"2024-11-20", QDate(2024, 11, 20)},
                          {"garbage", today},
                          {"1850-01-01", QDate(1900, 1, 1)}};
    for (const Case& c : cases) {
        const PdDatePickerRange range = headerDatePickerRange(c.stored, today);
        EXPECT_EQ(range.initial, c.initial) << c.stored;
        EXPECT_EQ(range.first, QDate(1900, 1, 1));
        EXPECT_EQ(range.last, QDate(2046, 1, 1));
    }

    std::vector<QDate> opened;
    std::optional<QDate> answer = QDate(2027, 1, 5);
    const PdCalendar calendar = [&](QWidget*, QDate initial, QDate, QDate) {
        opened.push_back(initial);
        return framework::readyFuture(answer);
    };
    pickHeaderDate(controller(), screen, calendar);
    settle();
    EXPECT_EQ(controller().document.headerText("dateIso"), "2027-01-05");
    pickHeaderDate(controller(), screen, calendar);
    settle();
    // Only the second opening is checked for its day: it must start on the date stored by the
    // first one, which shows that the calendar reads the document anew each time.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QDate(2027, 1, 5));

    // Dismissed: nothing changes, no undo step.
    answer.reset();
    const std::size_t depth = controller().undoDepth();
    pickHeaderDate(controller(), screen, calendar);
    settle();
    EXPECT_EQ(controller().document.headerText("dateIso"), "2027-01-05");
    EXPECT_EQ(controller().undoDepth(), depth);
}

TEST_F(PdStepsTest, SurveyorIdentityFlagsPermanentProfileAndSignature) {
    open();
    controller().setStep(2);
    settle();
    EXPECT_EQ(key<QLabel>("pd-profile-note")->text(),
              QStringLiteral("এই button চাপলেই কেবল নতুন প্যাডের স্থায়ী পরিচিতি বদলাবে।"));
    auto* company = typed<PdCheckboxRow>("pd-show-profileShowCompany");
    ASSERT_NE(company, nullptr);
    EXPECT_TRUE(company->box()->isChecked());
    QTest::mouseClick(company->box(), Qt::LeftButton);
    settle();
    // Switching the line off stores an explicit false and leaves the company text alone; the flag
    // decides only whether it is shown.
    EXPECT_EQ(controller().document.header["profileShowCompany"], false);

    // These three are the details the permanent profile requires. With them blank, the button may
    // only report what is missing, and the missing presets file proves that nothing was saved.
    for (const char* k : {"profileName", "profileDesignation", "profilePhones"}) {
        const std::string name = std::string("pd-header-") + k;
        replace(name.c_str(), QString());
    }
    const int routes = nav->routeCount();
    click("pd-profile-permanent");
    EXPECT_EQ(status(), "নাম, পদবি ও মোবাইল পূরণ করুন");
    EXPECT_FALSE(presetsFile().has_value());
    // The step-by-step setup opens instead, when the screen offers it.
    if (nav->routeCount() > routes) {
        nav->pop();
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == routes; }));
    }

    replace("pd-header-profileName", QStringLiteral("করিম"));
    replace("pd-header-profileDesignation", QStringLiteral("আমিন"));
    replace("pd-header-profilePhones", QStringLiteral("০১৭১১"));
    click("pd-profile-permanent");
    EXPECT_EQ(status(), "স্থায়ী সার্ভেয়ার তথ্য আপডেট হয়েছে");
    // The permanent profile is kept under a fixed id, unlike a preset the user adds, so there is
    // one known entry for later updates to find.
    EXPECT_EQ((*presetsFile())["user"]["profile"][0]["id"], "user-profile-primary");
    EXPECT_EQ(key<QLabel>("pd-profile-note")->text(), QStringLiteral("স্থায়ী পরিচিতি: করিম"));

    PdDropdownField* signature = dropdown("pd-signature-choice");
    EXPECT_EQ(signature->box()->currentData().toString(), QStringLiteral("standard"));
    // Works like the scale: the field for one's own signature text is missing until "custom" is
    // chosen.
    EXPECT_EQ(line("pd-header-sigCustom"), nullptr);
    signature->choose(indexOf(signature, QStringLiteral("custom")));
    settle();
    EXPECT_EQ(controller().document.headerText("sigPreset"), "custom");
    ASSERT_NE(line("pd-header-sigCustom"), nullptr);
}

TEST_F(PdStepsTest, FooterLegendRowsEditAndTheAdderStartsEmptyInSlate) {
    open();
    controller().setStep(3);
    settle();
    EXPECT_EQ(legendAddName(controller()), QString());
    EXPECT_EQ(legendAddColour(controller()), QStringLiteral("#475569"));
    for (const char* id : {"rs", "brs", "city", "sa", "cs"}) {
        const std::string row = std::string("pd-legend-") + id;
        EXPECT_NE(key(row.c_str()), nullptr) << id;
        EXPECT_EQ(key((row + "-delete").c_str()), nullptr) << id;  // built-ins stay
    }
    auto* enabled = key<QCheckBox>("pd-legend-sa-enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->toolTip(), QStringLiteral("প্রিন্টে দেখান"));
    QTest::mouseClick(enabled, Qt::LeftButton);
    settle();
    // The legend keeps the order of the ids in the loop above, rs, brs, city, sa, cs, so sa is at
    // index 3 and rs at index 0. Hiding a row sets its flag and leaves it in the list.
    EXPECT_EQ(legendItems(controller().document)[3]["enabled"], false);
    type("pd-legend-rs-label", QStringLiteral("২"));
    // The digit is added after the built-in label "আর এস", so renaming a row edits its text in
    // place.
    EXPECT_EQ(legendItems(controller().document)[0]["label"], "আর এস২");

    // An empty name adds nothing.
    click("pd-legend-add");
    EXPECT_EQ(status(), "নতুন জরিপের নাম লিখুন");
    EXPECT_EQ(legendItems(controller().document).size(), 5u);

    // The colour is written straight into the draft, as a colour picker would leave it, and the
    // view is refreshed so that the adder takes it up.
    putKey(controller().legendAddDraft, "color", "#0000ff");
    controller().refreshView();
    settle();
    // The number at the end of the key rises after each added row, from 0 to 1 here, so the next
    // name field is a new widget and does not keep the old text. The blanks around the name are
    // dropped when the row is added.
    type("pd-legend-new-name-0", QStringLiteral(" চর "));
    click("pd-legend-add");
    EXPECT_EQ(status(), "নতুন জরিপের ধরন যুক্ত হয়েছে");
    const PdJson added = legendItems(controller().document).back();
    EXPECT_EQ(added["label"], "চর");
    EXPECT_EQ(added["color"], "#0000ff");
    const std::string id = jsonText(added, "id");
    // The id is made when the row is added, so it is read back from the list. The new kind must
    // also have its text element on the page, or it would be listed in the panel and missing from
    // the print.
    EXPECT_NE(controller().document.elementById("pd2-legend-text-" + id), nullptr);
    // A fresh, empty name field; the colour stays.
    QLineEdit* fresh = line("pd-legend-new-name-1");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->text().isEmpty());
    EXPECT_EQ(legendAddColour(controller()), QStringLiteral("#0000ff"));

    const std::string remove = "pd-legend-" + id + "-delete";
    // Only an added row offers this button, and deleting it brings the list back to the five
    // built-in ones.
    click(remove.c_str());
    EXPECT_EQ(legendItems(controller().document).size(), 5u);
}

TEST_F(PdStepsTest, WitnessBoxAndNoteInTheFooterStep) {
    open();
    controller().setStep(3);
    settle();
    auto* witness = typed<PdCheckboxRow>("pd-footer-witness");
    ASSERT_NE(witness, nullptr);
    EXPECT_TRUE(witness->box()->isChecked());
    QTest::mouseClick(witness->box(), Qt::LeftButton);
    settle();
    EXPECT_EQ(controller().document.footer["witness"], false);

    auto* note = key<QPlainTextEdit>("pd-footer-note");
    ASSERT_NE(note, nullptr);
    const std::size_t depth = controller().undoDepth();
    note->setFocus();
    // The note is typed in two parts with a rebuild between them. The last letter must land at the
    // end, giving "নোট", so the rebuilt editor has to keep its caret as well as its text, and both
    // parts must still share one undo step.
    sendText(note, QStringLiteral("নো"));
    settle();
    sendText(key<QPlainTextEdit>("pd-footer-note"), QStringLiteral("ট"));
    settle();
    EXPECT_EQ(jsonText(controller().document.footer, "note"), "নোট");
    EXPECT_EQ(controller().undoDepth(), depth + 1);
}

TEST_F(PdStepsTest, PresetSheetStartsOnTheShownPresetOrTheDefault) {
    open();
    PdController& c = controller();
    putKey(c.document.header, "titlePresetId", "");
    // The choice is made in steps: the preset named in the document, else the default, else the
    // first built-in one. So an empty id gives tit-1, a default of tit-3 then wins, and tit-2 in
    // the document wins over that default. "none" counts as a real choice and does not fall
    // through to the default.
    EXPECT_EQ(presetSheetStartSelection(c, "title"), "tit-1");
    c.presets.setDefault("title", "tit-3", true);
    EXPECT_EQ(presetSheetStartSelection(c, "title"), "tit-3");
    putKey(c.document.header, "titlePresetId", "tit-2");
    EXPECT_EQ(presetSheetStartSelection(c, "title"), "tit-2");
    putKey(c.document.header, "titlePresetId", "none");
    EXPECT_EQ(presetSheetStartSelection(c, "title"), "none");
    // A default that names no choice any more (a preset gone from the file) is passed over: the
    // list would show nothing chosen and applying it would change nothing yet say it was done.
    c.presets.setDefault("title", "user-title-gone", true);
    putKey(c.document.header, "titlePresetId", "");
    EXPECT_EQ(presetSheetStartSelection(c, "title"), "tit-1");

    // A one-field value that no profile holds is listed first and preselected.
    putKey(c.document.header, "profilePhones", "০১৯৯৯");
    PdPresetSheet sheet(c, "profilePhones", {});
    // The value in use gets an id made up for this sheet, as no profile supplies one. It stands at
    // index 1, behind one other entry. A sheet for a single field has no button for a new preset.
    EXPECT_EQ(sheet.selection(), "field-profilePhones-current");
    EXPECT_EQ(sheet.items()[1].second, QStringLiteral("০১৯৯৯"));
    EXPECT_EQ(framework::findByKey<QWidget>(&sheet, QStringLiteral("pd-preset-new")), nullptr);
}

TEST_F(PdStepsTest, PresetSheetCreatesEditsDeletesAndAppliesWithDefaults) {
    open();
    PdController& c = controller();
    int closed = 0;
    // The counter shows when the sheet asks to be closed. Saving a form must not do so: after two
    // saves and one apply it stands at 1.
    PdPresetSheet sheet(c, "title", [&closed] { ++closed; });

    sheet.startNew();
    EXPECT_TRUE(sheet.formOpen());
    EXPECT_FALSE(sheet.saveForm());  // the required title is blank
    EXPECT_TRUE(sheet.formOpen());
    sheet.setFormText(0, QStringLiteral("  আমার রিপোর্ট "));
    ASSERT_TRUE(sheet.saveForm());
    const std::string id = sheet.selection();
    // The id is generated, so only its beginning can be checked; searching backwards from position
    // 0 is a test for a prefix. Saving also selects the new preset and applies it to the document
    // at once, without a separate apply.
    EXPECT_EQ(id.rfind("user-title-", 0), 0u);
    EXPECT_EQ(c.document.headerText("title"), "আমার রিপোর্ট");
    EXPECT_EQ(c.document.headerText("titlePresetId"), id);
    EXPECT_EQ(status(), "টাইটেল বসানো হয়েছে");
    EXPECT_EQ((*presetsFile())["user"]["title"][0]["text"], "আমার রিপোর্ট");

    sheet.startEdit();
    // Editing keeps the id, so the second save changes the entry in place: the list still has one
    // preset, and the document, which refers to it by that id, takes the new text.
    EXPECT_EQ(sheet.editingId(), id);
    sheet.setFormText(0, QStringLiteral("নতুন নাম"));
    ASSERT_TRUE(sheet.saveForm());
    EXPECT_EQ(sheet.selection(), id);
    EXPECT_EQ(c.presets.user["title"].size(), 1u);
    EXPECT_EQ(c.document.headerText("title"), "নতুন নাম");

    // Apply with the default box: a new default, and a message that says so.
    sheet.setDefaultFlag(true);
    sheet.apply();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(status(), "প্রয়োগ ও ডিফল্ট হিসেবে সংরক্ষণ হয়েছে");
    EXPECT_EQ((*presetsFile())["defaults"]["title"], id);
    // A second sheet is made to show that the default is read from the stored presets and not
    // remembered by the first one. It has no close callback, and apply must cope with that.
    PdPresetSheet again(c, "title", {});
    EXPECT_TRUE(again.defaultFlag());
    EXPECT_EQ(again.items().back().second, QStringLiteral("★ নতুন নাম"));
    // Applying the current default with the box off removes it as default.
    again.setDefaultFlag(false);
    again.apply();
    EXPECT_FALSE(c.presets.defaults.contains("title"));

    // Deleting asks first; "no" keeps everything.
    PdPresetSheet third(c, "title", {});
    // The document still names this preset, so the sheet starts on it even though it is no longer
    // the default. The deletion below needs that selection.
    ASSERT_EQ(third.selection(), id);
    answer = false;
    EXPECT_FALSE(third.deleteSelected());
    EXPECT_EQ(c.presets.user["title"].size(), 1u);
    answer = true;
    ASSERT_TRUE(third.deleteSelected());
    EXPECT_EQ(questions.back(), "এই প্রিসেটটি মুছে ফেলবেন?");
    // The document was using the deleted preset, so its title is emptied and its id becomes
    // "none". Keeping the old id would leave it pointing at a preset that no longer exists.
    EXPECT_EQ(third.selection(), "none");
    EXPECT_TRUE(c.presets.user["title"].empty());
    EXPECT_EQ(c.document.headerText("title"), "");
    EXPECT_EQ(c.document.headerText("titlePresetId"), "none");
    EXPECT_EQ(status(), "প্রিসেট মুছে ফেলা হয়েছে");
    EXPECT_TRUE((*presetsFile())["user"]["title"].empty());
}

TEST_F(PdStepsTest, ChoosingNoneInTheSheetHidesTheBlock) {
    open();
    PdController& c = controller();
    // Applied without making it the default, so the sheet can start on tit-1 only because the
    // document names it.
    applyPresetAndAnnounce(c, "title", "tit-1", false);
    PdPresetSheet sheet(c, "title", {});
    EXPECT_EQ(sheet.selection(), "tit-1");
    sheet.select("none");
    sheet.apply();
    EXPECT_EQ(c.document.headerText("title"), "");
    // Applying "none" has its own message, since the block is hidden and no text is set.
    EXPECT_EQ(status(), "টাইটেল লুকানো হয়েছে");
}

TEST_F(PdStepsTest, ThePlusButtonOpensThePresetSheetOfItsKind) {
    open();
    controller().setStep(2);
    settle();
    // Counted before the click, so the test does not depend on how many routes the screen itself
    // needs.
    const int routes = nav->routeCount();
    click("pd-preset-manage-tapsil");
    QWidget* sheet = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        // The page is searched only once a further route is there, and the pointer is set again on
        // each poll because the sheet may appear some turns after the click. Its title then proves
        // that the button passed on its own kind.
        sheet = nav->routeCount() > routes
                    ? framework::findByKey<QWidget>(nav->currentRoute()->page(),
                                                    QStringLiteral("pd-preset-sheet"))
                    : nullptr;
        return sheet != nullptr;
    }));
    auto* title = framework::findByKey<QLabel>(sheet, QStringLiteral("pd-preset-sheet-title"));
    EXPECT_EQ(title->text(), QStringLiteral("তফসিল নির্বাচন ও পরিচালনা"));
    QTest::mouseClick(framework::findByKey<QPushButton>(sheet, QStringLiteral("pd-preset-cancel")),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == routes; }));
}

}  // namespace
}  // namespace quillmark::printdesk
