/*
 * Holds the Rescaler's project edits and user texts as free functions that work on the project
 * passed in. Matching runs as a chain: matchTargets carries the base points onto the canvas,
 * fitMatching fits the overlay points to them and writes the placement and the report, and
 * rescalerStatusText later reads the report's RMSE. A map with a fitted affine is left out when
 * applyRescalerScale brings the other maps to the reference.
 */
#include "tools/sheet_common/rescaler_project_ops.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/settings_page/text_forms.h"
#include "storage/core/storage_errors.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_export_worker.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_scale.h"

namespace quillmark::sheets {

SheetProject blankRescalerProject() {
    SheetProject project;
    SheetLayer base;
    base.id = 1;
    base.group = RescGroup::base;
    base.name = "সাবেক ম্যাপ";
    base.color = kBaseMapColour;
    SheetLayer overlay;
    overlay.id = 2;
    overlay.group = RescGroup::overlay;
    overlay.name = "হাল ম্যাপ";
    overlay.color = kOverlayMapColour;
    project.maps = {base, overlay};
    // Ids 1 and 2 are taken above; another starting map would need this raised as well.
    project.nextId = 3;
    project.selectedId = 1;
    return project;
}

std::vector<const SheetLayer*> mapsWithImage(const SheetProject& project, RescGroup group) {
    std::vector<const SheetLayer*> maps;
    for (const SheetLayer& map : project.maps) {
        // The groups are told apart only as base and not base, so asking for any other group
        // returns every map that is not a base map.
        const bool inGroup =
            group == RescGroup::base ? map.group == RescGroup::base : map.group != RescGroup::base;
        // These pointers refer to elements of project.maps and go stale when that list grows or
        // shrinks, as in removeRescalerMap.
        if (inGroup && map.source) maps.push_back(&map);
    }
    return maps;
}

bool sheetContainsPoint(const SheetLayer& map, SheetPoint world) {
    const std::optional<RescAffine> inverse = map.placement().inverse();
    if (!inverse) return false;
    // Testing in image space checks a rotated map against its true outline rather than a box
    // around it. Points on the edge count as inside.
    const SheetPoint p = inverse->apply(world);
    return p.x >= 0 && p.x <= map.imageWidth() && p.y >= 0 && p.y <= map.imageHeight();
}

std::vector<SheetPoint> matchTargets(const SheetProject& project) {
    std::vector<SheetPoint> targets;
    const SheetMatching& m = project.matching;
    const SheetLayer* base = m.baseId ? project.findSheet(*m.baseId) : nullptr;
    if (!base) return targets;
    const RescAffine placement = base->placement();
    for (std::size_t i = 0; i < m.basePoints.size(); ++i) {
        SheetPoint t = placement.apply(m.basePoints[i]);
        // Offsets are added after the placement, so they are in canvas units and do not turn or
        // scale with the base map. With a placement that only doubles, point (10, 20) and offset
        // (1, 0) give (21, 40). The offset list may be shorter than the point list.
        if (i < m.targetOffsets.size()) {
            t.x += m.targetOffsets[i].x;
            t.y += m.targetOffsets[i].y;
        }
        targets.push_back(t);
    }
    return targets;
}

FitResult fitMatching(SheetProject& project, std::optional<RescAlignMode> requested) {
    SheetMatching& m = project.matching;
    SheetLayer* overlay = m.overlayId ? project.findSheet(*m.overlayId) : nullptr;
    const SheetLayer* base = m.baseId ? project.findSheet(*m.baseId) : nullptr;
    if (!overlay || !base) throw FitError(RescAlignError::tooFew);
    const RescAlignMode mode = requested.value_or(m.mode);
    const std::optional<double> nominal = scaleToMatchReference(project, *overlay);
    const std::vector<SheetPoint> targets = matchTargets(project);
    const double fitScale = nominal.value_or(overlay->scale);
    // The fit runs before the first write to the map or the matching, so a throw leaves both as
    // they were.
    FitResult result = fitControlPoints(mode, m.overlayPoints, targets, fitScale);

    const RescAffine& t = result.transform;
    const SheetPoint centre{overlay->imageWidth() / 2, overlay->imageHeight() / 2};
    if (mode != RescAlignMode::affine) {
        // An affine left over from an earlier fit has to go: applyRescalerScale skips maps that
        // have one.
        overlay->affine.reset();
        overlay->center = t.apply(centre);
        // (a, b) is where the x unit vector lands, so its angle is the rotation: a = 0, b = 2
        // gives 90°. With c = −2 and d = 0 the determinant is 4 and the scale 2.
        overlay->rotation = normaliseDegrees(std::atan2(t.b, t.a) * 180.0 / M_PI);
        overlay->scale = t.scaleFactor();
    } else {
        overlay->affine = t;
        // Here the centre, rotation and scale only approximate the fit; the exact transform is the
        // stored affine.
        const SimilarityParts parts = nearestSimilarity(t, centre);
        overlay->center = parts.centre;
        overlay->rotation = parts.rotationDeg;
        overlay->scale = parts.scale;
    }
    m.mode = mode;
    m.fit = makeFitReport(mode, result, nominal);
    return result;
}

SheetRect rescalerFitArea(QSizeF canvas, double topInset, double bottomInset) {
    const double h = canvas.height();
    const double top = std::clamp(topInset, 0.0, 0.75 * h);
    // The top inset takes its share first and the bottom gets what is left of the three quarters.
    // For a height of 800 with insets 500 and 300, the top keeps 500, the bottom is cut to 100,
    // and the area runs from 500 to 700.
    const double bottom = std::clamp(bottomInset, 0.0, 0.75 * h - top);
    return SheetRect{0, top, canvas.width(), h - bottom};
}

std::optional<ViewPlacement> fitViewFor(const std::vector<const SheetLayer*>& maps, QSizeF canvas,
                                        double topInset, double bottomInset) {
    bool any = false;
    // The box starts inside out, so the first corner sets all four sides.
    SheetRect box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity()};
    for (const SheetLayer* map : maps) {
        if (!map || !map->source || !map->visible) continue;
        for (const SheetPoint& p : map->corners()) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
            any = true;
        }
    }
    if (!any) return std::nullopt;
    // Written as a negated comparison so that a size that is not a number is turned away too.
    if (!(canvas.width() > 0) || !(canvas.height() > 0)) return std::nullopt;
    const SheetRect area = rescalerFitArea(canvas, topInset, bottomInset);
    // A box of 2000 × 1000 in an area of 800 × 600 gives min(0.4, 0.6) · 0.9 = 0.36. The floor of
    // 1 avoids dividing by zero for a box without width or height.
    const double zoom = std::min(area.width() / std::max(box.width(), 1.0),
                                 area.height() / std::max(box.height(), 1.0)) *
                        0.9;
    return fitViewPlacement(box, area, zoom);
}

void applyRescalerScale(SheetProject& project, std::int64_t mapId, double inchPerMile,
                        std::optional<double> dpi) {
    SheetLayer* map = project.findSheet(mapId);
    if (!map) return;
    map->inchPerMile = inchPerMile;
    if (dpi && map->dpiSource != RescDpiSource::pdf) {
        // The comparison must come before the new DPI is stored, or a change could not be noticed.
        // Entering 300 over 300 keeps the source; 200 over 300 marks it manual.
        if (!map->dpi || std::abs(*map->dpi - *dpi) > 1e-9) map->dpiSource = RescDpiSource::manual;
        map->dpi = dpi;
    }
    const SheetLayer* reference = project.scaleReferenceMap();
    if (!reference) return;
    const SheetLayer ref = *reference;
    for (SheetLayer& other : project.maps) {
        // The reference keeps its own scale and the others follow it, so editing the reference map
        // moves all of them. For a map with an affine, the scale is only the nearest similarity's.
        if (other.id == ref.id || other.affine) continue;
        // When no matching scale can be worked out, the map keeps the one it has.
        if (const auto scale =
                matchingScale(other.dpi, other.inchPerMile, ref.dpi, ref.inchPerMile, ref.scale)) {
            other.scale = *scale;
        }
    }
}

void removeRescalerMap(SheetProject& project, std::int64_t mapId) {
    const auto it = std::find_if(project.maps.begin(), project.maps.end(),
                                 [&](const SheetLayer& m) { return m.id == mapId; });
    if (it == project.maps.end()) return;
    project.maps.erase(it);
    // An unset base or overlay id never equals mapId, so an unfinished matching survives the
    // removal of an unrelated map.
    if (project.matching.baseId == mapId || project.matching.overlayId == mapId) {
        project.matching.clear();
    }
    if (project.selectedId == mapId) {
        project.selectedId = project.maps.empty()
                                 ? std::nullopt
                                 : std::optional<std::int64_t>(project.maps.back().id);
    }
}

std::string uniqueMapName(const SheetProject& project, const std::string& name) {
    const auto n = std::count_if(project.maps.begin(), project.maps.end(),
                                 [&](const SheetLayer& m) { return m.name == name; });
    if (n == 0) return name;
    return name + " " + formatBengaliDigits(std::string_view(std::to_string(n + 1)));
}

std::string rescalerStatusText(const SheetProject& project, RescTool tool) {
    const bool anyImage = std::any_of(project.maps.begin(), project.maps.end(),
                                      [](const SheetLayer& m) { return m.source.has_value(); });
    if (!anyImage) return "নিচের ম্যাপ কার্ডে ট্যাপ করে সাবেক ও হাল ম্যাপ আপলোড করুন";
    // The hint of an active tool comes before the result of a fit, so the RMSE shows only when
    // none of these four tools is in use.
    switch (tool) {
        case RescTool::wizard:
            return "ম্যাপের উপর ট্যাপ করে পয়েন্ট দিন · টেনে সরান · দুই আঙুলে জুম";
        case RescTool::refine:
            return "Point tap করে unlock করুন, তারপর টেনে সরান";
        case RescTool::brush:
            return "আঙুল টেনে ইরেজ করুন · দুই আঙুলে জুম";
        case RescTool::pen:
            return "ট্যাপ করে অংশটি ঘিরুন";
        default:
            break;
    }
    if (!project.matching.fit) {
        return project.bound ? "বাইন্ড: সব ম্যাপ একসাথে সরে"
                             : "নির্বাচিত ম্যাপ টেনে সরান · খালি জায়গা টেনে প্যান";
    }
    std::string text =
        "মেলানো হয়েছে · RMSE " +
        formatBengaliDigits(std::string_view(toStringAsFixed(project.matching.fit->rmse, 2)));
    if (project.bound) text += " · বাইন্ড";
    return text;
}

std::string rescalerFitErrorMessage(RescAlignError kind) {
    return rescAlignErrorMessage(kind);
}

std::string rescalerFailureMessage(std::exception_ptr error) {
    try {
        // Rethrowing lets the handlers sort the failure by type. They are tried from top to
        // bottom, so the specific ones must stay above std::exception; below it, a
        // RescTransferError would be worded by its what() text. A null pointer gives the bare
        // prefix.
        if (error) std::rethrow_exception(error);
        return "সমস্যা হয়েছে: ";
    } catch (const FitError& e) {
        return rescalerFitErrorMessage(e.kind());
    } catch (const RescTransferError& e) {
        return rescTransferProblemMessage(e.problem());
    } catch (const ExportStateError& e) {
        // An export's internal failure is not worded for the user: it is shown as a state
        // failure after the general prefix.
        return std::string("সমস্যা হয়েছে: Bad state: ") + e.what();
    } catch (const storage::StorageFormatError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("সমস্যা হয়েছে: ") + e.what();
    } catch (...) {
        return "সমস্যা হয়েছে: ";
    }
}

std::string newSheetProjectId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::string id;
    for (quint32 word : words) {
        // Each word is written lowest byte first, and every byte gives two digits, so leading
        // zeros are kept and the length is fixed: 0x12345678 becomes "78563412".
        for (int i = 0; i < 4; ++i) {
            const unsigned byte = (word >> (8 * i)) & 0xFFu;
            id += kHex[byte >> 4];
            id += kHex[byte & 0xF];
        }
    }
    return id;
}

std::string formatBengaliDateTime(std::chrono::system_clock::time_point time) {
    static const char* const kMonths[] = {"জানু", "ফেব্রু", "মার্চ",  "এপ্রি", "মে",  "জুন",
                                          "জুলা", "আগ",   "সেপ্টে", "অক্টো", "নভে", "ডিসে"};
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour, local.tm_min);
    // tm_mon counts from 0 and so indexes kMonths directly; tm_year counts from 1900.
    const std::string text = std::to_string(local.tm_mday) + " " + kMonths[local.tm_mon] + " " +
                             std::to_string(local.tm_year + 1900) + ", " + clock;
    return formatBengaliDigits(std::string_view(text));
}

std::string lastWorkSubtitle(const mapfolders::ToolProjectSummary& summary,
                             const std::string& unitWord) {
    std::string text;
    if (summary.mapCount > 0) {
        text = formatBengaliDigits(std::string_view(std::to_string(summary.mapCount))) + "টি " +
               unitWord + " · ";
    }
    return text + formatBengaliDateTime(summary.modified);
}

}  // namespace quillmark::sheets
