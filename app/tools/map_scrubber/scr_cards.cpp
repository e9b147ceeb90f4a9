/*
 * Builds the cards of the screen and the modal sheets they open. A card holds widgets only: a tap
 * or a drag calls the shared screen state, and refresh() later copies that state back into the
 * widgets. Recipe edits all pass through ScrOutputCard::apply, which makes a changed recipe and
 * hands it to the state. The sheets answer through a future, which is empty when the user leaves
 * without choosing. Because refresh() writes to the same controls the user edits, the sliders and
 * the check box are wired so that such a write is not taken for an edit.
 */
#include "tools/map_scrubber/scr_cards.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/elided_lines.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::mapscrubber {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Anything above the low 24 bits is dropped and the alpha is set to opaque, so 0x111827 becomes
// 0xFF111827.
QColor rgbColour(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (rgb & 0xFFFFFFu)));
}

QWidget* hairlineDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#E5E7EB;"));
    return line;
}

// A chip of the DPI row: the main text over the second line; accent-filled when selected, the
// fill and the texts' colours changing over 180 ms.
class ScrDpiChip : public PressableCard {
  public:
    // No child widget is passed to the base: the chip paints both of its texts itself in
    // paintEvent.
    ScrDpiChip(const QString& main, const QString& second, Callback onTap, QWidget* parent)
        : PressableCard(nullptr, std::move(onTap), 12, parent), main_(main), second_(second) {
        setFixedHeight(52);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(40);
        // The painted texts exist in no label, so these properties mirror them for anything that
        // needs to read the chip from outside. setSecond keeps its property in step.
        setProperty("mainText", main);
        setProperty("secondText", second);
        setProperty("selected", false);
        change_ = new QVariantAnimation(this);
        change_->setObjectName(QStringLiteral("scr-dpi-chip-change"));
        change_->setEasingCurve(QEasingCurve::InOutCubic);
        // fill_ follows the animation step by step, so it always tells how the chip looks now;
        // setSelected uses it as the start of the next change.
        QObject::connect(change_, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& value) {
                             fill_ = value.toDouble();
                             update();
                         });
    }
    void setSecond(const QString& second) {
        second_ = second;
        setProperty("secondText", second);
        update();
    }
    void setSelected(bool on) {
        // The card's refresh passes the same state again and again. Returning here lets a running
        // colour change go on instead of starting anew each time.
        if (property("selected").toBool() == on) return;
        setProperty("selected", on);
        const double target = on ? 1.0 : 0.0;
        const auto duration = kitDuration(this, std::chrono::milliseconds(180));
        if (!isVisible() || duration.count() <= 0) {
            // A chip not on screen yet, or a screen without motion, shows its state at once.
            change_->stop();
            fill_ = target;
            update();
            return;
        }
        change_->stop();
        change_->setDuration(static_cast<int>(duration.count()));
        // Starting from the present fill avoids a jump when the state flips midway: a chip
        // deselected at 0.6 goes from 0.6 down to 0, not from 1.
        change_->setStartValue(fill_);
        change_->setEndValue(target);
        change_->start();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Blends each channel linearly by fill_: a channel of 0.2 when off and 1.0 when on gives
        // 0.2 + 0.8 * 0.25 = 0.4 at a quarter of the way. Border, fill and texts use the same
        // fraction, so they change together.
        const auto mix = [this](const QColor& off, const QColor& on) {
            const double t = fill_;
            return QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * t,
                                    off.greenF() + (on.greenF() - off.greenF()) * t,
                                    off.blueF() + (on.blueF() - off.blueF()) * t);
        };
        const QColor accent = kitColor(kScrAccent);
        QPainter p(this);
        // Set before anything is drawn, since a painter's transform affects only what comes after
        // it.
        pressTransform(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(mix(kitColor(kScrHairline), accent), 1));
        p.setBrush(mix(Qt::white, accent));
        // The half-pixel inset puts the centre of the 1-wide border on pixel centres, so the line
        // stays sharp and is not clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.setPen(mix(kitColor(kScrInk), Qt::white));
        p.setFont(kitFont(this, 15, kitweight::bold));
        p.drawText(QRectF(0, 6, width(), 22), Qt::AlignCenter, main_);
        p.setPen(mix(kitColor(kScrGrey), Qt::white));
        p.setFont(kitFont(this, 11));
        p.drawText(QRectF(0, 27, width(), 18), Qt::AlignCenter, second_);
    }

  private:
    QString main_;
    QString second_;
    QVariantAnimation* change_ = nullptr;
    // 0 white, 1 accent.
    double fill_ = 0;
};

// A filled circle of a swatch; the selected one has an accent ring and a check mark.
class ScrSwatch : public PressableCard {
  public:
    ScrSwatch(std::uint32_t colour, Callback onTap, QWidget* parent)
        : PressableCard(nullptr, std::move(onTap), 22, parent), colour_(colour) {
        setFixedSize(44, 44);
        // Padded to six digits, so that 0x0F766E gives "#0f766e" and the key "scr-swatch-0f766e";
        // without the padding a colour with a low red part would lose its leading zero.
        const QString hex = QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0')).toLower();
        setAccessibleName(hex);
        framework::setKey(this, QStringLiteral("scr-swatch-") + hex.mid(1));
        setProperty("selected", false);
    }
    // The property is the only place the selection is kept; paintEvent reads it from there.
    void setSelected(bool on) {
        setProperty("selected", on);
        update();
    }
    // White on dark swatches (channel sum at most 380), dark on light ones.
    bool whiteCheck() const {
        // In the palette 0xDB2777 lies just under the limit, with 219 + 39 + 119 = 377, and gets a
        // white mark, while 0xF1F5F9 sums to 735 and gets a dark one.
        return ((colour_ >> 16) & 0xFF) + ((colour_ >> 8) & 0xFF) + (colour_ & 0xFF) <= 380;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const bool on = property("selected").toBool();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half of the 3-wide selection ring, which therefore fits inside the widget.
        // It is the same for an unselected swatch, so the circle does not change size on
        // selection.
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setBrush(rgbColour(colour_));
        p.setPen(on ? QPen(kitColor(kScrAccent), 3) : QPen(QColor(0xCB, 0xD5, 0xE1), 1));
        p.drawEllipse(box);
        if (on) {
            QPainterPath tick;
            const QPointF c = box.center();
            // The box's centre is (22, 22), so the tick runs from (15, 22) down to (20, 27) and up
            // to (30, 16).
            tick.moveTo(c.x() - 7, c.y());
            tick.lineTo(c.x() - 2, c.y() + 5);
            tick.lineTo(c.x() + 8, c.y() - 6);
            p.setPen(QPen(whiteCheck() ? QColor(Qt::white) : kitColor(kScrInk), 2.4, Qt::SolidLine,
                          Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    }

  private:
    std::uint32_t colour_;
};

// The square that shows the chosen colour beside the code field. It is black until setColour is
// called, which ColourSheetContent does at the end of its constructor.
class ColourSample : public QWidget {
  public:
    explicit ColourSample(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }
    void setColour(std::uint32_t colour) {
        colour_ = colour;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kitColor(kScrHairline), 1));
        p.setBrush(rgbColour(colour_));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

  private:
    std::uint32_t colour_ = 0;
};

// A borderless button made of a text, with an optional icon before it. The action may be null at
// first: ScrFileCard makes its change button that way and sets the action in refresh().
PressableCard* textButton(const QString& text, const QString& key, PressableCard::Callback onTap,
                          QWidget* parent, const QColor& colour = kitColor(kScrAccent),
                          const char* icon = nullptr) {
    auto* label = scrText(parent, text, 14, kitweight::semibold, colour);
    label->setTextAlignment(Qt::AlignCenter);
    // Without an icon the label itself is the button's content; with one, the label moves into a
    // row whose equal stretches at both ends keep the pair centred.
    QWidget* content = label;
    if (icon) {
        // The icon stands 6 before the text, the two centred together.
        content = new QWidget(parent);
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addStretch(1);
        row->addWidget(scrIconLabel(content, icon, colour, 18));
        row->addWidget(label);
        row->addStretch(1);
    }
    auto* button = new PressableCard(content, std::move(onTap), 10, parent);
    button->setChildMargins(QMargins(10, 8, 10, 8));
    framework::setKey(button, key);
    if (icon) scrMarkIcon(button, icon);
    return button;
}

}  // namespace

// Makes a text label in the kit's font. An empty key leaves the label without one, which suits
// fixed texts that nobody looks up.
KitText* scrText(QWidget* parent, const QString& text, double size, int weight,
                 const QColor& colour, const QString& key) {
    auto* label = new KitText(text, parent);
    label->setTextFont(kitFont(parent, size, weight));
    label->setColour(colour);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

QLabel* scrPill(QWidget* parent, const QString& text, double size, int weight, const QColor& colour,
                const QString& css, const QString& key) {
    auto* label = new QLabel(text, parent);
    label->setFont(kitFont(parent, size, weight));
    label->setAlignment(Qt::AlignCenter);
    // The caller's css is appended to the colour declaration, so it must be a plain list of
    // declarations without a selector. White with "background:#4F46E5;" becomes
    // "color:#ffffff;background:#4F46E5;".
    label->setStyleSheet(QStringLiteral("color:%1;%2").arg(colour.name(), css));
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

// ---- frame ----

ScrCard::ScrCard(QWidget* parent, QMargins margins) : QWidget(parent) {
    // The extra 10 at the bottom is the strip that paintEvent leaves below the white box. The two
    // numbers belong together: change one alone and the content is no longer evenly padded inside
    // the box.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(margins.left(), margins.top(), margins.right(),
                              margins.bottom() + 10);
    outer->setSpacing(0);
    content_ = outer;
}

void ScrCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box ends 10.5 above the widget's bottom: the 10 of the reserved strip plus half a pixel
    // for the border line.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -10.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 27, 45, 10));
    // The shadow is the same box moved 2 down and drawn first, so the white card covers it except
    // for a thin edge at the bottom.
    p.drawRoundedRect(box.translated(0, 2), 18, 18);
    p.setPen(QPen(kitColor(kScrHairline), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, 18, 18);
}

// Builds a card's title row. Without a badge the circle is left out altogether, not shown empty. A
// card whose note changes later passes noteText to receive the label, as ScrPagesCard does; the
// others leave it null. The label belongs to the row, so the caller must not delete it.
QWidget* makeScrCardHeader(QWidget* parent, const char* icon, const QString& title,
                           const QString& note, const std::optional<QString>& badge,
                           KitText** noteText) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 10);
    line->setSpacing(8);
    if (badge) {
        auto* circle = scrPill(row, *badge, 12, kitweight::bold, Qt::white,
                               QStringLiteral("background:#4F46E5;border-radius:11px;"));
        circle->setFixedSize(22, 22);
        line->addWidget(circle);
    }
    line->addWidget(scrIconLabel(row, icon, kitColor(kScrAccent), 18));
    // The title takes all the spare width, which pushes the note to the right edge.
    line->addWidget(scrText(row, title, 15, kitweight::semibold, kitColor(kScrInk)), 1);
    auto* noteLabel = scrText(row, note, 12, kitweight::regular, kitColor(kScrGrey));
    noteLabel->setMaxLines(2);
    noteLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(noteLabel);
    if (noteText) *noteText = noteLabel;
    return row;
}

// ---- selector tile ----

ScrSelectorTile::ScrSelectorTile(const QString& label, Callback onTap, const QString& key,
                                 QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), 12, parent) {
    framework::setKey(this, key);
    auto* inner = new QWidget(this);
    auto* column = new QVBoxLayout(inner);
    // The right margin of 28 is kept free for the arrow that paintEvent draws there; a smaller one
    // would let a long value run under it.
    column->setContentsMargins(12, 7, 28, 8);
    column->setSpacing(1);
    column->addWidget(scrText(inner, label, 12, kitweight::regular, kitColor(kScrGrey)));
    value_ = scrText(inner, QString(), 14, kitweight::semibold, kitColor(kScrInk),
                     key + QStringLiteral("-value"));
    value_->setMaxLines(2);
    column->addWidget(value_);
    setChild(inner);
}

void ScrSelectorTile::setValue(const QString& value) {
    value_->setText(value);
}

// The label is the tile's only store of its value, so this returns whatever setValue last wrote.
QString ScrSelectorTile::value() const {
    return value_->text();
}

// Draws the frame and the arrow; the two texts are child widgets on top. The arrow starts 28 from
// the right edge and is 20 wide, which leaves 8 beside it, and in a tile 50 high it starts at (50
// - 20) / 2 = 15.
void ScrSelectorTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pressTransform(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kitColor(kScrHairline), 1));
    p.setBrush(QColor(0xF6, 0xF7, 0xF5));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    scrIcon("expand_more", kitColor(kScrGrey), 20)
        .paint(&p, QRect(width() - 28, (height() - 20) / 2, 20, 20));
}

// ---- option sheet ----

framework::Future<std::optional<int>> detail::showScrOptionRows(
    QWidget* context, const QString& title, int current, const std::vector<QString>& titles,
    const std::vector<std::optional<QString>>& notes) {
    // Everything is captured by value, because the builder is handed on and may run when the
    // caller's arguments are gone.
    framework::ContentBuilder builder = [title, current, titles, notes](QWidget* parent) {
        std::vector<QWidget*> rows;
        auto* holder = new QWidget(parent);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            // A current index that matches no row, such as -1, simply leaves every row unmarked.
            const bool on = static_cast<int>(i) == current;
            auto* inner = new QWidget(holder);
            auto* line = new QHBoxLayout(inner);
            line->setContentsMargins(14, 12, 14, 12);
            line->setSpacing(10);
            auto* radio =
                on ? scrIconLabel(inner, "radio_button_checked", kitColor(kScrAccent), 22)
                   : scrIconLabel(inner, "radio_button_unchecked", kitColor(kScrGrey), 22);
            radio->setFixedSize(22, 22);
            line->addWidget(radio);
            auto* texts = new QVBoxLayout();
            texts->setSpacing(2);
            texts->addWidget(scrText(inner, titles[i], 15, kitweight::semibold, kitColor(kScrInk)));
            // Notes are read by the same index as titles, so the caller must pass one entry per
            // title and use nullopt for a row without a note.
            if (notes[i]) {
                texts->addWidget(
                    scrText(inner, *notes[i], 13, kitweight::regular, kitColor(kScrGrey)));
            }
            line->addLayout(texts, 1);
            // The style rule below names this object, so the border and background stay on the row
            // and do not spread to the labels inside it.
            inner->setObjectName(QStringLiteral("row"));
            inner->setAttribute(Qt::WA_StyledBackground);
            inner->setStyleSheet(
                on ? QStringLiteral("QWidget#row{border:1px solid #4F46E5;border-radius:12px;"
                                    "background:#EEF2FF;}")
                   : QStringLiteral("QWidget#row{border:1px solid #E0E3DE;border-radius:12px;"
                                    "background:white;}"));
            // Made without an action because the action needs the pointer to the finished row; it
            // is set just below.
            auto* row = new PressableCard(inner, nullptr, 12, holder);
            const int index = static_cast<int>(i);
            // The index travels as an int inside std::any and must match the type given to
            // showToolSheetFor at the end; another integer type would not be read back as int.
            row->setOnTap([row, index] { framework::closeModal(row, std::any(index)); });
            framework::setKey(row, QStringLiteral("scr-option-%1").arg(index));
            row->setProperty("selected", on);
            column->addWidget(row);
        }
        // All options go in as one holder, so the spacing between them is the holder's own 8 and
        // not that of the sheet's body.
        rows.push_back(holder);
        return makeToolSheetBody(parent, title, rows);
    };
    return showToolSheetFor<int>(context, std::move(builder), QStringLiteral("scr-option-sheet"));
}

std::vector<ScrOption<ScrInput>> scrInputOptions() {
    return {{ScrInput::pdf, QStringLiteral("PDF"), QStringLiteral("মৌজা ম্যাপের PDF")},
            {ScrInput::image, QStringLiteral("JPG / PNG"),
             QStringLiteral("স্ক্যান করা ছবি (TIFF-ও চলবে)")}};
}

std::vector<ScrOption<ScrOutput>> scrOutputOptions() {
    return {
        {ScrOutput::jpg, QStringLiteral("JPG"), QStringLiteral("সবচেয়ে বেশি চলে")},
        {ScrOutput::pngTransparent, QStringLiteral("PNG (Transparent)"),
         QStringLiteral("ব্যাকগ্রাউন্ড ছাড়া, শুধু লাইন")},
        {ScrOutput::pdf, QStringLiteral("PDF"), QStringLiteral("আসল কাগজের মাপে")},
        {ScrOutput::png, QStringLiteral("PNG"), QStringLiteral("লসলেস, সাদা ব্যাকগ্রাউন্ড")},
        {ScrOutput::tiff, QStringLiteral("TIFF"), QStringLiteral("লসলেস, CAD-এর জন্য উপযোগী")},
        {ScrOutput::tiffTransparent, QStringLiteral("TIFF (Transparent)"),
         QStringLiteral("ব্যাকগ্রাউন্ড ছাড়া হাই-কোয়ালিটি TIFF")},
    };
}

// ---- page selection sheet ----

namespace {

// A scroller as tall as the chips it holds at its width, up to `cap`: a short list stands whole
// without a scroll bar and a long one scrolls within the cap.
class CappedChipScroll : public QScrollArea {
  public:
    CappedChipScroll(int cap, QWidget* parent) : QScrollArea(parent), cap_(cap) {
        setMaximumHeight(cap);
    }

    // Tells the layout to ask heightForWidth, since the height depends on how many chips fit side
    // by side.
    bool hasHeightForWidth() const override { return true; }
    // Takes the wrapped height of the chips plus the frame, cut at the cap. With a cap of 320 and
    // no frame, chips needing 136 get 136, and chips needing 568 get 320 and scroll.
    int heightForWidth(int width) const override {
        const QWidget* held = widget();
        if (!held) return 0;
        const int frame = 2 * frameWidth();
        // A width smaller than the frame would turn negative here, so it is held at zero.
        const int inner = std::max(0, width - frame);
        const int content =
            held->hasHeightForWidth() ? held->heightForWidth(inner) : held->sizeHint().height();
        return std::min(cap_, content + frame);
    }
    QSize sizeHint() const override {
        const QSize base = QScrollArea::sizeHint();
        return {base.width(), heightForWidth(width() > 0 ? width() : base.width())};
    }
    // The minimum height equals the wanted one, so a crowded layout cannot squeeze the list below
    // the height worked out for its chips.
    QSize minimumSizeHint() const override {
        return {QScrollArea::minimumSizeHint().width(), sizeHint().height()};
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        // A new width may wrap the chips into another number of rows.
        const int wanted = heightForWidth(width());
        // A new layout pass is asked for only when the height is really different; once the two
        // agree the resizing comes to rest.
        if (wanted != height()) updateGeometry();
    }

  private:
    int cap_;
};

// Lets the user choose pages with one chip per page. chosen_ is the only record of the choice:
// every action changes it and then calls refresh(), which derives the count, the chips and the
// create button from it.
class PageSelectionContent : public QWidget {
  public:
    PageSelectionContent(ScrOutput output, int pageCount, int screenHeight, QWidget* parent)
        : QWidget(parent), pageCount_(pageCount) {
        // Filled before the create button is built, because createAction() gives no action for an
        // empty set and the button would then start out grey.
        for (int k = 1; k <= pageCount; ++k) chosen_.insert(k);
        const bool pdf = output == ScrOutput::pdf;
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* controls = new QWidget(this);
        auto* row = new QHBoxLayout(controls);
        row->setContentsMargins(0, 0, 0, 8);
        row->addWidget(textButton(
            QStringLiteral("সব বাছুন"), QStringLiteral("scr-pages-all"), [this] { setAll(true); },
            controls));
        row->addWidget(textButton(
            QStringLiteral("সব বাদ"), QStringLiteral("scr-pages-none"), [this] { setAll(false); },
            controls));
        row->addStretch(1);
        count_ = scrText(controls, QString(), 15, kitweight::semibold, kitColor(kScrInk),
                         QStringLiteral("scr-pages-count"));
        row->addWidget(count_);
        // The list may take 40 percent of the window's height but never less than 60: a window of
        // 800 allows 320, while one of 120 would give 48 and gets 60.
        auto* scroll = new CappedChipScroll(std::max(60, screenHeight * 40 / 100), this);
        framework::setKey(scroll, QStringLiteral("scr-pages-scroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* chipHolder = new QWidget(scroll);
        auto* wrap = new kit::WrapLayout(chipHolder, 8, 8, Qt::AlignLeft);
        for (int k = 1; k <= pageCount; ++k) {
            auto* chip = new OptionChip(QStringLiteral("পৃষ্ঠা ") + kitNumberText(k), nullptr, true,
                                        true, chipHolder);
            // The page number is captured by value, so each chip keeps its own k after the loop
            // has moved on.
            chip->setOnTap([this, k] { toggle(k); });
            framework::setKey(chip, QStringLiteral("scr-page-chip-%1").arg(k));
            wrap->addWidget(chip);
            chips_.push_back(chip);
        }
        scroll->setWidget(chipHolder);
        // Made with its action (every page starts chosen), so it opens in its own colour
        // rather than gliding in from the grey of a button that does nothing.
        create_ = new ToolPrimaryButton(
            pdf ? QStringLiteral("PDF তৈরি করুন") : QStringLiteral("ZIP তৈরি করুন"),
            scrIcon("download", Qt::white), createAction(), kitColor(kScrAccent), this);
        framework::setKey(create_, QStringLiteral("scr-pages-create"));
        scrMarkIcon(create_, "download");
        outer->addWidget(controls);
        outer->addWidget(scroll);
        outer->addSpacing(14);
        outer->addWidget(create_);
        // Has to come last, since it touches the count, all the chips and the create button.
        refresh();
    }

  private:
    void setAll(bool on) {
        chosen_.clear();
        if (on) {
            for (int k = 1; k <= pageCount_; ++k) chosen_.insert(k);
        }
        refresh();
    }
    void toggle(int k) {
        // erase returns 0 when the page was not in the set, and only then is it inserted, so one
        // call either removes or adds the page.
        if (!chosen_.erase(k)) chosen_.insert(k);
        refresh();
    }
    void refresh() {
        count_->setText(kitNumberText(static_cast<long long>(chosen_.size())) +
                        QStringLiteral("/") + kitNumberText(pageCount_));
        for (int k = 1; k <= pageCount_; ++k) {
            // Pages count from 1 and the chips from 0, so page k is at index k - 1.
            chips_[static_cast<std::size_t>(k - 1)]->setSelected(chosen_.count(k) > 0);
        }
        // Set anew each time because the last page may just have been removed or the first one
        // added, which switches the button between no action and an action.
        create_->setAction(createAction());
    }
    // Closes the sheet with the chosen pages in ascending order; none while nothing is chosen.
    ToolPrimaryButton::Callback createAction() {
        if (chosen_.empty()) return nullptr;
        return [this] {
            // The set is already sorted, so tapping page 5 and then page 2 still gives {2, 5}. The
            // set is read when the button is tapped, and the vector's type must match the one in
            // showScrPageSelectionSheet.
            std::vector<int> pages(chosen_.begin(), chosen_.end());
            framework::closeModal(this, std::any(pages));
        };
    }

    int pageCount_;
    std::set<int> chosen_;
    std::vector<OptionChip*> chips_;
    KitText* count_;
    ToolPrimaryButton* create_;
};

}  // namespace

// Asks which pages to convert, all of them chosen at first. The output kind only changes the
// wording here: one PDF, or a ZIP with the pages in the chosen format. The answer is empty when
// the sheet is closed without creating.
framework::Future<std::optional<std::vector<int>>> showScrPageSelectionSheet(QWidget* context,
                                                                             ScrOutput output,
                                                                             int pageCount) {
    const bool pdf = output == ScrOutput::pdf;
    const QString title = pdf ? QStringLiteral("সব পৃষ্ঠা PDF") : QStringLiteral("সব পৃষ্ঠা ZIP");
    const QString note = pdf ? QStringLiteral("বাছাই করা পৃষ্ঠাগুলো একটি PDF ফাইলে যাবে।")
                             : QStringLiteral("বাছাই করা পৃষ্ঠাগুলো ") +
                                   qs(std::string(dataOf(output).label)) +
                                   QStringLiteral(" হিসেবে একটি ZIP-এ যাবে।");
    // The sheet is built before it joins the window, so the screen's height is read here.
    const int screenHeight = context && context->window() ? context->window()->height() : 800;
    framework::ContentBuilder builder = [=](QWidget* parent) {
        auto* content = new PageSelectionContent(output, pageCount, screenHeight, parent);
        return makeToolSheetBody(parent, title, {content}, note);
    };
    return showToolSheetFor<std::vector<int>>(context, std::move(builder),
                                              QStringLiteral("scr-pages-sheet"));
}

// ---- colour sheet ----

const std::vector<std::uint32_t>& scrSwatchPalette() {
    // Built once on first use and kept for the whole program, so the returned reference stays
    // valid. It contains 0xFFFFFF and 0x111827, the colours the defaults button sets, so these
    // show as selected swatches.
    static const std::vector<std::uint32_t> kPalette{
        0xFFFFFF, 0xFFFDF5, 0xF1F5F9, 0x000000, 0x111827, 0x374151, 0x1E3A8A, 0x1D4ED8, 0x0F766E,
        0x15803D, 0xB91C1C, 0xC2410C, 0x7C3AED, 0x92400E, 0xCA8A04, 0xDB2777, 0x6B7280, 0x0E7490};
    return kPalette;
}

QString filterColourCode(const QString& typed) {
    static const QRegularExpression kNotHex(QStringLiteral("[^0-9a-fA-F]"));
    // The digits are converted first, because the pattern knows only ASCII and would delete
    // Bengali ones: "#১২৩abc" becomes "#123abc" and then "123abc".
    QString ascii = bengaliToAsciiDigits(typed);
    return ascii.remove(kNotHex);
}

namespace {

// Chooses a colour by swatch or by typed code. select() keeps the chosen value, the swatch marks
// and the sample in step, but leaves the code field alone: a swatch tap writes the field itself,
// and typing must not have its text rewritten by the colour it produces.
class ColourSheetContent : public QWidget {
  public:
    ColourSheetContent(std::uint32_t initial, QWidget* parent)
        : QWidget(parent), selected_(initial & 0xFFFFFFu) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* swatches = new QWidget(this);
        auto* wrap = new kit::WrapLayout(swatches, 10, 10, Qt::AlignLeft);
        for (std::uint32_t colour : scrSwatchPalette()) {
            auto* swatch = new ScrSwatch(colour, nullptr, swatches);
            swatch->setOnTap([this, colour] {
                select(colour);
                code_->setText(hex(colour));
                // setText does not raise textEdited, so the remembered code has to be updated by
                // hand; otherwise the next typed character would be compared with an old one.
                shownCode_ = code_->text();
            });
            wrap->addWidget(swatch);
            swatches_.emplace_back(colour, swatch);
        }
        outer->addWidget(swatches);
        outer->addSpacing(14);
        auto* codeRow = new QHBoxLayout();
        codeRow->setSpacing(10);
        auto* codeColumn = new QVBoxLayout();
        codeColumn->setSpacing(2);
        codeColumn->addWidget(
            scrText(this, QStringLiteral("রঙের কোড"), 12, kitweight::regular, kitColor(kScrGrey)));
        // The field's box holds its "#  " prefix before the typed digits.
        auto* fieldBox = new QFrame(this);
        fieldBox->setObjectName(QStringLiteral("scr-colour-code-box"));
        fieldBox->setStyleSheet(
            QStringLiteral("#scr-colour-code-box{background:white;border:1px solid %1;"
                           "border-radius:10px;}")
                .arg(kitColor(kScrHairline).name()));
        auto* fieldRow = new QHBoxLayout(fieldBox);
        fieldRow->setContentsMargins(12, 0, 8, 0);
        fieldRow->setSpacing(0);
        // The prefix is a label outside the input, so it cannot be edited and is never part of the
        // code.
        fieldRow->addWidget(
            scrText(fieldBox, QStringLiteral("#  "), 15, kitweight::semibold, kitColor(kScrSlate)),
            0, Qt::AlignVCenter);
        code_ = new QLineEdit(hex(selected_), fieldBox);
        shownCode_ = code_->text();
        code_->setFrame(false);
        code_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;}"));
        code_->setMinimumHeight(40);
        code_->setFont(kitFont(this, 15, kitweight::semibold));
        framework::setKey(code_, QStringLiteral("scr-colour-code"));
        // The six-digit limit applies after the filters, so that a pasted "#0f766e" keeps all
        // six of its digits; one more character typed into a full code is refused.
        QObject::connect(code_, &QLineEdit::textEdited, this, [this](const QString& typed) {
            QString filtered = filterColourCode(typed);
            if (filtered.size() > 6) {
                // With "0F766E" in the field, an "A" typed in the middle makes seven characters,
                // and the old code is put back whole; a plain cut would keep the new letter and
                // lose the last one. A longer paste such as "1234567890" is cut to "123456".
                filtered = shownCode_.size() == 6 && typed.size() == shownCode_.size() + 1
                               ? shownCode_
                               : filtered.left(6);
            }
            if (filtered != typed) {
                // setText sends the cursor to the end, so its place is saved first, limited to the
                // length of the shorter text. Without this, a rejected character in the middle
                // would throw the cursor to the end.
                const int cursor = std::min<int>(code_->cursorPosition(), filtered.size());
                code_->setText(filtered);
                code_->setCursorPosition(cursor);
            }
            shownCode_ = filtered;
            // An unfinished code changes nothing: with "0F7" in the field, the last full colour
            // stays selected and is what the OK button returns. The filter has left only hex
            // digits, so the conversion cannot fail.
            if (filtered.size() == 6) select(filtered.toUInt(nullptr, 16));
        });
        fieldRow->addWidget(code_, 1);
        codeColumn->addWidget(fieldBox);
        codeRow->addLayout(codeColumn, 1);
        sample_ = new ColourSample(this);
        framework::setKey(sample_, QStringLiteral("scr-colour-sample"));
        codeRow->addWidget(sample_);
        outer->addLayout(codeRow);
        outer->addSpacing(14);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(10);
        // Made without an action first, since the action needs the button's own pointer to close
        // the sheet it stands in.
        auto* cancel = new ToolSecondaryButton(QStringLiteral("বাতিল"), QIcon(), nullptr,
                                               kitColor(kScrSlate), this);
        // Closes with an empty value, so the caller receives no colour, unlike OK, which sends the
        // selected one.
        cancel->setOnTap([cancel] { framework::closeModal(cancel, std::any()); });
        framework::setKey(cancel, QStringLiteral("scr-colour-cancel"));
        // Made with its action, so it opens in its own colour rather than gliding from the
        // grey of a button that does nothing.
        auto* ok = new ToolPrimaryButton(
            QStringLiteral("ঠিক আছে"), QIcon(),
            [this] { framework::closeModal(this, std::any(selected_)); }, kitColor(kScrAccent),
            this);
        framework::setKey(ok, QStringLiteral("scr-colour-ok"));
        buttons->addWidget(cancel, 1);
        buttons->addWidget(ok, 1);
        outer->addLayout(buttons);
        // Marks the starting colour. It runs at the end because it needs the swatches and the
        // sample to exist.
        select(selected_);
    }

  private:
    static QString hex(std::uint32_t colour) {
        // Always six upper-case digits, so 0x0F766E is shown as "0F766E" and a swatch tap always
        // fills the field completely.
        return QStringLiteral("%1").arg(colour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    }
    void select(std::uint32_t colour) {
        selected_ = colour & 0xFFFFFFu;
        // A typed colour that is not in the palette matches no swatch, and then none is marked.
        for (auto& [value, swatch] : swatches_) swatch->setSelected(value == selected_);
        sample_->setColour(selected_);
        setProperty("selectedColour", static_cast<uint>(selected_));
    }

    std::uint32_t selected_;
    std::vector<std::pair<std::uint32_t, ScrSwatch*>> swatches_;
    QLineEdit* code_ = nullptr;
    // The code as the field last showed it.
    QString shownCode_;
    ColourSample* sample_ = nullptr;
};

}  // namespace

framework::Future<std::optional<std::uint32_t>> showScrColourSheet(QWidget* context,
                                                                   const QString& title,
                                                                   std::uint32_t initial) {
    // The key set inside is on the content and the one passed below is for the route, so the two
    // can be found separately.
    framework::ContentBuilder builder = [title, initial](QWidget* parent) {
        auto* content = new ColourSheetContent(initial, parent);
        framework::setKey(content, QStringLiteral("scr-colour-sheet"));
        return makeToolSheetBody(parent, title, {content});
    };
    return showToolSheetFor<std::uint32_t>(context, std::move(builder),
                                           QStringLiteral("scr-colour-route"));
}

// ---- format card, drop zone, file card ----

ScrFormatCard::ScrFormatCard(ScrScreen& screen, QWidget* parent) : ScrStateCard(screen, parent) {
    framework::setKey(this, QStringLiteral("scr-format-card"));
    content()->addWidget(makeScrCardHeader(this, "swap_horiz", QStringLiteral("Convert type"),
                                           QStringLiteral("প্রথমে ফরম্যাট নির্বাচন করুন"),
                                           kitNumberText(QStringLiteral("1"))));
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    // The tap only asks the state to open the choice. The tile does not change its own text; the
    // new value appears when refresh() runs.
    input_ = new ScrSelectorTile(
        QStringLiteral("ইনপুট"), [this] { screen_.chooseScrInput(); },
        QStringLiteral("scr-input-tile"), this);
    output_ = new ScrSelectorTile(
        QStringLiteral("আউটপুট"), [this] { screen_.chooseScrOutput(); },
        QStringLiteral("scr-output-tile"), this);
    row->addWidget(input_, 1);
    row->addSpacing(6);
    auto* arrow = scrIconLabel(this, "arrow_forward", kitColor(kScrGrey), 18);
    row->addWidget(arrow);
    row->addSpacing(6);
    row->addWidget(output_, 1);
    content()->addLayout(row);
}

void ScrFormatCard::refresh() {
    input_->setValue(qs(std::string(dataOf(screen_.inputKind()).label)));
    output_->setValue(qs(std::string(dataOf(screen_.recipe().output).label)));
}

// The large button shown for choosing a file. It is made without an action and without a title or
// icon, all of which come from refresh(), so it does nothing until the first refresh.
ScrDropZone::ScrDropZone(ScrScreen& screen, QWidget* parent)
    : PressableCard(nullptr, nullptr, 18, parent), screen_(screen) {
    framework::setKey(this, QStringLiteral("scr-drop-zone"));
    auto* inner = new QWidget(this);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(14, 16, 14, 16);
    row->setSpacing(12);
    badge_ = new QLabel(inner);
    framework::setKey(badge_, QStringLiteral("scr-drop-badge"));
    badge_->setFixedSize(58, 52);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setStyleSheet(QStringLiteral("background:white;border-radius:14px;"));
    row->addWidget(badge_);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    title_ = scrText(inner, QString(), 15, kitweight::semibold, kitColor(kScrInk),
                     QStringLiteral("scr-drop-title"));
    column->addWidget(title_);
    column->addWidget(scrText(inner, QStringLiteral("ট্যাপ করে ফাইলটি বেছে নিন"), 13,
                              kitweight::regular, kitColor(kScrGrey)));
    column->addWidget(scrText(inner, QStringLiteral("সব প্রসেসিং আপনার ডিভাইসেই হবে"), 12,
                              kitweight::regular, kitColor(kScrGreen)));
    row->addLayout(column, 1);
    // As tall as its text needs and centred in the row, its ends rounded by half its height: a
    // label left to the row's stretch became a tall box with small corners.
    constexpr int kPillHeight = 32;
    auto* pill = scrPill(inner, QStringLiteral("ফাইল নিন"), 13, kitweight::semibold, Qt::white,
                         QStringLiteral("background:#4F46E5;border-radius:%1px;padding:0 14px;")
                             .arg(kPillHeight / 2),
                         QStringLiteral("scr-drop-pill"));
    pill->setFixedHeight(kPillHeight);
    row->addWidget(pill, 0, Qt::AlignVCenter);
    setChild(inner);
}

void ScrDropZone::refresh() {
    // The icon and the title both follow the chosen input kind, so they have to be renewed
    // whenever that kind changes.
    const char* icon = screen_.inputKind() == ScrInput::pdf ? "picture_as_pdf" : "image";
    badge_->setPixmap(scrIcon(icon, kitColor(kScrAccent), 28).pixmap(28, 28));
    scrMarkIcon(badge_, icon);
    title_->setText(screen_.inputKind() == ScrInput::pdf
                        ? QStringLiteral("PDF ফাইল নির্বাচন করুন")
                        : QStringLiteral("JPG বা PNG ফাইল নির্বাচন করুন"));
    // While the screen is busy the action is taken away, so a second file cannot be chosen in the
    // middle of a running job; the refresh after it gives the action back.
    if (screen_.busy()) {
        setOnTap(nullptr);
    } else {
        setOnTap([this] { screen_.pickScrubFile(); });
    }
}

void ScrDropZone::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pressTransform(p);
    p.setRenderHint(QPainter::Antialiasing);
    // Border and fill are see-through tints of the accent, so the colour behind the zone shows
    // through.
    p.setPen(QPen(withOpacity(kitColor(kScrAccent), 0.45), 1.2));
    p.setBrush(withOpacity(kitColor(kScrAccent), 0.06));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

// Shows the picked file with two actions, choosing another file and starting over. Both buttons
// are made without an action and receive it in refresh(), depending on whether the screen is busy.
ScrFileCard::ScrFileCard(ScrScreen& screen, QWidget* parent)
    : ScrStateCard(screen, parent, QMargins(12, 8, 8, 8)) {
    framework::setKey(this, QStringLiteral("scr-file-card"));
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    auto* check = scrIconLabel(this, "check_circle", kitColor(kScrGreen), 24);
    row->addWidget(check);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    name_ = scrText(this, QString(), 14, kitweight::semibold, kitColor(kScrInk),
                    QStringLiteral("scr-file-name"));
    name_->setMaxLines(2);
    meta_ = scrText(this, QString(), 12, kitweight::regular, kitColor(kScrGrey),
                    QStringLiteral("scr-file-meta"));
    column->addWidget(name_);
    column->addWidget(meta_);
    row->addLayout(column, 1);
    change_ =
        textButton(QStringLiteral("পরিবর্তন"), QStringLiteral("scr-file-change"), nullptr, this);
    row->addWidget(change_);
    content()->addLayout(row);
    content()->addSpacing(5);
    content()->addWidget(hairlineDivider(this));
    content()->addSpacing(4);
    auto* resetInner = new QWidget(this);
    auto* resetRow = new QHBoxLayout(resetInner);
    resetRow->setContentsMargins(0, 6, 0, 6);
    resetRow->setSpacing(10);
    auto* restart = scrIconLabel(resetInner, "restart_alt", kitColor(kScrGrey), 20);
    resetRow->addWidget(restart);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(scrText(resetInner, QStringLiteral("নতুন করে শুরু করুন"), 14, kitweight::semibold,
                             kitColor(kScrInk)));
    texts->addWidget(scrText(resetInner, QStringLiteral("বর্তমান কাজ রিসেট হবে"), 12,
                             kitweight::regular, kitColor(kScrGrey)));
    resetRow->addLayout(texts, 1);
    reset_ = new PressableCard(resetInner, nullptr, 10, this);
    framework::setKey(reset_, QStringLiteral("scr-new-job"));
    content()->addWidget(reset_);
}

void ScrFileCard::refresh() {
    const auto& name = screen_.pickedFileName();
    name_->setText(name ? qs(*name) : QString());
    // The bytes may be missing, in which case the size is shown as zero; the name is handled the
    // same way and falls back to an empty text.
    const auto bytes = screen_.pickedFileBytes();
    const auto size = bytes ? static_cast<long long>(bytes->size()) : 0LL;
    std::string extension;
    if (name) {
        // fileExtensionOf takes a picked file, so one is made that carries only the name; the
        // contents are not needed to find the extension.
        storage::PickedFile probe;
        probe.name = *name;
        extension = storage::fileExtensionOf(probe);
    }
    // Only "pdf" is named as such; every other extension is shown as an image.
    meta_->setText(qs(formatFileSize(size)) + QStringLiteral(" · ") +
                   (extension == "pdf" ? QStringLiteral("PDF") : QStringLiteral("Image")));
    // Both actions would replace the current job, so neither is available while work is running.
    if (screen_.busy()) {
        change_->setOnTap(nullptr);
        reset_->setOnTap(nullptr);
    } else {
        change_->setOnTap([this] { screen_.pickScrubFile(); });
        reset_->setOnTap([this] { screen_.startNewScrubJob(true); });
    }
}

// ---- pages card ----

ScrPagesCard::ScrPagesCard(ScrScreen& screen, QWidget* parent) : ScrStateCard(screen, parent) {
    framework::setKey(this, QStringLiteral("scr-pages-card"));
    // This header has no step number, hence the nullopt. Its note shows the page count, which is
    // not known yet, so the label is kept in note_ for refresh().
    content()->addWidget(makeScrCardHeader(this, "copy_all", QStringLiteral("PDF পৃষ্ঠা"), QString(),
                                           std::nullopt, &note_));
    framework::setKey(note_, QStringLiteral("scr-pages-note"));
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    // The current page is read when the button is tapped, so the button needs no refresh of its
    // own. The card does not limit the number: on page 1 this asks for page 0.
    auto* previous = new ToolIconButton(
        scrIcon("chevron_left", kitColor(kScrInk)),
        [this] { screen_.goToScrubPage(screen_.page() - 1); }, QStringLiteral("আগের পৃষ্ঠা"),
        std::nullopt, this);
    framework::setKey(previous, QStringLiteral("scr-page-prev"));
    scrMarkIcon(previous, "chevron_left");
    tile_ = new ScrSelectorTile(
        QStringLiteral("প্রিভিউ"), [this] { screen_.chooseScrubPage(); },
        QStringLiteral("scr-page-tile"), this);
    auto* next = new ToolIconButton(
        scrIcon("chevron_right", kitColor(kScrInk)),
        [this] { screen_.goToScrubPage(screen_.page() + 1); }, QStringLiteral("পরের পৃষ্ঠা"),
        std::nullopt, this);
    framework::setKey(next, QStringLiteral("scr-page-next"));
    scrMarkIcon(next, "chevron_right");
    // The back button stands against the tile; 8 of space part the tile from the next button.
    row->addWidget(previous);
    row->addWidget(tile_, 1);
    row->addSpacing(8);
    row->addWidget(next);
    content()->addLayout(row);
}

void ScrPagesCard::refresh() {
    note_->setText(kitNumberText(screen_.pageCount()) + QStringLiteral(" পৃষ্ঠা"));
    tile_->setValue(QStringLiteral("পৃষ্ঠা ") + kitNumberText(screen_.page()));
}

// ---- slider, colour field ----

ScrSliderRow::ScrSliderRow(const QString& title, int minimum, int maximum, const QString& minLabel,
                           const QString& maxLabel, const QString& key, QWidget* parent)
    : QWidget(parent) {
    // A titled slider with its value in a pill. The title row's pill and the slider get keys
    // derived from the row's key, so "scr-strength" also gives "scr-strength-value" and
    // "scr-strength-slider".
    framework::setKey(this, key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(scrText(this, title, 14, kitweight::semibold, kitColor(kScrInk)), 1);
    pill_ = scrPill(this, QString(), 13, kitweight::semibold, kitColor(kScrAccent),
                    QStringLiteral("background:#EEF2FF;border-radius:10px;padding:2px 8px;"),
                    key + QStringLiteral("-value"));
    titleRow->addWidget(pill_);
    column->addLayout(titleRow);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(minimum, maximum);
    slider_->setSingleStep(1);
    // Qt's default page step is 10, so without this the page keys would skip over values.
    slider_->setPageStep(1);
    // The track and handle in the screen's accent, the track beyond the value a pale tint of it.
    slider_->setStyleSheet(QStringLiteral(
        "QSlider{min-height:24px;}"
        "QSlider::groove:horizontal{height:4px;background:rgba(79,70,229,61);border-radius:2px;}"
        "QSlider::sub-page:horizontal{height:4px;background:#4F46E5;border-radius:2px;}"
        "QSlider::handle:horizontal{width:18px;height:18px;margin:-7px 0;border-radius:9px;"
        "background:#4F46E5;}"));
    framework::setKey(slider_, key + QStringLiteral("-slider"));
    column->addWidget(slider_);
    auto* ends = new QHBoxLayout();
    ends->addWidget(scrText(this, minLabel, 12, kitweight::regular, kitColor(kScrGrey)));
    ends->addStretch(1);
    ends->addWidget(scrText(this, maxLabel, 12, kitweight::regular, kitColor(kScrGrey)));
    column->addLayout(ends);
    // Raised when the handle is grabbed, before the drag changes any value, so a listener can
    // still save the state as it was.
    QObject::connect(slider_, &QSlider::sliderPressed, this, [this] {
        if (onDragStart) onDragStart();
    });
    QObject::connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // valueChanged is also raised by setValue in code. Without this check every refresh would
        // come back as an edit of the recipe.
        if (refreshing_) return;
        pill_->setText(kitNumberText(value));
        // The second argument is true during a drag and false for a change by keyboard.
        // ScrOutputCard uses it to decide whether the change is recorded on its own.
        if (onChange) onChange(value, slider_->isSliderDown());
    });
}

void ScrSliderRow::setValue(int value) {
    refreshing_ = true;
    // A slider that is being dragged is left where the user holds it, since a refresh with a
    // slightly older value would pull the handle back. The pill is updated in either case.
    if (!slider_->isSliderDown()) slider_->setValue(value);
    refreshing_ = false;
    pill_->setText(kitNumberText(value));
}

ScrColourField::ScrColourField(const QString& label, const QString& key, QWidget* parent)
    : PressableCard(nullptr, nullptr, 10, parent), label_(label) {
    framework::setKey(this, key);
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOnTap([this] {
        // The sheet's answer can arrive after this field has been destroyed. The weak pointer
        // expires with the field, and the continuation checks it before it touches any member.
        const std::weak_ptr<bool> alive = alive_;
        showScrColourSheet(this, label_, colour_)
            .then([this, alive](const std::optional<std::uint32_t>& picked) {
                auto flag = alive.lock();
                // Nothing happens when the field is gone, when the sheet was closed without a
                // colour, or when nobody listens. The field does not recolour itself here; it
                // waits for setColour.
                if (!flag || !picked || !onPicked) return;
                onPicked(*picked);
            });
    });
}

void ScrColourField::setColour(std::uint32_t colour) {
    colour_ = colour & 0xFFFFFFu;
    setProperty("colour", static_cast<uint>(colour_));
    update();
}

void ScrColourField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pressTransform(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kitColor(kScrHairline), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // In a field 150 wide and 44 high the sample starts at x 117 and y 9. The text then gets 117 -
    // 14 = 103 from x 9, ending at 112, which leaves 5 before the sample.
    const QRectF sample(width() - 9 - 24, (height() - 26) / 2.0, 24, 26);
    p.setBrush(rgbColour(colour_));
    p.drawRoundedRect(sample, 6, 6);
    p.setPen(kitColor(kScrInk));
    const QFont font = kitFont(this, 12);
    p.setFont(font);
    // At most two lines, the second cut with an ellipsis, centred in the field's height.
    const double textWidth = sample.left() - 14;
    const kit::ElidedLines shown = kit::elidedLines(label_, font, textWidth, 2);
    const double step = QFontMetricsF(font, this).lineSpacing();
    // Centres the lines as a block: two lines of 16 in a height of 44 start at (44 - 32) / 2 = 6,
    // a single one at 14.
    double top = (height() - step * shown.lines.size()) / 2;
    for (const QString& line : shown.lines) {
        p.drawText(QRectF(9, top, textWidth, step), Qt::AlignVCenter | Qt::AlignLeft, line);
        top += step;
    }
}

// ---- output card ----

ScrOutputCard::ScrOutputCard(ScrScreen& screen, QWidget* parent) : ScrStateCard(screen, parent) {
    framework::setKey(this, QStringLiteral("scr-output-card"));
    content()->addWidget(makeScrCardHeader(this, "tune", QStringLiteral("আউটপুট মান"),
                                           QStringLiteral("CAD উপযোগী DPI")));
    // Stays empty here. The choice of DPI values depends on the kind of source, so refresh() has
    // the chips made by rebuildChips().
    chipRow_ = new QHBoxLayout();
    chipRow_->setSpacing(8);
    content()->addLayout(chipRow_);
    sizeNote_ = scrText(this, QString(), 13, kitweight::regular, kitColor(kScrGrey),
                        QStringLiteral("scr-size-note"));
    sizeNote_->setContentsMargins(0, 8, 0, 0);
    content()->addWidget(sizeNote_);

    // The transparency box.
    transparency_ = new QWidget(this);
    // The tint is selected by a property of the box alone, so that it neither reaches the box's
    // children nor depends on the key the box is found by.
    transparency_->setProperty("scrBox", QStringLiteral("transparency"));
    // Has Qt paint the style sheet's background on this widget.
    transparency_->setAttribute(Qt::WA_StyledBackground);
    transparency_->setStyleSheet(
        QStringLiteral("QWidget[scrBox=\"transparency\"]{background:#F5F3FF;border-radius:14px;}"));
    framework::setKey(transparency_, QStringLiteral("scr-transparency"));
    auto* box = new QVBoxLayout(transparency_);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(6);
    auto* boxHeader = new QHBoxLayout();
    auto* sparkle = new QLabel(transparency_);
    sparkle->setFixedSize(30, 30);
    sparkle->setAlignment(Qt::AlignCenter);
    sparkle->setStyleSheet(QStringLiteral("background:#4F46E5;border-radius:8px;"));
    sparkle->setPixmap(scrIcon("auto_awesome", Qt::white, 18).pixmap(18, 18));
    scrMarkIcon(sparkle, "auto_awesome");
    boxHeader->addWidget(sparkle);
    auto* boxTitles = new QVBoxLayout();
    boxTitles->setSpacing(1);
    boxTitles->addWidget(scrText(transparency_, QStringLiteral("Transparent Background"), 14,
                                 kitweight::semibold, kitColor(kScrInk)));
    transparencyKind_ = scrText(transparency_, QString(), 12, kitweight::regular,
                                kitColor(kScrSlate), QStringLiteral("scr-transparency-kind"));
    boxTitles->addWidget(transparencyKind_);
    boxHeader->addLayout(boxTitles, 1);
    box->addLayout(boxHeader);
    strength_ = new ScrSliderRow(QStringLiteral("ব্যাকগ্রাউন্ড পরিষ্কারের মাত্রা"),
                                 mapfolders::kScrStrengthMin, mapfolders::kScrStrengthMax,
                                 QStringLiteral("সূক্ষ্ম"), QStringLiteral("বেশি পরিষ্কার"),
                                 QStringLiteral("scr-strength"), transparency_);
    // The recipe is recorded once when the drag begins, and the changes during the drag are
    // applied unrecorded. A drag through thirty values therefore leaves one record instead of
    // thirty.
    strength_->onDragStart = [this] { screen_.recordRecipe(); };
    strength_->onChange = [this](int value, bool dragging) {
        // A keyboard step has no drag start before it, so it is recorded here. The delay passed on
        // is the one the state defines for slider changes, which come in quick succession.
        apply([value](auto& c) { c.strength = value; }, !dragging,
              ScrScreen::kSliderPreviewDelayMs);
    };
    box->addWidget(strength_);
    auto* lineRow = new QHBoxLayout();
    lineRow->setSpacing(8);
    lineColour_ =
        new ScrColourField(QStringLiteral("লাইন/ম্যাপ রং"),
                           QStringLiteral("scr-colour-transparentForeground"), transparency_);
    // Choosing a line colour also switches off keeping the original colours, as the two exclude
    // each other. Both go into one edit, so they are recorded and undone together.
    lineColour_->onPicked = [this](std::uint32_t colour) {
        apply([colour](auto& c) {
            c.transparentForeground = colour;
            c.keepColors = false;
        });
    };
    lineRow->addWidget(lineColour_, 1);
    auto* keepInner = new QWidget(transparency_);
    auto* keepRow = new QHBoxLayout(keepInner);
    keepRow->setContentsMargins(6, 0, 6, 0);
    keepCheck_ = new QCheckBox(keepInner);
    framework::setKey(keepCheck_, QStringLiteral("scr-keep-colors-check"));
    // clicked is raised by the user only, while toggled would also be raised by setChecked in
    // refresh() and turn every refresh into an edit.
    QObject::connect(keepCheck_, &QCheckBox::clicked, this,
                     [this](bool on) { apply([on](auto& c) { c.keepColors = on; }); });
    keepRow->addWidget(keepCheck_);
    auto* keepText =
        scrText(keepInner, QStringLiteral("মূল রং রাখুন"), 12, kitweight::regular, kitColor(kScrInk));
    keepText->setMaxLines(2);
    keepText->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    keepRow->addWidget(keepText, 1);
    auto* keepTile = new PressableCard(keepInner, nullptr, 10, transparency_);
    keepTile->setFixedHeight(44);
    // Makes the whole tile act as the check box. It reads the recipe at the moment of the tap and
    // sets the opposite, so it cannot work from an outdated check mark.
    keepTile->setOnTap([this] {
        const bool keep = screen_.recipe().keepColors;
        apply([keep](auto& c) { c.keepColors = !keep; });
    });
    framework::setKey(keepTile, QStringLiteral("scr-keep-colors"));
    lineRow->addWidget(keepTile, 1);
    box->addLayout(lineRow);
    auto* transparencyHolder = new QVBoxLayout();
    transparencyHolder->setContentsMargins(0, 12, 0, 0);
    transparencyHolder->addWidget(transparency_);
    content()->addLayout(transparencyHolder);

    content()->addSpacing(12);
    content()->addWidget(hairlineDivider(this));
    content()->addSpacing(10);

    // The cleaning row and its controls.
    auto* cleanRow = new QHBoxLayout();
    cleanRow->setSpacing(10);
    auto* wand = new QLabel(this);
    wand->setFixedSize(34, 34);
    wand->setAlignment(Qt::AlignCenter);
    wand->setStyleSheet(QStringLiteral("background:#EEF2FF;border-radius:10px;"));
    wand->setPixmap(scrIcon("auto_fix_high", kitColor(kScrAccent), 18).pixmap(18, 18));
    scrMarkIcon(wand, "auto_fix_high");
    cleanRow->addWidget(wand);
    auto* cleanTitles = new QVBoxLayout();
    cleanTitles->setSpacing(1);
    cleanTitles->addWidget(scrText(this, QStringLiteral("ম্যাপ পরিষ্কার করুন"), 14,
                                   kitweight::semibold, kitColor(kScrInk)));
    cleanTitles->addWidget(scrText(this, QStringLiteral("লাইন ও ব্যাকগ্রাউন্ড উন্নত করুন"), 12,
                                   kitweight::regular, kitColor(kScrGrey)));
    cleanRow->addLayout(cleanTitles, 1);
    // The switch starts as off only until the first refresh(), which sets it from the recipe and
    // shows or hides the controls below to match.
    cleanSwitch_ = new KitSwitch(
        false, [this](bool on) { apply([on](auto& c) { c.clean = on; }); }, this);
    framework::setKey(cleanSwitch_, QStringLiteral("scr-clean"));
    cleanRow->addWidget(cleanSwitch_);
    content()->addLayout(cleanRow);

    // These controls stand in a widget of their own so that refresh() can hide them all with one
    // call when cleaning is off.
    cleanControls_ = new QWidget(this);
    framework::setKey(cleanControls_, QStringLiteral("scr-clean-controls"));
    auto* cleanColumn = new QVBoxLayout(cleanControls_);
    cleanColumn->setContentsMargins(0, 0, 0, 0);
    cleanColumn->setSpacing(8);
    threshold_ =
        new ScrSliderRow(QStringLiteral("লাইনের গাঢ়ত্ব"), mapfolders::kScrThresholdMin,
                         mapfolders::kScrThresholdMax, QStringLiteral("স্বাভাবিক"),
                         QStringLiteral("গাঢ়"), QStringLiteral("scr-threshold"), cleanControls_);
    // Recorded in the same way as the strength slider: once at the start of a drag, or per step
    // from the keyboard.
    threshold_->onDragStart = [this] { screen_.recordRecipe(); };
    threshold_->onChange = [this](int value, bool dragging) {
        apply([value](auto& c) { c.threshold = value; }, !dragging,
              ScrScreen::kSliderPreviewDelayMs);
    };
    cleanColumn->addWidget(threshold_);
    auto* colours = new QHBoxLayout();
    colours->setSpacing(8);
    background_ = new ScrColourField(QStringLiteral("ব্যাকগ্রাউন্ড"),
                                     QStringLiteral("scr-colour-background"), cleanControls_);
    background_->onPicked = [this](std::uint32_t colour) {
        apply([colour](auto& c) { c.background = colour; });
    };
    foreground_ = new ScrColourField(QStringLiteral("ম্যাপ/লাইন"),
                                     QStringLiteral("scr-colour-foreground"), cleanControls_);
    foreground_->onPicked = [this](std::uint32_t colour) {
        apply([colour](auto& c) { c.foreground = colour; });
    };
    colours->addWidget(background_, 1);
    colours->addWidget(foreground_, 1);
    cleanColumn->addLayout(colours);
    cleanColumn->addWidget(textButton(
        QStringLiteral("ডিফল্ট"), QStringLiteral("scr-defaults"),
        [this] {
            // Resets the two cleaning colours and the threshold in one edit, so one undo brings
            // all three back. The DPI, the strength, the transparency settings and the cleaning
            // switch itself are left alone.
            apply([](auto& c) {
                c.background = 0xFFFFFF;
                c.foreground = 0x111827;
                c.threshold = 128;
            });
        },
        cleanControls_, kitColor(kScrAccent), "restore"));
    content()->addWidget(cleanControls_);
}

// The single way from this card's controls to the recipe. It starts from the state's present
// recipe, so an edit that sets one field leaves the others as they are, and it changes no widget:
// those follow in refresh().
void ScrOutputCard::apply(const std::function<void(mapfolders::ScrRecipeChanges&)>& edit,
                          bool record, int delayMs) {
    screen_.applyRecipe(changedRecipe(screen_.recipe(), edit), record, delayMs);
}

void ScrOutputCard::rebuildChips(const std::vector<int>& values) {
    // refresh() calls this every time. Keeping the chips while the values are the same preserves
    // their running colour change and avoids deleting a chip whose tap caused the refresh.
    if (values == chipValues_) return;
    // Deleting a widget also takes it out of its layout, so the row needs no clearing of its own.
    for (PressableCard* chip : chips_) delete chip;
    chips_.clear();
    chipValues_ = values;
    for (int value : values) {
        // Every value other than 0 must have an entry here, because at() throws for a missing one;
        // a new DPI choice needs its second line added too.
        static const std::map<int, QString> kSecond{{150, QStringLiteral("সাধারণ")},
                                                    {300, QStringLiteral("স্ট্যান্ডার্ড")},
                                                    {400, QStringLiteral("সর্বোচ্চ")},
                                                    {600, QStringLiteral("অতি উচ্চ")}};
        // The DPI values are written as the file formats and CAD programs write them.
        const QString main = value == 0 ? QStringLiteral("মূল") : QString::number(value);
        // The value 0 means the image's own DPI. Its second line is left empty because it depends
        // on the open file, and refresh() fills it in.
        const QString second = value == 0 ? QString() : kSecond.at(value);
        auto* chip = new ScrDpiChip(main, second, nullptr, this);
        chip->setOnTap([this, value] { apply([value](auto& c) { c.dpi = value; }); });
        framework::setKey(chip, QStringLiteral("scr-dpi-%1").arg(value));
        chipRow_->addWidget(chip, 1);
        chips_.push_back(chip);
    }
}

void ScrOutputCard::refresh() {
    const ScrRecipe& recipe = screen_.recipe();
    const bool image = screen_.sourceIsImage();
    // An image can keep its own DPI, so its list starts with 0; a PDF has no such choice and goes
    // up to 600 instead.
    rebuildChips(image ? std::vector<int>{0, 150, 300, 400} : std::vector<int>{150, 300, 400, 600});
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        // The cast holds because rebuildChips() puts nothing but ScrDpiChip objects into chips_.
        auto* chip = static_cast<ScrDpiChip*>(chips_[i]);
        chip->setSelected(chipValues_[i] == recipe.dpi);
        if (chipValues_[i] == 0) {
            QString own = QStringLiteral("অজানা");
            const ScrPreviewPtr& job = screen_.job();
            if (job && job->source()) {
                // A missing DPI, or one of zero or less, leaves the text for "unknown" in place. A
                // reported 299.6 is shown rounded as 300 DPI.
                if (const auto dpi = job->source()->reportedDpi(); dpi && *dpi > 0) {
                    own = kitNumberText(std::llround(*dpi)) + QStringLiteral(" DPI");
                }
            }
            chip->setSecond(own);
        }
    }
    const auto plan = screen_.plan();
    // Without a plan there is no size to tell, so the note is hidden instead of being left with
    // the numbers of an earlier file.
    sizeNote_->setVisible(plan.has_value());
    if (plan) {
        // Pixel counts stay in Latin digits, as image programs report them; the paper size
        // is a measure and follows the digits of the rest of the screen.
        const QString w = qs(formatGroupedInt(plan->width));
        const QString h = qs(formatGroupedInt(plan->height));
        // For an image the pixels stay as they are and the DPI is only written into the file, so
        // the note speaks of pixels alone. For a PDF the DPI decides the pixel size, so the paper
        // size is given as well.
        if (image) {
            sizeNote_->setText(QStringLiteral("ছবির পিক্সেল অপরিবর্তিত থাকবে (") + w +
                               QStringLiteral(" × ") + h +
                               QStringLiteral(" px); শুধু DPI তথ্য লেখা হবে।"));
        } else {
            // Pixels divided by DPI give inches: 3508 pixels at 300 DPI are shown as 11.69.
            const auto inches = [&](int pixels) {
                return kitNumberText(QString::number(pixels / plan->dpi, 'f', 2));
            };
            sizeNote_->setText(QStringLiteral("আউটপুট ") + w + QStringLiteral(" × ") + h +
                               QStringLiteral(" px · কাগজের মাপ ") + inches(plan->width) +
                               QStringLiteral(" × ") + inches(plan->height) +
                               QStringLiteral(" ইঞ্চি"));
        }
    }
    const bool transparent = mapfolders::isTransparentOutput(recipe.output);
    // The box is only hidden, and its controls are still updated below, so they are right at once
    // when a transparent output is chosen.
    transparency_->setVisible(transparent);
    transparencyKind_->setText((recipe.output == ScrOutput::tiffTransparent
                                    ? QStringLiteral("TIFF")
                                    : QStringLiteral("PNG")) +
                               QStringLiteral("-এর মাপ ও নির্বাচিত DPI অপরিবর্তিত থাকবে"));
    strength_->setValue(recipe.strength);
    lineColour_->setColour(recipe.transparentForeground);
    keepCheck_->setChecked(recipe.keepColors);
    cleanSwitch_->setOn(recipe.clean);
    // Hiding the controls loses nothing: their values live in the recipe and are written back on
    // each refresh.
    cleanControls_->setVisible(recipe.clean);
    threshold_->setValue(recipe.threshold);
    background_->setColour(recipe.background);
    foreground_->setColour(recipe.foreground);
}

}  // namespace quillmark::mapscrubber
