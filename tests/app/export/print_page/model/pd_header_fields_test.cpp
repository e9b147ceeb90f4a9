// Header and footer edits through the controller: typed fields detach their preset and merge into
// one undo step, presets applied and announced, the left-column font, the scale choice and its
// default, the permanent surveyor profile, the classic blocks that follow the fields, the legend
// of survey kinds, the witness box and the footer note.
#include "export/print_page/model/pd_header_fields.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_header_blocks.h"
#include "tests/app/export/print_page/model/pd_test_support.h"

using namespace quillmark::print_page;
using pdtest::ManualScheduler;

namespace {

// Gives a test a controller working in its own temporary folder under a hand-driven clock. The
// constructor commits once before the test edits anything, so the undo depths below are read
// against a committed starting page and compared as depth + 1 rather than as absolute numbers.
struct Desk {
    Desk() {
        PdControllerSetup setup;
        setup.folder = dir.path().toStdString();
        setup.scheduler = scheduler;
        controller = std::make_unique<PdController>(setup);
        controller->commit();
    }
    // Hands out the live document by reference, so a write through it goes around the header
    // setters: no preset is detached and no status is shown. Tests use that to arrange a starting
    // state and then call the function under test.
    PdDocument& page() { return controller->document; }
    // An unset status reads as an empty string, so comparing with "" means that no message is
    // showing.
    std::string status() const { return controller->statusText.value().value_or(""); }
    // Reads from disk rather than from the controller's store, which lets a test tell a saved
    // preset from one held only in memory. Empty as long as no presets file has been written.
    std::optional<PdJson> presetsFile() const {
        return readPrintDeskJson(dir.path().toStdString(), "presets.json");
    }
    // Appends straight to the page without refreshing anything, so the element keeps the given
    // values until a later edit updates it.
    void element(PdJson map) { page().elements.emplace_back(std::move(map)); }

    QTemporaryDir dir;
    // Time moves only when a test calls advance(), so merging of typing and the delayed autosave
    // are tested without real waiting.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    // Declared after the folder and the scheduler because members are destroyed in reverse order:
    // the controller goes first, while its folder still exists.
    std::unique_ptr<PdController> controller;
};

}  // namespace

TEST(PdHeaderFields, TypingDetachesThePresetAndIsOneUndoStepPerField) {
    struct Case {
        // A null presetKey marks a field with no preset to detach; both the seeding and the detach
        // check are then skipped.
        const char* key;
        const char* presetKey;
    };
    const Case cases[] = {{"title", "titlePresetId"},
                          {"tapsilMouza", "tapsilPresetId"},
                          {"profilePhones", "profilePresetId"},
                          {"smarok", nullptr}};
    for (const Case& c : cases) {
        Desk desk;
        // Seeds a preset id first, since the later check for an empty id would prove nothing on a
        // field that had none.
        if (c.presetKey) putKey(desk.page().header, c.presetKey, "some-preset");
        const std::size_t depth = desk.controller->undoDepth();
        setHeaderField(*desk.controller, c.key, "ক");
        // A pause of 300 still counts as the same burst of typing, so the second edit joins the
        // first one's undo step. The footer note test shows the other side: after 2000 a new step
        // begins.
        desk.scheduler->advance(300);
        setHeaderField(*desk.controller, c.key, "কখ");
        EXPECT_EQ(desk.page().headerText(c.key), "কখ") << c.key;
        if (c.presetKey) {
            EXPECT_EQ(desk.page().headerText(c.presetKey), "") << c.key;
        }
        EXPECT_EQ(desk.controller->undoDepth(), depth + 1) << c.key;
        // The autosave writes the typed value.
        desk.scheduler->advance(500);
        const auto saved = loadPrintDeskState(desk.dir.path().toStdString());
        ASSERT_TRUE(saved.has_value()) << c.key;
        EXPECT_EQ(saved->headerText(c.key), "কখ") << c.key;
        desk.controller->undo();
        // Rules out only the final text, because the starting value differs by field. That both
        // edits share one step is shown by the depth check above.
        EXPECT_NE(desk.page().headerText(c.key), "কখ") << c.key;
    }
}

TEST(PdHeaderFields, PresetsAreAnnouncedAndAnUnknownOneDoesNothing) {
    Desk desk;
    EXPECT_TRUE(applyPresetAndAnnounce(*desk.controller, "title", "tit-2"));
    EXPECT_EQ(desk.page().headerText("title"), "তুলনামূলক নকশা");
    EXPECT_EQ(desk.status(), "টাইটেল বসানো হয়েছে");
    // "none" is accepted as a preset id and means hiding the block, which has its own message.
    EXPECT_TRUE(applyPresetAndAnnounce(*desk.controller, "tapsil", "none"));
    EXPECT_EQ(desk.status(), "তফসিল লুকানো হয়েছে");
    const std::size_t depth = desk.controller->undoDepth();
    // Clears the message left by the tapsil preset; otherwise the empty status expected below
    // could not show that the refused preset announced nothing.
    desk.controller->flashStatus(std::nullopt);
    EXPECT_FALSE(applyPresetAndAnnounce(*desk.controller, "title", "missing"));
    EXPECT_EQ(desk.controller->undoDepth(), depth);
    EXPECT_EQ(desk.status(), "");
}

TEST(PdHeaderFields, LeftColumnFontIsClampedAndRounded) {
    // The input is a percentage and the stored value a factor kept between 0.8 and 1.6 with two
    // decimals: 123.456 becomes 1.23456 and is stored as 1.23. Zero does not clamp to 0.8 but
    // gives the default 1.1, the same as text that is no number.
    const std::pair<PdJson, double> cases[] = {{PdJson(0), 1.1},
                                               {PdJson(200), 1.6},
                                               {PdJson(50), 0.8},
                                               {PdJson("x"), 1.1},
                                               {PdJson(123.456), 1.23}};
    for (const auto& [value, expected] : cases) {
        Desk desk;
        setLeftInfoFontScale(*desk.controller, value);
        EXPECT_DOUBLE_EQ(desk.page().header["leftInfoFontScale"].get<double>(), expected)
            << value.dump();
    }
}

TEST(PdHeaderFields, TheDefaultScaleMovesWithTheChoiceWhileTicked) {
    Desk desk;
    EXPECT_EQ(currentScaleChoice(desk.page()), "none_design");
    toggleDefaultScale(*desk.controller, true);
    EXPECT_EQ(desk.status(), "ডিফল্ট স্কেল সংরক্ষণ হয়েছে");
    EXPECT_TRUE(isDefaultScale(*desk.controller));
    // With the default ticked, a new choice also replaces the stored default, both in the store
    // and in the presets file.
    setScaleChoice(*desk.controller, "preset:32");
    EXPECT_EQ(desk.page().headerText("scaleValue"), "preset:32");
    EXPECT_EQ(desk.controller->presets.defaultId("scale"), "preset:32");
    ASSERT_TRUE(desk.presetsFile().has_value());
    EXPECT_EQ((*desk.presetsFile())["defaults"]["scale"], "preset:32");

    toggleDefaultScale(*desk.controller, false);
    EXPECT_EQ(desk.status(), "ডিফল্ট স্কেল বাতিল হয়েছে");
    // After unticking, the choice changes the page alone; the default's key stays absent instead
    // of taking the new value.
    setScaleChoice(*desk.controller, "preset:8");
    EXPECT_FALSE(desk.controller->presets.defaults.contains("scale"));
}

TEST(PdHeaderFields, AScaleChoicePlacesTheLinkedDrawing) {
    Desk desk;
    // A drawing 1000 payload units wide at true scale 0.5 that printed at 16 inches per mile.
    desk.element(PdJson{{"id", "pd2-drawing-main"},
                        {"type", "drawing"},
                        {"zone", "body"},
                        {"x", 100},
                        {"y", 400},
                        {"w", 500},
                        {"h", 250},
                        {"sourceW", 1000},
                        {"trueScale", 0.5},
                        {"sourceInPerMile", 16}});
    // Links the scale field to this drawing, which is what the choice below resizes.
    putKey(desk.page().header, "scaleLinkedId", "pd2-drawing-main");
    setScaleChoice(*desk.controller, "preset:32");
    const PdElement* drawing = desk.page().elementById("pd2-drawing-main");
    // Going from 16 to 32 inches per mile doubles the drawing: 500 by 250 becomes 1000 by 500. The
    // centre stays at x = 100 + 250 = 350, so the left edge lands at 350 - 500 = -150, and a
    // negative x is accepted.
    EXPECT_DOUBLE_EQ(looseDoubleOr(drawing->at("w"), 0), 1000);
    EXPECT_DOUBLE_EQ(looseDoubleOr(drawing->at("h"), 0), 500);
    EXPECT_DOUBLE_EQ(looseDoubleOr(drawing->at("x"), 0), -150);  // about the old centre
    // Once a drawing is placed, the header holds "custom" plus the printed wording, not the preset
    // id. Code that needs the selected entry has to ask currentScaleChoice, which still answers
    // "preset:32".
    EXPECT_EQ(desk.page().headerText("scaleValue"), "custom");
    EXPECT_EQ(desk.page().headerText("scaleCustom"), "স্কেল: ৩২ ইঞ্চি = ১ মাইল");
    EXPECT_EQ(currentScaleChoice(desk.page()), "preset:32");
    EXPECT_EQ(desk.status(), "নকশা ৩২ ইঞ্চি = ১ মাইল স্কেলে বসানো হয়েছে");

    // A choice without inches per mile is only stored.
    setScaleChoice(*desk.controller, "none_sketch");
    EXPECT_EQ(desk.page().headerText("scaleValue"), "none_sketch");
    EXPECT_DOUBLE_EQ(looseDoubleOr(desk.page().elementById("pd2-drawing-main")->at("w"), 0), 1000);
}

TEST(PdHeaderFields, ThePermanentProfileNeedsNameDesignationAndMobile) {
    Desk desk;
    putKey(desk.page().header, "profileName", " করিম ");
    putKey(desk.page().header, "profileDesignation", "আমিন");
    // A phone of blanks counts as missing, so the save is refused and neither the store nor the
    // disk is touched.
    putKey(desk.page().header, "profilePhones", "  ");
    EXPECT_FALSE(savePermanentSurveyorProfile(*desk.controller));
    EXPECT_EQ(desk.status(), "নাম, পদবি ও মোবাইল পূরণ করুন");
    EXPECT_TRUE(desk.controller->presets.user["profile"].empty());
    EXPECT_FALSE(desk.presetsFile().has_value());

    putKey(desk.page().header, "profilePhones", "০১৭১১");
    EXPECT_TRUE(savePermanentSurveyorProfile(*desk.controller));
    EXPECT_EQ(desk.status(), "স্থায়ী সার্ভেয়ার তথ্য আপডেট হয়েছে");
    EXPECT_EQ(desk.page().headerText("profilePresetId"), kPrimaryProfileId);
    // Saving also applies the profile to the page, so the name typed with surrounding blanks comes
    // back trimmed.
    EXPECT_EQ(desk.page().headerText("profileName"), "করিম");
    // A second save goes to the same fixed id and overwrites the entry, which is why the list
    // still has one profile afterwards.
    putKey(desk.page().header, "profileName", "করিম উদ্দিন");
    EXPECT_TRUE(savePermanentSurveyorProfile(*desk.controller));
    const PdJson file = *desk.presetsFile();
    ASSERT_EQ(file["user"]["profile"].size(), 1u);
    EXPECT_EQ(file["user"]["profile"][0]["id"], kPrimaryProfileId);
    EXPECT_EQ(file["user"]["profile"][0]["name"], "করিম উদ্দিন");
    EXPECT_EQ(file["onboarded"], true);
}

TEST(PdHeaderFields, ClassicBlocksFollowTheFields) {
    Desk desk;
    // The setters find these blocks by id. They start without text or visibility, so what is
    // checked later was put there by the setters.
    desk.element(PdJson{{"id", "pd2-header-title"}, {"type", "text"}, {"zone", "header"}});
    desk.element(PdJson{{"id", "pd2-header-tarikh"}, {"type", "text"}, {"zone", "header"}});
    desk.element(PdJson{{"id", "pd2-header-smarok"}, {"type", "text"}, {"zone", "header"}});
    desk.element(PdJson{{"id", "pd2-signature"}, {"type", "text"}, {"zone", "footer"}});
    desk.element(PdJson{{"id", "body-1"}, {"type", "text"}, {"zone", "body"}, {"y", 400}});
    setHeaderField(*desk.controller, "title", "");
    setHeaderField(*desk.controller, "smarok", "");
    setHeaderField(*desk.controller, "dateIso", "");
    // Emptying the three fields closes up the header, and body elements move with the body's top
    // edge: body-1 rises by 100, from 400 to 300. Filling title and date again takes the top from
    // 208 to 308 and body-1 back to 400.
    EXPECT_EQ(desk.page().header["flowBodyTop"], 208);
    EXPECT_EQ(desk.page().elementById("body-1")->at("y"), 300);

    setHeaderField(*desk.controller, "title", "  নকশা ");
    setHeaderField(*desk.controller, "dateIso", "2026-03-05");
    EXPECT_EQ(desk.page().elementById("pd2-header-title")->text("text"), "নকশা");
    EXPECT_EQ(desk.page().elementById("pd2-header-tarikh")->text("text"), "তারিখ: ৫ মার্চ ২০২৬");
    EXPECT_EQ(desk.page().elementById("pd2-header-tarikh")->at("y"), 276);
    // The smarok field is still empty, so its block is hidden but stays on the page.
    EXPECT_EQ(desk.page().elementById("pd2-header-smarok")->at("visible"), false);
    EXPECT_EQ(desk.page().header["flowBodyTop"], 308);
    EXPECT_EQ(desk.page().elementById("body-1")->at("y"), 400);

    setSignaturePreset(*desk.controller, "custom");
    setHeaderField(*desk.controller, "sigCustom", "");
    setHeaderField(*desk.controller, "profileName", "করিম");
    // With the custom signature text empty, the block falls back to a rule of 27 dashes, the
    // standard role line and the profile name.
    EXPECT_EQ(desk.page().elementById("pd2-signature")->text("text"),
              std::string(27, '-') + "\nপরিমাপক / প্রস্তুতকারক\nকরিম");
    setSignaturePreset(*desk.controller, "none");
    EXPECT_EQ(desk.page().elementById("pd2-signature")->at("visible"), false);
}

TEST(PdHeaderFields, DatesInTheHeader) {
    EXPECT_EQ(headerDateIso(2026, 3, 5), "2026-03-05");
    EXPECT_EQ(headerDateIso(2027, 12, 31), "2027-12-31");
    EXPECT_EQ(formatHeaderDate("2027-01-05"), "৫ জানুয়ারি ২০২৭");
    EXPECT_EQ(formatHeaderDate("2026-12-25"), "২৫ ডিসেম্বর ২০২৬");
    // An unreadable text shows today rather than nothing.
    EXPECT_EQ(formatHeaderDate("not a date"), formatHeaderDate(""));
}

TEST(PdLegend, ANewPageGetsTheFiveBuiltInsAndOlderPagesMigrate) {
    PdDocument page = PdDocument::create();
    refreshLegend(page);
    // F is 208 above the page's bottom edge; legend and note positions are offsets from it.
    const double F = page.pageHeight() - 208;
    ASSERT_EQ(page.footer["legendItems"].size(), 5u);
    EXPECT_EQ(page.footer["legendVersion"], 3);
    const PdElement* line = page.elementById("pd2-legend-line-city");
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(looseDoubleOr(line->at("y"), 0), F + 76);
    EXPECT_EQ(page.elementById("pd2-legend-text-city")->text("text"), "সিটি জরিপ");

    PdDocument old = PdDocument::create();
    // An older footer with no version: a separate flag switches rs off, cs has an empty colour,
    // and two entries are unusable. The upgrade yields the five built-ins plus "mine", six in
    // total; "stray" and the bare 7 are dropped.
    old.footer = PdJson::parse(R"({"legendRS": false, "legendItems": [
        {"id": "cs", "enabled": false, "color": ""},
        {"id": "mine", "label": "নিজস্ব", "color": "#111111", "enabled": true, "builtin": false},
        {"id": "stray", "label": "x"}, 7]})");
    // Showing the list gives the upgraded entries and leaves the older page as it was.
    const PdJson before = old.footer;
    EXPECT_EQ(legendItemsView(old).size(), 6u);
    EXPECT_EQ(old.footer, before);
    // Unlike the view, this call writes the upgraded list into the page, so other tests call it
    // just to fill the footer.
    const PdJson& items = legendItems(old);
    EXPECT_EQ(items, legendItemsView(old));
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]["enabled"], false);  // rs switched off by the old flag
    EXPECT_EQ(items[4]["id"], "cs");
    EXPECT_EQ(items[4]["enabled"], false);
    EXPECT_EQ(items[4]["color"], "#dc2626");
    EXPECT_EQ(items[5]["id"], "mine");
    refreshLegend(old);
    // A disabled entry keeps its row in the list but gets no line on the page.
    EXPECT_EQ(old.elementById("pd2-legend-line-rs"), nullptr);
    EXPECT_NE(old.elementById("pd2-legend-line-mine"), nullptr);
}

TEST(PdLegend, EditingEntriesRebuildsTheLegendWithMergedTyping) {
    Desk desk;
    desk.element(PdJson{{"id", "pd2-legend-heading"}, {"type", "text"}, {"zone", "footer"}});
    legendItems(desk.page());
    // Commits the freshly filled list before the depth is read, so that creating it is not counted
    // with the first label edit.
    desk.controller->commit();
    const std::size_t depth = desk.controller->undoDepth();
    setLegendItemField(*desk.controller, "rs", "label", PdJson("আর"));
    setLegendItemField(*desk.controller, "rs", "label", PdJson("আর এস (নতুন)"));
    EXPECT_EQ(desk.controller->undoDepth(), depth + 1);
    EXPECT_EQ(desk.page().elementById("pd2-legend-text-rs")->text("text"), "আর এস (নতুন)");
    setLegendItemField(*desk.controller, "rs", "color", PdJson(""));
    // An emptied colour returns to the built-in one instead of being stored blank.
    EXPECT_EQ(desk.page().elementById("pd2-legend-line-rs")->text("color"), "#475569");

    for (const char* id : {"rs", "brs", "city", "sa", "cs"}) {
        setLegendItemField(*desk.controller, id, "enabled", PdJson(false));
    }
    // The heading is hidden once no entry is enabled, while the list keeps its five rows so they
    // can be switched on again.
    EXPECT_EQ(desk.page().elementById("pd2-legend-heading")->at("visible"), false);
    EXPECT_EQ(desk.page().footer["legendItems"].size(), 5u);  // the rows stay
    // An unknown id has to be ignored without throwing; the row count below confirms that no entry
    // was added for it.
    setLegendItemField(*desk.controller, "nobody", "label", PdJson("x"));

    // Built-in entries are never deleted.
    deleteLegendItem(*desk.controller, "rs");
    EXPECT_EQ(desk.page().footer["legendItems"].size(), 5u);
}

TEST(PdLegend, AddingASurveyKind) {
    Desk desk;
    legendItems(desk.page());
    EXPECT_FALSE(addLegendKind(*desk.controller, "   ", "#475569"));
    EXPECT_EQ(desk.status(), "নতুন জরিপের নাম লিখুন");
    EXPECT_EQ(desk.page().footer["legendItems"].size(), 5u);

    const std::size_t depth = desk.controller->undoDepth();
    EXPECT_TRUE(addLegendKind(*desk.controller, "  দিয়ারা ", "#123abc"));
    EXPECT_EQ(desk.status(), "নতুন জরিপের ধরন যুক্ত হয়েছে");
    // Copied, not referenced, because the list grows and shrinks later in this test.
    const PdJson added = desk.page().footer["legendItems"].back();
    EXPECT_EQ(added["label"], "দিয়ারা");
    EXPECT_EQ(added["color"], "#123abc");
    EXPECT_EQ(added["enabled"], true);
    EXPECT_EQ(added["builtin"], false);
    const std::string id = jsonText(added, "id");
    EXPECT_EQ(id.rfind("custom-", 0), 0u);
    EXPECT_NE(desk.page().elementById("pd2-legend-text-" + id), nullptr);
    EXPECT_EQ(desk.controller->undoDepth(), depth + 1);

    // A colour that is no "#rrggbb" text is not stored as it came.
    EXPECT_TRUE(addLegendKind(*desk.controller, "অন্য", "red; x"));
    EXPECT_EQ(desk.page().footer["legendItems"].back()["color"], "#475569");

    deleteLegendItem(*desk.controller, id);
    EXPECT_EQ(desk.page().elementById("pd2-legend-text-" + id), nullptr);
    // Undo brings back the drawn legend element as well as the entry, since both belong to the
    // page.
    desk.controller->undo();
    EXPECT_NE(desk.page().elementById("pd2-legend-text-" + id), nullptr);
}

TEST(PdFooter, WitnessBoxAndNote) {
    Desk desk;
    setWitnessVisible(*desk.controller, false);  // no witness element on this page
    // The choice is stored even when there is no box to show or hide, and no box is created for
    // it.
    EXPECT_EQ(desk.page().footer["witness"], false);
    EXPECT_TRUE(desk.page().elements.empty());

    desk.element(PdJson{{"id", "pd2-witness"}, {"type", "text"}, {"zone", "footer"}});
    desk.element(PdJson{{"id", "pd2-footer-note"}, {"type", "text"}, {"zone", "footer"}});
    setWitnessVisible(*desk.controller, true);
    EXPECT_EQ(desk.page().elementById("pd2-witness")->at("visible"), true);

    const std::size_t depth = desk.controller->undoDepth();
    for (const char* text : {"ন", "নো", "নোট "}) setFooterNote(*desk.controller, text);
    EXPECT_EQ(desk.controller->undoDepth(), depth + 1);
    const PdElement* note = desk.page().elementById("pd2-footer-note");
    // The element shows the trimmed note, although the last text typed ends in a blank.
    EXPECT_EQ(note->text("text"), "নোট");
    const double F = desk.page().pageHeight() - 208;
    EXPECT_DOUBLE_EQ(looseDoubleOr(note->at("y"), 0), F + 128);  // five legend rows above it
    desk.scheduler->advance(2000);
    setFooterNote(*desk.controller, "নোট ২");
    EXPECT_EQ(desk.controller->undoDepth(), depth + 2);  // a new burst after a pause
}

TEST(PdPresetsAtOpening, OpeningReadsThePresetsFileAndABrokenOneLeavesTheStore) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    writePrintDeskJson(folder, "presets.json",
                       PdJson::parse(R"({"user":{"title":[{"id":"user-title-a","text":"ক"}]},
                                        "defaults":{"scale":"preset:16"},"onboarded":true})"));
    // Both controllers use this setup, so the second one opens the same folder after its presets
    // file has been spoiled.
    PdControllerSetup setup;
    setup.folder = folder;
    setup.scheduler = std::make_shared<ManualScheduler>();
    PdController opened(setup);
    opened.open();
    EXPECT_TRUE(opened.presets.isUserPreset("title", "user-title-a"));
    EXPECT_EQ(opened.presets.defaultId("scale"), "preset:16");
    EXPECT_TRUE(opened.presets.onboarded);

    // Written as raw text because an unfinished array cannot be produced from a JSON value.
    writePrintDeskFile(folder + "/presets.json", "[1, 2");
    PdController broken(setup);
    // Set before open(), so the value can only survive if a failed read leaves the store alone
    // instead of resetting it.
    broken.presets.setDefault("title", "tit-2", true);
    broken.open();
    EXPECT_EQ(broken.presets.defaultId("title"), "tit-2");
}
