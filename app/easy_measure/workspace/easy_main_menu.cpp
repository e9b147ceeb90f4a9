/*
 * Builds the workspace's main menu and runs what is picked from it, and also shows two narrower
 * choosers, the print and export hub and the image sheet. Control goes from a table of grouped
 * entries to a sheet that answers with the key of the tapped row, and that key selects a branch or
 * an export action. The key strings tie the menu table, the dispatcher, the look table and the
 * hub's cards and chips together, so they must be spelled alike in them. Answers arrive after the
 * opening call has returned, so the continuations ask a mounted probe before they go on.
 */
#include "easy_measure/workspace/easy_main_menu.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <any>
#include <string_view>
#include <utility>

#include "easy_measure/document/easy_project_zip.h"
#include "easy_measure/tools/easy_layers_panel.h"
#include "easy_measure/tools/easy_style_sheet.h"
#include "easy_measure/tools/easy_survey_sheet.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_view_settings_panel.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_partition_entry.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "easy_measure/workspace/easy_tools_help.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

const QString kNothingToPrint = QStringLiteral("প্রিন্ট বা এক্সপোর্ট করার মতো কোনো drawing নেই!");
const QString kClearAsk = QStringLiteral("সব প্লট ও পয়েন্ট মুছে দেবেন?");
constexpr int kHubHintMs = 2500;

// The entries' accent colours, light enough to read on the sheet's dark ground.
const QColor kSky(0x38, 0xBD, 0xF8);
const QColor kEmerald(0x34, 0xD3, 0x99);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kYellow(0xFA, 0xCC, 0x15);
const QColor kBlue(0x60, 0xA5, 0xFA);
const QColor kCyan(0x22, 0xD3, 0xEE);
const QColor kViolet(0xA7, 0x8B, 0xFA);
const QColor kIndigo(0x81, 0x8C, 0xF8);
const QColor kPink(0xF4, 0x72, 0xB6);
const QColor kOrange(0xFB, 0x92, 0x3C);
const QColor kTeal(0x2D, 0xD4, 0xBF);
const QColor kFuchsia(0xE8, 0x79, 0xF9);
const QColor kRose(0xFB, 0x71, 0x85);
const QColor kLime(0xA3, 0xE6, 0x35);

// The glyph and colour of each output, the same in the menu, the hub and the image sheet.
struct OutputLook {
    const char* key;
    const char* glyph;
    // Held by address, so the table copies no QColor; outputAccent reads the constant at lookup
    // and hands out a copy.
    const QColor* accent;
};
// Searched from top to bottom by key. Menu rows without a line here, such as "hub" and "images",
// carry their own glyph and colour in the menu table.
const OutputLook kOutputLooks[] = {
    {"desk", "view_quilt", &kIndigo},   {"pdf", "picture_as_pdf", &kRose},
    {"svg", "polyline", &kPink},        {"png-transparent", "image", &kPink},
    {"png-white", "image", &kPink},     {"jpg", "image", &kPink},
    {"dxf", "design_services", &kCyan}, {"plot-dxf", "format_shapes", &kTeal},
    {"coords", "table_chart", &kLime},
};

// The comparison is by text and not by address, because one side is a string_view; a key held in a
// std::string and one written as a literal both match.
const OutputLook& outputLook(std::string_view key) {
    for (const OutputLook& look : kOutputLooks) {
        if (key == look.key) return look;
    }
    // An unknown key falls back to the first row, so a valid reference is returned for whatever
    // key comes in. Moving "desk" from the top of the table would change this fallback.
    return kOutputLooks[0];
}
QString outputGlyph(std::string_view key) {
    return QString::fromLatin1(outputLook(key).glyph);
}
QColor outputAccent(std::string_view key) {
    return *outputLook(key).accent;
}

// The sheet rows of entries: key as value, "easy-menu-<key>" as control key.
std::vector<EasyOption> optionsOf(const std::vector<MenuEntry>& entries, const QString& keyPrefix) {
    // The bare key is the value that the sheet answers with and that openMainMenu later hands to
    // runMainMenuEntry, so it must stay unprefixed. The options are filled by position and have to
    // follow the member order of EasyOption.
    std::vector<EasyOption> options;
    for (const MenuEntry& e : entries) {
        options.push_back({QString::fromStdString(e.key), e.icon, e.label, e.subtitle,
                           keyPrefix + QString::fromStdString(e.key), e.accent, e.danger, e.badge});
    }
    return options;
}

// A key without an action completes at once and does nothing, so callers need not test for it
// first. The pointer leads into `actions`, which therefore has to live until the action has been
// called.
framework::Future<void> runAction(const EasyExportActions& actions, const std::string& key) {
    const EasyExportAction* action = findExportAction(actions, key);
    return action ? (*action)() : framework::readyFuture();
}

framework::Future<void> clearAllConfirmed(EasyWorkspace& workspace) {
    // With nothing drawn there is nothing to lose, so the question is not asked.
    if (workspace.model().drawing().isEmpty()) return framework::readyFuture();
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return confirmYesNo(workspace.screen(), kClearAsk).then([ws, alive](bool yes) {
        // The workspace may have closed while the question stood open. The probe is asked before
        // the raw pointer is used.
        if (!yes || !alive()) return;
        // Clearing comes before the autosave is scheduled, so that the save is requested for the
        // emptied drawing.
        ws->model().clearDrawing();
        ws->scheduleAutosave();
    });
}

}  // namespace

// The table is built anew at each call. An entry lists its key, glyph, colour, label, subtitle,
// danger flag and badge by position, so a row with a badge has to spell out the `false` before it,
// while a plain row may stop after its label. A new key also needs a branch in runMainMenuEntry,
// or a tap on it ends in the warning there.
std::vector<EasyMenuGroup> easyMainMenuGroups() {
    // A default QColor is invalid, which marks the "clear" row as having no accent of its own; it
    // is the one row with the danger flag set.
    const QColor none;
    return {
        {QStringLiteral("প্রজেক্ট"),
         {{"project-import", QStringLiteral("unarchive"), kSky, QStringLiteral("ইম্পোর্ট প্রজেক্ট"),
           QStringLiteral("ZIP থেকে খুলুন")},
          {"project-export", QStringLiteral("archive"), kEmerald, QStringLiteral("এক্সপোর্ট প্রজেক্ট"),
           QStringLiteral("ZIP হিসেবে সেভ")},
          {"clear", QStringLiteral("delete_sweep"), none, QStringLiteral("সব মুছুন"),
           QStringLiteral("সব প্লট ও পয়েন্ট"), true}}},
        {QStringLiteral("টোটাল স্টেশন / RTK"),
         {{"survey-import", QStringLiteral("satellite_alt"), kAmber,
           QStringLiteral("টোটাল স্টেশন / RTK ফাইল"), QStringLiteral("CSV · TXT · PTS পয়েন্ট"), false,
           QStringLiteral("নতুন")},
          {"survey-tools", QStringLiteral("scatter_plot"), kYellow, QStringLiteral("পয়েন্ট টুলস"),
           QStringLiteral("যোগ · প্লট · CSV")}}},
        {QStringLiteral("ম্যাপ ও স্কেল"),
         {{"scale", QStringLiteral("straighten"), kBlue, QStringLiteral("স্কেল সেট করুন"),
           QStringLiteral("ইঞ্চি = ১ মাইল")},
          {"calibrate", QStringLiteral("architecture"), kCyan, QStringLiteral("ক্যালিব্রেশন"),
           QStringLiteral("জানা দূরত্ব দিয়ে")},
          {"rotate", QStringLiteral("rotate_right"), kViolet, QStringLiteral("ম্যাপ ঘোরান")},
          {"layers", QStringLiteral("layers"), kIndigo, QStringLiteral("লেয়ারগুলো")}}},
        {QStringLiteral("ভাগ-বণ্টন"),
         {{"part-smart", QStringLiteral("gesture"), kPink, QStringLiteral("Freeform Divider"),
           QStringLiteral("যেকোনো এরিয়া পরিমাপ ও ভাগবণ্টন · হ্যাচসহ")},
          {"part-prop", QStringLiteral("pie_chart"), kOrange, QStringLiteral("আনুপাতিক বন্টন")},
          {"part-auto", QStringLiteral("auto_fix_high"), kTeal, QStringLiteral("স্বয়ংক্রিয় ভাগবন্টন")},
          {"part-manual", QStringLiteral("content_cut"), kFuchsia,
           QStringLiteral("ম্যানুয়াল ভাগবন্টন")}}},
        {QStringLiteral("প্রিন্ট ও এক্সপোর্ট"),
         {{"hub", QStringLiteral("print"), kBlue, QStringLiteral("প্রিন্ট ও এক্সপোর্ট"),
           QStringLiteral("সব অপশন এক জায়গায়"), false, QStringLiteral("গাইডেড")},
          {"desk", outputGlyph("desk"), outputAccent("desk"), QStringLiteral("Print Desk-তে সাজান"),
           QStringLiteral("header, footer, layout")},
          {"pdf", outputGlyph("pdf"), outputAccent("pdf"), QStringLiteral("A4 PDF রিপোর্ট")},
          {"dxf", outputGlyph("dxf"), outputAccent("dxf"), QStringLiteral("DXF এক্সপোর্ট (CAD)"),
           QStringLiteral("সম্পূর্ণ নকশা")},
          {"plot-dxf", outputGlyph("plot-dxf"), outputAccent("plot-dxf"), QStringLiteral("প্লট DXF"),
           QStringLiteral("নির্বাচিত/সব প্লট"), false, QStringLiteral("নতুন")},
          {"coords", outputGlyph("coords"), outputAccent("coords"),
           QStringLiteral("কো-অর্ডিনেট বিবরণ"), QStringLiteral("CSV / PDF টেবিল"), false,
           QStringLiteral("নতুন")},
          {"images", QStringLiteral("image"), kPink, QStringLiteral("ছবি · PNG / JPG / SVG")}}},
        {QStringLiteral("প্রদর্শন ও সেটিংস"),
         {{"view", QStringLiteral("tune"), kSky, QStringLiteral("ভিউ সেটিংস")},
          {"style", QStringLiteral("format_size"), kYellow, QStringLiteral("লেখা / লাইন সাইজ")},
          {"prefs", QStringLiteral("palette"), kPink, QStringLiteral("রং পছন্দ")},
          {"toolbar", QStringLiteral("swap_vert"), kViolet, QStringLiteral("টুলবার উপরে/নিচে")}}},
        {QStringLiteral("অন্যান্য"),
         {{"history", QStringLiteral("history"), kOrange, QStringLiteral("হিস্টোরি")},
          {"help", QStringLiteral("menu_book"), kEmerald,
           QStringLiteral("নির্দেশনা ও ব্যবহারবিধি")}}},
    };
}

// Tests the key branch by branch, and the first match returns. Branches that open a sheet or
// dialog return its future, while those that merely switch something in the workspace act at once
// and return a finished one. The saver is passed on to the survey point menu and the export
// actions; the other branches ignore it.
framework::Future<void> runMainMenuEntry(EasyWorkspace& workspace, const std::string& key,
                                         ReportSaver saver) {
    if (key == "project-import") return importProjectZip(workspace);
    if (key == "project-export") return saveProjectZip(workspace);
    if (key == "clear") return clearAllConfirmed(workspace);
    if (key == "survey-import") return importSurveyFile(workspace);
    if (key == "survey-tools") return surveyPointsMenu(workspace, saver);
    if (key == "help") return openDrawingHelp(workspace.screen());
    if (key == "prefs") {
        EasyWorkspaceModel* model = &workspace.model();
        // The callback starts a save and does not wait for it. The empty handler takes an
        // exception from that save, so a failure is neither shown nor passed on.
        return openColourPrefs(workspace.screen(), workspace.model(), [model] {
            saveEasyWorkspaceSettings(*model).catchError([](std::exception_ptr) {});
        });
    }
    if (key == "scale") return openScaleSet(workspace);
    if (key == "calibrate") {
        workspace.startCalibration();
        return framework::readyFuture();
    }
    if (key == "rotate") {
        // The rotate panel opens only when requireMap answers true, but the future is finished in
        // both cases.
        if (workspace.requireMap()) workspace.setRotatePanelOpen(true);
        return framework::readyFuture();
    }
    if (key == "layers") return showLayersDialog(workspace);
    if (key == "hub") return openPrintExportHub(workspace, exportActions(workspace, saver));
    // Takes every key with this prefix and passes on what follows its five characters:
    // "part-smart" starts the partition "smart". A new key that begins with "part-" would land
    // here too, unless its branch stands earlier.
    if (key.starts_with("part-")) {
        startPartition(workspace, key.substr(5));
        return framework::readyFuture();
    }
    // These keys are used unchanged to look up the export action. An action that is not offered
    // ends quietly in runAction.
    if (key == "desk" || key == "pdf" || key == "dxf" || key == "plot-dxf" || key == "coords") {
        return runAction(exportActions(workspace, saver), key);
    }
    if (key == "images") return openImageExport(workspace, exportActions(workspace, saver));
    if (key == "view") return openViewSettings(workspace);
    if (key == "style") return openDisplayStyleSheet(workspace);
    if (key == "history") {
        // The same entry opens and closes the history, depending on its present state.
        workspace.setHistoryOpen(!workspace.historyOpen());
        return framework::readyFuture();
    }
    if (key == "toolbar") {
        // Without a tool side there is no rail to move, and neither a change nor a hint follows.
        if (EasyToolSide* side = workspace.toolSide()) {
            side->setToolRailAtTop(!side->toolRailAtTop());
            // The position is read back after the switch, so the hint names where the rail is now
            // and not where it was.
            workspace.showHint(side->toolRailAtTop() ? QStringLiteral("✓ টুলবার উপরে সরানো হয়েছে")
                                                     : QStringLiteral("✓ টুলবার নিচে সরানো হয়েছে"));
        }
        return framework::readyFuture();
    }
    // Every entry of the menu has its branch above; any other key does nothing for the user and
    // only leaves a trace for whoever added an entry without its action.
    qWarning("%s \"%s\"", kUnknownMenuEntryWarning, key.c_str());
    return framework::readyFuture();
}

// Turns the menu table into sheet groups, waits for a choice and dispatches it. The entry is run
// without a saver argument, so the default from the declaration applies.
framework::Future<void> openMainMenu(EasyWorkspace& workspace) {
    std::vector<EasyOptionGroup> groups;
    for (const EasyMenuGroup& group : easyMainMenuGroups()) {
        groups.push_back({group.title, optionsOf(group.entries, QStringLiteral("easy-menu-"))});
    }
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return showGroupedMenuSheet(workspace.screen(), QStringLiteral("মেনু"), std::move(groups))
        .then([ws, alive](const std::optional<QString>& chosen) {
            // A dismissed menu and a workspace that closed in the meantime both end here with
            // nothing run.
            if (!chosen || !alive()) return framework::readyFuture();
            return runMainMenuEntry(*ws, chosen->toStdString());
        });
}

// Describes what would be printed, by count. Circles count as plots: two plots, a circle and a
// line selected give "৩টি প্লট ও ১টি লাইন ব্যবহার হবে". Selected keys of other kinds are not
// counted, so a selection made up of those alone reads like no selection.
QString printHubSummary(const EasyWorkspaceModel& model) {
    long long p = 0;
    long long l = 0;
    for (const std::string& key : model.selection.keys()) {
        if (key.starts_with("plot:") || key.starts_with("circle:")) ++p;
        if (key.starts_with("line:")) ++l;
    }
    // Nothing countable is selected, so the text gives the totals of the whole drawing. Both
    // numbers are written here even when one of them is zero, unlike in the selection text below.
    if (p + l == 0) {
        return QStringLiteral("সব ") +
               bengaliNumber(static_cast<long long>(model.drawing().plots.size())) +
               QStringLiteral("টি প্লট ও ") +
               bengaliNumber(static_cast<long long>(model.drawing().savedLines.size())) +
               QStringLiteral("টি লাইন ব্যবহার হবে");
    }
    QString text;
    if (p > 0) text += bengaliNumber(p) + QStringLiteral("টি প্লট");
    // The joining word is added only when both parts are present, so a selection of lines alone
    // starts with its number.
    if (p > 0 && l > 0) text += QStringLiteral(" ও ");
    if (l > 0) text += bengaliNumber(l) + QStringLiteral("টি লাইন");
    return text + QStringLiteral(" ব্যবহার হবে");
}

// Looks for the same three prefixes as printHubSummary, so that both lines of the card agree on
// whether something is selected. A new selectable kind has to be added in both.
QString printHubGuidance(const EasyWorkspaceModel& model) {
    for (const std::string& key : model.selection.keys()) {
        if (key.starts_with("plot:") || key.starts_with("circle:") || key.starts_with("line:")) {
            return QStringLiteral(
                "Selection tool-এ চিহ্নিত plot/line default; Desk-তে যাওয়ার আগে আবার বদলানো যাবে।");
        }
    }
    return QStringLiteral(
        "কোনো plot/line select করা নেই, তাই বর্তমান সব drawing default রাখা হয়েছে।");
}

namespace {

// A rounded box of the hub drawn behind its children: the summary card and the file section.
class HubPanel : public QWidget {
  public:
    // The key becomes the control key of the widget, by which it can be found. Radius and colours
    // are fixed at construction.
    HubPanel(const QString& key, QColor fill, QColor border, int radius = 12,
             QWidget* parent = nullptr)
        : QWidget(parent), radius_(radius), fill_(fill), border_(border) {
        framework::setKey(this, key);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border_, 1));
        p.setBrush(fill_);
        // A one pixel pen is drawn centred on the outline, so the box is pulled in by half a pixel
        // on each side. On a panel 100 wide the outline runs from 0.5 to 99.5 and the stroke fills
        // 0 to 100, without being cut at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

  private:
    int radius_;
    QColor fill_;
    QColor border_;
};

// A card or chip of the hub: a rounded box that closes the hub with its key when tapped.
class HubTap : public HubPanel {
  public:
    // The control key is "easy-hub-" plus the action key, as in "easy-hub-pdf". Parts of the hub
    // use the same prefix, among them "summary", "files", "cards", "step" and "close", so an
    // action with such a key would share its control key with one of them.
    HubTap(const std::string& key, int radius, QColor fill, QColor border,
           QWidget* parent = nullptr)
        : HubPanel(QStringLiteral("easy-hub-") + QString::fromStdString(key), fill, border, radius,
                   parent),
          key_(key) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release and only inside the box, so a press that is dragged off the card before
        // letting go chooses nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The result has to be a std::string inside the std::any, because openPrintExportHub
            // asks for exactly that type; a plain character pointer would be taken for a
            // dismissal.
            framework::closeModal(this, std::any(key_));
        }
    }

  private:
    std::string key_;
};

const QColor kHubText(0xF1, 0xF5, 0xF9);
const QColor kHubMuted(0x94, 0xA3, 0xB8);

QLabel* hubLabel(const QString& text, double size, int weight, QColor colour, QWidget* parent,
                 bool wrap = true) {
    auto* label = kit::plainLabel(text, size, weight, colour, parent);
    label->setWordWrap(wrap);
    // Lets the mouse event through to the widget below. Without it a label would lie over its card
    // and receive the taps meant for HubTap.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A wrapping text of the hub whose lines stand 1.35 of their natural height apart.
QLabel* hubNote(const QString& text, double size, QColor colour, QWidget* parent) {
    // The label is created empty and gets its text after the switch to rich text, since the line
    // height is given as HTML. Escaping keeps characters such as "<" and "&" in the text from
    // being read as markup.
    QLabel* label = hubLabel(QString(), size, 500, colour, parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"line-height: 135%;\">") + text.toHtmlEscaped() +
                   QStringLiteral("</div>"));
    return label;
}

QWidget* hubSummary(const QString& summaryText, const QString& guidanceText) {
    auto* card = new HubPanel(QStringLiteral("easy-hub-summary"), QColor(96, 165, 250, 28),
                              QColor(96, 165, 250, 70));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* step = hubLabel(QStringLiteral("১"), 13, 800, Qt::white, card, false);
    framework::setKey(step, QStringLiteral("easy-hub-step"));
    // The corner radius in the style below is half of this size, which makes the badge a circle;
    // the two have to change together.
    step->setFixedSize(28, 28);
    step->setAlignment(Qt::AlignCenter);
    step->setStyleSheet(QStringLiteral("background: #3B82F6; border-radius: 14px;"));
    row->addWidget(step, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* summary = hubLabel(summaryText, 14, 700, kHubText, card);
    framework::setKey(summary, QStringLiteral("easy-hub-summary-text"));
    texts->addWidget(summary);
    auto* guidance = hubNote(guidanceText, 12, kHubMuted, card);
    framework::setKey(guidance, QStringLiteral("easy-hub-guidance"));
    texts->addWidget(guidance);
    row->addLayout(texts, 1);
    return card;
}

// Builds one card in two arrangements from the same parts: icon beside the texts when stacked,
// icon above them otherwise. The arrangement is chosen at the end, so the labels are created with
// the card as parent while the text column does not yet belong to a widget.
QWidget* hubCard(const PrintHubAction& c, bool stacked) {
    auto* card = new HubTap(c.key, 14, QColor(255, 255, 255, 10),
                            c.recommended ? QColor(45, 212, 191, 90) : QColor(255, 255, 255, 26));
    card->setMinimumHeight(stacked ? 92 : 132);
    auto* icon = new QLabel(card);
    const QString key = QString::fromStdString(c.key);
    framework::setKey(icon, QStringLiteral("easy-hub-") + key + QStringLiteral("-icon"));
    icon->setPixmap(namedFontIcon(c.icon.toLatin1().constData(), c.accent, 24).pixmap(24, 24));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    texts->addWidget(hubLabel(c.title, 14, 700, kHubText, card));
    auto* description = hubNote(c.description, 12, kHubMuted, card);
    framework::setKey(description,
                      QStringLiteral("easy-hub-") + key + QStringLiteral("-description"));
    texts->addWidget(description);
    // The column's own spacing also stands before the badge: the spacer makes up the rest of 8.
    texts->addSpacing(8 - texts->spacing());
    auto* badge = hubLabel(c.badge, 11, 700, c.recommended ? QColor(0x2D, 0xD4, 0xBF) : kHubMuted,
                           card, false);
    framework::setKey(badge, QStringLiteral("easy-hub-") + key + QStringLiteral("-badge"));
    badge->setStyleSheet(c.recommended
                             ? QStringLiteral("background: rgba(45,212,191,36); border-radius: "
                                              "9px; padding: 2px 8px;")
                             : QStringLiteral("background: rgba(255,255,255,14); border-radius: "
                                              "9px; padding: 2px 8px;"));
    texts->addWidget(badge, 0, Qt::AlignLeft);
    // The stretch takes up spare height at the bottom, so the texts stay together at the top when
    // a neighbouring card is taller.
    texts->addStretch(1);
    if (stacked) {
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 14, 12, 14);
        row->setSpacing(6);
        // The fixed width gives stacked cards a common text edge: margin 12, icon column 34 and
        // spacing 6 put the texts 52 from the left.
        icon->setFixedWidth(34);
        icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
    } else {
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(12, 14, 12, 14);
        column->setSpacing(9);
        column->addWidget(icon, 0, Qt::AlignLeft);
        column->addLayout(texts, 1);
    }
    return card;
}

// Puts the hub together from top to bottom: summary, cards, then the file section. It reads
// nothing from the workspace and works from the texts and lists it is given. An empty list leaves
// out its whole section, heading included.
QWidget* buildHubBody(const QString& summaryText, const QString& guidanceText, bool stacked,
                      const std::vector<PrintHubAction>& cards,
                      const std::vector<std::pair<std::string, QString>>& chips) {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(hubSummary(summaryText, guidanceText));
    if (!cards.empty()) {
        auto* cardBox = new QWidget(body);
        framework::setKey(cardBox, QStringLiteral("easy-hub-cards"));
        // The casts give both branches of the conditional one type; the code after it does not
        // care which direction was chosen.
        QBoxLayout* cardLayout = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout(cardBox))
                                         : static_cast<QBoxLayout*>(new QHBoxLayout(cardBox));
        cardLayout->setContentsMargins(0, 0, 0, 0);
        cardLayout->setSpacing(9);
        // Equal stretch factors let the cards share the available space evenly in either
        // direction.
        for (const PrintHubAction& card : cards) cardLayout->addWidget(hubCard(card, stacked), 1);
        column->addWidget(cardBox);
    }
    if (!chips.empty()) {
        auto* files = new HubPanel(QStringLiteral("easy-hub-files"), QColor(255, 255, 255, 8),
                                   QColor(255, 255, 255, 20), 12, body);
        auto* filesColumn = new QVBoxLayout(files);
        filesColumn->setContentsMargins(12, 12, 12, 12);
        filesColumn->setSpacing(4);
        filesColumn->addWidget(
            hubLabel(QStringLiteral("শুধু ফাইল দরকার?"), 13, 700, kHubText, files));
        auto* filesNote =
            hubNote(QStringLiteral("Report নয়—বর্তমান drawing আলাদা format-এ নামবে।"), 12,
                    kHubMuted, files);
        framework::setKey(filesNote, QStringLiteral("easy-hub-files-note"));
        filesColumn->addWidget(filesNote);
        auto* chipBox = new QWidget(files);
        auto* wrap = new kit::WrapLayout(chipBox, 5, 5, Qt::AlignLeft);
        wrap->setContentsMargins(0, 6, 0, 0);
        for (const auto& [key, label] : chips) {
            auto* chip =
                new HubTap(key, 10, QColor(255, 255, 255, 14), QColor(255, 255, 255, 34), chipBox);
            // Keeps a chip with a short label such as "JPG" at least 52 wide and 44 high; longer
            // labels widen it.
            chip->setMinimumSize(52, 44);
            auto* row = new QHBoxLayout(chip);
            row->setContentsMargins(12, 0, 12, 0);
            // The label does not wrap, so a chip keeps its text on one line and the wrap layout
            // moves whole chips to the next row.
            row->addWidget(hubLabel(label, 13, 700, QColor(0xE2, 0xE8, 0xF0), chip, false), 0,
                           Qt::AlignCenter);
            wrap->addWidget(chip);
        }
        filesColumn->addWidget(chipBox);
        column->addWidget(files);
    }
    return body;
}

}  // namespace

// The larger cards of the hub, in display order. The numbers belong to the title texts, so
// inserting or moving a card means renumbering them by hand. The final flag marks the recommended
// card and drives its colours in hubCard.
std::vector<PrintHubAction> printHubActions() {
    return {
        {"desk", outputGlyph("desk"), outputAccent("desk"),
         QStringLiteral("১. Print Desk v2-তে সাজান"),
         QStringLiteral("প্লট বাছাই করে header, footer, layout ও style সম্পাদনা করুন"),
         QStringLiteral("প্রস্তাবিত"), true},
        {"pdf", outputGlyph("pdf"), outputAccent("pdf"), QStringLiteral("২. A4 রিপোর্ট"),
         QStringLiteral("দ্রুত preview, scale ও label ঠিক করে PDF নিন"), QStringLiteral("দ্রুত ফলাফল"),
         false},
    };
}

// Checks that there is something to print, fixes the contents of the hub, shows it and runs the
// chosen action afterwards. The actions are taken by value because the continuation keeps its own
// copy until the user has answered.
framework::Future<void> openPrintExportHub(EasyWorkspace& workspace, EasyExportActions actions) {
    const EasyDrawing& drawing = workspace.model().drawing();
    // One loose point does not count as a drawing, but two points of an unfinished shape do, even
    // with no plot and no saved line.
    if (drawing.plots.empty() && drawing.savedLines.empty() && drawing.currentPoints.size() < 2) {
        workspace.model().showHint(kNothingToPrint, kHubHintMs);
        return framework::readyFuture();
    }
    const std::vector<PrintHubAction> cards = printHubActions();
    // The keys must match those of the export actions. None of them repeats a card key, so the
    // control keys made by HubTap stay distinct within the hub.
    const std::pair<const char*, QString> chips[] = {
        {"svg", QStringLiteral("SVG")},
        {"png-transparent", QStringLiteral("Transparent PNG")},
        {"png-white", QStringLiteral("White PNG")},
        {"jpg", QStringLiteral("JPG")},
        {"dxf", QStringLiteral("DXF")},
        {"plot-dxf", QStringLiteral("প্লট DXF")},
        {"coords", QStringLiteral("কো-অর্ডিনেট CSV/PDF")},
    };
    QWidget* window = workspace.screen() ? workspace.screen()->window() : nullptr;
    // The arrangement is decided once, from the window width at opening: 620 still stacks the
    // cards and 621 puts them side by side. Without a window they are stacked.
    const bool stacked = !window || window->width() <= 620;
    std::vector<PrintHubAction> shownCards;
    for (const PrintHubAction& card : cards) {
        // Cards and chips whose action is missing from `actions` are left out, so what the hub
        // offers can be carried out.
        if (findExportAction(actions, card.key)) shownCards.push_back(card);
    }
    std::vector<std::pair<std::string, QString>> shownChips;
    for (const auto& [key, label] : chips) {
        if (findExportAction(actions, key)) shownChips.emplace_back(key, label);
    }
    // Both texts are made before the dialog opens and copied into the builder, so they show the
    // selection as it was at that moment.
    const QString summaryText = printHubSummary(workspace.model());
    const QString guidanceText = printHubGuidance(workspace.model());
    auto builder = [stacked, shownCards, shownChips, summaryText,
                    guidanceText](QWidget*) -> QWidget* {
        QWidget* body = buildHubBody(summaryText, guidanceText, stacked, shownCards, shownChips);
        // The close button is made before the page that it has to close. The shared holder starts
        // as null and gets the page at the end of the builder, and the button reads it when
        // tapped.
        auto holder = std::make_shared<QWidget*>(nullptr);
        CompactDialogOptions o;
        o.icon = namedFontIcon("print", QColor(0x7D, 0xD3, 0xFC), 18);
        o.accent = QColor(0x7D, 0xD3, 0xFC);
        o.title = QStringLiteral("প্রিন্ট ও এক্সপোর্ট");
        o.content = {body};
        CompactDialogButtonOptions close;
        close.label = QStringLiteral("বন্ধ করুন");
        close.key = QStringLiteral("easy-hub-close");
        close.onTap = [holder] { framework::closeModal(*holder); };
        o.actions = {new CompactDialogButton(std::move(close))};
        auto* page = new QWidget();
        framework::setKey(page, QStringLiteral("easy-hub"));
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        pageColumn->addWidget(new CompactDialog(std::move(o), page));
        *holder = page;
        return page;
    };
    auto alive = mountedProbe(workspace);
    // The chosen action runs once the hub has gone, so that it may open a dialog of its own.
    return showCompactDialog(workspace.screen(), builder, 680)
        .then([alive, actions](const std::any& chosen) {
            // The pointer form of any_cast gives null instead of throwing when the result holds no
            // string, which is how closing the hub without a choice is told apart from a tapped
            // card or chip.
            const auto* key = std::any_cast<std::string>(&chosen);
            if (!key || !alive()) return framework::readyFuture();
            return runAction(actions, *key);
        });
}

// Offers the four image formats in a choice sheet and runs the one picked. The rows are not
// filtered by `actions` as in the hub; one without an action simply completes in runAction.
framework::Future<void> openImageExport(EasyWorkspace& workspace, EasyExportActions actions) {
    std::vector<ChoiceSheetEntry> entries;
    const std::pair<const char*, QString> images[] = {
        {"svg", QStringLiteral("SVG এক্সপোর্ট")},
        {"png-transparent", QStringLiteral("Transparent PNG")},
        {"png-white", QStringLiteral("White-background PNG")},
        {"jpg", QStringLiteral("JPG এক্সপোর্ট")},
    };
    for (const auto& [key, title] : images) {
        // Glyph and accent come from the shared look table, so a format looks the same here as
        // elsewhere. The key goes in first, as it is what the sheet answers with.
        entries.push_back({key, namedFontIcon(outputLook(key).glyph, outputAccent(key), 22), title,
                           outputAccent(key)});
    }
    auto alive = mountedProbe(workspace);
    return showChoiceSheet(workspace.screen(), std::move(entries))
        .then([alive, actions](const std::optional<std::string>& chosen) {
            if (!chosen || !alive()) return framework::readyFuture();
            return runAction(actions, *chosen);
        });
}

}  // namespace quillmark::easy
