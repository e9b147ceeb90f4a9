/*
 * Builds the two dialogs that ask how maps go to Primer, together with the small widgets they
 * share. Each show function first reads the project into plain values (map rows, a scale line,
 * flags) and captures them by value in a builder, which it hands to showLightThemedDialogFor. The
 * builder stacks the scale, the rows, the notes that apply and the two workspace tiles in one
 * framed body. A tile closes the dialog with a PrimerSendChoice, while the cancel button carries
 * an empty std::any.
 */
#include "tools/sheet_common/sheet_primer_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/kit_style.h"
#include "tools/sheet_common/sheet_export_options.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

constexpr const char* kTitle = "পরিমাপ করুন";
constexpr const char* kSubtitle = "সহজ না অ্যাডভান্স — যেখানে মাপবেন বেছে নিন";

// The icon font's ruler, for the dialog's header.
QIcon rulerIcon() {
    return namedFontIcon("straighten", Qt::black, 48);
}

// Returns the widget it was given, so a key can be set in the middle of an expression that fills a
// content list.
QWidget* keyed(QWidget* widget, const char* key) {
    framework::setKey(widget, QString::fromUtf8(key));
    return widget;
}

// A dialog body around a DialogFrame, keyed.
QWidget* framed(DialogFrameOptions options, const char* key) {
    // The key goes on the outer holder, not on the DialogFrame inside it. This holder is also the
    // widget the tiles pass to closeModal. Adding the frame to the layout makes the holder its
    // parent, so the two are destroyed together.
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogFrame(std::move(options)));
    framework::setKey(holder, QString::fromUtf8(key));
    return holder;
}

// A 12 × 12 swatch, the name, and a small grey text at the end.
QWidget* mapRow(std::uint32_t colour, const std::string& name, const std::string& trailing,
                const QString& key) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    auto* swatch = new QLabel();
    swatch->setFixedSize(12, 12);
    // The mask drops the alpha byte, and the padding keeps six hex digits even when red is small:
    // 0xFF0A0B0C becomes #0a0b0c. Without the zeros it would be five digits and no longer the same
    // colour.
    swatch->setStyleSheet(QStringLiteral("background: #%1; border-radius: 3px;")
                              .arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')));
    line->addWidget(swatch);
    auto* title = new QLabel(q(name));
    // The stretch gives the name all the spare width, which pushes the grey text to the end of the
    // row.
    line->addWidget(title, 1);
    auto* note = new QLabel(q(trailing));
    note->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
    // The grey text gets the row's key plus "-state" in both dialogs, also where it shows a scale:
    // map 7 gives primer-mode-map-7 and primer-mode-map-7-state.
    framework::setKey(note, key + QStringLiteral("-state"));
    line->addWidget(note);
    framework::setKey(row, key);
    return row;
}

QWidget* heading(const char* text) {
    auto* label = new QLabel(u(text));
    label->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px; font-weight: 600;"));
    return label;
}

}  // namespace

// The vector's order is the order on screen, since both dialogs append the tiles one by one: the
// easy workspace first, then the advanced one.
std::vector<QWidget*> buildMeasureModeTiles(const std::function<void(bool easy)>& onChoice) {
    // Both sheet tools offer the two workspaces as the same painted option rows.
    auto tile = [&onChoice](const char* title, const char* subtitle, const char* icon,
                            const char* key, bool easy) {
        // The inner lambda copies onChoice because a tap comes after this function has returned,
        // when the reference would dangle. The outer lambda may hold the reference, as it runs
        // only inside this call.
        return static_cast<QWidget*>(sheetToolOption(
            u(subtitle), u(icon), u(key), [onChoice, easy] { onChoice(easy); }, u(title)));
    };
    return {tile("সহজ মাপ", "সহজ ধাপে প্লট আঁকুন, ক্ষেত্রফল ও প্রিন্ট", "touch_app", "primer-handoff-easy",
                 true),
            tile("অ্যাডভান্স মাপ", "CAD-মানের মাপ, ভাগবণ্টন, DXF", "architecture",
                 "primer-handoff-advance", false)};
}

// The number is trimmed while it still has ASCII digits and converted afterwards, so the trimming
// does not have to know Bengali digits.
std::string formatInchPerMile(double inchPerMile) {
    return formatBengaliDigits(trimNumberText(inchPerMile, 6)) + " ইঞ্চি = ১ মাইল";
}

// The map pointers are read here and not in the builder, so what the open dialog shows does not
// depend on the layers staying where they are. An empty list gives a dialog without map rows.
framework::Future<std::optional<PrimerSendChoice>> showMeasureModeDialog(
    QWidget* context, const SheetProject& project, const std::vector<const SheetLayer*>& maps) {
    const std::optional<double> feetPerUnit = project.feetPerUnit();
    const SheetLayer* reference = project.scaleReferenceMap();
    bool affine = false;
    bool masksOrRecolour = false;
    struct Row {
        std::uint32_t colour;
        std::string name;
        std::string scale;
        std::int64_t id;
    };
    std::vector<Row> rows;
    for (const SheetLayer* map : maps) {
        // This flag does two jobs: it shows the note about the approximation, and it becomes
        // allowApproximation in the answer. Choosing a tile below that note is how the user agrees
        // to it.
        affine = affine || map->affine.has_value();
        masksOrRecolour = masksOrRecolour || !map->masks.empty() || map->recolor;
        // A map's own scale may be unknown, for instance without a ground scale. Its row then
        // stays in the list with an empty text at the end.
        const std::optional<double> own =
            inchPerMileAt(map->dpi, feetPerUnit, map->effectiveScale());
        rows.push_back(
            {map->color, map->name, own ? inchPerMileText(*own) : std::string(), map->id});
    }
    std::optional<std::pair<std::string, std::string>> scaleRow;
    // The line needs the reference map, its stated inches per mile and a known ground scale; if
    // one is missing, the dialog opens without it.
    if (reference && reference->inchPerMile && feetPerUnit) {
        scaleRow = {"স্কেল (" + reference->name + ")", formatInchPerMile(*reference->inchPerMile)};
    }
    auto builder = [=](QWidget*) -> QWidget* {
        std::vector<QWidget*> content;
        if (scaleRow) {
            content.push_back(
                keyed(new ValueRow(q(scaleRow->first), q(scaleRow->second)), "primer-mode-scale"));
        }
        for (const Row& row : rows) {
            content.push_back(mapRow(row.colour, row.name, row.scale,
                                     QStringLiteral("primer-mode-map-%1").arg(row.id)));
        }
        content.push_back(keyed(
            new NoteBox(u("প্রতিটি ম্যাপের মূল PDF/ছবি/TIFF অপরিবর্তিত অবস্থায় যাবে; ছোট বা ঝাপসা কপি "
                          "নয়। স্কেল ও অবস্থান হুবহু থাকবে।")),
            "primer-mode-note-originals"));
        if (masksOrRecolour) {
            content.push_back(keyed(
                new NoteBox(u("ইরেজ/ক্রপ ও রঙিন রেখা শুধু রিস্কেলারে থাকবে; Primer-এ মূল ম্যাপ দেখাবে।")),
                "primer-mode-note-masks"));
        }
        if (affine) {
            content.push_back(keyed(
                new NoteBox(u("Affine মেলানো ম্যাপ Primer-এ হুবহু রাখা যায় না; নিকটতম similarity "
                              "(ঘোরানো + সমান স্কেল) দিয়ে পাঠানো হবে। মাপে সামান্য পার্থক্য হতে "
                              "পারে।"),
                            true),
                "primer-mode-note-affine"));
        }
        // The tiles must know the body in order to close it, but the body is built from the tiles.
        // The shared pointer is therefore handed out empty and filled once the body exists. Being
        // a QPointer, it turns null when the body is destroyed, and a late tap then does nothing.
        auto anchor = std::make_shared<QPointer<QWidget>>();
        for (QWidget* tile : buildMeasureModeTiles([anchor, affine](bool easy) {
                 if (*anchor) {
                     // The middle value, croppedCopies, is fixed at false, as this dialog has no
                     // crop switch.
                     framework::closeModal(anchor->data(),
                                           std::any(PrimerSendChoice{affine, false, easy}));
                 }
             })) {
            content.push_back(tile);
        }
        auto* cancel = keyed(dialogAnswerButton(u("বাতিল"), std::any()), "primer-mode-cancel");
        QWidget* body = framed({u(kTitle), u(kSubtitle), rulerIcon(), content, {cancel}, 400},
                               "primer-mode-dialog");
        *anchor = body;
        return body;
    };
    return showLightThemedDialogFor<PrimerSendChoice>(context, builder);
}

// The flags start false and are only ever raised, so the order of the sheets does not matter and
// an empty list leaves them all false.
PrimerSendFacts primerSendFacts(const std::vector<const SpliceSheetLayer*>& sheets) {
    PrimerSendFacts facts;
    for (const SpliceSheetLayer* sheet : sheets) {
        facts.affineSheets = facts.affineSheets || sheet->affine.has_value();
        facts.maskedSheets = facts.maskedSheets || !sheet->masks.empty();
        // A "keep" mask raises both croppedSheets and maskedSheets, an erase mask only the second.
        // So croppedSheets implies maskedSheets, and the dialog never shows the crop switch
        // without a mask note for it to control.
        for (const SheetMask& mask : sheet->masks) {
            if (mask.isKeep()) facts.croppedSheets = true;
        }
        // The base sheet is what the others are joined to, so its own joined flag is not asked. A
        // sheet without a source file is not counted either.
        if (sheet->source && sheet->group != RescGroup::base && !sheet->joined) {
            facts.unjoinedSheets = true;
        }
    }
    return facts;
}

// The group is tested first, so the base sheet reads as the reference whatever its joined flag
// says.
std::string primerSheetState(const SpliceSheetLayer& sheet) {
    if (sheet.group == RescGroup::base) return "রেফারেন্স";
    return sheet.joined ? "জয়েন্ট হয়েছে" : "জয়েন্ট বাকি";
}

// The rows keep the order of `sheets`, and the heading promises bottom to top, so callers must
// pass them that way. As in the other dialog, the pointers are not used once the builder has been
// made.
framework::Future<std::optional<PrimerSendChoice>> showPrimerSendDialog(
    QWidget* context, const SpliceProject& project,
    const std::vector<const SpliceSheetLayer*>& sheets) {
    const PrimerSendFacts facts = primerSendFacts(sheets);
    const SpliceSheetLayer* scaleSheet = project.scaleReferenceSheet();
    std::optional<std::pair<std::string, std::string>> scaleRow;
    // The scale line needs only the sheet's inches per mile here; the ground scale is not asked
    // for.
    if (scaleSheet && scaleSheet->inchPerMile) {
        scaleRow = {"স্কেল (" + scaleSheet->name + ")", inchPerMileText(*scaleSheet->inchPerMile)};
    }
    struct Row {
        std::uint32_t colour;
        std::string name;
        std::string state;
        std::int64_t id;
    };
    std::vector<Row> rows;
    for (const SpliceSheetLayer* sheet : sheets) {
        rows.push_back({sheet->color, sheet->name, primerSheetState(*sheet), sheet->id});
    }
    auto builder = [=](QWidget*) -> QWidget* {
        // The switch's state lives with the dialog.
        auto applyCrop = std::make_shared<bool>(facts.croppedSheets);
        std::vector<QWidget*> content;
        if (scaleRow) {
            content.push_back(
                keyed(new ValueRow(q(scaleRow->first), q(scaleRow->second)), "primer-send-scale"));
        }
        content.push_back(heading("যে সিটগুলো যাবে (নিচ থেকে উপরে)"));
        for (const Row& row : rows) {
            content.push_back(mapRow(row.colour, row.name, row.state,
                                     QStringLiteral("primer-send-sheet-%1").arg(row.id)));
        }
        content.push_back(keyed(
            new NoteBox(u("প্রতিটি সিটের মূল PDF/ছবি/TIFF অপরিবর্তিত অবস্থায় যাবে; ছোট বা ঝাপসা কপি "
                          "নয়। স্কেল ও অবস্থান হুবহু থাকবে।")),
            "primer-send-note-originals"));
        // The number comes from the same constant that sendProblem and buildHandoff test against,
        // so the note and the refusal cannot drift apart.
        content.push_back(
            keyed(new NoteBox(u("Primer একসাথে সর্বোচ্চ ") + q(bengaliIntegerText(kMaxPrimerMaps)) +
                              u("টি ম্যাপ নেয়; লুকানো সিট যাবে না।")),
                  "primer-send-note-limit"));
        if (facts.unjoinedSheets) {
            content.push_back(keyed(
                new NoteBox(u("কিছু সিট এখনো জয়েন্ট হয়নি — সেগুলো যেখানে আছে সেখানেই যাবে।"), true),
                "primer-send-note-unjoined"));
        }
        // The note is created before the switch because the switch's handler needs a pointer to
        // it, but it is added to the content after the switch and so stands below it. It stays
        // null when no sheet has masks.
        QWidget* maskNote = nullptr;
        if (facts.maskedSheets) {
            maskNote = keyed(
                new NoteBox(u("ইরেজ/ক্রপ ও রঙিন রেখা শুধু ম্যাপ স্প্লাইসে থাকবে; Primer-এ মূল সিট "
                              "দেখাবে — ওভারল্যাপে উপরের সিট নিচেরটি ঢেকে দিতে পারে (সিট তালিকায় "
                              "ক্রম বদলান)।")),
                "primer-send-mask-note");
            maskNote->setVisible(!*applyCrop);
        }
        // Without a cropped sheet there is no switch, and the shared state keeps its first value,
        // false, so the answer asks for no cropped copies.
        if (facts.croppedSheets) {
            auto* row = new QWidget();
            auto* column = new QVBoxLayout(row);
            column->setContentsMargins(0, 4, 0, 4);
            auto* line = new QHBoxLayout();
            line->setContentsMargins(0, 0, 0, 0);
            auto* title = new QLabel(u("ক্রপ মেনে পাঠান"));
            title->setWordWrap(true);
            line->addWidget(title, 1);
            auto* toggle = new kit::ToggleSwitch(*applyCrop, kit::kIndigo);
            // The visible title is a separate label, so the switch is given the same words for
            // screen readers.
            toggle->setAccessibleName(title->text());
            framework::setKey(toggle, QStringLiteral("primer-send-crop"));
            line->addWidget(toggle, 0, Qt::AlignVCenter);
            column->addLayout(line);
            auto* explanation = new QLabel(
                u("Primer-এ ক্রপ মাস্ক নেই। চালু থাকলে ক্রপ করা সিটের শুধু ক্রপের আয়তক্ষেত্রটি মূল "
                  "রেজোলিউশনে (একই স্কেল ও অবস্থানে) যাবে।"));
            explanation->setWordWrap(true);
            explanation->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
            column->addWidget(explanation);
            QPointer<QWidget> note = maskNote;
            // One tap updates three things together: the shared state that the tiles read, the
            // switch, and the note, which shows the opposite of the switch. The switch starts on,
            // so with no tap the answer asks for cropped copies.
            toggle->setOnToggle([applyCrop, note, toggle](bool on) {
                *applyCrop = on;
                toggle->setOn(on);
                if (note) note->setVisible(!on);
            });
            content.push_back(row);
        }
        if (maskNote) content.push_back(maskNote);
        if (facts.affineSheets) {
            content.push_back(
                keyed(new NoteBox(u("Affine দিয়ে জয়েন্ট করা সিট Primer-এ হুবহু রাখা যায় না; নিকটতম "
                                    "similarity (ঘোরানো + সমান স্কেল) দিয়ে পাঠানো হবে। মাপে সামান্য "
                                    "পার্থক্য হতে পারে।"),
                                  true),
                      "primer-send-note-affine"));
        }
        // Filled after the body is built, as in the other dialog. The switch's state is shared the
        // same way: the tiles hold the pointer, not the value it had when they were made.
        auto anchor = std::make_shared<QPointer<QWidget>>();
        const bool affine = facts.affineSheets;
        // Each row closes the dialog with the switch's state at the moment it is tapped.
        for (QWidget* tile : buildMeasureModeTiles([anchor, affine, applyCrop](bool easy) {
                 if (*anchor) {
                     framework::closeModal(anchor->data(),
                                           std::any(PrimerSendChoice{affine, *applyCrop, easy}));
                 }
             })) {
            content.push_back(tile);
        }
        auto* cancel = keyed(dialogAnswerButton(u("বাতিল"), std::any()), "primer-send-cancel");
        QWidget* body = framed({u(kTitle), u(kSubtitle), rulerIcon(), content, {cancel}, 400},
                               "primer-send-dialog");
        *anchor = body;
        return body;
    };
    return showLightThemedDialogFor<PrimerSendChoice>(context, builder);
}

}  // namespace quillmark::sheets
