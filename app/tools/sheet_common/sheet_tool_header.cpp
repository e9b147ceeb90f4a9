/*
 * Builds the header bar, project menu and export choice dialog of the sheet tools.
 * sheetProjectMenu makes a list of entries that a tool may extend; buildSheetToolHeaderBar keeps
 * that list in the bar's menu action, which hands it to showSheetToolMenu on a press. The shown
 * menu knows an entry only by its index, and the chosen index leads back to the entry's action.
 * Callbacks run long after the calls that made them, so they capture copies or guarded pointers,
 * not references to arguments.
 */
#include "tools/sheet_common/sheet_tool_header.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/popup_menu.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "tools/sheet_common/map_splice_dialogs.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_export_dialog.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_tool_action.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"
#include "tools/sheet_common/sheet_tools_guide.h"

namespace quillmark::sheets {

namespace {

// Setting a style sheet replaces the one set on the row itself, so the alignment and padding have
// to stand here with the colour.
constexpr const char* kWarningStyle = "text-align: left; padding: 0 16px; color: #DC2626;";

// Shared by the menu entry, the header's print button and the title of the export dialog, so the
// three read alike.
const char* kPrintSaveLabel = "প্রিন্ট / সেভ";

// The 28 × 28 box before the title, with the tool's symbol: an icon-font glyph when it names
// one (size 18), else the sign as text.
QWidget* leadingBox(const QString& symbol, QWidget* parent) {
    auto* box = new QLabel(parent);
    box->setFixedSize(28, 28);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral(
        "background: #E8F1EC; color: #166534; border-radius: 8px; font-size: 18px;"));
    // 0x16, 0x65, 0x34 is the #166534 of the style sheet above; change the two together.
    showSign(box, symbol, 18, QColor(0x16, 0x65, 0x34));
    if (isNamedIconSign(symbol)) box->setProperty("iconName", symbol);
    framework::setKey(box, QStringLiteral("sheet-tool-header-icon"));
    return box;
}

// The icon-font glyph of a menu entry's icon; none for an icon without one.
const char* menuGlyph(const QString& icon) {
    // Maps an entry's icon role to the glyph's name in the icon font, as "ruler" to "straighten".
    // A role that is not listed gives null, and decorateMenu then leaves the row without an icon.
    static const std::pair<const char*, const char*> kGlyphs[] = {
        {"save", "save"},
        {"open-folder", "folder_open"},
        {"printer", "print"},
        {"ruler", "straighten"},
        {"check-list", "checklist"},
        {"numbered-list", "format_list_numbered"},
        {"restart", "restart_alt"},
    };
    for (const auto& [name, glyph] : kGlyphs) {
        if (icon == QLatin1String(name)) return glyph;
    }
    return nullptr;
}

// Gives the rows of the shown menu their glyphs before their labels (19 pixels, in the header
// menu's dark green), and paints the destructive entries in the warning style.
void decorateMenu(QWidget* window, const std::vector<ToolbarMenuEntry>& entries) {
    // The deferred call passes a guarded pointer, which is null once the window has been
    // destroyed.
    if (!window) return;
    for (const ToolbarMenuEntry& entry : entries) {
        // findChildren treats a null name as a match for every button, so an entry without a key
        // would restyle the whole window.
        if (entry.key.isEmpty()) continue;
        const char* glyph = menuGlyph(entry.icon);
        // The search covers the whole window, not the menu alone: another push button with the
        // same object name would be dressed too, so entry keys have to be unique in the window.
        for (auto* row : window->findChildren<QPushButton*>(entry.key)) {
            if (entry.destructive) {
                row->setStyleSheet(QString::fromUtf8(kWarningStyle));
                row->setProperty("destructive", true);
            }
            // The property marks a row that already has its glyph, so a second pass skips it,
            // while a row built since the first pass has no mark and gets its icon now.
            if (!glyph || row->property("iconName").toString() == QLatin1String(glyph)) continue;
            row->setIcon(namedFontIcon(
                glyph, entry.destructive ? QColor(0xDC, 0x26, 0x26) : QColor(0x10, 0x3D, 0x32),
                19));
            row->setIconSize(QSize(19, 19));
            row->setProperty("iconName", QString::fromLatin1(glyph));
        }
    }
}

}  // namespace

// `flows` is called when save or open is chosen, not while the list is made, so the host describes
// the tool as it is at that moment. The list has three entries at least and five when both
// optional actions are given.
std::vector<ToolbarMenuEntry> sheetProjectMenu(const QString& keyPrefix,
                                               std::function<SheetProjectFlowHost()> flows,
                                               std::function<void()> startOver,
                                               std::function<void()> printOrSave,
                                               std::function<void()> measure) {
    std::vector<ToolbarMenuEntry> entries;
    entries.push_back({QStringLiteral("save"), QString::fromUtf8("প্রজেক্ট সেভ (ZIP)"),
                       keyPrefix + QStringLiteral("-menu-save"),
                       [flows] { saveSheetProjectZip(flows()); }});
    entries.push_back({QStringLiteral("open-folder"), QString::fromUtf8("প্রজেক্ট খুলুন (ZIP)"),
                       keyPrefix + QStringLiteral("-menu-open"),
                       [flows] { importSheetProjectZip(flows()); }});
    // An empty std::function tests false, so a tool that passes none gets no entry, rather than
    // one that does nothing.
    if (printOrSave) {
        entries.push_back({QStringLiteral("printer"), QString::fromUtf8(kPrintSaveLabel),
                           keyPrefix + QStringLiteral("-menu-print"), std::move(printOrSave)});
    }
    if (measure) {
        entries.push_back({QStringLiteral("ruler"), QString::fromUtf8("পরিমাপ করুন"),
                           keyPrefix + QStringLiteral("-menu-measure"), std::move(measure)});
    }
    // The braces fill the icon, label, key and action only; the flags keep their defaults, so
    // `destructive` is set separately.
    ToolbarMenuEntry reset{QStringLiteral("restart"), QString::fromUtf8("সব রিসেট করুন"),
                           keyPrefix + QStringLiteral("-menu-reset"), std::move(startOver)};
    reset.destructive = true;
    entries.push_back(std::move(reset));
    return entries;
}

// Fills the configuration first, then makes the bar from it, then stores the bar in `anchor`. The
// button callbacks are made before the bar exists and look it up only when pressed.
QWidget* buildSheetToolHeaderBar(QWidget* parent, const QString& title, const QString& subtitle,
                                 const QString& symbol, std::vector<ToolbarMenuEntry> entries,
                                 std::function<void()> printOrSave, SheetToolKind tool) {
    ToolHeaderBarConfig config;
    config.title = title;
    config.subtitle = subtitle;
    config.titleMaxLines = 1;
    // 52 less the 5 above and the 5 below set further down leaves 42, the height of the buttons;
    // change these numbers together.
    config.height = 52;
    config.style = ToolHeaderBarStyle::quiet();
    config.style.surface = QColor(Qt::white);
    config.backTooltip = QString::fromUtf8("ফিরে যান");
    config.menuTooltip = QString::fromUtf8("মেনু");
    config.leading = leadingBox(symbol, nullptr);
    if (printOrSave) {
        // The printer, as on the menu's entry for the same action.
        auto* print = new ToolIconButton(namedFontIcon("print", config.style.ink, 19), printOrSave,
                                         QString::fromUtf8(kPrintSaveLabel), config.style.ink);
        framework::setKey(print, QStringLiteral("sheet-tool-header-print"));
        config.trailing.push_back(print);
    }
    // The callbacks copy the shared pointer, so they see the bar assigned later; a QPointer copied
    // by itself would stay null. The inner QPointer turns null when the bar is destroyed, and the
    // callbacks then do nothing.
    auto anchor = std::make_shared<QPointer<ToolHeaderBar>>();
    auto* guide = new ToolIconButton(
        glyphIcon(KitGlyph::help),
        [anchor, tool] {
            if (*anchor) showSheetToolGuide(*anchor, tool);
        },
        QString::fromUtf8("টুলস নির্দেশিকা"), config.style.ink);
    framework::setKey(guide, QStringLiteral("sheet-tool-header-guide"));
    config.trailing.push_back(guide);
    // The list is fixed from here on: a changed label or disabled flag shows only after the header
    // is built again.
    config.menuAction = [anchor, entries = std::move(entries)] {
        if (*anchor && (*anchor)->moreButton()) {
            showSheetToolMenu((*anchor)->moreButton(), entries);
        }
    };
    // The configuration is moved away here, so nothing may read it below this line.
    auto* bar = new ToolHeaderBar(std::move(config), parent);
    *anchor = bar;
    // 8 pixels at either end; the 5 above and below keep the 42-pixel buttons whole in the bar.
    bar->setContentsMargins(8, 0, 8, 0);
    // The layout's margins add to those of the bar, so the sides are 8 + 0 and the top and bottom
    // 0 + 5.
    if (QLayout* row = bar->layout()) row->setContentsMargins(0, 5, 0, 5);
    framework::setKey(bar, QStringLiteral("sheet-tool-header"));
    // White under the whole bar, whatever the page behind it shows, with the rule along its
    // bottom edge. The rule is the bar's alone: a rule that reached the boxes and labels inside
    // would underline each of them.
    bar->setAttribute(Qt::WA_StyledBackground);
    // The # selector matches by object name, so it has to stay equal to the key given to the bar.
    bar->setStyleSheet(QStringLiteral(
        "#sheet-tool-header { background: white; border-bottom: 1px solid #E0E3DE; }"));
    return bar;
}

// Each row's value is the entry's index as text: the third entry is "2", and choosing it gives
// back 2. Entries with equal labels therefore still start their own actions.
void showSheetToolMenu(QWidget* anchor, const std::vector<ToolbarMenuEntry>& entries) {
    std::vector<framework::MenuEntry> shown;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        shown.push_back(
            {QString::number(i), entries[i].label, entries[i].key, !entries[i].disabled});
    }
    auto chosen = framework::showAnchoredMenu(anchor, std::move(shown));
    QPointer<QWidget> window = anchor->window();
    decorateMenu(window, entries);
    // The menu's rows may be built on the next turn.
    QTimer::singleShot(0, window, [window, entries] { decorateMenu(window, entries); });
    // This copy keeps the actions available even if the header that held the list is rebuilt while
    // the menu is open.
    chosen.then([entries](const std::optional<QString>& value) {
        if (!value) return;
        bool ok = false;
        const std::size_t index = value->toULongLong(&ok);
        // Guards against text that is no number, an index past the end, a disabled entry, and an
        // empty action, which would throw when called.
        if (ok && index < entries.size() && !entries[index].disabled && entries[index].action) {
            entries[index].action();
        }
    });
}

// The table below sets the order, not `offered`: {print, full} shows full first, then print. A
// flow listed twice gives one card, and an empty list leaves only the cancel button.
framework::Future<std::optional<SplExportFlow>> showExportChoiceDialog(
    QWidget* context, const std::vector<SplExportFlow>& offered) {
    struct Row {
        SplExportFlow flow;
        const char* key;
        const char* title;
        const char* subtitle;
        const char* icon;
    };
    // Being static, the table can be used in the builder without a capture and outlives this call.
    static const Row rows[] = {
        {SplExportFlow::full, "export-choice-full", "সম্পূর্ণ ইমেজ সংরক্ষণ করুন",
         "জোড়া লাগানো পুরো ম্যাপ · PDF / TIFF / JPG / PNG ·রেজোলিউশন বেছে নিন।", "image"},
        {SplExportFlow::partialSave, "export-choice-part", "আংশিক সংরক্ষণ",
         "Pan/Zoom করে প্রয়োজনীয় অংশ নির্বাচন করে save করুন।", "crop"},
        {SplExportFlow::print, "export-choice-print", "প্রিন্ট করুন",
         "পুরো ম্যাপ আসল মাপের পাতায় প্রিন্টারে পাঠান।", "print"},
        {SplExportFlow::partialPrint, "export-choice-part-print", "আংশিক প্রিন্ট",
         "প্রস্তাবিত · Crop করা অংশ Print Desk-তে নিয়ে page, scale ও placement সাজান।",
         "local_print_shop"},
    };
    auto builder = [offered](QWidget*) -> QWidget* {
        std::vector<QWidget*> cards;
        for (const Row& row : rows) {
            if (std::find(offered.begin(), offered.end(), row.flow) == offered.end()) continue;
            // A row that lays its subtitle out over as many lines as the dialog's width needs,
            // and closes the dialog with its choice.
            auto self = std::make_shared<QPushButton*>(nullptr);
            const SplExportFlow flow = row.flow;
            // The action needs the card before sheetToolOption has returned it, so it holds a
            // shared slot that is filled just after. The answer is wrapped as SplExportFlow, the
            // same type the dialog is asked for below.
            QPushButton* card = sheetToolOption(
                QString::fromUtf8(row.subtitle), QString::fromUtf8(row.icon),
                QString::fromUtf8(row.key),
                [self, flow] { framework::closeModal(*self, std::any(flow)); },
                QString::fromUtf8(row.title), false);
            *self = card;
            cards.push_back(card);
        }
        // The empty answer carries no flow, so cancelling gives the caller nullopt.
        auto* cancel = dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("export-choice-cancel"));
        auto* frame = new DialogFrame({QString::fromUtf8(kPrintSaveLabel),
                                       QString::fromUtf8("স্কেল-সচেতন High Quality Export"),
                                       namedFontIcon("print", QColor(0x4F46E5), 18),
                                       cards,
                                       {cancel},
                                       400});
        framework::setKey(frame, QStringLiteral("export-choice-dialog"));
        return frame;
    };
    return showLightThemedDialogFor<SplExportFlow>(context, builder);
}

}  // namespace quillmark::sheets
