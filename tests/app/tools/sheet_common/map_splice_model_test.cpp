// Map Splice's model: running a joint, the reference candidates, removing a sheet with the repair
// of joints, the card status, the view fit and the failure texts.
#include "tools/sheet_common/map_splice_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "storage/core/storage_errors.h"
#include "tools/sheet_common/rescaler_project_ops.h"

namespace quillmark::sheets {
namespace {

// Builds small projects in memory, runs the splice functions on them and checks what they leave in
// the project. The builders supply a reference sheet at identity and a target sheet, so a known
// transform can produce the picks and then be looked for in the fitted placement. The joint and
// removal tests follow one path: set up a project, change it through a function such as runJoint
// or removeSheet, then read sheets and joints back from the same object. Each test makes its own
// data, and the table-driven ones start afresh for every row, so no result depends on an earlier
// run.
SheetSourceFile imageOf(double width, double height, std::uint8_t tag = 1) {
    // The content is one byte, so the size comes from the arguments and not from image data. A
    // different tag gives different content.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{tag});
    return SheetSourceFile("sheet.png", "image/png", bytes, width, height);
}

// Without an image the sheet has no source and keeps its default centre, which stands for a sheet
// still waiting for its upload.
SpliceSheetLayer sheetWith(std::int64_t id, RescGroup group, bool withImage = true) {
    SpliceSheetLayer sheet;
    sheet.id = id;
    sheet.group = group;
    sheet.name = "sheet " + std::to_string(id);
    if (withImage) {
        // The id doubles as the content byte, so sheets 1 and 2 hold different bytes.
        sheet.source = imageOf(200, 100, static_cast<std::uint8_t>(id));
        // Image pixels are world units: the centre of a 200 × 100 image at (100, 50).
        sheet.center = {100, 50};
    }
    return sheet;
}

// Sheet 1 is the reference (identity placement), sheet 2 the target.
SpliceProject twoSheets() {
    SpliceProject project;
    project.maps = {sheetWith(1, RescGroup::base), sheetWith(2, RescGroup::overlay)};
    // One above the highest id in use. The bound flag below starts as true so that a test can see
    // a joint run clear it.
    project.nextId = 3;
    project.bound = true;
    return project;
}

// A joint whose reference picks are the target points carried by `truth`.
SheetJoint jointThrough(const RescAffine& truth, const std::vector<SheetPoint>& targetPoints) {
    // Sheet 1 lies at identity, so a world position produced by truth is also the pixel to pick on
    // sheet 1. Both lists grow in step because reference pick i belongs to target point i. The
    // offsets stay empty.
    SheetJoint joint;
    joint.sheetId = 2;
    for (const SheetPoint& p : targetPoints) {
        joint.reference.push_back({1, truth.apply(p)});
        joint.target.push_back(p);
    }
    return joint;
}

// The picks follow an exact placement, so the fit has to recover that placement and leave
// residuals near zero.
TEST(MapSpliceJoint, SimilarityRunPlacesTheTargetAndLocksTheSheetsInvolved) {
    SpliceProject project = twoSheets();
    // The placement turns the image by 30, doubles its size and carries its centre pixel (100, 50)
    // to (300, 80). These are the numbers the checks on the target sheet expect back.
    const RescAffine truth = sheetPlacementTransform({300, 80}, 200, 100, 30, 2);
    const SheetJoint joint = jointThrough(truth, {{10, 10}, {190, 20}, {100, 90}});

    const FitResult result = runJoint(project, joint);

    const SpliceSheetLayer& target = *project.findSheet(2);
    EXPECT_NEAR(target.center.x, 300, 1e-6);
    EXPECT_NEAR(target.center.y, 80, 1e-6);
    EXPECT_NEAR(target.rotation, 30, 1e-6);
    EXPECT_NEAR(target.scale, 2, 1e-9);
    EXPECT_FALSE(target.affine);
    EXPECT_TRUE(target.joined);
    EXPECT_TRUE(target.locked);
    // The reference is locked too, because moving either sheet afterwards would undo the alignment
    // between them.
    EXPECT_TRUE(project.findSheet(1)->locked);
    EXPECT_FALSE(project.bound);
    ASSERT_TRUE(project.joints.contains(2));
    const SheetJoint& stored = project.joints.at(2);
    ASSERT_TRUE(stored.fit);
    EXPECT_EQ(stored.fit->mode, RescAlignMode::similarity);
    // There is one residual for each pair of points, and three pairs went in.
    ASSERT_EQ(stored.fit->residuals.size(), 3u);
    EXPECT_NEAR(stored.fit->rmse, 0, 1e-6);
    // Neither sheet has a scale: no nominal deviation.
    EXPECT_FALSE(stored.fit->nominalDeviation);
    EXPECT_EQ(result.residuals.size(), 3u);
    // The sheets as they now lie agree with the fit.
    const auto residuals = currentResiduals(project, stored);
    // The residuals are optional and the loop dereferences them, so their presence is asserted
    // first.
    ASSERT_TRUE(residuals);
    for (double r : *residuals) EXPECT_NEAR(r, 0, 1e-6);
}

// An affine transform has six unknowns and each pair gives two equations, so three pairs would fix
// it. The fourth pair makes the system overdetermined, yet the fit stays exact because all four
// points follow the same truth.
TEST(MapSpliceJoint, AffineRunKeepsTheTransformAndASimilarityRunClearsItAgain) {
    SpliceProject project = twoSheets();
    RescAffine truth = sheetPlacementTransform({300, 80}, 200, 100, 30, 2);
    truth.c += 0.4;  // a shear no similarity can express
    const SheetJoint joint = jointThrough(truth, {{10, 10}, {190, 20}, {100, 90}, {20, 80}});

    runJoint(project, joint, RescAlignMode::affine);
    const SpliceSheetLayer& target = *project.findSheet(2);
    ASSERT_TRUE(target.affine);
    EXPECT_NEAR(target.affine->c, truth.c, 1e-6);
    // The plain fields describe the nearest similarity with the image centre in place.
    const SimilarityParts parts = nearestSimilarity(*target.affine, {100, 50});
    // With an affine transform set, the centre and scale are only an approximation of the
    // placement. They must still match what nearestSimilarity derives around the image centre, so
    // that code reading the plain fields finds the sheet in the right area.
    EXPECT_NEAR(target.center.x, parts.centre.x, 1e-9);
    EXPECT_NEAR(target.scale, parts.scale, 1e-9);
    ASSERT_TRUE(project.joints.at(2).fit->metrics);

    // The joint stored by the first run is the input here. The mode comes from the third argument
    // and has to be recorded in the stored joint.
    runJoint(project, project.joints.at(2), RescAlignMode::similarity);
    // If the transform stayed, the sheet would carry a placement that its newest fit did not
    // produce. The metrics belong to the affine fit and have to go for the same reason.
    EXPECT_FALSE(project.findSheet(2)->affine);
    EXPECT_EQ(project.joints.at(2).mode, RescAlignMode::similarity);
    EXPECT_FALSE(project.joints.at(2).fit->metrics);
}

TEST(MapSpliceJoint, OffsetsShorterThanThePicksCountAsZero) {
    SpliceProject project = twoSheets();
    SheetJoint joint;
    joint.sheetId = 2;
    joint.reference = {{1, {10, 10}}, {1, {50, 20}}};
    // One offset for two picks: the first becomes (10 + 5, 10 - 3) = (15, 7), while the second has
    // no offset and stays at (50, 20). The target list is empty, which does not hinder this
    // calculation.
    joint.offsets = {{5, -3}};
    const auto points = referenceWorldPoints(project, joint);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 2u);
    EXPECT_EQ((*points)[0], (SheetPoint{15, 7}));
    EXPECT_EQ((*points)[1], (SheetPoint{50, 20}));
}

TEST(MapSpliceJoint, AFailedRunChangesNothing) {
    // A row damages an otherwise valid setup in one way, through the project or the joint, and
    // names the error kind that must result.
    struct Case {
        const char* name;
        std::function<void(SpliceProject&, SheetJoint&)> spoil;
        RescAlignError expected;
    };
    const std::vector<Case> cases = {
        {"target without image",
         [](SpliceProject& p, SheetJoint&) { p.findSheet(2)->source.reset(); },
         RescAlignError::tooFew},
        {"pick on a missing sheet", [](SpliceProject&, SheetJoint& j) { j.reference[0].sheet = 9; },
         RescAlignError::tooFew},
        {"target points in one place",
         [](SpliceProject&, SheetJoint& j) {
             // Both target points coincide, so they give no distance or direction from which a
             // scale and a rotation could be found.
             j.target = {{5, 5}, {5, 5}};
         },
         RescAlignError::coincident},
        {"unequal lists", [](SpliceProject&, SheetJoint& j) { j.target.pop_back(); },
         RescAlignError::mismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpliceProject project = twoSheets();
        // Two pairs are enough for a similarity, so the undamaged joint would run and the error
        // comes from the damage alone.
        SheetJoint joint = jointThrough(sheetPlacementTransform({300, 80}, 200, 100, 10, 1.5),
                                        {{10, 10}, {190, 90}});
        c.spoil(project, joint);
        // Taken after the damage, since some rows alter the project themselves. Only changes made
        // by runJoint can then show up as a difference.
        const std::string before = project.toJsonText();
        try {
            runJoint(project, joint);
            // This records a failure without leaving the test, so the comparison with the earlier
            // text still takes place.
            ADD_FAILURE() << "no error";
        } catch (const FitError& e) {
            EXPECT_EQ(e.kind(), c.expected);
        }
        EXPECT_EQ(project.toJsonText(), before);
    }
}

// The steps build on each other: marking a sheet as joined widens the candidates for sheet 3 and
// moves the next sheet to join one further.
TEST(MapSpliceJoint, ReferenceCandidatesAndTheNextSheetToJoin) {
    SpliceProject project = twoSheets();
    project.maps.push_back(sheetWith(3, RescGroup::overlay));
    project.maps.push_back(sheetWith(4, RescGroup::overlay, false));
    // The base sheet counts unjoined; an overlay sheet only once joined.
    EXPECT_EQ(referenceSheetIds(project, 3), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(nextSheetToJoin(project)->id, 2);
    // Sheet 2 now has a settled place, so picks for sheet 3 may lie on it as well as on the base
    // sheet.
    project.findSheet(2)->joined = true;
    EXPECT_EQ(referenceSheetIds(project, 3), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(referenceNames(project, 3), "sheet 1 + sheet 2");
    EXPECT_EQ(nextSheetToJoin(project)->id, 3);
    // A choice of the target itself or of a sheet without image falls back to all candidates.
    EXPECT_EQ(referenceSheetIds(project, 3, 3), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(referenceSheetIds(project, 3, 4), (std::vector<std::int64_t>{1, 2}));
    // Sheet 2 is joined and has an image, so the choice is valid and narrows the candidates to
    // that one sheet.
    EXPECT_EQ(referenceSheetIds(project, 3, 2), (std::vector<std::int64_t>{2}));
    project.findSheet(3)->joined = true;
    // All joined: the last overlay sheet with an image (sheet 4 has none).
    EXPECT_EQ(nextSheetToJoin(project)->id, 3);
}

TEST(MapSpliceRemoval, JointsThatUsedTheSheetAreRepairedOrDropped) {
    // Sheet 3 is joined on picks of sheets 1 and 2; sheet 4 on sheet 2 and one pick of sheet 1.
    auto build = [] {
        SpliceProject project = twoSheets();
        project.maps.push_back(sheetWith(3, RescGroup::overlay));
        project.maps.push_back(sheetWith(4, RescGroup::overlay));
        for (std::int64_t id : {2, 3, 4}) project.findSheet(id)->joined = true;
        SheetJoint three;
        three.sheetId = 3;
        // The picks at indices 1 and 3 lie on sheet 1 and survive the removal of sheet 2. The
        // other three lie on the removed sheet.
        three.reference = {{2, {1, 1}}, {1, {2, 2}}, {2, {3, 3}}, {1, {4, 4}}, {2, {5, 5}}};
        three.target = {{11, 11}, {12, 12}, {13, 13}, {14, 14}};  // one short
        three.offsets = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
        // An empty report is enough, because the test only asks whether a fit is still present
        // after the repair.
        three.fit = FitReport{};
        project.joints[3] = three;
        SheetJoint four;
        four.sheetId = 4;
        // Two of the three picks lie on sheet 2, so removing it leaves a single pick, too few to
        // place a sheet.
        four.reference = {{2, {1, 1}}, {2, {2, 2}}, {1, {3, 3}}};
        four.target = {{1, 1}, {2, 2}, {3, 3}};
        project.joints[4] = four;
        SheetJoint two;
        two.sheetId = 2;
        two.reference = {{1, {1, 1}}, {1, {2, 2}}};
        two.target = {{1, 1}, {2, 2}};
        project.joints[2] = two;
        // The matching refers to the sheet about to be removed, and so does the selection below.
        // Both would otherwise point at a sheet that no longer exists.
        project.matching.overlayId = 2;
        project.matching.basePoints = {{1, 1}};
        project.matching.fit = FitReport{};
        project.selectedId = 2;
        return project;
    };
    SpliceProject project = build();
    removeSheet(project, 2);

    EXPECT_FALSE(project.findSheet(2));
    // This is the removed sheet's own joint, which goes although its picks lie on sheet 1.
    EXPECT_FALSE(project.joints.contains(2));
    // Joint 3 keeps the two picks on sheet 1 with the target points and offsets at those places.
    ASSERT_TRUE(project.joints.contains(3));
    const SheetJoint& three = project.joints.at(3);
    ASSERT_EQ(three.reference.size(), 2u);
    EXPECT_EQ(three.reference[0].point, (SheetPoint{2, 2}));
    EXPECT_EQ(three.reference[1].point, (SheetPoint{4, 4}));
    // Targets and offsets are filtered by the same indices as the picks, 1 and 3. Filtering by
    // position also copes with the target list that is one entry short, since the missing entry
    // belongs to a dropped pick.
    EXPECT_EQ(three.target, (std::vector<SheetPoint>{{12, 12}, {14, 14}}));
    EXPECT_EQ(three.offsets, (std::vector<SheetPoint>{{0, 2}, {0, 4}}));
    EXPECT_TRUE(three.fit);
    EXPECT_TRUE(project.findSheet(3)->joined);
    // Joint 4 had one pick left: gone, and its sheet waits for a joint again.
    EXPECT_FALSE(project.joints.contains(4));
    // Clearing the flag matters because a joined overlay sheet counts as a reference candidate.
    EXPECT_FALSE(project.findSheet(4)->joined);
    // The matching that used the sheet is emptied; the selection moves to the first sheet.
    EXPECT_TRUE(project.matching.basePoints.empty());
    EXPECT_FALSE(project.matching.fit);
    EXPECT_EQ(project.selectedId, 1);

    // Removing the only sheet leaves nothing to select, so the selection becomes empty.
    SpliceProject single;
    single.maps = {sheetWith(7, RescGroup::base)};
    single.selectedId = 7;
    removeSheet(single, 7);
    EXPECT_FALSE(single.selectedId);
    const std::string before = project.toJsonText();
    // An unknown id is ignored and the project text stays identical.
    removeSheet(project, 99);
    EXPECT_EQ(project.toJsonText(), before);
}

TEST(SheetMatchingTest, ClearEmptiesThePointsAndTheFitButKeepsTheSheetsAndMode) {
    // The three lists have different lengths, so clearing cannot rely on them matching.
    SheetMatching matching;
    matching.baseId = 1;
    matching.overlayId = 2;
    matching.mode = RescAlignMode::affine;
    matching.basePoints = {{1, 1}, {2, 2}};
    matching.overlayPoints = {{3, 3}};
    matching.targetOffsets = {{0, 1}};
    matching.fit = FitReport{};
    matching.clear();
    EXPECT_TRUE(matching.basePoints.empty());
    EXPECT_TRUE(matching.overlayPoints.empty());
    EXPECT_TRUE(matching.targetOffsets.empty());
    EXPECT_FALSE(matching.fit);
    EXPECT_EQ(matching.baseId, 1);
    EXPECT_EQ(matching.overlayId, 2);
    EXPECT_EQ(matching.mode, RescAlignMode::affine);
}

TEST(MapSpliceSheetCard, StatusFollowsTheFirstRuleThatApplies) {
    // Rows are ordered like the rules: a missing image decides first, then the base group, then
    // the joined flag. The second row shows the precedence, as an overlay marked joined still
    // reads as an upload while it has no image.
    struct Case {
        RescGroup group;
        bool image;
        bool joined;
        const char* text;
        std::uint32_t colour;
    };
    const std::vector<Case> cases = {
        {RescGroup::base, false, false, "আপলোড", 0xFF4A5A70u},
        {RescGroup::overlay, false, true, "আপলোড", 0xFF4A5A70u},
        {RescGroup::base, true, false, "রেফারেন্স", 0xFF059669u},
        {RescGroup::overlay, true, false, "জয়েন্ট বাকি", 0xFFB45309u},
        {RescGroup::overlay, true, true, "জয়েন্ট হয়েছে", 0xFF059669u},
    };
    for (const Case& c : cases) {
        SpliceSheetLayer sheet = sheetWith(1, c.group, c.image);
        sheet.joined = c.joined;
        const SheetStatusLabel label = sheetStatusLabel(sheet);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.colour, c.colour);
    }
}

TEST(MapSpliceView, FitUsesTheUsableWidthAndTheWizardInset) {
    // A sheet of zero width counts as one unit wide.
    SpliceSheetLayer thin = sheetWith(1, RescGroup::base);
    thin.source = imageOf(0, 100);
    thin.center = {0, 50};
    const auto view = spliceFitView({&thin}, 390, 600, 0);
    ASSERT_TRUE(view);
    // The larger of 0.6 × 390 = 234 and 390 - 56 = 334 applies, so 334 units are usable.
    const double usable = std::max(0.6 * 390, 390.0 - 56);
    // The height is the limit here: 600 / 100 = 6 against 334 / 1, which gives a zoom of 0.88 × 6
    // = 5.28.
    EXPECT_DOUBLE_EQ(view->zoom, 0.88 * std::min(usable / 1, 600.0 / 100));

    // With the large wizard card on a 300-high canvas the inset is held to 150: the sheet's
    // centre lands in the middle of what is left.
    const SpliceSheetLayer sheet = sheetWith(1, RescGroup::base);
    EXPECT_EQ(spliceFitTopInset(SplTool::wizard, false), 214);
    EXPECT_EQ(spliceFitTopInset(SplTool::wizard, true), 64);
    EXPECT_EQ(spliceFitTopInset(SplTool::move, false), 0);
    // The requested inset of 214 would leave only 86 of the 300 units. Held to 150, it leaves 150
    // units, so the zoom is 0.88 × min(334 / 200, 150 / 100) = 1.32.
    const auto inset = spliceFitView({&sheet}, 390, 300, spliceFitTopInset(SplTool::wizard, false));
    ASSERT_TRUE(inset);
    const SheetPoint centre = worldToScreen({100, 50}, inset->pan, inset->zoom);
    // The free area runs from 150 to 300, so its middle is 225. Across, the middle of the usable
    // width is 167.
    EXPECT_NEAR(centre.y, (150 + 300) / 2.0, 1e-9);
    EXPECT_NEAR(centre.x, usable / 2, 1e-9);

    SpliceSheetLayer hidden = sheet;
    hidden.visible = false;
    // Hidden sheets do not count, so there is nothing to fit and no view results. A canvas without
    // width gives none either.
    EXPECT_FALSE(spliceFitView({&hidden}, 390, 600, 0));
    EXPECT_FALSE(spliceFitView({&sheet}, 0, 600, 0));
    EXPECT_FALSE(spliceFitFrame({&hidden}, 390, 600, 0));

    // The frame is what the view is made from: applied to a project it gives the same view.
    const auto frame = spliceFitFrame({&sheet}, 390, 300, 214);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->view, spliceFitArea(390, 300, 214, 0));
    EXPECT_DOUBLE_EQ(frame->fitZoom,
                     0.88 * std::min(frame->view.width() / 200, frame->view.height() / 100));
    SpliceProject project;
    applyFitView(project, frame->content, frame->view, frame->fitZoom);
    EXPECT_DOUBLE_EQ(project.zoom, inset->zoom);
    // The pan is compared exactly, so both routes have to arrive at the same values.
    EXPECT_EQ(project.pan, inset->pan);
}

TEST(MapSpliceGuide, TheNextStepFollowsTheFirstOpenStep) {
    // A row alters the two-sheet project and states the expected hint. The open steps are tried in
    // this order: upload the reference, add an overlay sheet, set the scale, join, check the
    // seams.
    struct Case {
        const char* name;
        std::function<void(SpliceProject&)> setUp;
        SplTool tool;
        NextStepKind kind;
        std::optional<std::int64_t> sheetId;
        bool hasLabel;
    };
    // Sets both the map scale and the DPI of the reference sheet, which takes the scale step out
    // of the way for the later rows.
    auto scaled = [](SpliceProject& p) {
        p.findSheet(1)->inchPerMile = 16;
        p.findSheet(1)->dpi = 300;
    };
    const std::vector<Case> cases = {
        {"new work",
         [](SpliceProject& p) {
             p.findSheet(1)->source.reset();
             p.findSheet(2)->source.reset();
         },
         SplTool::move, NextStepKind::upload, 1, true},
        {"no overlay loaded, an empty one waits",
         [](SpliceProject& p) { p.findSheet(2)->source.reset(); }, SplTool::move,
         NextStepKind::addSheet, 2, true},
        {"no overlay sheet at all", [](SpliceProject& p) { p.maps.pop_back(); }, SplTool::move,
         NextStepKind::addSheet, std::nullopt, true},
        {"reference without scale", [](SpliceProject&) {}, SplTool::move, NextStepKind::scale, 1,
         true},
        {"a sheet to join", scaled, SplTool::move, NextStepKind::joint, 2, true},
        {"all joined",
         [&](SpliceProject& p) {
             scaled(p);
             p.findSheet(2)->joined = true;
             // A default joint is sufficient, because this row differs from the next one only in
             // having an entry in the joint map.
             p.joints[2] = SheetJoint{};
         },
         SplTool::move, NextStepKind::seamCheck, std::nullopt, true},
        {"joined marks without joints",
         [&](SpliceProject& p) {
             scaled(p);
             p.findSheet(2)->joined = true;
         },
         SplTool::move, NextStepKind::none, std::nullopt, false},
        {"a touch tool explains itself", [](SpliceProject&) {}, SplTool::pen, NextStepKind::none,
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpliceProject project = twoSheets();
        c.setUp(project);
        const NextStepHint hint = nextStepHint(project, c.tool);
        EXPECT_EQ(hint.kind, c.kind);
        EXPECT_EQ(hint.sheetId, c.sheetId);
        // A hint may lack a label, but its text must be filled in every row, including those where
        // no step is offered.
        EXPECT_EQ(hint.label.has_value(), c.hasLabel);
        EXPECT_FALSE(hint.text.empty());
    }
    SpliceProject named = twoSheets();
    scaled(named);
    EXPECT_EQ(nextStepHint(named, SplTool::move).text,
              std::string("পরের ধাপ: ") + "sheet 2" + " জয়েন্ট করুন");
}

TEST(MapSpliceMessages, FailuresAreWordedByTheirKind) {
    // Unequal lists get the same wording as too few points, so the two kinds cannot be told apart
    // by their text.
    EXPECT_EQ(spliceFailureMessage(std::make_exception_ptr(FitError(RescAlignError::mismatch))),
              spliceFitErrorMessage(RescAlignError::tooFew));
    EXPECT_NE(spliceFitErrorMessage(RescAlignError::coincident),
              spliceFitErrorMessage(RescAlignError::collinear));
    // The message of a format error is shown as it stands. Other exceptions, such as the runtime
    // error below, get a general prefix in front of their text.
    EXPECT_EQ(spliceFailureMessage(std::make_exception_ptr(storage::StorageFormatError("ভুল"))),
              "ভুল");
    EXPECT_EQ(spliceFailureMessage(std::make_exception_ptr(std::runtime_error("disk"))),
              "সমস্যা হয়েছে: disk");
    // A state failure is not a format failure: it reads after the prefix, as in the Rescaler.
    const auto missing = std::make_exception_ptr(storage::StorageStateError("tile missing"));
    EXPECT_EQ(spliceFailureMessage(missing), rescalerFailureMessage(missing));
    EXPECT_EQ(spliceFailureMessage(missing),
              spliceFailureMessage(std::make_exception_ptr(std::runtime_error("tile missing"))));
    EXPECT_EQ(spliceFailureMessage(
                  std::make_exception_ptr(RescTransferError(RescTransferProblem::noMaps))),
              "দয়া করে আগে ম্যাপ আপলোড করুন।");
    const std::string tooMany = transferProblemText(RescTransferProblem::tooMany);
    // Only the sentence with the limit of eight maps is required, so the rest of the text may
    // change freely.
    EXPECT_NE(tooMany.find("৮টি ম্যাপ নেওয়া যায়।"), std::string::npos);
}

}  // namespace
}  // namespace quillmark::sheets
