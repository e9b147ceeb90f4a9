// CAD layouts and viewports: the list read from a small DXF with paper, margins, rotation and
// scale; plot areas, margins and transforms by table; viewport rules; and a layout sheet painted
// through its viewport (a map colour only inside the viewport's pixels).

#include "primer_measure/layouts/cad_layouts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cmath>
#include <functional>
#include <vector>

#include "cad/dxf_reader.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/layouts/layout_sheet_render.h"
#include "storage/core/storage_errors.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

// The path is built from the QM_SOURCE_DIR environment variable, so the tests that read the DXF
// need it set to the source root. When it is unset the path begins at "/tests" and the open check
// below reports the failure.
cad::CadObjectList readFixtureDxf() {
    QFile file(QString::fromUtf8(qgetenv("QM_SOURCE_DIR")) +
               "/tests/app/primer_measure/layouts/layout_sheet.dxf");
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions use a bare return and do
    // not compile in a function that returns a value. After a failed open the code goes on with an
    // empty byte array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes need a named variable: the span passed to readDxf owns nothing and points into
    // this array for the whole call.
    const QByteArray bytes = file.readAll();
    return cad::readDxf(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
}

// A drawing of one layout (handle 1A, paper-space block 1E) with the given plot settings and
// layout keys, the block's entities, and one model line from (0, 0) to (100, 100).
cad::CadDrawing layoutDrawing(const Json& settings, const Json& keys = Json::object(),
                              const Json& entities = Json::array()) {
    // The layout is tied to its block by number: the 0x1E that ends block_header is the handle of
    // the *Paper_Space record below, and the entities added further down name the same 0x1E as
    // their owner.
    Json layout = {{"object", "LAYOUT"},
                   {"handle", Json::array({0, 1, 0x1A})},
                   {"layout_name", "Sheet"},
                   {"block_header", Json::array({5, 1, 0x1E, 0x1E})}};
    // Settings are stored under the "plotsettings." prefix and keys under their bare names, so a
    // value passed in the wrong argument ends up under a name the layout does not use for it.
    for (const auto& [name, value] : settings.items()) layout["plotsettings." + name] = value;
    // Keys are written last and replace the defaults above, which is how a test renames the sheet
    // to "Model" through layout_name. A null Json, which is what a plain {} gives, has no items
    // and adds nothing.
    for (const auto& [key, value] : keys.items()) layout[key] = value;
    // The line is owned by the model block 0x1F, so it must not count as content of the sheet. The
    // "extents of nothing" case depends on that: it expects the bare paper although this line is
    // in the drawing.
    Json objects = Json::array({{{"object", "BLOCK_HEADER"},
                                 {"handle", Json::array({0, 1, 0x1E})},
                                 {"name", "*Paper_Space"}},
                                {{"object", "BLOCK_HEADER"},
                                 {"handle", Json::array({0, 1, 0x1F})},
                                 {"name", "*Model_Space"}},
                                {{"entity", "LINE"},
                                 {"handle", Json::array({0, 1, 0x30})},
                                 {"ownerhandle", Json::array({4, 1, 0x1F, 0x1F})},
                                 {"start", Json::array({0.0, 0.0})},
                                 {"end", Json::array({100.0, 100.0})}},
                                layout});
    // Generated handles start above the fixed ones (0x1A to 0x30). Entities that bring their own
    // handle keep it, so a test that sets one must stay clear of the numbers handed out from 0x50.
    int next = 0x50;
    // Taken by value, because the handle and owner are written into the record while the caller's
    // array is const.
    for (Json entity : entities) {
        if (!entity.contains("handle")) entity["handle"] = Json::array({0, 1, next++});
        // The owner is overwritten even if the record already has one, so whatever is passed in
        // entities is put in the sheet's block, including a record such as a LAYER that is not an
        // entity.
        entity["ownerhandle"] = Json::array({4, 1, 0x1E, 0x1E});
        objects.push_back(entity);
    }
    return cad::buildCadDrawing(Json{{"OBJECTS", objects}});
}

// Builds a viewport record whose paper size is w × h and whose view is viewSize model units high,
// so its scale is h ÷ viewSize: 80 high with a view size of 160 gives 0.5. The id of 2 marks it as
// an ordinary viewport; id 1 would make it the overall one, which viewports() leaves out.
Json viewport(double cx, double cy, double w, double h, double viewSize, Json extra = {}) {
    Json v = {{"entity", "VIEWPORT"},
              {"center", Json::array({cx, cy, 0.0})},
              {"width", w},
              {"height", h},
              {"id", 2},
              {"VIEWCTR", Json::array({0.0, 0.0})},
              {"VIEWSIZE", viewSize}};
    // The default extra is null, not an empty object, hence the check. Entries in extra replace
    // the values set above, so {"id", 1} or {"VIEWSIZE", 0.0} wins over the argument.
    if (extra.is_object()) {
        for (const auto& [key, value] : extra.items()) v[key] = value;
    }
    return v;
}

// Turns a refusal into its message so that tables can compare it with the expected constant. An
// empty string means that nothing was thrown. Another exception type is not caught here and fails
// the test by itself.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const storage::StorageFormatError& e) {
        return e.what();
    }
    return "";
}

// Paper coordinates have y pointing up while QRectF calls its smaller y "top", so y0 is the lower
// edge on paper. A printable area of (5, 6) to (290, 202) therefore has 6 as its bottom margin and
// 210 − 8 as its upper edge.
void expectRect(const QRectF& actual, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(actual.left(), x0, 1e-9);
    EXPECT_NEAR(actual.top(), y0, 1e-9);
    EXPECT_NEAR(actual.right(), x1, 1e-9);
    EXPECT_NEAR(actual.bottom(), y1, 1e-9);
}

TEST(CadLayouts, ListFromDxfWithPaperMarginsRotationAndScale) {
    const cad::CadDrawing drawing = cad::buildCadDrawing(readFixtureDxf());
    const std::vector<CadLayout> layouts = listCadLayouts(drawing);
    // "Model" is never listed; tab order 1 comes before tab order 2 whatever the record order.
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].name, "Empty sheet");
    EXPECT_EQ(layouts[1].name, "Site plan");
    // The handle is the decimal text of the number, not hexadecimal, and it is the key by which
    // renderLayoutSheet finds the sheet in the tests below.
    EXPECT_EQ(layouts[1].handle, "26");  // 0x1A

    // 420 × 297 mm turned a quarter: paper 297 × 420; margins l1 b2 r3 t4 move round one side.
    const CadLayout& turned = layouts[0];
    // A layout whose block holds no entities is still listed.
    EXPECT_TRUE(turned.blockEntities.empty());
    EXPECT_EQ(turned.paperSizeMm(), QSizeF(297, 420));
    EXPECT_EQ(turned.paperUnitDivisor(), 1.0);
    expectRect(turned.printableArea(), 4, 1, 297 - 2, 420 - 3);

    // 297 × 210 mm, margins l5 b6 r7 t8, scale 1 : 1, the whole paper plotted from the margin.
    const CadLayout& site = layouts[1];
    EXPECT_EQ(site.paperSizeMm(), QSizeF(297, 210));
    expectRect(site.printableArea(), 5, 6, 290, 202);
    expectRect(site.plotArea(), 0, 0, 297, 210);
    // The plot area starts at (0, 0) but is placed on the printable corner (5, 6), so each paper
    // point moves by the left and bottom margins: 10 + 5 and 20 + 6.
    EXPECT_EQ(site.plotTransform().map(QPointF(10, 20)), QPointF(15, 26));
    ASSERT_EQ(site.blockEntities.size(), 2u);
    const std::vector<CadViewport> views = site.viewports();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0].isOn());
    // Scale 80 ÷ 160: the view centre (50, 50) sits on the viewport centre (148.5, 105).
    const QTransform toPaper = views[0].modelToPaper();
    EXPECT_EQ(toPaper.map(QPointF(50, 50)), QPointF(148.5, 105));
    // 50 model units to the right of the view centre become 25 mm: 148.5 + 50 × 0.5 = 173.5.
    EXPECT_EQ(toPaper.map(QPointF(100, 50)), QPointF(173.5, 105));
    EXPECT_NO_THROW(site.validate());
}

TEST(CadLayouts, DrawingWithoutLayoutsAndNamesOfModel) {
    EXPECT_TRUE(listCadLayouts(cad::buildCadDrawing(Json{{"OBJECTS", Json::array()}})).empty());
    // The name is compared without regard to case, so all three spellings are left out of the
    // list.
    for (const char* name : {"Model", "MODEL", "model"}) {
        cad::CadDrawing drawing = layoutDrawing(Json::object(), {{"layout_name", name}});
        EXPECT_TRUE(listCadLayouts(drawing).empty()) << name;
    }
    const cad::CadDrawing one = layoutDrawing(Json::object());
    EXPECT_EQ(failureOf([&] { findCadLayout(one, "99"); }), kLayoutNotFound);
}

TEST(CadLayouts, PlotAreaByPlotType) {
    const Json corner = Json::array({10.0, 20.0});
    const Json far = Json::array({110.0, 70.0});
    // Its 40 × 40 box round (300, 300) reaches from 280 to 320, which is where the far corner
    // (320, 320) of the "extents from block" case comes from. The near corner (5, 6) comes from
    // the line.
    const Json offViewport = viewport(300, 300, 40, 40, 40, {{"on_off", 0}});
    // The view is 160 high and 160 × 100 ÷ 80 = 200 wide round (7, 9), so the "display" case
    // expects (−93, −71) to (107, 89).
    const Json overall =
        viewport(50, 40, 100, 80, 160, {{"id", 1}, {"VIEWCTR", Json::array({7.0, 9.0})}});
    // Either error or area is checked: with a message set, the area is not looked at. Keys and
    // entities left as {} are null and are turned into an empty object or array in the loop.
    struct Case {
        const char* name;
        Json settings;
        Json keys;
        Json entities;
        std::string error;
        QRectF area;
    };
    // The first window gives its corners the wrong way round and must still come out with positive
    // width and height. A missing paper width or height falls back separately, to 210 and 297 mm:
    // "extents of nothing" gives neither, and "layout" gives only the width, so its area is 420 ×
    // 297.
    const std::vector<Case> cases = {
        {"window",
         {{"plot_type", 4}, {"plot_window_ll", far}, {"plot_window_ur", corner}},
         {},
         {},
         "",
         QRectF(QPointF(10, 20), QPointF(110, 70))},
        {"window missing a corner",
         {{"plot_type", 4}, {"plot_window_ll", corner}},
         {},
         {},
         kLayoutBadWindow,
         {}},
        {"window 1e15 wide",
         {{"plot_type", 4},
          {"plot_window_ll", corner},
          {"plot_window_ur", Json::array({1e15 + 10, 70.0})}},
         {},
         {},
         kLayoutBadWindow,
         {}},
        {"limits",
         {{"plot_type", 2}},
         {{"LIMMIN", corner}, {"LIMMAX", far}},
         {},
         "",
         QRectF(QPointF(10, 20), QPointF(110, 70))},
        // Unusable limits print the paper; the extents are not tried.
        {"limits flat",
         {{"plot_type", 2}, {"paper_width", 254.0}, {"paper_height", 127.0}},
         {{"LIMMIN", corner},
          {"LIMMAX", Json::array({50.0, 20.0})},
          {"EXTMIN", corner},
          {"EXTMAX", far}},
         {},
         "",
         QRectF(0, 0, 10, 5)},
        {"named view", {{"plot_type", 3}}, {}, {}, kLayoutNamedView, {}},
        // Display: the overall viewport's view, VIEWSIZE high, as wide as its paper proportion.
        {"display",
         {{"plot_type", 0}},
         {},
         Json::array({overall}),
         "",
         QRectF(7 - 100, 9 - 80, 200, 160)},
        {"display falls to extents",
         {{"plot_type", 0}},
         {{"EXTMIN", corner}, {"EXTMAX", far}},
         {},
         "",
         QRectF(QPointF(10, 20), QPointF(110, 70))},
        // Extents fall back to the block's box: an off viewport's corners still count.
        {"extents from block",
         {{"plot_type", 1}},
         {},
         Json::array({{{"entity", "LINE"},
                       {"start", Json::array({5.0, 6.0})},
                       {"end", Json::array({50.0, 60.0})}},
                      offViewport}),
         "",
         QRectF(QPointF(5, 6), QPointF(320, 320))},
        {"extents of nothing",
         {{"plot_type", 1}, {"plot_paper_unit", 1}},
         {},
         {},
         "",
         QRectF(0, 0, 210, 297)},
        {"layout",
         {{"plot_type", 5}, {"plot_paper_unit", 1}, {"paper_width", 420.0}},
         {},
         {},
         "",
         QRectF(0, 0, 420, 297)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cad::CadDrawing drawing =
            layoutDrawing(c.settings, c.keys.is_object() ? c.keys : Json::object(),
                          c.entities.is_array() ? c.entities : Json::array());
        const std::vector<CadLayout> layouts = listCadLayouts(drawing);
        ASSERT_EQ(layouts.size(), 1u);
        if (!c.error.empty()) {
            // The same message must come from both calls: validate() has to report a bad plot area
            // up front, before anything is painted.
            EXPECT_EQ(failureOf([&] { layouts[0].plotArea(); }), c.error);
            EXPECT_EQ(failureOf([&] { layouts[0].validate(); }), c.error);
            continue;
        }
        const QRectF area = layouts[0].plotArea();
        expectRect(area, c.area.left(), c.area.top(), c.area.right(), c.area.bottom());
    }
}

TEST(CadLayouts, RotationTurnsPaperAndMargins) {
    // Margins l1 b2 r3 t4 in millimetres on 400 × 300 mm.
    struct Case {
        int mode;
        QSizeF paper;
        double left, bottom, right, top;
    };
    // Four different margins show where each side goes. In mode 1 the old top (4) becomes the
    // left, left (1) the bottom, bottom (2) the right and right (3) the top, so the printable area
    // runs from (4, 1) to (298, 397). Mode 3 turns the other way, and mode 2 swaps opposite sides.
    const std::vector<Case> cases = {{0, {400, 300}, 1, 2, 3, 4},
                                     {1, {300, 400}, 4, 1, 2, 3},
                                     {2, {400, 300}, 3, 4, 1, 2},
                                     {3, {300, 400}, 2, 3, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const cad::CadDrawing drawing = layoutDrawing({{"plot_paper_unit", 1},
                                                       {"paper_width", 400.0},
                                                       {"paper_height", 300.0},
                                                       {"left_margin", 1.0},
                                                       {"bottom_margin", 2.0},
                                                       {"right_margin", 3.0},
                                                       {"top_margin", 4.0},
                                                       {"plot_rotation_mode", c.mode}});
        const CadLayout layout = listCadLayouts(drawing).at(0);
        EXPECT_EQ(layout.paperSizeMm(), c.paper);
        expectRect(layout.printableArea(), c.left, c.bottom, c.paper.width() - c.right,
                   c.paper.height() - c.top);
    }
    // In inches (plot paper unit 0) the sheet, margins and origin are divided by 25.4.
    const cad::CadDrawing inches = layoutDrawing({{"paper_width", 254.0},
                                                  {"paper_height", 127.0},
                                                  {"left_margin", 25.4},
                                                  {"plot_origin", Json::array({50.8, 0.0})}});
    // No plot_paper_unit is given, so inches apply. The stored sizes stay in millimetres and
    // sheetSize() is the divided value: 254 ÷ 25.4 = 10 by 127 ÷ 25.4 = 5.
    const CadLayout layout = listCadLayouts(inches).at(0);
    EXPECT_EQ(layout.sheetSize(), QSizeF(10, 5));
    EXPECT_NEAR(layout.printableArea().left(), 1, 1e-12);
    // Paper (0, 0) lands on the printable corner moved by the origin: 1 + 2 inches.
    EXPECT_NEAR(layout.plotTransform().map(QPointF(0, 0)).x(), 3, 1e-12);
}

TEST(CadLayouts, PlotScaleFitCentredStandardAndCustom) {
    // A 100 × 50 window on a 200 × 200 mm printable sheet.
    const Json window = {{"plot_type", 4},
                         {"plot_paper_unit", 1},
                         {"paper_width", 200.0},
                         {"paper_height", 200.0},
                         {"plot_window_ll", Json::array({0.0, 0.0})},
                         {"plot_window_ur", Json::array({100.0, 50.0})}};
    struct Case {
        const char* name;
        Json extra;
        QPointF origin;  // where paper (0, 0) lands
        QPointF corner;  // where paper (100, 50) lands
        std::string error;
    };
    // Flag 16 selects the standard scale, which means fit when no scale type is given; without it
    // the ratio paper_units ÷ drawing_units applies. Flag 4 adds the centring. The 3:1 case
    // reaches 300 on a 200 mm sheet, so a plot larger than the paper is accepted. In the last case
    // 200 − 150 − 60 leaves −10 mm of printable width, which is refused even without fit.
    const std::vector<Case> cases = {
        // Fit: the tighter direction (width) fills 200, centred up and down: (200 − 100) ÷ 2.
        {"fit centred", {{"plot_flags", 16 | 4}}, {0, 50}, {200, 150}, ""},
        {"fit", {{"plot_flags", 16}}, {0, 0}, {200, 100}, ""},
        {"standard 1:2",
         {{"plot_flags", 16}, {"std_scale_type", 16}, {"std_scale_factor", 0.5}},
         {0, 0},
         {50, 25},
         ""},
        {"custom 3:1", {{"paper_units", 3.0}, {"drawing_units", 1.0}}, {0, 0}, {300, 150}, ""},
        {"zero scale", {{"paper_units", 0.0}}, {}, {}, kLayoutBadScale},
        {"margins eat the sheet",
         {{"left_margin", 150.0}, {"right_margin", 60.0}},
         {},
         {},
         kLayoutBadScale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json settings = window;
        for (const auto& [key, value] : c.extra.items()) settings[key] = value;
        const cad::CadDrawing drawing = layoutDrawing(settings);
        const CadLayout layout = listCadLayouts(drawing).at(0);
        if (!c.error.empty()) {
            EXPECT_EQ(failureOf([&] { layout.plotTransform(); }), c.error);
            continue;
        }
        const QTransform t = layout.plotTransform();
        EXPECT_NEAR(t.map(QPointF(0, 0)).x(), c.origin.x(), 1e-9);
        EXPECT_NEAR(t.map(QPointF(0, 0)).y(), c.origin.y(), 1e-9);
        EXPECT_NEAR(t.map(QPointF(100, 50)).x(), c.corner.x(), 1e-9);
        EXPECT_NEAR(t.map(QPointF(100, 50)).y(), c.corner.y(), 1e-9);
    }
    // A quarter turn: the window stands up, 50 wide and 100 high, from the printable corner.
    Json turned = window;
    // With a quarter turn a point (x, y) lands on (50 − y, x), where 50 is the window's height.
    // The shift by 50 keeps the turned window on the positive side of the printable corner.
    turned["plot_rotation_mode"] = 1;
    const cad::CadDrawing turnedDrawing = layoutDrawing(turned);
    const QTransform t = listCadLayouts(turnedDrawing).at(0).plotTransform();
    EXPECT_NEAR(t.map(QPointF(0, 0)).x(), 50, 1e-9);
    EXPECT_NEAR(t.map(QPointF(0, 0)).y(), 0, 1e-9);
    EXPECT_NEAR(t.map(QPointF(100, 50)).x(), 0, 1e-9);
    EXPECT_NEAR(t.map(QPointF(100, 50)).y(), 100, 1e-9);
}

TEST(CadLayouts, OverallViewportAndValidation) {
    const Json active = Json::array({5, 1, 0x70, 0x70});
    // The view centre equals the paper centre and the view size equals the height, so this
    // viewport maps paper to itself at scale 1. That is what "plain" means in the table below.
    const Json plain = viewport(50, 40, 100, 80, 80, {{"VIEWCTR", Json::array({50.0, 40.0})}});
    struct Overall {
        const char* name;
        Json entity;
        bool overall;
    };
    Json withoutId = plain;
    // Without an id the other rule decides: the viewport is the overall one if it is the layout's
    // active viewport (0x70) and is plain. The two variants below each break one of these
    // conditions.
    withoutId.erase("id");
    withoutId["handle"] = Json::array({0, 1, 0x70});
    Json twistedWithoutId = withoutId;
    twistedWithoutId["VIEWTWIST"] = 0.1;
    Json otherHandle = withoutId;
    otherHandle["handle"] = Json::array({0, 1, 0x71});
    const std::vector<Overall> overall = {
        {"id 1", viewport(0, 0, 1, 1, 1, {{"id", 1}}), true},
        {"id 2 even if plain and active",
         [&] {
             // Even a stated id of 2 settles the matter, although this record would pass as
             // overall on its handle and view.
             Json v = withoutId;
             v["id"] = 2;
             return v;
         }(),
         false},
        {"no id, active and plain", withoutId, true},
        {"no id, active but twisted", twistedWithoutId, false},
        {"no id, plain but not active", otherHandle, false},
    };
    for (const Overall& c : overall) {
        SCOPED_TRACE(c.name);
        const cad::CadDrawing drawing =
            layoutDrawing(Json::object(), {{"active_viewport", active}}, Json::array({c.entity}));
        const CadLayout layout = listCadLayouts(drawing).at(0);
        EXPECT_EQ(isOverallViewport(layout, *layout.blockEntities.at(0)), c.overall);
        // The overall viewport stands for the sheet itself, so viewports() must drop exactly what
        // isOverallViewport() accepts.
        EXPECT_EQ(layout.viewports().size(), c.overall ? 0u : 1u);
    }

    struct Check {
        const char* name;
        Json extra;
        std::string error;
    };
    // A missing VIEWDIR counts as the top view, but a present one must have three components and
    // point straight up z. A clip handle of 0 means no clipping. A viewport that is off, by on_off
    // or by the status flag, is not checked at all, so its tilt or zero view size does no harm.
    const std::vector<Check> checks = {
        {"top view without VIEWDIR", {}, ""},
        {"looking down -z", {{"VIEWDIR", Json::array({0.0, 0.0, -1.0})}}, kLayoutBadViewport},
        {"tilted", {{"VIEWDIR", Json::array({0.1, 0.0, 1.0})}}, kLayoutBadViewport},
        {"short VIEWDIR", {{"VIEWDIR", Json::array({0.0, 0.0})}}, kLayoutBadViewport},
        {"clip key 0", {{"clip_boundary", Json::array({5, 0, 0, 0})}}, ""},
        {"clipped", {{"clip_boundary", Json::array({5, 1, 0x42, 0x42})}}, kLayoutBadViewport},
        {"no view size", {{"VIEWSIZE", 0.0}}, kViewportBadSize},
        {"no width", {{"width", 0.0}}, kViewportBadSize},
        {"off and tilted", {{"on_off", 0}, {"VIEWDIR", Json::array({1.0, 0.0, 0.0})}}, ""},
        {"off by status flag", {{"status_flag", 0x20000}, {"VIEWSIZE", 0.0}}, ""},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.name);
        Json v = viewport(50, 40, 100, 80, 80);
        // The first case leaves extra null; items() of a null Json is empty, so the helper's
        // viewport is tested unchanged.
        for (const auto& [key, value] : c.extra.items()) v[key] = value;
        const cad::CadDrawing drawing = layoutDrawing(Json::object(), {}, Json::array({v}));
        const CadLayout layout = listCadLayouts(drawing).at(0);
        EXPECT_EQ(failureOf([&] { layout.validate(); }), c.error);
    }
    // Paper size is checked first.
    const cad::CadDrawing noPaper = layoutDrawing(
        {{"paper_width", 0.0}}, {}, Json::array({viewport(0, 0, 1, 1, 1, {{"VIEWSIZE", 0.0}})}));
    // Paper and viewport are both unusable here, so the message shows which check ran first. A
    // stated width of 0 is refused, unlike a missing one, which takes the default.
    EXPECT_EQ(failureOf([&] { listCadLayouts(noPaper).at(0).validate(); }), kLayoutBadPaper);
}

TEST(CadLayouts, TwistedViewportAndItsPageWindow) {
    // Scale 1, twist 90°, target (10, 0): model (11, 0) lands one unit below the paper centre.
    const Json v = viewport(
        100, 100, 40, 20, 20,
        {{"VIEWTWIST", std::acos(-1.0) / 2}, {"view_target", Json::array({10.0, 0.0, 0.0})}});
    const cad::CadDrawing drawing = layoutDrawing(Json::object(), {}, Json::array({v}));
    const CadViewport view = listCadLayouts(drawing).at(0).viewports().at(0);
    const QPointF p = view.modelToPaper().map(QPointF(11, 0));
    EXPECT_NEAR(p.x(), 100, 1e-9);
    EXPECT_NEAR(p.y(), 99, 1e-9);
    // The 40 × 20 paper rectangle covers model x 0..20 (its height turned) and y −20..20; the
    // page puts the reference rectangle's left and bottom 40 units in.
    const cad::CadRect r{0, 0, 100, 100};
    // Page y points down and is measured from the reference rectangle's upper edge: page y = 100 −
    // y + 40. Model y 20 thus becomes the window's top at 120, and −20 its bottom at 160.
    const QRectF window = view.pageWindow(r);
    EXPECT_NEAR(window.left(), 0 - 0 + 40, 1e-9);
    EXPECT_NEAR(window.right(), 20 - 0 + 40, 1e-9);
    EXPECT_NEAR(window.top(), 100 - 20 + 40, 1e-9);
    EXPECT_NEAR(window.bottom(), 100 + 20 + 40, 1e-9);
}

TEST(CadLayoutSheet, PaintedThroughItsViewportOnly) {
    testing::ensureApp();
    // The DXF's "Site plan": 297 × 210 mm, viewport centred at (148.5, 105), 100 × 80 mm,
    // printable from (5, 6); at 594 pixels the sheet has 2 pixels per millimetre.
    const cad::CadDrawing drawing = cad::buildCadDrawing(readFixtureDxf());
    MeasureDocument document;
    document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    document.projectMap["cadDrawing"] = drawing.toJson();
    // A red map layer far larger than any viewport window.
    MeasureMapLayer map;
    // The small image is stretched over 10000 × 10000 units, so the viewport window lies wholly
    // inside one flat colour and every pixel in it can be compared exactly.
    map.image = QImage(8, 8, QImage::Format_ARGB32);
    map.image.fill(Qt::red);
    map.x = -5000;
    map.y = -5000;
    map.drawWidth = 10000;
    map.drawHeight = 10000;
    const std::vector<MeasureMapLayer> layers{map};

    std::vector<Json> underlays;
    LayoutSheetServices services;
    // Returning nullopt leaves the CAD model unpainted, so no line covers the red that is counted
    // below. The call is still recorded, and one viewport must ask for one underlay.
    services.cadUnderlay = [&](const Json& stored) -> std::optional<MeasureCadUnderlay> {
        underlays.push_back(stored);
        return std::nullopt;
    };
    const QImage image = renderLayoutSheet(document, layers, "26", 594, services);
    ASSERT_EQ(image.size(), QSize(594, 420));
    EXPECT_EQ(underlays.size(), 1u);

    // The viewport on the sheet: x 98.5 + 5 .. 198.5 + 5, y 65 + 6 .. 145 + 6 (y up).
    const QRect inside(QPoint(std::lround(2 * 103.5) + 2, std::lround(2 * (210 - 151)) + 2),
                       QPoint(std::lround(2 * 203.5) - 3, std::lround(2 * (210 - 71)) - 3));
    // Built from two points, a QRect includes both corners: here (209, 120) to (404, 275), which
    // is 196 × 156 pixels.
    int red = 0, stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A pixel inside must be exactly red, and one more than 3 pixels outside must not be.
            // The ring between the two is ignored, since rounding and blending at the clip edge
            // may go either way.
            const bool isRed = image.pixelColor(x, y) == QColor(Qt::red);
            if (inside.contains(x, y)) {
                red += isRed ? 1 : 0;
            } else if (isRed && !inside.adjusted(-3, -3, 3, 3).contains(x, y)) {
                ++stray;
            }
        }
    }
    EXPECT_EQ(red, inside.width() * inside.height());
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));

    EXPECT_EQ(failureOf([&] { renderLayoutSheet(document, layers, "99", 100, services); }),
              kLayoutNotFound);
}

// Counts any pixel with a channel below 200 as ink, so colours count as well as black. The caller
// must keep the whole square inside the image, because the coordinates are not clamped.
bool inkNear(const QImage& image, int x, int y, int radius = 2) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QColor c = image.pixelColor(x + dx, y + dy);
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200) return true;
        }
    }
    return false;
}

TEST(CadLayoutSheet, CadModelAndPaperEntitiesWithTheModelsPainter) {
    testing::ensureApp();
    const cad::CadDrawing drawing = cad::buildCadDrawing(readFixtureDxf());
    MeasureDocument document;
    document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    Json stored = drawing.toJson();
    // inkNear looks for dark pixels, so this test depends on a light background.
    stored["darkBackground"] = false;
    document.projectMap["cadDrawing"] = stored;
    const QImage image = renderLayoutSheet(document, {}, "26", 594);
    ASSERT_EQ(image.size(), QSize(594, 420));
    // The model square (0..100) at half scale: sheet x 128.5..178.5, y 86..136 (2 px per mm).
    EXPECT_TRUE(inkNear(image, 257, 2 * (210 - 111)));
    EXPECT_TRUE(inkNear(image, 357, 2 * (210 - 111)));
    // The first two probes sit on the square's left and right sides at mid-height (105 + 6 = 111
    // mm). This one is its middle, with a wider radius, and shows that the square is an outline
    // and not a filled area.
    EXPECT_FALSE(inkNear(image, 307, 2 * (210 - 111), 6));
    // The paper-space title line from (10, 10) to (200, 10) mm, moved by the (5, 6) margin.
    EXPECT_TRUE(inkNear(image, 2 * 110, 2 * (210 - 16)));
    // 14 mm above the title line, still below the viewport, the paper must be blank.
    EXPECT_FALSE(inkNear(image, 2 * 110, 2 * (210 - 30), 4));
}

TEST(CadLayoutSheet, FrozenLayersHiddenForTheirViewportOnly) {
    testing::ensureApp();
    const Json layer = {
        {"object", "LAYER"}, {"handle", Json::array({0, 1, 0x90})}, {"name", "TREES"}};
    // The layer is frozen by handle: 0x90 refers to the TREES record. The viewport on the left is
    // listed first, so its underlay request is the first one seen.
    Json frozen = viewport(50, 50, 40, 40, 40);
    frozen["frozen_layers"] = Json::array({Json::array({5, 1, 0x90, 0x90})});
    cad::CadDrawing drawing = layoutDrawing(
        {{"plot_paper_unit", 1}}, {}, Json::array({frozen, viewport(150, 50, 40, 40, 40), layer}));
    MeasureDocument document;
    document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    document.projectMap["cadDrawing"] = drawing.toJson();
    std::vector<Json> seen;
    LayoutSheetServices services;
    // The freeze reaches the underlay through the visibility map of the drawing handed to it, so
    // that map is what gets recorded for each viewport.
    services.cadUnderlay = [&](const Json& stored) -> std::optional<MeasureCadUnderlay> {
        seen.push_back(stored.value("visibility", Json::object()));
        return std::nullopt;
    };
    int paperEntities = 0;
    services.paintPaperEntity = [&](QPainter&, const cad::CadDrawing&, const Json& record, double) {
        // Viewports are painted as windows on the model and must not reach the painter of paper
        // entities as well.
        EXPECT_NE(record.value("entity", ""), "VIEWPORT");
        ++paperEntities;
    };
    renderLayoutSheet(document, {}, "26", 200, services);
    ASSERT_EQ(seen.size(), 2u);
    // With true as the default, a missing entry counts as visible. The first viewport therefore
    // needs an explicit false, while the second may simply have no entry.
    EXPECT_EQ(seen[0].value("TREES", true), false);
    EXPECT_EQ(seen[1].value("TREES", true), true);
    // The layer record is not an entity; nothing but viewports belongs to the block here.
    EXPECT_EQ(paperEntities, 0);
    // The drawing's own visibility map is untouched.
    EXPECT_FALSE(document.projectMap["cadDrawing"]["visibility"].contains("TREES"));
}

}  // namespace
}  // namespace quillmark::primer
