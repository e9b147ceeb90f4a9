/*
 * Builds the controls of one length entry and reads them back as feet or text. The constructor
 * creates the feet, inch, single and free text fields whatever the mode is, but gives a key and a
 * place in the row just to those the mode shows. User edits and the public setters both end in
 * changes_, whose listeners can then call feet() or value(). No parsed number is cached: each read
 * parses the current field texts again with the functions of local_number.
 */
#include "freeform/entry/length_input_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/entry/local_number.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/entry_filters.h"
#include "shell/panels/number_entry.h"

namespace quillmark::freeform {

namespace {

// The view borrows the bytes. feet() passes temporary toUtf8() results, which live until the end
// of the full expression, so the view may be used within that call but must not be kept.
std::string_view viewOf(const QByteArray& utf8) {
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

// A whole number as the feet and inch fields show it: Bengali digits.
QString wholeNumberText(double value) {
    return formatBengaliDigits(QString::number(value, 'f', 0));
}

}  // namespace

LengthInputField::LengthInputField(const LengthInputOptions& options, QWidget* parent)
    : QWidget(parent), mode_(options.start.mode) {
    // Has to be installed before the first addNumberField call, which fetches it back through
    // layout() and casts it to QHBoxLayout. The shown fields stand in the order of those calls.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QString numberHint = options.hint.isEmpty() ? QStringLiteral("0.0") : options.hint;

    const bool ftIn = mode_ == LengthInputMode::ftIn;
    feet_ = addNumberField(options.keyPrefix + QStringLiteral("-ft"), QStringLiteral("'"),
                           QString(), ftIn);
    inch_ = addNumberField(options.keyPrefix + QStringLiteral("-in"), QStringLiteral("\""),
                           QString(), ftIn);
    single_ = addNumberField(options.keyPrefix + QStringLiteral("-single"), options.unitSuffix,
                             numberHint, mode_ == LengthInputMode::single);

    text_ = new framework::TextField(this);
    text_->setPlaceholderText(options.hint);
    if (mode_ == LengthInputMode::text) {
        framework::setKey(text_, options.keyPrefix + QStringLiteral("-text"));
        row->addWidget(text_, 1);
    } else {
        text_->hide();
    }
    connect(text_, &framework::TextField::edited, this, [this] { changes_.notifyListeners(); });

    if (ftIn) {
        // Only a real length is shown; nothing, zero or a negative value leaves both fields
        // empty so the user types into blank fields rather than over a "0".
        if (options.start.feet > 0 && std::isfinite(options.start.feet)) {
            // A start of 5.5 ft is 66 inches and shows as 5 and 6. The fields carry whole inches,
            // so 5.52 ft (66.24 inches) shows the same pair and reads back as 5.5 even without an
            // edit.
            const FeetInches split = splitFeetInches(options.start.feet);
            feet_->setText(wholeNumberText(split.feet));
            inch_->setText(wholeNumberText(split.inches));
        }
    } else if (mode_ == LengthInputMode::single) {
        single_->setText(options.start.text);
    } else {
        text_->setText(options.start.text);
    }
}

LengthEntryValue LengthInputField::value() const {
    // feet() does not read the free text field: in text mode the number comes from the hidden
    // single field, and what the user typed is carried by text alone.
    LengthEntryValue value{.mode = mode_, .feet = feet()};
    if (mode_ == LengthInputMode::single) value.text = single_->text();
    if (mode_ == LengthInputMode::text) value.text = text_->text();
    return value;
}

LengthInputField::~LengthInputField() {
    // Runs before the members are destroyed and before the QWidget base deletes the child fields,
    // so the notifier is shut down while the whole object still exists.
    changes_.dispose();
}

framework::TextField* LengthInputField::addNumberField(const QString& key, const QString& suffix,
                                                       const QString& hint, bool shown) {
    auto* field = new framework::TextField(this);
    field->setPlaceholderText(hint);
    field->addInputFilter(entryInputFilter(std::make_shared<DecimalEntryFilter>(true)));
    connect(field, &framework::TextField::edited, this, [this] { changes_.notifyListeners(); });
    // A field the mode does not use stays a hidden child, so the setters and readers can use its
    // pointer without a null check.
    if (!shown) {
        field->hide();
        return field;
    }
    framework::setKey(field, key);
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    layout->addWidget(field, 1);
    if (!suffix.isEmpty()) {
        auto* mark = new QLabel(suffix, this);
        framework::setKey(mark, key + QStringLiteral("-suffix"));
        layout->addWidget(mark);
    }
    return field;
}

double LengthInputField::feet() const {
    if (mode_ == LengthInputMode::ftIn) {
        return feetFromFeetInches(viewOf(feet_->text().toUtf8()), viewOf(inch_->text().toUtf8()));
    }
    return parseLocalNumber(viewOf(single_->text().toUtf8()));
}

void LengthInputField::setFeetAndInches(const QString& feet, const QString& inches) {
    feet_->setText(feet);
    inch_->setText(inches);
    // Comes after both texts are in place, so a listener that calls feet() here reads the new
    // pair, not new feet with old inches.
    changes_.notifyListeners();
}

void LengthInputField::setSingleText(const QString& text) {
    single_->setText(text);
    changes_.notifyListeners();
}

void LengthInputField::setFreeText(const QString& text) {
    text_->setText(text);
    changes_.notifyListeners();
}

}  // namespace quillmark::freeform
