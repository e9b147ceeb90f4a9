/*
 * Shows a scrolling page of land formulas with a unit converter, a search field, a contents list
 * and links to tools. The state builds the widgets once in createWidgets; later rebuilds only
 * bring them up to date, and the conversion grid alone is replaced. Typing ends up in two text
 * controllers whose listeners ask for a rebuild, and build then runs refreshConversions and
 * applySearch. Sections are registered by id while they are built, which lets the search hide them
 * and the contents list scroll to one and ring it. On disposal the page goes before the
 * controllers its fields use.
 */
#include "calculators/formula/land_formula_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "calculators/common/scroll_motion.h"
#include "calculators/formula/formula_figures.h"
#include "calculators/formula/formula_icons.h"
#include "framework/curves.h"
#include "framework/message_host.h"
#include "framework/text_field.h"
#include "framework/tween.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"
#include "shell/registry/tool_registry.h"

namespace quillmark {

using std::chrono::milliseconds;

namespace {

const QColor kIndigo(0x4F, 0x46, 0xE5);
const QColor kDeepIndigo(0x37, 0x30, 0xA3);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kLightRed(0xFE, 0xF2, 0xF2);
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kSlate(0x8B, 0x98, 0xAC);
const QColor kGreyText(0x4A, 0x5A, 0x70);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kHairline(0xE0, 0xE3, 0xDE);
const QColor kRule(0xEF, 0xF1, 0xED);
const QColor kFigureBox(0xE9, 0xED, 0xE9);
const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kLightAmber(0xFF, 0xFB, 0xEB);
// Title of the tools entry in the contents list. The section's own heading in buildTools and the
// help sheet spell out the same words separately, so a new wording has to be changed in all three
// places.
const QString kToolsTitle = QStringLiteral("প্রয়োজনীয় স্মার্ট টুলস");

// An icon drawn in one colour at a fixed size; clicks pass to what lies below.
class FormulaIconView : public QWidget {
  public:
    FormulaIconView(FormulaIcon icon, const QColor& colour, int size, QWidget* parent = nullptr)
        : QWidget(parent), icon_(icon), colour_(colour) {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintFormulaIcon(painter, icon_, QRectF(rect()), colour_);
    }

  private:
    FormulaIcon icon_;
    QColor colour_;
};

// A catalogue icon in blue in a 40-pixel pale blue circle (a puzzle piece when the tool has no
// entry): the list is one set of links, so every badge has the same colour.
class ToolIconCircle : public QWidget {
  public:
    ToolIconCircle(std::optional<ToolCatalogEntry> entry, QWidget* parent = nullptr)
        : QWidget(parent), entry_(std::move(entry)) {
        setFixedSize(40, 40);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = kBlue;
        QColor light = colour;
        light.setAlphaF(0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(light);
        painter.drawEllipse(QRectF(rect()));
        // (40 − 20) ÷ 2 = 10 pixels on each side centre the 20-pixel glyph in the circle.
        const QRectF glyph(10, 10, 20, 20);
        if (entry_) {
            paintFontIcon(painter, entry_->icon, glyph, colour);
        } else {
            paintFormulaIcon(painter, FormulaIcon::puzzle, glyph, colour);
        }
    }

  private:
    std::optional<ToolCatalogEntry> entry_;
};

// The framed drawing of a formula's figure: a rounded light grey-green panel 110 high, the
// figure fitted inside its 8-pixel margin.
class FormulaFigurePanel : public QWidget {
  public:
    static constexpr int kHeight = 110;
    FormulaFigurePanel(const QString& figureId, QWidget* parent = nullptr) : QWidget(parent) {
        setFixedHeight(kHeight);
        auto* layout = new QVBoxLayout(this);
        // Of the 110 pixels, 94 are left for the figure, which then keeps its own 8 design units
        // free on each side. A 100 × 100 design box is thus scaled by at most 94 ÷ 116, about
        // 0.81.
        layout->setContentsMargins(8, 8, 8, 8);
        auto* figure = new FormulaFigureView(figureId, this);
        figure->setObjectName(QStringLiteral("formula-figure"));
        layout->addWidget(figure);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFigureBox);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

// A wrapped text with a red line through each of its lines.
class StruckText : public KitText {
  public:
    using KitText::KitText;

  protected:
    // The text is painted first so that the strokes lie on top of it. Wrapping is asked for at the
    // current width, so the strokes follow the lines when the row is resized.
    void paintEvent(QPaintEvent* event) override {
        KitText::paintEvent(event);
        const QStringList lines = linesAt(width());
        if (lines.isEmpty()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kRed, 2));
        // The height is shared out evenly among the lines, which needs the text to fill the whole
        // widget. With two lines in 48 pixels each gets 24, and the strokes run at y = 13.2 and
        // 37.2, a little below the middle of each line.
        const double lineHeight = static_cast<double>(height()) / lines.size();
        const QFontMetricsF metrics(font());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double y = lineHeight * i + lineHeight * 0.55;
            painter.drawLine(QPointF(0, y), QPointF(metrics.horizontalAdvance(lines[i]), y));
        }
    }
};

KitText* text(const QString& content, double size, int weight, const QColor& colour,
              double lineHeight = 0.0, QWidget* parent = nullptr) {
    auto* label = new KitText(content, parent);
    label->setTextFont(kitFont(label, size, weight));
    label->setColour(colour);
    // A line height of 0 means that none was asked for, and the label keeps its own.
    if (lineHeight > 0) label->setLineHeight(lineHeight);
    return label;
}

KitText* heading(const QString& content) {
    auto* label = text(content, 16, kitweight::bold, kInk);
    label->setContentsMargins(2, 0, 2, 0);
    return label;
}

// A column with no margins and the given spacing.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

FormulaSectionFrame::FormulaSectionFrame(const QString& id, QWidget* content, QWidget* parent)
    : KitWidget(parent), id_(id) {
    setObjectName(QStringLiteral("formula-section-") + id);
    auto* layout = new QVBoxLayout(this);
    // Room for the ring around the content.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    // The ring's strength runs from 0 (hidden) to 1 (full). The listener asks for a repaint when
    // the value changes, and paintEvent reads the value afresh, so nothing else has to be kept in
    // step.
    ring_ = std::make_unique<framework::ImplicitValue<double>>(
        0.0, milliseconds(320), framework::Curves::easeOutCubic, this);
    ringTick_ = ring_->listen([this] { update(); });
}

FormulaSectionFrame::~FormulaSectionFrame() {
    // The subscription goes first: its listener calls update on this frame and must not be reached
    // any more while the value and the frame are being taken down.
    ringTick_.reset();
    ring_->dispose();
}

void FormulaSectionFrame::setHighlighted(bool highlighted) {
    // Asking for the state the frame is already in leaves a running fade alone.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // The duration is worked out again at each change, so that it follows what kitDuration answers
    // for this widget at that moment and not at construction.
    ring_->setDuration(kitDuration(this, milliseconds(320)));
    ring_->setTarget(highlighted ? 1.0 : 0.0);
}

double FormulaSectionFrame::ringProgress() const {
    return ring_->value();
}

void FormulaSectionFrame::paintEvent(QPaintEvent*) {
    const double progress = ring_->value();
    if (progress <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = kIndigo;
    // The opacity follows the fade: halfway, at 0.5, the ring has 0.35 × 0.5 = 0.175.
    ring.setAlphaF(static_cast<float>(0.35 * progress));
    painter.setPen(QPen(ring, 4));
    painter.setBrush(Qt::NoBrush);
    // A 4-pixel pen covers 2 pixels on either side of its path, so the inset of 2 puts the ring
    // exactly into the 4-pixel margin left around the content. A wider pen needs a wider margin in
    // the constructor too.
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 22, 22);
}

// ---------------------------------------------------------------------------------------------

FormulaRow::FormulaRow(const FormulaEntry& entry, bool warningTopic, bool lastRow, Callback onTap,
                       QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), 12.0, parent),
      entry_(entry),
      last_(lastRow),
      struck_(warningTopic && entry.figure == QStringLiteral("wrong-quad")) {
    // The base card is given no child at first, because the content depends on members that are
    // set only after the base. It is put together here and handed over by setChild at the end.
    auto* content = new QWidget();
    auto* layout = column(content, 0);
    layout->setContentsMargins(0, 12, 0, 12);
    if (entry_.figure) {
        layout->addWidget(new FormulaFigurePanel(*entry_.figure, content));
        layout->addSpacing(10);
    }
    auto* line = new QHBoxLayout();
    line->setSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* label = text(entry_.label, 12, kitweight::semibold, kSlate, 0.0, content);
    label->setObjectName(QStringLiteral("formula-label"));
    texts->addWidget(label);
    // In a warning topic every formula is red, but only the row with the figure wrong-quad is
    // struck through as well. The same figure in an ordinary topic leaves the formula plain.
    formula_ =
        struck_ ? new StruckText(entry_.formula, content) : new KitText(entry_.formula, content);
    formula_->setObjectName(QStringLiteral("formula-text"));
    formula_->setTextFont(kitFont(formula_, 16, kitweight::semibold));
    formula_->setColour(warningTopic ? kRed : kDeepIndigo);
    formula_->setLineHeight(1.45);
    texts->addWidget(formula_);
    if (entry_.note) {
        auto* note = text(*entry_.note, 12, kitweight::regular, kSlate, 0.0, content);
        note->setObjectName(QStringLiteral("formula-note"));
        texts->addWidget(note);
    }
    line->addLayout(texts, 1);
    auto* copy = new QLabel(content);
    copy->setFixedSize(18, 18);
    // The copy mark is only a sign. A press on it has to pass through to the row, whose tap
    // callback does the copying.
    copy->setAttribute(Qt::WA_TransparentForMouseEvents);
    copy->setPixmap(tintedPixmap(glyphIcon(KitGlyph::copy), kSlate, 18, devicePixelRatioF()));
    line->addWidget(copy, 0, Qt::AlignVCenter);
    layout->addLayout(line);
    setChild(content);
}

// Gives, for a label "Area" and a formula "a × b", the text "Area = a × b".
// LandFormulaState::copyRow builds the same form by itself for the clipboard, so the two have to
// be changed together.
QString FormulaRow::copyText() const {
    return entry_.label + QStringLiteral(" = ") + entry_.formula;
}

void FormulaRow::paintEvent(QPaintEvent*) {
    if (last_) return;
    QPainter painter(this);
    // The rule takes the lowest pixel line of the row and parts it from the next one, which is why
    // the last row returns early.
    painter.fillRect(QRect(0, height() - 1, width(), 1), kRule);
}

// ---------------------------------------------------------------------------------------------

FormulaToolCard::FormulaToolCard(const SmartToolLink& link, std::optional<ToolCatalogEntry> entry,
                                 Callback onTap, QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), 14.0, parent), link_(link) {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new ToolIconCircle(std::move(entry), content), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = text(link_.title, 14, kitweight::semibold, kInk, 0.0, content);
    title->setObjectName(QStringLiteral("tool-tile-title"));
    texts->addWidget(title);
    texts->addWidget(text(link_.description, 12, kitweight::regular, kGreyText, 0.0, content));
    row->addLayout(texts, 1);
    // The tile of the page that is already open gets a label instead of the open mark, because a
    // tap on it opens nothing and only scrolls to the top (see openLink).
    if (isThisPage()) {
        trailing_ = new QLabel(QStringLiteral("এই পাতা"), content);
        trailing_->setFont(kitFont(trailing_, 12, kitweight::semibold));
        QPalette palette = trailing_->palette();
        palette.setColor(QPalette::WindowText, kBlue);
        trailing_->setPalette(palette);
        trailing_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(trailing_, 0, Qt::AlignVCenter);
    } else {
        row->addWidget(new FormulaIconView(FormulaIcon::openInNew, kSlate, 18, content), 0,
                       Qt::AlignVCenter);
    }
    setChild(content);
}

bool FormulaToolCard::isThisPage() const {
    // The slug is optional, and an empty optional is unequal to any string, so a link without a
    // slug does not count as this page.
    return link_.slug == std::string(kLandFormulaSlug);
}

QColor FormulaToolCard::borderColour() const {
    if (!isThisPage()) return kHairline;
    QColor blue = kBlue;
    blue.setAlphaF(0.35f);
    return blue;
}

QString FormulaToolCard::trailingText() const {
    return trailing_ ? trailing_->text() : QString();
}

void FormulaToolCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The transform has to be set before anything is drawn, or the card's background would not
    // take part in the press effect.
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColour(), 1));
    painter.setBrush(Qt::white);
    // The inset of half a pixel centres the 1-pixel outline on the outermost pixels; on the bare
    // rectangle half of it would fall outside the widget and be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

// ---------------------------------------------------------------------------------------------

LandFormulaState::LandFormulaState(LandFormulaLinks links)
    : links_(std::move(links)),
      search_(std::make_unique<TextController>()),
      amount_(std::make_unique<TextController>(QStringLiteral("১"))) {
    // Either link may be left empty by the caller and is then filled with the real registry or
    // launcher. From here on both can be called, and the rest of the class does so without a
    // check.
    if (!links_.hasScreen) {
        links_.hasScreen = [](const std::string& slug) {
            return static_cast<bool>(toolRegistry().builderFor(slug));
        };
    }
    if (!links_.openTool) {
        links_.openTool = [](QWidget* context, const ToolCatalogEntry& entry) {
            launchToolFromCatalog(context, entry);
        };
    }
}

LandFormulaState::~LandFormulaState() = default;

// The ids come in page order: the topics as formulaTopics lists them, then the tools section.
// createWidgets adds the sections in the same order.
std::vector<QString> LandFormulaState::sectionIds() const {
    std::vector<QString> ids;
    for (const FormulaTopic& topic : formulaTopics()) ids.push_back(topic.id);
    ids.push_back(kToolsSectionId);
    return ids;
}

// Null for an unknown id, before the sections are built and after dispose has cleared the map. The
// map does not own the frames; they belong to the page's widget tree.
FormulaSectionFrame* LandFormulaState::section(const QString& id) const {
    const auto found = sections_.find(id);
    return found == sections_.end() ? nullptr : found->second;
}

QWidget* LandFormulaState::contentsEntry(const QString& id) const {
    const auto found = contentsEntries_.find(id);
    return found == contentsEntries_.end() ? nullptr : found->second;
}

void LandFormulaState::initState() {
    // The listeners only mark the state. The work is done in build, which compares the controllers
    // with what was last shown.
    keep(search_->listen([this] { markNeedsRebuild(); }));
    keep(amount_->listen([this] { markNeedsRebuild(); }));
    createWidgets();
}

void LandFormulaState::createWidgets() {
    auto* screenLayout = new QVBoxLayout(screen());
    screenLayout->setContentsMargins(0, 0, 0, 0);

    // The order of this list is the order on the page. The notice added next stands before the
    // topics, so when the search hides all of them it appears where the first one would have been.
    std::vector<QWidget*> children{buildConverter(), buildSearchCard(), buildContents()};
    notFound_ =
        new NoticeBox(QStringLiteral("এই নামে কিছু পাওয়া যায়নি। অন্য শব্দ দিয়ে খুঁজে দেখুন।"),
                      formulaIconImage(FormulaIcon::lightbulb, kAmber), kAmber, kLightAmber);
    notFound_->setObjectName(QStringLiteral("formula-not-found"));
    children.push_back(notFound_);
    for (const FormulaTopic& topic : formulaTopics()) children.push_back(buildTopic(topic));
    children.push_back(buildTools());

    list_ = new ToolPageList(children, false);
    list_->setObjectName(QStringLiteral("formula-list"));
    // The spacing is set only if the list's column really has a vertical box layout; with another
    // kind of layout the list keeps its own spacing.
    if (auto* layout = qobject_cast<QVBoxLayout*>(list_->column()->layout())) {
        layout->setSpacing(14);
    }

    ToolPageConfig config;
    config.title = QStringLiteral("জমির সকল সূত্র");
    config.subtitle = QStringLiteral("ভূমি পরিমাপের সম্পূর্ণ সূত্রভাণ্ডার");
    config.body = list_;
    config.onHelp = [this] { showHelp(); };
    page_ = new ToolPage(std::move(config), screen());
    screenLayout->addWidget(page_);
}

QWidget* LandFormulaState::buildConverter() {
    auto* holder = new QWidget();
    auto* layout = column(holder, 8);
    layout->addWidget(heading(QStringLiteral("একক বদলে নিন")));

    BadgedInputRow::Options options;
    options.badge = QStringLiteral("=");
    options.title = QStringLiteral("পরিমাণ");
    options.description = QStringLiteral("যত জমি, নিচে একক বেছে নিন");
    // This suffix is only a starting value: refreshConversions sets the selected unit's name on
    // the first build and after each change.
    options.suffix = quickAreaUnits()[0].name;
    options.isLast = true;
    amountRow_ = new BadgedInputRow(amount_.get(), std::move(options));
    amountRow_->setObjectName(QStringLiteral("formula-amount"));
    QStringList names;
    for (const QuickAreaUnit& unit : quickAreaUnits()) names << unit.name;
    // The chips are made in the order of quickAreaUnits, so a chip's index is also the unit's
    // index. selectUnit and refreshConversions rely on that; sorting or filtering the names here
    // would pick wrong units.
    unitChips_ = new ChoiceChipRow(names, selectedUnit_, [this](int index) { selectUnit(index); });
    unitChips_->setObjectName(QStringLiteral("formula-units"));
    auto* inner = new QWidget();
    auto* innerLayout = column(inner, 4);
    innerLayout->addWidget(amountRow_);
    innerLayout->addWidget(unitChips_);
    layout->addWidget(new ToolCard(inner, QMargins(14, 4, 14, 12)));

    auto* gridHolder = new QWidget(holder);
    // An empty slot that refreshConversions fills. Having a holder of its own keeps the grid below
    // the input card each time it is replaced.
    gridSlot_ = column(gridHolder, 0);
    layout->addWidget(gridHolder);
    return holder;
}

QWidget* LandFormulaState::buildSearchCard() {
    auto* inner = new QWidget();
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new FormulaIconView(FormulaIcon::search, kSlate, 20, inner), 0,
                   Qt::AlignVCenter);
    searchInput_ = new framework::TextField(inner);
    searchInput_->setObjectName(QStringLiteral("formula-search"));
    searchInput_->setFrame(false);
    searchInput_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    searchInput_->setPlaceholderText(QStringLiteral("সূত্র খুঁজুন — যেমন কাঠা, ত্রিভুজ"));
    searchInput_->setFont(kitFont(searchInput_, 15));
    searchInput_->setMinimumHeight(40);
    searchInput_->setText(search_->value());
    QObject::connect(searchInput_, &framework::TextField::edited, searchInput_,
                     [this](const QString& typed) { search_->setValue(typed); });
    // The way back from the controller to the field, needed when the search is emptied by the
    // clear button or by jumpToSection. Text the user has just typed is already equal and is not
    // set again, which would disturb the cursor. The null check covers the time after dispose has
    // deleted the field.
    keep(search_->listen([this] {
        if (searchInput_ && searchInput_->text() != search_->value())
            searchInput_->setText(search_->value());
    }));
    row->addWidget(searchInput_, 1);
    auto* clearIcon = new QLabel();
    clearIcon->setFixedSize(28, 28);
    clearIcon->setAlignment(Qt::AlignCenter);
    clearIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    clearIcon->setPixmap(tintedPixmap(glyphIcon(KitGlyph::close), kSlate, 18, 2.0));
    auto* clear = new TapArea(clearIcon, [this] { search_->setValue(QString()); });
    clear->setObjectName(QStringLiteral("formula-search-clear"));
    // Hidden until applySearch finds at least one character in the search.
    clear->setVisible(false);
    clearSearch_ = clear;
    row->addWidget(clear, 0, Qt::AlignVCenter);
    return new ToolCard(inner, QMargins(14, 4, 8, 4));
}

QWidget* LandFormulaState::buildContents() {
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("formula-contents"));
    auto* layout = column(holder, 8);
    layout->addWidget(heading(QStringLiteral("সম্পূর্ণ সূচিপত্র")));
    auto* entries = new QWidget();
    auto* list = column(entries, 0);
    auto addEntry = [&](const QString& id, const QString& title, FormulaIcon icon,
                        const QColor& iconColour, const QColor& textColour) {
        auto* inner = new QWidget();
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(4, 12, 4, 12);
        row->setSpacing(12);
        row->addWidget(new FormulaIconView(icon, iconColour, 18, inner), 0, Qt::AlignVCenter);
        row->addWidget(text(title, 14, kitweight::semibold, textColour, 0.0, inner), 1,
                       Qt::AlignVCenter);
        row->addWidget(new FormulaIconView(FormulaIcon::arrowDown, kSlate, 16, inner), 0,
                       Qt::AlignVCenter);
        // The id is captured by value because the callback outlives this function, while the
        // surrounding lambda may use references since it is called only in here.
        auto* entry = new TapArea(inner, [this, id] { jumpToSection(id); });
        entry->setObjectName(QStringLiteral("formula-contents-") + id);
        // The map doubles as the sign for the first entry: it is still empty then, and no rule is
        // drawn above. Three topics and the tools entry make four entries with three rules. This
        // needs the map to be empty when the contents are built.
        if (!contentsEntries_.empty()) {
            auto* rule = new QWidget();
            rule->setFixedHeight(1);
            // A plain widget does not paint its palette's window colour by itself; without this
            // the rule would be invisible.
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            palette.setColor(QPalette::Window, kRule);
            rule->setPalette(palette);
            list->addWidget(rule);
        }
        list->addWidget(entry);
        contentsEntries_[id] = entry;
    };
    for (const FormulaTopic& topic : formulaTopics()) {
        const QColor colour = topic.warning ? kRed : kIndigo;
        addEntry(topic.id, topic.title, topicIcon(topic.id), colour, topic.warning ? kRed : kInk);
    }
    addEntry(kToolsSectionId, kToolsTitle, FormulaIcon::toolbox, kBlue, kBlue);
    layout->addWidget(new ToolCard(entries, QMargins(10, 2, 10, 2)));
    contents_ = holder;
    return holder;
}

QWidget* LandFormulaState::buildTopic(const FormulaTopic& topic) {
    auto* content = new QWidget();
    auto* layout = column(content, 8);
    layout->addWidget(heading(topic.title));
    auto* inner = new QWidget();
    auto* innerLayout = column(inner, 0);
    if (topic.description) {
        auto* description = text(*topic.description, 13, kitweight::regular,
                                 topic.warning ? kInk : kGreyText, 1.65, inner);
        description->setObjectName(QStringLiteral("formula-description"));
        innerLayout->addWidget(description);
        innerLayout->addSpacing(4);
    }
    for (std::size_t i = 0; i < topic.rows.size(); ++i) {
        // The entry is copied, and copied again into the tap callback, so that a later tap does
        // not depend on this loop's variable.
        const FormulaEntry row = topic.rows[i];
        // The last row is told so and leaves out its bottom rule: with three rows, i = 2 gives 2 +
        // 1 = 3.
        auto* view = new FormulaRow(row, topic.warning, i + 1 == topic.rows.size(),
                                    [this, row] { copyRow(row); });
        view->setObjectName(QStringLiteral("formula-row"));
        innerLayout->addWidget(view);
    }
    auto* card = new ToolCard(inner, QMargins(14, 14, 14, 4),
                              topic.warning ? std::optional<QColor>(kLightRed) : std::nullopt);
    layout->addWidget(card);
    // The frame encloses the heading as well as the card, so a search hides both together and the
    // ring runs around both. Registering it is not optional: applySearch looks up each topic with
    // at(), which throws for a missing id.
    auto* frame = new FormulaSectionFrame(topic.id, content);
    sections_[topic.id] = frame;
    return frame;
}

QWidget* LandFormulaState::buildTools() {
    auto* content = new QWidget();
    auto* layout = column(content, 8);
    layout->addWidget(heading(QStringLiteral("৯. কাজ সহজ করার জন্য প্রয়োজনীয় স্মার্ট টুলস")));
    auto* inner = new QWidget();
    auto* innerLayout = column(inner, 8);
    innerLayout->addWidget(
        text(QStringLiteral(
                 "জমি পরিমাপের সূত্রগুলো জানা থাকা অত্যন্ত জরুরি, তবে মাঠে দাঁড়িয়ে খাতা-কলমে এই জটিল "
                 "হিসাবগুলো করা যেমন সময়সাপেক্ষ, তেমনি সামান্য ভুল হলে পুরো জমির মাপ উল্টে যেতে পারে। "
                 "আপনাদের কাজকে ১০০% নির্ভুল এবং দ্রুত করার জন্য আমাদের তৈরি করা এই স্মার্ট টুলগুলো "
                 "ব্যবহার করতে পারেন। নিচের টুলে চাপ দিলেই সেটি খুলবে।"),
             13, kitweight::regular, kGreyText, 1.65, inner));
    innerLayout->addSpacing(4);
    // A link gets a tile only if its slug has both a catalogue entry and a screen. This is asked
    // once, while the page is built, so a tool registered later does not show up on a page that is
    // already open. The code below dereferences the slug and so counts on each link returned here
    // having one.
    const auto available = availableToolLinks([this](const std::string& slug) {
        return findCatalogEntry(slug).has_value() && links_.hasScreen(slug);
    });
    for (const SmartToolLink& link : available) {
        auto* tile = new FormulaToolCard(link, findCatalogEntry(*link.slug),
                                         [this, link] { openLink(link); });
        tile->setObjectName(QStringLiteral("formula-tool-") + QString::fromStdString(*link.slug));
        innerLayout->addWidget(tile);
        tiles_.push_back(tile);
    }
    layout->addWidget(new ToolCard(inner, QMargins(14, 14, 14, 14)));
    auto* frame = new FormulaSectionFrame(kToolsSectionId, content);
    sections_[kToolsSectionId] = frame;
    return frame;
}

// Runs on each rebuild and creates no page. Both steps return early when their own input is
// unchanged, so typing a search does not rebuild the grid, and typing an amount does not touch the
// sections.
void LandFormulaState::build() {
    refreshConversions();
    applySearch();
}

void LandFormulaState::refreshConversions() {
    // The grid test makes the first call go through even when amount and unit equal the initial
    // remembered values; otherwise the slot would stay empty.
    if (grid_ && shownAmount_ == amount_->value() && shownUnit_ == selectedUnit_) return;
    shownAmount_ = amount_->value();
    shownUnit_ = selectedUnit_;
    const QuickAreaUnit& unit = quickAreaUnits()[static_cast<std::size_t>(selectedUnit_)];
    amountRow_->input()->setSuffix(unit.name);
    unitChips_->setSelected(selectedUnit_);
    std::vector<GridItem> items;
    for (const QuickConversion& conversion : quickConversions(amount_->value(), selectedUnit_)) {
        items.push_back({conversion.unit, conversion.value});
    }
    auto* grid = new TwoColumnGrid(std::move(items));
    grid->setObjectName(QStringLiteral("formula-conversions"));
    // The old grid leaves the layout and is deleted before the new one is added, so the slot holds
    // one grid at a time and grid_ does not point to a deleted one after the call.
    if (grid_) {
        gridSlot_->removeWidget(grid_);
        delete grid_;
    }
    grid_ = grid;
    gridSlot_->addWidget(grid_);
}

void LandFormulaState::applySearch() {
    const QString search = search_->value();
    // The flag lets the first call through: the search and the remembered text are then both
    // empty, yet the visibility of the sections, the notice and the clear button has not been set.
    if (searchApplied_ && search == shownSearch_) return;
    searchApplied_ = true;
    shownSearch_ = search;
    // Blanks alone do not count as a search here: with two spaces typed the contents list stays
    // and the notice is kept away. The clear button looks at the untrimmed text and does appear,
    // since there is something to remove.
    const bool empty = search.trimmed().isEmpty();
    bool anyTopic = false;
    for (const FormulaTopic& topic : formulaTopics()) {
        const bool match = topicMatchesSearch(topic, search);
        anyTopic = anyTopic || match;
        sections_.at(topic.id)->setVisible(match);
    }
    const bool tools = toolsSectionMatchesSearch(search);
    sections_.at(kToolsSectionId)->setVisible(tools);
    contents_->setVisible(empty);
    // The notice needs a real search that neither a topic nor the tools section answers; a hit in
    // the tools section alone is enough to keep it hidden.
    notFound_->setVisible(!empty && !anyTopic && !tools);
    clearSearch_->setVisible(!search.isEmpty());
}

void LandFormulaState::selectUnit(int index) {
    // An index outside the unit table, such as -1, is ignored. refreshConversions uses the
    // selected index without a check of its own, so this guard has to stay.
    if (index < 0 || index >= static_cast<int>(quickAreaUnits().size())) return;
    setState([this, index] { selectedUnit_ = index; });
}

void LandFormulaState::jumpToSection(const QString& id) {
    if (!search_->value().isEmpty()) search_->setValue(QString());
    // Every section is present again once the cleared search has been applied.
    applySearch();
    // Sections that have just become visible get their positions only with the next layout, so the
    // scroll waits for the end of the frame. By then the page may be gone, which is why frame and
    // list are checked inside.
    afterThisFrame([this, id] {
        FormulaSectionFrame* frame = section(id);
        if (!frame || !list_) return;
        // Brings the list's content to its full size first; the target position would otherwise be
        // taken from the shorter, filtered page.
        list_->widget()->adjustSize();
        glideScrollToWidget(list_, frame, 0.04);
        // At most one section is ringed: the former one fades out before the new id is stored.
        if (highlighted_ && *highlighted_ != id) {
            if (FormulaSectionFrame* before = section(*highlighted_)) before->setHighlighted(false);
        }
        highlighted_ = id;
        frame->setHighlighted(true);
        // With A tapped at 0 ms and B at 1000 ms, A's timer fires at about 1400, finds B stored
        // and returns; B's own timer ends its ring at about 2400.
        startTimer(milliseconds(1400), [this, id] {
            // A section highlighted meanwhile keeps its own highlight.
            if (highlighted_ != id) return;
            highlighted_.reset();
            if (FormulaSectionFrame* done = section(id)) done->setHighlighted(false);
        });
    });
}

void LandFormulaState::openLink(const SmartToolLink& link) {
    if (!link.slug) return;
    // This page's own tile scrolls up instead of opening a second copy of the page on top of
    // itself.
    if (*link.slug == kLandFormulaSlug) {
        scrollToTop();
        return;
    }
    // The entry is looked up again at the tap; if the catalogue has none, the tap does nothing.
    if (const auto entry = findCatalogEntry(*link.slug)) links_.openTool(screen(), *entry);
}

void LandFormulaState::scrollToTop() {
    glideScrollTo(list_, 0);
}

void LandFormulaState::copyRow(const FormulaEntry& row) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(row.label + QStringLiteral(" = ") + row.formula);
    }
    framework::showToast(screen(), QStringLiteral("সূত্র কপি করা হয়েছে!"));
}

void LandFormulaState::showHelp() {
    showHowToSheet(
        screen(),
        {QStringLiteral("জমি মাপার সব নিয়ম ও সূত্র এক জায়গায়, ছবিসহ।"),
         QStringLiteral("উপরের ঘরে এক এককের পরিমাণ লিখলে বাকি সব এককে কত হয় তা দেখা যাবে।"),
         QStringLiteral("সূচিপত্রে কোনো অধ্যায়ে চাপ দিলে সরাসরি সেখানে চলে যাবেন।"),
         QStringLiteral("কোনো সূত্র খুঁজতে চাইলে খোঁজার ঘরে লিখুন — যেমন ") + QStringLiteral("\"কাঠা\"") +
             QStringLiteral(" বা ") + QStringLiteral("\"ত্রিভুজ\"") + QStringLiteral("।"),
         QStringLiteral("যেকোনো সূত্রে চাপ দিলে সেটি কপি হয়ে যাবে।"),
         QStringLiteral("শেষে ") + QStringLiteral("\"প্রয়োজনীয় স্মার্ট টুলস\"") +
             QStringLiteral(" থেকে এক চাপে অন্য টুল খোলা যায়।")},
        QStringLiteral("এই পাতায় কী আছে"));
}

void LandFormulaState::dispose() {
    // The fields that show the controllers go before them.
    delete page_;
    // Deleting the page has deleted the widgets inside it, so the pointers and maps to them are
    // emptied at once. Late callbacks then find null: the search listener tests searchInput_, and
    // a pending jump tests the frame and list_.
    page_ = nullptr;
    list_ = nullptr;
    searchInput_ = nullptr;
    sections_.clear();
    contentsEntries_.clear();
    tiles_.clear();
    // The controllers come last, when no field is left that could still read them or write to
    // them.
    search_->dispose();
    amount_->dispose();
}

// ---------------------------------------------------------------------------------------------

LandFormulaScreen::LandFormulaScreen(QWidget* parent, LandFormulaLinks links)
    : framework::Screen(std::make_unique<LandFormulaState>(std::move(links)), parent) {}

LandFormulaState* LandFormulaScreen::formulaState() const {
    return stateAs<LandFormulaState>();
}

}  // namespace quillmark
