/*
 * Builds the widgets for entering and showing ana-ganda shares: unit tiles with a picker sheet, a
 * co-sharer card, a notice comparing the parts with the whole, and a folding symbol guide. A pick
 * travels from the sheet to its tile and on to AnaGandaShareInput, which forms a new share and
 * passes it to a callback without showing it. The display changes when the owner calls setShare()
 * or the card's update(). The guide works the same way: its header reports a tap, and
 * setExpanded() starts the motion. Fractions are counted in til against kWholeTil.
 */
#include "calculators/shares/ana_ganda_elements.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <chrono>
#include <cmath>

#include "calculators/shares/share_unit_picker.h"
#include "framework/dialogs.h"
#include "framework/tween.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::calc {

using std::chrono::milliseconds;

namespace {

// Each strong colour is paired with a pale tint: the first is for text, marks and borders, the
// second for the fill behind them.
const QColor kGreen(0x05, 0x96, 0x69);
const QColor kGreenTint(0xEC, 0xFD, 0xF5);
const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kAmberTint(0xFF, 0xFB, 0xEB);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kRedTint(0xFE, 0xF2, 0xF2);
const QColor kGreyTint(0xF4, 0xF5, 0xF3);

QString digits(std::int64_t value) {
    return QString::fromStdString(bengaliIntegerText(value));
}

// A small painted mark: the kit's glyphs where they fit, a drawn light bulb and book otherwise.
enum class Mark { bulb, check, error, book, chevron, close };

// All measures are fractions of the shorter side around the centre, so one drawing works at any
// size and stays undistorted in a box that is not square. Painter state is saved and restored,
// leaving the caller's pen and brush as they were.
void paintMark(QPainter& painter, Mark mark, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    // The stroke is a twelfth of the size but at least 1.4: a 40-pixel mark gets about 3.3, while
    // a 12-pixel one would get 1.0 and is raised to 1.4.
    QPen pen(colour, std::max(1.4, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (mark) {
        case Mark::bulb: {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const double r = s * 0.27;
            // The glass is a circle set slightly above the centre, leaving room for two lines
            // below it, the lower one shorter, that suggest the screw base.
            painter.drawEllipse(QPointF(c.x(), c.y() - s * 0.1), r, r);
            painter.drawLine(QPointF(c.x() - s * 0.12, c.y() + s * 0.25),
                             QPointF(c.x() + s * 0.12, c.y() + s * 0.25));
            painter.drawLine(QPointF(c.x() - s * 0.09, c.y() + s * 0.36),
                             QPointF(c.x() + s * 0.09, c.y() + s * 0.36));
            break;
        }
        case Mark::check:
            paintGlyph(painter, KitGlyph::check, box, colour);
            break;
        case Mark::error: {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(c, s * 0.4, s * 0.4);
            painter.drawLine(QPointF(c.x(), c.y() - s * 0.2), QPointF(c.x(), c.y() + s * 0.05));
            // The round pen cap turns this single point into a dot as wide as the stroke, which
            // completes the exclamation mark.
            painter.drawPoint(QPointF(c.x(), c.y() + s * 0.2));
            break;
        }
        case Mark::book: {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const QRectF page(c.x() - s * 0.32, c.y() - s * 0.36, s * 0.64, s * 0.72);
            painter.drawRoundedRect(page, s * 0.06, s * 0.06);
            // This upright line near the left edge is the spine that makes the rounded rectangle
            // read as a book.
            painter.drawLine(QPointF(page.left() + s * 0.14, page.top()),
                             QPointF(page.left() + s * 0.14, page.bottom()));
            break;
        }
        case Mark::chevron:
            paintGlyph(painter, KitGlyph::expandMore, box, colour);
            break;
        case Mark::close:
            paintGlyph(painter, KitGlyph::close, box, colour);
            break;
    }
    painter.restore();
}

// The mark is drawn once at 48 pixels with a 4-pixel margin, which leaves room for stroke ends and
// smoothed edges inside the pixmap.
QIcon markIcon(Mark mark, const QColor& colour) {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintMark(painter, mark, QRectF(4, 4, 40, 40), colour);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

// A box painted with a fill, an optional border and corners; its child laid out inside.
class FilledBox : public QWidget {
  public:
    FilledBox(QColor fill, QColor border, double radius, QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}
    // A repaint is requested because the colours are read in paintEvent(); size and layout do not
    // depend on them.
    void setColours(QColor fill, QColor border) {
        fill_ = fill;
        border_ = border;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A border with zero alpha, such as Qt::transparent, means no outline, so callers need no
        // separate flag.
        painter.setPen(border_.alpha() ? QPen(border_, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill_);
        // The half-pixel inset puts the centre of the one-pixel outline on pixel centres, which
        // keeps it sharp and fully inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

  private:
    QColor fill_;
    QColor border_;
    double radius_;
};

// A grid of equal columns whose cells stand at a fixed width-to-height ratio: each as high as
// its column is wide ÷ the ratio.
class RatioGrid : public QWidget {
  public:
    // The column count must be at least 1, because add() and fitCells() divide by it. Equal
    // stretch factors give the columns equal widths.
    RatioGrid(int columns, int spacing, double ratio, QWidget* parent = nullptr)
        : QWidget(parent), columns_(columns), spacing_(spacing), ratio_(ratio) {
        grid_ = new QGridLayout(this);
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setSpacing(spacing_);
        for (int c = 0; c < columns_; ++c) grid_->setColumnStretch(c, 1);
    }
    // Cells fill the grid row by row: with four columns, the sixth cell has n = 5 and lands in row
    // 1, column 1.
    void add(QWidget* cell) {
        const int n = static_cast<int>(cells_.size());
        cells_.push_back(cell);
        grid_->addWidget(cell, n / columns_, n % columns_);
        // Sizes the new cell for the present width. Before the grid is laid out that width is
        // provisional, and resizeEvent() corrects the heights once the real one arrives.
        fitCells(width());
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        fitCells(event->size().width());
    }

  private:
    void fitCells(int width) {
        // The gaps are taken off before dividing. For a width of 400 with four columns 8 apart,
        // (400 - 24) / 4 = 94, and at a ratio of 1.35 the height is 94 / 1.35, rounded to 70.
        const double column =
            static_cast<double>(width - spacing_ * (columns_ - 1)) / static_cast<double>(columns_);
        // When the gaps alone use up the width there is no sensible height, so the cells keep the
        // one they had.
        if (column <= 0) return;
        const int height = static_cast<int>(std::lround(column / ratio_));
        for (QWidget* cell : cells_) cell->setFixedHeight(height);
    }

    int columns_;
    int spacing_;
    double ratio_;
    QGridLayout* grid_;
    std::vector<QWidget*> cells_;
};

// A mark drawn at a fixed size, turned by a number of half turns.
class MarkBox : public QWidget {
  public:
    MarkBox(Mark mark, QColor colour, int size, QWidget* parent = nullptr)
        : QWidget(parent), mark_(mark), colour_(colour) {
        setFixedSize(size, size);
        // Clicks pass through the mark to the widget under it, so the guide's header reacts to a
        // tap on its icons too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The value is in full revolutions, since paintEvent() multiplies it by 360: 0.5 is half a
    // turn and points the chevron the other way.
    void setTurn(double turn) {
        turn_ = turn;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPointF c = QRectF(rect()).center();
        // Moving the origin to the centre, rotating and moving it back turns the mark in place
        // instead of around the widget's top left corner.
        painter.translate(c);
        painter.rotate(turn_ * 360.0);
        painter.translate(-c);
        paintMark(painter, mark_, QRectF(rect()), colour_);
    }

  private:
    Mark mark_;
    QColor colour_;
    double turn_ = 0.0;
};

// Font and colour are not set here; the owning widget applies them in its refreshLook(). An empty
// key leaves the object name unset.
KitText* text(const QString& value, const QString& key, QWidget* parent) {
    auto* t = new KitText(value, parent);
    if (!key.isEmpty()) t->setObjectName(key);
    return t;
}

}  // namespace

// Size, weight and colour are stored and not just applied, so refreshLook() can work out the font
// again from the same values.
ScaledText::ScaledText(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent)
    : KitWidget(parent), size_(size), weight_(weight), colour_(colour) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new KitText(text, this);
    layout->addWidget(label_);
    refreshLook();
}

QString ScaledText::text() const {
    return label_->text();
}

void ScaledText::setText(const QString& text) {
    label_->setText(text);
}

// The colour is stored as well as applied; otherwise the next refreshLook() would bring back the
// old one.
void ScaledText::setColour(const QColor& colour) {
    colour_ = colour;
    label_->setColour(colour);
}

void ScaledText::setAlignment(Qt::Alignment alignment) {
    label_->setTextAlignment(alignment);
}

void ScaledText::refreshLook() {
    label_->setTextFont(kitFont(this, size_, weight_));
    label_->setColour(colour_);
}

namespace {
// Shorthand for a ScaledText with an object name. Such labels carry their own style, so the
// widgets that use them need not restyle them.
ScaledText* scaled(const QString& value, const QString& key, double size, int weight,
                   const QColor& colour, QWidget* parent) {
    auto* t = new ScaledText(value, size, weight, colour, parent);
    t->setObjectName(key);
    return t;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Unit picker

namespace {
// The picker's panel: white, its top corners rounded, a grab handle above its content. It is the
// whole visible sheet, as the sheet that carries it is transparent.
class PickerPanel : public QWidget {
  public:
    explicit PickerPanel(QWidget* parent = nullptr) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QPainterPath panel;
        // The rectangle reaches one radius below the panel, which puts its lower round corners
        // outside the visible area.
        panel.addRoundedRect(r.adjusted(0, 0, 0, kRadius), kRadius, kRadius);
        // Rounded below the bottom edge too, where the clip cuts that off: only the top is round.
        painter.setClipRect(r);
        painter.fillPath(panel, QColor(Qt::white));
        QPainterPath handle;
        // The handle spans y = 10 to 14 and is centred across the panel. The sheet's top margin of
        // 24 keeps the title clear of it.
        handle.addRoundedRect(QRectF(r.center().x() - 18, 10, 36, 4), 2, 2);
        painter.fillPath(handle, withOpacity(kitColor(kitcolor::grey), 0.5));
    }

  private:
    static constexpr double kRadius = 22;
};
}  // namespace

// Returns a builder and creates no widgets yet. Unit, current count and window height are captured
// by value, so the sheet shows the state from when it was requested, even if the tile changes
// before it is built.
framework::ContentBuilder anaUnitPickerSheet(AnaUnit unit, std::int64_t current,
                                             int windowHeight) {
    return [unit, current, windowHeight](QWidget* parent) -> QWidget* {
        auto* sheet = new PickerPanel(parent);
        sheet->setObjectName(QStringLiteral("ana-unit-picker"));
        // The sheet may take up to 65 percent of the window height, 520 pixels for a window of
        // 800; a longer grid scrolls inside it.
        sheet->setMaximumHeight(static_cast<int>(windowHeight * 0.65));
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(16, 24, 16, 16);
        column->setSpacing(12);
        auto* title = scaled(QStringLiteral("কত ") + anaUnitName(unit) + QStringLiteral("?"),
                             QStringLiteral("ana-unit-picker-title"), 17, kitweight::bold,
                             kitColor(kitcolor::ink), sheet);
        column->addWidget(title);
        auto* scroll = new QScrollArea(sheet);
        scroll->setFrameShape(QFrame::NoFrame);
        // The grid follows the width of the scroll area, and its resizeEvent() then derives the
        // cell heights from that. Without this the cells would not adapt to the sheet.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        // Four columns 8 apart, the cells 1.35 times as wide as they are high.
        auto* gridHost = new RatioGrid(4, 8, 1.35);
        // Zero is offered as well, so a unit can be set back to nothing, and the unit's largest
        // count is included.
        for (int n = 0; n <= anaUnitLargest(unit); ++n) {
            // If the current count lies outside the offered range, no cell is marked as selected.
            const bool selected = n == current;
            auto* cellContent =
                new FilledBox(selected ? kitColor(kitcolor::accent) : kitColor(kitcolor::field),
                              Qt::transparent, 12);
            auto* cellColumn = new QVBoxLayout(cellContent);
            cellColumn->setContentsMargins(4, 8, 4, 8);
            cellColumn->setSpacing(2);
            const QColor ink = selected ? QColor(Qt::white) : kitColor(kitcolor::ink);
            auto* symbol = scaled(anaUnitSymbol(unit, n), QStringLiteral("ana-pick-symbol"), 20,
                                  kitweight::bold, ink, cellContent);
            symbol->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            auto* caption =
                scaled(digits(n) + QLatin1Char(' ') + anaUnitName(unit),
                       QStringLiteral("ana-pick-caption"), 12, kitweight::semibold,
                       selected ? QColor(Qt::white) : kitColor(kitcolor::slate), cellContent);
            caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            cellColumn->addWidget(symbol);
            cellColumn->addWidget(caption);
            // The card is made without a tap action because the action needs the card's own
            // pointer, which exists only after construction; setOnTap() supplies it below.
            auto* cell = new PressableCard(cellContent, nullptr, 12, gridHost);
            cell->setObjectName(QStringLiteral("ana-pick-%1").arg(n));
            cell->setProperty("selected", selected);
            // Closing the modal from inside the cell hands back n, which reaches the callback in
            // AnaUnitTile::openPicker() as the picked count.
            cell->setOnTap([cell, n] { framework::closeModal(cell, n); });
            gridHost->add(cell);
        }
        scroll->setWidget(gridHost);
        // The stretch goes to the scroll area, so it takes the height that the title leaves.
        column->addWidget(scroll, 1);
        return sheet;
    };
}

// ---------------------------------------------------------------------------------------------
// Unit tile and share input

AnaUnitTile::AnaUnitTile(AnaUnit unit, std::int64_t value, std::function<void(int)> onPick,
                         QWidget* parent)
    : KitWidget(parent), unit_(unit), value_(value), onPick_(std::move(onPick)) {
    // The unit's numeric value is part of the object name, so the tiles of one input can be told
    // apart by name.
    setObjectName(QStringLiteral("ana-unit-tile-%1").arg(static_cast<int>(unit)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    name_ = text(anaUnitName(unit), QStringLiteral("ana-unit-name"), this);
    name_->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(name_);
    auto* boxContent = new FilledBox(kitColor(kitcolor::field), Qt::transparent, 12);
    auto* boxColumn = new QVBoxLayout(boxContent);
    boxColumn->setContentsMargins(2, 4, 2, 4);
    boxColumn->setSpacing(0);
    // Symbol and count start empty; setValue() at the end of the constructor fills them in.
    symbol_ = text(QString(), QStringLiteral("ana-unit-symbol"), boxContent);
    symbol_->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    symbol_->setShrinkToFit(true);
    count_ = text(QString(), QStringLiteral("ana-unit-count"), boxContent);
    count_->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    boxColumn->addWidget(symbol_);
    boxColumn->addWidget(count_);
    box_ = new PressableCard(
        boxContent, [this] { openPicker(); }, 12, this);
    box_->setObjectName(QStringLiteral("ana-unit-box"));
    box_->setFixedHeight(52);
    column->addWidget(box_);
    // Must come last: it runs refreshLook(), which needs the labels and the box to exist.
    setValue(value);
}

// Changes the display without calling onPick_, so an owner can pass a new share down without
// starting another round of change callbacks.
void AnaUnitTile::setValue(std::int64_t value) {
    value_ = value;
    symbol_->setText(anaUnitSymbol(unit_, value_));
    count_->setText(digits(value_));
    // The highlight can change with the value, so the colours are worked out again together with
    // the texts.
    refreshLook();
}

QString AnaUnitTile::symbolShown() const {
    return symbol_->text();
}

QString AnaUnitTile::countShown() const {
    return count_->text();
}

// The tile does not store the picked count. It passes it on through onPick_ and shows it once
// someone calls setValue().
void AnaUnitTile::openPicker() {
    // The callback is copied because running it may lead the owner to destroy this tile; the copy
    // keeps the function alive until it returns.
    auto onPick = onPick_;
    // The sheet answers later, and by then the tile may be gone. QPointer turns null in that case,
    // and the pick is dropped.
    QPointer<AnaUnitTile> self(this);
    // A tile without a window falls back to a height of 700, which gives the sheet a limit of 455.
    const int windowHeight = window() ? window()->height() : 700;
    openShareUnitPicker(this, {anaUnitPickerSheet(unit_, value_, windowHeight),
                               [self, onPick](int picked) {
                                   if (self && onPick) onPick(picked);
                               }});
}

void AnaUnitTile::refreshLook() {
    // A null symbol_ means that the tile is not built yet, and there would be nothing to style.
    if (!symbol_) return;
    name_->setTextFont(kitFont(this, 11, kitweight::semibold));
    name_->setColour(kitColor(kitcolor::grey));
    const bool on = highlighted();
    const QColor accent = kitColor(kitcolor::accent);
    // The cast holds because the constructor gives box_ a FilledBox as its child. Putting a
    // different widget into the card would make it undefined behaviour.
    static_cast<FilledBox*>(box_->child())
        ->setColours(on ? withOpacity(accent, 0.08) : kitColor(kitcolor::field),
                     on ? withOpacity(accent, 0.3) : QColor(Qt::transparent));
    symbol_->setTextFont(kitFont(this, 18, kitweight::bold));
    symbol_->setColour(on ? accent : kitColor(kitcolor::slate));
    count_->setTextFont(kitFont(this, 11, kitweight::semibold));
    count_->setColour(on ? accent : kitColor(kitcolor::grey));
}

AnaGandaShareInput::AnaGandaShareInput(AnaGandaShare share,
                                       std::function<void(const AnaGandaShare&)> onChange,
                                       QWidget* parent)
    : KitWidget(parent), share_(share), onChange_(std::move(onChange)) {
    setObjectName(QStringLiteral("ana-share-input"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The tiles are appended in the order of kAnaUnits, and tile() later uses the enum value as an
    // index, so that order must match the enum values.
    for (AnaUnit unit : kAnaUnits) {
        auto* tile = new AnaUnitTile(
            unit, share_.count(unit),
            [this, unit](int picked) {
                // The next share is built from share_ as it stands at the time of the pick, with
                // one unit replaced. share_ itself stays unchanged until setShare(), so an owner
                // that ignores the callback leaves the old value on display.
                const AnaGandaShare next = share_.withUnit(unit, picked);
                if (onChange_) onChange_(next);
            },
            this);
        row->addWidget(tile, 1);
        tiles_.push_back(tile);
    }
}

// Passes every unit's count down again without calling onChange_, which makes it fit to be called
// in answer to that callback.
void AnaGandaShareInput::setShare(const AnaGandaShare& share) {
    share_ = share;
    for (AnaUnitTile* tile : tiles_) tile->setValue(share_.count(tile->unit()));
}

// at() throws for a unit that has no tile, where plain indexing would read past the end.
AnaUnitTile* AnaGandaShareInput::tile(AnaUnit unit) const {
    return tiles_.at(static_cast<std::size_t>(unit));
}

// ---------------------------------------------------------------------------------------------
// Co-sharer card

QString shareFormulaText(const AnaGandaShare& share) {
    // The denominators say how many of each unit make a whole: 16 ana, times 20 is 320 ganda,
    // times 4 is 1280 kora, times 3 is 3840 kranti, times 20 is 76800 til. A share of 8 ana and 10
    // ganda therefore stands for 8/16 + 10/320 = 0.53125. They are fixed text, so a change in the
    // unit system must be made here too.
    return QStringLiteral("সূত্র: ") + digits(share.ana) + QStringLiteral("/১৬ + ") +
           digits(share.ganda) + QStringLiteral("/৩২০ + ") + digits(share.kora) +
           QStringLiteral("/১২৮০ + ") + digits(share.kranti) + QStringLiteral("/৩৮৪০ + ") +
           digits(share.til) + QStringLiteral("/৭৬৮০০");
}

double shareLand(const AnaGandaShare& share, double total) {
    // Both counts are converted first, because integer division would give 0 for any share below
    // the whole. A quarter of kWholeTil with a total of 40 gives 10.
    return static_cast<double>(share.totalTil()) / static_cast<double>(kWholeTil) * total;
}

// The share is read from inputs_ after the argument has been moved into it. Members are
// initialised in the order of their declaration, so inputs_ has to be declared before share_.
// Without a row the card starts from a default share.
CoSharerCard::CoSharerCard(Inputs inputs, QWidget* parent)
    : ToolCard(nullptr, QMargins(14, 14, 14, 14), std::nullopt, nullptr, parent),
      inputs_(std::move(inputs)),
      share_(inputs_.row ? inputs_.row->share : AnaGandaShare()) {
    setObjectName(QStringLiteral("co-sharer-card-%1").arg(inputs_.index));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* badgeBox =
        new FilledBox(withOpacity(kitColor(kitcolor::accent), 0.1), Qt::transparent, 8, content);
    badgeBox->setFixedSize(26, 26);
    auto* badgeLayout = new QVBoxLayout(badgeBox);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badge_ = text(digits(inputs_.index + 1), QStringLiteral("co-sharer-badge"), badgeBox);
    badge_->setTextAlignment(Qt::AlignCenter);
    badgeLayout->addWidget(badge_);
    header->addWidget(badgeBox, 0, Qt::AlignVCenter);
    // The field works on the row's own name controller, which the card borrows and does not own.
    // Without a row it receives a null pointer.
    name_ = new TextAreaField(inputs_.row ? inputs_.row->name.get() : nullptr,
                              QStringLiteral("শরিকের নাম"), nullptr, content);
    name_->setObjectName(QStringLiteral("co-sharer-name"));
    header->addWidget(name_, 1);
    // The remove button exists only when the owner supplies an action; otherwise the name field
    // takes the whole rest of the header.
    if (inputs_.onRemove) {
        remove_ = new ToolIconButton(glyphIcon(KitGlyph::close), inputs_.onRemove, QString(),
                                     std::nullopt, content);
        remove_->setObjectName(QStringLiteral("co-sharer-remove"));
        header->addWidget(remove_, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    // Picks go straight to the owner's callback. The card's own share and results stay as they are
    // until the owner answers with update().
    input_ = new AnaGandaShareInput(share_, inputs_.onShareChange, content);
    column->addWidget(input_);

    resultPanel_ =
        new FilledBox(inputs_.distribution ? kGreenTint : kGreyTint, Qt::transparent, 12, content);
    resultPanel_->setObjectName(QStringLiteral("co-sharer-result"));
    auto* panelColumn = new QVBoxLayout(resultPanel_);
    panelColumn->setContentsMargins(12, 10, 12, 10);
    panelColumn->setSpacing(6);
    auto* columns = new QHBoxLayout();
    columns->setSpacing(12);
    auto* left = new QVBoxLayout();
    left->setSpacing(2);
    leftCaption_ =
        text(inputs_.distribution ? QStringLiteral("এই শরিক পাবেন") : QStringLiteral("সাঙ্কেতিক রূপ"),
             QStringLiteral("co-sharer-left-caption"), resultPanel_);
    leftValue_ = text(QString(), QStringLiteral("co-sharer-left-value"), resultPanel_);
    left->addWidget(leftCaption_);
    left->addWidget(leftValue_);
    auto* right = new QVBoxLayout();
    right->setSpacing(2);
    rightCaption_ = text(inputs_.distribution ? QStringLiteral("শতকরা হিস্যা")
                                              : QStringLiteral("দশমিক অংশ (পূর্ণ ১.০০০)"),
                         QStringLiteral("co-sharer-right-caption"), resultPanel_);
    rightValue_ = text(QString(), QStringLiteral("co-sharer-right-value"), resultPanel_);
    right->addWidget(rightCaption_);
    right->addWidget(rightValue_);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    panelColumn->addLayout(columns);
    column->addWidget(resultPanel_);
    // The formula line exists only in distribution mode. That mode is fixed at construction, so
    // fillResult() can rely on the label whenever the flag is set.
    if (inputs_.distribution) {
        formula_ = text(QString(), QStringLiteral("co-sharer-formula"), content);
        column->addWidget(formula_);
    }
    setChild(content);
    // The value labels were created empty, so the first results are written here, through the same
    // code that update() uses.
    fillResult();
    refreshLook();
}

// Refreshes the share, land and unit in place, so the name field is not rebuilt while someone is
// typing in it. The index, the mode and the remove action stay as constructed.
void CoSharerCard::update(const AnaGandaShare& share, double land, const QString& unit) {
    share_ = share;
    inputs_.land = land;
    inputs_.unit = unit;
    input_->setShare(share);
    fillResult();
}

void CoSharerCard::fillResult() {
    const std::int64_t til = share_.totalTil();
    // One pair of labels serves two modes: land and percentage when distributing, otherwise the
    // symbol form and the fraction. The captions were chosen from the same flag in the
    // constructor, so the flag must not change afterwards.
    if (inputs_.distribution) {
        leftValue_->setText(QString::fromStdString(formatGroupedBengali(3, inputs_.land)) +
                            QLatin1Char(' ') + inputs_.unit);
        // The percentage comes from the share alone and not from the land, so it is right even
        // when the land is 0: half of kWholeTil gives 50.
        const double percent = static_cast<double>(til) / static_cast<double>(kWholeTil) * 100.0;
        rightValue_->setText(QString::fromStdString(formatGroupedBengali(3, percent)) +
                             QStringLiteral("%"));
        formula_->setText(shareFormulaText(share_));
    } else {
        leftValue_->setText(share_.symbolText());
        rightValue_->setText(shareFractionText(til) + QStringLiteral(" অংশ"));
    }
}

QString CoSharerCard::leftValue() const {
    return leftValue_->text();
}

QString CoSharerCard::rightValue() const {
    return rightValue_->text();
}

// Outside distribution mode there is no formula label, and the result is an empty string.
QString CoSharerCard::formula() const {
    return formula_ ? formula_->text() : QString();
}

void CoSharerCard::refreshLook() {
    // A null badge_ means that the labels are not built yet, and the code below would follow
    // pointers that are not set.
    if (!badge_) return;
    badge_->setTextFont(kitFont(this, 12, kitweight::bold));
    badge_->setColour(kitColor(kitcolor::accent));
    for (KitText* caption : {leftCaption_, rightCaption_}) {
        caption->setTextFont(kitFont(this, 11));
        caption->setColour(kitColor(kitcolor::slate));
    }
    // Green marks land that is actually being handed out; the plain ink colour is for a share that
    // is only being described.
    const QColor valueColour = inputs_.distribution ? kGreen : kitColor(kitcolor::ink);
    for (KitText* value : {leftValue_, rightValue_}) {
        value->setTextFont(kitFont(this, 16, kitweight::bold));
        value->setColour(valueColour);
    }
    if (formula_) {
        formula_->setTextFont(kitFont(this, 11));
        formula_->setColour(kitColor(kitcolor::grey));
    }
}

// ---------------------------------------------------------------------------------------------
// Balance notice

QString sixteenAnaNoticeText(std::int64_t totalTil) {
    switch (sixteenAnaBalance(totalTil)) {
        case SixteenAnaBalance::complete:
            return QStringLiteral("ঠিক আছে — সবার অংশ মিলে পুরো ১৬ আনা হয়েছে।");
        case SixteenAnaBalance::short_:
            // The missing part is the whole minus the total, while the branch for too much
            // subtracts the other way round, so the amount named in either text is positive.
            return QStringLiteral("১৬ আনা এখনো পূর্ণ হয়নি। আরও ") +
                   AnaGandaShare::fromTil(kWholeTil - totalTil).fullText() +
                   QStringLiteral(" বাকি আছে।");
        case SixteenAnaBalance::over:
            return QStringLiteral("অংশ বেশি হয়ে গেছে। ১৬ আনার চেয়ে ") +
                   AnaGandaShare::fromTil(totalTil - kWholeTil).fullText() +
                   QStringLiteral(" বেশি আছে — কারও অংশ কমাতে হবে।");
    }
    return {};
}

// The message and the colours are both chosen from the same total through sixteenAnaBalance(), so
// the words and the look cannot disagree. The notice is a snapshot: a new total needs a new box.
NoticeBox* makeSixteenAnaNotice(std::int64_t totalTil, QWidget* parent) {
    NoticeBox* box = nullptr;
    const QString message = sixteenAnaNoticeText(totalTil);
    switch (sixteenAnaBalance(totalTil)) {
        case SixteenAnaBalance::complete:
            box = new NoticeBox(message, markIcon(Mark::check, kGreen), kGreen, kGreenTint, parent);
            break;
        case SixteenAnaBalance::short_:
            box = new NoticeBox(message, markIcon(Mark::bulb, kAmber), kAmber, kAmberTint, parent);
            break;
        case SixteenAnaBalance::over:
            box = new NoticeBox(message, markIcon(Mark::error, kRed), kRed, kRedTint, parent);
            break;
    }
    box->setObjectName(QStringLiteral("sixteen-ana-notice"));
    // The state is also stored as a number in a property, so it can be read without comparing the
    // message text.
    box->setProperty("balance", static_cast<int>(sixteenAnaBalance(totalTil)));
    return box;
}

// ---------------------------------------------------------------------------------------------
// Symbol guide

namespace {

// Six tiles to a row, each (available width − 25) ÷ 6 wide with 5 between them in both
// directions; a shorter last row keeps the same widths from the left. The widths come from the
// layout's own rectangle, so they are right however the guide was sized while it was closed.
class SixAcrossLayout : public QLayout {
  public:
    explicit SixAcrossLayout(QWidget* parent) : QLayout(parent) {
        // arrange() uses the full rectangle and does not subtract margins, so they must stay at
        // zero.
        setContentsMargins(0, 0, 0, 0);
    }
    // A layout owns its items, so those still inside are deleted here. takeAt() shortens the list
    // on each pass and returns null when it is empty, which ends the loop.
    ~SixAcrossLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
    }
    // Ownership passes to the caller, and a bad index gives null, as the QLayout interface
    // expects. Later items move down by one.
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // Measuring runs the same code as placing, just without moving anything, so the height
    // reported here matches the one used later.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        // The preferred width assumes tiles of 48 pixels: 6 × 48 + 25 = 313.
        const int width = 6 * 48 + kGaps;
        return {width, heightForWidth(width)};
    }
    // The smallest width is 31, the gaps plus one pixel for each of six tiles.
    QSize minimumSize() const override { return {kGaps + 6, heightForWidth(kGaps + 6)}; }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

    // Whole-number division can leave up to 5 pixels unused at the right: for 340, (340 - 25) / 6
    // is 52, and the row takes up 337. The lower limit of 1 keeps the width positive when space is
    // very tight.
    static int tileWidth(int available) { return std::max(1, (available - kGaps) / 6); }

  private:
    static constexpr int kSpacing = 5;
    static constexpr int kGaps = 5 * kSpacing;

    // Returns the height used. Seventeen tiles, each 50 high, form rows of 6, 6 and 5 and need 3 ×
    // 50 + 2 × 5 = 160.
    int arrange(const QRect& rect, bool apply) const {
        const int tile = tileWidth(rect.width());
        int y = rect.y();
        for (std::size_t start = 0; start < items_.size(); start += 6) {
            const std::size_t end = std::min(items_.size(), start + 6);
            int rowHeight = 0;
            for (std::size_t i = start; i < end; ++i) {
                QLayoutItem* item = items_[i];
                // Tiles whose height depends on their width are asked for it at the real tile
                // width; the rest answer with their size hint.
                const int h = item->hasHeightForWidth() ? item->heightForWidth(tile)
                                                        : item->sizeHint().height();
                rowHeight = std::max(rowHeight, h);
            }
            // Placing waits until the whole row has been measured, because every tile in it gets
            // the height of the tallest.
            if (apply) {
                for (std::size_t i = start; i < end; ++i) {
                    const int column = static_cast<int>(i - start);
                    items_[i]->setGeometry(
                        QRect(rect.x() + column * (tile + kSpacing), y, tile, rowHeight));
                }
            }
            // The gap is added between rows only, so no empty strip follows the last one.
            y += rowHeight + (end < items_.size() ? kSpacing : 0);
        }
        return y - rect.y();
    }

    std::vector<QLayoutItem*> items_;
};

}  // namespace

// The guide does not open or close itself on a tap. The header calls onToggle, and the owner is
// expected to answer with setExpanded(), so the owner holds the deciding state.
AnaSymbolGuide::AnaSymbolGuide(bool expanded, std::function<void()> onToggle, QWidget* parent)
    : ToolCard(nullptr, QMargins(), std::nullopt, nullptr, parent), expanded_(expanded) {
    setObjectName(QStringLiteral("ana-symbol-guide"));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerContent = new QWidget();
    auto* headerRow = new QHBoxLayout(headerContent);
    headerRow->setContentsMargins(14, 12, 14, 12);
    headerRow->setSpacing(8);
    headerRow->addWidget(new MarkBox(Mark::book, kitColor(kitcolor::accent), 20, headerContent));
    auto* title = scaled(QStringLiteral("চিহ্ন পরিচিতি "), QStringLiteral("ana-guide-title"), 15,
                         kitweight::semibold, kitColor(kitcolor::ink), headerContent);
    auto* hint = scaled(QStringLiteral("(ক্লিক করুন)"), QStringLiteral("ana-guide-hint"), 11,
                        kitweight::regular, kitColor(kitcolor::grey), headerContent);
    headerRow->addWidget(title);
    headerRow->addWidget(hint, 1, Qt::AlignVCenter);
    chevron_ = new MarkBox(Mark::chevron, kitColor(kitcolor::slate), 22, headerContent);
    headerRow->addWidget(chevron_);
    // The whole header row is the tap area, and its icons let clicks pass through to it.
    header_ = new TapArea(headerContent, std::move(onToggle), content);
    header_->setObjectName(QStringLiteral("ana-guide-header"));
    column->addWidget(header_);

    body_ = new QWidget(content);
    body_->setObjectName(QStringLiteral("ana-guide-body"));
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(14, 0, 14, 14);
    bodyColumn->setSpacing(8);
    struct Group {
        const char* title;
        AnaUnit unit;
        int largest;
    };
    // Only three units are listed, since the note below the groups says that ganda and til are
    // written as plain numbers. The ana group runs from 0 through 16, which makes 17 tiles.
    const Group groups[] = {{"আনা চিহ্ন (০–১৬):", AnaUnit::ana, 16},
                            {"কড়া চিহ্ন:", AnaUnit::kora, 3},
                            {"ক্রান্তি চিহ্ন:", AnaUnit::kranti, 2}};
    for (const Group& group : groups) {
        auto* heading = scaled(QString::fromUtf8(group.title), QStringLiteral("ana-guide-group"),
                               12, kitweight::semibold, kitColor(kitcolor::slate), body_);
        bodyColumn->addWidget(heading);
        auto* box = new QWidget(body_);
        box->setObjectName(QStringLiteral("ana-guide-tiles"));
        auto* tiles = new SixAcrossLayout(box);
        for (int n = 0; n <= group.largest; ++n) {
            // The tile for 16 ana stands for the complete whole, so it alone gets the green fill
            // and border.
            const bool whole = group.unit == AnaUnit::ana && n == 16;
            auto* tile = new FilledBox(whole ? kGreenTint : kGreyTint,
                                       whole ? kGreen : QColor(Qt::transparent), 10, box);
            tile->setObjectName(QStringLiteral("ana-guide-tile"));
            tile->setProperty("highlighted", whole);
            auto* tileColumn = new QVBoxLayout(tile);
            tileColumn->setContentsMargins(2, 6, 2, 6);
            tileColumn->setSpacing(2);
            auto* symbol =
                scaled(anaUnitSymbol(group.unit, n), QStringLiteral("ana-guide-symbol"), 17,
                       kitweight::bold, whole ? kGreen : kitColor(kitcolor::ink), tile);
            symbol->setAlignment(Qt::AlignCenter);
            auto* caption = scaled(digits(n) + QLatin1Char(' ') + anaUnitName(group.unit),
                                   QStringLiteral("ana-guide-caption"), 10, kitweight::regular,
                                   kitColor(kitcolor::slate), tile);
            caption->setAlignment(Qt::AlignCenter);
            tileColumn->addWidget(symbol);
            tileColumn->addWidget(caption);
            tiles->addWidget(tile);
        }
        bodyColumn->addWidget(box);
    }
    auto* note = scaled(QStringLiteral("গণ্ডা ও তিল শুধু সংখ্যায় লেখা হয়। ১৬ আনা = ১ (সম্পূর্ণ)।"),
                        QStringLiteral("ana-guide-note"), 12, kitweight::regular,
                        kitColor(kitcolor::slate), body_);
    bodyColumn->addWidget(note);
    column->addWidget(body_);
    setChild(content);

    // Starts at the resting value for the given state, so a guide created open appears open
    // without playing the motion.
    progress_ = std::make_unique<framework::ImplicitValue<double>>(
        expanded_ ? 1.0 : 0.0, milliseconds(320), framework::Curves::easeOutCubic, this);
    // Half a revolution turns the chevron upside down. Duration and curve equal those of the body,
    // so the two move together.
    turn_ = std::make_unique<framework::ImplicitValue<double>>(
        expanded_ ? 0.5 : 0.0, milliseconds(320), framework::Curves::easeOutCubic, this);
    progressTick_ = progress_->listen([this] { applyProgress(); });
    turnTick_ = turn_->listen([this] { static_cast<MarkBox*>(chevron_)->setTurn(turn_->value()); });
    // The listeners report later changes, so the starting state of the chevron and the body has to
    // be applied by hand here.
    static_cast<MarkBox*>(chevron_)->setTurn(turn_->value());
    applyProgress();
}

// The subscriptions end before the values are disposed, so no tick can reach a guide that is being
// destroyed.
AnaSymbolGuide::~AnaSymbolGuide() {
    progressTick_.reset();
    turnTick_.reset();
    progress_->dispose();
    turn_->dispose();
}

void AnaSymbolGuide::setExpanded(bool expanded) {
    // A repeated call with the same state does nothing, so the owner can pass its state down on
    // every rebuild without restarting the motion.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    // The duration is asked for again on each toggle, since kitDuration() may answer differently
    // by then. It is set before the target so that it applies to the run that follows.
    progress_->setDuration(kitDuration(this, milliseconds(320)));
    turn_->setDuration(kitDuration(this, milliseconds(320)));
    progress_->setTarget(expanded ? 1.0 : 0.0);
    turn_->setTarget(expanded ? 0.5 : 0.0);
}

double AnaSymbolGuide::bodyProgress() const {
    return progress_->value();
}

// Turns the progress into visibility, height limit and opacity. It runs on every tick as well as
// once from the constructor, so it must cope with a body that has no real width yet.
void AnaSymbolGuide::applyProgress() {
    const double p = progress_->value();
    // A fully closed body is hidden rather than squeezed to zero height, so it takes no space and
    // its contents are out of reach.
    if (p <= 0.0) {
        body_->setVisible(false);
    } else {
        body_->setVisible(true);
        // The full height is measured again on every tick because it depends on the width, which
        // may change during the motion. The lower limit of 1 covers a body that has not been laid
        // out.
        const int full = body_->layout()->totalHeightForWidth(std::max(1, body_->width()));
        // Halfway through, a full height of 301 gives a limit of ceil(150.5) = 151. Once open, the
        // limit is lifted, so the body can grow if a narrower width makes its text wrap.
        body_->setMaximumHeight(p >= 1.0 ? QWIDGETSIZE_MAX
                                         : static_cast<int>(std::ceil(p * std::max(full, 0))));
    }
    // The body fades with the same progress as it grows and shrinks: opening, it comes out of
    // nothing; closing, it goes into nothing. At rest it is painted without the effect.
    if (p > 0.0 && p < 1.0) {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(body_->graphicsEffect());
        // One effect is created per run and then reused, with only its opacity changing from tick
        // to tick. The body owns it once it is installed.
        if (!fade) {
            fade = new QGraphicsOpacityEffect(body_);
            body_->setGraphicsEffect(fade);
        }
        fade->setOpacity(p);
    } else if (body_->graphicsEffect()) {
        // Installing null makes Qt delete the current effect, so the pointer is fetched from the
        // body each time and not kept in a member.
        body_->setGraphicsEffect(nullptr);
    }
    // The height limit affects the size the card asks for, so the surrounding layout must be told
    // to make or reclaim room on each step.
    updateGeometry();
}

// There is nothing to apply here, since the guide's labels are ScaledText widgets that look after
// their own fonts and colours.
void AnaSymbolGuide::refreshLook() {}

}  // namespace quillmark::calc
