/*
 * Reads a hand-off from another tool and lays it out on the print page. importHandoffInto tells
 * from the markers in it whether it is a saved page, a single element, an old map picture or a
 * drawing, and passes it to the function that places that form. The drawing forms measure the page
 * body, fit a size into it, clear the body and add the new element, then set the title and, where
 * the hand-off gives one, the scale. A refused hand-off comes back as an empty PdIntake.
 */
#include "export/print_page/model/pd_intake.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_scale.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace {

// A hand-off nests element wrappers at most this deep; deeper ones are refused.
constexpr int kMaxWrapperDepth = 16;

const char* const kDefaultTableColumns[] = {"ক্র", "দাগ", "জমির পরিমাণ"};

PdIntake intakeOf(PdIntakeKind kind, std::string message) {
    PdIntake out;
    out.kind = kind;
    out.message = std::move(message);
    return out;
}

// Sizes that come out of unreadable input as not-a-number or infinite are written as 0.
double finiteOr0(double value) {
    return std::isfinite(value) ? value : 0;
}

std::string styleText(const PdJson& style, std::string_view key, std::string_view fallback) {
    std::string text = jsonText(style, key);
    return text.empty() ? std::string(fallback) : text;
}

// A missing or non-boolean value matches neither flag. So !isExactly(x, false) is on unless
// switched off, and isExactly(x, true) is off unless switched on.
bool isExactly(const PdJson& value, bool flag) {
    return value.is_boolean() && value.get<bool>() == flag;
}

PdJson copiedList(const PdJson& value) {
    return value.is_array() ? jsonRoundTripCopy(value) : PdJson::array();
}

// Digits come out lowest first and are put in front: 35 gives "z" and 36 gives "10". Zero is
// answered apart, as the loop would leave an empty text.
std::string base36(unsigned long long value) {
    if (value == 0) return "0";
    std::string out;
    while (value > 0) {
        const unsigned digit = static_cast<unsigned>(value % 36);
        out.insert(out.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        value /= 36;
    }
    return out;
}

// Sets the header's scale keys to an automatic text of the intake.
void setAutomaticScale(PdDocument& doc, const std::string& text, const std::string& linkedId,
                       bool setChoice) {
    // While scaleCustom and scaleAutoText hold the same text the scale counts as automatic, and a
    // later intake may replace it.
    putKey(doc.header, "scaleActual", text);
    putKey(doc.header, "scaleCustom", text);
    putKey(doc.header, "scaleAutoText", text);
    putKey(doc.header, "scaleSourceLabel", text);
    if (setChoice) putKey(doc.header, "scaleValue", "custom");
    putKey(doc.header, "scaleLinkedId", linkedId);
}

// Tries the forms in a fixed order: saved page, element wrapper, old map, then drawing. The first
// form whose markers match decides, so moving a test can change how a hand-off carrying several
// markers is read.
PdIntake importAt(PdDocument& doc, const PdJson& handoff, int depth) {
    // The outermost hand-off has depth 0, so 16 wrappers are followed and a 17th is refused; this
    // bounds the recursion.
    if (depth > kMaxWrapperDepth) return {};
    const auto parsed = jsonObjectOf(handoff);
    if (!parsed) return {};
    const PdJson& h = *parsed;

    if (!jsonAt(h, "qm_pd2_version").is_null() && jsonAt(h, "elements").is_array()) {
        return loadLayout(doc, h);
    }
    if (!jsonAt(h, "qm_pd2_element_version").is_null()) {
        // A wrapper carrying a whole hand-off is opened and read from the start; its bare element
        // is used only without one. A wrapper with neither is refused rather than tried as a
        // drawing.
        if (jsonAt(h, "primerPayload").is_object()) {
            return importAt(doc, jsonAt(h, "primerPayload"), depth + 1);
        }
        if (jsonAt(h, "element").is_object()) return addHandoffElement(doc, jsonAt(h, "element"));
        return {};
    }
    const bool versioned = looseTruth(jsonAt(h, "qm_pd_version"));
    const PdJson& drawing = jsonAt(h, "drawing");
    if (versioned && !drawing.is_object() &&
        jsonAt(jsonMapOrEmpty(jsonAt(h, "map")), "imageDataUrl").is_string()) {
        return placeLegacyMap(doc, h);
    }
    // A missing or zero W or H is refused here, before the page is touched; the fitting further on
    // divides by these sizes.
    if (!versioned || !drawing.is_object() || !looseTruth(jsonAt(drawing, "W")) ||
        !looseTruth(jsonAt(drawing, "H"))) {
        return {};
    }
    // Past this point the hand-off is accepted, so the page may change; the call comes before the
    // place functions measure the body.
    doc.leaveBlankPad();
    const std::string source = jsonText(h, "source");
    if ((source == "rescaler" || source == "map_splice") &&
        !jsonText(drawing, "mapImageDataUrl").empty()) {
        return placeSheetImage(doc, h, drawing);
    }
    if (source == "freeform_divider" && !jsonText(drawing, "vectorSvg").empty()) {
        return placeFreeformVector(doc, h, drawing);
    }
    return placePlotDrawing(doc, h, drawing);
}

}  // namespace

std::string handoffIntakeMessage(std::string_view source) {
    if (source == "freeform_divider") return "Freeform Divider ভেক্টর লোড হয়েছে";
    if (source == "rescaler") return "তুলনামূলক রিস্কেলারের অংশ লোড হয়েছে";
    if (source == "map_splice") return "ম্যাপ স্প্লাইসের নির্বাচিত অংশ লোড হয়েছে";
    if (source == "hand_sketch_digital_report") return "হাতে আঁকা নকশা লোড হয়েছে";
    if (source == "tetrawise") return "Tetrawise থেকে নকশা লোড হয়েছে";
    if (source == "land_measurement") return "জমি পরিমাপ থেকে নকশা লোড হয়েছে";
    return "Primer Measure থেকে drawing লোড হয়েছে";
}

PdIntake importHandoffInto(PdDocument& document, const PdJson& handoff) {
    return importAt(document, handoff, 0);
}

// Makes room for a new main drawing. A scale that came with the old drawing goes with it: one that
// is linked and whose custom text still equals the automatic one. A typed scale stays, as its text
// differs. Callers run this before they add elements and before they test scaleCustom, which may
// be empty afterwards.
void clearBodyForIntake(PdDocument& doc) {
    std::erase_if(doc.elements, [](const PdElement& e) { return e.zone() == "body"; });
    if (!doc.headerText("scaleLinkedId").empty() &&
        doc.headerText("scaleCustom") == doc.headerText("scaleAutoText")) {
        for (const char* key :
             {"scaleCustom", "scaleActual", "scaleAutoText", "scaleSourceLabel", "scaleLinkedId"}) {
            putKey(doc.header, key, "");
        }
        putKey(doc.header, "scaleValue", "none_design");
        refreshScaleLine(doc);
    }
}

// Folds an angle into -180 up to but not including 180: 190 gives -170 and 180 gives -180. The
// second pass turns a 360 left by rounding in the first into 0.
double normalizeRotationDeg(double x) {
    const auto mod360 = [](double v) {
        double r = std::fmod(v, 360.0);
        return r < 0 ? r + 360 : r;
    };
    return mod360(mod360(x + 180) + 360) - 180;
}

std::optional<double> sheetInPerMile(const PdJson& handoff) {
    // The two places spell the key differently. The second is asked only when the first is
    // unreadable; a first value of 0 gives no scale even if the second holds one.
    auto value = looseDouble(jsonAt(jsonMapOrEmpty(jsonAt(handoff, "map")), "inPerMile"));
    if (!value) {
        value =
            looseDouble(jsonAt(jsonMapOrEmpty(jsonAt(handoff, "physicalScale")), "inchPerMile"));
    }
    if (value && *value > 0) return value;
    return std::nullopt;
}

std::string newPlotElementId(std::string_view prefix) {
    static std::atomic<unsigned long long> counter{0};
    // The counter keeps ids made within one microsecond apart, and the remainder keeps that part
    // short: it starts at 1 and returns to 0 after 999999.
    const unsigned long long n = (++counter) % 1000000ULL;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return std::string(prefix) + "-" + base36(static_cast<unsigned long long>(micros)) + "-" +
           base36(n);
}

// Places a set of plots and lines as one drawing element, with its schedule as a second element
// when the hand-off has table rows. The frame size depends on the item count, the true scale and
// the rotation, so those are settled first; name, styles and scale texts follow.
PdIntake placePlotDrawing(PdDocument& doc, const PdJson& h, const PdJson& d) {
    const PdJson& style = jsonMapOrEmpty(jsonAt(h, "style"));
    const PdJson& table = jsonMapOrEmpty(jsonAt(h, "plotTable"));
    const PdJson& rows = jsonListOrEmpty(jsonAt(table, "rows"));
    const bool hasTable = !rows.empty();
    const PdJson& shapes = jsonListOrEmpty(jsonAt(d, "shapes"));
    const PdJson& selection = jsonMapOrEmpty(jsonAt(h, "selection"));

    const auto isPlotKind = [](const PdJson& shape) {
        const std::string kind = jsonText(shape, "plotKind");
        return kind == "plot" || kind == "circle";
    };
    int plots = 0;
    int lines = 0;
    const double selectedPlots = looseDoubleNonZeroOr(jsonAt(selection, "selectedPlotCount"), 0);
    if (selectedPlots != 0) {
        plots = static_cast<int>(std::trunc(selectedPlots));
    } else {
        for (const PdJson& shape : shapes) plots += isPlotKind(shape) ? 1 : 0;
    }
    const double selectedLines = looseDoubleNonZeroOr(jsonAt(selection, "selectedLineCount"), 0);
    if (selectedLines != 0) {
        lines = static_cast<int>(std::trunc(selectedLines));
    } else {
        for (const PdJson& shape : shapes) {
            // Only an explicit closed = false makes a line; a shape that does not say is left
            // uncounted.
            lines += isExactly(jsonAt(shape, "closed"), false) && !isPlotKind(shape) ? 1 : 0;
        }
    }

    const double rotation =
        normalizeRotationDeg(looseDouble(jsonAt(d, "initialRotationDeg")).value_or(0));
    const double W = looseDoubleOr(jsonAt(d, "W"), 0);
    const double H = looseDoubleOr(jsonAt(d, "H"), 0);
    const PdJson& scaleMap = jsonAt(h, "map");
    const auto trueScale = trueScaleFactor(scaleMap);
    const PdRect body = doc.bodyRect();
    const double bw = body.width();
    const double bh = body.height();
    auto [width, height] =
        drawingFrameSize(plots + lines, hasTable, trueScale, H, W, bh, bw, rotation);
    width = finiteOr0(width);
    height = finiteOr0(height);
    // With a schedule the left 270 units stay free for it. In a body 770 wide, a drawing 400 wide
    // starts 270 + 100 / 2 = 320 from the body's left; without a schedule it starts at 185.
    const double x =
        hasTable ? body.left + 270 + (bw - 270 - width) / 2 : body.left + (bw - width) / 2;
    const double y = body.top + (bh - height) / 2;

    // Removes all body elements, so it must run before the new ones are added; it may also blank
    // the scale texts tested near the end.
    clearBodyForIntake(doc);

    // The name is the title, else the selected plot and line names joined by commas, else the
    // counts. It serves as layer name, file name and, on an untitled page, the pad title.
    std::string name = trimmedBlanks(jsonText(h, "title"));
    if (name.empty()) {
        std::string joined;
        for (const char* key : {"plotNames", "lineNames"}) {
            for (const PdJson& entry : jsonListOrEmpty(jsonAt(selection, key))) {
                if (!looseTruth(entry)) continue;
                if (!joined.empty()) joined += ", ";
                joined += jsonText(entry);
            }
        }
        name = joined;
    }
    if (name.empty()) {
        const std::string p = std::to_string(plots);
        const std::string l = std::to_string(lines);
        if (plots == 0 && lines == 0)
            name = "Primer Measure drawing";
        else if (plots == 0)
            name = l + "টি লাইনের সেট";
        else if (lines == 0)
            name = p + "টি প্লটের সেট";
        else
            name = p + "টি প্লট ও " + l + "টি লাইনের সেট";
    }

    std::string source = jsonText(h, "source");
    if (source.empty()) source = "measure_primer";
    const PdJson& labels = jsonListOrEmpty(jsonAt(d, "labels"));
    bool perPlot = false;
    for (const PdJson& label : labels) perPlot = perPlot || !jsonText(label, "sideMode").empty();

    PdJson raw = PdJson::object();
    raw["W"] = W;
    raw["H"] = H;
    raw["mapImageDataUrl"] = jsonRoundTripCopy(jsonAt(d, "mapImageDataUrl"));
    raw["shapes"] = copiedList(jsonAt(d, "shapes"));
    raw["labels"] = copiedList(jsonAt(d, "labels"));
    raw["dimensions"] = copiedList(jsonAt(d, "dimensions"));

    std::string identityMode = jsonText(style, "plotIdentityMode");
    if (identityMode.empty()) {
        identityMode = isExactly(jsonAt(style, "showPlotNumbers"), false) ? "none" : "dag";
    }
    const auto inPerMile = looseDouble(jsonAt(jsonMapOrEmpty(scaleMap), "inPerMile"));

    PdJson e = PdJson::object();
    // The schedule rows and scaleLinkedId refer to this id by the same literal, so they must
    // change together.
    e["id"] = "pd2-drawing-main";
    e["zone"] = "body";
    e["type"] = "drawing";
    e["locked"] = false;
    e["x"] = x;
    e["y"] = y;
    e["w"] = width;
    e["h"] = height;
    e["raw"] = std::move(raw);
    e["lineMul"] = looseDoubleNonZeroOr(jsonAt(style, "lineMul"), 1);
    e["centerMul"] = looseDoubleNonZeroOr(jsonAt(style, "centerFontMul"), 1);
    e["plotIdentityScale"] = looseDoubleNonZeroOr(jsonAt(style, "plotIdentityScale"), 1);
    e["sideMul"] = looseDoubleNonZeroOr(jsonAt(style, "sideFontMul"), 1);
    e["lineColor"] = styleText(style, "lineColor", "#dc2626");
    e["centerFontColor"] = styleText(style, "centerFontColor", "#111827");
    e["sideFontColor"] = styleText(style, "sideFontColor", "#111827");
    e["dimensionColor"] = styleText(style, "dimensionColor", "#2563eb");
    e["fontFamily"] = styleText(style, "fontFamily", "SolaimanLipi");
    e["sideLabelBackground"] = false;
    e["showPoints"] = isExactly(jsonAt(style, "showPoints"), true);
    e["cornerPointStyle"] = styleText(style, "cornerPointStyle", "tick");
    e["showDimensions"] = !isExactly(jsonAt(style, "showDimensions"), false);
    e["showDiagonals"] = isExactly(jsonAt(style, "showDiagonals"), true);
    e["showPlotNumbers"] = !isExactly(jsonAt(style, "showPlotNumbers"), false);
    e["plotIdentityMode"] = identityMode;
    e["showPlotTable"] = hasTable;
    e["sideLabelMode"] = "dimension";
    e["sideLabelPerPlot"] = perPlot;
    e["shortLabelStrategy"] = styleText(style, "shortLabelStrategy", "shrink");
    e["sideFontSizing"] = styleText(style, "sideFontSizing", "auto");
    e["dimensionOffset"] = looseDoubleNonZeroOr(jsonAt(style, "dimensionOffset"), 7);
    e["dimensionMaxOffset"] = looseDoubleNonZeroOr(jsonAt(style, "dimensionMaxOffset"), 14);
    e["dimensionArrowSize"] = looseDoubleNonZeroOr(jsonAt(style, "dimensionArrowSize"), 2.5);
    e["dimensionLineWidth"] = looseDoubleNonZeroOr(jsonAt(style, "dimensionLineWidth"), 0);
    e["dimensionStyle"] = styleText(style, "dimensionStyle", "cad");
    e["dimensionEndStyle"] = styleText(style, "dimensionEndStyle", "none");
    e["dimensionSource"] = "desk";
    e["dimensionDensity"] = styleText(style, "dimensionDensity", "smart");
    e["sourceTool"] = source;
    e["isPrimerPlotSet"] = jsonText(h, "source") == "measure_primer";
    e["tableElementId"] = hasTable ? "pd2-plot-schedule" : "";
    if (hasTable) {
        PdJson tableCopy = PdJson::object();
        tableCopy["columns"] = jsonRoundTripCopy(jsonAt(table, "columns"));
        tableCopy["rows"] = jsonRoundTripCopy(rows);
        e["plotTable"] = std::move(tableCopy);
    } else {
        e["plotTable"] = nullptr;
    }
    e["layerKind"] = name;
    e["fileName"] = name;
    e["rotation"] = rotation;
    e["scaleX"] = 1;
    e["scaleY"] = 1;
    e["z"] = 10;
    // An unknown scale is stored as null; placeDrawingAtScale reads that as 0 and leaves the
    // drawing alone.
    e["trueScale"] = trueScale ? PdJson(*trueScale) : PdJson();
    e["sourceInPerMile"] = inPerMile ? PdJson(*inPerMile) : PdJson();
    doc.elements.emplace_back(std::move(e));

    if (hasTable) {
        PdJson t = PdJson::object();
        t["id"] = "pd2-plot-schedule";
        t["zone"] = "body";
        t["type"] = "table";
        t["locked"] = false;
        t["visible"] = true;
        // 28 + 222 ends the table at 250, inside the 270 units kept free beside the drawing.
        t["x"] = body.left + 28;
        t["y"] = body.top + 34;
        t["w"] = 222;
        const double n = static_cast<double>(rows.size());
        // Five rows give 27 + 21 * 5 = 132; one row would give 48 and is raised to 50. The cap
        // leaves 34 units below the table, like the 34 above it.
        t["h"] = std::min(std::max(27 + 21 * n, 50.0), bh - 68);
        const PdJson& columns = jsonAt(table, "columns");
        if (columns.is_array() && !columns.empty()) {
            t["columns"] = jsonRoundTripCopy(columns);
        } else {
            t["columns"] = PdJson::array();
            for (const char* column : kDefaultTableColumns) t["columns"].push_back(column);
        }
        PdJson tableRows = PdJson::array();
        int index = 0;
        for (const PdJson& row : rows) {
            // A row that is no object becomes an empty one instead of being dropped, so the row
            // count and the indexes still match the hand-off.
            PdJson copy = row.is_object() ? jsonRoundTripCopy(row) : PdJson::object();
            copy["_libraryOwnerId"] = "pd2-drawing-main";
            copy["_libraryRowIndex"] = index++;
            tableRows.push_back(std::move(copy));
        }
        t["rows"] = std::move(tableRows);
        t["fontSize"] = rows.size() <= 12 ? 11 : 9;
        t["sourceTool"] = source;
        t["z"] = 12;
        doc.elements.emplace_back(std::move(t));
    }

    if (doc.padTitle.empty()) doc.padTitle = name;
    const std::string mouza =
        trimmedBlanks(jsonText(jsonMapOrEmpty(jsonAt(h, "handSketch")), "mouza"));
    if (!mouza.empty() && doc.headerText("tapsilMouza").empty())
        putKey(doc.header, "tapsilMouza", mouza);
    doc.bodyScale = 1;

    const std::string label = jsonText(jsonMapOrEmpty(scaleMap), "scaleLabel");
    // The id is linked only with a known true scale, since placeDrawingAtScale cannot resize the
    // drawing without one.
    const std::string linkedId = trueScale ? "pd2-drawing-main" : "";
    if (!label.empty()) {
        // An empty custom text takes the label and makes it the shown choice. An automatic text
        // with no linked drawing survives clearBodyForIntake; it is replaced without changing the
        // choice, and the line is redrawn only if the choice is "custom". A typed text is left
        // alone.
        if (doc.headerText("scaleCustom").empty()) {
            setAutomaticScale(doc, label, linkedId, true);
            refreshScaleLine(doc);
        } else if (doc.headerText("scaleCustom") == doc.headerText("scaleAutoText")) {
            setAutomaticScale(doc, label, linkedId, false);
            if (doc.headerText("scaleValue") == "custom") refreshScaleLine(doc);
        }
    }

    doc.step = 1;
    PdIntake out = intakeOf(PdIntakeKind::structured, handoffIntakeMessage(source));
    const PdJson& dims = jsonAt(d, "dimensions");
    out.hasDimensions = dims.is_array() && !dims.empty();
    return out;
}

// Places the vector as one drawing element, centred and with its proportions kept. It sets no
// scale keys, so the header gets no automatic scale from it.
PdIntake placeFreeformVector(PdDocument& doc, const PdJson& h, const PdJson& d) {
    const double W = looseDoubleOr(jsonAt(d, "W"), 0);
    const double H = looseDoubleOr(jsonAt(d, "H"), 0);
    const PdRect body = doc.bodyRect();
    const double bw = body.width();
    const double bh = body.height();
    // Fits by width first, then by height. For a 500 by 1000 drawing in a body 772 by 732, width
    // 700 asks for height 1400; that exceeds 700, so the result is 350 by 700.
    double width = bw - 72;
    double height = width / (W / H);
    if (height > bh - 32) {
        width = W / H * (bh - 32);
        height = bh - 32;
    }
    width = finiteOr0(width);
    height = finiteOr0(height);

    clearBodyForIntake(doc);

    PdJson raw = PdJson::object();
    raw["W"] = W;
    raw["H"] = H;
    raw["vectorSvg"] = jsonText(d, "vectorSvg");
    const std::string title = jsonText(h, "title");
    PdJson e = PdJson::object();
    e["id"] = "pd2-freeform-vector";
    e["zone"] = "body";
    e["type"] = "drawing";
    e["locked"] = false;
    e["visible"] = true;
    e["x"] = body.left + (bw - width) / 2;
    e["y"] = body.top + (bh - height) / 2;
    e["w"] = width;
    e["h"] = height;
    e["raw"] = std::move(raw);
    e["sourceTool"] = "freeform_divider";
    e["isFreeformVector"] = true;
    e["exactAppearance"] = true;
    e["freeformMeta"] = jsonRoundTripCopy(jsonMapOrEmpty(jsonAt(h, "freeform")));
    e["lockAspectRatio"] = true;
    e["lineMul"] = 1;
    e["centerMul"] = 1;
    e["sideMul"] = 1;
    e["layerKind"] = "Freeform Divider — Original Vector";
    e["fileName"] = title.empty() ? std::string("Freeform Divider Vector") : title;
    e["rotation"] = 0;
    e["scaleX"] = 1;
    e["scaleY"] = 1;
    e["z"] = 10;
    doc.elements.emplace_back(std::move(e));

    // A title from this hand-off replaces the pad title, where placePlotDrawing and
    // placeSheetImage only fill an empty one.
    if (!title.empty())
        doc.padTitle = title;
    else if (doc.padTitle.empty())
        doc.padTitle = "জমির ভাগবণ্টন রিপোর্ট";
    doc.bodyScale = 1;
    doc.step = 1;
    return intakeOf(PdIntakeKind::vector, "Freeform Divider ভেক্টর লোড হয়েছে");
}

// Places a sheet picture at its physical size when that fits, at 96 page units to the inch: 2000
// pixels at 200 dpi are 960 units wide.
PdIntake placeSheetImage(PdDocument& doc, const PdJson& h, const PdJson& d) {
    const PdJson& phys = jsonMapOrEmpty(jsonAt(h, "physicalScale"));
    const double dpi = std::max(looseDoubleNonZeroOr(jsonAt(phys, "effectiveDpi"), 96), 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double W = looseDoubleOr(jsonAt(d, "W"), nan);
    const double H = looseDoubleOr(jsonAt(d, "H"), nan);
    double width = W * 96 / dpi;
    double height = H * 96 / dpi;
    // Remembered before the fallback replaces the width: sourceW and trueScale are stored only
    // when the width came from the hand-off itself.
    const bool usable = std::isfinite(width) && width > 0;
    const PdRect body = doc.bodyRect();
    const double bw = body.width();
    const double bh = body.height();
    if (!(std::isfinite(width) && width > 0) || !(std::isfinite(height) && height > 0)) {
        const double w0 = looseDoubleOr(jsonAt(d, "W"), 0);
        const double h0 = looseDoubleOr(jsonAt(d, "H"), 0);
        width = bw - 72;
        height = width * h0 / std::max(w0, 1.0);
    }
    // Shrinks to fit but never enlarges. With 700 by 800 free, a 1400 by 1000 picture gets
    // min(0.5, 0.8, 1) = 0.5 and becomes 700 by 500.
    const double k = std::min({(bw - 56) / width, (bh - 30) / height, 1.0});
    width *= k;
    height *= k;
    // A very narrow picture is widened towards 100, and the height is checked again because that
    // can overshoot. With 800 units of height free, 20 by 400 grows to 100 by 2000 and is cut back
    // to 40 by 800.
    if (width < 100) {
        const double grow = std::min((bw - 56) / width, 100 / width);
        width *= grow;
        height *= grow;
    }
    if (height > bh - 30) {
        const double shrink = (bh - 30) / height;
        width *= shrink;
        height *= shrink;
    }
    width = finiteOr0(width);
    height = finiteOr0(height);

    clearBodyForIntake(doc);

    const std::string source = jsonText(h, "source");
    const bool splice = source == "map_splice";
    const std::string id = splice ? "pd2-map-splice-main" : "pd2-rescaler-main";
    const std::string toolName = splice ? "ম্যাপ স্প্লাইস" : "তুলনামূলক রিস্কেলার";
    const auto inPerMile = sheetInPerMile(h);

    PdJson e = PdJson::object();
    e["id"] = id;
    e["zone"] = "body";
    e["type"] = "image";
    e["locked"] = false;
    e["x"] = body.left + (bw - width) / 2;
    e["y"] = body.top + (bh - height) / 2;
    e["w"] = width;
    e["h"] = height;
    e["src"] = jsonText(d, "mapImageDataUrl");
    e["fileName"] = toolName + " — নির্বাচিত অংশ";
    e["layerKind"] = splice ? "Map Splice" : "Comparative Rescaler";
    e["sourceTool"] = jsonRoundTripCopy(jsonAt(h, "source"));
    e["physicalScale"] = jsonRoundTripCopy(phys);
    e["printSettings"] = jsonRoundTripCopy(jsonMapOrEmpty(jsonAt(h, "printSettings")));
    e["rotation"] = 0;
    e["scaleX"] = 1;
    e["scaleY"] = 1;
    e["z"] = 10;
    if (usable) {
        e["sourceW"] = looseDoubleOr(jsonAt(d, "W"), 0);
        // Page units per source pixel at physical size, whatever width the picture was fitted to;
        // placeDrawingAtScale needs it with sourceW and sourceInPerMile to find the width for a
        // scale.
        e["trueScale"] = 96 / dpi;
    }
    if (inPerMile) e["sourceInPerMile"] = *inPerMile;
    doc.elements.emplace_back(std::move(e));

    if (usable && inPerMile) {
        const std::string custom = doc.headerText("scaleCustom");
        // A typed scale text is kept; an empty or automatic one is replaced by this sheet's.
        if (custom.empty() || custom == doc.headerText("scaleAutoText")) {
            const std::string text = inchesPerMileScaleText(*inPerMile);
            setAutomaticScale(doc, text, id, true);
            refreshScaleLine(doc);
            relinkScaleText(doc);
        }
    }

    doc.bodyScale = 1;
    doc.step = 1;
    if (doc.padTitle.empty()) doc.padTitle = toolName;
    PdIntake out = intakeOf(PdIntakeKind::raster, handoffIntakeMessage(source));
    out.sourceLabel = toolName;
    return out;
}

// Places a bare map picture as one image element. importAt branches here before its own
// leaveBlankPad call, so the call is made in this function.
PdIntake placeLegacyMap(PdDocument& doc, const PdJson& h) {
    const PdJson& m = jsonMapOrEmpty(jsonAt(h, "map"));
    const std::string src = jsonText(m, "imageDataUrl");
    doc.leaveBlankPad();
    const PdRect body = doc.bodyRect();
    const double bw = body.width();
    const double bh = body.height();
    double width = bw - 100;
    double height = bh - 24;
    // A picture of known size is scaled to touch the frame, up or down: 1400 by 700 in a frame of
    // 700 by 700 becomes 700 by 350. One whose size cannot be read fills the frame.
    if (const auto size = imageSizeOfDataUrl(src)) {
        const double k = std::min(width / size->width, height / size->height);
        width = size->width * k;
        height = size->height * k;
    }
    clearBodyForIntake(doc);

    PdJson e = PdJson::object();
    e["id"] = "pd2-legacy-map";
    e["zone"] = "body";
    e["type"] = "image";
    e["locked"] = false;
    e["x"] = body.left + (bw - width) / 2;
    e["y"] = body.top + (bh - height) / 2;
    e["w"] = width;
    e["h"] = height;
    e["src"] = src;
    e["fileName"] = "Primer Measure ম্যাপ";
    e["layerKind"] = "Legacy map";
    e["rotation"] = 0;
    e["scaleX"] = 1;
    e["scaleY"] = 1;
    e["z"] = 10;
    doc.elements.emplace_back(std::move(e));

    const std::string label = jsonText(m, "scaleLabel");
    if (!label.empty() && doc.headerText("scaleCustom").empty()) {
        // scaleAutoText and scaleLinkedId are not written, so this label is not tied to the
        // picture as its automatic scale.
        putKey(doc.header, "scaleActual", label);
        putKey(doc.header, "scaleValue", "custom");
        putKey(doc.header, "scaleCustom", label);
        refreshScaleLine(doc);
    }
    doc.step = 1;
    return intakeOf(PdIntakeKind::legacyImage, handoffIntakeMessage(jsonText(h, "source")));
}

// Adds one drawing or picture on top of what the body already holds; unlike the place functions it
// neither clears the body nor touches the title or the scale.
PdIntake addHandoffElement(PdDocument& doc, const PdJson& element) {
    PdElement e(jsonRoundTripCopy(element));
    const std::string type = e.type();
    if (type != "drawing" && type != "image") return {};
    doc.leaveBlankPad();
    const PdRect body = doc.bodyRect();
    const double bw = body.width();
    const double bh = body.height();
    const bool hasTable = doc.elementById("pd2-plot-schedule") != nullptr;
    const bool tpl = doc.hasTemplate();
    // Beside a schedule there is less room. With a template the limit follows the body's width;
    // the classic frame uses fixed limits.
    const double widest = hasTable ? (tpl ? bw - 294 : 500) : (tpl ? bw - 70 : 724);
    double width = looseDoubleOr(e.at("w"), 0);
    // The element's own size is used, else its payload's, else 300 by 200; the division below
    // needs both above zero.
    if (!(width > 0)) width = e.payloadWidth() > 0 ? e.payloadWidth() : 300;
    double height = looseDoubleOr(e.at("h"), 0);
    if (!(height > 0)) height = e.payloadHeight() > 0 ? e.payloadHeight() : 200;
    const double k = std::min({widest / width, (bh - 34) / height, 1.0});
    width *= k;
    height *= k;
    // Starting at 10, the new element gets at least z 11 and lies above the other body elements.
    double top = 10;
    for (const PdElement& other : doc.elements) {
        if (other.isInBody()) top = std::max(top, other.z());
    }
    // A fresh id replaces the one in the hand-off, so the same drawing can be added twice.
    e.set("id", newPlotElementId("plot-element"));
    e.set("zone", "body");
    e.set("w", width);
    e.set("h", height);
    e.set("x", hasTable ? body.left + 270 + (bw - 270 - width) / 2 : body.left + (bw - width) / 2);
    e.set("y", body.top + (bh - height) / 2);
    e.set("z", top + 1);
    e.set("locked", false);
    doc.elements.push_back(std::move(e));
    doc.step = 1;
    return intakeOf(PdIntakeKind::element, "✓ Plot নতুন layer হিসেবে যোগ হয়েছে");
}

PdIntake loadLayout(PdDocument& doc, const PdJson& h) {
    // Read into a page of its own first, so an unreadable layout leaves the current page as it
    // was.
    auto page = PdDocument::fromJson(h);
    if (!page) return {};
    doc.elements = std::move(page->elements);
    doc.header = std::move(page->header);
    doc.footer = std::move(page->footer);
    doc.layoutVersion = page->layoutVersion;
    doc.paper = page->paper;
    doc.landscape = page->landscape;
    const PdJson& padId = jsonAt(h, "padId");
    // The pad's id and title change only when the layout brings them.
    if (!padId.is_null()) doc.padId = padId;
    const std::string title = jsonText(h, "padTitle");
    if (!title.empty()) doc.padTitle = title;
    doc.step = 1;
    // The frame is built and refreshed last, once the loaded header, footer and paper are in
    // place.
    doc.buildClassicFrame(false);
    doc.refreshFrameElements();
    return intakeOf(PdIntakeKind::pad, "প্যাড লোড হয়েছে");
}

}  // namespace quillmark::print_page
