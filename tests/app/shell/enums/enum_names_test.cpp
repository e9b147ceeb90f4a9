// The vocabulary of enumerations: every name, every value name, their order and their text forms.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/enums/all_enums.h"
#include "tests/app/shell/enums/enum_catalogue.h"

namespace quillmark {
namespace {

// One row of the reference table below: an enumeration's registered name and the names of its
// values, where the index in the list is the value's position. The views point at string literals,
// which live as long as the program, so the rows own no text.
struct ExpectedEnum {
    std::string_view name;
    // In declaration order; an empty name marks a value that never occurs, whose name is ours.
    std::vector<std::string_view> values;
};

// The enumerations and their values exactly as the product names them, in the order of the
// subsystems that own them.
const std::vector<ExpectedEnum> kExpected = {
    {"AppWindowClass", {"compact", "medium", "expanded", "large"}},
    {"MotionPreference", {"automatic", "full", "light", "off"}},
    {"MotionLevel", {"full", "light", "off"}},
    {"DigitStyle", {"bengali", "english"}},
    {"TextScalePref", {"normal", "large", "xlarge"}},
    {"PressMode", {"normal", "precision"}},
    {"AppOs", {"", "windows"}},
    {"TitleBarButton", {"minimize", "maximize", "close"}},
    {"HomeTab", {"all", "pinned", "tutorials"}},
    {"ToolStatusBadge", {"maintenance", "adminOnly", "isNew"}},
    {"DockGlyphKind", {"home", "tools", "search", "tabs", "services", "profile"}},
    {"_CheckState", {"idle", "checking", "upToDate", "failed"}},
    {"SaveLocationKind", {"downloads", "folder"}},
    {"_Choice", {"later", "pick", "keep"}},
    {"SaveOpenResult", {"folder", "downloads", "file", "none"}},
    {"SaveProjectStatus", {"saved", "noContent", "emptyName", "storageError"}},
    {"RenameProjectStatus", {"renamed", "notFound", "emptyName", "duplicate", "storageError"}},
    {"_Auth", {"none", "optional", "required"}},
    {"GoogleDesktopFailure",
     {"notConfigured", "loopbackUnavailable", "browserUnavailable", "cancelled", "timedOut",
      "stateMismatch", "denied", "providerError", "exchangeFailed", "serverLogin"}},
    {"GoogleDesktopStage", {"starting", "waitingForBrowser", "finishing", "done"}},
    {"MeasureDefaultsState", {"existing", "pending", "seeded", "reset"}},
    {"MapStorageClear", {"cleared", "tooSoon"}},
    {"PasswordStrength", {"weak", "fair", "strong"}},
    {"AuthNoticeKind", {"error", "info", "success"}},
    {"MapQuality", {"full", "fast"}},
    {"VectorPdfFont", {"regular", "bold", "symbols"}},
    {"GoogleTileMapType", {"satellite", "hybrid"}},
    {"GoogleTilesProblem",
     {"notConfigured", "forbidden", "quota", "dailyQuota", "network", "server"}},
    {"MapProvider", {"google", "arcgis", "none"}},
    {"MapSurfaceKind", {"", "slippyMap"}},
    {"_Phase", {"landing", "loading", "local", "map"}},
    {"GeorefMode", {"match", "style"}},
    {"SurveyLayout", {"pnezd", "penzd", "nez", "enz", "latLon"}},
    {"SurveyUnit", {"meter", "foot"}},
    {"FreeformWorkflow", {"start", "drawing", "inputting", "calculating", "result", "partition"}},
    {"AreaUnit", {"decimal", "sqft", "katha", "bigha", "acre", "hectare"}},
    {"LengthInputUnit", {"ftin", "ft", "link", "m"}},
    {"InputKind",
     {"side", "diag", "angle", "curve", "curveStation", "tiePrev", "tieNext", "tieLine"}},
    {"MeasurementMethod", {"diagonal", "angle", "tieLine", "brahmagupta", "average"}},
    {"DiagonalEntryMode", {"manual", "pattern"}},
    {"MeasurementPhase",
     {"boundary", "quadFormulaChoice", "quadMethod", "sections", "sectionDraft", "measurement"}},
    {"GateStatus",
     {"ready", "boundaryMissing", "quadFormulaChoice", "quadMethod", "sections", "manualDraft",
      "tieLinePatternNotConfirmed", "diagonalPatternNotSelected", "manualDiagonalsIncomplete",
      "formulaPatternNotSelected", "manualSectionsIncomplete", "inputsMissing",
      "invalidQuadrilateral", "invalidHybridQuadrilateral"}},
    {"CalculationFailure",
     {"none", "gate", "manualFormulaShapeMismatch", "angleShapeMismatch", "triangleMismatch",
      "angleNotConverged"}},
    {"TieLineError", {"incomplete", "noTriangle", "markTooFar"}},
    {"CurveType", {"arc", "parabolic"}},
    {"CurveMeasurementMode", {"midpoint", "skewed"}},
    {"CurveOperation", {"add", "subtract"}},
    {"CurvePart", {"chord", "height", "radius", "area"}},
    {"FfInputKind", {"ftIn", "single", "text"}},
    {"AnnotationScaleMode", {"world", "fixed"}},
    {"CanvasState", {"drawing", "inputting", "result", "", "partition"}},
    {"DimensionRefKind", {"mainVertex", "mainEdge", "subVertex", "subEdge"}},
    {"VertexAngleSide", {"previous", "next"}},
    {"VertexAngleBlocked", {"mainCorner", "boundaryAngle"}},
    {"MagnetTarget", {"close", "own", "mouza", "cad", "survey", "mid", "edge"}},
    {"ManualDiagonalOutcome", {"added", "adjacent", "invalid", "duplicate"}},
    {"SubedgeEnd", {"p1", "p2"}},
    {"DragClaim", {"none", "claimed"}},
    {"FreeformGesture", {"idle", "pending", "pan", "toolDrag", "pinch", "done"}},
    {"FreeformDragTarget",
     {"none", "textMove", "textResize", "textRotate", "dimP1", "dimP2", "dimOffset", "cadVertex"}},
    {"PanelSlot", {"top", "bottom", "overlay"}},
    {"DockTone", {"normal", "primary"}},
    {"AreaFixMode", {"offset", "length"}},
    {"AreaLengthFailure", {"edge", "short", "parallel", "length", "shape", "boundary"}},
    {"AreaFixStatus", {"success", "approximate", "alreadyAtTarget", "failed", "ignored"}},
    {"EdgeEndpointMode", {"start", "end", "both"}},
    {"AutoAllocationMode", {"equal", "amount", "percent"}},
    {"AutoPickPurpose", {"subplot", "start", "frontage", "road", "line"}},
    {"RoadType", {"public", "highway", "lane", "other"}},
    {"RoadLocation", {"inside", "outside"}},
    {"RoadWidthMode", {"symbolic", "exact"}},
    {"CalPhase", {"pickFirst", "pickSecond", "readyDistance", "enterDistance", "result"}},
    {"SetupStage", {"loading", "ready", "failed", "scale"}},
    {"SurveyOrderMode", {"file", "around", "hull", "manual"}},
    {"CadShapeKind", {"boundary", "plot", "road"}},
    {"AcadAlign", {"left", "center", "right"}},
    {"ToastKind", {"info", "success", "error"}},
    {"MeasureMode",
     {"cadText",  "modelWindow", "mapPlace",  "mapMove",   "paste",          "pan",
      "draw",     "point",       "line",      "dimension", "totalDimension", "marker",
      "circle",   "text",        "select",    "move",      "calibration",    "cut",
      "mapAlign", "symbol",      "basePoint", "bend"}},
    {"PlotSheetAction",
     {"sides", "area", "number", "hideAll", "road", "renumber", "hatch", "divide", "edit",
      "labelSize", "delete"}},
    {"PlotExportKind", {"dxf", "coordinates"}},
    {"EasySurveyPlotTap", {"added", "close", "duplicate", "miss"}},
    {"SliceDirection", {"l2r", "r2l", "t2b", "b2t"}},
    {"EasyBtnKind", {"p", "s", "v", "d"}},
    {"EasyGeoFix", {"ok", "serviceOff", "denied", "failed"}},
    {"LmPhase", {"drawing", "input", "result"}},
    {"LmTool", {"draw", "move", "curve"}},
    {"LmStrategy", {"diagonal", "angle", "unknown", "brahmagupta", "average"}},
    {"LmEntry", {"manual", "pattern"}},
    {"LmFieldKind", {"side", "curve", "angle", "tiePrev", "tieNext", "tieLine", "diagonal"}},
    {"LmStepKind", {"header", "text", "offset", "quad", "triangle", "curve", "total"}},
    {"LmPropMetric", {"pct", "shatak", "equal"}},
    {"_Act", {"none", "pan", "tap", "dragPoint", "dragCurve", "pressDiagonal", "pinch"}},
    {"DivisionReportStage", {"setup", "fields", "result"}},
    {"TwShareMode", {"equal", "ratio", "percent", "area"}},
    {"TwCutMode", {"rails", "parallel", "perpendicular", "corner", "angle", "sideLength"}},
    {"TwRoadMode", {"none", "side", "between"}},
    {"PdPaper", {"a4", "a3", "a2", "a1", "legal", "letter"}},
    {"PdIntakeKind",
     {"structured", "raster", "vector", "pad", "element", "legacyImage", "invalid"}},
    {"PdQrMode", {"none", "image", "link", "contact", "text"}},
    {"PdTemplateVariant", {"individual", "organisation"}},
    {"PdTemplateFamily", {"classic", "top", "side"}},
    {"PdTemplateGroup", {"unique", "sample"}},
    {"_Mode", {"none", "pan", "drag", "resize", "rotate", "pinch", "identity", "placeLabel"}},
    {"SplTool",
     {"move", "wizard", "refine", "brush", "pen", "select", "crop", "sheetCrop", "exportCrop",
      "arrow", "legend"}},
    {"SplExportFlow", {"full", "partialSave", "partialPrint", "print"}},
    {"SpliceDrag",
     {"none", "pan", "pinch", "map", "annotation", "legend", "point", "stroke", "selection",
      "arrow"}},
    {"RescTool",
     {"move", "wizard", "refine", "brush", "pen", "select", "crop", "exportCrop", "arrow",
      "legend"}},
    {"RescExportFlow", {"full", "partialSave", "partialPrint"}},
    {"RescGroup", {"base", "overlay"}},
    {"RescAlignMode", {"rigid", "similarity", "affine"}},
    {"RescAlignError", {"tooFew", "mismatch", "coincident", "collinear"}},
    {"RescDpiSource", {"exif", "pdf", "defaulted", "manual"}},
    {"RescDeskSource", {"rescaler", "mapSplice"}},
    {"_Drag",
     {"none", "pan", "pinch", "map", "annotation", "legend", "refine", "stroke", "selection",
      "arrow"}},
    {"RescTransferProblem", {"noScale", "noMaps", "tooMany", "affine"}},
    {"ScrInput", {"pdf", "image"}},
    {"ScrOutput", {"jpg", "pngTransparent", "pdf", "png", "tiff", "tiffTransparent"}},
    {"HsAreaSource", {"measured", "scaled", "none"}},
    {"InheritanceLaw", {"muslim", "hindu"}},
    {"DeathTiming", {"pre", "post"}},
    {"AssetKind", {"land", "gold", "silver", "money"}},
    {"LandUnit", {"decimal", "acre"}},
    {"ReportStepMode", {"none", "summary", "detailed"}},
    {"AnaUnit", {"ana", "ganda", "kora", "kranti", "til"}},
    {"LucUnit", {"sqft", "shotok", "katha", "bigha", "acre", "sqm", "sqyd", "hectare"}},
    {"KbShareType", {"decimal", "ana", "fraction"}},
    {"KbRelation", {"father", "husband"}},
    {"KbPaper", {"a4", "a3", "letter", "legal"}},
    {"MemoOutput", {"print", "savePdf", "sharePdf", "savePng", "sharePng"}},
    {"WorkStatus", {"proposed", "scheduled", "running", "done", "held", "cancelled"}},
    {"PaymentStatus", {"paid", "partial", "due"}},
    {"MemoDesign", {"classic", "emerald", "royal", "burgundy", "mono"}},
    {"MemoSort", {"updated", "date", "due"}},
    {"MemoPrintMode", {"single", "double"}},
    {"RichBlockType", {"paragraph", "h2", "h3", "h4", "bullet", "numbered"}},
    {"RichAlign", {"left", "center", "right", "justify"}},
    {"_InstallPhase", {"downloading", "verifying", "launching"}},
    {"ReviewSort", {"top", "latest", "oldest"}},
    {"TutorialStatus", {"loading", "ready", "unavailable", "offline"}},
};

// Compares the catalogue with the table by index, first enumerations and then values, so order
// counts as much as content. An enumeration moved to another place is reported at every index
// whose name no longer matches. A different number of enumerations or values is fatal: the test
// returns at once and leaves the rows after it unchecked.
TEST(EnumCatalogue, ListsEveryEnumerationWithItsValuesInOrder) {
    const auto catalogue = enumCatalogue();
    // The sizes must agree before the loop, because the same index is used in both lists and only
    // the length of the expected one bounds it.
    ASSERT_EQ(catalogue.size(), kExpected.size());
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        const ExpectedEnum& expected = kExpected[i];
        const EnumDescription& actual = catalogue[i];
        // Adds the enumeration's name to each failure inside this turn of the loop; the messages
        // below give only a position, which would not tell which row is meant.
        SCOPED_TRACE(std::string(expected.name));
        EXPECT_EQ(actual.name, expected.name);
        ASSERT_EQ(actual.valueNames.size(), expected.values.size());
        // Starts empty for each enumeration, so value names must differ within one enumeration but
        // may recur across them, as "none" does in MapProvider and DragClaim.
        std::set<std::string_view> seen;
        for (std::size_t p = 0; p < expected.values.size(); ++p) {
            if (expected.values[p].empty()) {
                // A value without an expected name is still required to have one. For AppOs,
                // position 0 may carry whatever text it likes as long as it is not empty, while
                // position 1 must be exactly "windows".
                EXPECT_FALSE(actual.valueNames[p].empty()) << "position " << p;
            } else {
                EXPECT_EQ(actual.valueNames[p], expected.values[p]) << "position " << p;
            }
            // Inserting a name that is already in the set yields false. This also covers the
            // values whose names are not fixed by the table: the unnamed fourth value of
            // CanvasState may not reuse "result", for instance.
            EXPECT_TRUE(seen.insert(actual.valueNames[p]).second) << "duplicate value name";
        }
    }
}

// Lookup by name depends on this: findEnumeration returns one pointer for a name, so with two
// enumerations of the same name one of them could not be found. Several names differ in little,
// such as "_Drag" and "SpliceDrag", so a new entry needs its full registered name compared.
TEST(EnumCatalogue, EnumerationNamesAreUnique) {
    std::set<std::string_view> names;
    for (const EnumDescription& description : enumCatalogue()) {
        EXPECT_TRUE(names.insert(description.name).second) << description.name;
    }
}

// Rebuilds the text of every value from its two parts and compares it with textOf. For MotionLevel
// at position 1 the parts "MotionLevel" and "light" give "MotionLevel.light".
TEST(EnumCatalogue, TextFormIsNamePointValue) {
    for (const EnumDescription& description : enumCatalogue()) {
        for (std::size_t p = 0; p < description.valueNames.size(); ++p) {
            const std::string text = description.textOf(p);
            EXPECT_EQ(text,
                      std::string(description.name) + "." + std::string(description.valueNames[p]));
            // The search is for any one of three characters: a space, a double quote or a single
            // quote. A name containing one of them fails here even though the comparison above
            // would accept it.
            EXPECT_EQ(text.find_first_of(" \"'"), std::string::npos) << text;
        }
    }
}

// Checks that name to position and position to name undo each other for the whole catalogue, then
// tries near misses on a few names. The loop takes descriptions by reference, since the address of
// each one is part of the check.
TEST(EnumCatalogue, LooksUpNamesBothWays) {
    for (const EnumDescription& description : enumCatalogue()) {
        SCOPED_TRACE(std::string(description.name));
        // Compares addresses, not contents: the lookup has to return the very entry the loop is
        // visiting. That holds only while enumCatalogue and findEnumeration work on the same
        // stored descriptions, so a catalogue rebuilt on each call would fail here.
        EXPECT_EQ(findEnumeration(description.name), &description);
        for (std::size_t p = 0; p < description.valueNames.size(); ++p) {
            // positionOf gives an optional, and comparing it with a plain number is true only if
            // it holds a value and that value is equal. A name that is not found therefore fails
            // as well, also at position 0.
            EXPECT_EQ(description.positionOf(description.valueNames[p]), p);
        }
        // An empty name matches nothing, even in AppOs, MapSurfaceKind and CanvasState, where the
        // expected table above uses an empty string as its marker for a value.
        EXPECT_EQ(description.positionOf(""), std::nullopt);
        EXPECT_EQ(description.positionOf("noSuchValue"), std::nullopt);
    }
    // Names are exact: no case folding, the leading underscore belongs to the name.
    EXPECT_EQ(findEnumeration("_Auth")->name, "_Auth");
    // Dropping the underscore is enough to miss: the entry is registered as "_Auth", and a name
    // that does not match yields a null pointer and not the nearest entry.
    EXPECT_EQ(findEnumeration("Auth"), nullptr);
    EXPECT_EQ(findEnumeration("digitstyle"), nullptr);
    // Differs from the real name only in the case of its first letter, so value names are as
    // strict as enumeration names.
    EXPECT_EQ(findEnumeration("SurveyLayout")->positionOf("LatLon"), std::nullopt);
    // Counting from zero: pnezd 0, penzd 1, nez 2, enz 3, latLon 4.
    EXPECT_EQ(findEnumeration("SurveyLayout")->positionOf("latLon"), 4u);
}

// The C++ identifier and the text need not agree. Types such as rescaler::Drag and
// home::CheckState sit in a namespace and have no underscore, yet their text begins with the
// registered names "_Drag" and "_CheckState". Renaming or moving a C++ type must leave these
// strings as they are.
TEST(EnumNames, TypedTextForms) {
    EXPECT_EQ(enumText(ToolStatusBadge::isNew), "ToolStatusBadge.isNew");
    EXPECT_EQ(enumText(rescaler::Drag::refine), "_Drag.refine");
    EXPECT_EQ(enumText(community_client::Auth::optional), "_Auth.optional");
    EXPECT_EQ(enumText(SurveyLayout::latLon), "SurveyLayout.latLon");
    EXPECT_EQ(enumText(home::CheckState::upToDate), "_CheckState.upToDate");
    EXPECT_EQ(enumText(updates::InstallPhase::launching), "_InstallPhase.launching");
    // Values whose names are reserved words of C++ keep their own names in text.
    EXPECT_EQ(enumText(RoadType::public_), "RoadType.public");
    // The trailing underscore exists only in the identifier, because short cannot be one; it must
    // not reach the text.
    EXPECT_EQ(enumText(AreaLengthFailure::short_), "AreaLengthFailure.short");
    EXPECT_EQ(enumText(PlotSheetAction::delete_), "PlotSheetAction.delete");
    EXPECT_EQ(enumText(MemoPrintMode::double_), "MemoPrintMode.double");
}

// Two inverse functions with different input: enumFromName takes the value name alone,
// enumFromText takes the whole "Type.value" form. Both answer with an empty optional when nothing
// matches, so the caller decides on a default.
TEST(EnumNames, TypedLookupBothWays) {
    EXPECT_EQ(enumFromName<RoadType>("public"), RoadType::public_);
    EXPECT_EQ(enumFromName<DigitStyle>("english"), DigitStyle::english);
    EXPECT_EQ(enumFromName<DigitStyle>("English"), std::nullopt);
    EXPECT_EQ(enumFromName<DigitStyle>("latin"), std::nullopt);
    EXPECT_EQ(enumFromText<MotionLevel>("MotionLevel.light"), MotionLevel::light);
    EXPECT_EQ(enumFromText<print_desk::Mode>("_Mode.placeLabel"), print_desk::Mode::placeLabel);
    // "light" is a value of MotionPreference and of MotionLevel alike, so the part before the
    // point has to be checked too. Looking only at what follows the point would wrongly yield
    // MotionLevel::light.
    EXPECT_EQ(enumFromText<MotionLevel>("MotionPreference.light"), std::nullopt);
    // Three broken forms follow: no point at all, a point with nothing after it, and a space where
    // the point belongs. Each must be refused without falling back to the first value.
    EXPECT_EQ(enumFromText<MotionLevel>("MotionLevel"), std::nullopt);
    EXPECT_EQ(enumFromText<MotionLevel>("MotionLevel."), std::nullopt);
    EXPECT_EQ(enumFromText<MotionLevel>("MotionLevel light"), std::nullopt);
    // DigitStyle has positions 0 and 1 only, so 7 belongs to no value. The name is then empty,
    // which makes an out-of-range number recognisable and keeps it from borrowing another value's
    // name.
    EXPECT_EQ(enumName(static_cast<DigitStyle>(7)), "");
}

// For stored text the caller passes its own default, which comes back for a name that is unknown,
// empty or written in another case. The default is thus chosen at each place of reading and is not
// a property of the enumeration.
TEST(EnumNames, UnknownStoredNameGivesTheReadersDefault) {
    EXPECT_EQ(enumByName("latin", DigitStyle::bengali), DigitStyle::bengali);
    EXPECT_EQ(enumByName("", SurveyLayout::pnezd), SurveyLayout::pnezd);
    EXPECT_EQ(enumByName("FOOT", SurveyUnit::meter), SurveyUnit::meter);
    // The default here is meter, so getting foot proves that the name was matched; with foot as
    // the default, the line would pass even if no lookup took place.
    EXPECT_EQ(enumByName("foot", SurveyUnit::meter), SurveyUnit::foot);
    // The list form only considers the values it is given.
    constexpr std::array<TextScalePref, 2> smallOnes{TextScalePref::normal, TextScalePref::large};
    // "xlarge" is a real value of TextScalePref but is missing from the list of two, so it is
    // treated like an unknown name and the default returns.
    EXPECT_EQ(enumByName<TextScalePref>(smallOnes, "xlarge", TextScalePref::normal),
              TextScalePref::normal);
    // "large" is in the list and differs from the default, which shows that the list is really
    // searched.
    EXPECT_EQ(enumByName<TextScalePref>(smallOnes, "large", TextScalePref::normal),
              TextScalePref::large);
}

// Positions serve as indexes into the expected lists of the data tests below, so inserting or
// reordering a value shifts them. The first values of several enumerations are pinned to 0 here.
TEST(EnumNames, PositionsCountFromZeroInDeclarationOrder) {
    EXPECT_EQ(enumPosition(AppWindowClass::compact), 0u);
    EXPECT_EQ(enumPosition(MotionLevel::full), 0u);
    EXPECT_EQ(enumPosition(TitleBarButton::minimize), 0u);
    EXPECT_EQ(enumPosition(GoogleDesktopFailure::notConfigured), 0u);
    EXPECT_EQ(enumPosition(GoogleTilesProblem::notConfigured), 0u);
    EXPECT_EQ(enumPosition(RescTransferProblem::noScale), 0u);
    EXPECT_EQ(enumPosition(AssetKind::land), 0u);
    EXPECT_EQ(enumPosition(PasswordStrength::weak), 0u);
    EXPECT_EQ(enumPosition(CadShapeKind::boundary), 0u);
    // The never-occurring values still hold their places.
    EXPECT_EQ(enumPosition(AppOs::windows), 1u);
    EXPECT_EQ(enumPosition(MapSurfaceKind::slippyMap), 1u);
    // Counts the value without an expected name: drawing 0, inputting 1, result 2, the unnamed one
    // 3, partition 4. Leaving it out would move partition to 3.
    EXPECT_EQ(enumPosition(CanvasState::partition), 4u);
    // Being constexpr, the list can be measured by the static_assert below: a fifth or a missing
    // value stops the build, and the indexes 0 and 3 used afterwards are known to exist.
    constexpr auto all = enumValues<MotionPreference>();
    static_assert(all.size() == 4);
    EXPECT_EQ(all[0], MotionPreference::automatic);
    EXPECT_EQ(all[3], MotionPreference::off);
}

// Checks the records that dataOf gives for a value. Where a whole column is checked, the expected
// list is in declaration order and indexed by enumPosition. Such a list needs one entry per value,
// because the index is not range-checked; a value added to the enumeration needs its entry here at
// the same place.
TEST(EnumData, ChosenByPosition) {
    // The middle entry belongs to maximize and is "toggleMaximize", so the method name cannot be
    // derived from the value name.
    const std::vector<std::string_view> methods = {"minimize", "toggleMaximize", "close"};
    for (TitleBarButton button : enumValues<TitleBarButton>()) {
        EXPECT_EQ(dataOf(button).channelMethod, methods[enumPosition(button)]);
    }
    // Ten codes for the ten failures, from notConfigured at 0 with "G-CFG" to serverLogin at 9
    // with "G-SERVER".
    const std::vector<std::string_view> codes = {"G-CFG",      "G-LOOP",  "G-BROWSER", "G-CANCEL",
                                                 "G-TIME",     "G-STATE", "G-DENIED",  "G-PROVIDER",
                                                 "G-EXCHANGE", "G-SERVER"};
    for (GoogleDesktopFailure failure : enumValues<GoogleDesktopFailure>()) {
        EXPECT_EQ(dataOf(failure).errorCode, codes[enumPosition(failure)]);
    }
    for (ToolStatusBadge badge : enumValues<ToolStatusBadge>()) {
        // The key contains the value name unchanged, capitals included: adminOnly gives
        // "tool-status-adminOnly". Renaming a value therefore also changes its control key.
        EXPECT_EQ(dataOf(badge).controlKey, "tool-status-" + std::string(enumName(badge)));
    }
    EXPECT_EQ(dataOf(ToolStatusBadge::maintenance).label, "রক্ষণাবেক্ষণ");
    EXPECT_EQ(dataOf(ToolStatusBadge::isNew).label, "নতুন");
    EXPECT_EQ(dataOf(CadShapeKind::boundary).layerName, "BND");
    EXPECT_EQ(dataOf(CadShapeKind::road).groupLayerName, "ROADS");
    // The bars count from one while positions count from zero: weak is at position 0 with 1 bar,
    // strong at position 2 with 3.
    EXPECT_EQ(dataOf(PasswordStrength::weak).bars, 1);
    EXPECT_EQ(dataOf(PasswordStrength::strong).bars, 3);
    // Six phases share four stored words. start and drawing both give "DRAWING", inputting and
    // calculating both give "INPUTTING", so the word alone cannot tell which phase of a pair it
    // came from.
    const std::vector<std::string_view> phases = {"DRAWING",   "DRAWING", "INPUTTING",
                                                  "INPUTTING", "RESULT",  "PARTITION"};
    for (FreeformWorkflow phase : enumValues<FreeformWorkflow>()) {
        EXPECT_EQ(dataOf(phase).storedPhase, phases[enumPosition(phase)]);
    }
}

// The key, tag or extension is a field of its own and must not be replaced by enumName. The first
// lines pin values where the two differ; the loops after them cover enumerations where they agree
// for every value.
TEST(EnumData, KeysThatDifferFromValueNames) {
    // The key is "unknown", not "tieLine". LmStrategy has a value named unknown at the same
    // position, 2, where MeasurementMethod has tieLine.
    EXPECT_EQ(dataOf(MeasurementMethod::tieLine).key, "unknown");
    EXPECT_EQ(dataOf(RescDeskSource::mapSplice).key, "map_splice");
    EXPECT_EQ(dataOf(RichBlockType::bullet).htmlTag, "li");
    EXPECT_EQ(dataOf(RichBlockType::paragraph).htmlTag, "p");
    EXPECT_EQ(dataOf(ScrOutput::tiffTransparent).extension, "tif");
    // The media type says nothing of transparency, so it cannot be turned back into this one value
    // name.
    EXPECT_EQ(dataOf(ScrOutput::pngTransparent).mediaType, "image/png");
    // Enumerations whose key is the value name.
    for (RichAlign align : enumValues<RichAlign>()) EXPECT_EQ(dataOf(align).key, enumName(align));
    for (RoadWidthMode mode : enumValues<RoadWidthMode>())
        EXPECT_EQ(dataOf(mode).key, enumName(mode));
    for (LengthInputUnit unit : enumValues<LengthInputUnit>())
        EXPECT_EQ(dataOf(unit).key, enumName(unit));
    // For public_ both sides are "public": enumName gives the registered name without the
    // identifier's underscore, and the key must match that.
    for (RoadType type : enumValues<RoadType>()) EXPECT_EQ(dataOf(type).key, enumName(type));
    for (AreaUnit unit : enumValues<AreaUnit>()) EXPECT_EQ(dataOf(unit).key, enumName(unit));
}

// The fractional numbers are compared with EXPECT_EQ, which allows no tolerance. 1.12 has no exact
// binary form, yet the same literal always gives the same double, so the record has to hold the
// value as written here and not one calculated with a slightly different rounding.
TEST(EnumData, NumbersAndLabels) {
    EXPECT_EQ(dataOf(TextScalePref::normal).factor, 1.0);
    EXPECT_EQ(dataOf(TextScalePref::large).factor, 1.12);
    EXPECT_EQ(dataOf(TextScalePref::xlarge).factor, 1.25);
    // The last letter can be encoded as one code point or as a base letter with a dot sign. Both
    // look alike but compare as different, so an edit must keep the form used in the record.
    EXPECT_EQ(dataOf(TextScalePref::large).label, "বড়");
    EXPECT_EQ(dataOf(DigitStyle::english).example, "যেমন 123");
    EXPECT_EQ(dataOf(MapQuality::full).maxPreviewSize, 4096);
    EXPECT_EQ(dataOf(MapQuality::fast).scale, 1.0);
    // A hectare is 10,000 square metres, and dividing by 0.3048 squared gives about
    // 107639.104167097. The literal is that number rounded to seven decimals, so a record with
    // more digits would fail.
    EXPECT_EQ(dataOf(AreaUnit::hectare).squareFeet, 107639.1041671);
    // An A1 sheet is 841 mm high, and 841 / 25.4 * 72 is 2383.937 points to three decimals.
    EXPECT_EQ(dataOf(PdPaper::a1).pageHeightPt, 2383.937);
    // The two paper enumerations are compared by value and not by position, since their orders
    // differ: letter is at 2 in KbPaper and at 5 in PdPaper.
    EXPECT_EQ(dataOf(KbPaper::letter).pageWidthPt, dataOf(PdPaper::letter).pageWidthPt);
    EXPECT_EQ(dataOf(KbPaper::a3).pageHeightPt, dataOf(PdPaper::a3).pageHeightPt);
    EXPECT_EQ(dataOf(AnaUnit::ana).sizeInTil, 4800);
    EXPECT_EQ(dataOf(AnaUnit::kora).maxCount, 3);
    EXPECT_EQ(dataOf(MemoDesign::burgundy).colour, 0xFF9F1239u);
    EXPECT_EQ(dataOf(SliceDirection::b2t).code, "B2T");
}

}  // namespace
}  // namespace quillmark
