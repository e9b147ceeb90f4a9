// The portable layout document, the pad record, pad ids and the default pad name.
#include "export/print_page/model/pd_pads.h"

#include <gtest/gtest.h>

#include "export/print_page/model/pd_intake.h"
#include "pd_test_support.h"

using namespace quillmark::print_page;

using pdtest::keysOf;

// Checks what a page keeps when it is turned into a portable layout, and how pad records, ids and
// default titles are formed. The page goes out through toLayoutJson, comes back through
// PdDocument::fromJson and is then offered to the intake. Records take a similar trip through
// fromJson and toJson, with unusable values replaced by defaults on reading.
TEST(PdPads, LayoutDocumentTravelsWithoutViewState) {
    PdDocumentInit init;
    init.paper = PdPaper::a3;
    init.landscape = true;
    // An old version number, a later step and a changed zoom are set so that the checks can tell a
    // kept value from a default. The layout is written as version 5 whatever the page came with.
    init.layoutVersion = 3;
    init.step = 3;
    init.zoom = 2;
    init.padTitle = "x";
    init.elements = std::vector<PdElement>{
        PdElement(PdJson::parse(R"({"id":"a","type":"text","zone":"header","sourceTool":"h"})")),
        PdElement(PdJson::parse(R"({"id":"b","type":"image","zone":"body"})")),
        PdElement(PdJson::parse(
            R"({"id":"c","type":"drawing","zone":"body","sourceTool":"tetrawise"})"))};
    PdDocument page = PdDocument::create(init);
    page.bodyScale = 2;
    const PdJson layout = toLayoutJson(page);
    // The list is exact and in order: step, zoom, body scale and the pad title "x" must all be
    // absent.
    EXPECT_EQ(keysOf(layout),
              (std::vector<std::string>{"qm_pd2_version", "layoutVersion", "elements", "header",
                                        "footer", "paper", "landscape"}));
    EXPECT_EQ(layout["layoutVersion"], 5);
    EXPECT_EQ(layout["paper"], "a3");
    EXPECT_EQ(layout["landscape"], true);
    // The header's tool "h" is skipped and element b has none, so the answer comes from c.
    EXPECT_EQ(firstSourceTool(page), "tetrawise");

    const auto back = PdDocument::fromJson(layout);
    ASSERT_TRUE(back);
    // What the layout left out returns as the defaults, not as the 3, 2 and 2 set above.
    EXPECT_EQ(back->step, 1);
    EXPECT_DOUBLE_EQ(back->zoom, 0.85);
    EXPECT_DOUBLE_EQ(back->bodyScale, 1);
    EXPECT_EQ(back->layoutVersion, 5);
    EXPECT_EQ(back->elements.size(), 3u);
    // The intake recognises it as a whole page.
    PdDocument target = PdDocument::create();
    EXPECT_EQ(importHandoffInto(target, layout).kind, PdIntakeKind::pad);
}

TEST(PdPads, RecordReadsWithDefaults) {
    // An empty paper reads as a4, and a date that cannot be parsed reads as the epoch, so a
    // damaged record still loads.
    const PdPad pad = PdPad::fromJson(PdJson::parse(
        R"({"id":"pad-1","paper":"","createdAt":"yesterday","updatedAt":"2025-03-05T10:20:30.123"})"));
    EXPECT_EQ(pad.paper, "a4");
    EXPECT_EQ(pad.templateId, "v2");
    EXPECT_EQ(pad.name, "");
    EXPECT_EQ(pad.createdAt.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(pad.updatedAt.time().msec(), 123);
    EXPECT_FALSE(pad.isLastWork);
    const PdJson json = pad.toJson();
    // The last-work flag is not among the written keys.
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"id", "name", "sourceTool", "createdAt", "updatedAt",
                                        "paper", "landscape", "templateId"}));
    // Milliseconds must survive writing, or the record read back would not equal the original
    // time.
    EXPECT_EQ(json["updatedAt"], "2025-03-05T10:20:30.123");
    EXPECT_EQ(PdPad::fromJson(json).updatedAt, pad.updatedAt);
}

TEST(PdPads, IdsAndDefaultName) {
    // The prefix alone is not enough, and capitals and underscores are refused. A hyphen counts as
    // a valid character after the prefix, which is why "pad--" passes below.
    for (const char* bad : {"pad-", "pad-A1", "__state__", "pad-a_b", "pad"})
        EXPECT_FALSE(isValidPadId(bad)) << bad;
    for (const char* good : {"pad-a1", "pad-abc-12", "pad--"})
        EXPECT_TRUE(isValidPadId(good)) << good;
    const std::string id = newPadId();
    EXPECT_TRUE(isValidPadId(id)) << id;
    // Two ids made directly after each other must still differ.
    EXPECT_NE(id, newPadId());
    // Day, month and year appear in Bengali digits without leading zeros: 5 March 2025 becomes
    // ৫/৩/২০২৫.
    EXPECT_EQ(defaultPadTitle(QDate(2025, 3, 5)), "প্রিন্ট প্যাড ৫/৩/২০২৫");
}
