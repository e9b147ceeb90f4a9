/*
 * Shows a bottom sheet in which the user picks one text from a list or, where allowed, types
 * another. The sheet keeps the search text, the typed text and whether the entry field was asked
 * for; setSearch and openCustomEntry change these and then call rebuild, which makes the rows anew
 * from them. A tapped row and a submitted text both end in onChoose_, which pickFromList sets to
 * close the sheet with that text as its answer. The future it returns gives the text, or none when
 * the sheet closes without one.
 */
#include "calculators/khatian/khatian_pick_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>

#include "calculators/khatian/khatian_controls.h"
#include "calculators/khatian/khatian_icons.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "shell/common/entry_filters.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/pressable_card.h"

namespace quillmark::khatian {

namespace {

class SheetCard : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        QPainterPath path;
        const QRectF r = rect();
        // The shape reaches 24 units below the widget, more than the corner radius of 22, so the
        // lower corners are cut off by the widget's edge and only the upper ones look round.
        path.addRoundedRect(r.adjusted(0, 0, 0, 24), 22, 22);
        painter.drawPath(path);
    }
};

// A small icon label that names its glyph for screen readers and tests.
QLabel* iconLabel(KhatianGlyph glyph, const char* name, const QColor& colour, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(khatianIcon(glyph, colour, 18).pixmap(18, 18));
    icon->setFixedSize(18, 18);
    icon->setProperty("iconName", QString::fromLatin1(name));
    return icon;
}

// The custom look wins over the marked one in icon and colour, though the callers never ask for
// both. The widget is made without a parent, since it is handed to a PressableCard as its content.
QWidget* rowContent(const QString& text, bool marked, bool custom) {
    auto* content = new QWidget();
    content->setAutoFillBackground(false);
    if (marked) content->setStyleSheet(QStringLiteral("background:#EFF6FF;border-radius:10px;"));
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    auto* icon = new QLabel(content);
    const QColor colour = custom
                              ? QColor(khatiancolor::orange)
                              : (marked ? QColor(khatiancolor::blue) : kitColor(kitcolor::slate));
    icon->setPixmap(khatianIcon(custom ? KhatianGlyph::pen : KhatianGlyph::locationPin, colour, 18)
                        .pixmap(18, 18));
    line->addWidget(icon);
    auto* label = new KitText(text, content);
    QFont font = kitFont(content, 14.5, marked ? kitweight::bold : kitweight::regular);
    font.setItalic(custom);
    label->setTextFont(font);
    label->setColour(custom ? QColor(khatiancolor::orange)
                            : (marked ? QColor(khatiancolor::blue) : kitColor(kitcolor::ink)));
    line->addWidget(label, 1);
    if (marked) {
        auto* check = new QLabel(content);
        check->setPixmap(glyphIcon(KitGlyph::check, QColor(khatiancolor::blue), 18).pixmap(18, 18));
        line->addWidget(check);
    }
    return content;
}

}  // namespace

// Matches any part of an item, whatever the case, and keeps the list's order: " dha " finds
// "Dhaka". A blank search gives the whole list.
QStringList filterPickItems(const QStringList& items, const QString& search) {
    const QString query = search.trimmed().toLower();
    if (query.isEmpty()) return items;
    QStringList found;
    for (const QString& item : items)
        if (item.toLower().contains(query)) found.append(item);
    return found;
}

KhatianPickListSheet::KhatianPickListSheet(PickListInputs inputs,
                                           std::function<void(const QString&)> onChoose,
                                           QWidget* parent)
    : KitWidget(parent), inputs_(std::move(inputs)), onChoose_(std::move(onChoose)) {
    framework::setKey(this, QStringLiteral("khatian-pick-list"));
    // Everything outside body_ is built once, here. Only the contents of body_ are replaced by
    // rebuild, so the search field stays the same widget while the user types in it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new SheetCard(this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 16, 16);
    column->setSpacing(10);
    auto* handle = new QWidget(card);
    handle->setFixedSize(40, 5);
    handle->setStyleSheet(QStringLiteral("background:#CBD5E1;border-radius:2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* title = new KitText(inputs_.title, card);
    title->setTextFont(kitFont(this, 17, kitweight::bold));
    title->setColour(kitColor(kitcolor::ink));
    framework::setKey(title, QStringLiteral("pick-title"));
    column->addWidget(title);

    // Without items there is no search field and search_ stays null, which is why setSearch tests
    // it. The first rebuild then finds nothing to show and opens the entry field at once, if
    // custom text is allowed.
    if (!inputs_.items.isEmpty()) {
        // The search row: the search icon, then the field, on one grey rounded box.
        auto* searchRow = new QWidget(card);
        framework::setKey(searchRow, QStringLiteral("pick-search-row"));
        searchRow->setProperty("pickSearchRow", true);
        // A plain QWidget paints its style sheet background only with this attribute. The property
        // in the selector below keeps the grey box to this row; a bare rule would reach the icon
        // and the field inside as well.
        searchRow->setAttribute(Qt::WA_StyledBackground, true);
        searchRow->setStyleSheet(QStringLiteral(
            "QWidget[pickSearchRow=\"true\"]{background:#F1F3F5;border-radius:12px;}"));
        auto* searchLine = new QHBoxLayout(searchRow);
        searchLine->setContentsMargins(12, 0, 0, 0);
        searchLine->setSpacing(6);
        searchLine->addWidget(
            iconLabel(KhatianGlyph::search, "search", kitColor(kitcolor::slate), searchRow));
        search_ = new framework::TextField(searchRow);
        search_->setPlaceholderText(inputs_.searchHint);
        search_->setFont(kitFont(this, 15));
        search_->setMinimumHeight(44);
        search_->setStyleSheet(
            QStringLiteral("QLineEdit{background:transparent;border:none;padding:0 12px 0 4px;}"));
        framework::setKey(search_, QStringLiteral("pick-search"));
        QObject::connect(search_, &framework::TextField::edited, this,
                         [this](const QString& text) { setSearch(text); });
        searchLine->addWidget(search_, 1);
        column->addWidget(searchRow);
    }

    auto* scroll = new QScrollArea(card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list lies on the sheet's white, not on the window's ground.
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget();
    body_->setAutoFillBackground(false);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(2);
    // The scroll area takes ownership of body_, which was made without a parent.
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);
    rebuild();
}

void KhatianPickListSheet::setSearch(const QString& text) {
    searchText_ = text;
    // When the call comes from the field's own edit the texts are equal and the field is left
    // alone, so the cursor doesn't jump. A call from other code brings the field into line.
    if (search_ && search_->text() != text) search_->setText(text);
    const QString trimmed = text.trimmed();
    // A search that finds nothing becomes the custom text, replacing an earlier one, so the user
    // needn't type it twice. This has to come before rebuild, which fills the entry field from
    // customText_.
    if (filterPickItems(inputs_.items, text).isEmpty() && !trimmed.isEmpty()) customText_ = trimmed;
    rebuild();
}

void KhatianPickListSheet::openCustomEntry() {
    const QString trimmed = searchText_.trimmed();
    // Unlike in setSearch, the search text is taken over only when there is no custom text yet, so
    // words already typed are kept.
    if (!trimmed.isEmpty() && customText_.isEmpty()) customText_ = trimmed;
    // rebuild reads this flag without clearing it, so the entry field is still there after later
    // searches that do find items.
    customEntry_ = true;
    rebuild();
    // rebuild has made a new field by now, or none at all when custom text isn't allowed.
    if (custom_) custom_->setFocus();
}

void KhatianPickListSheet::submitCustom() {
    const QString text = customText_.trimmed();
    // Blank text is ignored and the sheet stays open.
    if (text.isEmpty()) return;
    if (onChoose_) onChoose_(text);
}

void KhatianPickListSheet::rebuild() {
    // Rows are rebuilt from the state; the custom field keeps its focus across rebuilds.
    const bool customHadFocus = custom_ && custom_->hasFocus();
    // The rebuild can be started by a click on one of these very rows, as the custom row does
    // through openCustomEntry, so the widgets are hidden now and deleted later, once control is
    // back in the event loop. The layout item doesn't own its widget and is deleted separately;
    // the stretch at the end is an item without a widget.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // These pointers refer to widgets now waiting to be deleted, so they are cleared before new
    // ones are made. A marked_ of -1 means that the current value isn't among the rows shown.
    rows_.clear();
    customRow_ = nullptr;
    notFound_ = nullptr;
    custom_ = nullptr;
    add_ = nullptr;
    marked_ = -1;

    shown_ = filterPickItems(inputs_.items, searchText_);
    for (int i = 0; i < shown_.size(); ++i) {
        const QString item = shown_[i];
        // The whole text has to be equal, case included, so a current value the user typed himself
        // marks no row unless the list holds it too.
        const bool marked = item == inputs_.currentValue;
        if (marked) marked_ = i;
        // The action holds its own copy of the text rather than an index, since shown_ changes
        // with every search.
        auto* row = new PressableCard(
            rowContent(item, marked, false),
            [this, item] {
                if (onChoose_) onChoose_(item);
            },
            10, body_);
        // The number is the place in the filtered list, so the same item can get another key after
        // a search.
        framework::setKey(row, QStringLiteral("pick-item-") + QString::number(i));
        bodyLayout_->addWidget(row);
        rows_.push_back(row);
    }
    // Offered below items that were found. When nothing is found the entry field itself appears
    // further down, and this row would lead nowhere new.
    if (!shown_.isEmpty() && inputs_.allowCustom) {
        customRow_ = new PressableCard(
            rowContent(QStringLiteral("তালিকায় নেই? নিজে লিখুন"), false, true),
            [this] { openCustomEntry(); }, 10, body_);
        framework::setKey(customRow_, QStringLiteral("pick-custom-row"));
        bodyLayout_->addWidget(customRow_);
    }
    if (shown_.isEmpty()) {
        // One line: the error icon, then the text.
        auto* notFoundLine = new QWidget(body_);
        framework::setKey(notFoundLine, QStringLiteral("pick-not-found-line"));
        auto* line = new QHBoxLayout(notFoundLine);
        line->setContentsMargins(4, 8, 4, 4);
        line->setSpacing(8);
        line->addWidget(iconLabel(KhatianGlyph::error, "error_outline", kitColor(kitcolor::slate),
                                  notFoundLine));
        notFound_ = new KitText(inputs_.allowCustom ? QStringLiteral("পাওয়া যায়নি — নিচে নিজে লিখুন")
                                                    : QStringLiteral("পাওয়া যায়নি"),
                                notFoundLine);
        notFound_->setTextFont(kitFont(this, 14));
        notFound_->setColour(kitColor(kitcolor::slate));
        framework::setKey(notFound_, QStringLiteral("pick-not-found"));
        line->addWidget(notFound_, 1);
        bodyLayout_->addWidget(notFoundLine);
    }
    // The field appears when the user asked for it or when no item is left to choose, but not
    // unless custom text is allowed.
    if (inputs_.allowCustom && (customEntry_ || shown_.isEmpty())) {
        auto* line = new QWidget(body_);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 8, 0, 0);
        row->setSpacing(8);
        framework::setKey(line, QStringLiteral("pick-custom-line"));
        row->addWidget(iconLabel(KhatianGlyph::pen, "edit", QColor(khatiancolor::orange), line));
        custom_ = new framework::TextField(line);
        custom_->setPlaceholderText(inputs_.customHint);
        custom_->setFont(kitFont(this, 15));
        custom_->setMinimumHeight(44);
        custom_->setStyleSheet(QStringLiteral(
            "QLineEdit{background:#F1F3F5;border:none;border-radius:12px;padding:0 12px;}"));
        custom_->addInputFilter(entryInputFilter(std::make_shared<BengaliDigitEntryFilter>()));
        // Filled before the connection below is made, so putting the kept text back is not taken
        // for an edit.
        custom_->setText(customText_);
        framework::setKey(custom_, QStringLiteral("pick-custom-field"));
        // Only stores the text. A rebuild here would replace the field at each keystroke while the
        // user types in it.
        QObject::connect(custom_, &framework::TextField::edited, this,
                         [this](const QString& text) { customText_ = text; });
        QObject::connect(custom_, &QLineEdit::returnPressed, this, [this] { submitCustom(); });
        row->addWidget(custom_, 1);
        auto* label = new QLabel(QStringLiteral("যোগ করুন"));
        label->setFont(kitFont(this, 14, kitweight::semibold));
        label->setStyleSheet(
            QStringLiteral("color:white;background:#EA580C;border-radius:10px;padding:10px 14px;"));
        add_ = new PressableCard(
            label, [this] { submitCustom(); }, 10, line);
        framework::setKey(add_, QStringLiteral("pick-custom-add"));
        row->addWidget(add_);
        bodyLayout_->addWidget(line);
        if (customEntry_ || customHadFocus) custom_->setFocus();
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    bodyLayout_->addStretch(1);
}

framework::Future<std::optional<QString>> pickFromList(
    QWidget* context, const QString& currentValue, const QString& customHint,
    const QStringList& items, const QString& searchHint, const QString& title, bool allowCustom) {
    PickListInputs inputs{title, items, currentValue, searchHint, customHint, allowCustom};
    // At most 82 percent of the window's height: 820 for a window 1000 high, or 600 when there is
    // no context widget to ask.
    const int maxHeight =
        context && context->window() ? static_cast<int>(context->window()->height() * 0.82) : 600;
    // Inputs and height are captured by value, so the builder doesn't depend on this function's
    // arguments still being alive.
    auto builder = [inputs, maxHeight](QWidget* parent) -> QWidget* {
        auto* sheet = new KhatianPickListSheet(inputs, nullptr, parent);
        // Set after construction so the answer can name the sheet it closes.
        sheet->setOnChoose(
            [sheet](const QString& text) { framework::closeModal(sheet, std::any(text)); });
        sheet->setMaximumHeight(maxHeight);
        return sheet;
    };
    framework::BottomSheetOptions options;
    options.fullHeight = true;
    // The card inside paints its own white ground with round corners and has its own handle, so
    // the route's background is left clear and its handle turned off.
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.key = QStringLiteral("khatian-pick-route");
    return framework::showAppBottomSheet(context, builder, options)
        .then([](const std::any& answer) {
            // The pointer form of any_cast gives null for an empty answer or another type instead
            // of throwing. The type has to be exactly QString, which is what setOnChoose above
            // puts in.
            if (const QString* text = std::any_cast<QString>(&answer))
                return std::optional<QString>(*text);
            return std::optional<QString>();
        });
}

}  // namespace quillmark::khatian
