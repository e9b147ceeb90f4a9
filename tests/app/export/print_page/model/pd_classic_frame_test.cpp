/*
 * Builds classic page frames in memory and checks where their elements land, what a rebuild keeps
 * or restores, and what a refresh writes into them. Each case starts from newPad, then alters
 * elements, header fields or the layout version and runs a further build, refresh or removal on
 * the same page. Building settles which frame elements exist and where they stand; refreshing
 * fills their texts from the header and footer maps and shows or hides the blocks. The included
 * support header registers a global test environment that installs the text measuring before the
 * first case runs.
 */
#include "export/print_page/model/pd_classic_frame.h"

#include <QByteArray>
#include <string>
#include <vector>

#include "export/print_page/model/pd_header_blocks.h"
#include "frame_test_support.h"

namespace {

using namespace quillmark::print_page;
using namespace quillmark::print_page::frame_testing;

// Returns a page whose classic frame is already built, so a later build in a test meets existing
// elements. Version 5 matters: an unforced build takes it as current and leaves moved elements
// alone, while a page marked 4 would have its positions put back.
PdDocument newPad(PdPaper paper = PdPaper::a4, bool landscape = false) {
    PdDocumentInit init;
    init.layoutVersion = 5;
    init.paper = paper;
    init.landscape = landscape;
    PdDocument page = PdDocument::create(init);
    page.buildClassicFrame(true);
    return page;
}

struct Placed {
    const char* id;
    double x, y, w, h;
};

TEST(PdClassicFrame, ANewPadGetsEveryFrameElementAtItsPlace) {
    const PdDocument page = newPad();
    // The table holds numbers for exactly this page size, so the test stops here if the size
    // differs. Several rows follow from it: the right line's x is 794 - 38 = 756, the witness
    // block's x is 794 / 2 - 150 = 247 and the signature's y is 1123 - 138 = 985.
    ASSERT_EQ(page.pageSize(), (PdPageSize{794, 1123}));
    // W = 794, H = 1123, footer top F = H - 208 = 915.
    const std::vector<Placed> table = {
        {"pd2-h-top-line", 36, 28, 722, 2},
        {"pd2-h-right-line", 756, 28, 2, 180},
        {"pd2-report-strip-bottom", 36, 308, 722, 2},
        {"pd2-tarikh-box", 478, 268, 272, 34},
        {"pd2-north-icon", 46, 40, 52, 84},
        {"pd2-header-tapsil", 110, 40, 270, 100},
        {"pd2-header-title", 48, 218, 698, 42},
        {"pd2-profile-company", 412, 112, 326, 26},
        {"pd2-signature", 498, 985, 220, 60},
        {"pd2-f-top-line", 36, 915, 722, 2},
        {"pd2-f-bottom-line", 36, 1095, 722, 2},
        {"pd2-legend-heading", 48, 927, 220, 20},
        {"pd2-witness", 247, 967, 240, 70},
        // The legend of five kinds pushes the note below its rows: F + min(18 × 5 + 40, 128).
        {"pd2-footer-note", 48, 1043, 280, 42},
    };
    // In the note's row the cap takes effect: 18 × 5 + 40 is 130, which is cut to 128, so the note
    // starts at 915 + 128 = 1043. A missing element ends the test before the pointer is used, and
    // the id in each message tells which row failed.
    for (const Placed& p : table) {
        const PdElement* e = page.elementById(p.id);
        ASSERT_NE(e, nullptr) << p.id;
        EXPECT_EQ(num(*e, "x"), p.x) << p.id;
        EXPECT_EQ(num(*e, "y"), p.y) << p.id;
        EXPECT_EQ(num(*e, "w"), p.w) << p.id;
        EXPECT_EQ(num(*e, "h"), p.h) << p.id;
    }
    // Thirty-two frame elements, plus a line and a label for each of the five built-in kinds.
    EXPECT_EQ(countClassicParts(page), 32u + 10u);
    EXPECT_EQ(page.layoutVersion, kClassicFrameLayoutVersion);

    // Dereferencing without a check is possible because the loop above has already asserted that
    // this element exists.
    const PdElement& tapsil = *page.elementById("pd2-header-tapsil");
    EXPECT_EQ(tapsil.text("presetKey"), "tapsil");
    EXPECT_EQ(tapsil.text("color"), "#0f766e");
    EXPECT_TRUE(tapsil.flag("bold"));
    EXPECT_TRUE(tapsil.isLocked());
    EXPECT_EQ(page.elementById("pd2-header-title")->text("align"), "center");
    // The witness block is left unlocked, unlike the header block above, so the user can move it.
    // Its zone is the footer, while the signature belongs to the header zone although it is drawn
    // at y 985, below the footer's top line.
    EXPECT_FALSE(page.elementById("pd2-witness")->isLocked());
    EXPECT_EQ(page.elementById("pd2-witness")->zone(), "footer");
    EXPECT_EQ(page.elementById("pd2-signature")->zone(), "header");
    EXPECT_EQ(page.elementById("pd2-header-smarok")->text("text"), "স্মারক নং:");
    EXPECT_EQ(page.elementById("pd2-report-kind-label")->text("text"), "");
    EXPECT_EQ(page.elementById("pd2-signature")->text("text"),
              std::string(27, '-') + "\nপরিমাপক / প্রস্তুতকারক");
    EXPECT_EQ(page.elementById("pd2-tarikh-box")->text("color"), "#ffffff");
    EXPECT_EQ(num(*page.elementById("pd2-tarikh-box"), "borderRadius"), 2);

    const std::string src = page.elementById("pd2-north-icon")->text("src");
    const std::string prefix = "data:image/svg+xml;base64,";
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    // It has to stop the test on failure, because the substr below throws when the text is shorter
    // than the prefix.
    ASSERT_EQ(src.rfind(prefix, 0), 0u);
    const QByteArray svg =
        QByteArray::fromBase64(QByteArray::fromStdString(src.substr(prefix.size())));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 80 120\""));
    EXPECT_TRUE(svg.contains(">N</text>"));
}

// Legal paper on its side gives other values for both width and height, so a coordinate fixed for
// A4 portrait would fail here. The offsets are measured from the right edge, the bottom edge or
// the middle of the page.
TEST(PdClassicFrame, FramePositionsFollowThePaper) {
    const PdDocument page = newPad(PdPaper::legal, true);
    const double W = page.pageWidth();
    const double H = page.pageHeight();
    ASSERT_GT(W, H);
    EXPECT_EQ(num(*page.elementById("pd2-h-right-line"), "x"), W - 38);
    EXPECT_EQ(num(*page.elementById("pd2-f-top-line"), "y"), H - 208);
    EXPECT_EQ(num(*page.elementById("pd2-witness"), "x"), W / 2 - 150);
    EXPECT_EQ(num(*page.elementById("pd2-signature"), "y"), H - 138);
}

// Separates three kinds of change. Position and text survive an unforced build and are reset by a
// forced one, the preset key is put back even without force, and visibility is touched by neither.
TEST(PdClassicFrame, ABuildWithoutForceKeepsTheUsersChangesAndAForcedOnePutsThemBack) {
    PdDocument page = newPad();
    PdElement& witness = *page.elementById("pd2-witness");
    witness.set("x", 400);
    witness.set("text", "সাক্ষী: রহিম");
    page.elementById("pd2-north-icon")->set("visible", false);
    page.elementById("pd2-header-tapsil")->set("presetKey", "other");
    // Erasing can leave the witness reference taken above stale, so the checks below look the
    // element up again by id.
    page.elements.erase(page.elements.begin());  // "pd2-h-top-line"
    const std::size_t before = page.elements.size();

    page.buildClassicFrame(false);
    EXPECT_EQ(page.elements.size(), before + 1);  // only the missing line comes back
    EXPECT_NE(page.elementById("pd2-h-top-line"), nullptr);
    EXPECT_EQ(num(*page.elementById("pd2-witness"), "x"), 400);
    EXPECT_EQ(page.elementById("pd2-witness")->text("text"), "সাক্ষী: রহিম");
    EXPECT_FALSE(page.elementById("pd2-north-icon")->isVisible());
    EXPECT_EQ(page.elementById("pd2-header-tapsil")->text("presetKey"), "tapsil");

    page.buildClassicFrame(true);
    EXPECT_EQ(num(*page.elementById("pd2-witness"), "x"), 247);
    const std::string dots(36, '.');
    EXPECT_EQ(page.elementById("pd2-witness")->text("text"),
              "উপস্থিত সাক্ষীগণের সাক্ষর:\n১। " + dots + "\n২। " + dots + "\n৩। " + dots);
    // The build never sets visibility: a hidden north arrow stays hidden.
    EXPECT_FALSE(page.elementById("pd2-north-icon")->isVisible());
}

// An outdated layout version has the effect of force for one build: the moved and narrowed blocks
// return to 967 and 270. The build then raises the version to 5, and that keeps the next unforced
// build from undoing the user's move again.
TEST(PdClassicFrame, APageOfAnOlderLayoutIsPutBackWithoutForce) {
    PdDocument page = newPad();
    page.elementById("pd2-witness")->set("y", 10);
    page.elementById("pd2-header-tapsil")->set("w", 90);
    page.layoutVersion = 4;
    page.buildClassicFrame(false);
    EXPECT_EQ(num(*page.elementById("pd2-witness"), "y"), 967);
    EXPECT_EQ(num(*page.elementById("pd2-header-tapsil"), "w"), 270);
    EXPECT_EQ(page.layoutVersion, 5);
    // From now on the user's move survives.
    page.elementById("pd2-witness")->set("y", 10);
    page.buildClassicFrame(false);
    EXPECT_EQ(num(*page.elementById("pd2-witness"), "y"), 10);
}

// Changing from a template frame back to the classic one has to remove the flow marks that would
// still shift the footer and body. The plot survives since it is no template part, flowBodyTop is
// kept, and the contact block stays in the list but is hidden.
TEST(PdClassicFrame, BuildingOverATemplateFrameRemovesItAndItsFlowKeys) {
    PdDocument page = newPad();
    page.elements.emplace_back(PdJson{{"id", "pdt-border"}, {"_tpl", true}, {"zone", "header"}});
    page.elements.emplace_back(PdJson{{"id", "plot"}, {"zone", "body"}, {"type", "drawing"}});
    page.elements.emplace_back(PdJson{{"id", "pd2-profile-contact"}, {"zone", "header"}});
    for (const char* key : {"flowFooterTop", "flowBodyRect", "flowPage"}) page.header[key] = 1;
    page.header["flowBodyTop"] = 330;

    page.buildClassicFrame(false);
    EXPECT_EQ(countTemplateParts(page), 0u);
    EXPECT_NE(page.elementById("plot"), nullptr);
    for (const char* key : {"flowFooterTop", "flowBodyRect", "flowPage"}) {
        EXPECT_FALSE(page.header.contains(key)) << key;
    }
    EXPECT_TRUE(page.header.contains("flowBodyTop"));
    EXPECT_FALSE(page.elementById("pd2-profile-contact")->isVisible());
}

TEST(PdClassicFrame, RefreshFillsTheTypedHeaderFieldsAndHidesEmptyBlocks) {
    PdDocument page = newPad();
    page.refreshFrameElements();
    // Nothing typed yet: the title, date, name and note blocks are hidden.
    for (const char* id : {"pd2-header-title", "pd2-report-strip", "pd2-header-tarikh",
                           "pd2-profile-name", "pd2-footer-note"}) {
        EXPECT_FALSE(page.elementById(id)->isVisible()) << id;
    }

    page.header["title"] = "নকশা প্রতিবেদন";
    page.header["tapsilMouza"] = "রামপুর";
    page.header["smarok"] = "১২/২০২৪";
    page.header["dateIso"] = "2024-05-01";
    page.header["profileName"] = "আব্দুল করিম";
    page.header["profilePhones"] = "01711, 01811";
    page.header["scaleValue"] = "preset:16";
    page.footer["note"] = "  জমির মাপ সঠিক  ";
    page.refreshFrameElements();

    // The ASSERT inside returns from this lambda only, which is why the lambda must return void.
    // After a missing element the remaining calls below still run and report their own failures.
    const auto shows = [&page](const char* id, const std::string& text) {
        const PdElement* e = page.elementById(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_TRUE(e->isVisible()) << id;
        EXPECT_EQ(e->text("text"), text) << id;
    };
    shows("pd2-header-title", "নকশা প্রতিবেদন");
    shows("pd2-header-tapsil", "মৌজা: রামপুর");
    shows("pd2-header-smarok", "১২/২০২৪");
    shows("pd2-header-tarikh", "তারিখ: " + formatHeaderDate("2024-05-01"));
    shows("pd2-profile-name", "আব্দুল করিম");
    // The comma-separated phone list becomes one number per line, with the label before the first
    // number only.
    shows("pd2-profile-phones", "মোবাইল: 01711\n01811");
    shows("pd2-header-scale", "১৬ ইঞ্চি = ১ মাইল");
    shows("pd2-footer-note", "জমির মাপ সঠিক");
    EXPECT_TRUE(page.elementById("pd2-report-strip")->isVisible());
    // The signature carries the surveyor's name under its heading.
    EXPECT_NE(page.elementById("pd2-signature")->text("text").find("আব্দুল করিম"), std::string::npos);
    // An emptied field hides its block again.
    page.header["title"] = " ";
    page.refreshFrameElements();
    EXPECT_FALSE(page.elementById("pd2-header-title")->isVisible());
}

// The header's scale line says the scale: a footer note that only restates it is cleared, and
// footer texts carried over from older pages that speak of the scale go, before the frame is
// filled. Template parts, the footer note's own element and body texts stay.
TEST(PdClassicFrame, RefreshClearsTheFootersScaleNotesFirst) {
    struct NoteCase {
        const char* note;
        bool cleared;
    };
    // A note is cleared when it opens with the scale word, in either language and any letter case,
    // after leading spaces, or with one of the two qualifiers shown. The fullwidth colon is
    // accepted too. In the last but one case another word comes before the scale word, so that
    // note stays.
    const NoteCase notes[] = {
        {"স্কেল: ১ ইঞ্চি = ৪০ ফুট", true}, {"  SCALE - 1:4000", true},
        {"Scale：16\" = 1 mile", true}, {"বাস্তব স্কেল ১:৩৯৬০", true},
        {"লক্ষ্য স্কেল:১৬", true},         {"জমির মাপ সঠিক", false},
        {"মাপের স্কেল: ১৬", false},      {"", false},
    };
    for (const NoteCase& c : notes) {
        SCOPED_TRACE(c.note);
        PdDocument page = newPad();
        page.footer["note"] = c.note;
        const double F = page.pageHeight() - 208;
        const auto add = [&page](PdJson values) { page.elements.emplace_back(std::move(values)); };
        add({{"id", "old-footer-scale"},
             {"type", "text"},
             {"zone", "footer"},
             {"y", F + 30},
             {"text", "১ ইঞ্চি = ৪০ ফুট"}});
        // This text is marked as body but sits at 915 + 60 = 975, below the footer's top, and is
        // removed. The element body-scale at y 400 also speaks of the scale and stays, so position
        // counts as well as the zone mark.
        add({{"id", "t1"},
             {"type", "text"},
             {"zone", "body"},
             {"y", F + 60},
             {"text", "Scale 1:4000"}});
        // The text is empty here and the scale word stands in the content key. The next element
        // has it only in its name, so the clean-up has to look at more than the text.
        add({{"id", "t2"},
             {"type", "text"},
             {"zone", "footer"},
             {"y", F + 80},
             {"text", ""},
             {"content", "স্কেলঃ"}});
        add({{"id", "t3"},
             {"type", "text"},
             {"zone", "footer"},
             {"y", F + 90},
             {"name", "Map Scale note"},
             {"text", "১:৪০০০"}});
        add({{"id", "tpl-scale"},
             {"type", "text"},
             {"zone", "footer"},
             {"y", F + 40},
             {"_tpl", true},
             {"text", "স্কেল: ১৬"}});
        add({{"id", "body-scale"},
             {"type", "text"},
             {"zone", "body"},
             {"y", 400},
             {"text", "স্কেল: ১৬"}});
        add({{"id", "footer-other"},
             {"type", "text"},
             {"zone", "footer"},
             {"y", F + 100},
             {"text", "সাক্ষী"}});
        page.refreshFrameElements();
        // The empty note is a case of its own: it is not listed as cleared, yet it must still be
        // empty after the refresh.
        EXPECT_EQ(page.footer["note"].get<std::string>().empty(), c.cleared || !*c.note);
        for (const char* gone : {"old-footer-scale", "t1", "t2", "t3"})
            EXPECT_EQ(page.elementById(gone), nullptr) << gone;
        for (const char* kept : {"tpl-scale", "body-scale", "footer-other", "pd2-footer-note"})
            EXPECT_NE(page.elementById(kept), nullptr) << kept;
        EXPECT_EQ(page.elementById("pd2-footer-note")->isVisible(), !c.cleared && *c.note);
    }
}

// Neither the id prefix nor the zone decides alone. The main drawing carries the frame's pd2-
// prefix but lies in the body and stays, the header element without the prefix stays, and the
// decoration goes by its flag although it lies in the body. The survivors keep their order.
TEST(PdClassicFrame, RemovingTheClassicFrameKeepsBodyAndForeignElements) {
    PdDocument page = newPad();
    page.elements.emplace_back(PdJson{{"id", "pd2-drawing-main"}, {"zone", "body"}});
    page.elements.emplace_back(PdJson{{"id", "mine"}, {"zone", "header"}});
    page.elements.emplace_back(
        PdJson{{"id", "deco"}, {"zone", "body"}, {"_blankPadDecoration", true}});
    removeClassicFrame(page);
    ASSERT_EQ(page.elements.size(), 2u);
    EXPECT_EQ(page.elements[0].id(), "pd2-drawing-main");
    EXPECT_EQ(page.elements[1].id(), "mine");
}

}  // namespace
