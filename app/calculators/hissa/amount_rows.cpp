/*
 * Builds the input rows of the two calculators and the result box that both share. Typing reaches
 * the callbacks given to the constructors; the rows compute nothing themselves, so a typed amount
 * changes the box only when the owner calls setProduct or setShareText. Both setters end in
 * RowResultBox::setResult, which stores the shown, copied and announced texts separately and
 * switches the box between its idle and tappable states. Constructors create the child widgets
 * first, then set the empty result and call refreshLook, which uses those children without null
 * checks, the optional caption excepted.
 */
#include "calculators/hissa/amount_rows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "calculators/hissa/hissa_calculation.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/kit_icons.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"

namespace quillmark {

namespace {

// Opaque fill of a box that has a result; RowResultBox::paintEvent uses the kit's field colour
// otherwise.
const QColor kResultTint(0xEF, 0xF4, 0xFF);

// The 26 × 26 number badge of an owner card.
class NumberBadge : public QWidget {
  public:
    explicit NumberBadge(QWidget* parent) : QWidget(parent) { setFixedSize(26, 26); }

  protected:
    // Paints only the tinted background. The number is a KitText child that TofsilOwnerCard lays
    // over it, so changing the number never involves this code.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(kitColor(kitcolor::accent), 0.12));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// Shared by both row types so that the remove buttons look and read alike. The callback is moved
// into the button; the caller sets the widget key, which differs by row type.
ToolIconButton* closeButton(std::function<void()> onRemove, QWidget* parent) {
    auto* button = new ToolIconButton(glyphIcon(KitGlyph::close), std::move(onRemove),
                                      QStringLiteral("মুছুন"), kitColor(kitcolor::grey), parent);
    return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

RowResultBox::RowResultBox(const QString& caption, QWidget* parent)
    : PressableCard(nullptr, nullptr, 12.0, parent) {
    setFixedHeight(50);
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addStretch(1);
    // Without a caption no label is created and caption_ stays null, which refreshLook has to
    // check. The land row uses this form, the owner card the captioned one.
    if (!caption.isEmpty()) {
        caption_ = new KitText(caption, content);
        framework::setKey(caption_, QStringLiteral("row-result-caption"));
        caption_->setMaxLines(1);
        texts->addWidget(caption_);
    }
    value_ = new KitText(QString(), content);
    framework::setKey(value_, QStringLiteral("row-result-value"));
    value_->setShrinkToFit(true);
    texts->addWidget(value_);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    icon_ = new kit::IconView(glyphIcon(KitGlyph::copy), 16, kitColor(kitcolor::accent), content);
    framework::setKey(icon_, QStringLiteral("row-result-copy-icon"));
    // Hidden to match the initial hasResult_ of false. setResult touches the icon only when that
    // flag changes, so the two must start in agreement.
    icon_->hide();
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    setChild(content);
    refreshLook();
}

// The texts are replaced on every call, but the icon, tap callback and colours change only when a
// result appears or disappears. Going from one product to another therefore keeps the installed
// callback, which still copies the new text because copy() reads the members at the time of the
// tap.
void RowResultBox::setResult(const QString& shown, bool hasResult, const QString& copyText,
                             const QString& toastText) {
    value_->setText(shown);
    copyText_ = copyText;
    toastText_ = toastText;
    if (hasResult != hasResult_) {
        hasResult_ = hasResult;
        icon_->setVisible(hasResult_);
        // An empty Callback removes the tap action, so a box showing only its placeholder has
        // nothing to run.
        setOnTap(hasResult_ ? Callback([this] { copy(); }) : Callback());
        refreshLook();
    }
    update();
}

QString RowResultBox::shownText() const {
    return value_->text();
}

void RowResultBox::copy() {
    // Repeats the rule of setResult at the point of use: the placeholder must never reach the
    // clipboard, even if copy() gains another caller.
    if (!hasResult_) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copyText_);
    framework::showToast(this, QStringLiteral("কপি হয়েছে — ") + toastText_);
}

// Reapplies fonts and colours from the current kit values and hasResult_, so it can be called
// repeatedly. setResult relies on it to recolour the value after the flag changes.
void RowResultBox::refreshLook() {
    if (caption_) {
        caption_->setTextFont(kitFont(this, 11, kitweight::semibold));
        caption_->setColour(kitColor(kitcolor::grey));
    }
    value_->setTextFont(kitFont(this, 16, kitweight::bold));
    value_->setColour(hasResult_ ? kitColor(kitcolor::accent) : kitColor(kitcolor::grey));
}

void RowResultBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The transform has to be on the painter before the rectangle is drawn, since it affects only
    // later drawing.
    pressTransform(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hasResult_ ? kResultTint : kitColor(kitcolor::field));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

// ---------------------------------------------------------------------------------------------

HissaLandRow::HissaLandRow(TextController* controller, TextChanged onChange,
                           std::function<void()> onRemove, QWidget* parent)
    : KitWidget(parent), controller_(controller) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    serial_ = new KitText(QString(), this);
    framework::setKey(serial_, QStringLiteral("hissa-row-serial"));
    serial_->setFixedWidth(24);
    serial_->setMaxLines(1);
    row->addWidget(serial_, 0, Qt::AlignVCenter);

    NumberInputField::Options options;
    options.hint = QStringLiteral("জমির পরিমাণ");
    options.alignment = Qt::AlignLeft;
    options.onChange = std::move(onChange);
    field_ = new NumberInputField(controller_, std::move(options), this);
    framework::setKey(field_, QStringLiteral("hissa-row-field"));
    // The field and the product box share the row's free width equally, as in the other amount
    // rows; a long product shrinks to fit its box.
    field_->setMinimumWidth(0);
    field_->setMaximumWidth(QWIDGETSIZE_MAX);
    // Ignored makes the layout disregard the size hint. With the same policy and a stretch of 1 on
    // the product box, neither a long number nor a long hint can take width from the other side.
    field_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(field_, 1);

    result_ = new RowResultBox(QString(), this);
    framework::setKey(result_, QStringLiteral("hissa-row-product"));
    result_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(result_, 1);

    remove_ = closeButton(std::move(onRemove), this);
    framework::setKey(remove_, QStringLiteral("hissa-row-remove"));
    row->addWidget(remove_, 0, Qt::AlignVCenter);

    // hasResult_ is already false here, so this only fills in the placeholder text; without it the
    // box would stay blank until the owner's first setProduct.
    setProduct(std::nullopt);
    refreshLook();
}

// The index counts from zero and the label from one: index 0 shows "১.". After a row is removed or
// inserted, the owner has to renumber the rows that follow.
void HissaLandRow::setPosition(int index) {
    serial_->setText(formatBengaliDigits(QString::number(index + 1)) + QStringLiteral("."));
}

// The clipboard gets Latin digits while the toast repeats them in Bengali digits: a copied text of
// "2.5" is announced as "২.৫". A product of zero still counts as a result and can be copied; only
// a missing one disables the box.
void HissaLandRow::setProduct(const std::optional<double>& product) {
    if (!product) {
        result_->setResult(hissaProductText(std::nullopt), false, QString(), QString());
        return;
    }
    const QString copied = hissaProductCopyText(*product);
    result_->setResult(hissaProductText(product), true, copied, formatBengaliDigits(copied));
}

void HissaLandRow::setLast(bool last) {
    // An unchanged flag needs no repaint, so the owner can call this for all rows after each
    // change to the list.
    if (last_ == last) return;
    last_ = last;
    update();
}

QString HissaLandRow::serialText() const {
    return serial_->text();
}

void HissaLandRow::refreshLook() {
    serial_->setTextFont(kitFont(this, 14, kitweight::semibold));
    serial_->setColour(kitColor(kitcolor::slate));
}

void HissaLandRow::paintEvent(QPaintEvent*) {
    if (last_) return;
    QPainter painter(this);
    // The line takes the bottom pixel row, which lies inside the layout's 8-pixel lower margin and
    // so does not touch the fields.
    painter.fillRect(QRect(0, height() - 1, width(), 1), kitColor(kitcolor::hairline));
}

// ---------------------------------------------------------------------------------------------

TofsilOwnerCard::TofsilOwnerCard(TextController* name, TextController* amount,
                                 std::function<void()> onChange, std::function<void()> onRemove,
                                 QWidget* parent)
    : KitWidget(parent), amount_(amount) {
    auto* content = new QWidget();
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);

    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    badge_ = new NumberBadge(content);
    framework::setKey(badge_, QStringLiteral("tofsil-owner-badge"));
    auto* badgeLayout = new QHBoxLayout(badge_);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeText_ = new KitText(QString(), badge_);
    badgeText_->setTextAlignment(Qt::AlignCenter);
    badgeText_->setShrinkToFit(true);
    badgeLayout->addWidget(badgeText_);
    top->addWidget(badge_, 0, Qt::AlignVCenter);
    nameField_ = new TextAreaField(
        name, QStringLiteral("মালিকের নাম"),
        [onChange](const QString&) {
            if (onChange) onChange();
        },
        content);
    framework::setKey(nameField_, QStringLiteral("tofsil-owner-name"));
    top->addWidget(nameField_, 1);
    remove_ = closeButton(std::move(onRemove), content);
    framework::setKey(remove_, QStringLiteral("tofsil-owner-remove"));
    top->addWidget(remove_, 0, Qt::AlignVCenter);
    lines->addLayout(top);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(8);
    NumberInputField::Options options;
    options.hint = QStringLiteral("পরিমাণ");
    options.alignment = Qt::AlignLeft;
    options.onChange = [onChange](const QString&) {
        if (onChange) onChange();
    };
    amountField_ = new NumberInputField(amount_, std::move(options), content);
    framework::setKey(amountField_, QStringLiteral("tofsil-owner-amount"));
    // Both boxes of this line have the same minimum of 80 pixels, the same Expanding policy and
    // the same stretch, which keeps them equally wide.
    amountField_->setMinimumWidth(80);
    amountField_->setMaximumWidth(QWIDGETSIZE_MAX);
    amountField_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bottom->addWidget(amountField_, 1);
    result_ = new RowResultBox(QStringLiteral("হিস্যা"), content);
    framework::setKey(result_, QStringLiteral("tofsil-owner-share"));
    result_->setMinimumWidth(80);
    result_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bottom->addWidget(result_, 1);
    lines->addLayout(bottom);

    card_ = new ToolCard(content, QMargins(12, 12, 12, 12), std::nullopt, nullptr, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    // Starts the card without a result: "0" is the text that setShareText treats as none, shown as
    // "০".
    setShareText(QStringLiteral("0"));
    refreshLook();
}

void TofsilOwnerCard::setPosition(int index) {
    badgeText_->setText(formatBengaliDigits(QString::number(index + 1)));
}

void TofsilOwnerCard::setShareText(const QString& shareText) {
    // The comparison is on the exact text, not the number. "0.00" or an empty text would count as
    // a result and become copyable, so the caller has to pass exactly "0" for no share.
    const bool hasResult = shareText != QStringLiteral("0");
    // Only the shown text is converted to Bengali digits; the clipboard and the toast both get the
    // share text as passed in, unlike the land row, whose toast is converted.
    result_->setResult(formatBengaliDigits(shareText), hasResult, shareText, shareText);
}

QString TofsilOwnerCard::badgeText() const {
    return badgeText_->text();
}

void TofsilOwnerCard::refreshLook() {
    badgeText_->setTextFont(kitFont(this, 12, kitweight::bold));
    badgeText_->setColour(kitColor(kitcolor::accent));
}

}  // namespace quillmark
