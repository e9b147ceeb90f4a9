/*
 * Lets the user edit drawing settings held as JSON, for the whole drawing or for the selected
 * elements, through groups of rows that fold open and shut. Rows write through setValue(), which
 * stores the value in the edited settings, redraws the sheet and then calls the apply and changed
 * callbacks. rebuild() compares structure() with the text kept from the last build and either
 * creates the rows anew or only runs the refreshers, the closures that bring stored values back
 * into the controls. Size fields are carried over from build to build. restoreDefaults() sends the
 * default values along the same path.
 */
#include "primer_measure/document/measure_style_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_colour_picker.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_size_input.h"
#include "services/client/service_client.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

const QColor kAccent(0x4F, 0x46, 0xE5);
// A slider counts in whole steps, so the range of a setting is spread over 0 to 1000: a range of
// 0.5 to 3 moves by 0.0025 a step.
constexpr int kSliderSteps = 1000;

// The preset lists of the colour rows.
enum Presets { defaultPresets = 0, canvasPresets, strokePresets, fillPresets };

// The lists stand in the order of Presets, whose values are the index, so a new enum value needs
// its list at the same place, a larger array and a wider clamp. An index outside 0 to 3 takes the
// nearer end: 7 gives the fill colours. The table is static, so the returned reference stays
// valid.
const ColourPresets& presetList(int which) {
    static const ColourPresets lists[4] = {
        {{"লাল", "#dc2626"},
         {"নীল", "#2563eb"},
         {"সবুজ", "#16a34a"},
         {"হলুদ", "#facc15"},
         {"গোলাপি", "#ec4899"},
         {"কমলা", "#ea580c"},
         {"বেগুনি", "#9333ea"},
         {"আকাশি", "#06b6d4"},
         {"কালো", "#111827"},
         {"সাদা", "#ffffff"}},
        {{"নীলচে কালো", "#101823"},
         {"কালো", "#000000"},
         {"গাঢ় ধূসর", "#2b2f36"},
         {"গাঢ় সবুজ", "#0f2a22"},
         {"গাঢ় নীল", "#0b1f3a"},
         {"হালকা ধূসর", "#e8ecf4"},
         {"সাদা", "#ffffff"}},
        {{"সাদা", "#ffffff"},
         {"কালো", "#111827"},
         {"হলুদ", "#facc15"},
         {"নীল", "#2563eb"},
         {"লাল", "#dc2626"},
         {"সবুজ", "#16a34a"}},
        {{"ধূসর", "#94a3b8"},
         {"হলুদ", "#facc15"},
         {"সবুজ", "#22c55e"},
         {"আকাশি", "#06b6d4"},
         {"নীল", "#2563eb"},
         {"কমলা", "#ea580c"},
         {"গোলাপি", "#ec4899"},
         {"লাল", "#dc2626"}},
    };
    return lists[std::clamp(which, 0, 3)];
}

// Pairs of stored unit id and chip label, in the order the chips are shown. The id goes into the
// segLabelUnits setting and into the chip's key, so after a change of id the values already stored
// would match no chip; a label can change freely.
const std::vector<std::pair<const char*, QString>>& lengthUnits() {
    static const std::vector<std::pair<const char*, QString>> units{{"ft-in-sym", "ফুট–ইঞ্চি"},
                                                                    {"ft", "দশমিক ফুট"},
                                                                    {"link", "লিংক"},
                                                                    {"chain", "চেইন"},
                                                                    {"meter", "মিটার"}};
    return units;
}

const std::vector<std::pair<const char*, QString>>& areaUnits() {
    static const std::vector<std::pair<const char*, QString>> units{
        {"decimal", "শতক"}, {"sqft", "বর্গফুট"}, {"katha", "কাঠা"},
        {"bigha", "বিঘা"},  {"acre", "একর"},   {"hectare", "হেক্টর"}};
    return units;
}

const QString kUnitLimit = QStringLiteral("সর্বোচ্চ ২টি একক নির্বাচন করুন");

// Ties the key of a control to the name of its setting: "lineColor" gives "style-lineColor". Two
// rows for one setting in the same build would share a key; the two labelBackgroundColor rows
// avoid that by being the two branches of one condition.
QString keyOf(const char* key) {
    return QStringLiteral("style-") + QString::fromLatin1(key);
}

// A value as the controls show it: texts as they are, anything else as its JSON text.
QString textOf(const Json& settings, const char* key) {
    // A missing setting gives an empty text. Strings are taken without the quotes that dump()
    // would put around them; true becomes "true" and 2 becomes "2".
    const auto it = settings.find(key);
    if (it == settings.end()) return QString();
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// The fallback serves for a missing setting and for one of another type, so a number stored as the
// text "3" gives the fallback too. Integers count as numbers and come back as double.
double numberOr(const Json& settings, const char* key, double fallback) {
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_number()) return fallback;
    return it->get<double>();
}

// Keeps only the text entries: ["ft", 3, "meter"] gives ft and meter, and anything that is not an
// array gives an empty list. toggleUnit() starts from this copy, so an entry dropped here leaves
// the setting with the next write.
std::vector<std::string> listOf(const Json& settings, const char* key) {
    const auto it = settings.find(key);
    std::vector<std::string> out;
    if (it == settings.end() || !it->is_array()) return out;
    for (const Json& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// The button is checkable, so Qt flips its check mark on a click before the clicked handler runs.
// The handlers therefore set the mark again from the stored state, directly or through refresh(),
// and do not read it as the user's wish.
QPushButton* chipButton(const QString& label, const QString& key) {
    auto* chip = new QPushButton(label);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    // One weight in both states: a chip laid out unchosen keeps room for its words once chosen
    // (a bolder chosen text was cut at both ends). At least 28 high, so that the corners of 14
    // stay round (a style sheet draws square corners on a box lower than twice its radius).
    chip->setStyleSheet(
        QStringLiteral("QPushButton{border:1px solid #CBD5E1;border-radius:14px;padding:4px 12px;"
                       "min-height:20px;background:#FFFFFF;color:#0F1B2D;font-weight:600;}"
                       "QPushButton:checked{border-color:#4F46E5;background:#EEF0FF;"
                       "color:#4F46E5;}"));
    framework::setKey(chip, key);
    return chip;
}

// These sizes get a mark when they are set by hand. restoreDefaults() writes the same three after
// a rescale, so the two lists belong together. lineWidthFt and dimensionLineWidthFt are edited by
// the same kind of row but get no mark.
bool isUserSizeKey(const std::string& key) {
    return key == "fontHeightFt" || key == "dimensionFontHeightFt" || key == "dimensionArrowSizeFt";
}

}  // namespace

// Returns what the service holds right after the reset call, so a restore can go on in the same
// step.
MeasureDisplayDefaults resetOwnMeasureDefaults(MeasureDefaultsService& service) {
    // The save runs on; its failures are its own and never stop a restore.
    service.resetUserMeasureDefaults();
    return service.userMeasureDefaults().value();
}

MeasureDisplayDefaults resetOwnMeasureDefaults() {
    return resetOwnMeasureDefaults(measureDefaultsService());
}

DrawingStyleSheet::DrawingStyleSheet(DrawingStyleSheetInputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)) {
    // Checked before any widget is made: edited() and editedSettings() fall back to the drawing
    // settings and dereference them without a test of their own.
    if (!in_.drawingSettings) throw std::invalid_argument("the style sheet needs the settings");
    // With a selection the sheet starts on it, so the first edits go to the chosen elements and
    // not to the whole drawing. Without selection settings the scope is drawing and stays so,
    // because setScope() turns a change to selection down.
    scope_ = in_.selectionSettings ? Scope::selection : Scope::drawing;
    framework::setKey(this, QStringLiteral("style-sheet"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    auto* icon = new QLabel();
    framework::setKey(icon, QStringLiteral("style-sheet-icon"));
    icon->setPixmap(namedFontIcon("tune", QColor(0x4F, 0x46, 0xE5), 18)
                        .pixmap(QSize(18, 18), devicePixelRatioF()));
    // The local variable already hides the method inside its own initialiser, so this-> is needed
    // to reach title().
    auto* title = new QLabel(this->title());
    // 14 logical pixels, the unit the sheet's other sizes are given in.
    title->setStyleSheet(QStringLiteral("font-size:14px;font-weight:700;color:#0F1B2D;"));
    framework::setKey(title, QStringLiteral("style-sheet-title"));
    auto* done = new QToolButton();
    done->setIcon(namedFontIcon("check", QColor(0x4F, 0x46, 0xE5), 20));
    done->setIconSize(QSize(20, 20));
    done->setAutoRaise(true);
    done->setToolTip(QStringLiteral("সম্পন্ন"));
    done->setAccessibleName(done->toolTip());
    framework::setKey(done, QStringLiteral("style-sheet-done"));
    // The close callback comes first, for an owner that ends the sheet in its own way; without one
    // the sheet goes through closeModal().
    connect(done, &QToolButton::clicked, this, [this] {
        if (in_.close)
            in_.close();
        else
            framework::closeModal(this);
    });
    header->addWidget(icon);
    header->addWidget(title, 1);
    header->addWidget(done);
    column->addLayout(header);

    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    framework::setKey(scroll, QStringLiteral("style-sheet-scroll"));
    column->addWidget(scroll, 1);

    // The Dimension form builds no other group, so this one starts open. The flag has to be set
    // before rebuild(), which reads open_ for structure() and for the visibility of the group's
    // body.
    if (in_.dimensionStyle) open_[QStringLiteral("dimension")] = true;
    rebuild();
}

DrawingStyleSheet::~DrawingStyleSheet() = default;

QString DrawingStyleSheet::title() const {
    return in_.dimensionStyle ? QStringLiteral("DIMSTYLE · Dimension স্টাইল")
                              : QStringLiteral("স্টাইল");
}

// Returns the settings object itself, so a write reaches what the owner handed in at once; the
// sheet keeps no draft that could be dropped or committed later.
Json& DrawingStyleSheet::edited() {
    return scope_ == Scope::selection && in_.selectionSettings ? *in_.selectionSettings
                                                               : *in_.drawingSettings;
}

// Has to choose exactly as edited() does, or the rows would show one object and write to the
// other.
const Json& DrawingStyleSheet::editedSettings() const {
    return scope_ == Scope::selection && in_.selectionSettings ? *in_.selectionSettings
                                                               : *in_.drawingSettings;
}

// Both early returns leave the widgets alone, which is why the scope chips put their own check
// marks right before they call this. A real change leads to new rows, since the letter of the
// scope is the first part of structure().
void DrawingStyleSheet::setScope(Scope scope) {
    if (scope == Scope::selection && !in_.selectionSettings) return;
    if (scope == scope_) return;
    scope_ = scope;
    rebuild();
}

// Open groups are part of structure(), so a change of the flag builds all rows again with the
// arrow and the body in their new state. Setting the state a group already has only refreshes the
// values.
void DrawingStyleSheet::setGroupOpen(const QString& id, bool open) {
    open_[id] = open;
    rebuild();
}

// The order matters. The value is stored first because rebuild() reads it back from the settings,
// and the callbacks come last, so they find settings and rows in agreement. What a callback itself
// changes in the settings is not shown by this call. apply gets the one changed key and whether it
// was meant for the selection. Either callback may be unset.
void DrawingStyleSheet::setValue(const std::string& key, const Json& value) {
    edited()[key] = value;
    rebuild();
    if (in_.apply) in_.apply(key, value, scope_ == Scope::selection);
    if (in_.changed) in_.changed();
}

// What decides which rows exist: a change of any of these builds the rows again; any other change
// only shows the new values in the rows there are.
QString DrawingStyleSheet::structure() const {
    // Example: drawing scope, label background and plot fill on, the other three switches off,
    // roadFill not stored and only the Dimension group open give "D100011|dimension". Turning the
    // plot fill off gives "D100001|dimension", a different text, so its colour and opacity rows go
    // away.
    const Json& s = editedSettings();
    QString out = scope_ == Scope::selection ? QStringLiteral("S") : QStringLiteral("D");
    for (const char* key :
         {"labelBackground", "areaBackground", "textBackground", "dimensionTextStroke", "plotFill"})
        out += settingsIsOn(s, key) ? QLatin1Char('1') : QLatin1Char('0');
    // roadFill counts as on unless it is stored as false; a missing or non-boolean value gives
    // '1'. The fills group in rebuild() uses the same test, and the two must stay alike so that
    // the road rows follow the switch.
    const auto road = s.find("roadFill");
    out += road != s.end() && road->is_boolean() && !road->get<bool>() ? QLatin1Char('0')
                                                                       : QLatin1Char('1');
    // Closed groups leave no trace in the text, so the false entries that group() adds to open_
    // while building do not make the next comparison fail.
    for (const auto& [id, open] : open_)
        if (open) out += QLatin1Char('|') + id;
    return out;
}

void DrawingStyleSheet::rebuild() {
    // A call that comes in while rows are being made is dropped. The outer call ends with
    // refresh(), which reads the values stored by then.
    if (rebuilding_) return;
    const QString wanted = structure();
    // Keeping the controls matters while one of them is in use: a slider reports on every step of
    // a drag, and new rows would take it away from under the hand. Settings edited by a slider
    // must therefore stay out of structure().
    if (body_ && wanted == builtStructure_) {
        refresh();
        return;
    }
    rebuilding_ = true;
    builtStructure_ = wanted;
    // The refreshers hold plain pointers to controls of the old rows, so the list is emptied
    // before those rows are given up.
    refreshers_.clear();

    // The size rows live on across rebuilds so that what the user is typing stays.
    for (auto& [prefix, field] : sizeFields_) {
        // With the sheet as its parent again, a field escapes the deletion of the old body. The
        // explicit hide() outlasts a change of parent, so sizeRow() has to show the field when it
        // takes it up. In the CAD-only view no size row is built and the fields wait here, hidden,
        // until the scope changes.
        if (!field) continue;
        field->hide();
        field->setParent(this);
    }
    // Finds the area by the text the constructor gave it as key, among direct children only, so
    // the two texts have to stay equal and the area has to stay in the sheet's own layout.
    auto* scroll =
        findChild<QScrollArea*>(QStringLiteral("style-sheet-scroll"), Qt::FindDirectChildrenOnly);
    // takeWidget() hands the old body over to the caller, so it has to be deleted here. The first
    // build finds none.
    if (QWidget* old = scroll->takeWidget()) {
        // A control of the old rows may be the one whose signal got us here.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }

    body_ = new QWidget();
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 12);
    bodyLayout_->setSpacing(8);
    const bool selection = scope_ == Scope::selection;

    auto* scopes = new QWidget();
    auto* scopeRow = new kit::WrapLayout(scopes, 8, 6, Qt::AlignLeft);
    scopeRow->setContentsMargins(0, 0, 0, 0);
    auto* whole =
        chipButton(QStringLiteral("পুরো নকশা + নতুন উপাদান"), QStringLiteral("style-scope-drawing"));
    whole->setChecked(!selection);
    connect(whole, &QPushButton::clicked, this, [this, whole] {
        whole->setChecked(scope_ == Scope::drawing);
        setScope(Scope::drawing);
    });
    scopeRow->addWidget(whole);
    if (in_.selectionSettings) {
        auto* chosen = chipButton(
            QStringLiteral("নির্বাচিত ") + QString::number(in_.selectedCount) + QStringLiteral("টি"),
            QStringLiteral("style-scope-selection"));
        chosen->setChecked(selection);
        connect(chosen, &QPushButton::clicked, this, [this, chosen] {
            chosen->setChecked(scope_ == Scope::selection);
            setScope(Scope::selection);
        });
        scopeRow->addWidget(chosen);
    }
    bodyLayout_->addWidget(scopes);

    auto* hint = note(
        selection ? QStringLiteral("শুধু যে বৈশিষ্ট্য বদলাবেন সেটিই প্রয়োগ হবে। ভিন্ন মান থাকলে প্রথম "
                                   "উপাদানের মান দেখানো হয়। নির্বাচনের নীলচে রং সরাতে ESC চাপুন।")
                  : QStringLiteral("বদলানো বৈশিষ্ট্যটি বর্তমান সব উপাদান ও নতুন উপাদানে প্রযোজ্য। পুরো "
                                   "নকশার Undo করা যাবে।"));
    framework::setKey(hint, QStringLiteral("style-scope-hint"));
    bodyLayout_->addWidget(hint);

    // A CAD-only selection gets two colour rows, without groups and without the restore button.
    // The test for the scope is needed because the same sheet shows its groups once the user
    // changes to the whole drawing.
    if (selection && in_.cadOnly) {
        auto* cadNote =
            note(QStringLiteral("নির্বাচিত CAD উপাদানে আপাতত রেখা ও লেখার রং প্রযোজ্য। মাপের লেবেলের "
                                "সেটিং নতুন আঁকা উপাদানের জন্য।"));
        framework::setKey(cadNote, QStringLiteral("style-cad-note"));
        bodyLayout_->addWidget(cadNote);
        bodyLayout_->addWidget(colourRow(QStringLiteral("CAD রেখার রং"), "lineColor"));
        bodyLayout_->addWidget(colourRow(QStringLiteral("CAD লেখার রং"), "textColor"));
    } else {
        // full is off in the Dimension form, which leaves the Dimension group and the restore
        // button. drawing also asks for the whole-drawing scope; the groups behind it, such as
        // canvas, units and visibility, are not offered for a selection.
        const bool full = !in_.dimensionStyle;
        const bool drawing = full && !selection;
        // group() runs the fill function before it returns, so the fill functions below may
        // capture locals by reference. The handlers and refreshers made inside them run later and
        // have to capture by value, because the locals of rebuild() are gone by then.
        const Json& s = editedSettings();
        if (drawing)
            bodyLayout_->addWidget(
                group("canvas", "dark_mode", "ক্যানভাসের রং", [&](QVBoxLayout* g) {
                    g->addWidget(colourRow("কাজের ক্যানভাসের পটভূমি", "canvasColor", canvasPresets));
                    g->addWidget(note(
                        "শুধু কাজের পর্দার পটভূমি বদলায়। Export, প্রিন্ট ও PDF-এর কাগজ আলাদা, সেখানে এই "
                        "রং যায় না।"));
                }));
        if (full)
            bodyLayout_->addWidget(group("side-labels", "label", "বাহুর লেবেল", [&](QVBoxLayout* g) {
                g->addWidget(choiceRow("লেবেলের অবস্থান", "segLabelPos",
                                       {{"outside", "প্লটের বাইরে"},
                                        {"inside", "প্লটের ভিতরে"},
                                        {"middle", "লাইনের মাঝে"}}));
                g->addWidget(switchRow("বাহুর লেবেলের পিছনে গোল পটভূমি", "labelBackground"));
                g->addWidget(colourRow("বাহুর লেখার রং", "labelTextColor"));
                // Both branches edit the same setting, labelBackgroundColor: with the background
                // on it is offered as the background's colour, with it off as the stroke's colour
                // with the stroke presets. One row could not serve both, since label and presets
                // are fixed when it is made.
                if (settingsIsOn(s, "labelBackground"))
                    g->addWidget(colourRow("লেবেলের পটভূমির রং", "labelBackgroundColor"));
                else
                    g->addWidget(
                        colourRow("লেবেলের স্ট্রোকের রং", "labelBackgroundColor", strokePresets));
                if (drawing) g->addWidget(switchRow("আঁকার সময় বাহুর মাপ", "liveSideLabels"));
            }));
        if (full)
            bodyLayout_->addWidget(
                group("middle-text", "area_chart", "প্লটের মাঝের লেখা", [&](QVBoxLayout* g) {
                    g->addWidget(switchRow("ক্ষেত্রফল / দাগের পটভূমি", "areaBackground"));
                    g->addWidget(colourRow("ক্ষেত্রফল / দাগের রং", "areaTextColor"));
                    // A row that hangs on a switch needs the key of that switch in structure().
                    // Without it a flip would only refresh the values, and the row would not come
                    // or go until something else caused a full build.
                    if (settingsIsOn(s, "areaBackground"))
                        g->addWidget(colourRow("মাঝের পটভূমির রং", "areaBackgroundColor"));
                }));
        if (full)
            bodyLayout_->addWidget(
                group("line-colours", "palette", "রেখা ও আলাদা লেখার রং", [&](QVBoxLayout* g) {
                    g->addWidget(colourRow("প্লট / বাহুর রেখা", "lineColor"));
                    g->addWidget(colourRow("আলাদা লেখার রং", "textColor"));
                    g->addWidget(switchRow("আলাদা লেখার পটভূমি", "textBackground"));
                    if (settingsIsOn(s, "textBackground"))
                        g->addWidget(colourRow("লেখার পটভূমির রং", "textBackgroundColor"));
                }));
        if (full)
            bodyLayout_->addWidget(group("text", "text_fields", "লেখা", [&](QVBoxLayout* g) {
                g->addWidget(sizeRow("লেখার সাইজ", "settings-font-size", "fontHeightFt"));
                g->addWidget(note("নকশার স্কেলে সাইজ · জুমের সাথে ছোট–বড় হবে"));
            }));
        if (full)
            bodyLayout_->addWidget(
                group("line-width", "line_weight", "লাইনের পুরুত্ব", [&](QVBoxLayout* g) {
                    g->addWidget(sizeRow("লাইনের পুরুত্ব", "settings-line-width", "lineWidthFt"));
                    g->addWidget(
                        choiceRow("লাইনের ধরন", "newLineStyle",
                                  {{"normal", "সলিড"}, {"dashed", "ড্যাশ"}, {"dotted", "ডট"}}));
                    g->addWidget(sliderRow("ড্যাশের ব্যবধান", "newLineDashSpacing", 0.5, 3));
                }));
        bodyLayout_->addWidget(
            group("dimension", "straighten", "Dimension স্টাইল", [&](QVBoxLayout* g) {
                g->addWidget(
                    sizeRow("Dimension রেখার পুরুত্ব", "dimension-width", "dimensionLineWidthFt"));
                g->addWidget(
                    sizeRow("Dimension লেখার সাইজ", "dimension-font", "dimensionFontHeightFt"));
                g->addWidget(sizeRow("তিরচিহ্নের সাইজ", "dimension-arrow", "dimensionArrowSizeFt"));
                g->addWidget(choiceRow("তিরচিহ্ন", "dimensionArrowStyle",
                                       {{"closed", "ভরা তির"},
                                        {"open", "খোলা তির"},
                                        {"tick", "তির্যক দাগ"},
                                        {"none", "চিহ্ন নেই"}}));
                g->addWidget(colourRow("Dimension রেখা", "dimensionColor"));
                g->addWidget(colourRow("Dimension লেখা", "dimensionTextColor"));
                g->addWidget(switchRow("Dimension লেখায় স্ট্রোক", "dimensionTextStroke"));
                if (settingsIsOn(s, "dimensionTextStroke"))
                    g->addWidget(colourRow("Dimension স্ট্রোকের রং", "dimensionBackgroundColor",
                                           strokePresets));
                // Left out for a selection, but shown in the Dimension form when its scope is the
                // drawing, because this asks for the scope alone and not for drawing.
                if (!selection)
                    g->addWidget(switchRow("Dimension লেখা লাইনের উপরে", "dimensionTextAbove"));
            }));
        if (drawing) {
            bodyLayout_->addWidget(
                group("text-stroke", "format_color_text", "লেখার স্ট্রোক", [&](QVBoxLayout* g) {
                    auto* row = new QWidget();
                    auto* chips = new kit::WrapLayout(row, 8, 6, Qt::AlignLeft);
                    chips->setContentsMargins(0, 0, 0, 0);
                    chips->addWidget(new QLabel(QStringLiteral("স্ট্রোকের পুরুত্ব")));
                    for (const auto& [value, label] :
                         {std::pair<const char*, const char*>{"thin", "চিকন"},
                          {"medium", "মাঝারি"}}) {
                        const QString v = QString::fromLatin1(value);
                        auto* chip = chipButton(QString::fromUtf8(label),
                                                QStringLiteral("measure-haloWidth-") + v);
                        connect(chip, &QPushButton::clicked, this, [this, v] {
                            // setValue() has refreshed the chips before the callbacks ran; the
                            // second refresh() shows what the callbacks left in the settings. A
                            // click on the chosen chip is covered as well: Qt takes its check mark
                            // away and the refresher sets it again.
                            setValue("haloWidth", v.toStdString());
                            refresh();
                        });
                        // Both chips compare with the stored text, so at most one is checked. If
                        // neither "thin" nor "medium" is stored, both stay unchecked.
                        refreshers_.push_back([this, chip, v] {
                            chip->setChecked(textOf(editedSettings(), "haloWidth") == v);
                        });
                        chips->addWidget(chip);
                    }
                    g->addWidget(row);
                    g->addWidget(note(
                        "লেখার চারপাশে চিকন কিনারা, লেখার মাপ অনুযায়ী, যাতে যেকোনো ম্যাপে পড়া যায়। "
                        "বেশির ভাগ ম্যাপে সাদা ভালো; হালকা ম্যাপে কালো।"));
                }));
            bodyLayout_->addWidget(
                group("fills", "format_color_fill", "রং ভরাট", [&](QVBoxLayout* g) {
                    g->addWidget(switchRow("রাস্তায় রং", "roadFill"));
                    const auto road = s.find("roadFill");
                    if (!(road != s.end() && road->is_boolean() && !road->get<bool>())) {
                        g->addWidget(colourRow("রাস্তার রং", "roadFillColor", fillPresets));
                        g->addWidget(sliderRow("রাস্তার রঙের ঘনত্ব", "roadFillOpacity", 0.05, 1));
                    }
                    g->addWidget(switchRow("প্লটে রং", "plotFill"));
                    if (settingsIsOn(s, "plotFill")) {
                        g->addWidget(colourRow("প্লটের রং", "plotFillColor", fillPresets));
                        g->addWidget(sliderRow("প্লটের রঙের ঘনত্ব", "plotFillOpacity", 0.05, 1));
                    }
                    g->addWidget(
                        note("যে প্লট বা রাস্তায় নিজের হ্যাচ আছে, সেটি তা-ই রাখবে। রঙের নিচে ম্যাপ "
                             "দেখা যাবে।"));
                }));
            bodyLayout_->addWidget(
                group("length-units", "straighten", "বাহু ও Dimension-এর একক", [&](QVBoxLayout* g) {
                    g->addWidget(unitChips("segLabelUnits", lengthUnits()));
                    g->addWidget(note("সর্বোচ্চ ২টি · একই লাইনে দেখাবে"));
                }));
            bodyLayout_->addWidget(
                group("area", "area_chart", "প্লটের ক্ষেত্রফল", [&](QVBoxLayout* g) {
                    g->addWidget(unitChips("areaLabelUnits", areaUnits()));
                    auto* row = new QWidget();
                    auto* line = new QHBoxLayout(row);
                    line->setContentsMargins(0, 0, 0, 0);
                    line->addWidget(new QLabel(QStringLiteral("দশমিকের সর্বোচ্চ ঘর")), 1);
                    auto* minus = new QToolButton();
                    minus->setText(QStringLiteral("−"));
                    minus->setToolTip(QStringLiteral("দশমিকের ঘর কমান"));
                    framework::setKey(minus, QStringLiteral("style-areaLabelPrecision-minus"));
                    auto* value = new QLabel();
                    value->setAlignment(Qt::AlignCenter);
                    value->setMinimumWidth(24);
                    framework::setKey(value, QStringLiteral("style-areaLabelPrecision-value"));
                    auto* plus = new QToolButton();
                    plus->setText(QStringLiteral("+"));
                    plus->setToolTip(QStringLiteral("দশমিকের ঘর বাড়ান"));
                    framework::setKey(plus, QStringLiteral("style-areaLabelPrecision-plus"));
                    line->addWidget(minus);
                    line->addWidget(value);
                    line->addWidget(plus);
                    // Counts in whole places even if the setting holds a fraction: 2.7 counts as
                    // 2, so plus stores 3. A missing value or one that is not finite counts as 0.
                    const auto whole = [this] {
                        const double n = numberOr(editedSettings(), "areaLabelPrecision", 0);
                        return std::isfinite(n) ? static_cast<long long>(std::trunc(n)) : 0LL;
                    };
                    connect(minus, &QToolButton::clicked, this, [this, whole] {
                        if (numberOr(editedSettings(), "areaLabelPrecision", 0) > 0)
                            setValue("areaLabelPrecision", whole() - 1);
                    });
                    // The limit is tested against the settings at the time of the click: plus
                    // turns 5 into 6 and does nothing at 6.
                    connect(plus, &QToolButton::clicked, this, [this, whole] {
                        if (numberOr(editedSettings(), "areaLabelPrecision", 0) < 6)
                            setValue("areaLabelPrecision", whole() + 1);
                    });
                    // Minus is off at 0 and plus at 6, the same limits the click handlers test, so
                    // a new limit has to be set in both places.
                    refreshers_.push_back([this, minus, plus, value, whole] {
                        const double stored = numberOr(editedSettings(), "areaLabelPrecision", 0);
                        value->setText(QString::fromStdString(formatBengaliDigits(std::to_string(whole()))));
                        minus->setEnabled(stored > 0);
                        plus->setEnabled(stored < 6);
                    });
                    g->addWidget(row);
                }));
            bodyLayout_->addWidget(
                group("visibility", "visibility", "দৃশ্যমানতা", [&](QVBoxLayout* g) {
                    // Label first, setting second: the reverse of the option lists given to
                    // choiceRow(), where the stored value leads. Both are plain texts here, so a
                    // mix-up would compile.
                    const std::pair<const char*, const char*> switches[] = {
                        {"ম্যাপের ছবি", "showMap"},
                        {"ক্যানভাসের গ্রিড", "showGrid"},
                        {"প্লটের কর্ণরেখা", "showDiag"},
                        {"প্লটের ক্ষেত্রফল", "showArea"},
                        {"স্ন্যাপ টু নোড", "snap"},
                        {"প্লট নম্বর", "showNames"},
                        {"দাগ নং", "showDag"},
                        {"লাইন লেবেল", "showSegLabels"},
                        {"ক্ষেত্রফল লেবেল", "showDecLabels"},
                        {"পয়েন্ট সার্কেল", "showCornerDots"},
                        {"কোণ সবসময়", "showAnglesAlways"}};
                    for (const auto& [label, key] : switches)
                        g->addWidget(switchRow(QString::fromUtf8(label), key));
                }));
            bodyLayout_->addWidget(group("points", "adjust", "পয়েন্ট স্টাইল", [&](QVBoxLayout* g) {
                g->addWidget(choiceRow("পয়েন্টের চিহ্ন", "pointRingStyle",
                                       {{"ring", "রিং"},
                                        {"dot", "ডট"},
                                        {"crosshair", "ক্রসহেয়ার"},
                                        {"diamond", "ডায়মন্ড"}}));
                g->addWidget(sliderRow("পয়েন্টের সাইজ", "pointRingScale", 0.3, 1.15));
                g->addWidget(sliderRow("পয়েন্টের স্বচ্ছতা", "pointRingOpacity", 0.2, 0.9));
            }));
        }
        auto* restore = new QPushButton(QStringLiteral("ডিফল্ট স্টাইল ফিরিয়ে আনুন"));
        restore->setIcon(namedFontIcon("restart_alt", QColor(0x4A, 0x5A, 0x70), 18));
        restore->setIconSize(QSize(18, 18));
        restore->setFlat(true);
        framework::setKey(restore, QStringLiteral("style-restore"));
        connect(restore, &QPushButton::clicked, this, &DrawingStyleSheet::restoreDefaults);
        bodyLayout_->addWidget(restore);
    }
    bodyLayout_->addStretch(1);
    // The scroll area takes ownership of the body. Qt wants the body's layout to be in place
    // before this call; a layout added later would leave the body invisible.
    scroll->setWidget(body_);
    rebuilding_ = false;
    // Combo boxes, sliders, unit chips and the decimal places are made without a look at the
    // stored value, so this call gives them their first state. It comes after rebuilding_ is
    // cleared and the list of refreshers is complete.
    refresh();
}

void DrawingStyleSheet::refresh() {
    // A refresher must not lead to setValue(). That could end in a full build, which empties this
    // list while the loop is still walking it; hence the signal blockers in the slider and combo
    // box refreshers.
    for (const auto& show : refreshers_) show();
}

QWidget* DrawingStyleSheet::group(const QString& id, const QString& icon, const QString& title,
                                  const std::function<void(QVBoxLayout*)>& fill) {
    // Looking up an id for the first time adds it as closed, so groups start shut unless the
    // constructor or setGroupOpen() has set them.
    const bool open = open_[id];
    auto* card = new QWidget();
    card->setAttribute(Qt::WA_StyledBackground);
    card->setObjectName(QStringLiteral("style-group-") + id);
    // The selector names this one card, so the white background and round corners do not pass to
    // the widgets inside it. The id becomes part of the selector and has to be a valid name there,
    // such as "line-width".
    card->setStyleSheet(
        QStringLiteral("#style-group-%1{background:#FFFFFF;border-radius:12px;}").arg(id));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 6, 10, 8);
    // The header: the group's icon and title, and the arrow that says whether it is open.
    auto* header = new QPushButton(title);
    header->setIcon(namedFontIcon(icon.toLatin1().constData(), QColor(0x4F, 0x46, 0xE5), 18));
    header->setIconSize(QSize(18, 18));
    header->setFlat(true);
    header->setStyleSheet(QStringLiteral("text-align:left;font-weight:600;padding:6px 2px;"));
    framework::setKey(header, QStringLiteral("style-group-") + id + QStringLiteral("-header"));
    connect(header, &QPushButton::clicked, this, [this, id] { setGroupOpen(id, !open_[id]); });
    auto* arrow = new QToolButton();
    arrow->setIcon(
        namedFontIcon(open ? "expand_less" : "expand_more", QColor(0x8B, 0x98, 0xAC), 18));
    arrow->setIconSize(QSize(18, 18));
    arrow->setAutoRaise(true);
    // The header button beside it does the same and can take the focus, so the keyboard does not
    // stop twice for one action.
    arrow->setFocusPolicy(Qt::NoFocus);
    // An icon alone: its name says what a press does.
    const QString does = QString::fromUtf8(open ? "গুটিয়ে রাখুন" : "খুলুন");
    arrow->setToolTip(does);
    arrow->setAccessibleName(title + QStringLiteral(" · ") + does);
    framework::setKey(arrow, QStringLiteral("style-group-") + id + QStringLiteral("-arrow"));
    connect(arrow, &QToolButton::clicked, this, [this, id] { setGroupOpen(id, !open_[id]); });
    auto* headerRow = new QHBoxLayout();
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(header, 1);
    headerRow->addWidget(arrow);
    column->addLayout(headerRow);
    auto* body = new QWidget();
    framework::setKey(body, QStringLiteral("style-group-") + id + QStringLiteral("-body"));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(6);
    // Closed groups are filled too: their rows exist, register refreshers and take up their size
    // fields. Only the visibility of the body differs, so every fill function runs in each build
    // that has its group.
    fill(bodyColumn);
    body->setVisible(open);
    column->addWidget(body);
    return card;
}

QWidget* DrawingStyleSheet::note(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:#5B6472;font-size:12px;"));
    return label;
}

QWidget* DrawingStyleSheet::colourRow(const QString& label, const char* key, int presets) {
    // The handler gets its own copy of the name, while the refresher keeps the bare pointer. The
    // key must therefore outlive the rows; the callers pass string literals. The same holds for
    // the other row builders. Colours are stored in lower case, "#DC2626" as "#dc2626", the form
    // the preset lists use.
    const std::string k = key;
    auto* chip = new ColorChip(
        keyOf(key), label, textOf(editedSettings(), key), presetList(presets),
        [this, k](const QString& colour) { setValue(k, colour.toLower().toStdString()); });
    refreshers_.push_back([this, chip, key] { chip->setValue(textOf(editedSettings(), key)); });
    return chip;
}

QWidget* DrawingStyleSheet::switchRow(const QString& label, const char* key) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* name = new QLabel(label);
    name->setWordWrap(true);
    auto* toggle = new kit::ToggleSwitch(settingsIsOn(editedSettings(), key), kAccent);
    toggle->setAccessibleName(label);
    framework::setKey(toggle, keyOf(key));
    const std::string k = key;
    toggle->setOnToggle([this, k](bool on) { setValue(k, on); });
    refreshers_.push_back(
        [this, toggle, key] { toggle->setOn(settingsIsOn(editedSettings(), key)); });
    line->addWidget(name, 1);
    line->addWidget(toggle);
    return row;
}

QWidget* DrawingStyleSheet::choiceRow(const QString& label, const char* key,
                                      const std::vector<std::pair<const char*, QString>>& options) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(new QLabel(label), 1);
    auto* box = new QComboBox();
    box->setAccessibleName(label);
    for (const auto& [value, text] : options) box->addItem(text, QString::fromLatin1(value));
    framework::setKey(box, keyOf(key));
    const std::string k = key;
    // Only the user's choice writes; showing a value that is no option never does.
    connect(box, &QComboBox::activated, this, [this, box, k](int index) {
        setValue(k, box->itemData(index).toString().toStdString());
    });
    refreshers_.push_back([this, box, key] {
        // A stored value that is no option shows the first entry while the setting keeps what it
        // holds. Picking that entry still writes it, because activated is sent for a choice by the
        // user even if the index stays the same.
        const int at = box->findData(textOf(editedSettings(), key));
        const QSignalBlocker block(box);
        box->setCurrentIndex(at < 0 ? 0 : at);
    });
    line->addWidget(box);
    return row;
}

QWidget* DrawingStyleSheet::sliderRow(const QString& label, const char* key, double min,
                                      double max) {
    auto* row = new QWidget();
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    auto* line = new QHBoxLayout();
    line->addWidget(new QLabel(label), 1);
    auto* value = new QLabel();
    framework::setKey(value, keyOf(key) + QStringLiteral("-value"));
    line->addWidget(value);
    column->addLayout(line);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, kSliderSteps);
    slider->setAccessibleName(label);
    framework::setKey(slider, keyOf(key));
    const std::string k = key;
    // Turns a step into a value. For a range of 0.5 to 3, step 400 gives 0.5 + 2.5 * 400 / 1000 =
    // 1.5. The product is a double before the division, so no fraction is lost. Each change of
    // position stores and applies the value at once, also in the middle of a drag.
    connect(slider, &QSlider::valueChanged, this, [this, k, min, max](int position) {
        setValue(k, min + (max - min) * position / kSliderSteps);
    });
    refreshers_.push_back([this, slider, value, key, min, max] {
        // A missing setting is shown as the minimum without being stored. The text comes before
        // the check for a held slider, so the number follows the drag while the handle is left
        // alone. It shows the stored value as it is, even when that lies outside the range of the
        // slider.
        const double stored = numberOr(editedSettings(), key, min);
        value->setText(QString::fromStdString(formatBengaliDigits(toStringAsFixed(stored, 2))));
        if (slider->isSliderDown()) return;  // the hand on the slider decides where it is
        const double shown = std::isfinite(stored) ? std::clamp(stored, min, max) : min;
        // The signal would send the position back through setValue(). A stored value outside the
        // range, or one between two steps, would then be overwritten just by being shown. The step
        // is the reverse of the handler's sum: 1.5 in 0.5 to 3 gives 400.
        const QSignalBlocker block(slider);
        slider->setValue(static_cast<int>(std::lround((shown - min) / (max - min) * kSliderSteps)));
    });
    column->addWidget(slider);
    return row;
}

QWidget* DrawingStyleSheet::sizeRow(const QString& label, const QString& prefix, const char* key) {
    const std::string k = key;
    // A missing size, or one that is not a number, becomes NaN. The field gives that two empty
    // texts, so an unset size does not look like a size of 0.
    const auto stored = [this, key] {
        const Json& s = editedSettings();
        const auto it = s.find(key);
        return it != s.end() && it->is_number() ? it->get<double>()
                                                : std::numeric_limits<double>::quiet_NaN();
    };
    // Size settings take no part in structure(), so storing one normally ends in a refresh. A full
    // build would come back to sizeRow() and replace the field's callback while it is still
    // running, so keep size keys out of structure().
    const auto onChange = [this, k](double feet) {
        setValue(k, feet);
        // A size set by hand in the whole drawing stays when label sizes are rescaled later.
        if (isUserSizeKey(k) && scope_ == Scope::drawing) markUserSizeKey(*in_.drawingSettings, k);
    };
    // There is one field per prefix, and the label is used only when the field is made, so a
    // prefix has to stay with one label and one setting. A field taken up again gets the value of
    // the present scope; if that equals the value it has, text the user has not yet confirmed
    // stays.
    QPointer<FeetValueField>& field = sizeFields_[prefix];
    if (!field) {
        field = new FeetValueField(label, prefix, stored(), onChange);
    } else {
        field->setOnChange(onChange);
        field->setValue(stored());
    }
    field->show();
    FeetValueField* f = field;
    refreshers_.push_back([f, stored] { f->setValue(stored()); });
    return f;
}

QWidget* DrawingStyleSheet::unitChips(const char* setting,
                                      const std::vector<std::pair<const char*, QString>>& units) {
    auto* row = new QWidget();
    auto* chips = new kit::WrapLayout(row, 8, 6, Qt::AlignLeft);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const auto& [unit, label] : units) {
        const std::string u = unit;
        auto* chip =
            chipButton(label, keyOf(setting) + QLatin1Char('-') + QString::fromLatin1(unit));
        // Whether to add or remove is decided from the stored list, since the chip's own mark has
        // already been flipped by the click. A unit that is not in the list is to be added.
        connect(chip, &QPushButton::clicked, this, [this, setting, u] {
            const auto list = listOf(editedSettings(), setting);
            toggleUnit(setting, u, std::find(list.begin(), list.end(), u) == list.end());
        });
        refreshers_.push_back([this, chip, setting, u] {
            const auto list = listOf(editedSettings(), setting);
            chip->setChecked(std::find(list.begin(), list.end(), u) != list.end());
        });
        chips->addWidget(chip);
    }
    return row;
}

void DrawingStyleSheet::toggleUnit(const char* setting, const std::string& unit, bool select) {
    std::vector<std::string> list = listOf(editedSettings(), setting);
    if (select) {
        // With ft and meter chosen, a click on link is turned down and nothing is written: neither
        // setValue() nor the callbacks run. A list that already holds more than two units is not
        // cut either; it only takes no further one.
        if (list.size() >= 2) {
            // The limit does not depend on the message: if no host is found for the sheet, the
            // click is turned down without one.
            if (auto* host = framework::MessageHost::maybeOf(this)) {
                framework::SnackBar bar;
                bar.message = kUnitLimit;
                bar.duration = std::chrono::milliseconds(4000);
                bar.key = QStringLiteral("style-unit-limit");
                host->showSnackBar(bar);
            }
            refresh();  // the clicked chip goes back to what is stored
            return;
        }
        list.push_back(unit);
    } else {
        // A setting never loses its last unit.
        if (list.size() <= 1) {
            refresh();
            return;
        }
        list.erase(std::remove(list.begin(), list.end(), unit), list.end());
    }
    // Units are stored in the order they were picked, not in the order of the chips: meter first
    // and then ft gives ["meter", "ft"]. Taking a unit out keeps the order of the rest.
    setValue(setting, Json(list));
}

void DrawingStyleSheet::clearUserSizeKeys() {
    // Works on the drawing settings whatever the scope is, as the marks are kept only there. In
    // the Dimension form the marks of other sizes stay: from fontHeightFt and
    // dimensionFontHeightFt only fontHeightFt is kept. In the full form nothing is kept and the
    // entry is removed rather than stored as an empty list.
    Json& settings = *in_.drawingSettings;
    std::vector<std::string> kept;
    if (in_.dimensionStyle)
        for (const std::string& key : userSizeKeys(settings))
            if (key.rfind("dimension", 0) != 0) kept.push_back(key);
    if (kept.empty()) {
        settings.erase("userSizeKeys");
        return;
    }
    // std::unique drops only equal neighbours, so the sort has to come first. It also gives the
    // stored list one fixed order.
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    settings["userSizeKeys"] = kept;
}

void DrawingStyleSheet::restoreDefaults() {
    // The defaults are fetched before any setting is touched, so an exception from that call
    // leaves the settings as they were.
    const MeasureDisplayDefaults defaults =
        in_.resetDefaults ? in_.resetDefaults() : resetOwnMeasureDefaults();
    // Starts from a complete set of settings made from no input and lays the display defaults over
    // it. The loop below can then write every key of that set, not just those the display defaults
    // name.
    Json fresh = normalizeDrawingSettings(std::nullopt);
    applyDisplayDefaults(fresh, defaults);
    for (const auto& [key, value] : fresh.items()) {
        // The Dimension form restores only what it shows: dimensionColor passes this test,
        // fontHeightFt does not.
        if (in_.dimensionStyle && key.rfind("dimension", 0) != 0) continue;
        // Each key goes through setValue(), so apply and changed are called once per key, and the
        // rows may be built several times during one restore. The loop walks its own object, not
        // the settings being written.
        setValue(key, value);
    }
    // The marks for sizes set by hand and the map scale concern the drawing, so a restore for a
    // selection ends with the plain values.
    if (scope_ == Scope::selection) return;
    // Has to come after the loop and before the rescale, so that rescaleSizes gets settings in
    // which the restored sizes no longer count as set by hand.
    clearUserSizeKeys();
    // rescaleSizes works on the drawing settings directly, past the controls and the apply
    // callback. If it reports a change, the three sizes are sent through setValue() to bring both
    // up to date. They are passed as copies, because the originals lie inside the object that
    // setValue() writes to.
    if (in_.mapScale && in_.rescaleSizes && in_.rescaleSizes(*in_.drawingSettings, *in_.mapScale))
        for (const char* key : {"fontHeightFt", "dimensionFontHeightFt", "dimensionArrowSizeFt"})
            setValue(key, Json((*in_.drawingSettings)[key]));
}

framework::Future<std::any> showDrawingStyleSheet(QWidget* context,
                                                  DrawingStyleSheetInputs inputs) {
    framework::BottomSheetOptions options;
    options.dismissible = true;
    options.background = QColor(0xE9, 0xED, 0xE9);
    options.extent = framework::SheetExtent{0.64, 0.35, 0.9};
    options.key = QStringLiteral("measure-style-sheet");
    // The inputs are moved into the builder, which then copies them into the sheet, so the builder
    // keeps a full set and does not depend on the caller's variable. The sheet is created when the
    // builder runs, and that is when missing drawing settings would throw.
    return framework::showAppBottomSheet(
        context, [inputs = std::move(inputs)](QWidget*) { return new DrawingStyleSheet(inputs); },
        std::move(options));
}

}  // namespace quillmark::primer
