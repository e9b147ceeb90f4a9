// Each calculator (with the surveyor memo, the quadrilateral, land measurement,
// map-on-satellite, hand sketch, rescaler, Map Splice and Print Desk tools) opens from its catalogue tile as a tool page holding
// its own screen, and closes again without leaving anything behind: the screen's state is torn
// down with the page.
#include <QPointer>

#include "calculators/area/install_area_calculator.h"
#include "calculators/converter/install_land_unit_converter.h"
#include "calculators/formula/install_land_formula.h"
#include "calculators/hissa/install_hissa.h"
#include "calculators/inheritance/install_inheritance.h"
#include "calculators/khatian/install_khatian.h"
#include "calculators/proportion/install_proportion_calculator.h"
#include "calculators/shares/install_shares.h"
#include "framework/screen.h"
#include "maps/georef/install_georef.h"
#include "memo/install_memo.h"
#include "shell/launcher/tool_route_page.h"
#include "shell/registry/tool_catalog.h"
#include "tests/app/shell/launcher/launcher_test_support.h"
#include "tools/hand_sketch/editor/install_hand_sketch.h"
#include "tools/land_measurement/install_land_measure.h"
#include "tools/map_splice/install_map_splice.h"
#include "tools/print_desk/screen/install_print_desk.h"
#include "tools/rescaler/install_rescaler.h"
#include "tools/tetrawise/screens/install_tetrawise.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

const char* const kCalculatorSlugs[] = {
    "area-calculator",  "land-unit-converter", "ratio-calculator",   "land-formula",
    "ana-gonda",        "dag-portion",         "hissa-calculator",   "tofasil-division",
    "inheritance-muslim", "inheritance-hindu", "khotian-bisleshon", "surveyor-memo", "tetrawise",
    "land-measurement", "mouza-map-on-google-map", "hand-sketch-to-digital-report",
    "comparative-rescaler", "map-splice", "print-desk-v2",
};

void installAllCalculators() {
    static const bool installed = [] {
        installAreaCalculator();
        installLandUnitConverter();
        installProportionCalculator();
        installLandFormula();
        calc::installShares();
        installHissa();
        installInheritance();
        installKhatianAnalysis();
        installSurveyorMemo();
        installTetrawise();
        installLandMeasure();
        installGeoref();
        installHandSketch();
        installRescaler();
        installMapSplice();
        installPrintDesk();
        return true;
    }();
    (void)installed;
}

}  // namespace

class CalculatorsOpenTest : public LauncherFixture,
                            public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        installAllCalculators();
        // The app's own registry, with the calculators' screens in it.
        setLauncherToolRegistry(&toolRegistry());
    }
};

TEST_P(CalculatorsOpenTest, OpensFromItsTileAsAToolPageAndClosesCleanly) {
    const std::string slug = GetParam();
    ASSERT_TRUE(toolRegistry().builderFor(slug)) << slug << " has no screen";
    const std::optional<ToolCatalogEntry> entry = findCatalogEntry(slug);
    ASSERT_TRUE(entry.has_value());

    ASSERT_TRUE(settle(launchToolFromCatalog(home(), *entry)));
    ASSERT_TRUE(pumpUntil([&] { return find("tool-route-page") != nullptr; }));
    EXPECT_EQ(currentRouteName(), QString::fromStdString("/tool/" + slug));
    QWidget* page = find("tool-route-page");
    EXPECT_NE(dynamic_cast<ToolRoutePage*>(page), nullptr);
    ASSERT_NE(page, nullptr);
    // The tool's own screen, with a live state, stands in the page.
    framework::Screen* found = nullptr;
    for (QWidget* child : page->findChildren<QWidget*>()) {
        if ((found = dynamic_cast<framework::Screen*>(child))) break;
    }
    ASSERT_NE(found, nullptr);
    QPointer<QWidget> screen = found;
    ASSERT_TRUE(pumpUntil([&] { return screen && found->state() && found->state()->mounted(); }));
    settleUi();

    // A tool may open a first-run page over itself (Print Desk's profile setup): going back
    // closes that page first, then the tool.
    ASSERT_TRUE(navigator_->pop());
    for (int extra = 0; extra < 2 && !pumpUntil([&] { return screen.isNull(); }, 1500); ++extra) {
        ASSERT_TRUE(navigator_->pop());
    }
    ASSERT_TRUE(pumpUntil([&] { return screen.isNull(); }));
    EXPECT_EQ(currentRouteName(), QString());
    EXPECT_NE(home(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryCalculator, CalculatorsOpenTest,
                         ::testing::ValuesIn(kCalculatorSlugs),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });
