/*
 * Runs a land-area calculator page: the user picks a plot shape, types its side lengths in feet,
 * and reads the area in several units or one missing side. The state object owns the chosen shape
 * and the text fields, keyed by input key, and the input rows point at those fields. createWidgets
 * lays out the page a single time, and build then brings the same widgets in line with the state
 * after each setState. A build evaluates the inputs once and hands that one evaluation to the
 * error notice, the result panel and the bottom summary, so the three agree. Samples fill the
 * fields at the start and after each shape choice, until a field is focused. dispose has to delete
 * the page while the fields are still alive.
 */
#include "calculators/area/area_calculator_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "calculators/area/area_shapes.h"
#include "calculators/area/area_units.h"
#include "calculators/area/shape_drawings.h"
#include "calculators/common/notice_room.h"
#include "framework/curves.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/tween.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/grouped_number_text.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/panels/tool_page.h"

namespace quillmark::area {

using std::chrono::milliseconds;

namespace {

// The accent marks what is chosen or active: the selected tile's border, icon and name, the mode
// switch, the shape preview and the arrow of the further units.
const QColor kAccent(0x4F, 0x46, 0xE5);
const QColor kTileIdle(0x8B, 0x98, 0xAC);
const QColor kTileText(0x4A, 0x5A, 0x70);
const QColor kTileBorder(0xE0, 0xE3, 0xDE);
const QColor kHintText(0xB4, 0x53, 0x09);
const QColor kHintBackground(0xFF, 0xF7, 0xE6);
const QColor kErrorText(0xDC, 0x26, 0x26);
const QColor kErrorBackground(0xFE, 0xF2, 0xF2);
const QColor kMoreText(0x37, 0x30, 0xA3);

const QString kTitle = QStringLiteral("ক্ষেত্রফল / অজানা বাহু");
// Used in three places that should read alike: the first mode choice, the label above the total
// and the title of the bottom summary.
const QString kAreaMode = QStringLiteral("জমির পরিমাণ");
// Also spliced into the how-to text, so the instructions quote the switch exactly as it is
// labelled.
const QString kUnknownMode = QStringLiteral("অজানা বাহু");
// The unit of the total and of the summary; both values are the area in square feet divided by
// kSquareFeetPerDecimal.
const QString kDecimalUnit = QStringLiteral("শতাংশ");
// Names the units that the closed grid hides, so it has to be kept in step with the rows of
// areaUnitRows() that are not shown by default.
const QString kMoreUnitsClosed =
    QStringLiteral("আরও এককে দেখুন — বর্গগজ, হেক্টর, গন্ডা, কড়া, ক্রান্তি, তিল, অযুতাংশ");
const QString kMoreUnitsOpen = QStringLiteral("কম দেখুন");
// The unknown-side hint by the number of empty required inputs: none, one, more.
const QStringList kUnknownSideHints = {
    QStringLiteral("যে মাপটি জানেন না, তার ঘরটি খালি করে দিন।"),
    QStringLiteral("ঠিক আছে — খালি ঘরটির মাপ নিচে বের হয়ে আসবে।"),
    QStringLiteral("একটির বেশি ঘর খালি আছে। শুধু একটি ঘর খালি রাখুন।")};

// The notice icons: a light bulb for advice and a round mark for errors, drawn in black so the
// notice can tint them.
QIcon lightbulbIcon() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath bulb;
    bulb.moveTo(18, 31);
    bulb.cubicTo(8, 24, 11, 6, 24, 6);
    bulb.cubicTo(37, 6, 40, 24, 30, 31);
    bulb.lineTo(30, 35);
    bulb.lineTo(18, 35);
    bulb.closeSubpath();
    painter.drawPath(bulb);
    painter.drawLine(QPointF(19, 41), QPointF(29, 41));
    return QIcon(pixmap);
}

QIcon errorIcon() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawEllipse(QRectF(5, 5, 38, 38));
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(24, 14), QPointF(24, 27));
    // A point drawn with a round cap becomes a filled dot as wide as the pen, here 5 pixels, which
    // forms the lower part of the mark.
    painter.drawPoint(QPointF(24, 34));
    return QIcon(pixmap);
}

// Stacks the children in a new widget without margins. Adding a child to the layout makes the
// holder its parent, so the caller need not delete it; null entries are skipped, which lets a
// caller pass an absent child.
QWidget* column(std::vector<QWidget*> children, int spacing, QWidget* parent = nullptr) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        if (child) layout->addWidget(child);
    }
    return holder;
}

// Gives an existing widget an empty column and returns the layout, so that rows, cards or grids
// can be added or replaced later. The holder must not have a layout yet, since Qt refuses a second
// one.
QVBoxLayout* plainColumn(QWidget* holder, int spacing = 0) {
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Takes the decimals first and the value second, the reverse of trimmed below. Swapped arguments
// would still compile through implicit number conversion, so check the order at each call.
QString grouped(int decimals, double value) {
    return QString::fromStdString(formatGroupedBengali(decimals, value));
}

QString trimmed(double value, int decimals) {
    return QString::fromStdString(formatTrimmedNumber(value, decimals));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shape tile

// One tile of the shape chooser: the shape's icon above its name, the border in the accent colour
// when selected; a change of selection glides over 180 ms.
class ShapeTile : public PressableCard {
  public:
    // The base starts without a child because the icon and the name have to be built first;
    // setChild hands over the finished content. The animated value starts at its end position (1
    // for selected, 0 otherwise), so a new tile does not glide on first show.
    ShapeTile(const AreaShape& shape, bool selected, Callback onTap, QWidget* parent = nullptr)
        : PressableCard(nullptr, std::move(onTap), 14, parent), selected_(selected) {
        // build finds the tile of the current shape by this name, so the prefix has to match the
        // one used there.
        setObjectName(QStringLiteral("area-shape-") + shape.id);
        setFixedSize(92, 104);
        auto* content = new QWidget();
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(8, 10, 8, 8);
        layout->setSpacing(6);
        icon_ = new ShapeIconView(shape.id, selected ? kAccent : kTileIdle, 2.0, content);
        icon_->setObjectName(QStringLiteral("area-shape-icon"));
        icon_->setFixedSize(56, 56);
        layout->addWidget(icon_, 0, Qt::AlignHCenter);
        name_ = new KitText(shape.name, content);
        name_->setObjectName(QStringLiteral("area-shape-name"));
        name_->setMaxLines(1);
        name_->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(name_);
        setChild(content);
        selection_ = std::make_unique<framework::ImplicitValue<double>>(
            selected ? 1.0 : 0.0, milliseconds(180), framework::Curves::easeOutCubic, this);
        // Each step of the glide only asks for a repaint; paintEvent reads the current value
        // itself.
        tick_ = selection_->listen([this] { update(); });
        refreshLook();
    }
    ~ShapeTile() override {
        // The listener goes before the animated value is disposed, because it captures this tile
        // and must not be called while the tile is being torn down.
        tick_.reset();
        selection_->dispose();
    }

    bool selected() const { return selected_; }
    void setSelected(bool selected) {
        // An unchanged selection returns here, so build can call this on all tiles and only the
        // old and the new choice animate.
        if (selected == selected_) return;
        selected_ = selected;
        // The duration is asked for anew at each change, so the glide follows what kitDuration
        // answers at that moment and not what held when the tile was made.
        selection_->setDuration(kitDuration(this, milliseconds(180)));
        selection_->setTarget(selected ? 1.0 : 0.0);
        refreshLook();
    }
    ShapeIconView* icon() const { return icon_; }

    void refreshLook() override {
        // Does nothing until the name label exists. The icon is created before the label, so a set
        // label means the icon can be used as well.
        if (!name_) return;
        name_->setTextFont(kitFont(this, 11, kitweight::regular));
        // Text and icon take their new colour at once; only the border's colour and width glide.
        name_->setColour(selected_ ? kAccent : kTileText);
        icon_->setColour(selected_ ? kAccent : kTileIdle);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        const double t = selection_->value();
        const double width = framework::lerp(1.0, 1.6, t);
        painter.setPen(QPen(framework::lerp(kTileBorder, kAccent, t), width));
        painter.setBrush(Qt::white);
        // A pen is centred on its path, so half of its width would fall outside the widget and be
        // cut off. Moving the rectangle in by half the width keeps the whole line visible: at t =
        // 1 the line is 1.6 wide and the inset 0.8, at t = 0.5 they are 1.3 and 0.65.
        const double inset = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 14, 14);
    }

  private:
    bool selected_;
    ShapeIconView* icon_ = nullptr;
    KitText* name_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> selection_;
    framework::ListenerHandle tick_;
};

// The row that opens and closes the further units: white with a hairline border and 14-pixel
// corners, at least 44 pixels high.
class MoreUnitsToggle : public PressableCard {
  public:
    MoreUnitsToggle(QWidget* content, Callback onTap)
        : PressableCard(content, std::move(onTap), 14) {
        setMinimumHeight(44);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kTileBorder, 1));
        painter.setBrush(Qt::white);
        // The half-pixel inset is half of the 1-pixel pen, which keeps the whole hairline inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius(),
                                cornerRadius());
    }
};

// ---------------------------------------------------------------------------------------------
// State

AreaCalculatorState::AreaCalculatorState() : shape_(&areaShapes().front()) {
    // The rectangle's side fields exist from the start.
    for (const ShapeInput& input : shape_->inputs) {
        fields_.emplace(input.key, std::make_unique<TextController>(QString()));
    }
}

AreaCalculatorState::~AreaCalculatorState() = default;

// Creates an empty field the first time a key is asked for. The map holds the fields through
// unique_ptr, so the returned pointer stays valid when further fields are added; the input rows
// and the sample guard rely on that.
TextController* AreaCalculatorState::fieldFor(const QString& inputKey) {
    auto found = fields_.find(inputKey);
    if (found == fields_.end()) {
        found = fields_.emplace(inputKey, std::make_unique<TextController>(QString())).first;
    }
    return found->second.get();
}

// Lists the fields created so far, which can include those of shapes chosen earlier, and not just
// the inputs of the current shape.
QStringList AreaCalculatorState::fieldKeys() const {
    QStringList keys;
    for (const auto& entry : fields_) keys << entry.first;
    return keys;
}

// Collects the texts of the current shape's inputs alone, so leftovers under another shape's keys
// never enter the calculation. An input without a field counts as empty text, and none is created
// here because the method is const.
std::map<QString, QString> AreaCalculatorState::fieldTexts() const {
    std::map<QString, QString> texts;
    for (const ShapeInput& input : shape_->inputs) {
        auto found = fields_.find(input.key);
        texts[input.key] = found == fields_.end() ? QString() : found->second->value();
    }
    return texts;
}

// Works from the live texts at each call and stores nothing. The wanted area is passed in both
// modes, next to the flag that tells which mode is on.
AreaEvaluation AreaCalculatorState::evaluate() const {
    return evaluateAreaInputs(*shape_, fieldTexts(), unknownSideMode_, wantedArea_.value());
}

// Goes through fieldFor, so a newly chosen shape gets its missing fields here. The guard that is
// stored at the end receives exactly the fields filled in this call and takes the place of the
// previous shape's set.
void fillShapeSamples(AreaCalculatorState& state) {
    std::vector<TextController*> filled;
    for (const ShapeInput& input : state.selectedShape().inputs) {
        TextController* field = state.fieldFor(input.key);
        field->setValue(areaSampleValue(input.key));
        filled.push_back(field);
    }
    state.setSampleSet(SampleValueGuard(std::move(filled)));
}

void AreaCalculatorState::selectShape(const QString& shapeId) {
    const AreaShape* shape = findAreaShape(shapeId);
    // An unknown id leaves the shape, the fields and the samples as they were.
    if (!shape) return;
    setState([this, shape] {
        shape_ = shape;
        activeKey_.reset();
        // Clears the fields of all shapes, not just the new one, and has to run before the samples
        // go in or it would wipe them. Choosing the current shape again also replaces typed
        // lengths with samples; the mode and the wanted area are kept.
        for (auto& entry : fields_) entry.second->setValue(QString());
        fillShapeSamples(*this);
    });
}

void AreaCalculatorState::setUnknownSideMode(bool on) {
    setState([this, on] { unknownSideMode_ = on; });
}

void AreaCalculatorState::toggleMoreUnits() {
    setState([this] { moreUnits_ = !moreUnits_; });
}

// The arrow's rotation in whole turns: 0 when closed, 0.5 when open, and values between while it
// moves. Answers 0 before the widgets exist.
double AreaCalculatorState::moreUnitsArrowTurn() const {
    return moreTurn_ ? moreTurn_->value() : 0.0;
}

// Called when an input gains focus: it marks that input as the active one and lets the sample
// guard clear its samples. Both happen in one setState, so a single build shows the new highlight
// and the new muted state together.
void AreaCalculatorState::tapField(const QString& inputKey) {
    setState([this, inputKey] {
        activeKey_ = inputKey;
        samples_.clearOnce();
    });
}

QStringList AreaCalculatorState::howToLines() {
    return {
        QStringLiteral("প্রথমে আপনার জমির সাথে যেটি সবচেয়ে মেলে, সেই আকৃতিটি বেছে নিন।"),
        QStringLiteral("তারপর ছবিতে দেখানো প্রতিটি মাপ ঘরে বসান। সব মাপ ফুটে দিন।"),
        QStringLiteral("নিচে জমির পরিমাণ এসে যাবে।"),
        QStringLiteral("কোনো একটি দিকের মাপ জানা না থাকলে উপরের সুইচটি \"") + kUnknownMode +
            QStringLiteral("\"-তে নিন।"),
        // The wanted-area field takes square feet, so the line asks for square feet.
        QStringLiteral(
            "তখন ওই ঘরটি খালি রেখে, জমি কত বর্গফুট হওয়ার কথা সেটি লিখুন — বাকি মাপটি বের হয়ে আসবে।"),
        QStringLiteral("কোন ঘরে কোন দিকের মাপ বসবে বুঝতে ঘরের পাশের \"?\" চাপুন — ছবিতে লাল দাগে "
                       "দেখানো হবে।"),
        QStringLiteral("ফলাফলের নিচে \"আরও দেখুন\" চাপলে বর্গগজ, হেক্টর, গন্ডা, কড়া, ক্রান্তি, তিল ও "
                       "অযুতাংশেও পাবেন।"),
    };
}

void AreaCalculatorState::showHowTo() {
    showHowToSheet(screen(), howToLines(), QStringLiteral("কীভাবে ব্যবহার করবেন"));
}

void AreaCalculatorState::showFieldHelp(const QString& shapeId, const ShapeInput& input) {
    // The texts are copied out of the input because the builder is stored and run by the sheet; a
    // captured reference could outlive the input it points to.
    const QString label = input.label;
    const QString caption = input.caption;
    const QString inputKey = input.key;
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("area-field-help");
    // The sheet itself stays invisible, without handle or rounding of its own, because the panel
    // built below paints its own white rounded background and its own handle.
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.topRadius = 0;
    framework::ContentBuilder builder = [shapeId, label, caption, inputKey](QWidget*) -> QWidget* {
        auto* panel = new QWidget();
        panel->setObjectName(QStringLiteral("area-field-help-panel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        // The rule names the panel by its object name, so that the background and the rounding do
        // not spread to the labels and boxes inside it.
        panel->setStyleSheet(
            QStringLiteral("#area-field-help-panel { background: white; border-radius: 24px; }"));
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(18, 10, 18, 22);
        layout->setSpacing(0);

        auto* handle = new QWidget(panel);
        handle->setFixedSize(40, 5);
        handle->setAttribute(Qt::WA_StyledBackground);
        handle->setStyleSheet(QStringLiteral("background: #D9DCE1; border-radius: 2px;"));
        layout->addWidget(handle, 0, Qt::AlignHCenter);

        auto* title = new KitText(label, panel);
        title->setObjectName(QStringLiteral("area-field-help-title"));
        title->setTextFont(kitFont(panel, 20, kitweight::bold));
        title->setColour(kitColor(kitcolor::ink));
        layout->addWidget(title);
        layout->addSpacing(12);

        auto* box = new QWidget(panel);
        box->setObjectName(QStringLiteral("area-field-help-box"));
        box->setFixedSize(200, 200);
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(
            QStringLiteral("#area-field-help-box { background: #E9EDE9; border-radius: 16px; }"));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 12, 12, 12);
        // The figure receives the input key along with the shape, so it can mark the side this
        // field stands for; the note at the bottom of the panel tells the user to look for the red
        // line.
        boxLayout->addWidget(new ShapeFigure(shapeId, inputKey, box));
        layout->addWidget(box, 0, Qt::AlignHCenter);
        layout->addSpacing(12);

        auto* captionText = new KitText(caption, panel);
        captionText->setObjectName(QStringLiteral("area-field-help-caption"));
        captionText->setTextFont(kitFont(panel, 15));
        captionText->setLineHeight(1.6);
        captionText->setColour(kTileText);
        captionText->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(captionText);
        layout->addSpacing(6);

        auto* note = new KitText(QStringLiteral("লাল দাগটিই এই ঘরের মাপ"), panel);
        note->setObjectName(QStringLiteral("area-field-help-note"));
        note->setTextFont(kitFont(panel, 12, kitweight::semibold));
        note->setColour(QColor(0xEF, 0x44, 0x44));
        note->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(note);
        return panel;
    };
    framework::showAppBottomSheet(screen(), std::move(builder), std::move(options));
}

void AreaCalculatorState::initState() {
    // The samples go in before any widget is made, so the first input rows already show filled
    // fields.
    fillShapeSamples(*this);
    createWidgets();
}

void AreaCalculatorState::dispose() {
    // Stops the arrow first: its listener paints into a label that belongs to the page, and the
    // animated value was also given that label, so both have to end before the page is deleted.
    moreTurnTick_.reset();
    if (moreTurn_) moreTurn_->dispose();
    // The inputs hold pointers to the fields: they go before the fields do.
    delete page_;
    // build returns early on a null page, which keeps a late rebuild from touching the rows, tiles
    // and cards that were deleted with it.
    page_ = nullptr;
}

void AreaCalculatorState::createWidgets() {
    QWidget* host = screen();

    // Shape chooser.
    auto* strip = strip_ = new QScrollArea();
    strip->setObjectName(QStringLiteral("area-shape-strip"));
    strip->setFrameShape(QFrame::NoFrame);
    // Equal to the fixed height of a tile. The strip scrolls sideways with its bars hidden, and
    // build scrolls a newly chosen tile into sight.
    strip->setFixedHeight(104);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    strip->viewport()->setAutoFillBackground(false);
    auto* tileRow = new QWidget();
    tileRow->setAutoFillBackground(false);
    auto* tileLayout = new QHBoxLayout(tileRow);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->setSpacing(8);
    for (const AreaShape& shape : areaShapes()) {
        const QString id = shape.id;
        // The current shape is recognised by address, so shape_ has to point at an entry of the
        // list that areaShapes() returns, as it does from the constructor on. The tap handler
        // copies the id and looks the shape up again.
        auto* tile = new ShapeTile(shape, &shape == shape_, [this, id] { selectShape(id); });
        tileLayout->addWidget(tile);
        tiles_.push_back(tile);
    }
    tileLayout->addStretch(1);
    strip->setWidget(tileRow);

    preview_ = new ShapeIconView(shape_->id, kAccent, 2.4);
    preview_->setObjectName(QStringLiteral("area-shape-preview"));
    preview_->setFixedHeight(150);
    auto* previewCard = new ToolCard(preview_, QMargins(24, 12, 24, 12));
    auto* chooser = column({new FieldLabelRow(QStringLiteral("আপনার জমি কোন আকৃতির?")), strip}, 8);
    auto* chooserSection = column({chooser, previewCard}, 12);

    // Mode.
    auto* modeTitle = new KitText(QStringLiteral("কী বের করতে চান?"));
    modeTitle->setTextFont(kitFont(host, 14, kitweight::semibold));
    modeTitle->setColour(kitColor(kitcolor::ink));
    modeChoice_ = new SegmentedChoice(
        {kAreaMode, kUnknownMode}, unknownSideMode_ ? 1 : 0,
        [this](int index) { setUnknownSideMode(index == 1); }, false, kAccent);
    modeChoice_->setObjectName(QStringLiteral("area-mode"));
    auto* modeCard = new ToolCard(column({modeTitle, modeChoice_}, 10), QMargins(14, 14, 14, 14));

    // Wanted area, only in the unknown-side mode.
    BadgedInputRow::Options wantedOptions;
    wantedOptions.badge = QStringLiteral("=");
    wantedOptions.title = QStringLiteral("জমি কত হওয়ার কথা");
    wantedOptions.description = QStringLiteral("দলিল বা খতিয়ানে লেখা পরিমাণ");
    wantedOptions.suffix = QStringLiteral("বর্গফুট");
    wantedOptions.isLast = true;
    // The text is already in wantedArea_ when it is needed, so the handler ignores its argument
    // and just asks for a rebuild, which evaluates again.
    wantedOptions.onChange = [this](const QString&) { setState(); };
    wantedOptions.digitsAsShown = true;
    auto* wantedRow = new BadgedInputRow(&wantedArea_, wantedOptions);
    wantedRow->setObjectName(QStringLiteral("area-wanted-row"));
    hint_ = new NoticeBox(QString(), lightbulbIcon(), kHintText, kHintBackground);
    hint_->setObjectName(QStringLiteral("area-hint"));
    // The hint's text changes as fields empty and fill; its room does not, so the inputs below
    // stay under the pointer.
    wantedSection_ = column(
        {new ToolCard(wantedRow, QMargins(14, 4, 14, 4)), new NoticeRoom(hint_, kUnknownSideHints)},
        0);
    wantedSection_->setObjectName(QStringLiteral("area-wanted-section"));

    // Inputs.
    inputCard_ = new QWidget();
    inputColumn_ = plainColumn(inputCard_);
    auto* inputsSection = column({new FieldLabelRow(QStringLiteral("মাপ লিখুন")),
                                  new ToolCard(inputCard_, QMargins(14, 4, 14, 4))},
                                 8);

    shapeNote_ = new NoticeBox(QString(), lightbulbIcon(), kHintText, kHintBackground);
    shapeNote_->setObjectName(QStringLiteral("area-shape-note"));
    errorBox_ = new NoticeBox(QString(), errorIcon(), kErrorText, kErrorBackground);
    errorBox_->setObjectName(QStringLiteral("area-error"));
    auto* notices = column({shapeNote_, errorBox_}, 0);

    // Result.
    solvedSection_ = new QWidget();
    solvedColumn_ = plainColumn(solvedSection_, 8);
    // This label stays first in the column; updateResult adds and deletes only the cards below it,
    // and hides the whole section when nothing was solved.
    solvedColumn_->addWidget(new FieldLabelRow(QStringLiteral("অজানা বাহুর মাপ")));
    totalCard_ = new ResultCard(QStringLiteral("মোট জমি"), 0.0, kDecimalUnit, 3,
                                QStringLiteral(" "), QString());
    totalCard_->setObjectName(QStringLiteral("area-total"));
    auto* unitGrids = new QWidget();
    unitGridHolder_ = plainColumn(unitGrids);

    auto* toggleContent = new QWidget();
    auto* toggleRow = new QHBoxLayout(toggleContent);
    toggleRow->setContentsMargins(14, 4, 10, 4);
    moreText_ = new KitText(kMoreUnitsClosed, toggleContent);
    moreText_->setObjectName(QStringLiteral("area-more-units-text"));
    moreText_->setMaxLines(2);
    toggleRow->addWidget(moreText_, 1, Qt::AlignVCenter);
    moreArrow_ = new QLabel(toggleContent);
    moreArrow_->setFixedSize(22, 22);
    // Lets a click on the arrow pass through to the row beneath, so that the whole row works as
    // the toggle.
    moreArrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    toggleRow->addWidget(moreArrow_, 0, Qt::AlignVCenter);
    // The arrow turns half a turn while the more units open.
    moreTurn_ = std::make_unique<framework::ImplicitValue<double>>(
        0.0, milliseconds(180), framework::Curves::easeOutCubic, moreArrow_);
    moreTurnTick_ = moreTurn_->listen([this] { paintMoreArrow(); });
    // Draws the closed arrow at once, as the listener runs only on changes. The call reads
    // moreTurn_, so it has to follow its creation.
    paintMoreArrow();
    moreToggle_ = new MoreUnitsToggle(toggleContent, [this] { toggleMoreUnits(); });
    moreToggle_->setObjectName(QStringLiteral("area-more-units"));

    moreGridSection_ = new QWidget();
    moreGridHolder_ = plainColumn(moreGridSection_);
    moreGridSection_->setObjectName(QStringLiteral("area-more-grid"));

    auto* stepsSection = new QWidget();
    stepsHolder_ = plainColumn(stepsSection);

    resultSection_ = new QWidget();
    resultSection_->setObjectName(QStringLiteral("area-result"));
    auto* resultColumn = plainColumn(resultSection_);
    resultColumn->addWidget(solvedSection_);
    resultColumn->addSpacing(8);
    resultColumn->addWidget(new FieldLabelRow(kAreaMode));
    resultColumn->addSpacing(8);
    resultColumn->addWidget(totalCard_);
    resultColumn->addSpacing(8);
    resultColumn->addWidget(unitGrids);
    resultColumn->addSpacing(8);
    resultColumn->addWidget(moreToggle_);
    resultColumn->addSpacing(8);
    resultColumn->addWidget(moreGridSection_);
    resultColumn->addSpacing(10);
    resultColumn->addWidget(stepsSection);

    summary_ =
        new SummaryTile(kAreaMode, 0.0, kDecimalUnit, 3, false, QStringLiteral("মাপগুলো দেখুন"));
    summary_->setObjectName(QStringLiteral("area-summary"));

    auto* list = new ToolPageList(
        {chooserSection, modeCard, wantedSection_, inputsSection, notices, resultSection_}, true);
    list_ = list;
    ToolPageConfig config;
    config.title = kTitle;
    config.subtitle = shape_->name;
    config.body = list;
    config.bottomBar = summary_;
    // The summary stands below the list: a length box scrolled into sight is never under it.
    config.listEndsAboveBar = true;
    config.onHelp = [this] { showHowTo(); };
    page_ = new ToolPage(std::move(config), host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

void AreaCalculatorState::buildInputRows() {
    // The row pointers are dropped before the layout is emptied, so that rows_ never holds rows
    // that are gone. The text fields belong to the state and outlive the rows.
    rows_.clear();
    clearLayout(inputColumn_);
    const auto& inputs = shape_->inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const ShapeInput& input = inputs[i];
        const QString inputKey = input.key;
        const QString shapeId = shape_->id;
        BadgedInputRow::Options options;
        // The badge counts from 1 in the order of the shape's inputs, so the third input shows 3.
        options.badge = QString::number(i + 1);
        options.title = input.optional ? input.label + QStringLiteral(" (ঐচ্ছিক)") : input.label;
        options.description = input.description;
        options.suffix = QStringLiteral("ফুট");
        // With no active input the optional key is empty and equals no key, so no row is
        // highlighted.
        options.active = activeKey_ == inputKey;
        options.onChange = [this](const QString&) { setState(); };
        options.onFocus = [this, inputKey] { tapField(inputKey); };
        // Help is offered only for inputs that have a segment in the shape's figure; without one
        // there would be no side to point out.
        if (findFigureSegment(shapeId, inputKey)) {
            options.onHelp = [this, shapeId, inputKey] {
                // Looks the input up again by id and key when the help is tapped, so the handler
                // keeps no pointer into the shape list.
                const AreaShape* shape = findAreaShape(shapeId);
                const ShapeInput* found = shape ? shape->input(inputKey) : nullptr;
                if (found) showFieldHelp(shapeId, *found);
            };
        }
        options.isLast = i + 1 == inputs.size();
        options.muted = samples_.armed();
        options.digitsAsShown = true;
        auto* row = new BadgedInputRow(fieldFor(inputKey), options, inputCard_);
        row->setObjectName(QStringLiteral("area-input-") + inputKey);
        inputColumn_->addWidget(row);
        rows_.emplace_back(inputKey, row);
    }
    refreshLookTree(inputCard_);
    // Records which shape the rows belong to. build compares it with the current shape to decide
    // whether they have to be made again.
    rowsShapeId_ = shape_->id;
}

void AreaCalculatorState::build() {
    if (!page_) return;
    // Rows are made anew only when the shape changes. Doing it on each build would destroy the
    // input being typed in, since each typed character triggers a build.
    if (rowsShapeId_ != shape_->id) {
        buildInputRows();
        page_->header()->bar()->setSubtitle(shape_->name);
        preview_->setShape(shape_->id);
        for (ShapeTile* tile : tiles_) {
            const bool selected = tile->objectName() == QStringLiteral("area-shape-") + shape_->id;
            tile->setSelected(selected);
            if (selected) strip_->ensureWidgetVisible(tile, 8, 0);
        }
    }
    // Rows that are kept still need their highlight and muted look refreshed, because focusing a
    // field changes both without a change of shape.
    const bool muted = samples_.armed();
    for (const auto& [inputKey, row] : rows_) {
        row->setActive(activeKey_ == inputKey);
        row->input()->setMuted(muted);
    }

    modeChoice_->setSelected(unknownSideMode_ ? 1 : 0);
    wantedSection_->setVisible(unknownSideMode_);
    if (unknownSideMode_) {
        const int empty = countEmptyInputs(*shape_, fieldTexts());
        // The list has three hints, so the count is capped at 2: no empty input gives the first
        // hint, one the second, and four empty inputs also give the third.
        hint_->setText(kUnknownSideHints[std::min(empty, 2)]);
    }

    shapeNote_->setVisible(shape_->note.has_value());
    // The text is set only when a note exists; otherwise the hidden box keeps its former text.
    if (shape_->note) shapeNote_->setText(*shape_->note);

    const AreaEvaluation evaluation = evaluate();
    // The result panel below the inputs goes while they are incomplete; the inputs in view stay.
    keepRoomInView(list_);
    errorBox_->setVisible(evaluation.message.has_value());
    if (evaluation.message) errorBox_->setText(*evaluation.message);
    updateResult(evaluation);
    updateSummary(evaluation);
}

void AreaCalculatorState::updateResult(const AreaEvaluation& evaluation) {
    // Without a result the section is hidden and its widgets keep their last values, which the
    // next result overwrites.
    resultSection_->setVisible(evaluation.result.has_value());
    if (!evaluation.result) return;
    const ShapeAreaResult& result = *evaluation.result;
    // The area is in square feet, and each unit below is reached by dividing by that unit's size
    // in square feet.
    const double area = result.area;

    // Solved lengths: the cards stay while the same lengths are solved, so their numbers glide.
    QStringList names;
    for (const SolvedLength& solved : result.solved) names << solved.name;
    if (names != solvedNames_) {
        // Deleting a card also takes it out of the column's layout. The list is cleared right
        // after, so no pointer to a deleted card remains.
        for (ResultCard* card : solvedCards_) delete card;
        solvedCards_.clear();
        for (int i = 0; i < names.size(); ++i) {
            const SolvedLength& solved = result.solved[static_cast<std::size_t>(i)];
            auto* card = new ResultCard(solved.name, solved.value, QStringLiteral("ফুট"), 2,
                                        QString(), trimmed(solved.value, 2), solvedSection_);
            card->setObjectName(QStringLiteral("area-solved-%1").arg(i));
            solvedColumn_->addWidget(card);
            solvedCards_.push_back(card);
            refreshLookTree(card);
        }
        solvedNames_ = names;
    } else {
        // Reached only when the names are unchanged, so there are as many cards as solved lengths
        // and the index fits both lists. With nothing solved before or now, both are empty and the
        // loop does nothing.
        for (std::size_t i = 0; i < solvedCards_.size(); ++i) {
            solvedCards_[i]->setValue(result.solved[i].value, trimmed(result.solved[i].value, 2));
        }
    }
    solvedSection_->setVisible(!result.solved.empty());

    totalCard_->setValue(area / kSquareFeetPerDecimal, trimmed(area / kSquareFeetPerDecimal, 3));
    totalCard_->setNote(grouped(2, area) + QStringLiteral(" বর্গফুট"));

    // Unlike the cards above, the grid is replaced at each update, so its numbers change at once.
    clearLayout(unitGridHolder_);
    auto* grid = new TwoColumnGrid(
        {{QStringLiteral("কাঠা"), grouped(3, area / kSquareFeetPerKatha)},
         {QStringLiteral("বিঘা"), grouped(3, area / kSquareFeetPerBigha)},
         {QStringLiteral("একর"), grouped(3, area / kSquareFeetPerAcre)},
         {QStringLiteral("বর্গমিটার"), grouped(2, area / kSquareFeetPerSquareMetre)}});
    grid->setObjectName(QStringLiteral("area-units"));
    unitGridHolder_->addWidget(grid);
    refreshLookTree(grid);

    moreText_->setText(moreUnits_ ? kMoreUnitsOpen : kMoreUnitsClosed);
    moreText_->setTextFont(kitFont(moreText_, 13.5, kitweight::regular));
    moreText_->setColour(kMoreText);
    // Starts the turn only when the wanted end position differs from the current target, so a
    // build caused by typing does not restart it. The exact comparison is sound because 0 and 0.5
    // are stored without rounding.
    if (moreTurn_->target() != (moreUnits_ ? 0.5 : 0.0)) {
        moreTurn_->setDuration(kitDuration(moreArrow_, milliseconds(180)));
        moreTurn_->setTarget(moreUnits_ ? 0.5 : 0.0);
    }
    // Emptied in both cases, so a closed section holds no old numbers; the grid is built from the
    // current area when the section is open.
    clearLayout(moreGridHolder_);
    moreGridSection_->setVisible(moreUnits_);
    if (moreUnits_) {
        std::vector<GridItem> items;
        for (const AreaUnitRow& unit : areaUnitRows()) {
            if (unit.shownByDefault) continue;
            items.push_back({unit.label, moreUnitText(area / unit.squareFeetPerUnit)});
        }
        auto* more = new TwoColumnGrid(std::move(items));
        moreGridHolder_->addWidget(more);
        refreshLookTree(more);
    }

    updateSteps(result.steps);
}

void AreaCalculatorState::paintMoreArrow() {
    const qreal ratio = moreArrow_->devicePixelRatioF();
    // The pixmap is sized in device pixels and then told its ratio, so the painting below can use
    // 22 by 22 logical units and still be sharp. With a ratio of 1.5 it has 33 by 33 pixels.
    QPixmap pixmap(static_cast<int>(22 * ratio), static_cast<int>(22 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Moves the origin to the centre, turns, and moves it back, so the arrow spins in place
    // instead of around the corner. The value counts whole turns: 0.25 becomes 90 degrees and 0.5
    // becomes 180.
    painter.translate(11, 11);
    painter.rotate(moreTurn_->value() * 360.0);
    painter.translate(-11, -11);
    paintGlyph(painter, KitGlyph::expandMore, QRectF(0, 0, 22, 22), kAccent);
    // Painting has to end before the pixmap is handed to the label, so that the label receives the
    // finished picture.
    painter.end();
    moreArrow_->setPixmap(pixmap);
}

// The card is created with the first result and afterwards only given new steps, so the same
// widget stays on the page.
void AreaCalculatorState::updateSteps(const QStringList& steps) {
    if (stepsCard_) {
        stepsCard_->setSteps(steps);
        return;
    }
    stepsCard_ = new CalculationStepsCard(steps, QStringLiteral("হিসাব কীভাবে হলো"), QString());
    stepsCard_->setObjectName(QStringLiteral("area-steps"));
    stepsHolder_->addWidget(stepsCard_);
    refreshLookTree(stepsCard_);
}

void AreaCalculatorState::updateSummary(const AreaEvaluation& evaluation) {
    if (evaluation.result) {
        // Shows the same figure as the total card: the area in square feet divided by
        // kSquareFeetPerDecimal.
        summary_->setValue(evaluation.result->area / kSquareFeetPerDecimal, true);
    } else {
        summary_->setValue(0.0, false);
        // Without a result the bar shows the evaluation's message, or a general request to look at
        // the measures when there is none.
        summary_->prompt()->setText(evaluation.message.value_or(QStringLiteral("মাপগুলো দেখুন")));
    }
}

// ---------------------------------------------------------------------------------------------

AreaCalculatorScreen::AreaCalculatorScreen(QWidget* parent)
    : framework::Screen(std::make_unique<AreaCalculatorState>(), parent) {
    setObjectName(QStringLiteral("area-calculator"));
}

}  // namespace quillmark::area
