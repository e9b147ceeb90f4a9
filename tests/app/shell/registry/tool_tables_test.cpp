/*
 * Checks the fixed tool tables and the live state laid over them. The catalogue lists 25 tools in
 * five groups, the registry holds 24 of those slugs and takes a screen builder for each, and
 * status records decide which tools are available, which are listed and in what order. Server
 * records enter through the publish hook, which replaces the statuses in the shared service. Slug
 * and session are attached to a widget and found from the widgets below it. The tests build real
 * widgets, so main creates the application object before running them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <set>

#include "services/client/service_client.h"
#include "services/client/tool_status_feed.h"
#include "shell/registry/tool_catalog.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_scope.h"
#include "shell/registry/tool_status.h"
#include "shell/tabs/tool_session_manager.h"

using namespace quillmark;

namespace {

// Keeps the order of the entries and any duplicates, so it can serve for checks of order as well
// as of uniqueness.
std::vector<std::string> slugsOf(const std::vector<ToolCatalogEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.slug);
    return out;
}

}  // namespace

TEST(ToolCatalogTest, FiveGroupsOfTwentyFiveToolsWithOneColourEach) {
    const auto& catalog = toolCatalog();
    ASSERT_EQ(catalog.size(), 5u);
    const std::vector<std::pair<QString, QRgb>> groups = {
        {QStringLiteral("পরিমাপ ও ভাগ-বন্টন"), 0xFF2E7D32},
        {QStringLiteral("ম্যাপ রিসোর্স"), 0xFF1565C0},
        {QStringLiteral("ক্যালকুলেটর ও কনভার্টার"), 0xFFEF6C00},
        {QStringLiteral("আইনগত ও উত্তরাধিকার"), 0xFF6A1B9A},
        {QStringLiteral("রেফারেন্স ও প্রিন্ট"), 0xFF00796B},
    };
    // The sizes add up to the 25 entries expected below.
    const std::vector<std::size_t> sizes = {7, 5, 5, 5, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(catalog[i].title, groups[i].first);
        // Stops at the first wrong size, because the positions checked further down depend on
        // these counts.
        ASSERT_EQ(catalog[i].entries.size(), sizes[i]);
        for (const auto& e : catalog[i].entries) {
            EXPECT_EQ(e.colour.rgba(), groups[i].second) << e.slug;
            EXPECT_TRUE(isToolSlug(e.slug)) << e.slug;
        }
    }
    const auto all = allCatalogEntries();
    ASSERT_EQ(all.size(), 25u);
    const auto slugs = slugsOf(all);
    // A set drops duplicates, so a size of 25 proves that no slug occurs twice.
    EXPECT_EQ(std::set<std::string>(slugs.begin(), slugs.end()).size(), 25u);
    EXPECT_EQ(slugs.front(), "measure-primer-easy");
    // The first group fills positions 0 to 6, so 7 is the first entry of the second group.
    EXPECT_EQ(slugs[7], "mouza-map");
    EXPECT_EQ(slugs.back(), "surveyor-memo");
    // Only the two Primer Measure entries share an icon, and only the schedule division mirrors.
    EXPECT_EQ(all[0].icon.codePoint, all[1].icon.codePoint);
    std::set<char32_t> icons;
    for (const auto& e : all) icons.insert(e.icon.codePoint);
    // 25 entries with one shared pair leave 24 different icons; a second shared icon would lower
    // the count.
    EXPECT_EQ(icons.size(), 24u);
    // Comparing the two booleans checks both directions: the one entry mirrors and the others do
    // not.
    for (const auto& e : all) EXPECT_EQ(e.icon.mirrorInRtl, e.slug == "tofasil-division");
}

TEST(ToolCatalogTest, FindsEntriesBySlug) {
    const auto archive = findCatalogEntry("mouza-map");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->title, QStringLiteral("সকল মৌজা ম্যাপ"));
    EXPECT_EQ(archive->icon.codePoint, 0xE3C8u);
    const auto desk = findCatalogEntry("print-desk-v2");
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->subtitle, QStringLiteral("নকশা সাজিয়ে A4 প্রিন্ট, PDF ও শেয়ার"));
    // Lookup needs the whole slug in its exact case. "print-desk" is the beginning of a real slug
    // and still finds nothing.
    for (const char* missing : {"", "mouza", "Mouza-map", "print-desk"}) {
        EXPECT_FALSE(findCatalogEntry(missing)) << missing;
    }
}

// A slug starts with a lowercase ASCII letter and goes on with lowercase letters, digits or
// hyphens; a hyphen at the end is accepted.
TEST(ToolCatalogTest, SlugPattern) {
    for (const char* good : {"a", "map-splice", "print-desk-v2", "a-"}) {
        EXPECT_TRUE(isToolSlug(good)) << good;
    }
    for (const char* bad : {"", "1tool", "-tool", "Tool", "tool_x", "tool x", "মাপ"}) {
        EXPECT_FALSE(isToolSlug(bad)) << bad;
    }
    // The limit is 80 characters in total: 1 + 79 passes and 1 + 80 does not.
    EXPECT_TRUE(isToolSlug("a" + std::string(79, 'b')));
    EXPECT_FALSE(isToolSlug("a" + std::string(80, 'b')));
}

// The registry and the catalogue have to be changed together: each registered slug needs a
// catalogue entry, and each catalogue entry except "mouza-map" needs a registry row.
TEST(ToolRegistryTest, TwentyFourSlugsAllInTheCatalogueButTheArchive) {
    const auto slugs = toolRegistry().slugs();
    ASSERT_EQ(slugs.size(), 24u);
    EXPECT_EQ(slugs.front(), "dag-portion");
    EXPECT_EQ(slugs.back(), "inheritance-hindu");
    for (const auto& slug : slugs) EXPECT_TRUE(findCatalogEntry(slug)) << slug;
    EXPECT_FALSE(toolRegistry().contains("mouza-map"));
    std::set<std::string> registered(slugs.begin(), slugs.end());
    for (const auto& e : allCatalogEntries()) {
        // Equality of the two conditions also fails if the archive itself gets registered.
        EXPECT_EQ(registered.count(e.slug) == 1, e.slug != "mouza-map") << e.slug;
    }
}

TEST(ToolRegistryTest, ABuiltScreenJoinsItsListedRowOnly) {
    // Works on a registry of its own, so the builder set here does not end up in the shared one.
    ToolRegistry registry = buildToolRegistry();
    // A listed tool starts with an empty builder, so callers have to test it before calling.
    EXPECT_FALSE(registry.builderFor("tetrawise"));
    int built = 0;
    // The builder returns no widget because the test only counts calls. Setting it does not run
    // it; the count rises with the call below.
    EXPECT_TRUE(registry.setBuilder("tetrawise", [&built](QWidget*) -> QWidget* {
        ++built;
        return nullptr;
    }));
    ASSERT_TRUE(registry.builderFor("tetrawise"));
    registry.builderFor("tetrawise")(nullptr);
    EXPECT_EQ(built, 1);
    // A slug the registry does not list is refused and adds no row.
    EXPECT_FALSE(registry.setBuilder("mouza-map", [](QWidget*) -> QWidget* { return nullptr; }));
    EXPECT_FALSE(registry.contains("mouza-map"));
    EXPECT_EQ(registry.slugs().size(), 24u);
    EXPECT_FALSE(registerToolScreen("no-such-tool", [](QWidget*) -> QWidget* { return nullptr; }));
}

TEST(ToolStatusTest, AvailabilityByRecord) {
    struct Case {
        const char* json;
        bool available;
        bool visible;
    };
    // A tool is available only when it is enabled and not hidden, removed or under maintenance.
    // Maintenance alone leaves it listed, hence false and true in the second row. Missing fields
    // count as enabled, and so does a value of the wrong type such as "no".
    const Case cases[] = {
        {R"({})", true, true},
        {R"({"enabled":true,"maintenance":true})", false, true},
        {R"({"enabled":false,"maintenance":false})", false, false},
        {R"({"enabled":false,"maintenance":true,"is_new":true})", false, false},
        {R"({"hidden":true})", false, false},
        {R"({"removed":true})", false, false},
        {R"({"enabled":"no"})", true, true},
        {R"({"is_new":true,"order":2})", true, true},
    };
    for (const auto& c : cases) {
        const auto status = parseToolStatus(c.json);
        ASSERT_TRUE(status) << c.json;
        // A new service for each case keeps the record of one case out of the next.
        ToolStatusService service;
        service.setStatuses({{"tetrawise", *status}});
        EXPECT_EQ(isToolAvailable(service, "tetrawise"), c.available) << c.json;
        EXPECT_TRUE(isToolAvailable(service, "map-splice")) << "a slug without a record";
        // The list holds one entry, so its size after filtering says whether the tool is visible.
        const auto visible =
            slugsOf(visibleOrderedTools(service, {*findCatalogEntry("tetrawise")}));
        EXPECT_EQ(visible.size() == 1, c.visible) << c.json;
    }
    // Text that is not a JSON object gives no status at all, unlike an object with unusable
    // fields.
    EXPECT_FALSE(parseToolStatus("[1]"));
    EXPECT_FALSE(parseToolStatus("not json"));
}

TEST(ToolStatusTest, OrderReadOnlyAsAWholeNumberOfAtLeastZero) {
    // 2.0 counts as a whole number and reads as 2. A negative, fractional or quoted order is
    // dropped without refusing the rest of the record.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {R"({"order":3})", 3},
        {R"({"order":0})", 0},
        {R"({"order":-1})", std::nullopt},
        {R"({"order":2.0})", 2},
        {R"({"order":2.5})", std::nullopt},
        {R"({"order":"4"})", std::nullopt},
    };
    for (const auto& [json, order] : cases) {
        EXPECT_EQ(parseToolStatus(json)->order, order) << json;
    }
}

TEST(ToolStatusTest, VisibleEntriesSortByOrderKeepingTiesInListOrder) {
    ToolStatusService service;
    int notified = 0;
    service.addListener([&] { ++notified; });
    std::map<std::string, ToolStatus> records;
    // Indexing the map creates a default record, and only the named field is then changed.
    records["map-splice"].order = 1;
    records["tetrawise"].order = 1;
    records["ana-gonda"].maintenance = true;  // stays listed
    records["dag-portion"].hidden = true;
    service.setStatuses(records);
    // Setting equal records again does not notify, so the count stays at 1.
    service.setStatuses(records);
    EXPECT_EQ(notified, 1);
    const std::vector<ToolCatalogEntry> given = {
        *findCatalogEntry("ana-gonda"), *findCatalogEntry("dag-portion"),
        *findCatalogEntry("tetrawise"), *findCatalogEntry("map-splice"),
        *findCatalogEntry("land-formula")};
    // Both ordered tools have 1, so they keep their order in the given list, not the alphabetical
    // order of the map. The two without an order follow, and the hidden one is gone.
    EXPECT_EQ(slugsOf(visibleOrderedTools(service, given)),
              (std::vector<std::string>{"tetrawise", "map-splice", "ana-gonda", "land-formula"}));
    // An empty slug has no record; the result has to be tested before it is dereferenced.
    EXPECT_FALSE(toolStatusFor(service, ""));
    ASSERT_TRUE(toolStatusFor(service, "ana-gonda"));
    EXPECT_TRUE(toolStatusFor(service, "ana-gonda")->maintenance);
}

// The home grid, the catalogue and the navigation pages share one filter and order: a record
// without an order counts as 1,000,000 and sorts after ordered ones, equal orders keep the
// catalogue's order, a hidden tool goes and a tool under maintenance stays.
TEST(ToolStatusTest, VisibleOrderedToolsPutsUnorderedAfterOrderedAndDropsHidden) {
    const std::vector<ToolCatalogEntry> given = {
        *findCatalogEntry("tetrawise"), *findCatalogEntry("map-splice"),
        *findCatalogEntry("ana-gonda"), *findCatalogEntry("dag-portion")};
    struct Case {
        std::map<std::string, ToolStatus> records;
        std::vector<std::string> shown;
    };
    ToolStatus five;
    five.order = 5;
    ToolStatus unordered;
    ToolStatus hidden;
    hidden.hidden = true;
    ToolStatus repair;
    repair.maintenance = true;
    // In the first case the two fives tie and keep their list order, so "ana-gonda" moves ahead of
    // the unordered "map-splice". The last case shows that a record with maintenance but no order
    // does not move its tool.
    const Case cases[] = {
        {{{"tetrawise", five}, {"map-splice", unordered}, {"ana-gonda", five},
          {"dag-portion", hidden}},
         {"tetrawise", "ana-gonda", "map-splice"}},
        {{}, {"tetrawise", "map-splice", "ana-gonda", "dag-portion"}},
        {{{"map-splice", repair}}, {"tetrawise", "map-splice", "ana-gonda", "dag-portion"}},
    };
    for (const Case& c : cases) {
        ToolStatusService service;
        service.setStatuses(c.records);
        EXPECT_EQ(slugsOf(visibleOrderedTools(service, given)), c.shown);
    }
}

// Lookup climbs from a widget through its parents, so a value reaches the widgets below the one it
// was set on, but not those above: the root still has no slug after the tool got one.
TEST(ToolScopeTest, SlugAndSessionReachEverythingBelow) {
    QWidget root;
    // The root owns both widgets through the parent chain and deletes them when it goes out of
    // scope.
    auto* tool = new QWidget(&root);
    auto* inner = new QWidget(tool);
    EXPECT_EQ(toolSlugOf(inner), "");
    EXPECT_EQ(hostingToolSession(inner), nullptr);
    EXPECT_EQ(autosaveKeySuffix(inner), "");
    provideToolSlug(tool, "freeform-divider");
    EXPECT_EQ(toolSlugOf(inner), "freeform-divider");
    EXPECT_EQ(toolSlugOf(&root), "");
    auto session = std::make_shared<ToolSession>();
    session->number = 0;
    provideToolSession(&root, session);
    EXPECT_EQ(hostingToolSession(inner), session);
    // Session number 0 adds no suffix; from 1 on the suffix shows the number plus one, so 1 gives
    // "-tab2".
    EXPECT_EQ(autosaveKeySuffix(inner), "");
    // Changed through the shared pointer without providing the session again; the suffix follows
    // because the lookup reads the same object.
    session->number = 1;
    EXPECT_EQ(autosaveKeySuffix(inner), "-tab2");
}

TEST(ToolStatusFeedTest, ServerRecordsReplaceTheStatusesAndTheCatalogueIsTheBuiltInOne) {
    // Fills the hooks, so it has to run before either of them is called.
    installToolStatusFeed();
    ToolStatusHooks& hooks = toolStatusHooks();
    ASSERT_TRUE(hooks.publish);
    ASSERT_TRUE(hooks.catalogue);
    // Publishes into the process-wide status service, not a local one. The entry "x" holds a
    // number and is skipped, while its neighbours are still taken.
    hooks.publish(nlohmann::ordered_json::parse(
        R"({"tetrawise":{"enabled":true,"maintenance":true},"map-splice":{"hidden":true},"x":3})"));
    EXPECT_FALSE(isToolAvailable(toolStatusService(), "tetrawise"));
    EXPECT_FALSE(isToolAvailable(toolStatusService(), "map-splice"));
    EXPECT_TRUE(toolStatusService().statuses().count("x") == 0) << "a record that is no object";
    // An empty object clears the earlier records, which shows that publishing replaces and does
    // not merge. It also leaves the shared service empty for whatever runs next.
    hooks.publish(nlohmann::ordered_json::object());
    EXPECT_TRUE(toolStatusService().statuses().empty());
    EXPECT_TRUE(isToolAvailable(toolStatusService(), "tetrawise"));

    const auto catalogue = hooks.catalogue();
    ASSERT_EQ(catalogue.size(), 25u);
    EXPECT_EQ(catalogue.front().slug, "measure-primer-easy");
    EXPECT_EQ(catalogue.front().title, "মৌজা ম্যাপ পরিমাপ (সহজ)");
    EXPECT_EQ(catalogue.back().slug, "surveyor-memo");
}

int main(int argc, char** argv) {
    // Qt needs the application object before the first QWidget is built. It stays alive until the
    // tests have finished, because it is a local of main.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
