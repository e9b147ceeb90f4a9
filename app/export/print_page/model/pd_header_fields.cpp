/*
 * Applies edits to the page header, legend, witness box and footer note of the controller's
 * document. A typical edit writes its keys first, then rebuilds the frame block that draws them,
 * and commits last, so the committed page already shows the new value. The scale edits may also
 * resize the linked drawing, and they rely on scaleCustom and scaleAutoText being equal to tell an
 * automatic scale from a typed one. The preset store sits in the controller beside the page and is
 * written to its file separately from the commit.
 */
#include "export/print_page/model/pd_header_fields.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_merge_keys.h"
#include "export/print_page/model/pd_scale.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace {

// An edit to one of these keys clears tapsilPresetId and redraws the schedule block; a key left
// out of the set would be stored without either.
const std::set<std::string> kTapsilKeys = {"tapsilDistrict", "tapsilUpazila", "tapsilMouza",
                                           "tapsilJl",       "tapsilSheet",   "tapsilSurvey"};
// The same pairing for profilePresetId and refreshProfileBlock. The show flags go through
// setProfileShowFlag instead and leave the preset id as it is.
const std::set<std::string> kProfileKeys = {"profileName",    "profileDesignation", "profileCert",
                                            "profileCompany", "profileAddress",     "profilePhones",
                                            "profileEmails"};
// The whole inches per mile that currentScaleChoice may report as a "preset:N" choice.
const std::set<int> kPresetInches = {8, 16, 32, 64, 80, 120, 160};

// Inches per mile of a choice: "preset:N", or a custom text that mentions miles and holds a
// positive number.
std::optional<double> inchesPerMileOf(const std::string& choice, const std::string& custom) {
    if (choice.rfind("preset:", 0) == 0) {
        const auto n = parseBengaliDecimal(choice.substr(7));
        if (n && std::isfinite(*n) && *n > 0) return n;
        return std::nullopt;
    }
    if (choice != "custom") return std::nullopt;
    const QString text = QString::fromStdString(custom);
    if (!text.contains(QStringLiteral("মাইল")) &&
        !text.contains(QStringLiteral("mile"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    static const QRegularExpression kNumber(QStringLiteral("[0-9]+(?:\\.[0-9]+)?"));
    // The pattern knows only 0-9 and a point, so Bengali digits and other decimal marks are
    // converted first. The first number wins: a text opening with ১৬.৫ gives 16.5.
    const QString ascii =
        QString::fromStdString(bengaliToAsciiDigits(normaliseDecimalMark(custom)));
    const QRegularExpressionMatch m = kNumber.match(ascii);
    if (!m.hasMatch()) return std::nullopt;
    const double n = m.captured(0).toDouble();
    if (!(n > 0)) return std::nullopt;
    return n;
}

}  // namespace

void loadPrintDeskPresets(PdController& controller) {
    try {
        if (auto stored = PdPresetFileStore(controller.folder()).load()) {
            controller.presets = std::move(*stored);
        }
    } catch (...) {
        // A store that cannot be read leaves the current one.
    }
}

void savePrintDeskPresets(PdController& controller) {
    try {
        PdPresetFileStore(controller.folder()).save(controller.presets);
    } catch (...) {
        // The store in memory stays as it is; the next save writes it whole.
    }
}

void setHeaderField(PdController& controller, const std::string& key, const std::string& value) {
    PdDocument& page = controller.document;
    // The preset id is cleared because a field typed by hand need no longer match the preset its
    // block was filled from.
    if (key == "title") {
        putKey(page.header, "titlePresetId", "");
    } else if (kTapsilKeys.count(key)) {
        putKey(page.header, "tapsilPresetId", "");
    } else if (kProfileKeys.count(key)) {
        putKey(page.header, "profilePresetId", "");
    }
    putKey(page.header, key, value);
    if (key == "title") {
        refreshTitleBlock(page);
    } else if (kTapsilKeys.count(key)) {
        refreshTapsilBlock(page);
    } else if (key == "scaleCustom") {
        // scaleAutoText is left alone here, so a typed scale that differs from it later counts as
        // the surveyor's own in currentScaleChoice and clearBodyForIntake.
        refreshScaleLine(page);
    } else if (key == "smarok" || key == "dateIso") {
        refreshMemoDateBlock(page);
    } else if (kProfileKeys.count(key)) {
        refreshProfileBlock(page);
    } else if (key == "sigCustom") {
        refreshSignatureBlock(page);
    }
    controller.commit(pd_merge_key::header(key));
}

bool applyPresetAndAnnounce(PdController& controller, const std::string& kind,
                            const std::string& id, bool announce) {
    if (!applyPreset(controller.document, controller.presets, kind, id)) return false;
    controller.commit();
    if (announce) {
        const PdPresetKind* k = pdPresetKind(kind);
        controller.flashStatus(std::string(k->label) +
                               (id == "none" ? " লুকানো হয়েছে" : " বসানো হয়েছে"));
    }
    return true;
}

void setLeftInfoFontScale(PdController& controller, const PdJson& percent) {
    const double v = looseDoubleNonZeroOr(percent, 110);
    // 110 percent becomes 1.1 and 50 is raised to 0.8; the rounding keeps two decimals, so 113.7
    // is stored as 1.14.
    const double s = std::clamp(v / 100, 0.8, 1.6);
    putKey(controller.document.header, "leftInfoFontScale", std::round(s * 100) / 100);
    refreshTapsilBlock(controller.document);
    refreshScaleLine(controller.document);
    controller.commit(pd_merge_key::leftFont());
}

// Usually the stored scaleValue, with empty read as "none_design". A page scaled by
// placeDrawingAtScale stores "custom" instead of the preset picked, so the preset is worked out
// again from the automatic text: 16 inches per mile on a linked drawing gives "preset:16", while
// 16.5 stays "custom".
std::string currentScaleChoice(const PdDocument& page) {
    const std::string value = page.headerText("scaleValue");
    if (value.empty()) return "none_design";
    if (value == "custom") {
        const std::string linked = page.headerText("scaleLinkedId");
        const std::string custom = page.headerText("scaleCustom");
        if (!linked.empty() && page.elementById(linked) && !custom.empty() &&
            custom == page.headerText("scaleAutoText")) {
            if (const auto n = inchesPerMileOf("custom", custom)) {
                const double whole = std::round(*n);
                if (whole == *n && kPresetInches.count(static_cast<int>(whole))) {
                    return "preset:" + std::to_string(static_cast<int>(whole));
                }
            }
        }
    }
    return value;
}

bool isDefaultScale(const PdController& controller) {
    return controller.presets.defaultId("scale") == currentScaleChoice(controller.document);
}

// All the checks come before the first write, so a refusal cannot leave the drawing half moved.
// The commit is left to the caller.
bool placeDrawingAtScale(PdDocument& page, const std::string& choice, const std::string& custom) {
    const auto target = inchesPerMileOf(choice, custom);
    if (!target) return false;
    const std::string linked = page.headerText("scaleLinkedId");
    if (linked.empty()) return false;
    PdElement* drawing = page.elementById(linked);
    if (!drawing) return false;
    double sourceWidth = drawing->payloadWidth();
    // placeSheetImage stores its picture width as sourceW, so an image with no payload width is
    // measured by that.
    if (!(sourceWidth > 0)) sourceWidth = looseDoubleOr(drawing->at("sourceW"), 0);
    const double trueScale = looseDoubleOr(drawing->at("trueScale"), 0);
    const double sourceInPerMile = looseDoubleOr(drawing->at("sourceInPerMile"), 0);
    const double w = looseDoubleOr(drawing->at("w"), 0);
    const double h = looseDoubleOr(drawing->at("h"), 0);
    if (!(sourceWidth > 0) || !(trueScale > 0) || !(sourceInPerMile > 0) || !(w > 0)) return false;
    // The width that prints the drawing at the target inches per mile.
    const double newW = *target * sourceWidth * trueScale / sourceInPerMile;
    const double k = newW / w;
    // The centre is taken before position and size are overwritten, and the height follows the
    // same factor, so the proportions stay.
    const double cx = looseDoubleOr(drawing->at("x"), 0) + w / 2;
    const double cy = looseDoubleOr(drawing->at("y"), 0) + h / 2;
    drawing->set("w", newW);
    drawing->set("h", h * k);
    drawing->set("x", cx - newW / 2);
    drawing->set("y", cy - h * k / 2);
    const std::string sourceLabel = page.headerText("scaleSourceLabel");
    // Within half a percent of the source's own scale its label is kept: a target of 16 is 0.3
    // percent off a source of 16.05 and keeps it, but 0.6 percent off 16.1 and gets a generated
    // text.
    const std::string text =
        std::fabs(*target / sourceInPerMile - 1) < 0.005 && !sourceLabel.empty()
            ? sourceLabel
            : inchesPerMileScaleText(*target);
    // Writing one text to scaleCustom and scaleAutoText marks the scale as automatic;
    // currentScaleChoice needs that match to find the preset again.
    putKey(page.header, "scaleValue", "custom");
    putKey(page.header, "scaleCustom", text);
    putKey(page.header, "scaleActual", text);
    putKey(page.header, "scaleAutoText", text);
    refreshScaleLine(page);
    return true;
}

void setScaleChoice(PdController& controller, const std::string& choice) {
    PdDocument& page = controller.document;
    // Read before anything changes, because isDefaultScale looks at the choice now on the page.
    const bool wasDefault = isDefaultScale(controller);
    if (placeDrawingAtScale(page, choice, page.headerText("scaleCustom"))) {
        controller.flashStatus("নকশা " + scaleChoiceLabel(choice, page.headerText("scaleCustom")) +
                               " স্কেলে বসানো হয়েছে");
    } else {
        putKey(page.header, "scaleValue", choice);
        refreshScaleLine(page);
    }
    if (wasDefault) {
        // When the page was showing the default, the default moves along to the new choice and the
        // store is written.
        controller.presets.setDefault("scale", choice, true, &page.header);
        savePrintDeskPresets(controller);
    }
    controller.commit();
}

// Works on the default kept in the preset store, for the choice the page shows; it ends in a view
// refresh and a message, with no commit.
void toggleDefaultScale(PdController& controller, bool ticked) {
    const std::string current = currentScaleChoice(controller.document);
    controller.presets.setDefault("scale", current, ticked, &controller.document.header);
    savePrintDeskPresets(controller);
    controller.refreshView();
    controller.flashStatus(
        std::string(ticked ? "ডিফল্ট স্কেল সংরক্ষণ হয়েছে" : "ডিফল্ট স্কেল বাতিল হয়েছে"));
}

void setProfileShowFlag(PdController& controller, const std::string& key, bool on) {
    putKey(controller.document.header, key, on);
    refreshProfileBlock(controller.document);
    controller.commit();
}

void setSignaturePreset(PdController& controller, const std::string& value) {
    putKey(controller.document.header, "sigPreset", value);
    refreshSignatureBlock(controller.document);
    controller.commit();
}

std::string headerDateIso(int year, int month, int day) {
    char buffer[32];
    // Month 3 and day 7 come out as "03" and "07", the form formatHeaderDate reads. The numbers
    // are not checked against a calendar.
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d", year, month, day);
    return buffer;
}

bool savePermanentSurveyorProfile(PdController& controller) {
    const PdJson record = profileDraftFromHeader(controller.document);
    if (jsonText(record, "name").empty() || jsonText(record, "designation").empty() ||
        jsonText(record, "phones").empty()) {
        controller.flashStatus(std::string("নাম, পদবি ও মোবাইল পূরণ করুন"));
        return false;
    }
    // Saving in memory comes first because it yields the id that applyPreset needs; the file and
    // the commit follow.
    const PdJson stored = controller.presets.saveUserProfile(record);
    applyPreset(controller.document, controller.presets, "profile", jsonText(stored, "id"));
    savePrintDeskPresets(controller);
    controller.commit();
    controller.flashStatus(std::string("স্থায়ী সার্ভেয়ার তথ্য আপডেট হয়েছে"));
    return true;
}

// ---- footer ----

void setLegendItemField(PdController& controller, const std::string& id, const std::string& field,
                        const PdJson& value) {
    // This is the stored list itself, so the item pointer below writes straight into the footer;
    // the list must not be resized while it is held.
    PdJson& items = legendItems(controller.document);
    PdJson* item = nullptr;
    for (PdJson& entry : items) {
        if (entry.is_object() && jsonText(entry, "id") == id) {
            item = &entry;
            break;
        }
    }
    if (!item) return;
    if (field == "enabled") {
        // Only a JSON true switches the entry on; 1 or "true" is stored as false.
        putKey(*item, field, value.is_boolean() && value.get<bool>());
    } else {
        putKey(*item, field, jsonText(value));
    }
    refreshLegend(controller.document);
    // Typing merges per entry and field through the merge key; a switch takes a plain commit.
    if (field == "enabled") {
        controller.commit();
    } else {
        controller.commit(pd_merge_key::legend(id, field));
    }
}

void deleteLegendItem(PdController& controller, const std::string& id) {
    PdJson& items = legendItems(controller.document);
    bool found = false;
    for (const PdJson& entry : items) {
        if (!entry.is_object() || jsonText(entry, "id") != id) continue;
        const PdJson& builtin = jsonAt(entry, "builtin");
        // A built-in entry with this id stops the whole deletion before any entry is removed.
        if (builtin.is_boolean() && builtin.get<bool>()) return;
        found = true;
    }
    if (!found) return;
    // Entries sharing the id all go; the rest keep their order.
    PdJson kept = PdJson::array();
    for (PdJson& entry : items) {
        if (!(entry.is_object() && jsonText(entry, "id") == id)) kept.push_back(std::move(entry));
    }
    items = std::move(kept);
    refreshLegend(controller.document);
    controller.commit();
}

void setWitnessVisible(PdController& controller, bool visible) {
    putKey(controller.document.footer, "witness", visible);
    // The footer flag is kept even when the frame has no witness element to show or hide.
    if (PdElement* witness = controller.document.elementById("pd2-witness")) {
        witness->set("visible", visible);
    }
    controller.commit();
}

void setFooterNote(PdController& controller, const std::string& text) {
    putKey(controller.document.footer, "note", text);
    refreshFooterNote(controller.document);
    controller.commit(pd_merge_key::note());
}

bool addLegendKind(PdController& controller, const std::string& name, const std::string& colour) {
    const std::string label = trimmedText(name);
    if (label.empty()) {
        controller.flashStatus(std::string("নতুন জরিপের নাম লিখুন"));
        return false;
    }
    // Only a "#rrggbb" colour is stored; anything else draws in the default line colour.
    static const QRegularExpression kHex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const std::string stored = kHex.match(QString::fromStdString(colour)).hasMatch()
                                   ? colour
                                   : std::string(kLegendDefaultColour);
    // The new entry starts enabled, and builtin = false keeps it open to deleteLegendItem.
    PdJson& items = legendItems(controller.document);
    items.push_back(PdJson{{"id", pdTimeId("custom-")},
                           {"label", label},
                           {"color", stored},
                           {"enabled", true},
                           {"builtin", false}});
    refreshLegend(controller.document);
    controller.commit();
    controller.flashStatus(std::string("নতুন জরিপের ধরন যুক্ত হয়েছে"));
    return true;
}

}  // namespace quillmark::print_page
