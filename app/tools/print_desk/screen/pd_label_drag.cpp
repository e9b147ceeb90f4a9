/*
 * Finds the plot and side labels under the pointer and stores where the user drags them. Hit tests
 * read the label boxes from the controller's page recording, whereas edits go to the element or
 * its payload, so a refresh or commit follows each move. Identity labels are kept inside their
 * plot shape and saved as offsets from their automatic place. Side labels need an edit session
 * first: startSideLabelEdit opens it on the controller, its drag flag must become true, and only
 * then does setLabelManualPosition write; a finishing call ends the session.
 */
#include "tools/print_desk/screen/pd_label_drag.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/common/json_text.h"
#include "tools/print_desk/screen/pd_element_geometry.h"

namespace quillmark::printdesk {

namespace {

// Both reaches are canvas pixels and are compared after fit and zoom have been applied, so a label
// is equally easy to grab at any zoom.
constexpr double kIdentityReach = 24;
constexpr double kSideLabelReach = 18;
constexpr int kBisectionSteps = 24;

double num(const PdJson& map, std::string_view key, double fallback = 0) {
    return looseDoubleOr(jsonAt(map, key), fallback);
}

const PdJson& payloadLabels(const PdElement& element) {
    const PdJson* raw = element.rawPayload();
    return raw ? jsonListOrEmpty(jsonAt(*raw, "labels")) : jsonListOrEmpty(PdJson());
}

// Index read as a number and cut to a whole number; -1 when unreadable.
int wholeIndex(const PdJson& value, int fallback) {
    const auto v = looseDouble(value);
    // The range is tested before the cast, since converting a non-finite or too large double to
    // int is undefined. Fractions are cut toward zero: 2.9 gives 2 and -0.5 gives 0.
    if (!v || !std::isfinite(*v) || std::abs(*v) > 1e9) return fallback;
    return static_cast<int>(std::trunc(*v));
}

// The text whose length decides how much room the label needs. The mode picks the serial or the
// dag wording, and an empty one falls back to the plain "text".
std::string identityText(const PdElement& element, const PdJson& label) {
    const std::string text = jsonText(label, "text");
    if (element.text("plotIdentityMode") == "serial") {
        const std::string serial = jsonText(label, "serialText");
        return serial.empty() ? text : serial;
    }
    const std::string dag = jsonText(label, "dagText");
    return dag.empty() ? text : dag;
}

// Gap in canvas pixels between a point and a label box given by centre and size (payload units).
template <class Label>
double gapPixels(const Label& label, PdPoint p, double fit, double zoom) {
    // Zero along an axis where the point lies within the box, so a point inside has no gap at all.
    // With centre x 100, width 40 and a point at x 130 the gap is 10 units; at fit 0.5 and zoom 2
    // that makes 10 pixels.
    const double dx = std::max(std::abs(p.x - label.x) - label.w / 2, 0.0);
    const double dy = std::max(std::abs(p.y - label.y) - label.h / 2, 0.0);
    return fit * zoom * std::sqrt(dx * dx + dy * dy);
}

// Compares against every label rather than stopping at the first within reach, so the closest wins
// among crowded labels; on a tie the earlier one stays. The result is a copy and does not depend
// on the recording's lifetime.
template <class Label>
std::optional<Label> nearestLabel(const std::vector<Label>& labels, const PdElement& element,
                                  PdPoint pagePoint, double zoom, double reach) {
    if (labels.empty()) return std::nullopt;
    const PdPoint p = canvasToPayloadPoint(element, pagePoint);
    const double fit = payloadFit(element);
    std::optional<Label> best;
    double bestGap = std::numeric_limits<double>::infinity();
    for (const Label& label : labels) {
        const double gap = gapPixels(label, p, fit, zoom);
        if (!best || gap < bestGap) {
            best = label;
            bestGap = gap;
        }
    }
    if (best && bestGap <= reach) return best;
    return std::nullopt;
}

// The pointer leads into the recording, so the caller has to hold the recording for as long as it
// uses the picture.
const PayloadPicture* pictureOf(const PageRecording& recording, const PdElement& element) {
    const auto it = recording.drawings.find(element.id());
    return it == recording.drawings.end() ? nullptr : &it->second;
}

// Whether a point lies inside a plot shape (payload units).
bool insideShape(const PdJson& shape, PdPoint p) {
    const double sx = num(shape, "x");
    const double sy = num(shape, "y");
    const double sw = num(shape, "w");
    const double sh = num(shape, "h");
    const PdJson& points = jsonListOrEmpty(jsonAt(shape, "points"));
    // Fewer than three points make no polygon, so the shape is judged as a circle if it has one
    // and otherwise as its box. Both are drawn in by one unit, so that a label does not touch the
    // outline.
    if (points.size() < 3) {
        const PdJson& circle = jsonAt(shape, "circle");
        if (circle.is_object()) {
            // The centre is relative to the shape's corner. Without values of its own, a 100 by 60
            // shape gets centre (50, 30) and radius 30, and points up to 29 away count as inside.
            const double cx = looseDoubleNonZeroOr(jsonAt(circle, "cx"), sw / 2);
            const double cy = looseDoubleNonZeroOr(jsonAt(circle, "cy"), sh / 2);
            const double r = looseDoubleNonZeroOr(jsonAt(circle, "r"), std::min(sw, sh) / 2);
            return std::hypot(p.x - (sx + cx), p.y - (sy + cy)) <= std::max(r - 1, 1.0);
        }
        return sx + 1 <= p.x && p.x <= sx + sw - 1 && sy + 1 <= p.y && p.y <= sy + sh - 1;
    }
    std::vector<PdPoint> polygon;
    polygon.reserve(points.size());
    for (const PdJson& point : points) {
        // Polygon points are stored relative to the shape's corner and are shifted to payload
        // coordinates before the test.
        polygon.push_back({sx + num(point, "x"), sy + num(point, "y")});
    }
    return polygonContains(p, polygon);
}

PdJson* sideLabelEditMap(PdController& controller) {
    if (!controller.sideLabelEdit || !controller.sideLabelEdit->is_object()) return nullptr;
    return &*controller.sideLabelEdit;
}

}  // namespace

std::shared_ptr<const PageRecording> controllerPageRecording(PdController& controller) {
    using Held = std::shared_ptr<const PageRecording>;
    // The cast succeeds only for exactly this pointer type; a recording stored as a pointer to
    // non-const would be missed and the page recorded again. A held recording is returned without
    // comparing it with the document.
    if (const Held* held = std::any_cast<Held>(&controller.pageRecording); held && *held) {
        return *held;
    }
    Held fresh = std::make_shared<const PageRecording>(recordPage(controller.document));
    controller.pageRecording = fresh;
    return fresh;
}

std::optional<PlacedIdentityLabel> hitIdentityLabel(PdController& controller,
                                                    const PdElement& element, PdPoint pagePoint,
                                                    double zoom) {
    // This local owner keeps the recording alive while the picture pointer into it is in use.
    const auto recording = controllerPageRecording(controller);
    const PayloadPicture* picture = pictureOf(*recording, element);
    if (!picture) return std::nullopt;
    return nearestLabel(picture->identityLabels, element, pagePoint, zoom, kIdentityReach);
}

std::optional<PlacedSideLabel> sideLabelAt(PdController& controller, const PdElement& element,
                                           PdPoint pagePoint, double zoom) {
    const auto recording = controllerPageRecording(controller);
    const PayloadPicture* picture = pictureOf(*recording, element);
    if (!picture) return std::nullopt;
    return nearestLabel(picture->sideLabels, element, pagePoint, zoom, kSideLabelReach);
}

PdPoint clampIdentityLabelCentre(const PdElement& element, int labelIndex, PdPoint wanted) {
    const PdJson& labels = payloadLabels(element);
    // With no such label, or below no usable shape, there is nothing to clamp against and the
    // wanted point is returned unchanged.
    if (labelIndex < 0 || static_cast<std::size_t>(labelIndex) >= labels.size()) return wanted;
    const PdJson& label = jsonMapOrEmpty(labels[static_cast<std::size_t>(labelIndex)]);
    const PdJson* raw = element.rawPayload();
    const PdJson& shapes =
        raw ? jsonListOrEmpty(jsonAt(*raw, "shapes")) : jsonListOrEmpty(PdJson());
    const int shapeIndex = wholeIndex(jsonAt(label, "shapeIdx"), -1);
    if (shapeIndex < 0 || static_cast<std::size_t>(shapeIndex) >= shapes.size()) return wanted;
    const PdJson& shape = jsonMapOrEmpty(shapes[static_cast<std::size_t>(shapeIndex)]);

    const std::string text = identityText(element, label);
    const double identityScale =
        std::clamp(looseDoubleNonZeroOr(element.at("plotIdentityScale"), 1), 0.05, 20.0);
    const double s = std::max(looseDoubleNonZeroOr(jsonAt(label, "fontSize"), 14) *
                                  looseDoubleNonZeroOr(element.at("centerMul"), 1) * identityScale,
                              4.0);
    // Counted in UTF-16 units, not bytes: the three Bengali digits "১২৩" take nine bytes in the
    // string but count as 3 here, which keeps the width estimate from tripling.
    const double n = static_cast<double>(QString::fromStdString(text).size());
    const double lw = num(label, "w");
    const double lh = num(label, "h");
    // Half the room the label needs: the stored box or an estimate from the text, whichever is
    // larger. Three characters at size 14 give 3 · 14 · 0.29 + 2.8 = 14.98 wide and 9.1 high, so a
    // stored width of 20 (half 10) is overruled.
    const double hw = std::max(lw / 2, n * s * 0.29 + 0.2 * s);
    const double hh = std::max(lh / 2, 0.65 * s);
    // A position fits when the centre and the four corners of the label's box are inside the
    // shape.
    const auto fits = [&](PdPoint q) {
        return insideShape(shape, q) && insideShape(shape, {q.x - hw, q.y - hh}) &&
               insideShape(shape, {q.x + hw, q.y - hh}) &&
               insideShape(shape, {q.x + hw, q.y + hh}) && insideShape(shape, {q.x - hw, q.y + hh});
    };
    const PdPoint automatic{num(label, "x") + lw / 2, num(label, "y") + lh / 2};
    // The search needs a starting point that is likely to fit: the automatic centre, or the middle
    // of the shape's box when the label is too large for its automatic place.
    const PdPoint anchor = fits(automatic) ? automatic
                                           : PdPoint{num(shape, "x") + num(shape, "w") / 2,
                                                     num(shape, "y") + num(shape, "h") / 2};
    if (fits(wanted)) return wanted;
    // Stays the answer if no tried point fits, so a label too big for its shape rests on the
    // anchor.
    PdPoint result = anchor;
    double lo = 0;
    double hi = 1;
    // Halves the way from the anchor to the wanted point. If fitting ends at 60 of 100, it tries
    // 50 (fits), 75 and 62.5 (do not), then 56.25 (fits), closing in on 60. Only points that
    // passed the test are kept as the result.
    for (int step = 0; step < kBisectionSteps; ++step) {
        const double m = (lo + hi) / 2;
        const PdPoint candidate{anchor.x + (wanted.x - anchor.x) * m,
                                anchor.y + (wanted.y - anchor.y) * m};
        if (fits(candidate)) {
            result = candidate;
            lo = m;
        } else {
            hi = m;
        }
    }
    return result;
}

void setIdentityLabelOffset(PdController& controller, const std::string& elementId, int labelIndex,
                            PdPoint centre, bool record) {
    PdElement* element = controller.document.elementById(elementId);
    if (!element) return;
    const PdJson& labels = payloadLabels(*element);
    if (labelIndex < 0 || static_cast<std::size_t>(labelIndex) >= labels.size()) return;
    const PdJson& label = jsonMapOrEmpty(labels[static_cast<std::size_t>(labelIndex)]);
    const std::string kind = jsonText(label, "kind");
    // Other kinds, such as the "seg" side labels, are moved through the edit session below and get
    // no offset.
    if (kind != "plotIdentity" && kind != "plotNumber") return;
    const PdPoint c = clampIdentityLabelCentre(*element, labelIndex, centre);
    const PdPoint automatic{num(label, "x") + num(label, "w") / 2,
                            num(label, "y") + num(label, "h") / 2};
    const PdJson& old = element->at("identityOffsets");
    // Works on a copy of the map, so the offsets of the element's other labels survive when the
    // whole map is stored again.
    PdJson offsets = old.is_object() ? deepCopyJson(old) : PdJson::object();
    PdJson offset = PdJson::object();
    // The clamped centre is stored as a distance from the automatic one: automatic (50, 20) and
    // clamped (62, 15) give (12, -5).
    offset["x"] = c.x - automatic.x;
    offset["y"] = c.y - automatic.y;
    putKey(offsets, std::to_string(labelIndex), std::move(offset));
    element->set("identityOffsets", std::move(offsets));
    // While dragging, a refresh is enough to show the label; the commit is left to the call that
    // ends the drag, so a drag does not record an edit for each pointer move.
    if (record) {
        controller.commit();
    } else {
        controller.refreshView();
    }
}

bool startSideLabelEdit(PdController& controller, const std::string& elementId, int labelIndex) {
    PdElement* element = controller.document.elementById(elementId);
    PdJson* raw = element ? element->rawPayload() : nullptr;
    if (!raw) return false;
    PdJson& labels = (*raw)["labels"];
    if (!labels.is_array()) return false;
    if (labelIndex < 0 || static_cast<std::size_t>(labelIndex) >= labels.size()) return false;
    PdJson& entry = labels[static_cast<std::size_t>(labelIndex)];
    if (!entry.is_object()) entry = PdJson::object();
    if (jsonText(entry, "kind") != "seg") return false;
    PdJson edit = PdJson::object();
    // The session remembers the id and index, not pointers, so the label is looked up afresh at
    // each use and a removed element or shortened list simply yields none.
    edit["elementId"] = elementId;
    edit["labelIndex"] = labelIndex;
    edit["fontSize"] = looseDoubleNonZeroOr(jsonAt(entry, "fontSize"), 10);
    for (const char* key : {"manualX", "manualY", "leaderMode", "fontSizeLocked"}) {
        // Keys the label lacks stay absent from the session too, which keeps "not set" distinct
        // from a value of zero or false.
        if (entry.contains(key)) edit[key] = entry[key];
    }
    // A session opens without permission to move the label; positions are ignored until this flag
    // turns true.
    edit["dragRequested"] = false;
    controller.sideLabelEdit = std::move(edit);
    return true;
}

PdElement* sideLabelEditElement(PdController& controller) {
    const PdJson* edit = sideLabelEditMap(controller);
    if (!edit) return nullptr;
    return controller.document.elementById(jsonText(*edit, "elementId"));
}

int sideLabelEditIndex(const PdController& controller) {
    if (!controller.sideLabelEdit) return -1;
    return wholeIndex(jsonAt(*controller.sideLabelEdit, "labelIndex"), -1);
}

bool sideLabelDragRequested(const PdController& controller) {
    if (!controller.sideLabelEdit) return false;
    const PdJson& flag = jsonAt(*controller.sideLabelEdit, "dragRequested");
    // Only a real boolean true counts; a missing flag or a number 1 means no drag.
    return flag.is_boolean() && flag.get<bool>();
}

PdJson* currentSideLabel(PdController& controller) {
    PdElement* element = sideLabelEditElement(controller);
    PdJson* raw = element ? element->rawPayload() : nullptr;
    if (!raw) return nullptr;
    // Looks the list up with find, which unlike the index operator does not add an empty entry to
    // the payload.
    auto it = raw->find("labels");
    if (it == raw->end() || !it->is_array()) return nullptr;
    const int index = sideLabelEditIndex(controller);
    if (index < 0 || static_cast<std::size_t>(index) >= it->size()) return nullptr;
    PdJson& label = (*it)[static_cast<std::size_t>(index)];
    // The pointer leads into the element's payload and holds only until that list changes, so it
    // should be fetched again rather than kept.
    return label.is_object() ? &label : nullptr;
}

void touchSideLabels(PdController& controller) {
    // The drawing's cached picture is keyed by the payload's content, so the changed label is
    // painted anew by the refresh.
    controller.refreshView();
}

void setLabelManualPosition(PdController& controller, PdPoint centre, bool finish) {
    PdJson* label = currentSideLabel(controller);
    if (!label || !sideLabelDragRequested(controller)) return;
    putKey(*label, "manualX", centre.x);
    putKey(*label, "manualY", centre.y);
    touchSideLabels(controller);
    if (finish) {
        // The session is closed before the commit, so whatever the commit triggers finds no edit
        // in progress, and a late move event changes nothing.
        controller.sideLabelEdit.reset();
        controller.commit();
        controller.flashStatus(std::string("বাহুর label-এর নতুন অবস্থান সংরক্ষণ হয়েছে"));
    }
}

std::vector<PdPoint> alignmentPoints(const PdController& controller) {
    std::vector<PdPoint> out;
    if (!controller.layerAlignment) return out;
    for (const PdJson& p : jsonListOrEmpty(jsonAt(*controller.layerAlignment, "points"))) {
        // A missing or unreadable coordinate counts as 0 and the point is kept, so the result has
        // as many points as the stored list.
        out.push_back({num(p, "x"), num(p, "y")});
    }
    return out;
}

void cancelAlignment(PdController& controller, bool announce) {
    // Cleared before the refresh, so the redraw no longer finds an alignment. Nothing is committed
    // here.
    controller.layerAlignment.reset();
    controller.refreshView();
    if (announce) controller.flashStatus(std::string("Alignment বাতিল হয়েছে"));
}

}  // namespace quillmark::printdesk
