/*
 * Pins down the geometry and the contents of design template frames, then the JSON form of the
 * templates. Most cases go through pageOn, which switches a classic pad to a template; the frame
 * then exists as page elements and publishes its free area in the header as flowBodyRect,
 * flowFooterTop and related keys. Layout figures are recomputed with layoutOf and compared with
 * worked numbers or with those elements. Header and setting changes are followed by a rebuild or a
 * new apply before the frame is read again.
 */
#include "export/print_page/model/pd_template_frame.h"

#include <QDateTime>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_intake.h"
#include "export/print_page/model/pd_templates.h"
#include "frame_test_support.h"

namespace {

using namespace quillmark::print_page;
using namespace quillmark::print_page::frame_testing;

// The worked figures are given to two decimals and were taken with the A4 width rounded to
// 595.28 points; the paper table holds 595.2756.
constexpr double kTol = 0.01;

// A classic pad, with the given body elements, switched to a design template.
PdDocument pageOn(const std::string& id, const PdJson& header = PdJson::object(),
                  std::vector<PdElement> body = {}) {
    // Header and body elements go in before any frame exists. The classic frame is built first so
    // that applyTemplate performs a real switch, including the move of body elements from the
    // classic body into the template's.
    PdDocumentInit init;
    init.layoutVersion = 5;
    init.header = header;
    init.elements = std::move(body);
    PdDocument page = PdDocument::create(init);
    page.buildClassicFrame(true);
    page.refreshFrameElements();
    applyTemplate(page, id);
    return page;
}

// The parameters run left, top, right, bottom, with rr for the right edge because r is the
// rectangle. The text in what names the failing rectangle in the output.
void expectRect(const PdRect& r, double l, double t, double rr, double b, const std::string& what) {
    EXPECT_NEAR(r.left, l, kTol) << what;
    EXPECT_NEAR(r.top, t, kTol) << what;
    EXPECT_NEAR(r.right, rr, kTol) << what;
    EXPECT_NEAR(r.bottom, b, kTol) << what;
}

// Reads the free area the frame publishes in the header, stored as left, top, right, bottom. at()
// throws when the key is missing, so the page must already carry a design frame.
PdRect flowRect(const PdDocument& page) {
    const PdJson& f = page.header.at("flowBodyRect");
    return {f[0].get<double>(), f[1].get<double>(), f[2].get<double>(), f[3].get<double>()};
}

// Recomputes the layout in the template's own units: page size and pixels per inch are both
// divided by the scale. The result matches element coordinates directly when the scale is 1; at
// scale 2 it would be half of them. The active design template is dereferenced, so a classic page
// must not be passed.
PdTemplateLayout layoutOf(const PdDocument& page) {
    const PdTemplate& tpl = *activeDesignTemplate(page);
    const double s = pdTemplateMetrics(tpl).scale;
    return computeTemplateLayout(tpl, {page.pageWidth() / s, page.pageHeight() / s},
                                 activeTemplate(page), pagePixelsPerInch(page) / s);
}

TEST(PdTemplateFrame, RulerLayoutOnA4AndLegal) {
    const PdDocument a4 = pageOn("org-a4-ruler");
    // The page is 794 pixels wide and the paper 595.2756 / 72 = 8.2677 inches, which gives 794 /
    // 8.2677 = 96.036 pixels per inch.
    EXPECT_NEAR(pagePixelsPerInch(a4), 96.036, 0.001);
    const PdTemplateLayout l = layoutOf(a4);
    // The margin is 3.7 mm: 3.7 * 96.036 / 25.4 = 13.99. The right edge is 794 - 13.99 = 780.01
    // and the bottom 1123 - 13.99 = 1109.01.
    expectRect(l.rect("border"), 13.99, 13.99, 780.01, 1109.01, "border");
    EXPECT_NEAR(l.rect("colLeft").top, 31.99, kTol);
    EXPECT_NEAR(l.rect("logoCol").bottom, 211.99, kTol);
    expectRect(l.rect("ayat"), 27.99, 217.99, 766.01, 239.99, "ayat");
    expectRect(l.rect("titleBand"), 27.99, 243.99, 766.01, 337.99, "title band");
    EXPECT_EQ(l.nx, 7);
    EXPECT_EQ(l.ny, 7);
    // The ruler holds whole inches plus a band of 24 on either side: 7 * 96.036 + 48 = 720.25
    // wide, centred on the page at 397. Taking the bands off again leaves the body below, 7 by 7
    // true inches.
    expectRect(l.rect("ruler"), 36.88, 358.38, 757.12, 1078.62, "ruler");
    expectRect(l.body(), 60.88, 382.38, 733.12, 1054.62, "body");
    EXPECT_FALSE(l.has("footer"));

    const PdTemplateLayout legal = layoutOf(pageOn("org-legal-ruler"));
    EXPECT_EQ(legal.nx, 7);
    EXPECT_EQ(legal.ny, 9);
    // The same sum on legal paper, at 96 pixels per inch: 7 * 96 + 48 = 720 wide and 9 * 96 + 48 =
    // 912 high.
    expectRect(legal.rect("ruler"), 48, 373, 768, 1285, "legal ruler");
}

TEST(PdTemplateFrame, FooterAreaTemplatePublishesItsFlowRectangle) {
    const PdDocument page = pageOn("bd-teal-a4");
    const PdTemplateLayout l = layoutOf(page);
    // This band starts at 217.99, where the ruler template above has its ayat row, and keeps the
    // height of 94. The body begins 8 below it, and the footer 6 below the body.
    expectRect(l.rect("titleBand"), 27.99, 217.99, 766.01, 311.99, "title band");
    expectRect(l.body(), 27.99, 319.99, 766.01, 997.01, "body");
    expectRect(l.rect("footer"), 27.99, 1003.01, 766.01, 1091.01, "footer");
    // The flow rectangle is the body drawn in by 4 on all four sides, for example 27.99 + 4 =
    // 31.99 and 997.01 - 4 = 993.01. flowFooterTop below is the body's own bottom, without that
    // inset.
    expectRect(flowRect(page), 31.99, 323.99, 762.01, 993.01, "flow");
    EXPECT_NEAR(page.header.at("flowFooterTop").get<double>(), 997.01, kTol);
    EXPECT_NEAR(page.header.at("flowBodyTop").get<double>(), 323.99, kTol);
    EXPECT_EQ(page.header.at("flowPage"), (PdJson::array({794.0, 1123.0})));
    // The page's body rectangle is now the flow rectangle.
    expectRect(page.bodyRect(), 31.99, 323.99, 762.01, 993.01, "body rect");
    // No owner line in a footer area, even with a company.
    PdDocument owned = pageOn("bd-teal-a4", {{"profileCompany", "করিম সার্ভে"}});
    EXPECT_EQ(owned.elementById("pdt-owner"), nullptr);
}

TEST(PdTemplateFrame, EveryDesignTemplateBuildsItsFrameAndTheClassicFrameComesBack) {
    for (const PdTemplate& tpl : pdTemplateCatalogue()) {
        // The classic entry builds no design frame and would fail the checks below, so it is
        // skipped.
        if (tpl.family == PdTemplateFamily::classic) continue;
        // A plot low on the classic page is carried into the template's body.
        PdDocument page = pageOn(tpl.id, PdJson::object(),
                                 {PdElement(PdJson{{"id", "plot"},
                                                   {"zone", "body"},
                                                   {"type", "box"},
                                                   {"x", 300},
                                                   {"y", 850},
                                                   {"w", 50},
                                                   {"h", 50}})});
        SCOPED_TRACE(tpl.id);
        EXPECT_EQ(page.paper, tpl.paper);
        EXPECT_EQ(page.landscape, tpl.landscape);
        EXPECT_EQ(countClassicParts(page), 0u);
        EXPECT_GT(countTemplateParts(page), 20u);
        ASSERT_NE(page.elementById("pdt-border"), nullptr);
        // This id has the classic prefix but is expected in design frames too, so the test asks
        // isTemplatePart() to tell which frame the element belongs to.
        const PdElement* scale = page.elementById("pd2-header-scale");
        ASSERT_NE(scale, nullptr);
        EXPECT_TRUE(scale->isTemplatePart());
        ASSERT_NE(page.elementById("pdt-title"), nullptr);
        // The frame follows every other element, and the body element stays inside the flow.
        EXPECT_EQ(page.elements.front().id(), "plot");
        const PdRect flow = flowRect(page);
        const PdElement& plot = *page.elementById("plot");
        // The box started at y 850 on the classic page, so it lies inside only if the switch
        // carried it along. The 1e-9 allows for rounding when it ends exactly on an edge.
        EXPECT_GE(num(plot, "x"), flow.left - 1e-9);
        EXPECT_LE(num(plot, "x") + num(plot, "w"), flow.right + 1e-9);
        EXPECT_GE(num(plot, "y"), flow.top - 1e-9);
        EXPECT_LE(num(plot, "y") + num(plot, "h"), flow.bottom + 1e-9);

        // Kept before switching back, because v2 takes away the template's frame but has to leave
        // the paper the template brought.
        const PdPaper paper = page.paper;
        applyTemplate(page, "v2");
        EXPECT_EQ(countTemplateParts(page), 0u);
        EXPECT_NE(page.elementById("pd2-h-top-line"), nullptr);
        EXPECT_NE(page.elementById("pd2-header-tapsil"), nullptr);
        EXPECT_EQ(page.paper, paper);
        EXPECT_NE(page.elementById("plot"), nullptr);
    }
}

TEST(PdTemplateFrame, ARebuildLeavesClassicAndBlankPadPagesAlone) {
    PdDocument classic = pageOn("v2");
    PdDocument blank = pageOn("bd-royal-a4");
    // The object is empty: the presence of the key is enough to mark a blank pad, whatever it
    // holds.
    blank.header["blankPad"] = PdJson::object();
    for (PdDocument* page : {&classic, &blank}) {
        const PdJson header = page->header;
        const std::size_t count = page->elements.size();
        // Both pages must come through untouched for different reasons: one has no design
        // template, the other has one but is marked as a blank pad. Header and count were copied
        // beforehand for the comparison.
        rebuildTemplateFrame(*page);
        EXPECT_EQ(page->header, header);
        EXPECT_EQ(page->elements.size(), count);
    }
}

TEST(PdTemplateFrame, LargePaperTemplatesAreEnlargedButKeepTheTrueInch) {
    const PdDocument page = pageOn("bd-a1-top");
    const double P = pagePixelsPerInch(page);
    const PdElement& ruler = *page.elementById("pdt-ruler");
    // The ruler gets the pixels per inch of the real page, not the halved value used for the
    // layout. With the halved value, a drawn inch would no longer be an inch on paper. The factor
    // 2 travels separately in k.
    EXPECT_NEAR(num(ruler, "ppi"), P, 1e-9);
    EXPECT_EQ(num(ruler, "k"), 2);
    // The border sits at the margin of the real page: 3.7 mm.
    EXPECT_NEAR(num(*page.elementById("pdt-border"), "x"), 3.7 * P / 25.4, 1e-9);
    // Line widths do grow with the template, here from 0.9 to 1.8, while the margin checked above
    // stays at its true millimetres.
    EXPECT_EQ(num(*page.elementById("pdt-border"), "strokeWidth"), 2 * 0.9);
}

TEST(PdTemplateFrame, FooterInsideTheBodyLowersTheFlowBottom) {
    struct Case {
        const char* what;
        PdJson header;
        PdJson settings;
        double lift;  // body bottom minus flow footer top
    };
    const std::vector<Case> cases = {
        // Five legend rows (114) over a signature (78) with a gap: H = 198, lifted by 198 + 14.
        {"legend and signature", PdJson::object(), PdJson::object(), 212},
        {"signature only", PdJson::object(), PdJson{{"legend", false}}, 78 + 14},
        {"nothing to show", {{"sigPreset", "none"}}, PdJson{{"legend", false}}, 0},
    };
    for (const Case& c : cases) {
        PdDocument page = pageOn("org-a4-ruler", c.header);
        // The case's settings are laid over the template's defaults, so a case names just what
        // differs. Applying the same id again with new settings has to rebuild the frame.
        PdJson settings = pdTemplateById("org-a4-ruler")->defaultsJson();
        for (const auto& [key, value] : c.settings.items()) settings[key] = value;
        applyTemplate(page, "org-a4-ruler", settings);
        // 1054.62 is the body bottom from the ruler layout test. The flow then ends at 842.62 with
        // legend and signature, at 962.62 with the signature alone, and at the body bottom itself
        // when the footer is empty.
        EXPECT_NEAR(page.header.at("flowFooterTop").get<double>(), 1054.62 - c.lift, kTol)
            << c.what;
        // The limit of 78 separates the lifts 212 and 92, which include a signature, from 0, which
        // has none.
        EXPECT_EQ(page.elementById("pdt-sig-heading") != nullptr, c.lift >= 78) << c.what;
    }
}

TEST(PdTemplateFrame, SidePanelFitsItsQrSquare) {
    const PdDocument page = pageOn("bd-sky-a3");
    const PdElement* bg = page.elementById("pdt-qr-bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_NEAR(num(*bg, "w"), 230, 1e-9);
    EXPECT_NEAR(num(*bg, "h"), 230, 1e-9);
    const PdElement& qr = *page.elementById("pdt-qr");
    EXPECT_EQ(qr.type(), "qr");
    // The code sits 2 inside its 230 square on each side: 230 - 2 * 2 = 226.
    EXPECT_NEAR(num(qr, "w"), 226, 1e-9);
    ASSERT_NE(page.elementById("pdt-signature-box"), nullptr);
    const PdRect panel = layoutOf(page).rect("panel");
    const PdElement& sig = *page.elementById("pdt-signature-box");
    // The signature box is anchored to the foot of the panel, so its y plus its height has to land
    // on the panel's bottom edge.
    EXPECT_NEAR(num(sig, "y") + num(sig, "h"), panel.bottom, 1e-9);
}

TEST(PdTemplateFrame, HeaderBlocksShowTheHeaderFields) {
    // An empty profile: outlines instead of filled bands, empty texts.
    PdDocument empty = pageOn("bd-teal-a4", {{"profileDesignation", ""}});
    // Without a company or a name the band changes type, from a filled box to a deco of kind
    // frame. The element keeps its id, so code that looks it up must not assume a box.
    const PdElement& band = *empty.elementById("pdt-org-band");
    EXPECT_EQ(band.type(), "deco");
    EXPECT_EQ(band.text("kind"), "frame");
    EXPECT_EQ(empty.elementById("pdt-org-name")->text("text"), "");
    EXPECT_EQ(empty.elementById("pdt-email-strip")->text("stroke"), "#94a3b8");
    EXPECT_EQ(empty.elementById("pdt-surveyor-details")->text("text"), "");

    PdDocument page = pageOn("org-a4-ruler", {{"title", "নকশা"},
                                              {"profileCompany", "করিম সার্ভে"},
                                              {"profileEmails", " a@b.c , d@e.f"},
                                              {"profilePhones", "01711,01811"},
                                              {"tapsilMouza", "রামপুর"},
                                              {"tplDag", "১২৩"},
                                              {"dateIso", "2024-05-01"}});
    // The page is captured by reference and the element looked up on every call, so the helper
    // also works after the rebuild below. A missing element gives a marker text, which keeps it
    // apart from an element with empty text and avoids a null dereference.
    const auto text = [&page](const char* id) {
        const PdElement* e = page.elementById(id);
        return e ? e->text("text") : std::string("<missing>");
    };
    EXPECT_EQ(text("pdt-title"), "নকশা");
    EXPECT_EQ(page.elementById("pdt-title")->text("presetKey"), "title");
    EXPECT_EQ(text("pdt-org-name"), "করিম সার্ভে");
    EXPECT_EQ(page.elementById("pdt-org-band")->type(), "box");
    EXPECT_EQ(text("pdt-email"), "a@b.c");
    EXPECT_EQ(text("pdt-tapsil-v0"), "ঃ রামপুর");
    EXPECT_EQ(text("pdt-dag"), "দাগ নং ঃ ১২৩");
    // The ISO date is turned round to day, month, year and written in Bengali digits. The phone
    // numbers keep the digits they were typed with.
    EXPECT_EQ(text("pdt-date"), "তারিখঃ ০১/০৫/২০২৪");
    EXPECT_EQ(text("pdt-owner"), "স্বত্বাধিকারঃ করিম সার্ভে");
    EXPECT_NE(text("pdt-surveyor-details").find("মোবাইলঃ 01711, 01811"), std::string::npos);
    EXPECT_EQ(text("pdt-ayat"), "দুর্ভোগ তাদের জন্যে, যারা মাপে কম দেয়। (সূরা মুতাফফিফিন, আয়াত-১)");
    // A present but empty ayat stays empty; a logo that is no picture gives no image.
    page.header["tplAyat"] = "";
    page.header["tplLogo"] = "https://example.org/logo.png";
    // The header was edited directly, so the frame has to be rebuilt before its elements can show
    // the new values.
    page.rebuildTemplateFrame();
    EXPECT_EQ(text("pdt-ayat"), "");
    EXPECT_EQ(page.elementById("pdt-logo"), nullptr);
    EXPECT_NE(page.elementById("pdt-logo-box"), nullptr);
    // The box and the hit area stay without an image, so the place can still be clicked to act on
    // the logo.
    EXPECT_EQ(page.elementById("pdt-logo-hit")->text("tplAction"), "logo");
}

TEST(PdTemplateFrame, ScaleAndDateTexts) {
    struct Case {
        const char* value;
        const char* custom;
        std::string line;
        std::optional<double> inPerMile;
    };
    // A leading scale label in a custom text is dropped before the template's own label is put in
    // front, so it does not appear twice. Bengali digits are read as numbers, which gives 20. A
    // ratio in feet keeps its text but has no inches per mile. The value none leaves the bare
    // label, while an empty value has a wording of its own.
    const std::vector<Case> cases = {
        {"preset:16", "", "স্কেলঃ ১৬ ইঞ্চি = ১ মাইল", 16},
        {"custom", "২০ ইঞ্চি = ১ মাইল", "স্কেলঃ ২০ ইঞ্চি = ১ মাইল", 20},
        {"custom", "Scale - 1 inch = 40 feet", "স্কেলঃ 1 inch = 40 feet", std::nullopt},
        {"custom", "বাস্তব স্কেলঃ 8 in = 1 mile", "স্কেলঃ 8 in = 1 mile", 8},
        {"none", "", "স্কেলঃ", std::nullopt},
        {"", "", "স্কেলঃ বিহীন নকশা", std::nullopt},
    };
    for (const Case& c : cases) {
        // No frame is built here: both functions work from the header fields of a bare page.
        PdDocument page = PdDocument::create();
        page.header["scaleValue"] = c.value;
        page.header["scaleCustom"] = c.custom;
        EXPECT_EQ(templateScaleText(page), c.line) << c.value << " " << c.custom;
        // The optionals are compared whole, so a case without a value fails if the function
        // returns 0 in place of nothing.
        EXPECT_EQ(scaleInchesPerMile(page), c.inPerMile) << c.value << " " << c.custom;
    }
    PdDocument page = PdDocument::create();
    // The last entry has the day first. It is not in year-month-day order, so it has to give an
    // empty text, not a date with its parts mixed up.
    for (const auto& [iso, text] : std::vector<std::pair<std::string, std::string>>{
             {"2024-05-01", "০১/০৫/২০২৪"}, {"", ""}, {"01-05-2024", ""}}) {
        page.header["dateIso"] = iso;
        EXPECT_EQ(templateDateText(page), text) << iso;
    }
    // The scale bar carries the inches per mile when the choice gives one.
    PdDocument bar = pageOn("bd-teal-a4", {{"scaleValue", "preset:16"}});
    EXPECT_EQ(num(*bar.elementById("pdt-scale-bar"), "inPerMile"), 16);
    PdDocument feet =
        pageOn("bd-teal-a4", {{"scaleValue", "custom"}, {"scaleCustom", "1 in = 40 ft"}});
    // The key is left out altogether, not set to 0, so a reader of the element has to test for it.
    EXPECT_FALSE(feet.elementById("pdt-scale-bar")->map.contains("inPerMile"));
}

TEST(PdTemplateFrame, BodyElementsFollowAndFitAMovedBody) {
    PdDocument page = pageOn("bd-teal-a4");
    const PdRect before = flowRect(page);
    page.elements.emplace_back(PdJson{{"id", "plot"},
                                      {"zone", "body"},
                                      {"type", "box"},
                                      {"x", 300},
                                      {"y", 400},
                                      {"w", 100},
                                      {"h", 80}});
    page.elements.emplace_back(PdJson{{"id", "label"},
                                      {"zone", "body"},
                                      {"type", "text"},
                                      {"x", 300},
                                      {"y", 500},
                                      {"w", 100},
                                      {"h", 20},
                                      {"fontSize", 10}});
    // Changing a setting rebuilds the frame and moves the body. Elements are looked up afresh
    // afterwards, as adding to or rebuilding the vector can make earlier references invalid.
    setTemplateSetting(page, "marginMm", 12);
    const PdRect after = flowRect(page);
    ASSERT_NE(after, before);
    // Moved with the body's centre and top; small enough not to be shrunk.
    const double dx = (after.left + after.right) / 2 - (before.left + before.right) / 2;
    // Sideways an element follows the centre of the body, downwards its top edge. A margin that
    // grows equally on both sides therefore leaves x alone and changes y.
    EXPECT_NEAR(num(*page.elementById("plot"), "x"), 300 + dx, 1e-9);
    EXPECT_NEAR(num(*page.elementById("plot"), "y"), 400 + after.top - before.top, 1e-9);
    EXPECT_EQ(num(*page.elementById("plot"), "w"), 100);

    // Too wide for the body: shrunk to 0.98 of the fitting ratio and pulled inside.
    page.elements.emplace_back(PdJson{{"id", "wide"},
                                      {"zone", "body"},
                                      {"type", "box"},
                                      {"x", 0},
                                      {"y", 400},
                                      {"w", 2000},
                                      {"h", 80}});
    const PdRect body = flowRect(page);
    // Old and new body are the same rectangle, so there is no move to make and any change comes
    // from the fitting.
    refitBodyElements(page, body, body, true);
    const PdElement& label = *page.elementById("label");
    EXPECT_LT(num(label, "fontSize"), 10);
    for (const char* id : {"plot", "label", "wide"}) {
        const PdElement& e = *page.elementById(id);
        EXPECT_GE(num(e, "x"), body.left - 1e-6) << id;
        EXPECT_LE(num(e, "x") + num(e, "w"), body.right + 1e-6) << id;
    }
    // One factor is applied to all body elements, so the label's font size reveals it. For a body
    // 700 wide and a group 2000 wide it would be 0.98 * 700 / 2000 = 0.343: the font drops from 10
    // to 3.43 and the wide box to 686.
    const double f = num(label, "fontSize") / 10;
    EXPECT_NEAR(num(*page.elementById("wide"), "w"), 2000 * f, 1e-6);
}

TEST(PdTemplateFrame, FontFittingStopsAtTheBounds) {
    // The last two arguments are the largest and the smallest size. A short text in a large box
    // gets 14, and a long one that cannot fit still gets 7. A text of blanks gets 14 even in a
    // tiny box, as it has nothing to fit.
    EXPECT_EQ(fitTemplateFontSize("ক", false, 500, 100, 1.3, 14, 7), 14);
    EXPECT_EQ(fitTemplateFontSize("অনেক লম্বা একটি লেখা যা জায়গায় আঁটে না", true, 5, 3, 1.3, 14, 7),
              7);
    EXPECT_EQ(fitTemplateFontSize("  ", false, 5, 3, 1.3, 14, 7), 14);
    const double fitted = fitTemplateFontSize("পরিমাপক ও প্রস্তুতকারক", true, 60, 40, 1.3, 14, 7);
    EXPECT_GT(fitted, 7);
    EXPECT_LT(fitted, 14);
    // A multiple of 0.5 becomes whole when doubled, for example 9.5 * 2 = 19, so the remainder by
    // 1 is exactly 0.
    EXPECT_EQ(std::fmod(fitted * 2, 1.0), 0);  // steps of 0.5
}

TEST(PdTemplateFrame, FooterAndTitleBandDetails) {
    // A long note: its box stops at 96 high and the text shrinks to the smallest size.
    std::string note;
    // Forty repeats make the note far too long for its box, so that both the height limit and the
    // lower font limit are reached.
    for (int i = 0; i < 40; ++i) note += "জমির সীমানা মাপা হয়েছে ";
    PdDocumentInit init;
    init.layoutVersion = 5;
    init.footer["note"] = note;
    PdDocument page = PdDocument::create(init);
    page.buildClassicFrame(true);
    applyTemplate(page, "org-a4-ruler");
    EXPECT_NEAR(num(*page.elementById("pdt-note-box"), "h"), 96, 1e-9);
    EXPECT_EQ(page.elementById("pdt-note")->zone(), "footer");
    EXPECT_EQ(num(*page.elementById("pdt-note"), "fontSize"), 7);

    // Compass and QR on a band 94 high: 80 × 80 squares, the panel 108 in from either side.
    const PdRect band = layoutOf(page).rect("titleBand");
    const PdElement& panel = *page.elementById("pdt-title-panel");
    // With the band from 27.99 to 766.01, the panel runs from 135.99 to 658.01. The squares beside
    // it are 94 - 14 = 80 high.
    EXPECT_NEAR(num(panel, "x"), band.left + 108, 1e-9);
    EXPECT_NEAR(num(panel, "x") + num(panel, "w"), band.right - 108, 1e-9);
    EXPECT_NEAR(num(*page.elementById("pdt-compass-frame"), "w"), 80, 1e-9);
    EXPECT_NEAR(num(*page.elementById("pdt-qr-bg"), "h"), 80, 1e-9);

    // The side family keeps its signature in the panel: the footer in the body holds the note
    // and the legend only.
    PdDocument side = PdDocument::create(init);
    side.buildClassicFrame(true);
    applyTemplate(side, "bd-sky-a3");
    EXPECT_EQ(side.elementById("pdt-sig-heading")->zone(), "header");
    EXPECT_EQ(side.elementById("pdt-note")->zone(), "footer");
    EXPECT_NE(side.elementById("pdt-legend-box"), nullptr);
    // elementById gives back a single element and would hide a second heading. Counting over all
    // elements shows that the signature is not drawn in both the panel and the footer.
    std::size_t headings = 0;
    for (const PdElement& e : side.elements) headings += e.id() == "pdt-sig-heading" ? 1 : 0;
    EXPECT_EQ(headings, 1u);
}

// A Freeform drawing leaves the template's dag field and the pad's date as the pad has them: the
// dag number it names and the day it was sent travel in its own map, not into the header.
TEST(PdTemplateFrame, AFreeformDrawingLeavesTheTemplatesDagAndDateAsTheyWere) {
    struct Case {
        const char* name;
        const char* templateId;
        const char* dateBefore;
        const char* dagBefore;  // "" for none
    };
    const Case cases[] = {
        {"an empty pad", "bd-teal-a4", "", ""},
        {"a pad with its own date and dag", "org-a4-ruler", "2025-03-04", "99"},
        {"the classic pad", "v2", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdJson header = PdJson::object();
        // dateIso is set even when empty, but tplDag is added only when the case has one. The test
        // can then tell a missing key from an empty value.
        header["dateIso"] = c.dateBefore;
        if (*c.dagBefore) header["tplDag"] = c.dagBefore;
        PdDocument page = pageOn(c.templateId, header);
        PdJson h = PdJson::parse(R"({"qm_pd_version":"2.3","source":"freeform_divider",
            "drawing":{"W":1000,"H":500,"vectorSvg":"<svg></svg>"}})");
        // The token and the creation time are the handoff's own data. If the import used that time
        // as the pad's date, the dateIso check below would fail.
        h["handoff"] = {
            {"token", "freeform-x"}, {"createdAt", 1767268800000}, {"serverTemporary", false}};
        h["freeform"] = PdJson::parse(R"({"plotCount":2,"dagNumber":"১২৩"})");
        ASSERT_EQ(importHandoffInto(page, h).kind, PdIntakeKind::vector);
        // headerText gives an empty text for a missing key as well, so the presence of the key is
        // checked on its own.
        EXPECT_EQ(page.header.contains("tplDag"), *c.dagBefore != '\0');
        EXPECT_EQ(page.headerText("tplDag"), c.dagBefore);
        EXPECT_EQ(page.headerText("dateIso"), c.dateBefore);
        // The drawing keeps what it names in its own map.
        const PdElement* vector = page.elementById("pd2-freeform-vector");
        ASSERT_NE(vector, nullptr);
        EXPECT_EQ(jsonText(vector->at("freeformMeta"), "dagNumber"), "১২৩");
        // The classic frame has no pdt-dag element, so the remaining checks are for the design
        // templates.
        if (std::string(c.templateId) == "v2") continue;
        const PdElement* dag = page.elementById("pdt-dag");
        ASSERT_NE(dag, nullptr);
        // The text is searched for the drawing's number, not compared whole, because the pads in
        // the table show different dag texts.
        EXPECT_EQ(dag->text("text").find("১২৩"), std::string::npos) << dag->text("text");
    }
}

}  // namespace

namespace {

// Collects the keys in the order the map yields them. Comparing the vectors checks the order too,
// which comparing against a set of names would not.
std::vector<std::string> keysOf(const quillmark::print_page::PdJson& map) {
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace

// A template's JSON form names every field in its fixed order, the enumerations by value name,
// its geometry and colours as their own maps.
TEST(PdTemplateJson, EveryFieldInItsOrderWithTheSetsOfTheEntry) {
    // The test stands outside any namespace but can use the print_page names unqualified, because
    // the using directives in the unnamed namespace above reach the enclosing scope.
    const PdTemplate* indigo = pdTemplateById("bd-indigo-a3");
    ASSERT_NE(indigo, nullptr);
    const PdJson json = pdTemplateJson(*indigo);
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"id", "name", "description", "family", "paper", "landscape",
                                        "variant", "ruler", "qrSlot", "fields", "defaults",
                                        "metrics", "theme", "group"}));
    EXPECT_EQ(json.at("id"), "bd-indigo-a3");
    EXPECT_EQ(json.at("name"), "ইন্ডিগো বড় রুলার (A3 আড়াআড়ি)");
    EXPECT_EQ(json.at("family"), "top");
    EXPECT_EQ(json.at("paper"), "a3");
    EXPECT_EQ(json.at("landscape"), true);
    EXPECT_EQ(json.at("variant"), "organisation");
    EXPECT_EQ(json.at("group"), "unique");
    EXPECT_EQ(json.at("fields").size(), 15u);
    // The size and the last entry together catch a field that was dropped, or one added after
    // owner, without listing all fifteen.
    EXPECT_EQ(json.at("fields").back(), "owner");
    EXPECT_EQ(json.at("defaults").at("owner"), true);
    const PdJson& metrics = json.at("metrics");
    EXPECT_EQ(keysOf(metrics),
              (std::vector<std::string>{"headerH", "columns", "gap", "ayatH", "titleBandH",
                                        "sideTitleH", "rulerBand", "sidePanelW", "footerH",
                                        "maxRulerX", "maxRulerY", "scale"}));
    EXPECT_DOUBLE_EQ(metrics.at("headerH").get<double>(), 196);
    EXPECT_EQ(metrics.at("columns"), PdJson::array({230.0, 210.0, 210.0, 170.0}));
    EXPECT_EQ(metrics.at("maxRulerX"), 0);
    const PdJson& theme = json.at("theme");
    EXPECT_EQ(keysOf(theme),
              (std::vector<std::string>{"band", "accent", "title", "body", "tint", "stripe",
                                        "rulerBand", "border", "titleStyle"}));
    EXPECT_EQ(theme.at("band"), "#312e81");
    EXPECT_EQ(theme.at("border"), "solid");
    EXPECT_EQ(theme.at("titleStyle"), "tint");

    // The classic entry offers no blocks and has no defaults; the A1 sheet is drawn twice as large.
    const PdJson classic = pdTemplateJson(pdClassicTemplate());
    EXPECT_EQ(classic.at("family"), "classic");
    // The type is checked along with emptiness, since a JSON null also counts as empty. A reader
    // that loops over fields or looks up defaults needs a real array and a real object.
    EXPECT_TRUE(classic.at("fields").is_array() && classic.at("fields").empty());
    EXPECT_TRUE(classic.at("defaults").is_object() && classic.at("defaults").empty());
    EXPECT_EQ(classic.at("group"), "sample");
    EXPECT_DOUBLE_EQ(
        pdTemplateJson(*pdTemplateById("bd-a1-top")).at("metrics").at("scale").get<double>(), 2.0);
}
