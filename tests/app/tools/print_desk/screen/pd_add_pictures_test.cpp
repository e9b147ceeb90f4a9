// Pictures and SVG files from the device become body image elements: fitted, placed in a free
// spot (smaller when only a smaller size finds one), stacked above the body, one undo step.
#include "tools/print_desk/screen/pd_add_pictures.h"

#include <QBuffer>
#include <QImage>

#include "pd_actions_support.h"
#include "shell/images/pd_data_url.h"
#include "storage/files/file_picking.h"
#include "tools/print_desk/screen/pd_element_geometry.h"

namespace pdacttest {
namespace {

using quillmark::DataUrlPayload;
using quillmark::parseDataUrl;
using quillmark::storage::PickedFile;

// Feeds files held in memory to addImageFiles and checks the image elements it leaves on the page.
// Small builders make the picked files, real PNGs among them, and each test then reads the page,
// the selection, the step and the status text through the controller. The fixture's controller has
// already committed an empty page, so undo steps and revisions are counted from there. The first
// test checks the fitting rule alone, and the last one checks how that size shrinks when the body
// is crowded.
PickedFile file(const std::string& name, const QByteArray& bytes) {
    PickedFile f;
    f.name = name;
    f.bytes.assign(bytes.begin(), bytes.end());
    return f;
}

// Encodes a real picture, because the size of the element is read from the file's own content.
PickedFile png(int w, int h, const std::string& name = "photo.png") {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return file(name, bytes);
}

PickedFile svg(const std::string& name, const char* text) {
    return file(name, QByteArray(text));
}

// The pointers lead into the page's own list, in page order, so they must not be used after
// elements are added or the document is replaced.
std::vector<const PdElement*> images(const PdDocument& page) {
    std::vector<const PdElement*> out;
    for (const PdElement& e : page.elements) {
        if (e.type() == "image") out.push_back(&e);
    }
    return out;
}

// The shared element builder sets no z, so tests about stacking add one here.
PdJson withZ(PdJson map, double z) {
    map["z"] = z;
    return map;
}

class PdAddPicturesTest : public ControllerFixture {};

TEST_F(PdAddPicturesTest, FittingShrinksNeverEnlargesAndRaisesSmallPicturesToTheMinimum) {
    const PdPageSize largest{360, 300};
    struct Case {
        PdPageSize natural;
        PdPageSize fitted;
    };
    // The first case is scaled by the smaller of 360/2000 and 300/1000, which is 0.18, giving 360
    // by 180. The third needs a factor of 1.5 to be 60 wide and 2 to be 40 high; the larger one
    // wins, giving 80 by 40. In the fourth the height already fills the 300 allowed, so the width
    // stays at 7.5, rounded to 8.
    const std::vector<Case> cases = {
        {{2000, 1000}, {360, 180}},  // shrunk by the width
        {{300, 200}, {300, 200}},    // fits as it is
        {{40, 20}, {80, 40}},        // raised to reach 40 high
        {{100, 4000}, {8, 300}},     // the raise stops at what fits: narrower than 60
        {{0, 50}, {300, 200}},       // no usable size: that of an unknown picture
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitPictureSize(c.natural, largest), c.fitted)
            << c.natural.width << "x" << c.natural.height;
    }
}

TEST_F(PdAddPicturesTest, APictureIsStoredWholeFittedCentredAndSelectedWithItsLayerKind) {
    // A step other than 1, so that the return to step 1 checked at the end is a real change.
    controller->document.step = 3;
    const PickedFile photo = png(2000, 1000, "plot map.png");
    EXPECT_EQ(addImageFiles(*controller, {photo}, "RS"), 1);

    const auto added = images(controller->document);
    ASSERT_EQ(added.size(), 1u);
    const PdElement& e = *added[0];
    std::vector<std::string> keys;
    for (const auto& [k, v] : e.map.items()) keys.push_back(k);
    keys.resize(std::min<std::size_t>(keys.size(), 15));  // the layout pass may add its own after
    // The list is compared in order, so both the names of the keys and the sequence in which they
    // are written are fixed here.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "zone", "type", "locked", "x", "y", "w", "h",
                                              "src", "fileName", "layerKind", "rotation", "scaleX",
                                              "scaleY", "z"}));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the id open.
    EXPECT_EQ(e.id().rfind("image-", 0), 0u);
    EXPECT_EQ(e.at("w"), 360);
    EXPECT_EQ(e.at("h"), 180);
    const PdRect area = placementArea(controller->document);
    // Half of the fitted 360 by 180 is taken off the middle of the placement area, and the result
    // is rounded to a whole number.
    EXPECT_EQ(e.at("x"), std::llround((area.left + area.right) / 2 - 180));
    EXPECT_EQ(e.at("y"), std::llround((area.top + area.bottom) / 2 - 90));
    EXPECT_EQ(e.at("fileName"), "plot map.png");
    EXPECT_EQ(e.at("layerKind"), "RS");
    EXPECT_EQ(e.at("z"), 11);
    const std::optional<DataUrlPayload> content = parseDataUrl(e.text("src"));
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->mediaType, "image/png");
    // Only the element is fitted; the stored file keeps all bytes of the 2000 by 1000 picture.
    EXPECT_EQ(content->bytes, std::string(photo.bytes.begin(), photo.bytes.end()));
    EXPECT_EQ(controller->selectedId, std::optional<std::string>(e.id()));
    EXPECT_EQ(controller->document.step, 1);
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("1টি অবজেক্ট যোগ হয়েছে"));
}

TEST_F(PdAddPicturesTest, ABatchStacksAboveTheBodyAndIsOneUndoStep) {
    // The highest z in the body is 25, so the batch must continue with 26. The header element's 90
    // would push it to 91 if other zones were counted.
    add(withZ(element("old", "image", "body", 40, 330, 60, 40), 25));
    add(withZ(element("frame", "deco", "header", 0, 0, 10, 10), 90));  // not of the body
    controller->commit();
    // Without this the batch could merge into the commit above, and the single undo at the end
    // would take back more than the pictures.
    later();
    const PdJson before = controller->snapshot();

    // The text file in the middle is passed over without using up a z or counting in the status
    // text.
    const std::vector<PickedFile> files = {png(120, 80, "a.png"), file("notes.txt", "plain text"),
                                           png(90, 90, "b.png"), png(50, 50, "c.png")};
    EXPECT_EQ(addImageFiles(*controller, files, "Device"), 3);
    const auto added = images(controller->document);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[1]->at("z"), 26);
    EXPECT_EQ(added[2]->at("z"), 27);
    EXPECT_EQ(added[3]->at("z"), 28);
    EXPECT_EQ(added[3]->at("fileName"), "c.png");
    EXPECT_EQ(controller->selectedId, std::optional<std::string>(added[3]->id()));
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("3টি অবজেক্ট যোগ হয়েছে"));
    // The pictures do not cover one another.
    for (std::size_t i = 1; i < added.size(); ++i) {
        // Index 0 is the picture that was there before, so only the three new ones are compared,
        // each pair once.
        for (std::size_t j = i + 1; j < added.size(); ++j) {
            const PdRect a = added[i]->rect();
            const PdRect b = added[j]->rect();
            EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
                        b.bottom <= a.top);
        }
    }

    controller->undo();
    EXPECT_TRUE(deepEqualsJson(controller->snapshot(), before));
}

TEST_F(PdAddPicturesTest,
       SvgFilesTakeTheirSizeFromTheirAttributesOrViewBoxAndUnreadableOnesAreSkipped) {
    // The first SVG has no width or height, so its viewBox gives 120 by 90. The third has both,
    // and its 200 by 50 wins over the viewBox of 10 by 10. The cut-off PNG has no readable size
    // and gets the 300 by 200 of an unknown picture, whereas the unreadable SVG adds nothing.
    const std::vector<PickedFile> files = {
        svg("box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 90">)"
                       R"(<rect width="120" height="90" fill="red"/></svg>)"),
        svg("broken.svg", "this is not a picture"),
        svg("sized.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="50" )"
                         R"(viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)"),
        file("unknown-size.png", QByteArray("\x89PNG\r\n\x1a\n-truncated-", 20)),
    };
    EXPECT_EQ(addImageFiles(*controller, files, "Custom"), 3);
    const auto added = images(controller->document);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0]->at("fileName"), "box.svg");
    EXPECT_EQ(added[0]->at("w"), 120);
    EXPECT_EQ(added[0]->at("h"), 90);
    EXPECT_EQ(added[0]->text("src").rfind("data:image/svg+xml;base64,", 0), 0u);
    EXPECT_EQ(added[1]->at("w"), 200);
    EXPECT_EQ(added[1]->at("h"), 50);
    EXPECT_EQ(added[2]->at("w"), 300);
    EXPECT_EQ(added[2]->at("h"), 200);
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("3টি অবজেক্ট যোগ হয়েছে"));
}

TEST_F(PdAddPicturesTest, OnlyUnreadableSvgsStillCommitAndReportNone) {
    controller->document.step = 2;
    const int revision = controller->revision;
    EXPECT_EQ(addImageFiles(*controller, {svg("broken.svg", "nothing here")}, "Device"), 0);
    EXPECT_TRUE(images(controller->document).empty());
    EXPECT_EQ(controller->document.step, 1);
    // A file with an SVG name counts as a picture until it is read, so the action runs to its end
    // and commits once even though nothing was added. The next test shows the other outcome, where
    // no file qualifies and the revision stays.
    EXPECT_EQ(controller->revision, revision + 1);
    EXPECT_TRUE(controller->autosavePending());
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("0টি অবজেক্ট যোগ হয়েছে"));
}

TEST_F(PdAddPicturesTest, NoPictureAmongTheFilesLeavesThePageUntouched) {
    controller->document.step = 2;
    const int revision = controller->revision;
    EXPECT_EQ(addImageFiles(*controller, {file("notes.txt", "text"), file("x.pdf", "%PDF-1.4")},
                            "Device"),
              0);
    EXPECT_EQ(controller->revision, revision);
    EXPECT_EQ(controller->document.step, 2);
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("ছবি বা SVG ফাইল নির্বাচন করুন"));
}

TEST_F(PdAddPicturesTest, ACrowdedBodyShrinksThePictureStepByStepToAFreeSpot) {
    struct Case {
        double freeWidth;
        double w, h;
        bool free;
    };
    // The picture starts at 300 by 200 and is tried at 80, 64 and 50 per cent. The last step is a
    // true half: another 80 per cent of 192 would give 153.6, which the strip of 160 could also
    // hold, yet 150 is expected.
    const std::vector<Case> cases = {
        {254, 240, 160, true},   // 80 %
        {200, 192, 128, true},   // 64 %
        {160, 150, 100, true},   // 50 %
        {100, 300, 200, false},  // nothing smaller fits: the fitted size stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeWidth);
        // Each case starts on a new page, otherwise the wall and picture of the case before would
        // take up the free strip.
        controller->replaceDocument(PdDocument::create());
        const PdRect area = placementArea(controller->document);
        // Everything right of the free strip at the left edge is taken (elements keep 6 units
        // of room around them).
        const double left = area.left + c.freeWidth + 6;
        // The wall reaches 10 beyond the area at the top and bottom and 20 at the right, so the
        // strip at the left is the only free spot.
        add(element("wall", "image", "body", left, area.top - 10, area.right - left + 20,
                    area.height() + 20));
        controller->commit();

        addImageFiles(*controller, {png(300, 200)}, "Device");
        // The wall is an image too, so the added picture is the last one in the list.
        const PdElement& e = *images(controller->document).back();
        EXPECT_EQ(e.at("w"), c.w);
        EXPECT_EQ(e.at("h"), c.h);
        if (c.free) {
            EXPECT_LE(looseDoubleOr(e.at("x"), 0) + c.w, area.left + c.freeWidth);
        }
    }
}

}  // namespace
}  // namespace pdacttest
