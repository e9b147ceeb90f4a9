/*
 * Edits a RichDocument in place through a column of plain-text fields, where index i names the
 * same block in the document and in the row, field and marker vectors. Typing goes from a field
 * into its block and then to the caller's callback; a toolbar click changes the selected block,
 * restyles the rows and then calls the same callback. Adding or removing a block, or switching to
 * another document, deletes the rows and builds new ones from the blocks. The selection follows
 * keyboard focus through an event filter, and one toolbar, built on first use, moves into the
 * selected row.
 */
#include "memo/memo_terms_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "memo/memo_editor_widgets.h"
#include "memo/memo_qt_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"

namespace quillmark {

namespace {

// The leading FF is the alpha byte. QColor::fromRgba() reads it, so a value written without it
// would come out fully transparent.
constexpr QRgb kAccent = 0xFF4F46E5;
constexpr QRgb kDark = 0xFF0F1B2D;

QColor toQColor(const MemoColour& c) {
    return QColor(c.red, c.green, c.blue);
}

// Splits a 0xRRGGBB value into its bytes: 0x0F766E gives red 15, green 118 and blue 110. Bits
// above the lower 24 are masked away.
MemoColour hex(unsigned value) {
    return MemoColour{static_cast<std::uint8_t>((value >> 16) & 0xFF),
                      static_cast<std::uint8_t>((value >> 8) & 0xFF),
                      static_cast<std::uint8_t>(value & 0xFF)};
}

// Formatting is stored on spans, so a loop over a block without spans would store nothing. The
// empty span gives the chosen style a place to stay until text is typed.
void ensureSpan(RichBlock& block) {
    if (block.spans.empty()) block.spans.push_back(RichSpan());
}

// Returns a reference into the span, so one switch serves both reading and writing a flag. The
// reference is valid as long as the span stays where it is.
bool& flagRef(RichSpan& span, RichFlag flag) {
    switch (flag) {
        case RichFlag::bold:
            return span.bold;
        case RichFlag::italic:
            return span.italic;
        case RichFlag::underline:
            return span.underline;
        // Strike leaves the switch and uses the final return, which gives the function a return on
        // every path.
        case RichFlag::strike:
            break;
    }
    return span.strike;
}

// A position in this table is also the number in the chip's key and the value its click handler
// captures. buildToolbar() and refreshToolbar() both walk it, so a new type needs an entry here
// and nothing else in those loops.
const RichBlockType kTypes[] = {RichBlockType::paragraph, RichBlockType::h2,
                                RichBlockType::h3,        RichBlockType::h4,
                                RichBlockType::bullet,    RichBlockType::numbered};
// Must keep the length and order of kAlignIcons, because the toolbar code reads both tables with
// the same index.
const RichAlign kAligns[] = {RichAlign::left, RichAlign::center, RichAlign::right,
                             RichAlign::justify};
// The icon-font glyphs of the style toggles (bold, italic, underline, strike) and of the four
// alignments, in the order of their buttons.
const char* const kFlagIcons[] = {"format_bold", "format_italic", "format_underlined",
                                  "format_strikethrough"};
const char* const kAlignIcons[] = {"format_align_left", "format_align_center", "format_align_right",
                                   "format_align_justify"};

// A toolbar glyph: white on the dark fill of an active button, dark otherwise.
QIcon toolIcon(const char* name, bool active) {
    // This QColor constructor ignores the alpha byte and gives an opaque colour, so six digits are
    // enough here, unlike with fromRgba().
    return namedFontIcon(name, active ? QColor(Qt::white) : QColor(0x0F1B2D), 20);
}

bool isHeading(RichBlockType type) {
    return type == RichBlockType::h2 || type == RichBlockType::h3 || type == RichBlockType::h4;
}

// A block's row: a light grey rounded box, outlined 1.5 px in the accent while its block is
// selected (a style sheet border would round the width to whole pixels).
class BlockRow : public QWidget {
  public:
    explicit BlockRow(QWidget* parent) : QWidget(parent) {}
    void setSelected(bool selected) {
        // refresh() calls this for every row, so the early return limits repainting to the rows
        // whose state really changes.
        if (selected == selected_) return;
        selected_ = selected;
        update();
    }
    bool selected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr double kBorder = 1.5;
        // A pen is centred on the path it follows, so half its width would fall outside the widget
        // and be clipped. Moving the box in by 0.75 px keeps the stroke inside: in a row 100 px
        // wide the path runs from 0.75 to 99.25 and the outline covers 0 to 100.
        const QRectF box = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2,
                                                  -kBorder / 2);
        painter.setPen(selected_ ? QPen(QColor::fromRgba(kAccent), kBorder) : QPen(Qt::NoPen));
        painter.setBrush(QColor(0xE9, 0xEB, 0xE8));
        painter.drawRoundedRect(box, 12, 12);
    }

  private:
    bool selected_ = false;
};

// The parent owns the button. For toolbar buttons the key is also the name that refreshToolbar()
// passes to findChild(), so the two places must build the same strings.
QPushButton* flatButton(const QString& text, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    framework::setKey(button, key);
    // Tapping the toolbar keeps the focus (and so the selection) in the block's field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

int richBlockNumber(const RichDocument& document, std::size_t index) {
    if (index >= document.blocks.size() || document.blocks[index].type != RichBlockType::numbered)
        return 0;
    int number = 1;
    // Looks at i - 1 while i is above 0, so the unsigned index can't wrap at the first block. For
    // numbered, numbered, bullet, numbered, index 1 counts one neighbour and gives 2, while index
    // 3 stops at the bullet and gives 1.
    for (std::size_t i = index; i > 0; --i) {
        if (document.blocks[i - 1].type != RichBlockType::numbered) break;
        ++number;
    }
    return number;
}

void setRichBlockText(RichBlock& block, const std::string& text) {
    // The style is copied before the spans are replaced, since it comes from them. A block with
    // several differently styled spans becomes uniform at the first keystroke.
    RichSpan span = block.leadStyle();
    span.text = text;
    block.spans = {span};
}

bool richFlagOf(const RichSpan& style, RichFlag flag) {
    // flagRef() needs a span it may write to, so the const style is read through a copy.
    RichSpan copy = style;
    return flagRef(copy, flag);
}

void toggleRichBlockFlag(RichBlock& block, RichFlag flag) {
    ensureSpan(block);
    // Worked out once before the loop, so a mixed block becomes uniform. With a bold lead style
    // and a plain second span, the first click makes both plain and the next makes both bold;
    // flipping each span by itself would just swap them.
    const bool value = !richFlagOf(block.leadStyle(), flag);
    for (RichSpan& span : block.spans) flagRef(span, flag) = value;
}

void setRichBlockColour(RichBlock& block, std::optional<MemoColour> colour) {
    ensureSpan(block);
    for (RichSpan& span : block.spans) span.color = colour;
}

void setRichBlockBackground(RichBlock& block, std::optional<MemoColour> background) {
    ensureSpan(block);
    for (RichSpan& span : block.spans) span.background = background;
}

const std::vector<std::optional<MemoColour>>& richTextColourChoices() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. An entry's position is the number in its swatch's key.
    static const std::vector<std::optional<MemoColour>> choices = {
        std::nullopt,  hex(0x172033), hex(0x0F766E), hex(0x1D4ED8),
        hex(0x9F1239), hex(0xB45309), hex(0x64748B)};
    return choices;
}

const std::vector<std::optional<MemoColour>>& richHighlightChoices() {
    static const std::vector<std::optional<MemoColour>> choices = {
        std::nullopt, hex(0xFEF08A), hex(0xBBF7D0), hex(0xBFDBFE), hex(0xFBCFE8), hex(0xFED7AA)};
    return choices;
}

// ---- the control ----

RichTermsEditor::RichTermsEditor(RichDocument* document, std::function<void()> onChanged,
                                 QWidget* parent)
    : QWidget(parent), document_(document), onChanged_(std::move(onChanged)) {
    framework::setKey(this, QStringLiteral("memo-terms-editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    hint_ =
        new QLabel(QStringLiteral("কাজের শর্ত, অতিরিক্ত মন্তব্য অথবা প্রয়োজনীয় নির্দেশনা লিখুন…"), this);
    framework::setKey(hint_, QStringLiteral("memo-terms-hint"));
    QFont hintFont = hint_->font();
    hintFont.setPixelSize(13);
    hint_->setFont(hintFont);
    hint_->setWordWrap(true);
    hint_->setStyleSheet(QStringLiteral("color:#8B98AC;"));
    layout->addWidget(hint_);
    // Rows have a layout of their own, so rows appended later stay between the hint and the add
    // button.
    rowsLayout_ = new QVBoxLayout();
    rowsLayout_->setSpacing(8);
    layout->addLayout(rowsLayout_);
    auto* add =
        flatButton(QStringLiteral("+  আরেকটি অনুচ্ছেদ"), QStringLiteral("memo-terms-add"), this);
    add->setIcon(glyphIcon(KitGlyph::plus, QColor::fromRgba(kAccent)));
    add->setText(QStringLiteral("আরেকটি অনুচ্ছেদ"));
    add->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;color:#4F46E5;font-weight:600;"
        "text-align:left;padding:6px 4px;}"));
    connect(add, &QPushButton::clicked, this, [this] { addBlock(); });
    layout->addWidget(add, 0, Qt::AlignLeft);
    // Comes last because it adds rows to rowsLayout_ and, through refresh(), shows or hides hint_;
    // both must exist by now.
    rebuildRows();
}

RichTermsEditor::~RichTermsEditor() = default;

void RichTermsEditor::setDocument(RichDocument* document) {
    // Compares addresses, not contents. A null document is accepted and leaves no rows, just the
    // hint. The callback isn't run, since showing another document is no edit.
    if (document == document_) return;
    document_ = document;
    rebuildRows();
}

QTextEdit* RichTermsEditor::fieldAt(std::size_t index) const {
    return index < fields_.size() ? fields_[index] : nullptr;
}

// Compares addresses, so any QObject may be passed. The result -1 tells eventFilter() and the row
// handlers that the object is no current field.
int RichTermsEditor::indexOfField(QObject* field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == field) return static_cast<int>(i);
    return -1;
}

void RichTermsEditor::rebuildRows() {
    // The toolbar sits inside a row; keep it out of the rows that go.
    if (toolbar_) {
        toolbar_->hide();
        toolbar_->setParent(this);
    }
    // Deleting a focused field can send focus events. With the filter still installed they would
    // reach select() and then refresh(), which would style rows that are already deleted while the
    // vectors still point to them.
    for (QTextEdit* field : fields_) field->removeEventFilter(this);
    for (QWidget* row : rows_) delete row;
    rows_.clear();
    fields_.clear();
    markers_.clear();
    // The old index belonged to the deleted rows. A caller that wants to keep the selection must
    // save it first and set it again, as addBlock() does.
    selected_.reset();
    const std::size_t count = document_ ? document_->blocks.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto* row = new BlockRow(this);
        framework::setKey(row, QStringLiteral("memo-terms-block-%1").arg(i));
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(10, 8, 8, 8);
        column->setSpacing(6);
        auto* line = new QHBoxLayout();
        line->setSpacing(6);
        auto* marker = new QLabel(row);
        framework::setKey(marker, QStringLiteral("memo-terms-marker-%1").arg(i));
        QFont markerFont = marker->font();
        markerFont.setPixelSize(15);
        markerFont.setWeight(QFont::DemiBold);
        marker->setFont(markerFont);
        marker->setStyleSheet(QStringLiteral("color:#0F1B2D;background:transparent;"));
        line->addWidget(marker, 0, Qt::AlignTop);
        auto* field = new QTextEdit(row);
        framework::setKey(field, QStringLiteral("memo-terms-field-%1").arg(i));
        // Pasted text loses its own formatting, because style is held per block and the handler
        // below stores plain text.
        field->setAcceptRichText(false);
        field->setFrameShape(QFrame::NoFrame);
        // The field grows with its text instead of scrolling, so neither scroll bar is wanted.
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Filled before textChanged is connected. Otherwise loading a document would run the edit
        // handler, which merges each block's spans into one and reports a change nobody made.
        field->setPlainText(q(document_->blocks[i].text()));
        field->installEventFilter(this);
        // Follows the laid-out height, so wrapping, a new line or a larger font resizes the field.
        // A height of 41.5 is cut to 41 and gives a field of 47 px.
        connect(field->document()->documentLayout(),
                &QAbstractTextDocumentLayout::documentSizeChanged, field, [field](QSizeF size) {
                    field->setFixedHeight(static_cast<int>(size.height()) + 6);
                });
        connect(field, &QTextEdit::textChanged, this, [this, field] {
            // applying_ is set while styleRow() changes the field, and such a signal isn't typing.
            // Without this test, restyling could flatten the block's spans and report an edit.
            if (applying_ || !document_) return;
            const int index = indexOfField(field);
            if (index < 0 || static_cast<std::size_t>(index) >= document_->blocks.size()) return;
            setRichBlockText(document_->blocks[static_cast<std::size_t>(index)],
                             field->toPlainText().toStdString());
            // No refresh() is needed: new text changes neither the block's type, its number nor
            // its lead style, and the hint depends on the number of blocks, not on their text.
            changed();
        });
        line->addWidget(field, 1);
        auto* remove = flatButton(QString(), QStringLiteral("memo-terms-remove-%1").arg(i), row);
        remove->setIcon(glyphIcon(KitGlyph::close, QColor(0x8B98AC)));
        remove->setToolTip(QStringLiteral("মুছুন"));
        remove->setFixedSize(30, 30);
        remove->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        connect(remove, &QPushButton::clicked, this, [this, field] {
            const int index = indexOfField(field);
            if (index >= 0) removeBlock(static_cast<std::size_t>(index));
        });
        line->addWidget(remove, 0, Qt::AlignTop);
        column->addLayout(line);
        rowsLayout_->addWidget(row);
        // The three vectors are filled together, one entry per block in document order. Lookups by
        // index depend on that.
        rows_.push_back(row);
        fields_.push_back(field);
        markers_.push_back(marker);
    }
    // Applies the styles to the new rows. As nothing is selected at this point, the toolbar stays
    // hidden.
    refresh();
}

void RichTermsEditor::styleRow(std::size_t index) {
    if (!document_ || index >= fields_.size() || index >= document_->blocks.size()) return;
    const RichBlock& block = document_->blocks[index];
    const RichSpan style = block.leadStyle();
    // An empty selection compares unequal to any index, so no separate test for it is needed.
    const bool selected = selected_ == index;
    // The cast holds because rebuildRows() puts nothing but BlockRow objects into rows_.
    static_cast<BlockRow*>(rows_[index])->setSelected(selected);
    QLabel* marker = markers_[index];
    if (block.type == RichBlockType::bullet) {
        marker->setText(QStringLiteral("•"));
        marker->show();
    } else if (block.type == RichBlockType::numbered) {
        marker->setText(QStringLiteral("%1.").arg(richBlockNumber(*document_, index)));
        marker->show();
    } else {
        marker->clear();
        marker->hide();
    }
    QTextEdit* field = fields_[index];
    double size = 15;
    if (block.type == RichBlockType::h2) size = 20;
    if (block.type == RichBlockType::h3) size = 18;
    if (block.type == RichBlockType::h4) size = 16;
    QFont font = field->font();
    font.setPixelSize(static_cast<int>(size));
    // Headings are shown bold whatever the stored flag says. Toggling Bold on a heading therefore
    // changes the data and the button, but not the weight seen in the field.
    font.setBold(style.bold || isHeading(block.type));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strike);
    // The font and text option changes below can make the document emit textChanged. The flag lets
    // the edit handler ignore that, and it must be cleared again before returning or typing would
    // no longer be stored.
    applying_ = true;
    field->setFont(font);
    field->document()->setDefaultFont(font);
    // Alignment is set as the document's default option so that it covers all its paragraphs;
    // QTextEdit::setAlignment() would reach just the one at the cursor. Starting from the current
    // option keeps its other settings, such as wrapping.
    QTextOption option = field->document()->defaultTextOption();
    Qt::Alignment alignment = Qt::AlignLeft;
    if (block.align == RichAlign::center) alignment = Qt::AlignHCenter;
    if (block.align == RichAlign::right) alignment = Qt::AlignRight;
    if (block.align == RichAlign::justify) alignment = Qt::AlignJustify;
    option.setAlignment(alignment);
    field->document()->setDefaultTextOption(option);
    const QColor text = style.color ? toQColor(*style.color) : QColor::fromRgba(kDark);
    // name() gives the #rrggbb form a style sheet accepts, for example #fef08a. Without a
    // background the field is transparent and the row's grey shows through.
    const QString background =
        style.background ? toQColor(*style.background).name() : QStringLiteral("transparent");
    field->setStyleSheet(QStringLiteral("QTextEdit{color:%1;background:%2;border:none;}")
                             .arg(text.name(), background));
    field->setPlaceholderText(isHeading(block.type) ? QStringLiteral("শিরোনাম")
                                                    : QStringLiteral("লিখুন…"));
    applying_ = false;
}

void RichTermsEditor::refresh() {
    hint_->setVisible(!document_ || document_->blocks.empty());
    // All rows are styled, not just the changed one, because numbers depend on the blocks before
    // them. If the second of three numbered blocks becomes a bullet, the third goes from "3." to
    // "1.".
    for (std::size_t i = 0; i < fields_.size(); ++i) styleRow(i);
    placeToolbar();
}

void RichTermsEditor::changed() {
    // The callback may be empty, and calling an empty std::function throws.
    if (onChanged_) onChanged_();
}

void RichTermsEditor::select(std::optional<std::size_t> index) {
    // Stops repeated work when the same block is selected twice, as in addBlock(), where
    // setFocus() may already have selected it through the event filter.
    if (selected_ == index) return;
    selected_ = index;
    refresh();
}

bool RichTermsEditor::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOfField(watched);
    if (index >= 0) {
        if (event->type() == QEvent::FocusIn) {
            select(static_cast<std::size_t>(index));
        } else if (event->type() == QEvent::FocusOut) {
            // Clears the selection just for the block that owns it. When focus moves from block 0
            // to block 2, the first event clears 0 and the following FocusIn selects 2; a late
            // FocusOut from 0 would leave 2 selected.
            if (selected_ == static_cast<std::size_t>(index)) select(std::nullopt);
        }
    }
    // The event is watched, not consumed: the base class returns false, so the field still gets
    // its focus event and can show its cursor.
    return QWidget::eventFilter(watched, event);
}

// Builds the bar without reference to a particular block. The click handlers read selected_ when
// they run, so the same bar serves whichever row it sits in, and a click with nothing selected
// does nothing. Active states and most styling are left to refreshToolbar().
QWidget* RichTermsEditor::buildToolbar() {
    auto* bar = new QWidget(this);
    framework::setKey(bar, QStringLiteral("memo-terms-toolbar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);

    auto* types = new memoui::MemoFlow(6, bar);
    auto* typeWrap = types;
    for (std::size_t t = 0; t < std::size(kTypes); ++t) {
        auto* chip = flatButton(q(richBlockLabel(kTypes[t])),
                                QStringLiteral("memo-terms-type-%1").arg(t), types);
        // Qt flips a checkable button on each click, so clicking the active chip would uncheck it.
        // The setter's refresh() then sets the state from the block again, which keeps the chip
        // checked.
        chip->setCheckable(true);
        connect(chip, &QPushButton::clicked, this, [this, t] {
            if (selected_) setBlockType(*selected_, kTypes[t]);
        });
        typeWrap->addWidget(chip);
    }
    column->addWidget(types);

    auto* flags = new QHBoxLayout();
    flags->setSpacing(4);
    // The order must match kFlagIcons and the flags array in refreshToolbar(), since position f
    // links button, glyph and flag.
    const std::pair<RichFlag, const char*> flagKeys[] = {{RichFlag::bold, "Bold"},
                                                         {RichFlag::italic, "Italic"},
                                                         {RichFlag::underline, "Underline"},
                                                         {RichFlag::strike, "Strike"}};
    for (std::size_t f = 0; f < std::size(flagKeys); ++f) {
        auto* button = flatButton(QString(), QStringLiteral("memo-terms-flag-%1").arg(f), bar);
        // Just the glyph's name is stored here. The icon's colour depends on the active state, so
        // refreshToolbar() sets the icon before the bar is shown.
        button->setProperty("iconName", QString::fromLatin1(kFlagIcons[f]));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(QString::fromLatin1(flagKeys[f].second));
        button->setCheckable(true);
        button->setFixedSize(34, 34);
        const RichFlag flag = flagKeys[f].first;
        connect(button, &QPushButton::clicked, this, [this, flag] {
            if (selected_) toggleFlag(*selected_, flag);
        });
        flags->addWidget(button);
    }
    for (std::size_t a = 0; a < std::size(kAligns); ++a) {
        auto* button = flatButton(QString(), QStringLiteral("memo-terms-align-%1").arg(a), bar);
        button->setProperty("iconName", QString::fromLatin1(kAlignIcons[a]));
        button->setIconSize(QSize(20, 20));
        button->setCheckable(true);
        button->setFixedSize(34, 34);
        connect(button, &QPushButton::clicked, this, [this, a] {
            if (selected_) setBlockAlign(*selected_, kAligns[a]);
        });
        flags->addWidget(button);
    }
    flags->addStretch(1);
    column->addLayout(flags);

    // Builds a caption and a row of swatches for either colour list. The text argument picks both
    // the glyph of the "none" swatch and the setter that a click calls. Capturing by reference
    // works because the lambda is called just within this function.
    auto swatchRow = [&](const QString& label, const QString& prefix,
                         const std::vector<std::optional<MemoColour>>& choices, bool text) {
        auto* caption = new QLabel(label, bar);
        caption->setStyleSheet(QStringLiteral("color:#4A5A70;font-weight:600;"));
        column->addWidget(caption);
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        for (std::size_t c = 0; c < choices.size(); ++c) {
            auto* swatch = flatButton(QString(), QStringLiteral("%1-%2").arg(prefix).arg(c), bar);
            swatch->setCheckable(true);
            swatch->setFixedSize(30, 30);
            // "None" has no colour to fill the swatch with, so it gets a glyph instead.
            if (!choices[c]) {
                swatch->setIcon(namedFontIcon(text ? "format_color_text" : "format_color_reset",
                                              QColor(0x4A5A70), 18));
                swatch->setIconSize(QSize(18, 18));
            }
            // The click handler outlives this loop, so it holds its own copy of the colour.
            const std::optional<MemoColour> colour = choices[c];
            connect(swatch, &QPushButton::clicked, this, [this, colour, text] {
                if (!selected_) return;
                if (text)
                    setBlockColour(*selected_, colour);
                else
                    setBlockBackground(*selected_, colour);
            });
            row->addWidget(swatch);
        }
        row->addStretch(1);
        column->addLayout(row);
    };
    swatchRow(QStringLiteral("লেখার রং"), QStringLiteral("memo-terms-colour"),
              richTextColourChoices(), true);
    swatchRow(QStringLiteral("হাইলাইট"), QStringLiteral("memo-terms-highlight"),
              richHighlightChoices(), false);
    return bar;
}

void RichTermsEditor::refreshToolbar() {
    // An index past the end can't be shown, and the code below reads the block directly.
    if (!toolbar_ || !selected_ || !document_ || *selected_ >= document_->blocks.size()) return;
    const RichBlock& block = document_->blocks[*selected_];
    const RichSpan style = block.leadStyle();
    const QString on = QStringLiteral(
        "QPushButton{background:#4F46E5;color:white;border-radius:17px;padding:0 12px;"
        "min-height:34px;font-weight:600;}");
    const QString off = QStringLiteral(
        "QPushButton{background:white;color:#4A5A70;border:1px solid #CBD5E1;border-radius:17px;"
        "padding:0 12px;min-height:34px;font-weight:600;}");
    for (std::size_t t = 0; t < std::size(kTypes); ++t) {
        // The result is used directly, so each key built here must name a button made in
        // buildToolbar().
        auto* chip = toolbar_->findChild<QPushButton*>(QStringLiteral("memo-terms-type-%1").arg(t));
        const bool active = block.type == kTypes[t];
        // setChecked() doesn't emit clicked, so bringing the button in line with the block can't
        // start another edit.
        chip->setChecked(active);
        chip->setStyleSheet(active ? on : off);
    }
    const QString iconOn = QStringLiteral(
        "QPushButton{background:#0F1B2D;color:white;border-radius:8px;font-weight:700;}");
    const QString iconOff = QStringLiteral(
        "QPushButton{background:white;color:#0F1B2D;border:1px solid #CBD5E1;border-radius:8px;"
        "font-weight:700;}");
    const RichFlag flags[] = {RichFlag::bold, RichFlag::italic, RichFlag::underline,
                              RichFlag::strike};
    for (std::size_t f = 0; f < std::size(flags); ++f) {
        auto* b = toolbar_->findChild<QPushButton*>(QStringLiteral("memo-terms-flag-%1").arg(f));
        const bool active = richFlagOf(style, flags[f]);
        b->setChecked(active);
        b->setStyleSheet(active ? iconOn : iconOff);
        b->setIcon(toolIcon(kFlagIcons[f], active));
    }
    for (std::size_t a = 0; a < std::size(kAligns); ++a) {
        auto* b = toolbar_->findChild<QPushButton*>(QStringLiteral("memo-terms-align-%1").arg(a));
        const bool active = block.align == kAligns[a];
        b->setChecked(active);
        b->setStyleSheet(active ? iconOn : iconOff);
        b->setIcon(toolIcon(kAlignIcons[a], active));
    }
    auto paintSwatches = [&](const QString& prefix,
                             const std::vector<std::optional<MemoColour>>& choices,
                             const std::optional<MemoColour>& current) {
        for (std::size_t c = 0; c < choices.size(); ++c) {
            auto* b = toolbar_->findChild<QPushButton*>(QStringLiteral("%1-%2").arg(prefix).arg(c));
            // Two empty optionals are equal, so a block without a colour marks the "none" swatch.
            // A colour that isn't in the list marks no swatch at all.
            const bool active = choices[c] == current;
            b->setChecked(active);
            const QString fill =
                choices[c] ? toQColor(*choices[c]).name() : QStringLiteral("white");
            b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border-radius:15px;"
                                            "border:%2;color:#4A5A70;}")
                                 .arg(fill, active ? QStringLiteral("3px solid #0F1B2D")
                                                   : QStringLiteral("1px solid #CBD5E1")));
        }
    };
    paintSwatches(QStringLiteral("memo-terms-colour"), richTextColourChoices(), style.color);
    paintSwatches(QStringLiteral("memo-terms-highlight"), richHighlightChoices(), style.background);
}

void RichTermsEditor::placeToolbar() {
    if (!selected_ || *selected_ >= rows_.size()) {
        // With no selected row the bar goes back to the editor itself, so it no longer depends on
        // the life of a row.
        if (toolbar_) {
            toolbar_->hide();
            toolbar_->setParent(this);
        }
        return;
    }
    // The QPointer is null before the first selection and also becomes null if the bar is
    // destroyed, in which case a new one is built here.
    if (!toolbar_) toolbar_ = buildToolbar();
    QWidget* row = rows_[*selected_];
    if (toolbar_->parentWidget() != row) {
        toolbar_->setParent(row);
        // The row's layout is the vertical one made in rebuildRows(), so the bar lands below the
        // line with marker, field and remove button.
        static_cast<QVBoxLayout*>(row->layout())->addWidget(toolbar_);
    }
    // A press on the toolbar's buttons or gaps would hand the focus to the scrolling page
    // around the editor, which would take the selection and the toolbar away: the toolbar hands
    // it back to the block being formatted instead.
    toolbar_->setFocusPolicy(Qt::ClickFocus);
    // Set at every placement, because the proxy has to be the field of the row the bar is in now.
    if (*selected_ < fields_.size()) toolbar_->setFocusProxy(fields_[*selected_]);
    refreshToolbar();
    // Changing a widget's parent hides it, so it must be shown again after each move. Doing this
    // after refreshToolbar() avoids showing the previous block's state.
    toolbar_->show();
}

// ---- changes ----

void RichTermsEditor::addBlock() {
    if (!document_) return;
    RichBlock block;
    block.type = RichBlockType::paragraph;
    block.align = RichAlign::left;
    // The block goes into the document first, because rebuildRows() creates its rows from the
    // blocks. It starts without spans; typing or formatting adds the first one.
    document_->blocks.push_back(block);
    const std::size_t index = document_->blocks.size() - 1;
    // Keep the fields that exist (and what is being typed in them); only add the new one.
    std::optional<std::size_t> keep = selected_;
    // Clears selected_, hence the saved copy. The old index still names the same block, since the
    // new one was added at the end.
    rebuildRows();
    selected_ = keep;
    refresh();
    QPointer<RichTermsEditor> self(this);
    // Runs once control is back in the event loop, after changed() below. By then the editor may
    // be gone or hidden, or blocks may have been removed, so all three are checked before index is
    // used.
    QTimer::singleShot(0, this, [self, index] {
        if (!self || !self->isVisible() || index >= self->fields_.size()) return;
        self->fields_[index]->setFocus(Qt::OtherFocusReason);
        // Selects the block even if setFocus() delivered no FocusIn, as happens while the window
        // is inactive.
        self->select(index);
    });
    changed();
}

void RichTermsEditor::removeBlock(std::size_t index) {
    if (!document_ || index >= document_->blocks.size()) return;
    document_->blocks.erase(document_->blocks.begin() + static_cast<std::ptrdiff_t>(index));
    // Leaves nothing selected and recounts the numbers: removing the second of "1.", "2.", "3."
    // leaves "1." and "2.".
    rebuildRows();
    changed();
}

void RichTermsEditor::setBlockType(std::size_t index, RichBlockType type) {
    if (!document_ || index >= document_->blocks.size()) return;
    document_->blocks[index].type = type;
    // The type changes neither text nor spans, so restyling is enough and the field keeps its
    // focus and cursor. Refreshing before changed() means the callback finds the widgets in step
    // with the document.
    refresh();
    changed();
}

void RichTermsEditor::toggleFlag(std::size_t index, RichFlag flag) {
    if (!document_ || index >= document_->blocks.size()) return;
    toggleRichBlockFlag(document_->blocks[index], flag);
    refresh();
    changed();
}

void RichTermsEditor::setBlockAlign(std::size_t index, RichAlign align) {
    if (!document_ || index >= document_->blocks.size()) return;
    document_->blocks[index].align = align;
    refresh();
    changed();
}

void RichTermsEditor::setBlockColour(std::size_t index, std::optional<MemoColour> colour) {
    if (!document_ || index >= document_->blocks.size()) return;
    // With no colour given, the spans' colour is removed and styleRow() falls back to kDark.
    setRichBlockColour(document_->blocks[index], colour);
    refresh();
    changed();
}

void RichTermsEditor::setBlockBackground(std::size_t index, std::optional<MemoColour> background) {
    if (!document_ || index >= document_->blocks.size()) return;
    setRichBlockBackground(document_->blocks[index], background);
    refresh();
    changed();
}

}  // namespace quillmark
