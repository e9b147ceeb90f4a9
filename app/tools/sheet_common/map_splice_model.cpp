/*
 * Holds the rules of a splice project that need no screen: adding, joining and removing sheets,
 * framing them in the view, and choosing the hint or message to show. runJoint() is the centre. It
 * turns the picks on the reference sheets into canvas points, fits the target's image points onto
 * them, and writes the placement to the sheet and the joint to project.joints, keyed by the
 * target's id. Most other functions read what it leaves behind, above all the joined flag and the
 * joints. removeSheet() keeps those two in step when a sheet goes.
 */
#include "tools/sheet_common/map_splice_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/common/bengali_text.h"
#include "storage/core/storage_errors.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_export_worker.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_scale.h"

namespace quillmark::sheets {

// Starts with one reference and one overlay, neither with an image yet. Ids 1 and 2 are used up
// here, so nextId must start at 3.
SpliceProject newSpliceProject() {
    SpliceProject project;
    SpliceSheetLayer first;
    first.id = 1;
    first.group = RescGroup::base;
    first.name = "সিট ১";
    first.color = kSpliceReferenceColour;
    SpliceSheetLayer second;
    second.id = 2;
    second.group = RescGroup::overlay;
    second.name = "সিট ২";
    second.color = kSpliceSecondColour;
    project.maps = {first, second};
    project.nextId = 3;
    project.selectedId = 1;
    return project;
}

// Picks by the number of overlays present now, not by id. A new project has one overlay, so the
// next sheet gets index 1, 0xFF10B981; with five overlays the cycle is back at index 1.
std::uint32_t SpliceProject::nextSheetColour() const {
    static constexpr std::uint32_t kCycle[] = {0xFF3B82F6u, 0xFF10B981u, 0xFF8B5CF6u, 0xFF06B6D4u};
    const auto overlays = std::count_if(maps.begin(), maps.end(), [](const SpliceSheetLayer& s) {
        return s.group != RescGroup::base;
    });
    return kCycle[overlays % 4];
}

// The id comes from nextId, which only moves up here, so removing a sheet doesn't free its id for
// the next one. Joints refer to sheets by id and rely on that.
std::int64_t SpliceProject::addSheet(std::optional<std::uint32_t> colour,
                                     std::optional<std::string> name) {
    SpliceSheetLayer sheet;
    sheet.id = nextId;
    sheet.group = RescGroup::overlay;
    sheet.surveyType = "auto";
    sheet.name = name.value_or("সিট " + bengaliIntegerText(sheet.id));
    // The colour has to be worked out before push_back(), because nextSheetColour() counts the
    // overlays already in the list.
    sheet.color = colour.value_or(nextSheetColour());
    maps.push_back(sheet);
    nextId = sheet.id + 1;
    selectedId = sheet.id;
    bound = false;
    return sheet.id;
}

// Null when the project has no base sheet. The pointer leads into project.maps and is only good
// until that list changes.
const SpliceSheetLayer* referenceSheet(const SpliceProject& project) {
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.group == RescGroup::base) return &sheet;
    }
    return nullptr;
}

// Lists each sheet once, in the order of its first pick: picks on sheets 1, 3, 1 give 1, 3.
std::vector<std::int64_t> jointReferenceIds(const SheetJoint& joint) {
    std::vector<std::int64_t> ids;
    for (const JointReferencePoint& pick : joint.reference) {
        if (std::find(ids.begin(), ids.end(), pick.sheet) == ids.end()) ids.push_back(pick.sheet);
    }
    return ids;
}

// Takes each pick from its sheet's image to the canvas through that sheet's present placement,
// then adds the pick's offset. One pick whose sheet is gone or has no image voids the whole list:
// skipping it would shift the later points against joint.target, which is paired by index.
std::optional<std::vector<SheetPoint>> referenceWorldPoints(const SpliceProject& project,
                                                            const SheetJoint& joint) {
    std::vector<SheetPoint> points;
    points.reserve(joint.reference.size());
    for (std::size_t j = 0; j < joint.reference.size(); ++j) {
        const JointReferencePoint& pick = joint.reference[j];
        const SpliceSheetLayer* sheet = project.findSheet(pick.sheet);
        if (!sheet || !sheet->source) return std::nullopt;
        SheetPoint world = sheet->placement().apply(pick.point);
        // The offsets may be fewer than the picks; a pick without one stays where the placement
        // puts it.
        if (j < joint.offsets.size()) {
            world.x += joint.offsets[j].x;
            world.y += joint.offsets[j].y;
        }
        points.push_back(world);
    }
    return points;
}

// Measures the joint as the sheets lie now, unlike the residuals stored in the fit report, which
// date from the last run. The distances are in canvas units. None means that the pairs can't be
// formed; a joint without points gives an empty list instead.
std::optional<std::vector<double>> currentResiduals(const SpliceProject& project,
                                                    const SheetJoint& joint) {
    const SpliceSheetLayer* target = project.findSheet(joint.sheetId);
    if (!target) return std::nullopt;
    const std::optional<std::vector<SheetPoint>> reference = referenceWorldPoints(project, joint);
    if (!reference || reference->size() != joint.target.size()) return std::nullopt;
    const RescAffine placement = target->placement();
    std::vector<double> residuals;
    residuals.reserve(joint.target.size());
    for (std::size_t j = 0; j < joint.target.size(); ++j) {
        const SheetPoint placed = placement.apply(joint.target[j]);
        residuals.push_back(std::hypot(placed.x - (*reference)[j].x, placed.y - (*reference)[j].y));
    }
    return residuals;
}

// Fits the joint's sheet onto its reference points and stores the outcome. A given mode overrides
// the joint's own and is saved with it. Throws FitError, with tooFew also standing for a missing
// sheet or image.
FitResult runJoint(SpliceProject& project, const SheetJoint& joint,
                   std::optional<RescAlignMode> mode) {
    const SpliceSheetLayer* found = project.findSheet(joint.sheetId);
    if (!found || !found->source) throw FitError(RescAlignError::tooFew);
    const std::optional<std::vector<SheetPoint>> reference = referenceWorldPoints(project, joint);
    if (!reference) throw FitError(RescAlignError::tooFew);
    const RescAlignMode model = mode.value_or(joint.mode);
    // With no known scale to match, the sheet's present scale is used for the fit. `nominal`
    // itself stays empty in that case, so the report makes no claim about a deviation.
    const std::optional<double> nominal = scaleToMatchReference(project, *found);
    const double fitScale = nominal ? *nominal : found->effectiveScale();
    // The fit throws before anything is written, so a failed run leaves the project untouched.
    const FitResult result = fitControlPoints(model, joint.target, *reference, fitScale);

    // The target is looked up again by index: the project is only changed from here on.
    SpliceSheetLayer* target = project.findSheet(joint.sheetId);
    const RescAffine& t = result.transform;
    // A sheet's position is stored as the canvas point of its image centre, so the centre is what
    // must be sent through the transform.
    const SheetPoint imageCentre{target->source->width / 2, target->source->height / 2};
    // The exact affine is kept, and the nearest similarity goes into centre, rotation and scale,
    // so that these fields still describe roughly where the sheet lies.
    if (model == RescAlignMode::affine) {
        const SimilarityParts parts = nearestSimilarity(t, imageCentre);
        target->affine = t;
        target->center = parts.centre;
        target->rotation = parts.rotationDeg;
        target->scale = parts.scale;
    } else {
        // An affine left from an earlier run has to go, or effectiveScale() would prefer it to the
        // scale set below.
        target->affine.reset();
        target->center = t.apply(imageCentre);
        // The angle comes from the transform's linear part: a = 0 and b = 1 give 90 degrees.
        target->rotation = normaliseDegrees(std::atan2(t.b, t.a) * 180.0 / std::numbers::pi);
        target->scale = t.scaleFactor();
    }
    SheetJoint stored = joint;
    stored.mode = model;
    stored.fit = makeFitReport(model, result, nominal);
    // Replaces any earlier joint of the same sheet, so a sheet is the target of at most one joint.
    project.joints[joint.sheetId] = std::move(stored);
    target->joined = true;
    target->locked = true;
    // The reference sheets are locked along with the target, since the joint was worked out from
    // where they lie now.
    for (std::int64_t id : jointReferenceIds(joint)) {
        if (SpliceSheetLayer* sheet = project.findSheet(id)) sheet->locked = true;
    }
    project.bound = false;
    return result;
}

// A chosen sheet wins if it exists, has an image and isn't the target, even when it is not joined
// itself. Otherwise the choice is passed over and the result is the base and the joined sheets
// that have images, in list order, without the target.
std::vector<std::int64_t> referenceSheetIds(const SpliceProject& project, std::int64_t targetId,
                                            std::optional<std::int64_t> choice) {
    if (choice && *choice != targetId) {
        const SpliceSheetLayer* chosen = project.findSheet(*choice);
        if (chosen && chosen->source) return {*choice};
    }
    std::vector<std::int64_t> ids;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.id == targetId || !sheet.source) continue;
        if (sheet.group == RescGroup::base || sheet.joined) ids.push_back(sheet.id);
    }
    return ids;
}

// Joins the names with " + ", in the order of referenceSheetIds(). Empty when there is no sheet to
// join to.
std::string referenceNames(const SpliceProject& project, std::int64_t targetId,
                           std::optional<std::int64_t> choice) {
    std::string names;
    for (std::int64_t id : referenceSheetIds(project, targetId, choice)) {
        const SpliceSheetLayer* sheet = project.findSheet(id);
        if (!sheet) continue;
        if (!names.empty()) names += " + ";
        names += sheet->name;
    }
    return names;
}

const SpliceSheetLayer* nextSheetToJoin(const SpliceProject& project) {
    // With every sheet joined the last one is offered again: the one the user joined last.
    const SpliceSheetLayer* last = nullptr;
    // The first unjoined overlay with an image ends the search; null is returned when no overlay
    // has an image.
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.group != RescGroup::overlay || !sheet.source) continue;
        if (!sheet.joined) return &sheet;
        last = &sheet;
    }
    return last;
}

// Removes the sheet and then everything that refers to its id: matching, selection, its own joint
// and its picks in other joints. An unknown id changes nothing.
void removeSheet(SpliceProject& project, std::int64_t sheetId) {
    const auto it = std::find_if(project.maps.begin(), project.maps.end(),
                                 [&](const SpliceSheetLayer& s) { return s.id == sheetId; });
    if (it == project.maps.end()) return;
    project.maps.erase(it);
    if (project.matching.baseId == sheetId || project.matching.overlayId == sheetId) {
        project.matching.clear();
    }
    if (project.selectedId == sheetId) {
        // The selection falls to the first sheet left, or to none when the list is empty.
        project.selectedId =
            project.maps.empty() ? std::nullopt : std::optional<std::int64_t>(project.maps[0].id);
    }
    project.joints.erase(sheetId);
    // The loop header has no increment because erase() already returns the next joint; each branch
    // moves the iterator itself.
    for (auto joint = project.joints.begin(); joint != project.joints.end();) {
        SheetJoint& j = joint->second;
        const bool touched =
            std::any_of(j.reference.begin(), j.reference.end(),
                        [&](const JointReferencePoint& pick) { return pick.sheet == sheetId; });
        if (!touched) {
            ++joint;
            continue;
        }
        // Keeps the positions of the picks that lie on other sheets. With picks on sheets 1, 3, 1
        // and sheet 3 removed, positions 0 and 2 stay.
        std::vector<std::size_t> keep;
        for (std::size_t i = 0; i < j.reference.size(); ++i) {
            if (j.reference[i].sheet != sheetId) keep.push_back(i);
        }
        // Two pairs are the least that a rigid or similarity fit takes. The joint is only
        // shortened here; no new fit is run and the sheet stays where it is.
        if (keep.size() >= 2) {
            SheetJoint repaired = j;
            repaired.reference.clear();
            repaired.target.clear();
            repaired.offsets.clear();
            // Picks, target points and offsets are parallel lists, so the same positions must be
            // taken from all three. The positions rise, so a shorter list of offsets still lines
            // up with the first picks.
            for (std::size_t i : keep) {
                repaired.reference.push_back(j.reference[i]);
                if (i < j.target.size()) repaired.target.push_back(j.target[i]);
                if (i < j.offsets.size()) repaired.offsets.push_back(j.offsets[i]);
            }
            j = std::move(repaired);
            ++joint;
        } else {
            // The flag is cleared before the erase because the sheet's id is the key of the entry
            // about to go. The sheet then counts as unjoined again in nextSheetToJoin() and
            // nextStepHint().
            if (SpliceSheetLayer* sheet = project.findSheet(joint->first)) sheet->joined = false;
            joint = project.joints.erase(joint);
        }
    }
}

// A missing image is tested before the role, so a reference sheet without an image also gets the
// upload label.
SheetStatusLabel sheetStatusLabel(const SpliceSheetLayer& sheet) {
    if (!sheet.source) return {"আপলোড", 0xFF4A5A70u};
    if (sheet.group == RescGroup::base) return {"রেফারেন্স", 0xFF059669u};
    if (!sheet.joined) return {"জয়েন্ট বাকি", 0xFFB45309u};
    return {"জয়েন্ট হয়েছে", 0xFF059669u};
}

// Caps the insets so that at least an eighth of the height remains. At 400 by 800 with insets 214
// and 700, the top stays 214, the bottom is cut to 0.75 × 586 = 439.5, and the area runs from 214
// to 360.5. The right side gives up 56, except below a width of 140, where 60% of the width is
// kept. The height must not be negative, as std::clamp needs ordered limits.
SheetRect spliceFitArea(double width, double height, double topInset, double bottomInset) {
    const double e = std::clamp(topInset, 0.0, height / 2);
    const double b = std::clamp(bottomInset, 0.0, 0.75 * (height - e));
    const double usable = std::max(0.6 * width, width - 56);
    return SheetRect{0, e, usable, height - b};
}

std::optional<SpliceFitFrame> spliceFitFrame(const std::vector<const SpliceSheetLayer*>& sheets,
                                             double width, double height, double topInset,
                                             double bottomInset) {
    const std::optional<SheetRect> bounds = visibleSheetsBounds(sheets);
    // Written as !(width > 0) so that a width or height that is not a number is turned away too.
    if (!bounds || !(width > 0) || !(height > 0)) return std::nullopt;
    const SheetRect area = spliceFitArea(width, height, topInset, bottomInset);
    // The tighter direction sets the zoom, and 0.88 leaves a margin around the content. Content of
    // 1000 by 500 in an area of 344 by 586 gives 0.88 × 0.344, about 0.30. The floor of 1.0
    // prevents a division by zero for flat bounds.
    const double fitZoom = 0.88 * std::min(area.width() / std::max(bounds->width(), 1.0),
                                           area.height() / std::max(bounds->height(), 1.0));
    return SpliceFitFrame{*bounds, area, fitZoom};
}

std::optional<ViewPlacement> spliceFitView(const std::vector<const SpliceSheetLayer*>& sheets,
                                           double width, double height, double topInset,
                                           double bottomInset) {
    const std::optional<SpliceFitFrame> frame =
        spliceFitFrame(sheets, width, height, topInset, bottomInset);
    if (!frame) return std::nullopt;
    return fitViewPlacement(frame->content, frame->view, frame->fitZoom);
}

// The result is meant as the topInset of the functions above; spliceFitArea() still cuts it to
// half the height on a low view.
double spliceFitTopInset(SplTool tool, bool wizardCardCollapsed) {
    if (tool != SplTool::wizard) return 0;
    return wizardCardCollapsed ? 64 : 214;
}

// Four tools have a fixed hint. For the rest the first unmet step wins, in the order reference
// image, neighbouring sheet, reference scale, joint, seam check, so the order of the tests below
// is the order of the work.
NextStepHint nextStepHint(const SpliceProject& project, SplTool tool) {
    switch (tool) {
        case SplTool::wizard:
            return {"ম্যাপের উপর ট্যাপ করে পয়েন্ট দিন · টেনে সরান · দুই আঙুলে জুম",
                    {},
                    NextStepKind::none,
                    {},
                    {}};
        case SplTool::refine:
            return {
                "পয়েন্ট ধরে টেনে সরান · সিট সাথে সাথে আবার মিলবে", {}, NextStepKind::none, {}, {}};
        case SplTool::brush:
            return {"আঙুল টেনে ইরেজ করুন · দুই আঙুলে জুম", {}, NextStepKind::none, {}, {}};
        case SplTool::pen:
            return {"ট্যাপ করে অংশটি ঘিরুন", {}, NextStepKind::none, {}, {}};
        default:
            break;
    }
    const SpliceSheetLayer* ref = referenceSheet(project);
    if (!ref || !ref->source) {
        // The hint carries no sheet id when the project has no reference sheet.
        return {"পরের ধাপ: সিট ১ (রেফারেন্স) আপলোড করুন",
                "আপলোড",
                NextStepKind::upload,
                ref ? std::optional<std::int64_t>(ref->id) : std::nullopt,
                {}};
    }
    // One pass gathers three facts: whether an overlay has an image, the first overlay without
    // one, and the first with an image that isn't joined.
    bool anyOverlayLoaded = false;
    std::optional<std::int64_t> emptyOverlay;
    const SpliceSheetLayer* unjoined = nullptr;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.group == RescGroup::base) continue;
        if (!sheet.source) {
            if (!emptyOverlay) emptyOverlay = sheet.id;
            continue;
        }
        anyOverlayLoaded = true;
        if (!sheet.joined && !unjoined) unjoined = &sheet;
    }
    if (!anyOverlayLoaded) {
        // emptyOverlay names a sheet that still waits for its image; it is none when the project
        // has no overlay at all.
        return {"পরের ধাপ: পাশের সিট যোগ করুন", "সিট যোগ", NextStepKind::addSheet, emptyOverlay, {}};
    }
    // Both figures are needed; one without the other still asks for the scale.
    if (!ref->inchPerMile || !ref->dpi) {
        return {"পরের ধাপ: সিট ১-এর স্কেল দিন", "স্কেল", NextStepKind::scale, ref->id, {}};
    }
    if (unjoined) {
        return {"পরের ধাপ: " + unjoined->name + " জয়েন্ট করুন",
                "জয়েন্ট",
                NextStepKind::joint,
                unjoined->id,
                {}};
    }
    // By now no overlay with an image is unjoined. Overlays still without an image don't hold this
    // hint back.
    if (!project.joints.empty()) {
        return {"সব সিট জোড়া হয়েছে · সিম যাচাই করে সেভ বা পরিমাপ করুন",
                "যাচাই",
                NextStepKind::seamCheck,
                {},
                {}};
    }
    return {"সিট টেনে সরান · খালি জায়গা টেনে প্যান", {}, NextStepKind::none, {}, {}};
}

// The first two kinds share one message, which therefore also appears when runJoint() finds a
// sheet or its image missing. The empty string at the end is for a value outside the enumeration.
std::string spliceFitErrorMessage(RescAlignError kind) {
    switch (kind) {
        case RescAlignError::tooFew:
        case RescAlignError::mismatch:
            return "কমপক্ষে ২টি মিলে যাওয়া পয়েন্ট প্রয়োজন—রেফারেন্স ও নির্বাচিত ম্যাপে সমান সংখ্যক "
                   "পয়েন্ট দিন।";
        case RescAlignError::coincident:
            return "নির্বাচিত ম্যাপের পয়েন্টগুলো খুব কাছাকাছি বা একই জায়গায়। আলাদা জায়গায় পয়েন্ট "
                   "দিন।";
        case RescAlignError::collinear:
            return "Affine মেলাতে কমপক্ষে ৩টি পয়েন্ট লাগবে যেগুলো এক সরলরেখায় নয়।";
    }
    return {};
}

std::string transferProblemText(RescTransferProblem problem) {
    switch (problem) {
        case RescTransferProblem::noScale:
            return "আগে সিট ১ (রেফারেন্স)-এর স্কেল নির্ধারণ করুন — তবেই Primer-এ সঠিক মাপ হবে।";
        case RescTransferProblem::noMaps:
            return "দয়া করে আগে ম্যাপ আপলোড করুন।";
        case RescTransferProblem::tooMany:
            // The 8 is only the number in the sentence; the limit isn't enforced here.
            return "Primer Measure-এ একসঙ্গে সর্বোচ্চ " + bengaliIntegerText(8) +
                   "টি ম্যাপ নেওয়া যায়। কিছু সিট লুকিয়ে (সিট তালিকা থেকে) আবার পাঠান।";
        case RescTransferProblem::affine:
            return "Affine দিয়ে জয়েন্ট করা সিট Primer-এ হুবহু রাখা যায় না; নিকটতম similarity দিয়ে "
                   "পাঠাতে অনুমতি দিন।";
    }
    return {};
}

// Rethrows the stored exception to recover its type. The specific handlers must stand before
// std::exception, because the first match wins and FitError, for one, derives from it. A null
// pointer gives the bare prefix.
std::string spliceFailureMessage(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
        return "সমস্যা হয়েছে: ";
    } catch (const FitError& e) {
        return spliceFitErrorMessage(e.kind());
    } catch (const RescTransferError& e) {
        return transferProblemText(e.problem());
    } catch (const ExportStateError& e) {
        // An export's internal failure is not worded for the user: it is shown as a state
        // failure after the general prefix.
        return std::string("সমস্যা হয়েছে: Bad state: ") + e.what();
    } catch (const storage::StorageFormatError& e) {
        // The storage error's own text is shown as it is, without the general prefix.
        return e.what();
    } catch (const std::exception& e) {
        return std::string("সমস্যা হয়েছে: ") + e.what();
    } catch (...) {
        return "সমস্যা হয়েছে: ";
    }
}

}  // namespace quillmark::sheets
