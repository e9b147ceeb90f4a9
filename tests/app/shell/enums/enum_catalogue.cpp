/*
 * Builds a compile-time table that describes the application's enumerations by type name and value
 * names, and offers lookups over it. The assertions first compare each name count with the last
 * enumerator, then describe turns each type into one table entry, in the same order as the
 * assertions. enumCatalogue hands out the whole table and findEnumeration one entry of it; the
 * entry's own methods then translate between value names, positions and text. Everything handed
 * out points into constant static data, so callers never free it and may keep it for the life of
 * the program. A new enumeration needs both an assertion and a table entry.
 */
#include "tests/app/shell/enums/enum_catalogue.h"

#include <array>

#include "shell/enums/all_enums.h"

namespace quillmark {

// Each enumerator list and its name list are written side by side; a count that disagrees with the
// last enumerator means one of them lost or gained a value.
static_assert(enumCount<AppWindowClass>() == static_cast<std::size_t>(AppWindowClass::large) + 1);
// The sum works because values count up from zero: if off had the value 2, there would have to be
// three names. The cast is there because a scoped enumeration does not turn into a number by
// itself. The check runs while compiling, so a mismatch stops the build before any test can start.
static_assert(enumCount<MotionPreference>() == static_cast<std::size_t>(MotionPreference::off) + 1);
static_assert(enumCount<MotionLevel>() == static_cast<std::size_t>(MotionLevel::off) + 1);
// The assertion speaks for the enumerator it names. When a value is added after the last one, the
// new value has to be written here in the same change, along with its name in the name list.
static_assert(enumCount<DigitStyle>() == static_cast<std::size_t>(DigitStyle::english) + 1);
static_assert(enumCount<TextScalePref>() == static_cast<std::size_t>(TextScalePref::xlarge) + 1);
static_assert(enumCount<PressMode>() == static_cast<std::size_t>(PressMode::precision) + 1);
static_assert(enumCount<AppOs>() == static_cast<std::size_t>(AppOs::windows) + 1);
static_assert(enumCount<TitleBarButton>() == static_cast<std::size_t>(TitleBarButton::close) + 1);
static_assert(enumCount<HomeTab>() == static_cast<std::size_t>(HomeTab::tutorials) + 1);
static_assert(enumCount<ToolStatusBadge>() == static_cast<std::size_t>(ToolStatusBadge::isNew) + 1);
static_assert(enumCount<DockGlyphKind>() == static_cast<std::size_t>(DockGlyphKind::profile) + 1);
// This type lives in a namespace of its own, so it is qualified here and in the table below. The
// same goes for the other short names such as Choice, Auth, Phase, Act, Mode and Drag, which would
// say little or clash without their prefix.
static_assert(enumCount<home::CheckState>() ==
              static_cast<std::size_t>(home::CheckState::failed) + 1);
static_assert(enumCount<SaveLocationKind>() ==
              static_cast<std::size_t>(SaveLocationKind::folder) + 1);
static_assert(enumCount<storage::Choice>() == static_cast<std::size_t>(storage::Choice::keep) + 1);
// none closes this list, so its number is the highest one and not zero. Code that
// value-initialises a SaveOpenResult gets the enumerator numbered 0, which is none only if the
// list has no other value.
static_assert(enumCount<SaveOpenResult>() == static_cast<std::size_t>(SaveOpenResult::none) + 1);
// storageError ends this list and the one for renaming, but the two types are independent. A value
// added to one changes only that type's count, and a number taken from one means nothing in the
// other.
static_assert(enumCount<SaveProjectStatus>() ==
              static_cast<std::size_t>(SaveProjectStatus::storageError) + 1);
static_assert(enumCount<RenameProjectStatus>() ==
              static_cast<std::size_t>(RenameProjectStatus::storageError) + 1);
static_assert(enumCount<community_client::Auth>() ==
              static_cast<std::size_t>(community_client::Auth::required) + 1);
static_assert(enumCount<GoogleDesktopFailure>() ==
              static_cast<std::size_t>(GoogleDesktopFailure::serverLogin) + 1);
// The count is blind to order. A stage inserted in the middle renumbers the ones after it, and its
// name has to go in at the same place: swapped names would still pass here, yet positionOf and
// textOf would then pair numbers with the wrong names.
static_assert(enumCount<GoogleDesktopStage>() ==
              static_cast<std::size_t>(GoogleDesktopStage::done) + 1);
static_assert(enumCount<MeasureDefaultsState>() ==
              static_cast<std::size_t>(MeasureDefaultsState::reset) + 1);
static_assert(enumCount<MapStorageClear>() ==
              static_cast<std::size_t>(MapStorageClear::tooSoon) + 1);
static_assert(enumCount<PasswordStrength>() ==
              static_cast<std::size_t>(PasswordStrength::strong) + 1);
static_assert(enumCount<AuthNoticeKind>() == static_cast<std::size_t>(AuthNoticeKind::success) + 1);
static_assert(enumCount<MapQuality>() == static_cast<std::size_t>(MapQuality::fast) + 1);
static_assert(enumCount<VectorPdfFont>() == static_cast<std::size_t>(VectorPdfFont::symbols) + 1);
// As an example, with hybrid at 3 the right side is 4. A fifth name makes the comparison 5 == 4,
// and a forgotten one makes it 3 == 4; both stop the build at this line, which tells the reader
// which enumeration to look at.
static_assert(enumCount<GoogleTileMapType>() ==
              static_cast<std::size_t>(GoogleTileMapType::hybrid) + 1);
static_assert(enumCount<GoogleTilesProblem>() ==
              static_cast<std::size_t>(GoogleTilesProblem::server) + 1);
// Here too none comes last, so a test for "no provider" has to compare with the enumerator and
// cannot rely on zero.
static_assert(enumCount<MapProvider>() == static_cast<std::size_t>(MapProvider::none) + 1);
static_assert(enumCount<MapSurfaceKind>() ==
              static_cast<std::size_t>(MapSurfaceKind::slippyMap) + 1);
static_assert(enumCount<georef::Phase>() == static_cast<std::size_t>(georef::Phase::map) + 1);
static_assert(enumCount<GeorefMode>() == static_cast<std::size_t>(GeorefMode::style) + 1);
static_assert(enumCount<SurveyLayout>() == static_cast<std::size_t>(SurveyLayout::latLon) + 1);
static_assert(enumCount<SurveyUnit>() == static_cast<std::size_t>(SurveyUnit::foot) + 1);
static_assert(enumCount<FreeformWorkflow>() ==
              static_cast<std::size_t>(FreeformWorkflow::partition) + 1);
// Several unit enumerations exist side by side, among them LandUnit, LucUnit and AnaUnit. Their
// numbers are positions in their own lists and not conversion factors, so a value must be carried
// from one type to another by meaning, never by casting.
static_assert(enumCount<AreaUnit>() == static_cast<std::size_t>(AreaUnit::hectare) + 1);
static_assert(enumCount<LengthInputUnit>() == static_cast<std::size_t>(LengthInputUnit::m) + 1);
static_assert(enumCount<InputKind>() == static_cast<std::size_t>(InputKind::tieLine) + 1);
static_assert(enumCount<MeasurementMethod>() ==
              static_cast<std::size_t>(MeasurementMethod::average) + 1);
static_assert(enumCount<DiagonalEntryMode>() ==
              static_cast<std::size_t>(DiagonalEntryMode::pattern) + 1);
static_assert(enumCount<MeasurementPhase>() ==
              static_cast<std::size_t>(MeasurementPhase::measurement) + 1);
// Renaming or removing the enumerator named in an assertion breaks the build here even when the
// count is still right, so this line has to follow such a change.
static_assert(enumCount<GateStatus>() ==
              static_cast<std::size_t>(GateStatus::invalidHybridQuadrilateral) + 1);
static_assert(enumCount<CalculationFailure>() ==
              static_cast<std::size_t>(CalculationFailure::angleNotConverged) + 1);
static_assert(enumCount<TieLineError>() == static_cast<std::size_t>(TieLineError::markTooFar) + 1);
static_assert(enumCount<CurveType>() == static_cast<std::size_t>(CurveType::parabolic) + 1);
static_assert(enumCount<CurveMeasurementMode>() ==
              static_cast<std::size_t>(CurveMeasurementMode::skewed) + 1);
static_assert(enumCount<CurveOperation>() ==
              static_cast<std::size_t>(CurveOperation::subtract) + 1);
static_assert(enumCount<CurvePart>() == static_cast<std::size_t>(CurvePart::area) + 1);
static_assert(enumCount<FfInputKind>() == static_cast<std::size_t>(FfInputKind::text) + 1);
static_assert(enumCount<AnnotationScaleMode>() ==
              static_cast<std::size_t>(AnnotationScaleMode::fixed) + 1);
static_assert(enumCount<CanvasState>() == static_cast<std::size_t>(CanvasState::partition) + 1);
static_assert(enumCount<DimensionRefKind>() ==
              static_cast<std::size_t>(DimensionRefKind::subEdge) + 1);
static_assert(enumCount<VertexAngleSide>() == static_cast<std::size_t>(VertexAngleSide::next) + 1);
static_assert(enumCount<VertexAngleBlocked>() ==
              static_cast<std::size_t>(VertexAngleBlocked::boundaryAngle) + 1);
static_assert(enumCount<MagnetTarget>() == static_cast<std::size_t>(MagnetTarget::edge) + 1);
static_assert(enumCount<ManualDiagonalOutcome>() ==
              static_cast<std::size_t>(ManualDiagonalOutcome::duplicate) + 1);
// An enumerator given an explicit number that leaves a gap would raise the right side without
// adding a name, so these lists have to stay gapless for the assertion to hold.
static_assert(enumCount<SubedgeEnd>() == static_cast<std::size_t>(SubedgeEnd::p2) + 1);
static_assert(enumCount<DragClaim>() == static_cast<std::size_t>(DragClaim::claimed) + 1);
static_assert(enumCount<FreeformGesture>() == static_cast<std::size_t>(FreeformGesture::done) + 1);
static_assert(enumCount<FreeformDragTarget>() ==
              static_cast<std::size_t>(FreeformDragTarget::cadVertex) + 1);
static_assert(enumCount<PanelSlot>() == static_cast<std::size_t>(PanelSlot::overlay) + 1);
static_assert(enumCount<DockTone>() == static_cast<std::size_t>(DockTone::primary) + 1);
static_assert(enumCount<AreaFixMode>() == static_cast<std::size_t>(AreaFixMode::length) + 1);
static_assert(enumCount<AreaLengthFailure>() ==
              static_cast<std::size_t>(AreaLengthFailure::boundary) + 1);
static_assert(enumCount<AreaFixStatus>() == static_cast<std::size_t>(AreaFixStatus::ignored) + 1);
static_assert(enumCount<EdgeEndpointMode>() ==
              static_cast<std::size_t>(EdgeEndpointMode::both) + 1);
static_assert(enumCount<AutoAllocationMode>() ==
              static_cast<std::size_t>(AutoAllocationMode::percent) + 1);
static_assert(enumCount<AutoPickPurpose>() == static_cast<std::size_t>(AutoPickPurpose::line) + 1);
static_assert(enumCount<RoadType>() == static_cast<std::size_t>(RoadType::other) + 1);
static_assert(enumCount<RoadLocation>() == static_cast<std::size_t>(RoadLocation::outside) + 1);
static_assert(enumCount<RoadWidthMode>() == static_cast<std::size_t>(RoadWidthMode::exact) + 1);
// CalPhase and LmPhase both end in result. The type name in front keeps them apart, and each has
// its own assertion because their lists can grow separately.
static_assert(enumCount<CalPhase>() == static_cast<std::size_t>(CalPhase::result) + 1);
static_assert(enumCount<SetupStage>() == static_cast<std::size_t>(SetupStage::scale) + 1);
static_assert(enumCount<SurveyOrderMode>() ==
              static_cast<std::size_t>(SurveyOrderMode::manual) + 1);
static_assert(enumCount<CadShapeKind>() == static_cast<std::size_t>(CadShapeKind::road) + 1);
static_assert(enumCount<AcadAlign>() == static_cast<std::size_t>(AcadAlign::right) + 1);
static_assert(enumCount<ToastKind>() == static_cast<std::size_t>(ToastKind::error) + 1);
static_assert(enumCount<MeasureMode>() == static_cast<std::size_t>(MeasureMode::bend) + 1);
// The trailing underscore is there because delete is a C++ keyword and cannot name an enumerator.
// The text form comes from the name list, not from this spelling, so look there for the string
// that textOf will write.
static_assert(enumCount<PlotSheetAction>() ==
              static_cast<std::size_t>(PlotSheetAction::delete_) + 1);
static_assert(enumCount<PlotExportKind>() ==
              static_cast<std::size_t>(PlotExportKind::coordinates) + 1);
static_assert(enumCount<EasySurveyPlotTap>() ==
              static_cast<std::size_t>(EasySurveyPlotTap::miss) + 1);
static_assert(enumCount<SliceDirection>() == static_cast<std::size_t>(SliceDirection::b2t) + 1);
static_assert(enumCount<EasyBtnKind>() == static_cast<std::size_t>(EasyBtnKind::d) + 1);
static_assert(enumCount<EasyGeoFix>() == static_cast<std::size_t>(EasyGeoFix::failed) + 1);
static_assert(enumCount<LmPhase>() == static_cast<std::size_t>(LmPhase::result) + 1);
static_assert(enumCount<LmTool>() == static_cast<std::size_t>(LmTool::curve) + 1);
static_assert(enumCount<LmStrategy>() == static_cast<std::size_t>(LmStrategy::average) + 1);
static_assert(enumCount<LmEntry>() == static_cast<std::size_t>(LmEntry::pattern) + 1);
static_assert(enumCount<LmFieldKind>() == static_cast<std::size_t>(LmFieldKind::diagonal) + 1);
static_assert(enumCount<LmStepKind>() == static_cast<std::size_t>(LmStepKind::total) + 1);
static_assert(enumCount<LmPropMetric>() == static_cast<std::size_t>(LmPropMetric::equal) + 1);
// The qualified name is used for the C++ lookup only; the string that findEnumeration compares is
// whatever enumTypeName gives for the type.
static_assert(enumCount<land_measurement::Act>() ==
              static_cast<std::size_t>(land_measurement::Act::pinch) + 1);
static_assert(enumCount<DivisionReportStage>() ==
              static_cast<std::size_t>(DivisionReportStage::result) + 1);
static_assert(enumCount<TwShareMode>() == static_cast<std::size_t>(TwShareMode::area) + 1);
static_assert(enumCount<TwCutMode>() == static_cast<std::size_t>(TwCutMode::sideLength) + 1);
static_assert(enumCount<TwRoadMode>() == static_cast<std::size_t>(TwRoadMode::between) + 1);
static_assert(enumCount<PdPaper>() == static_cast<std::size_t>(PdPaper::letter) + 1);
static_assert(enumCount<PdIntakeKind>() == static_cast<std::size_t>(PdIntakeKind::invalid) + 1);
static_assert(enumCount<PdQrMode>() == static_cast<std::size_t>(PdQrMode::text) + 1);
static_assert(enumCount<PdTemplateVariant>() ==
              static_cast<std::size_t>(PdTemplateVariant::organisation) + 1);
static_assert(enumCount<PdTemplateFamily>() ==
              static_cast<std::size_t>(PdTemplateFamily::side) + 1);
static_assert(enumCount<PdTemplateGroup>() ==
              static_cast<std::size_t>(PdTemplateGroup::sample) + 1);
static_assert(enumCount<print_desk::Mode>() ==
              static_cast<std::size_t>(print_desk::Mode::placeLabel) + 1);
static_assert(enumCount<SplTool>() == static_cast<std::size_t>(SplTool::legend) + 1);
static_assert(enumCount<SplExportFlow>() == static_cast<std::size_t>(SplExportFlow::print) + 1);
// arrow ends this list as well as the one of rescaler::Drag further down. They are two types with
// two name lists, so a new drag target in one has to be added to the other separately if both need
// it.
static_assert(enumCount<SpliceDrag>() == static_cast<std::size_t>(SpliceDrag::arrow) + 1);
static_assert(enumCount<RescTool>() == static_cast<std::size_t>(RescTool::legend) + 1);
static_assert(enumCount<RescExportFlow>() ==
              static_cast<std::size_t>(RescExportFlow::partialPrint) + 1);
static_assert(enumCount<RescGroup>() == static_cast<std::size_t>(RescGroup::overlay) + 1);
// affine is the last value here and also in RescTransferProblem, where it stands in a list of
// problems and not of modes. The assertion for each must keep its own type on both sides: mixing
// them would still compile and would compare unrelated lists.
static_assert(enumCount<RescAlignMode>() == static_cast<std::size_t>(RescAlignMode::affine) + 1);
static_assert(enumCount<RescAlignError>() ==
              static_cast<std::size_t>(RescAlignError::collinear) + 1);
static_assert(enumCount<RescDpiSource>() == static_cast<std::size_t>(RescDpiSource::manual) + 1);
static_assert(enumCount<RescDeskSource>() ==
              static_cast<std::size_t>(RescDeskSource::mapSplice) + 1);
static_assert(enumCount<rescaler::Drag>() == static_cast<std::size_t>(rescaler::Drag::arrow) + 1);
static_assert(enumCount<RescTransferProblem>() ==
              static_cast<std::size_t>(RescTransferProblem::affine) + 1);
static_assert(enumCount<ScrInput>() == static_cast<std::size_t>(ScrInput::image) + 1);
static_assert(enumCount<ScrOutput>() == static_cast<std::size_t>(ScrOutput::tiffTransparent) + 1);
// Another list with none at its end: a new source placed before it moves none up by one, and the
// names must shift with it.
static_assert(enumCount<HsAreaSource>() == static_cast<std::size_t>(HsAreaSource::none) + 1);
static_assert(enumCount<InheritanceLaw>() == static_cast<std::size_t>(InheritanceLaw::hindu) + 1);
static_assert(enumCount<DeathTiming>() == static_cast<std::size_t>(DeathTiming::post) + 1);
static_assert(enumCount<AssetKind>() == static_cast<std::size_t>(AssetKind::money) + 1);
static_assert(enumCount<LandUnit>() == static_cast<std::size_t>(LandUnit::acre) + 1);
static_assert(enumCount<ReportStepMode>() ==
              static_cast<std::size_t>(ReportStepMode::detailed) + 1);
static_assert(enumCount<AnaUnit>() == static_cast<std::size_t>(AnaUnit::til) + 1);
static_assert(enumCount<LucUnit>() == static_cast<std::size_t>(LucUnit::hectare) + 1);
static_assert(enumCount<KbShareType>() == static_cast<std::size_t>(KbShareType::fraction) + 1);
static_assert(enumCount<KbRelation>() == static_cast<std::size_t>(KbRelation::husband) + 1);
static_assert(enumCount<KbPaper>() == static_cast<std::size_t>(KbPaper::legal) + 1);
static_assert(enumCount<MemoOutput>() == static_cast<std::size_t>(MemoOutput::sharePng) + 1);
static_assert(enumCount<WorkStatus>() == static_cast<std::size_t>(WorkStatus::cancelled) + 1);
static_assert(enumCount<PaymentStatus>() == static_cast<std::size_t>(PaymentStatus::due) + 1);
static_assert(enumCount<MemoDesign>() == static_cast<std::size_t>(MemoDesign::mono) + 1);
static_assert(enumCount<MemoSort>() == static_cast<std::size_t>(MemoSort::due) + 1);
// double is a keyword as well, hence the underscore, as with delete_ above.
static_assert(enumCount<MemoPrintMode>() == static_cast<std::size_t>(MemoPrintMode::double_) + 1);
static_assert(enumCount<RichBlockType>() == static_cast<std::size_t>(RichBlockType::numbered) + 1);
static_assert(enumCount<RichAlign>() == static_cast<std::size_t>(RichAlign::justify) + 1);
static_assert(enumCount<updates::InstallPhase>() ==
              static_cast<std::size_t>(updates::InstallPhase::launching) + 1);
static_assert(enumCount<ReviewSort>() == static_cast<std::size_t>(ReviewSort::oldest) + 1);
// Nothing ties these assertions to the table below. A type that has only an assertion compiles
// without complaint, but findEnumeration returns null for it and tests that walk the catalogue
// never visit it.
static_assert(enumCount<TutorialStatus>() == static_cast<std::size_t>(TutorialStatus::offline) + 1);

namespace {

// Makes one table entry from a type. The entry holds only a view of the name and a span of the
// value names and copies no text, so both must refer to static data. Since the table is constexpr,
// the compiler enforces this: a pointer to a temporary would not be a constant expression.
// NamedEnum rejects types that do not meet the constraint right at the call.
template <NamedEnum E>
constexpr EnumDescription describe() {
    // The values are matched to the fields by position, the type name first and the value names
    // second, so the order of the fields in EnumDescription matters here.
    return EnumDescription{enumTypeName<E>(), enumValueNames<E>()};
}

// In the order of the subsystems that own them.
constexpr std::array kCatalogue{
    describe<AppWindowClass>(),
    describe<MotionPreference>(),
    describe<MotionLevel>(),
    describe<DigitStyle>(),
    describe<TextScalePref>(),
    describe<PressMode>(),
    describe<AppOs>(),
    describe<TitleBarButton>(),
    describe<HomeTab>(),
    describe<ToolStatusBadge>(),
    describe<DockGlyphKind>(),
    describe<home::CheckState>(),
    describe<SaveLocationKind>(),
    describe<storage::Choice>(),
    describe<SaveOpenResult>(),
    describe<SaveProjectStatus>(),
    describe<RenameProjectStatus>(),
    describe<community_client::Auth>(),
    describe<GoogleDesktopFailure>(),
    describe<GoogleDesktopStage>(),
    describe<MeasureDefaultsState>(),
    describe<MapStorageClear>(),
    describe<PasswordStrength>(),
    describe<AuthNoticeKind>(),
    describe<MapQuality>(),
    describe<VectorPdfFont>(),
    describe<GoogleTileMapType>(),
    describe<GoogleTilesProblem>(),
    describe<MapProvider>(),
    describe<MapSurfaceKind>(),
    describe<georef::Phase>(),
    describe<GeorefMode>(),
    describe<SurveyLayout>(),
    describe<SurveyUnit>(),
    describe<FreeformWorkflow>(),
    describe<AreaUnit>(),
    describe<LengthInputUnit>(),
    describe<InputKind>(),
    describe<MeasurementMethod>(),
    describe<DiagonalEntryMode>(),
    describe<MeasurementPhase>(),
    describe<GateStatus>(),
    describe<CalculationFailure>(),
    describe<TieLineError>(),
    describe<CurveType>(),
    describe<CurveMeasurementMode>(),
    describe<CurveOperation>(),
    describe<CurvePart>(),
    describe<FfInputKind>(),
    describe<AnnotationScaleMode>(),
    describe<CanvasState>(),
    describe<DimensionRefKind>(),
    describe<VertexAngleSide>(),
    describe<VertexAngleBlocked>(),
    describe<MagnetTarget>(),
    describe<ManualDiagonalOutcome>(),
    describe<SubedgeEnd>(),
    describe<DragClaim>(),
    describe<FreeformGesture>(),
    describe<FreeformDragTarget>(),
    describe<PanelSlot>(),
    describe<DockTone>(),
    describe<AreaFixMode>(),
    describe<AreaLengthFailure>(),
    describe<AreaFixStatus>(),
    describe<EdgeEndpointMode>(),
    describe<AutoAllocationMode>(),
    describe<AutoPickPurpose>(),
    describe<RoadType>(),
    describe<RoadLocation>(),
    describe<RoadWidthMode>(),
    describe<CalPhase>(),
    describe<SetupStage>(),
    describe<SurveyOrderMode>(),
    describe<CadShapeKind>(),
    describe<AcadAlign>(),
    describe<ToastKind>(),
    describe<MeasureMode>(),
    describe<PlotSheetAction>(),
    describe<PlotExportKind>(),
    describe<EasySurveyPlotTap>(),
    describe<SliceDirection>(),
    describe<EasyBtnKind>(),
    describe<EasyGeoFix>(),
    describe<LmPhase>(),
    describe<LmTool>(),
    describe<LmStrategy>(),
    describe<LmEntry>(),
    describe<LmFieldKind>(),
    describe<LmStepKind>(),
    describe<LmPropMetric>(),
    describe<land_measurement::Act>(),
    describe<DivisionReportStage>(),
    describe<TwShareMode>(),
    describe<TwCutMode>(),
    describe<TwRoadMode>(),
    describe<PdPaper>(),
    describe<PdIntakeKind>(),
    describe<PdQrMode>(),
    describe<PdTemplateVariant>(),
    describe<PdTemplateFamily>(),
    describe<PdTemplateGroup>(),
    describe<print_desk::Mode>(),
    describe<SplTool>(),
    describe<SplExportFlow>(),
    describe<SpliceDrag>(),
    describe<RescTool>(),
    describe<RescExportFlow>(),
    describe<RescGroup>(),
    describe<RescAlignMode>(),
    describe<RescAlignError>(),
    describe<RescDpiSource>(),
    describe<RescDeskSource>(),
    describe<rescaler::Drag>(),
    describe<RescTransferProblem>(),
    describe<ScrInput>(),
    describe<ScrOutput>(),
    describe<HsAreaSource>(),
    describe<InheritanceLaw>(),
    describe<DeathTiming>(),
    describe<AssetKind>(),
    describe<LandUnit>(),
    describe<ReportStepMode>(),
    describe<AnaUnit>(),
    describe<LucUnit>(),
    describe<KbShareType>(),
    describe<KbRelation>(),
    describe<KbPaper>(),
    describe<MemoOutput>(),
    describe<WorkStatus>(),
    describe<PaymentStatus>(),
    describe<MemoDesign>(),
    describe<MemoSort>(),
    describe<MemoPrintMode>(),
    describe<RichBlockType>(),
    describe<RichAlign>(),
    describe<updates::InstallPhase>(),
    describe<ReviewSort>(),
    describe<TutorialStatus>(),
};

}  // namespace

// The array converts to a span without copying. Its length is deduced from the entries, so there
// is no separate count to keep up to date, and repeated calls give the same addresses in the same
// order.
std::span<const EnumDescription> enumCatalogue() {
    return kCatalogue;
}

// Searches from the front and compares whole names, with upper and lower case distinct. The first
// match wins, so type names have to be unique or a later entry could not be reached. The name need
// not be spelled like the C++ type: the header gives "_Auth" as an example, while the type is
// written community_client::Auth. Callers must check for null before using the result.
const EnumDescription* findEnumeration(std::string_view name) {
    // The loop variable has to be a reference, because its address is returned. With a copy, the
    // pointer would dangle as soon as the function ends.
    for (const EnumDescription& description : kCatalogue) {
        if (description.name == name) return &description;
    }
    return nullptr;
}

// The position found is an index into the name list. It equals the enumerator's number because the
// lists run from zero without gaps and in declaration order, so it can be cast back to the
// enumeration. Only the bare value name matches: "compact" can be found, "AppWindowClass.compact"
// cannot.
std::optional<std::size_t> EnumDescription::positionOf(std::string_view valueName) const {
    for (std::size_t i = 0; i < valueNames.size(); ++i) {
        if (valueNames[i] == valueName) return i;
    }
    // An empty optional keeps "not found" apart from position 0, which is a valid answer. An empty
    // name list skips the loop and ends here too.
    return std::nullopt;
}

// Joins type name, dot and value name into a string of its own, which does not depend on the
// table's views. For AppWindowClass at the position of compact, the text grows from
// "AppWindowClass" to "AppWindowClass." and then to "AppWindowClass.compact". It takes the bare
// position, so the result of positionOf must be checked and unwrapped first.
std::string EnumDescription::textOf(std::size_t position) const {
    std::string text(name);
    text += '.';
    // A span does not check its index, so the bound is tested here. With three names, positions 0
    // to 2 are valid; 3 or more leaves the text at "AppWindowClass.", with nothing after the dot,
    // and raises no error.
    if (position < valueNames.size()) text += valueNames[position];
    return text;
}

}  // namespace quillmark
