/*
 * Turns a fixed table of entries into the workspace menu, shows it as a bottom sheet and runs the
 * command picked there. Rows are filtered by what the drawing holds and by which keys have a
 * handler, so the handler map decides what can be listed. A tapped tile closes the sheet with its
 * key as the answer, and the handler is looked up by that key afterwards, so a command does not
 * start under an open menu. The insert sheet and the leave question work the same way: their
 * builders take copies, and what follows the answer first checks that the editor is still alive
 * before it touches the state.
 */
#include "primer_measure/screen/measure_workspace_menu.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "framework/dialogs.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/let_run.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "primer_measure/screen/measure_editor_bars.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_style.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/workfolders/storage_setup_dialog.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A row joins its section by the section's text and its command by `key`, which also picks the
// tile's icon. A row whose section text matches no title in sectionLooks() is never listed, so the
// two spellings have to stay identical.
struct MenuRow {
    const char* section;
    const char* key;
    const char* title;
    // An empty subtitle or badge gives no label at all, so the tile stays as low as its title
    // allows.
    const char* subtitle;
    const char* badge;
    // Both conditions are tested on their own. The survey rows leave this one false, so they can
    // be listed with no drawing open as long as the project holds points.
    bool onlyWhileOpen;
    bool onlyWithSurveyPoints;
};

// Every entry of the menu, by section, in the menu's order.
constexpr MenuRow kMenuRows[] = {
    {"প্রজেক্ট", "save", "Save · সেভ", "", "", true, false},
    {"প্রজেক্ট", "saveAs", "Save As · নতুন নামে সেভ", "", "", true, false},
    {"প্রজেক্ট", "projects", "প্রজেক্ট তালিকা", "", "", false, false},
    {"প্রজেক্ট", "storage", "লোকাল সেভের ফোল্ডার", "", "", false, false},
    {"জরিপ পয়েন্ট", "surveyImport", "টোটাল স্টেশন / RTK ফাইল", "CSV · TXT · PTS · XYZ", "নতুন", false,
     false},
    {"জরিপ পয়েন্ট", "surveyBoundary", "সীমানা · ক্রমে প্লট", "বাহু ও ক্ষেত্রফল সাথে সাথে", "", false,
     true},
    {"জরিপ পয়েন্ট", "surveyPoints", "পয়েন্ট তালিকা", "যোগ / মুছুন", "", false, true},
    {"জরিপ পয়েন্ট", "surveyLabels", "পয়েন্টের নাম দেখান", "", "", false, true},
    {"জরিপ পয়েন্ট", "surveyCsv", "পয়েন্ট · CSV এক্সপোর্ট", "", "", false, true},
    {"জরিপ পয়েন্ট", "surveyDxf", "DXF · পয়েন্ট + প্লট", "", "", false, true},
    {"ম্যাপ ও স্কেল", "insert", "Insert · ম্যাপ যোগ করুন", "", "", true, false},
    {"ম্যাপ ও স্কেল", "scale", "Scale Set · স্কেল", "ইঞ্চি = ১ মাইল", "", true, false},
    {"ম্যাপ ও স্কেল", "calibration", "Calibration", "জানা দূরত্ব দিয়ে", "", true, false},
    {"ম্যাপ ও স্কেল", "maps", "ম্যাপ + −", "", "", true, false},
    {"ম্যাপ ও স্কেল", "rotate", "Rotate · ঘোরান", "", "", true, false},
    {"ম্যাপ ও স্কেল", "reset", "ওয়ার্কস্পেস অবস্থান রিসেট", "", "", true, false},
    {"ভাগ-বণ্টন", "freeform", "Freeform Divider", "যেকোনো এরিয়া পরিমাপ ও ভাগবণ্টন · হ্যাচসহ", "নতুন",
     true, false},
    {"ভাগ-বণ্টন", "partRatio", "অনুপাতে ভাগ", "", "", true, false},
    {"ভাগ-বণ্টন", "partArea", "ক্ষেত্রফলে ভাগ", "", "", true, false},
    {"ভাগ-বণ্টন", "partCut", "ম্যানুয়াল কাট", "", "", true, false},
    {"ভাগ-বণ্টন", "partReport", "বণ্টন রিপোর্ট · PDF", "", "", true, false},
    {"প্রিন্ট ও এক্সপোর্ট", "desk", "Print Desk-তে সাজান", "header, footer, layout", "নতুন", true,
     false},
    {"প্রিন্ট ও এক্সপোর্ট", "model", "মডেল · PDF / প্রিন্ট", "", "", true, false},
    {"প্রিন্ট ও এক্সপোর্ট", "plotDxf", "প্লট DXF", "নির্বাচিত/সব প্লট", "নতুন", true, false},
    {"প্রিন্ট ও এক্সপোর্ট", "coords", "কো-অর্ডিনেট বিবরণ", "CSV / PDF টেবিল", "নতুন", true, false},
    {"প্রিন্ট ও এক্সপোর্ট", "export", "এক্সপোর্ট · সব ফরম্যাট", "PDF, DXF, ছবি, CSV", "", true, false},
    {"প্রদর্শন ও সেটিংস", "style", "Style · রং ও পটভূমি", "", "", false, false},
    {"প্রদর্শন ও সেটিংস", "properties", "Properties · প্রপার্টিজ", "", "", true, false},
    {"প্রদর্শন ও সেটিংস", "dimstyle", "DIMSTYLE · Dimension স্টাইল", "", "", true, false},
    {"অন্যান্য", "quickSelect", "Quick Select · দ্রুত নির্বাচন", "", "", true, false},
    {"অন্যান্য", "history", "হিস্টোরি", "", "", true, false},
    {"অন্যান্য", "help", "ব্যবহারবিধি", "", "", false, false},
};

// Replaces the title of the surveyLabels row while the labels show, so the one switch names what a
// tap will do next.
constexpr const char* kHideSurveyLabels = "পয়েন্টের নাম লুকান";

// The numbers are part of the texts and the order here is the order shown, so a step put in
// between means renumbering those after it.
constexpr const char* kHelpSteps[] = {
    "১. Cloud থেকে মৌজা ম্যাপ অথবা Device থেকে PDF / ছবি খুলুন।",
    "২. Scale Set অথবা Calibration দিয়ে বাস্তব স্কেল ঠিক করুন।",
    "৩. আঁকুন-এ কোণগুলোতে ট্যাপ করুন। শেষে প্লট সম্পন্ন চাপুন।",
    "৪. Point দিয়ে বাহুতে পয়েন্ট যোগ করুন বা পয়েন্ট টেনে সরান।",
    "৫. স্টাইলে thickness, text size, একক ও বাহুর লেবেল ঠিক করুন।",
    "৬. নির্বাচন দিয়ে প্লট বেছে Manage বা বণ্টন ব্যবহার করুন।",
    "৭. দুই আঙুলে জুম; ম্যাপ সরাতে Pan। লেবেলে লং-প্রেস করে দৈর্ঘ্য, অবস্থান ও সাইজ বদলান।",
    "৮. কাজ শেষ হলে QMK প্রজেক্ট সেভ করুন। কাজের অটো-সেভ শুরুর স্ক্রিন থেকে পুনরুদ্ধার করা যায়।",
};

// The title does double duty: it is the heading the user reads and the text that the rows'
// `section` is compared with.
struct SectionLook {
    const char* title;
    ToolIcon icon;
};

// The sections with their icons, in the order they are listed when the project holds survey
// points (the survey section goes last otherwise).
const std::vector<SectionLook>& sectionLooks() {
    // Built on the first call and kept from then on, so the icons are not looked up while the
    // program is still starting. The survey section has to stay second:
    // measureWorkspaceMenuSections takes its title from index 1.
    static const std::vector<SectionLook> looks = {
        {"প্রজেক্ট", barIcon("folder", 0xE2C7)},
        {"জরিপ পয়েন্ট", barIcon("my_location", 0xE55C)},
        {"ম্যাপ ও স্কেল", barIcon("map", 0xE55B)},
        {"ভাগ-বণ্টন", barIcon("pie_chart", 0xE6C4)},
        {"প্রিন্ট ও এক্সপোর্ট", barIcon("print", 0xE8AD)},
        {"প্রদর্শন ও সেটিংস", barIcon("tune", 0xE429)},
        {"অন্যান্য", barIcon("more_horiz", 0xE5D3)},
    };
    return looks;
}

bool hasSurveyPoints(const MeasureEditorState& state) {
    // The order of the tests matters: at() throws for a key that is not there, so it is reached
    // only after contains() has found it. A project without the key, or one that is not an object,
    // counts as having no points.
    const Json& project = state.editor().document.projectMap;
    return project.is_object() && project.contains("surveyPoints") &&
           survey::isSurveyPointList(project.at("surveyPoints"));
}

// A section's icon as a small picture for its heading.
QLabel* sectionIcon(const ToolIcon& icon, QWidget* parent) {
    QPixmap pixmap(18, 18);
    // A new pixmap's contents are undefined, so it is cleared first; otherwise stray pixels could
    // show around the glyph.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label, since a
        // pixmap should not be copied while it is still being painted on.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFontIcon(painter, icon, QRectF(0, 0, 18, 18), kit::kIndigo);
    }
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(18, 18);
    return label;
}

// The icon of each entry's tile, by its key (the help icon for any other).
const char* entryGlyph(const std::string& key) {
    // The values are string literals, so the pointer returned stays valid for the whole run and
    // the caller need not copy it. A new menu row needs a line here too, or its tile shows the
    // help icon.
    static const std::map<std::string, const char*> glyphs = {
        {"save", "save"},
        {"saveAs", "save_as"},
        {"projects", "folder_open"},
        {"storage", "folder_special"},
        {"surveyImport", "upload_file"},
        {"surveyBoundary", "timeline"},
        {"surveyPoints", "list"},
        {"surveyLabels", "label"},
        {"surveyCsv", "table_view"},
        {"surveyDxf", "architecture"},
        {"insert", "add_photo_alternate"},
        {"scale", "square_foot"},
        {"calibration", "straighten"},
        {"maps", "layers"},
        {"rotate", "rotate_right"},
        {"reset", "center_focus_strong"},
        {"freeform", "call_split"},
        {"partRatio", "pie_chart"},
        {"partArea", "crop_square"},
        {"partCut", "content_cut"},
        {"partReport", "picture_as_pdf"},
        {"desk", "dashboard"},
        {"model", "print"},
        {"plotDxf", "architecture"},
        {"coords", "table_chart"},
        {"export", "ios_share"},
        {"style", "palette"},
        {"properties", "tune"},
        {"dimstyle", "straighten"},
        {"quickSelect", "filter_alt"},
        {"history", "history"},
        {"help", "help_outline"},
    };
    const auto it = glyphs.find(key);
    return it != glyphs.end() ? it->second : "help_outline";
}

// Shared by the tile's size hints and its fixed minimum width, so that the layout gets the same
// answer from both.
constexpr int kMenuTileMinWidth = 148;

// The light menu palette's sheet background.
const QColor kMenuSheetBackground(0xFF, 0xFF, 0xFF);

// A tile button sized by its content: its wrapped title and subtitle make it as tall as they
// need at the width the sheet gives it.
class MenuTile : public QPushButton {
  public:
    using QPushButton::QPushButton;
    // The button has no text or icon of its own, as its labels sit in a layout inside it, so the
    // stock hint would be far too small. The layout's hint is used instead, raised to at least 148
    // by 54.
    QSize sizeHint() const override {
        return layout() ? layout()->sizeHint().expandedTo(QSize(kMenuTileMinWidth, 54))
                        : QPushButton::sizeHint();
    }
    // The minimum stays at 148 by 54 however long the title is; the extra height of wrapped text
    // is asked for through heightForWidth instead.
    QSize minimumSizeHint() const override {
        return layout() ? QSize(kMenuTileMinWidth, 54) : QPushButton::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return layout() != nullptr; }
    // The total includes the layout's margins. Texts that need 40 at this width still give 54, and
    // texts that need 90 give 90, so short tiles stay easy to hit and long ones are not cut.
    int heightForWidth(int width) const override {
        return layout() ? std::max(54, layout()->totalHeightForWidth(width))
                        : QPushButton::heightForWidth(width);
    }
};

// A label that lets the pointer through to the tile under it.
QLabel* tileLabel(const QString& text, double size, int weight, const QColor& colour,
                  QWidget* parent) {
    QLabel* label = kit::plainLabel(text, size, weight, colour, parent);
    // Wrapping is what makes a label's height depend on its width, and the tile's heightForWidth
    // rests on that.
    label->setWordWrap(true);
    // Capped at a number of lines, a label shows its first lines (the tile's tooltip has all).
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The height the label takes for `lines` of its own words, one word a line: a line's height
// depends on the fonts its glyphs come from (a Bengali word stands taller than a Latin one).
int heightOfLines(const QLabel* label, int lines) {
    // Splits on spaces and drops empty parts, so double spaces add no blank rows to the sample.
    const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList rows;
    // Words are reused in turn when there are fewer than `lines`: "Freeform Divider" at four lines
    // is measured as Freeform, Divider, Freeform, Divider. An empty text is measured with "x",
    // which also keeps the modulo from dividing by zero.
    for (int i = 0; i < lines; ++i)
        rows << (words.isEmpty() ? QStringLiteral("x") : words[i % words.size()]);
    // A label that is never shown does the measuring, so the result comes from the same text
    // layout that later draws the real one. It takes over the font, so the caller's label must
    // have its font set before this runs.
    QLabel probe;
    probe.setFont(label->font());
    probe.setTextFormat(Qt::PlainText);
    probe.setWordWrap(true);
    probe.setText(rows.join(QLatin1Char('\n')));
    // The width is far beyond any single word, so no row wraps and the line breaks alone decide
    // how many lines are counted.
    return probe.heightForWidth(10000);
}

// One entry's tile: its icon (20), its title (wrapping, up to four lines), its subtitle (up to
// two lines) and its badge as a small accent pill; the whole tile takes the tap.
QPushButton* entryTile(const WorkspaceMenuEntry& entry, QWidget* parent) {
    auto* tile = new MenuTile(parent);
    framework::setKey(tile, QString::fromStdString("measure-menu-" + entry.key));
    // The visible text sits in child labels, so the button itself has none; without this name a
    // screen reader would find an unnamed button.
    tile->setAccessibleName(entry.title);
    // Holds the full wording, for example "Calibration · জানা দূরত্ব দিয়ে", because the labels
    // below may be cut at their line limit.
    tile->setToolTip(entry.subtitle.isEmpty()
                         ? entry.title
                         : entry.title + QStringLiteral(" · ") + entry.subtitle);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setMinimumHeight(54);
    // Wide enough for a title's words whole; the sheet grows to hold a row of tiles.
    tile->setMinimumWidth(kMenuTileMinWidth);
    // Expanding sideways lets the tiles share the row's width. Minimum makes the hinted height a
    // floor, so a tile can still grow to match a taller neighbour in the same grid row.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    tile->setSizePolicy(policy);
    tile->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid #E0E3DE; border-radius: "
                       "10px; background: white; }"
                       "QPushButton:hover { background: #F5F6FB; }"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto* icon = new QLabel(tile);
    const char* glyph = entryGlyph(entry.key);
    framework::setKey(icon, QString::fromStdString("measure-menu-" + entry.key + "-icon"));
    icon->setProperty("glyph", QString::fromLatin1(glyph));
    showSign(icon, QString::fromLatin1(glyph), 20, kit::kIndigo);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignTop);
    // Made without a parent: the row takes it over in addLayout below, and the labels already
    // belong to the tile.
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = tileLabel(entry.title, 13, 600, kit::kInk, tile);
    framework::setKey(title, QString::fromStdString("measure-menu-" + entry.key + "-title"));
    // A height limit stands in for a line limit, which QLabel does not have. A shorter title still
    // takes just the height it needs.
    title->setMaximumHeight(heightOfLines(title, 4));
    texts->addWidget(title);
    if (!entry.subtitle.isEmpty()) {
        auto* sub = tileLabel(entry.subtitle, 11.5, 400, kit::kMuted, tile);
        framework::setKey(sub, QString::fromStdString("measure-menu-" + entry.key + "-subtitle"));
        sub->setMaximumHeight(heightOfLines(sub, 2));
        texts->addWidget(sub);
    }
    // The stretch gives the texts all the width the icon leaves, and that width decides where
    // titles wrap.
    row->addLayout(texts, 1);
    if (!entry.badge.isEmpty()) {
        // Under the texts, so that they keep the tile's whole width on a narrow sheet.
        auto* badge = kit::plainLabel(entry.badge, 10.5, 700, Qt::white, tile);
        framework::setKey(badge, QString::fromStdString("measure-menu-" + entry.key + "-badge"));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->setStyleSheet(
            QStringLiteral("background: #4F46E5; color: white; border-radius: 8px; "
                           "padding: 1px 7px;"));
        // `texts` is already part of the row, but the row holds the layout itself, so a label
        // added now still takes its place below the others. Left alignment keeps the pill as
        // narrow as its text.
        texts->addWidget(badge, 0, Qt::AlignLeft);
    }
    return tile;
}

// The scrolling body asks for the height of all its sections, so that the sheet stands as tall as
// its entries need, up to its greatest height, and scrolls only beyond that.
class MenuBodyScroll : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    // QScrollArea limits its own height hint to a number of text lines, so a long menu would open
    // low and scroll although the window had room. This asks for the body's real height and leaves
    // the limit to the page's maximum height.
    QSize sizeHint() const override {
        const QWidget* body = widget();
        if (body == nullptr) return QScrollArea::sizeHint();
        // Before the first layout the viewport may have no width, and a height worked out for
        // width 0 would mean nothing; the body's preferred width serves until then.
        const int width = viewport()->width() > 0 ? viewport()->width() : body->sizeHint().width();
        const int height =
            body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
        // The larger of the two heights wins: 700 for the current width against a hint of 640
        // gives 700. The width stays the scroll area's own.
        return {QScrollArea::sizeHint().width(), std::max(height, body->sizeHint().height())};
    }
};

// The sheet's content: a grab handle, the title with the close button, then each section's icon,
// title and rule over its entries' tiles, `columns` to a row, scrolling within `maxHeight` (none
// when 0).
QWidget* menuContent(const QString& title, const std::vector<WorkspaceMenuSection>& sections,
                     int columns, int maxHeight) {
    // Has no parent yet; it is returned for the sheet to place. Handle and header are added
    // outside the scroll area, so the title and the close button stay in view while the sections
    // scroll.
    auto* page = new QWidget;
    framework::setKey(page, "measure-menu-sheet");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(6);
    auto* handle = new QFrame(page);
    framework::setKey(handle, "measure-menu-handle");
    handle->setFixedSize(38, 4);
    handle->setStyleSheet(QStringLiteral("background: #E0E3DE; border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout();
    header->addWidget(kit::plainLabel(title, 16, 700, kit::kInk, page), 1);
    auto* close = new QPushButton(page);
    close->setIcon(namedFontIcon("close", kit::kMuted, 22));
    close->setIconSize(QSize(22, 22));
    close->setProperty("glyph", QStringLiteral("close"));
    close->setToolTip(u8("বন্ধ করুন"));
    close->setAccessibleName(u8("বন্ধ করুন"));
    close->setFixedSize(40, 40);
    close->setCursor(Qt::PointingHandCursor);
    close->setFlat(true);
    framework::setKey(close, "measure-menu-close");
    // Closing gives no entry: nothing runs.
    QObject::connect(close, &QPushButton::clicked, close,
                     [close] { framework::closeModal(close); });
    header->addWidget(close);
    column->addLayout(header);

    auto* scroll = new MenuBodyScroll(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, which makes the tiles wrap to the sheet. With the
    // horizontal bar switched off, content wider than that could not be reached by a scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sections stand on the sheet's own ground.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    for (const WorkspaceMenuSection& section : sections) {
        auto* heading = new QHBoxLayout();
        heading->setSpacing(6);
        heading->addWidget(sectionIcon(section.icon, body));
        auto* name = kit::plainLabel(section.title, 12, 600, kit::kMuted, body);
        framework::setKey(name, QStringLiteral("measure-menu-section-") + section.title);
        heading->addWidget(name);
        // The rule runs from the title to the right edge.
        auto* rule = new QFrame(body);
        framework::setKey(rule, QStringLiteral("measure-menu-rule-") + section.title);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: #E0E3DE;"));
        heading->addWidget(rule, 1, Qt::AlignVCenter);
        list->addLayout(heading);
        auto* grid = new QGridLayout();
        grid->setSpacing(8);
        // Equal stretch gives all columns one width, even those without a tile. A section with a
        // single entry therefore keeps it at a third of the row with three columns, in line with
        // the sections above and below.
        for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
        int index = 0;
        for (const WorkspaceMenuEntry& entry : section.entries) {
            QPushButton* tile = entryTile(entry, body);
            // The answer has to be a std::string, because the receiver asks the std::any for
            // exactly that type; a char pointer would come out as no answer.
            const std::string key = entry.key;
            QObject::connect(tile, &QPushButton::clicked, tile,
                             [tile, key] { framework::closeModal(tile, std::any(key)); });
            // Fills row by row: with three columns, index 4 goes to row 1, column 1, counted from
            // 0.
            grid->addWidget(tile, index / columns, index % columns);
            ++index;
        }
        list->addLayout(grid);
    }
    // Takes up spare height, so that a short menu stays at the top and its tiles are not pulled
    // apart.
    list->addStretch(1);
    // The body gets its layout and tiles before it is handed over, since a scroll area does not
    // reliably show a widget whose layout is added later. From here on the scroll area owns it.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    // Limits the whole page, header included. The scroll area is the stretching item of the
    // column, so it is the part that gives way when the limit bites.
    if (maxHeight > 0) page->setMaximumHeight(maxHeight);
    return page;
}

// True while the editor still shows `state` (its view is the screen that owns the state).
std::function<bool()> liveCheck(MeasureEditorState& state) {
    // Held weakly, so a sheet or dialog left open does not keep the editor alive. The state is
    // held as a bare pointer and is therefore asked last: it is read only once the editor is found
    // alive and mounted. What follows an asynchronous step must call this check before it uses its
    // `target`.
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    MeasureEditorState* target = &state;
    return [weak, target] {
        auto e = weak.lock();
        return e && e->mounted() && !target->disposed();
    };
}

}  // namespace

// A window 599 wide gets two columns, one of 600 gets three. Three tiles need 3 × 148 plus two
// gaps of 8 and the page's margins of 16 on both sides, 492 in all, so they fit from that width
// on.
int measureMenuColumns(int windowWidth) {
    return windowWidth >= 600 ? 3 : 2;
}

// Gives the commands that can be carried out from here; the screen then lays its own menuCommands
// over them, and one with the same key replaces the entry made here. A key left out of the map is
// what hides a row, so optional commands are added only when they are set.
MeasureMenuHandlers builtInMenuHandlers(const MeasureEditorCommands& commands) {
    MeasureMenuHandlers handlers;
    auto run = [](std::function<void(MeasureEditorState&)> fn) { return fn; };
    handlers["save"] = run([](MeasureEditorState& s) { saveMeasureProject(s.editorPtr()); });
    handlers["saveAs"] =
        run([](MeasureEditorState& s) { saveMeasureProject(s.editorPtr(), true); });
    handlers["storage"] = run([](MeasureEditorState& s) {
        // Taken before the dialog opens, because the state may be gone by the time it is answered.
        // The error is swallowed ahead of the last step, so a failed setup still reaches the
        // reload.
        auto live = liveCheck(s);
        MeasureEditorState* target = &s;
        // The folder may have changed either way: the saved-project list loads again.
        workfolders::ensureStorageSetup(s.editor().view(), true)
            .catchError([](std::exception_ptr) {})
            .then([live, target] {
                if (!live()) return;
                // Raised before update(), so that whatever the update rebuilds already sees the
                // new number.
                ++target->editor().projectsRevision;
                target->update();
            });
    });
    // One source is enough to list the entry. The handler keeps its own copy of the commands, as
    // it runs long after this call has returned.
    if (commands.addMapFromFile || commands.addMapFromCloud) {
        handlers["insert"] = [commands](MeasureEditorState& s) {
            showMeasureInsertSheet(s, commands);
        };
    }
    // For these three the menu key is also the name of the panel, so renaming one means renaming
    // the other.
    for (const char* panel : {"scale", "maps", "rotate"}) {
        handlers[panel] = [name = std::string(panel)](MeasureEditorState& s) {
            s.openPanel(name);
        };
    }
    handlers["calibration"] = [](MeasureEditorState& s) {
        selectTool(s, MeasureEditorTool::calibration);
    };
    handlers["reset"] = [](MeasureEditorState& s) { s.zoomToFit(); };
    handlers["history"] = [](MeasureEditorState& s) { letRun(showHistory(s)); };
    handlers["help"] = [](MeasureEditorState& s) { showMeasureHelpSheet(s); };
    // Stored only when given: the menu looks for the key alone, and an empty function under it
    // would still list the row.
    if (commands.styleSheet) handlers["style"] = commands.styleSheet;
    return handlers;
}

std::vector<WorkspaceMenuSection> measureWorkspaceMenuSections(const MeasureEditorState& state,
                                                               const MeasureMenuHandlers& handlers,
                                                               bool surveyLabelsVisible) {
    // The two facts are independent. With no drawing open and no survey points, the rows projects,
    // storage, surveyImport, style and help are the ones that can still pass.
    const bool open = state.editor().documentOpen;
    const bool survey = hasSurveyPoints(state);
    std::vector<WorkspaceMenuSection> sections;
    for (const SectionLook& look : sectionLooks()) {
        WorkspaceMenuSection section{u8(look.title), look.icon, {}};
        for (const MenuRow& row : kMenuRows) {
            // Wrapped in a std::string so that the texts are compared; two bare char pointers
            // would be compared by address.
            if (std::string(row.section) != look.title) continue;
            if (row.onlyWhileOpen && !open) continue;
            if (row.onlyWithSurveyPoints && !survey) continue;
            // Tests that the key is there, not that its function can be called, so whoever fills
            // the map must leave out empty commands, as the screen does when it merges its own.
            if (handlers.find(row.key) == handlers.end()) continue;
            QString title = u8(row.title);
            if (std::string(row.key) == "surveyLabels" && surveyLabelsVisible) {
                title = u8(kHideSurveyLabels);
            }
            section.entries.push_back({row.key, title, u8(row.subtitle), u8(row.badge)});
        }
        // A section that lost all its rows is dropped, so no heading stands over an empty grid.
        if (!section.entries.empty()) sections.push_back(std::move(section));
    }
    if (!survey) {
        // Without survey points their section (the import alone) comes last.
        const QString surveyTitle = u8(sectionLooks()[1].title);
        auto it =
            std::find_if(sections.begin(), sections.end(),
                         [&](const WorkspaceMenuSection& s) { return s.title == surveyTitle; });
        // The survey section may be absent altogether, when the import has no handler; then there
        // is nothing to move.
        if (it != sections.end()) {
            // Moved out before the erase, which shifts the later sections down and makes the
            // iterator invalid. Project, survey, map becomes project, map, survey.
            WorkspaceMenuSection moved = std::move(*it);
            sections.erase(it);
            sections.push_back(std::move(moved));
        }
    }
    return sections;
}

void openMeasureWorkspaceMenu(MeasureEditorState& state, MeasureMenuHandlers handlers,
                              bool surveyLabelsVisible) {
    MeasureEditor& editor = state.editor();
    if (!editor.mounted()) return;
    // Worked out once, on opening: the sheet shows this snapshot and does not follow changes of
    // the state while it is up.
    const std::vector<WorkspaceMenuSection> sections =
        measureWorkspaceMenuSections(state, handlers, surveyLabelsVisible);
    // Three entries to a row on a window at least 600 wide, else two; at most 0.9 of its height.
    const QWidget* window = editor.view()->window();
    const int columns = measureMenuColumns(window->width());
    // The fraction is cut off: a window 755 high gives 679.5 and so a limit of 679.
    const int maxHeight = static_cast<int>(window->height() * 0.9);
    // Captures copies, so it does not depend on this function's locals when the sheet calls it.
    auto builder = [sections, columns, maxHeight](QWidget*) -> QWidget* {
        return menuContent(u8(kWorkspaceMenuTitle), sections, columns, maxHeight);
    };
    // A sheet that rises from the window's bottom edge in every window size, its top corners
    // rounded; its own content carries the grab handle.
    framework::BottomSheetOptions options;
    options.maxWidth = 720;
    options.topRadius = 18;
    options.background = kMenuSheetBackground;
    options.showDragHandle = false;
    options.fullHeight = true;
    options.key = QStringLiteral("measure-menu-route");
    auto live = liveCheck(state);
    MeasureEditorState* target = &state;
    // The handlers move into the continuation only now, after the sections were built from them.
    // They travel along because the lookup happens when the sheet has closed.
    framework::showAppBottomSheet(editor.view(), builder, options)
        .then([live, target, handlers = std::move(handlers)](const std::any& answer) {
            // The pointer form gives null for an empty answer, as from the close button, where the
            // plain cast would throw.
            const std::string* key = std::any_cast<std::string>(&answer);
            if (key == nullptr || !live()) return;
            auto it = handlers.find(*key);
            // A key that has no callable handler opens the help sheet, so a tap on a listed tile
            // always leads somewhere.
            if (it != handlers.end() && it->second) {
                it->second(*target);
            } else {
                showMeasureHelpSheet(*target);
            }
        });
}

void showMeasureHelpSheet(MeasureEditorState& state) {
    MeasureEditor& editor = state.editor();
    if (!editor.mounted()) return;
    auto builder = [](QWidget* context, const std::function<void()>&) {
        auto* page = new QWidget(context);
        framework::setKey(page, "measure-help-sheet");
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(8);
        QStringList steps;
        for (const char* step : kHelpSteps) steps << u8(step);
        // The note: a light bulb beside the steps, amber on the pale amber ground.
        auto* box = new QFrame(page);
        framework::setKey(box, "measure-help-note-box");
        // Bound to the box by its name, because a QLabel is a QFrame too: a rule for QFrame, or
        // one without a selector, would also paint the labels inside.
        box->setStyleSheet(
            QStringLiteral("#measure-help-note-box { background: #FFF7E6; border-radius: 10px; }"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        auto* bulb = new QLabel(box);
        framework::setKey(bulb, "measure-help-note-icon");
        showSign(bulb, QStringLiteral("lightbulb"), 22, kit::kAmber);
        row->addWidget(bulb, 0, Qt::AlignTop);
        // All steps form one label with an empty line between them, so they wrap and grow
        // together.
        auto* note = kit::plainLabel(steps.join(QStringLiteral("\n\n")), 13, 500, kit::kAmber, box);
        note->setWordWrap(true);
        framework::setKey(note, "measure-help-note");
        row->addWidget(note, 1);
        column->addWidget(box);
        return std::vector<QWidget*>{page};
    };
    letRun(showToolSheet(state, u8("Primer Measure · ব্যবহারবিধি"), builder));
}

void showMeasureInsertSheet(MeasureEditorState& state, const MeasureEditorCommands& commands) {
    MeasureEditor& editor = state.editor();
    if (!editor.mounted()) return;
    // The builder needs to know just which rows to show, so it gets two flags; the commands
    // themselves go to the step that handles the answer.
    const bool device = static_cast<bool>(commands.addMapFromFile);
    const bool cloud = static_cast<bool>(commands.addMapFromCloud);
    auto builder = [device, cloud](QWidget* context, const std::function<void()>&) {
        auto* page = new QWidget(context);
        framework::setKey(page, "measure-insert-sheet");
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(6);
        // `key` is both the row's widget key and its answer, so the names passed below must match
        // those compared after the sheet closes.
        auto entry = [page, column](const char* key, const QString& text) {
            auto* row = new QPushButton(text, page);
            row->setFont(kit::kitFont(13, 500));
            row->setStyleSheet(
                QStringLiteral("QPushButton { text-align: left; padding: 8px 10px; "
                               "border: 1px solid #E0E3DE; border-radius: 10px; "
                               "background: white; color: #0F1B2D; }"));
            framework::setKey(row, QString::fromLatin1(key));
            const std::string answer = key;
            QObject::connect(row, &QPushButton::clicked, row,
                             [row, answer] { framework::closeModal(row, std::any(answer)); });
            column->addWidget(row);
        };
        if (device) {
            entry("measure-insert-device",
                  u8("মৌজা ম্যাপ · Device") + "\n" + u8("PDF / ছবি · আলাদা স্কেল ও জায়গা বাছুন"));
        }
        if (cloud) entry("measure-insert-cloud", u8("মৌজা ম্যাপ · Cloud"));
        return std::vector<QWidget*>{page};
    };
    auto live = liveCheck(state);
    MeasureEditorState* target = &state;
    // Each entry closes the sheet first, then starts adding the map to the drawing.
    showToolSheet(state, u8("Insert · বর্তমান নকশায় যোগ করুন"), builder)
        .then([live, target, commands](const std::any& answer) {
            const std::string* key = std::any_cast<std::string>(&answer);
            if (key == nullptr || !live()) return;
            if (*key == "measure-insert-device" && commands.addMapFromFile) {
                // The `true` asks for a further layer in the open drawing, where false would start
                // a new work.
                commands.addMapFromFile(*target, true);
            } else if (*key == "measure-insert-cloud" && commands.addMapFromCloud) {
                commands.addMapFromCloud(*target, true);
            }
        });
}

// Gives true once the drawing is closed and the way back is under way, false when the user stays,
// the save does not succeed or the editor is gone. A pending autosave is written first and its
// failure is ignored, so the question is asked in that case too.
framework::Future<bool> confirmMeasureLeave(MeasureEditorState& state) {
    // A second back press or tab close while the first still writes or asks asks nothing more.
    if (state.leaveInProgress) return framework::readyFuture(false);
    // Set before the first asynchronous step, so a second press is caught even while the autosave
    // is still writing.
    state.leaveInProgress = true;
    // A shared pointer on purpose: the last step saves through it, so the editor object must
    // outlast the question.
    MeasureEditorPtr editor = state.editorPtr();
    auto live = liveCheck(state);
    MeasureEditorState* target = &state;
    // 1 leaves without saving, 0 saves first; none stays.
    auto ask = [live, target]() -> framework::Future<std::optional<int>> {
        // The editor may have gone during the write, and then there is no view to ask on. The
        // empty answer counts as staying.
        if (!live()) return framework::readyFuture(std::optional<int>());
        auto builder = [](QWidget*) -> QWidget* {
            // An empty std::any becomes an empty optional, the same as no choice. The other two
            // buttons must answer with an int, the type the dialog is asked for below.
            auto* stay = dialogAnswerButton(u8("কাজ চালিয়ে যান"), std::any());
            framework::setKey(stay, "measure-leave-stay");
            auto* discard = dialogAnswerButton(u8("সেভ না করে বের হন"), std::any(1));
            framework::setKey(discard, "measure-leave-discard");
            auto* save =
                dialogAnswerButton(u8("সেভ করে বের হন"), std::any(0), DialogButtonKind::filled);
            framework::setKey(save, "measure-leave-save");
            auto* frame = new DialogFrame(
                {u8("পরিমাপ থেকে ফিরবেন?"),
                 QString(),
                 QIcon(),
                 {dialogText(u8("প্রজেক্ট ও মূল ম্যাপ Quillmark ফোল্ডারে সেভ করে বের হতে পারবেন।"))},
                 {stay, discard, save},
                 420});
            framework::setKey(frame, "measure-leave-dialog");
            return frame;
        };
        return showLightThemedDialogFor<int>(target->editor().view(), builder);
    };
    auto leave = [live, target]() -> bool {
        if (!live()) return false;
        // Comes before the pop, because a back press with a drawing still open is sent to the
        // leave handler, and this question would be asked again instead of leaving.
        target->editor().documentOpen = false;
        target->update();
        QPointer<QWidget> view = target->editor().view();
        // The pop waits until the frame that update() changed is done. The view may be destroyed
        // in between, hence the guarded pointer in place of the state.
        framework::afterThisFrame([view] {
            if (!view) return;
            if (auto* nav = framework::Navigator::maybeOf(view)) nav->maybePop();
        });
        return true;
    };
    // After a save still under way: the change it left behind is written before the question.
    return primer_store::flushMeasureAutosave(editor)
        .catchError([](std::exception_ptr) {})
        .then(ask)
        .then([editor, leave](std::optional<int> choice) -> framework::Future<bool> {
            // No choice stays, 1 leaves at once, and 0 saves and leaves only if the save reports
            // success; a failed or cancelled save keeps the drawing open.
            if (!choice) return framework::readyFuture(false);
            if (*choice == 1) return framework::readyFuture(leave());
            return saveMeasureProject(editor).then(
                [leave](bool saved) { return saved ? leave() : false; });
        })
        .whenComplete([live, target] {
            // Runs however the chain ends, failure included, or the flag would block later
            // attempts to leave. A state that has already ended is not touched.
            if (live()) target->leaveInProgress = false;
        });
}

}  // namespace quillmark::primer
