// The division panel's starting state for a scope and target, and the scope sheet shown offscreen
// and answered by its control keys.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../app_kits/kit_fixture.h"
#include "cad_test_support.h"
#include "framework/keys.h"
#include "freeform/cad/division_panel_state.h"
#include "freeform/cad/division_scope_sheet.h"

namespace quillmark::testing {
namespace {

using freeform::kScopeMain;
using freeform::kScopeSubplot;
using freeform::partitionPanelHolderOf;
using freeform::partitionPanelStateFor;

// Builds a square with sides of 5 whose left edge is at x; x = 5 covers 5 to 10. The id and the
// generation are optional so that a test can leave them out.
freeform::SubPlotRecord subPlotRecord(std::optional<std::string> id, std::string label,
                                      std::optional<std::int64_t> generation, double x) {
    freeform::SubPlotRecord r;
    r.id = std::move(id);
    r.label = std::move(label);
    r.partitionGeneration = generation;
    r.points = {point(x, 0), point(x + 5, 0), point(x + 5, 5), point(x, 5)};
    return r;
}

// A main plot of 20 by 5 with three sub-plots side by side from 0 to 15. Their data differ on
// purpose: a complete record, one with an empty id and a negative generation, and one with no
// generation at all.
freeform::ProjectDocument dividedDocument() {
    freeform::ProjectDocument document;
    document.points = {point(0, 0), point(20, 0), point(20, 5), point(0, 5)};
    document.subPlots = {subPlotRecord("SP_a", "প্লট ১", 2, 0), subPlotRecord("", "প্লট ২", -3, 5),
                         subPlotRecord("SP_c", "প্লট ৩", std::nullopt, 10)};
    return document;
}

TEST(DivisionPanelState, UnitFollowsFirstMainAreaUnit) {
    struct Case {
        std::vector<std::string> units;
        AreaUnit expected;
    };
    // Only the first entry counts, so "katha" wins over "acre". An empty list, an unknown name and
    // "hectare" all fall back to decimal.
    const Case cases[] = {
        {{"hectare"}, AreaUnit::decimal}, {{"katha", "acre"}, AreaUnit::katha},
        {{}, AreaUnit::decimal},          {{"sqft"}, AreaUnit::sqft},
        {{"bigha"}, AreaUnit::bigha},     {{"unknown"}, AreaUnit::decimal},
    };
    for (const Case& c : cases) {
        // Each case needs a new workspace: a panel that exists for the same scope and target is
        // kept, along with the unit it started with.
        CadHarness h({}, FreeformWorkflow::partition);
        // Set before the panel is first asked for, because the unit is part of its starting
        // options.
        h.ws().mutableSettings().mainAreaUnits = c.units;
        auto panel = partitionPanelStateFor(h.ws(), partitionPanelHolderOf(h.ws()));
        // The message guards against the empty list, where units[0] would read past the end.
        EXPECT_EQ(panel->options.areaUnit, c.expected) << (c.units.empty() ? "" : c.units[0]);
    }
}

TEST(DivisionPanelState, DefaultOptionsAndFreshPanel) {
    CadHarness h({}, FreeformWorkflow::partition);
    auto panel = partitionPanelStateFor(h.ws(), partitionPanelHolderOf(h.ws()));
    const freeform::PartitionOptions& o = panel->options;
    EXPECT_EQ(o.shareCount, 2);
    EXPECT_EQ(o.shareMode, "equal");
    // Two shares to match the share count of 2, each with a numbered label and no value yet.
    const std::vector<freeform::PartitionShare> shares = {{"প্লট ১", "", false},
                                                          {"প্লট ২", "", false}};
    EXPECT_EQ(o.shares, shares);
    EXPECT_EQ(o.pattern, "auto");
    EXPECT_EQ(o.grid, "square");
    EXPECT_EQ(o.road, "none");
    EXPECT_EQ(o.roadWidth, 10);
    EXPECT_EQ(o.frontagePercent, 50);
    EXPECT_TRUE(o.equalFrontage);
    EXPECT_EQ(o.scope, kScopeMain);
    EXPECT_FALSE(o.targetId.has_value());
    EXPECT_EQ(o.targetLabel, "");
    EXPECT_EQ(o.targetGeneration, 0);
    EXPECT_FALSE(o.targetIndex.has_value());
    EXPECT_TRUE(panel->previews.empty());
    EXPECT_FALSE(panel->open);
    EXPECT_EQ(panel->scope, kScopeMain);
    EXPECT_TRUE(panel->pickedPlotIndexes.empty());
    EXPECT_TRUE(panel->pickedPoints.empty());
    // Compares pointers: the holder must keep the very panel that was returned, not an equal copy.
    EXPECT_EQ(partitionPanelHolderOf(h.ws()).panel, panel);
}

TEST(DivisionPanelState, SameScopeAndTargetKeepThePanel) {
    CadHarness h(dividedDocument(), FreeformWorkflow::partition);
    // One holder serves the whole test, since it is what remembers the panel between calls.
    auto& holder = partitionPanelHolderOf(h.ws());
    auto main = partitionPanelStateFor(h.ws(), holder);
    // Marks the panel, so the checks below show that its state survives as well as its address.
    main->open = true;
    EXPECT_EQ(partitionPanelStateFor(h.ws(), holder), main);
    EXPECT_TRUE(partitionPanelStateFor(h.ws(), holder)->open);

    auto first = partitionPanelStateFor(h.ws(), holder, 0, kScopeSubplot);
    // `main` still owns the earlier panel, so a new one cannot reuse its address and the pointers
    // are a sound test of identity.
    EXPECT_NE(first, main);
    EXPECT_EQ(first->options.scope, kScopeSubplot);
    EXPECT_EQ(first->scope, kScopeSubplot);
    EXPECT_EQ(first->options.targetId, std::optional<std::string>("SP_a"));
    EXPECT_EQ(first->options.targetLabel, "প্লট ১");
    EXPECT_EQ(first->options.targetGeneration, 2);
    EXPECT_EQ(first->options.targetIndex, std::optional<int>(0));
    EXPECT_EQ(partitionPanelStateFor(h.ws(), holder, 0, kScopeSubplot), first);

    // The scope is unchanged here; a different target index alone is enough to replace the panel.
    auto second = partitionPanelStateFor(h.ws(), holder, 1, kScopeSubplot);
    EXPECT_NE(second, first);
    // An empty id gives no target id, but the label stays; a negative generation counts as 0.
    EXPECT_FALSE(second->options.targetId.has_value());
    EXPECT_EQ(second->options.targetLabel, "প্লট ২");
    EXPECT_EQ(second->options.targetGeneration, 0);

    // Only "subplot" is a sub-plot scope; anything else is the main plot.
    auto other = partitionPanelStateFor(h.ws(), holder, std::nullopt, "whatever");
    EXPECT_EQ(other->options.scope, kScopeMain);
    // An index past the sub-plots gives options without a target.
    auto beyond = partitionPanelStateFor(h.ws(), holder, 7, kScopeSubplot);
    EXPECT_FALSE(beyond->options.targetId.has_value());
    EXPECT_EQ(beyond->options.targetLabel, "");
    // The index is kept as asked even though only 0 to 2 exist, so a target index does not prove
    // that a target was found.
    EXPECT_EQ(beyond->options.targetIndex, std::optional<int>(7));
}

class DivisionScopeSheetTest : public KitFixture {
  protected:
    // Opens the sheet and serves events until it is visible. The future goes out through the
    // parameter because the sheet is the return value. If the wait runs out, the result is
    // whatever the last look found, which is null when there was no sheet.
    QWidget* openSheet(framework::Future<std::optional<std::string>>& answer) {
        answer = freeform::chooseDivisionScope(anchor);
        QWidget* sheet = nullptr;
        pumpUntil([&] {
            // The search starts at the test window, so the sheet has to be somewhere below it in
            // the widget tree.
            sheet = framework::findByKey<QWidget>(window.get(), "auto-scope-sheet");
            return sheet && sheet->isVisible();
        });
        return sheet;
    }
    // Finds a control by its key. W must fit the real widget type, as the result is used as a W.
    template <class W>
    W* key(const char* name) {
        return framework::findByKey<W>(window.get(), QString::fromUtf8(name));
    }
};

TEST_F(DivisionScopeSheetTest, ShowsQuestionHintAndOptions) {
    framework::Future<std::optional<std::string>> answer;
    QWidget* sheet = openSheet(answer);
    ASSERT_NE(sheet, nullptr);
    EXPECT_LE(sheet->width(), 380);
    EXPECT_EQ(key<QLabel>("auto-scope-title")->text(), QStringLiteral("কোন অংশ বণ্টন করবেন?"));
    EXPECT_EQ(key<QLabel>("auto-scope-hint")->text(),
              QStringLiteral("আগের বণ্টন রেখে একটি সাবপ্লট ভাগ করুন, অথবা সম্পূর্ণ মূল প্লট নতুনভাবে "
                             "বণ্টন করুন।"));
    EXPECT_EQ(key<QLabel>("auto-scope-subplot-title")->text(), QStringLiteral("সাবপ্লট বণ্টন"));
    EXPECT_EQ(key<QLabel>("auto-scope-subplot-text")->text(),
              QStringLiteral("ক্যানভাস থেকে একটি সাবপ্লট বেছে তার ভেতর অটো বণ্টন করুন। অন্য প্লট "
                             "অক্ষত থাকবে।"));
    EXPECT_EQ(key<QLabel>("auto-scope-main-title")->text(), QStringLiteral("মূল প্লট পুনরায় বণ্টন"));
    EXPECT_EQ(key<QLabel>("auto-scope-main-text")->text(),
              QStringLiteral("বর্তমান সাবপ্লট বাদ দিয়ে মূল জমির জন্য সম্পূর্ণ নতুন pattern তৈরি হবে।"));
    EXPECT_EQ(key<QToolButton>("auto-scope-close")->toolTip(), QStringLiteral("বন্ধ করুন"));
    // The option tiles span the sheet.
    auto* tile = key<QPushButton>("auto-scope-main");
    ASSERT_NE(tile, nullptr);
    // For a sheet of the full 380 the tile must be wider than 285, which rules out a tile that is
    // only as wide as its text.
    EXPECT_GT(tile->width(), sheet->width() * 3 / 4);
    // Showing the sheet must not answer it; the future waits for a button.
    EXPECT_FALSE(answer.isCompleted());
}

TEST_F(DivisionScopeSheetTest, EachButtonAnswers) {
    struct Case {
        const char* button;
        std::optional<std::string> answer;
    };
    // Closing is an answer too: the future completes, but holds no scope.
    const Case cases[] = {{"auto-scope-subplot", "subplot"},
                          {"auto-scope-main", "main"},
                          {"auto-scope-close", std::nullopt}};
    for (const Case& c : cases) {
        framework::Future<std::optional<std::string>> answer;
        ASSERT_NE(openSheet(answer), nullptr) << c.button;
        // The common base class lets one lookup serve both the tiles and the close button, which
        // is a QToolButton.
        auto* button = key<QAbstractButton>(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        // The click goes through real mouse events, so the button must be visible and enabled to
        // react.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); })) << c.button;
        EXPECT_EQ(answer.value(), c.answer) << c.button;
        // The sheet is gone before the next one opens.
        ASSERT_TRUE(pumpUntil([&] { return key<QWidget>("auto-scope-sheet") == nullptr; }))
            << c.button;
    }
}

}  // namespace
}  // namespace quillmark::testing
