// The design template catalogue and the template in force, template settings and choices, the
// detached preview page, the QR summary, and the picture pipeline of the pad's own pictures.

#include "export/print_page/model/pd_templates.h"

#include <gtest/gtest.h>

#include <QImage>

#include "shell/images/pd_data_url.h"
#include "tests/app/tools/print_desk/screen/pd_setup_fixture.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_page_setup.h"
#include "tools/print_desk/screen/pd_template_settings.h"

namespace quillmark::printdesk::setup_test {
namespace {

// Writes the template straight into the header without applyTemplate. Paper and orientation
// therefore stay as create() leaves them, and a test can also store an id that the catalogue does
// not know.
PdDocument pageOn(const std::string& id, PdJson settings = PdJson::object()) {
    PdDocument page = PdDocument::create();
    page.header["template"] = {{"id", id}, {"settings", std::move(settings)}};
    return page;
}

TEST(PdTemplates, CatalogueLooksUpByExactIdOnly) {
    const auto& all = pdTemplateCatalogue();
    // The size is asserted first because front() and back() need a catalogue that is not empty.
    // Adding a design means changing this count, and the order matters too, with the classic
    // report in first place.
    ASSERT_EQ(all.size(), 15u);
    EXPECT_EQ(all.front().id, "v2");
    EXPECT_EQ(all.back().id, "org-a3-panel");
    const PdTemplate* royal = pdTemplateById("bd-royal-a4");
    ASSERT_NE(royal, nullptr);
    EXPECT_EQ(royal->variant, PdTemplateVariant::organisation);
    EXPECT_EQ(royal->fields.size(), 15u);
    EXPECT_EQ(pdTemplateById("BD-ROYAL-A4"), nullptr);
    // Every catalogue entry agrees with the page model's family table.
    for (const PdTemplate& t : all) {
        // The catalogue and the family table are kept separately, so a design added to the first
        // alone fails here. The assertion also guards the dereference on the next line.
        ASSERT_TRUE(catalogueTemplateFamily(t.id).has_value()) << t.id;
        EXPECT_EQ(*catalogueTemplateFamily(t.id), t.family) << t.id;
    }
}

TEST(PdTemplates, CurrentAndActiveTemplateOfThePage) {
    PdDocument unknown = pageOn("no-such-design");
    // An unknown id still yields a usable template, the classic report, while the lookup for
    // designs alone answers null.
    EXPECT_EQ(currentTemplate(unknown).id, "v2");
    EXPECT_EQ(currentTemplate(unknown).name, "ক্লাসিক রিপোর্ট");
    EXPECT_EQ(activeDesignTemplate(unknown), nullptr);

    PdDocument blank = pageOn("bd-royal-a4");
    // The blankPad key, even with an empty object, switches the design off without forgetting it:
    // no design is active, yet the current template still carries its id.
    blank.header["blankPad"] = PdJson::object();
    EXPECT_EQ(activeDesignTemplate(blank), nullptr);
    EXPECT_EQ(currentTemplate(blank).id, "bd-royal-a4");

    // A stored key outside the fields stays off; a stored true beats a false default.
    PdDocument teal = pageOn("bd-teal-a4", {{"ruler", true}, {"ayat", true}, {"qr", "true"}});
    const PdActiveTemplate active = activeTemplate(teal);
    EXPECT_FALSE(active.isOn("ruler"));
    EXPECT_TRUE(active.isOn("ayat"));
    EXPECT_FALSE(active.isOn("qr"));  // only the boolean true counts
    // The page stores nothing for this key, so the value comes from the defaults of the design.
    EXPECT_TRUE(active.isOn("border"));
    EXPECT_EQ(active.variant(), PdTemplateVariant::individual);
}

TEST(PdTemplates, VariantAndMarginReadings) {
    struct Case {
        PdJson settings;
        PdTemplateVariant variant;
        double margin;
    };
    // A usable margin is held between 2 and 20, so 25 reads as 20 and 1 as 2. Zero is not raised
    // to 2: like text that is no number, it gives the design's 3.7, whereas the text "7.5" is read
    // as a number. For the variant, a missing key means the default, organisation, but a stored
    // null reads as individual.
    const Case cases[] = {
        {PdJson::object(), PdTemplateVariant::organisation, 3.7},
        {{{"variant", "individual"}, {"marginMm", 0}}, PdTemplateVariant::individual, 3.7},
        {{{"variant", nullptr}, {"marginMm", "7.5"}}, PdTemplateVariant::individual, 7.5},
        {{{"variant", "organisation"}, {"marginMm", 25}}, PdTemplateVariant::organisation, 20},
        {{{"marginMm", 1}}, PdTemplateVariant::organisation, 2},
        {{{"marginMm", "x"}}, PdTemplateVariant::organisation, 3.7},
    };
    for (const Case& c : cases) {
        // The values are worked out on reading; the page itself keeps the raw settings, whatever
        // their type or range.
        const PdActiveTemplate active = activeTemplate(pageOn("bd-royal-a4", c.settings));
        EXPECT_EQ(active.variant(), c.variant) << c.settings.dump();
        EXPECT_DOUBLE_EQ(active.marginMm(), c.margin) << c.settings.dump();
    }
}

TEST(PdTemplates, SettingIsWrittenOnlyWithADesignTemplate) {
    PdDocument classic = PdDocument::create();
    const PdJson before = classic.header;
    // A new page is on the classic report, which has no settings to hold, so the call is dropped.
    // Comparing the whole header also shows that no empty template entry is left behind.
    setTemplateSetting(classic, "logo", false);
    EXPECT_EQ(classic.header, before);

    PdDocument royal = pageOn("bd-royal-a4", {{"qr", true}});
    setTemplateSetting(royal, "logo", false);
    // One key is merged into the stored settings; the QR choice made earlier and the template id
    // stay.
    EXPECT_EQ(royal.templateSettings(), (PdJson{{"qr", true}, {"logo", false}}));
    EXPECT_EQ(royal.templateId(), "bd-royal-a4");
}

TEST(PdTemplates, ApplyingATemplateSetsPaperAndSettings) {
    PdDocument page = PdDocument::create();
    // Applying a design also sets the paper and the orientation. This one gives A3 landscape, and
    // the second call below on the same page has to turn both back to A4 portrait.
    applyTemplate(page, "bd-indigo-a3");
    EXPECT_EQ(page.paper, PdPaper::a3);
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.templateId(), "bd-indigo-a3");
    // Without settings nothing of the defaults is stored; reading lays them under the page's own.
    EXPECT_EQ(page.templateSettings(), PdJson::object());
    EXPECT_EQ(activeTemplate(page).settings, pdTemplateById("bd-indigo-a3")->defaultsJson());

    PdJson kept{{"logo", false}};
    applyTemplate(page, "bd-royal-a4", kept);
    kept["logo"] = true;  // the page holds its own copy
    EXPECT_EQ(page.templateSettings(), (PdJson{{"logo", false}}));
    EXPECT_EQ(page.paper, PdPaper::a4);
    EXPECT_FALSE(page.landscape);

    // The classic report and unknown ids take the template off the page.
    for (const char* id : {"v2", "unknown"}) {
        PdDocument p = pageOn("bd-royal-a4");
        applyTemplate(p, id);
        // The classic report is stored as the absence of the key, not as an id; templateId()
        // answers "v2" when nothing is there.
        EXPECT_FALSE(p.header.contains("template")) << id;
        EXPECT_EQ(p.templateId(), "v2");
    }
}

TEST(PdTemplates, PreviewPageIsDetachedAndUsesTheRightSettings) {
    // The page is filled with things that a preview treats differently: the profile name is
    // carried over, while the elements and flowBodyTop belong to the page's own body and are left
    // out.
    PdDocument page = pageOn("bd-royal-a4", {{"logo", false}});
    page.header["profileName"] = "রহিম";
    page.header["flowBodyTop"] = 400;
    page.elements.push_back(PdElement(PdJson{{"id", "a"}, {"type", "box"}, {"zone", "body"}}));
    page.landscape = true;
    const PdJson headerBefore = page.header;

    // For the design already in use the preview shows the page's settings. Any other design starts
    // with none, so its defaults apply, just as they would after a tap on it.
    const PdDocument same = templatePreviewDocument(page, "bd-royal-a4");
    EXPECT_EQ(same.templateSettings(), (PdJson{{"logo", false}}));
    EXPECT_TRUE(same.elements.empty());
    EXPECT_EQ(same.headerText("profileName"), "রহিম");
    EXPECT_FALSE(same.header.contains("flowBodyTop"));

    const PdDocument other = templatePreviewDocument(page, "bd-teal-a4");
    EXPECT_EQ(other.templateSettings(), PdJson::object());

    for (const char* id : {"v2", "unknown"}) {
        const PdDocument classic = templatePreviewDocument(page, id);
        EXPECT_FALSE(classic.hasTemplate()) << id;
        EXPECT_TRUE(classic.landscape) << id;  // the page's own orientation
    }
    // The source page is compared at the end, after all the previews, so a change made by any one
    // of them would show.
    EXPECT_EQ(page.header, headerBefore);
    EXPECT_EQ(page.elements.size(), 1u);
}

TEST(PdPageSetupTexts, QrSummaryFollowsTheContent) {
    // Forty characters is the longest text shown whole. The count is taken after trimming, so
    // forty letters between two blanks stay complete, while a forty-first letter is cut off and
    // replaced by an ellipsis.
    const std::string forty(40, 'a');
    struct Case {
        PdJson qr;
        std::string summary;
    };
    const Case cases[] = {
        {nullptr, "QR দেওয়া হয়নি — ঘর ফাঁকা থাকবে"},
        {{{"mode", "link"}, {"link", ""}}, "QR দেওয়া হয়নি — ঘর ফাঁকা থাকবে"},
        {{{"mode", "link"}, {"link", " example.com/১২ "}}, "লিংক: https://example.com/12"},
        {{{"mode", "contact"}, {"contact", {{"name", " রহিম "}, {"phone", "017"}}}},
         "কন্টাক্ট: রহিম, 017"},
        {{{"mode", "contact"}, {"contact", {{"email", "a@b.c"}}}}, "কন্টাক্ট: "},
        {{{"mode", "text"}, {"text", " " + forty + " "}}, "লেখা: " + forty},
        {{{"mode", "text"}, {"text", forty + "b"}}, "লেখা: " + forty + "…"},
    };
    for (const Case& c : cases) {
        PdDocument page = PdDocument::create();
        // The null row leaves the key out altogether, which stands for a page that was never given
        // a QR.
        if (!c.qr.is_null()) page.header["qr"] = c.qr;
        EXPECT_EQ(qrSummaryText(pageQrSpec(page)), c.summary) << c.qr.dump();
    }
}

TEST(PdPageSetupTexts, PaperLabelsAndMarginText) {
    EXPECT_EQ(paperLabel(PdPaper::a4), QStringLiteral("A4 (২১০×২৯৭ মিমি)"));
    EXPECT_EQ(paperLabel(PdPaper::letter), QStringLiteral("Letter (৮.৫×১১ ইঞ্চি)"));
    // The margin has one decimal even for whole numbers and keeps ASCII digits, unlike the paper
    // labels with their Bengali ones.
    EXPECT_EQ(marginText(3.7), QStringLiteral("3.7 মিমি"));
    EXPECT_EQ(marginText(20), QStringLiteral("20.0 মিমি"));
}

// ---- pictures ----

TEST(PdPictures, MimeTypeByExtension) {
    // Only the last extension counts, in either case: photo.JPG is a JPEG, but a.png.txt is no
    // picture. An empty result marks a kind that the picker does not accept.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"a.png", "image/png"},     {"photo.JPG", "image/jpeg"}, {"x.jpeg", "image/jpeg"},
        {"s.webp", "image/webp"},   {"g.GIF", "image/gif"},      {"v.svg", "image/svg+xml"},
        {"scan.bmp", std::nullopt}, {"noext", std::nullopt},     {"a.png.txt", std::nullopt},
    };
    for (const auto& [name, mime] : cases) EXPECT_EQ(imageMimeForFile(name), mime) << name;
}

TEST(PdPictures, DownscaleShrinksOnlyLargerPictures) {
    const auto jpeg = pictureBytes(2000, 1000, "JPG");
    const std::string bytes(jpeg.begin(), jpeg.end());
    struct Case {
        int limit;
        int w;
        int h;
    };
    // The limit applies to the longer side and the proportion is kept, so 2000×1000 with a limit
    // of 700 becomes 700×350. The result is PNG although the source is JPEG.
    for (const Case c : {Case{700, 700, 350}, Case{900, 900, 450}}) {
        const auto png = downscalePicture(bytes, c.limit);
        ASSERT_TRUE(png.has_value());
        QImage out;
        ASSERT_TRUE(out.loadFromData(QByteArray::fromStdString(*png), "PNG"));
        EXPECT_EQ(out.size(), QSize(c.w, c.h));
    }
    // An empty result means that there is nothing to replace the original with. It covers both a
    // picture that already fits, here exactly at the limit, and bytes that cannot be decoded, so a
    // caller cannot tell the two apart.
    EXPECT_FALSE(downscalePicture(bytes, 2000).has_value());
    EXPECT_FALSE(downscalePicture("not a picture", 700).has_value());
}

class PdPicturePipeline : public PdSetupFixture {
  protected:
    void TearDown() override {
        // The picker is set through a free function and not on the controller, so it would outlast
        // this test if it were not cleared.
        setPdPictureFilePicker({});
        PdSetupFixture::TearDown();
    }
    void pickWith(std::vector<storage::PickedFile> files) {
        // The files are captured by value because the picker runs after this function has
        // returned.
        setPdPictureFilePicker([files] { return framework::readyFuture(files); });
    }
    static storage::PickedFile file(std::string name, std::vector<std::uint8_t> bytes) {
        storage::PickedFile f;
        f.name = std::move(name);
        f.bytes = std::move(bytes);
        return f;
    }
    // The pipeline answers through a future, so the event loop is turned until the callback has
    // stored its value. The optional keeps "no answer yet" apart from false, and it compares
    // unequal to both true and false.
    std::optional<bool> pick(const std::string& key, const std::string& message) {
        std::optional<bool> result;
        pickTemplatePicture(*controller, key, message).then([&](bool ok) { result = ok; });
        pumpUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(PdPicturePipeline, LargeRasterPicturesBecomePngOfTheLimit) {
    struct Case {
        const char* key;
        int w;
        int h;
    };
    // Each key has its own limit for the longer side: 700 for the logo and 900 for the signature.
    for (const Case c : {Case{"tplLogo", 700, 350}, Case{"tplSignature", 900, 450}}) {
        pickWith({file("scan.JPG", pictureBytes(2000, 1000, "JPG"))});
        ASSERT_EQ(pick(c.key, "ok"), true);
        const std::string url = controller->document.headerText(c.key);
        // rfind with position 0 matches only at the start, so this is a prefix check. The media
        // type has to follow the new encoding, not the .JPG name of the file.
        EXPECT_EQ(url.rfind("data:image/png;base64,", 0), 0u) << c.key;
        EXPECT_EQ(imageSizeOfDataUrl(url), (PixelSize{c.w, c.h})) << c.key;
        EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("ok"));
    }
    // Saved at once with the template choice.
    const auto saved = readFile("template.json");
    ASSERT_TRUE(saved.has_value());
    // The signature is picked in the last pass, so finding it in the file shows that the latest
    // pick was saved too.
    EXPECT_EQ(jsonText(*saved, "tplSignature"), controller->document.headerText("tplSignature"));
}

TEST_F(PdPicturePipeline, SmallPicturesSvgAndGifKeepTheirBytes) {
    // 600×400 lies within the logo's limit of 700, so there is no reason to encode it again.
    const auto png = pictureBytes(600, 400, "PNG");
    // The width of 3000 is far above the limit, yet an SVG is kept as it is, without being turned
    // into pixels.
    const std::string svgText = "<svg xmlns='http://www.w3.org/2000/svg' width='3000' height='9'/>";
    const std::vector<std::uint8_t> svg(svgText.begin(), svgText.end());
    // These bytes are no JPEG. The media type comes from the file name, and since shrinking gives
    // no result, the original bytes are stored.
    const std::vector<std::uint8_t> notDecodable{'J', 'P', 'E', 'G', '?'};
    struct Case {
        storage::PickedFile f;
        std::string mime;
    };
    const Case cases[] = {{file("a.png", png), "image/png"},
                          {file("d.svg", svg), "image/svg+xml"},
                          {file("broken.jpg", notDecodable), "image/jpeg"}};
    for (const Case& c : cases) {
        pickWith({c.f});
        ASSERT_EQ(pick("tplLogo", "ok"), true) << c.f.name;
        const auto content = parseDataUrl(controller->document.headerText("tplLogo"));
        ASSERT_TRUE(content.has_value());
        EXPECT_EQ(content->mediaType, c.mime) << c.f.name;
        EXPECT_EQ(content->bytes, std::string(c.f.bytes.begin(), c.f.bytes.end())) << c.f.name;
    }
}

TEST_F(PdPicturePipeline, NothingOrAnUnknownKindChangesNothingQuietly) {
    controller->document.header["tplLogo"] = "data:image/png;base64,AAAA";
    // An empty list is a dialog closed without a choice, and a .bmp file is a kind without a media
    // type. Both answer false, keep the earlier logo and set no status text, unlike a failed pick.
    for (auto files : {std::vector<storage::PickedFile>{},
                       std::vector<storage::PickedFile>{file("scan.bmp", {1, 2, 3})}}) {
        pickWith(files);
        EXPECT_EQ(pick("tplLogo", "ok"), false);
        EXPECT_EQ(controller->document.headerText("tplLogo"), "data:image/png;base64,AAAA");
        EXPECT_FALSE(controller->statusText.value().has_value());
    }
}

TEST_F(PdPicturePipeline, AFailedPickShowsTheMessageAndKeepsTheHeader) {
    setPdPictureFilePicker([] {
        return framework::Future<std::vector<storage::PickedFile>>::failed(
            std::make_exception_ptr(std::runtime_error("File not found")));
    });
    const std::size_t depth = controller->undoDepth();
    EXPECT_EQ(pick("tplSignature", "ok"), false);
    EXPECT_FALSE(controller->document.header.contains("tplSignature"));
    // The user sees a fixed sentence and not the text of the exception. The failure also adds no
    // undo step, since the page did not change.
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("ছবি খোলা যায়নি — PNG বা JPG বাছাই করুন"));
    EXPECT_EQ(controller->undoDepth(), depth);
}

}  // namespace
}  // namespace quillmark::printdesk::setup_test
