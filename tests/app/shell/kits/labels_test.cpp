// Shared labels and the small pure rules of the kits: the sheet label table, file name stems,
// tooltips, the text-selection labels, the entrance delays, the two-pane gaps and the compact
// button variants.
#include <gtest/gtest.h>

#include <QString>
#include <iterator>
#include <tuple>

#include "framework/text_field.h"
#include "shell/kits/appear_transition.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/sheet_labels.h"
#include "shell/kits/two_pane_layout.h"

using namespace quillmark;

// Checks plain lookup and rule functions that need no window: each test feeds a table of inputs to
// one function and compares the answers with literal values. The label tests lean on one rule,
// that an unknown key is returned as it came, which lets a missing entry be recognised without
// knowing its label. The text selection test is the one that changes shared state, since it
// installs labels that the framework then hands out through a function without arguments.
TEST(SheetLabel, TableGivesTheBengaliLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"measure.quickShow", "দেখান / লুকান"},
        {"hatch.selectFirst", "আগে একটি প্লট বাছুন, তারপর হ্যাচ চাপুন"},
        {"hatch.pattern.diagonalCross", "ঘর (×)"},
        {"hatch.pattern.cross", "ঘর (+)"},
        {"color.sky", "আকাশি"},
        {"plotSheet.divide", "ভাগবণ্টন (Freeform Divider)"},
        {"plotSheet.hatch", "হ্যাচ (রং + নকশা)"},
        {"road.pickPlot", "রাস্তা চিহ্নিত করতে প্লটে ট্যাপ করুন · রাস্তায় ট্যাপ করলে আবার প্লট হবে"},
        {"easy.plotsCount", "{n}টি প্লট"},
        {"easy.needPlot", "আগে অন্তত একটি প্লট আঁকুন"},
    };
    // Keys and labels are UTF-8 literals, so both go through fromUtf8 before the comparison; the
    // raw key is streamed to name the failing row.
    for (const auto& [key, label] : cases) {
        EXPECT_EQ(sheetLabel(QString::fromUtf8(key)), QString::fromUtf8(label)) << key;
    }
}

TEST(SheetLabel, SharedLabelsAgreeAndUnknownKeysComeBackUnchanged) {
    // Each pair has two separate keys for one wording, so a change to one label must be made to
    // its partner as well.
    EXPECT_EQ(sheetLabel("hatch.title"), sheetLabel("hatch.tool"));
    EXPECT_EQ(sheetLabel("plotSheet.changed"), sheetLabel("measure.showChanged"));
    // Two of these share a prefix with real keys and "plotSheet" is itself such a prefix, so the
    // lookup has to match the whole key and may not fall back to a near one.
    for (const char* unknown : {"hatch.pattern.wave", "color.teal", "", "plotSheet"}) {
        EXPECT_EQ(sheetLabel(QString::fromUtf8(unknown)), QString::fromUtf8(unknown));
    }
}

TEST(SheetLabel, EveryListedKeyHasItsOwnEntry) {
    const char* keys[] = {"measure.quickShow",
                          "measure.quickNumber",
                          "measure.showChanged",
                          "hatch.title",
                          "hatch.tool",
                          "hatch.color",
                          "hatch.pattern",
                          "hatch.opacity",
                          "hatch.preview",
                          "hatch.apply",
                          "hatch.remove",
                          "hatch.cancel",
                          "hatch.ownColor",
                          "hatch.none",
                          "hatch.pickPlot",
                          "hatch.applied",
                          "hatch.removed",
                          "hatch.selectFirst",
                          "hatch.pattern.solid",
                          "hatch.pattern.horizontal",
                          "hatch.pattern.vertical",
                          "hatch.pattern.diagonalUp",
                          "hatch.pattern.diagonalDown",
                          "hatch.pattern.cross",
                          "hatch.pattern.diagonalCross",
                          "hatch.pattern.dots",
                          "color.red",
                          "color.blue",
                          "color.green",
                          "color.yellow",
                          "color.pink",
                          "color.orange",
                          "color.purple",
                          "color.sky",
                          "color.black",
                          "color.grey",
                          "color.white",
                          "plotSheet.title",
                          "plotSheet.sides",
                          "plotSheet.area",
                          "plotSheet.number",
                          "plotSheet.renumber",
                          "plotSheet.noNumber",
                          "plotSheet.hideAll",
                          "plotSheet.markRoad",
                          "plotSheet.unmarkRoad",
                          "plotSheet.road",
                          "plotSheet.hatch",
                          "plotSheet.divide",
                          "plotSheet.smart",
                          "plotSheet.edit",
                          "plotSheet.labelSize",
                          "plotSheet.delete",
                          "plotSheet.close",
                          "plotSheet.shown",
                          "plotSheet.hidden",
                          "plotSheet.changed",
                          "road.tool",
                          "road.pickPlot",
                          "road.marked",
                          "road.unmarked",
                          "road.changed",
                          "easy.toolsMore",
                          "easy.plotsCount",
                          "easy.needPlot"};
    // Pins the length of the list, so that a key dropped from it by accident fails here instead of
    // silently going untested. A new key needs both a line above and a higher number.
    EXPECT_EQ(std::size(keys), 65u);
    for (const char* key : keys) {
        // A key without an entry comes back unchanged, so a different answer proves the entry
        // exists. The wording itself is not checked here, and a label spelled exactly like its key
        // would fail.
        EXPECT_NE(sheetLabel(QString::fromUtf8(key)), QString::fromUtf8(key)) << key;
    }
}

// The directory goes first and the cut comes after it: in "/home/u/maps.v2/sheet.tar.gz" the dot
// of "maps.v2" must not count, and "sheet.tar.gz" then gives "sheet". Cutting at the first dot
// turns "a.b.pdf" into "a" where a cut at the last would give "a.b", and ".hidden" has its dot at
// the start, so nothing is left.
TEST(FileNameStem, CutsAtTheFirstDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.pdf", "a"},
        {"plan.qmk", "plan"},
        {"README", "README"},
        {".hidden", ""},
        {"", ""},
        {"/home/u/maps.v2/sheet.tar.gz", "sheet"},
        {"নকশা.pdf", "নকশা"},
    };
    for (const auto& [name, stem] : cases) {
        EXPECT_EQ(fileNameStem(QString::fromUtf8(name)), QString::fromUtf8(stem)) << name;
    }
}

TEST(IconButtonTooltip, IsTheTextItself) {
    EXPECT_EQ(iconButtonTooltip("সাহায্য"), "সাহায্য");
    EXPECT_EQ(iconButtonTooltip(""), "");
}

TEST(TextSelectionLabels, AreBengaliAndInstalledForEveryField) {
    const auto labels = bengaliTextSelectionLabels();
    EXPECT_EQ(labels.cut, "কাট");
    EXPECT_EQ(labels.copy, "কপি");
    EXPECT_EQ(labels.paste, "পেস্ট");
    EXPECT_EQ(labels.selectAll, "সব সিলেক্ট");
    // Building the labels and installing them are separate steps: the checks above read the
    // returned value, those below read what the framework hands out after the install.
    installTextSelectionLabels();
    EXPECT_EQ(framework::textSelectionLabels().selectAll, "সব সিলেক্ট");
    EXPECT_EQ(framework::textSelectionLabels().cut, "কাট");
}

// The index is held to the range 0 to 4 and multiplied by 30: -3 counts as 0 and gives 0, while 9
// counts as 4 and gives 120. A long list therefore never waits longer for its last items than for
// its fifth.
TEST(AppearDelay, ThirtyMillisecondsPerIndexUpToFour) {
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0},   {1, 30}, {2, 60},
                                         {3, 90}, {4, 120}, {9, 120}};
    for (const auto& [index, ms] : cases) EXPECT_EQ(appearDelay(index).count(), ms) << index;
}

// The gap stops growing at the expanded class, so large shares its 32 pixels, and compact has no
// gap at all.
TEST(TwoPaneGap, FollowsTheWindowClass) {
    EXPECT_EQ(TwoPaneLayout::gapFor(AppWindowClass::compact), 0);
    EXPECT_EQ(TwoPaneLayout::gapFor(AppWindowClass::medium), 24);
    EXPECT_EQ(TwoPaneLayout::gapFor(AppWindowClass::expanded), 32);
    EXPECT_EQ(TwoPaneLayout::gapFor(AppWindowClass::large), 32);
}

TEST(CompactButtonLook, VariantsCarryTheirColours) {
    // fill rgb, fill alpha, text, border alpha, bold, corners
    const std::tuple<CompactButtonVariant, QRgb, double, QRgb, double, bool, int> cases[] = {
        {CompactButtonVariant::primary, 0x3B82F6, 1.0, 0xFFFFFF, 0.0, true, 8},
        {CompactButtonVariant::secondary, 0xFFFFFF, 0.08, 0xCBD5E1, 0.12, false, 8},
        {CompactButtonVariant::accent, 0x7C3AED, 1.0, 0xFFFFFF, 0.0, true, 8},
        {CompactButtonVariant::danger, 0xEF4444, 0.15, 0xFCA5A5, 0.40, false, 6},
    };
    for (const auto& [variant, fill, fillAlpha, text, borderAlpha, bold, corners] : cases) {
        const CompactButtonLook look = compactButtonLook(variant);
        // QColor::rgb() fills the top byte with opaque alpha, while the table holds bare RGB
        // values, so that byte is masked off and alpha is compared on its own.
        EXPECT_EQ(look.fill.rgb() & 0xFFFFFF, fill);
        // The tolerance leaves room for alpha kept in steps of 1/255: 0.08 may come back as
        // 20/255, about 0.078.
        EXPECT_NEAR(look.fill.alphaF(), fillAlpha, 0.005);
        EXPECT_EQ(look.text.rgb() & 0xFFFFFF, text);
        // Only the strength of the border is compared, not its colour; 0 means that no border
        // shows.
        EXPECT_NEAR(look.border.alphaF(), borderAlpha, 0.005);
        EXPECT_EQ(look.bold, bold);
        EXPECT_EQ(look.cornerRadius, corners);
    }
}
