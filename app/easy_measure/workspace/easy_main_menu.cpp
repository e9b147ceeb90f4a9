#include "easy_measure/workspace/easy_main_menu.h"

#include <QColor>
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
#include "shell/common/bengali_qstring.h"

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
    const QColor* accent;
};
const OutputLook kOutputLooks[] = {
    {"desk", "view_quilt", &kIndigo},   {"pdf", "picture_as_pdf", &kRose},
    {"svg", "polyline", &kPink},        {"png-transparent", "image", &kPink},
    {"png-white", "image", &kPink},     {"jpg", "image", &kPink},
    {"dxf", "design_services", &kCyan}, {"plot-dxf", "format_shapes", &kTeal},
    {"coords", "table_chart", &kLime},
};

const OutputLook& outputLook(std::string_view key) {
    for (const OutputLook& look : kOutputLooks) {
        if (key == look.key) return look;
    }
    return kOutputLooks[0];
}
QString outputGlyph(std::string_view key) {
    return QString::fromLatin1(outputLook(key).glyph);
}
QColor outputAccent(std::string_view key) {
    return *outputLook(key).accent;
}

// The sheet rows of entries: key as value, "easy-menu-<key>" as control key.
std::vector<EasyOption> optionsOf(const std::vector<EasyMenuEntry>& entries,
                                  const QString& keyPrefix) {
    std::vector<EasyOption> options;
    for (const EasyMenuEntry& e : entries) {
        options.push_back({QString::fromStdString(e.key), e.icon, e.label, e.subtitle,
                           keyPrefix + QString::fromStdString(e.key), e.accent, e.danger, e.badge});
    }
    return options;
}

framework::Future<void> runAction(const EasyExportActions& actions, const std::string& key) {
    const EasyExportAction* action = findExportAction(actions, key);
    return action ? (*action)() : framework::readyFuture();
}

framework::Future<void> clearAllConfirmed(EasyWorkspace& workspace) {
    if (workspace.model().drawing().isEmpty()) return framework::readyFuture();
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return confirmYesNo(workspace.screen(), kClearAsk).then([ws, alive](bool yes) {
        if (!yes || !alive()) return;
        ws->model().clearDrawing();
        ws->scheduleAutosave();
    });
}

}  // namespace

std::vector<EasyMenuGroup> easyMainMenuGroups() {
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
        if (workspace.requireMap()) workspace.setRotatePanelOpen(true);
        return framework::readyFuture();
    }
    if (key == "layers") return openLayersPanel(workspace);
    if (key == "hub") return openPrintExportHub(workspace, exportActions(workspace, saver));
    if (key.starts_with("part-")) {
        startPartition(workspace, key.substr(5));
        return framework::readyFuture();
    }
    if (key == "desk" || key == "pdf" || key == "dxf" || key == "plot-dxf" || key == "coords") {
        return runAction(exportActions(workspace, saver), key);
    }
    if (key == "images") return openImageExport(workspace, exportActions(workspace, saver));
    if (key == "view") return openViewSettings(workspace);
    if (key == "style") return openDisplayStyleSheet(workspace);
    if (key == "history") {
        workspace.setHistoryOpen(!workspace.historyOpen());
        return framework::readyFuture();
    }
    if (key == "toolbar") {
        if (EasyToolSide* side = workspace.toolSide()) {
            side->setRailAtTop(!side->railAtTop());
            workspace.showHint(side->railAtTop() ? QStringLiteral("✓ টুলবার উপরে সরানো হয়েছে")
                                                 : QStringLiteral("✓ টুলবার নিচে সরানো হয়েছে"));
        }
        return framework::readyFuture();
    }
    // Every entry of the menu has its branch above; anything else is a fault of the caller.
    qWarning("easy main menu: no action for \"%s\"", key.c_str());
    workspace.showHint(QString::fromUtf8(kUnknownMenuEntryMessage));
    return framework::readyFuture();
}

framework::Future<void> openMainMenu(EasyWorkspace& workspace) {
    std::vector<EasyOptionGroup> groups;
    for (const EasyMenuGroup& group : easyMainMenuGroups()) {
        groups.push_back({group.title, optionsOf(group.entries, QStringLiteral("easy-menu-"))});
    }
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return showGroupedOptionSheet(workspace.screen(), QStringLiteral("মেনু"), std::move(groups))
        .then([ws, alive](const std::optional<QString>& chosen) {
            if (!chosen || !alive()) return framework::readyFuture();
            return runMainMenuEntry(*ws, chosen->toStdString());
        });
}

QString printHubSummary(const EasyWorkspaceModel& model) {
    long long p = 0;
    long long l = 0;
    for (const std::string& key : model.selection.keys()) {
        if (key.starts_with("plot:") || key.starts_with("circle:")) ++p;
        if (key.starts_with("line:")) ++l;
    }
    if (p + l == 0) {
        return QStringLiteral("সব ") +
               bengaliNumber(static_cast<long long>(model.drawing().plots.size())) +
               QStringLiteral("টি প্লট ও ") +
               bengaliNumber(static_cast<long long>(model.drawing().savedLines.size())) +
               QStringLiteral("টি লাইন ব্যবহার হবে");
    }
    QString text;
    if (p > 0) text += bengaliNumber(p) + QStringLiteral("টি প্লট");
    if (p > 0 && l > 0) text += QStringLiteral(" ও ");
    if (l > 0) text += bengaliNumber(l) + QStringLiteral("টি লাইন");
    return text + QStringLiteral(" ব্যবহার হবে");
}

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

framework::Future<void> openPrintExportHub(EasyWorkspace& workspace, EasyExportActions actions) {
    const EasyDrawing& drawing = workspace.model().drawing();
    if (drawing.plots.empty() && drawing.savedLines.empty() && drawing.currentPoints.size() < 2) {
        workspace.model().showHint(kNothingToPrint, kHubHintMs);
        return framework::readyFuture();
    }
    struct Card {
        const char* key;
        QString title;
        QString description;
    };
    const std::vector<Card> cards{
        {"desk", QStringLiteral("১. Print Desk v2-তে সাজান"),
         QStringLiteral("প্লট বাছাই করে header, footer, layout ও style সম্পাদনা করুন") +
             QStringLiteral(" · প্রস্তাবিত")},
        {"pdf", QStringLiteral("২. A4 রিপোর্ট"),
         QStringLiteral("দ্রুত preview, scale ও label ঠিক করে PDF নিন") +
             QStringLiteral(" · দ্রুত ফলাফল")},
        {"svg", QStringLiteral("SVG"), QString()},
        {"png-transparent", QStringLiteral("Transparent PNG"), QString()},
        {"png-white", QStringLiteral("White PNG"), QString()},
        {"jpg", QStringLiteral("JPG"), QString()},
        {"dxf", QStringLiteral("DXF"), QString()},
        {"plot-dxf", QStringLiteral("প্লট DXF"), QString()},
        {"coords", QStringLiteral("কো-অর্ডিনেট CSV/PDF"), QString()},
    };
    std::vector<EasyOption> options;
    // The first row tells what will be used; choosing it does nothing.
    options.push_back({QStringLiteral("summary"), QStringLiteral("info_outline"),
                       printHubSummary(workspace.model()), printHubGuidance(workspace.model()),
                       QStringLiteral("easy-hub-summary")});
    for (const Card& card : cards) {
        if (!findExportAction(actions, card.key)) continue;
        options.push_back(
            {QString::fromLatin1(card.key), outputGlyph(card.key), card.title, card.description,
             QStringLiteral("easy-hub-") + QString::fromLatin1(card.key), outputAccent(card.key)});
    }
    auto alive = mountedProbe(workspace);
    return showOptionSheet(workspace.screen(), std::move(options))
        .then([alive, actions](const std::optional<QString>& chosen) {
            if (!chosen || !alive()) return framework::readyFuture();
            return runAction(actions, chosen->toStdString());
        });
}

framework::Future<void> openImageExport(EasyWorkspace& workspace, EasyExportActions actions) {
    std::vector<EasyOption> options;
    const std::pair<const char*, QString> entries[] = {
        {"svg", QStringLiteral("SVG এক্সপোর্ট")},
        {"png-transparent", QStringLiteral("Transparent PNG")},
        {"png-white", QStringLiteral("White-background PNG")},
        {"jpg", QStringLiteral("JPG এক্সপোর্ট")},
    };
    for (const auto& [key, title] : entries) {
        options.push_back({QString::fromLatin1(key), outputGlyph(key), title, QString(),
                           QStringLiteral("easy-image-") + QString::fromLatin1(key),
                           outputAccent(key)});
    }
    auto alive = mountedProbe(workspace);
    return showOptionSheet(workspace.screen(), std::move(options))
        .then([alive, actions](const std::optional<QString>& chosen) {
            if (!chosen || !alive()) return framework::readyFuture();
            return runAction(actions, chosen->toStdString());
        });
}

}  // namespace quillmark::easy
