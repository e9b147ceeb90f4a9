// The texts of a drawing payload: identity labels, side labels placed along their sides (slid,
// moved away and tied back by a leader when they do not fit or collide), diagonal labels and
// other centred labels. Every placed label reserves a box that later labels keep clear of, so
// the order of the payload's label list decides who yields.

#include <algorithm>
#include <cmath>

#include "export/drawing/pd_payload_geometry.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_payload_pass.h"

namespace quillmark::print_page {

namespace {

constexpr ArgbColour kPlateWhite = 0xF5FFFFFFu;  // white at alpha 245
constexpr ArgbColour kPlateOutline = 0xFFCBD5E1u;

// Only a JSON boolean true counts; the number 1 or the text "true" reads as false.
bool isTrue(const PdJson& v) {
    return v.is_boolean() && v.get<bool>();
}

// Side label width for a text of k characters (at least 1) at size s.
double sideTextWidth(int k, double s) {
    // Five characters at size 10 give max(8.6, 28) = 28. An empty text is counted as one
    // character, so its box never shrinks to nothing.
    return std::max(0.86 * s, std::max(k, 1) * s * 0.5 + 3);
}

void paintPlate(VectorCanvas& canvas, PdVecPoint centre, double w, double h, double radius,
                std::optional<ArgbColour> outline, double outlineWidth) {
    VectorPath plate;
    vpath::addRoundedRect(plate, {centre.x - w / 2, centre.y - h / 2, w, h}, radius);
    canvas.drawPath(plate, kPlateWhite, outline, outlineWidth);
}

bool hasSegment(const PayloadLabelEntry& e) {
    return e.label.segment.has_value();
}

// A label placed along its side: the steps of shrinking, sliding, moving away, the manual place
// and the leader back to the side.
void paintSideLabelAlongSide(PayloadPass& pass, const PayloadLabelEntry& entry,
                             const std::string& mode) {
    VectorCanvas& canvas = pass.canvas;
    const PayloadPaintStyle& style = pass.style;
    const PdJson& raw = *entry.raw;
    const PayloadSegment& seg = *entry.label.segment;
    const PdVecPoint a{seg.x1, seg.y1};
    const PdVecPoint b{seg.x2, seg.y2};
    const double realLength = norm(sub(b, a));
    // A zero-length side uses 1 as divisor, which makes u and n zero vectors. realLength keeps the
    // true value for the anchor, which must not run past the end of the side.
    const double len = realLength == 0 ? 1 : realLength;
    const PdVecPoint u = mul(sub(b, a), 1 / len);
    const PdVecPoint mid = mul(add(a, b), 0.5);
    const PdVecPoint ref = pass.referenceCentre(entry.shapeIdx);
    PdVecPoint n{-u.y, u.x};
    // Makes n point away from the shape's centre, so positive offsets lie outside the shape and
    // negative ones inside.
    if (dot(n, sub(mid, ref)) < 0) n = mul(n, -1);

    const std::string& text = entry.label.text;
    const int k = std::max(textCharacterCount(text), 1);
    double s = pass.sideFontSize(entry);
    double tw = sideTextWidth(k, s);

    const bool collisionInside = isTrue(jsonAt(raw, "collisionInside"));
    // Shrinks text on short sides, but not below 72% of its size or 5.5, and never enlarges it.
    // For 6 characters at size 10 the width is 33; on a side of length 30, fit is 22 / 3 = 7.33,
    // above the floor of 7.2, and the new width is 25.
    if (mode == "line" && !isTrue(jsonAt(raw, "fontSizeLocked")) && style.sideFontSizingAuto &&
        style.shrinkShortLabels && len < tw + 5) {
        const double floor = std::min(std::max(0.72 * s, 5.5), s);
        const double fit = (len - 8) / std::max(0.5 * k, 0.5);
        s = std::max(floor, std::min(s, fit));
        tw = sideTextWidth(k, s);
    }
    const double th = 1.22 * s;
    // In "line" mode the label sits on the side itself, unless collisionInside moves it inwards.
    // At size 10, th is 12.2, so "outside" shifts the centre by about 10.8.
    double offset = 0;
    if (mode == "outside") offset = 0.72 * th + 2;
    if (mode == "inside") offset = -(0.72 * th + 2);
    if (mode == "line" && collisionInside) offset = -(0.72 * th + 3);

    const auto boxAt = [&](PdVecPoint c) { return LabelBox::around(c, tw / 2, th / 2); };
    PdVecPoint centre = add(mid, mul(n, offset));
    const bool fits = len >= tw + std::max(0.55 * s, 5.0);
    bool overlapped = countOverlaps(boxAt(centre), pass.reserved) > 0;

    if (fits && overlapped) {
        // The slide keeps the text on its side: length 60 and width 28 give min(13, 19.6) = 13,
        // and the shifts tried are 13, -13, 7.15 and -7.15. The first free place clears
        // overlapped, so the search for a place away from the side is not started.
        const double slide =
            std::min(std::max((len - tw) / 2 - 3, 0.0), std::clamp(0.7 * tw, 4.0, 24.0));
        for (double shift : {slide, -slide, 0.55 * slide, -0.55 * slide}) {
            // A shift below 0.5 would test practically the same spot again.
            if (std::abs(shift) < 0.5) continue;
            const PdVecPoint c = add(add(mid, mul(u, shift)), mul(n, offset));
            if (countOverlaps(boxAt(c), pass.reserved) == 0) {
                centre = c;
                overlapped = false;
                break;
            }
        }
    }

    const std::optional<double> manualX = looseDouble(jsonAt(raw, "manualX"));
    const std::optional<double> manualY = looseDouble(jsonAt(raw, "manualY"));
    // Both coordinates are needed; with just one of them the label is placed automatically.
    const bool manual = manualX && manualY;
    const std::string leaderKey = jsonText(raw, "leaderMode");
    const bool leaderAlways = leaderKey == "always";
    const bool leaderNever = leaderKey == "none";

    const double minX = tw / 2 + 2, maxX = pass.W() - tw / 2 - 2;
    const double minY = th / 2 + 2, maxY = pass.H() - th / 2 - 2;
    const auto clampInside = [&](PdVecPoint c) {
        return PdVecPoint{clampLoFirst(c.x, minX, maxX), clampLoFirst(c.y, minY, maxY)};
    };

    bool moved = false;
    // A collisionInside label that fits keeps its place even where it overlaps or when a leader is
    // always wanted. Other labels stay only if they fit, are free and do not ask for a permanent
    // leader.
    const bool stays = (collisionInside && fits) || (fits && !overlapped && !leaderAlways);
    if (!manual && !stays && (!fits || overlapped || leaderAlways)) {
        const double dir = mode == "inside" ? -1 : 1;
        const double step = th + 5;
        const double along = std::clamp(std::min(0.2 * len, 0.25 * tw), 4.0, 12.0);
        // In order: one step away in the mode's direction, one step to the opposite side, a longer
        // step, then one step combined with a small shift along the side either way.
        const PdVecPoint candidates[] = {
            add(mid, mul(n, step * dir)),
            sub(mid, mul(n, step * dir)),
            add(mid, mul(n, (step + 0.7 * th) * dir)),
            add(add(mid, mul(u, along)), mul(n, step * dir)),
            add(sub(mid, mul(u, along)), mul(n, step * dir)),
        };
        double bestScore = 0;
        bool first = true;
        for (const PdVecPoint& candidate : candidates) {
            const PdVecPoint c = clampInside(candidate);
            // One overlap costs as much as 1000 units of distance, so distance mainly decides
            // between equally crowded places. Candidates are clamped first, so the score belongs
            // to the spot that would be used. On a tie the earlier candidate stays.
            const double score =
                1000.0 * countOverlaps(boxAt(c), pass.reserved) + norm(sub(c, mid));
            if (first || score < bestScore) {
                bestScore = score;
                centre = c;
                first = false;
            }
        }
        moved = true;
    }
    // A manual place overrides slide and offset and is not tested for collisions, only held inside
    // the bounds. It still reserves its box below.
    if (manual) centre = clampInside({*manualX, *manualY});

    // The anchor is the point of the side nearest to the label.
    const double t = realLength == 0 ? 0 : std::clamp(dot(sub(centre, a), u), 0.0, realLength);
    PdVecPoint anchor = add(a, mul(u, t));
    bool leader = false;
    // "always" forces the leader and "none" suppresses it. Otherwise a manually placed label gets
    // one when it is more than 1.5 from its side, and an automatic one when it was moved away.
    if (leaderAlways) {
        leader = true;
    } else if (!leaderNever) {
        leader = manual ? norm(sub(centre, anchor)) > 1.5 : moved;
    }
    const ArgbColour colour = style.sideColour;
    if (leader) {
        // With the label almost on its anchor the leader would have no visible length, so the
        // anchor slides along the side towards the farther end. With length 100 and t = 50 the
        // shift is 12 and the anchor goes to 62.
        if (leaderAlways && norm(sub(centre, anchor)) < 3 && realLength > 0) {
            const double shift = std::max(0.12 * len, 6.0);
            const double t2 =
                t > realLength / 2 ? std::max(t - shift, 0.0) : std::min(t + shift, realLength);
            anchor = add(a, mul(u, t2));
        }
        const PdVecPoint d = sub(anchor, centre);
        const double dl = norm(d) == 0 ? 1 : norm(d);
        // The leader starts near the label's edge rather than its centre. For an anchor 30
        // straight below a label with th 12.2, it starts min(6.1, 27) = 6.1 below the centre.
        const PdVecPoint start{centre.x + d.x / dl * std::min(tw / 2, std::max(dl - 3, 5.0)),
                               centre.y + d.y / dl * std::min(th / 2, std::max(dl - 3, 4.0))};
        const double width = std::max(0.46 * style.lineMul, 0.3);
        VectorPath path;
        vpath::addLine(path, start, anchor);
        canvas.drawPath(path, std::nullopt, colour, width, StrokeCap::round, StrokeJoin::round);
        const PdVecPoint uh = mul(d, 1 / dl);
        const PdVecPoint p{-uh.y, uh.x};
        VectorPath head;
        // An open arrowhead with its tip on the anchor, the two arms ending 4.32 back and 2.4 to
        // either side.
        vpath::addPolyline(head, {add(sub(anchor, mul(uh, 4.32)), mul(p, 2.4)), anchor,
                                  sub(sub(anchor, mul(uh, 4.32)), mul(p, 2.4))});
        canvas.drawPath(head, std::nullopt, colour, width, StrokeCap::round, StrokeJoin::round);
    }

    double angle = uprightAngleDeg(a, b);
    // A label tied to a side much shorter than its text is set level: at width 28 this applies
    // below a length of 20.16.
    if (leader && len < 0.72 * tw) angle = 0;

    const bool turned = angle != 0;
    if (turned) {
        canvas.pushOpacity(1.0);
        rotateAbout(canvas, centre, angle);
    }
    // Painted after the leader so that the plate covers any part of the line reaching under the
    // text, and inside the group so that it turns with the text.
    if (style.sideLabelBackground) {
        paintPlate(canvas, centre, tw, th, std::max(0.12 * s, 1.5), std::nullopt, 1);
    }
    canvas.drawTextMiddle(text, colour, false, centre.x, centre.y, s);
    if (turned) canvas.popGroup();

    pass.sideLabels.push_back({entry.index, centre.x, centre.y, tw, th});
    // Reserved at the final centre, so labels later in the list yield to this one.
    pass.reserved.push_back(boxAt(centre));
}

// Needs a segment. The label stays on the middle of the diagonal without looking for free room; it
// only reserves its box. The text is painted at 0.9 of the side size, at least 6, while the box is
// measured with the full size.
void paintDiagonalLabel(PayloadPass& pass, const PayloadLabelEntry& entry) {
    const PayloadSegment& seg = *entry.label.segment;
    const PdVecPoint a{seg.x1, seg.y1};
    const PdVecPoint b{seg.x2, seg.y2};
    const PdVecPoint mid = mul(add(a, b), 0.5);
    const double s = pass.sideFontSize(entry);
    const int k = textCharacterCount(entry.label.text);
    paintTurnedText(pass.canvas, entry.label.text, mid, uprightAngleDeg(a, b),
                    std::max(0.9 * s, 6.0), pass.style.sideColour, false, kPdWhite,
                    std::max(0.28 * s, 1.8));
    pass.reserved.push_back(
        LabelBox::around(mid, std::max(entry.label.w, k * s * 0.52) / 2, 0.65 * s));
}

// Paints a label at the centre of its stored box. Besides identity and plain labels, it receives
// side and diagonal labels without a segment, and side labels whose mode has no painter of its
// own, such as "dimension" when the cad style is off.
void paintCentredLabel(PayloadPass& pass, const PayloadLabelEntry& entry) {
    VectorCanvas& canvas = pass.canvas;
    const PayloadPaintStyle& style = pass.style;
    const PayloadLabel& l = entry.label;
    const bool identity = entry.isIdentity();
    const bool side = entry.isSide();
    PdVecPoint c{l.x + l.w / 2, l.y + l.h / 2};
    // Must happen before anything is drawn, since rotation, text and the reserved box all use the
    // moved centre.
    if (identity) c = add(c, pass.identityOffset(entry.index));
    const std::string text = identity ? pass.identityText(entry) : l.text;
    const int k = textCharacterCount(text);
    double s = pass.centreFontSize(entry);
    if (identity) s = pass.identityFontSize(entry);
    if (side || entry.isDiagonal()) s = pass.sideFontSize(entry);
    ArgbColour colour = style.centreColour;
    if (side) {
        colour = pass.sideModeOf(entry) == "dimension" ? style.dimensionColour : style.sideColour;
    } else if (entry.isDiagonal()) {
        colour = style.sideColour;
    }

    // Drawn before the rotation group opens, because the stored leader ends are payload
    // coordinates and must not turn with the text. The dot marks the second end.
    if (side && l.leader) {
        const PdVecPoint from{l.leader->x1, l.leader->y1};
        const PdVecPoint to{l.leader->x2, l.leader->y2};
        drawLine(canvas, from, to, style.sideColour, std::max(0.7 * style.lineMul, 0.5),
                 StrokeCap::round);
        VectorPath dot;
        vpath::addCircle(dot, to, std::max(style.lineMul, 1.1));
        canvas.drawPath(dot, style.sideColour, std::nullopt);
    }
    const bool turned = l.rotDeg != 0;
    if (turned) {
        canvas.pushOpacity(1.0);
        rotateAbout(canvas, c, l.rotDeg);
    }
    if (side && style.sideLabelBackground) {
        // The plate covers the stored box or the estimated text, whichever is larger: 5 characters
        // at size 10 need at least 29 + 7 = 36 by 13.5.
        paintPlate(canvas, c, std::max(l.w, k * s * 0.58 + std::max(0.5 * s, 7.0)),
                   std::max(l.h, 1.35 * s), std::max(0.18 * s, 2.0), kPlateOutline,
                   std::max(0.45 * style.lineMul, 0.35));
    }
    if (side) {
        canvas.drawTextMiddle(text, colour, true, c.x, c.y, s);
    } else {
        canvas.drawTextMiddle(text, colour, true, c.x, c.y, s, PdTextAlign::centre, kPdWhite,
                              std::max(0.12 * s, 0.7));
    }
    if (turned) canvas.popGroup();

    // Of the labels painted here, only identity labels are recorded and reserve room; the others
    // leave pass.reserved unchanged.
    if (identity) {
        const double w = std::max(l.w, k * s * 0.58 + 0.4 * s);
        const double h = std::max(l.h, 1.3 * s);
        pass.identityLabels.push_back({entry.index, c.x, c.y, w, h});
        pass.reserved.push_back(LabelBox::around(c, w / 2, h / 2));
    }
}

}  // namespace

// Runs ahead of the dimension and label passes so that side texts avoid identity labels even when
// these come later in the list. It applies the same mayPaint test and offset as the painting, so
// hidden labels hold no room.
void reserveIdentityBoxes(PayloadPass& pass) {
    for (const PayloadLabelEntry& entry : pass.labels) {
        if (!entry.isIdentity() || !pass.mayPaint(entry)) continue;
        const PayloadLabel& l = entry.label;
        const double s = pass.identityFontSize(entry);
        // The room kept ahead is sized by the serial number in the serial mode and by the dag
        // number in every other mode (each falling back to the plain text), whatever the label
        // shows once its turn comes.
        const std::string& kept = pass.style.base.plotIdentityMode == "serial" ? l.serialText
                                                                               : l.dagText;
        const int k = textCharacterCount(kept.empty() ? l.text : kept);
        const PdVecPoint c = add({l.x + l.w / 2, l.y + l.h / 2}, pass.identityOffset(entry.index));
        pass.reserved.push_back(rotatedLabelBox(c.x, c.y, std::max(l.w, k * s * 0.58 + 0.4 * s),
                                                std::max(l.h, 1.3 * s), l.rotDeg));
    }
}

// Goes through the labels in list order, and each one sees the boxes reserved before it.
void paintPayloadLabels(PayloadPass& pass) {
    for (const PayloadLabelEntry& entry : pass.labels) {
        if (!pass.mayPaint(entry)) continue;
        if (entry.isSide() && hasSegment(entry)) {
            const std::string mode = pass.sideModeOf(entry);
            // The lane was already chosen by layOutCadDimensions. A label that was given none is
            // left out here instead of falling through to the centred painter.
            if (mode == "dimension" && pass.style.cadDimensions) {
                paintCadDimensionLabel(pass, entry);
                continue;
            }
            if (mode == "line" || mode == "inside" || mode == "outside") {
                paintSideLabelAlongSide(pass, entry, mode);
                continue;
            }
        }
        if (entry.isDiagonal() && hasSegment(entry)) {
            paintDiagonalLabel(pass, entry);
            continue;
        }
        paintCentredLabel(pass, entry);
    }
}

}  // namespace quillmark::print_page
