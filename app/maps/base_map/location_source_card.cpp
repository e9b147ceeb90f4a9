/*
 * Shows the stored location choice as a row of mode chips with the fields that mode needs, and
 * writes every change back at once. Each control copies setting_, alters its own field and passes
 * the copy to store, which saves it and lets showSetting bring all controls in line again. The
 * list of serial ports and the chosen log file come from native calls that answer later, so their
 * callbacks first check that the card still exists.
 */
#include "maps/base_map/location_source_card.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/app_style.h"
#include "shell/settings_page/settings_page.h"
#include "shell/settings_page/settings_rows.h"
#include "storage/files/native_method.h"

namespace quillmark {

namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

struct ModeText {
    LocationSourceMode mode;
    const char* label;
    const char* note;
};

// The order matters: the chips are made from this table and matched to it by index, and the first
// entry serves as the fallback of textOf. The labels must differ, because a click is traced back
// to its mode by the label's text.
const ModeText kModes[] = {
    {LocationSourceMode::automatic, "স্বয়ংক্রিয়",
     "কম্পিউটারের লোকেশন সার্ভিস থেকে; সেটি না থাকলে নিচের রিসিভার বা লগ ফাইল থেকে।"},
    {LocationSourceMode::serial, "GNSS রিসিভার",
     "সিরিয়াল বা USB পোর্টে লাগানো GNSS রিসিভারের NMEA থেকে।"},
    {LocationSourceMode::log, "NMEA লগ ফাইল",
     "আগে রেকর্ড করা NMEA লগ, যে গতিতে রেকর্ড হয়েছিল সেভাবে চালানো হবে।"},
};

const ModeText& textOf(LocationSourceMode mode) {
    for (const ModeText& m : kModes)
        if (m.mode == mode) return m;
    return kModes[0];
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = settingsTextLabel(text, 13, 600, false, parent);
    label->setWordWrap(false);
    return label;
}

}  // namespace

LocationSourceCard::LocationSourceCard(QWidget* parent)
    : QWidget(parent), setting_(readLocationSourceSetting()) {
    framework::setKey(this, QStringLiteral("settings-location"));
    QStringList labels;
    for (const ModeText& m : kModes) labels << QString::fromUtf8(m.label);
    row_ = new SettingsChoiceRow(
        QStringLiteral("আমার অবস্থান কোথা থেকে"),
        QStringLiteral("ম্যাপে \"আমার অবস্থান\" চাপলে যেখান থেকে অবস্থান নেওয়া হবে"), labels,
        QString::fromUtf8(textOf(setting_.mode).label),
        [this](const QString& text) {
            // The row reports the label that was chosen, not an index, so the mode is found by
            // comparing texts. The other fields are copied from setting_, which keeps the port,
            // speed and log file when the mode changes.
            for (const ModeText& m : kModes) {
                if (QString::fromUtf8(m.label) != text) continue;
                LocationSourceSetting next = setting_;
                next.mode = m.mode;
                store(next);
            }
        },
        QStringLiteral("settings-location-source"), this);
    // Chip i belongs to kModes[i], since the labels were handed over in that order.
    for (int i = 0; i < row_->choice()->count(); ++i) {
        row_->choice()->chip(i)->setObjectName(
            QStringLiteral("location-source-") +
            QString::fromLatin1(locationSourceModeName(kModes[i].mode)));
    }
    // The detail rows go into the box that already holds the chips, so they appear as part of the
    // same settings row. If that box has no vertical layout the cast gives null, and the rows are
    // made but not placed in a layout.
    QWidget* inner = row_->choice()->parentWidget();
    auto* column = qobject_cast<QVBoxLayout*>(inner->layout());

    note_ = settingsTextLabel(QString(), 13, 400, true, inner);
    framework::setKey(note_, QStringLiteral("location-source-note"));

    deviceRow_ = new QWidget(inner);
    framework::setKey(deviceRow_, QStringLiteral("location-device-row"));
    auto* deviceLine = new QHBoxLayout(deviceRow_);
    deviceLine->setContentsMargins(0, 4, 0, 0);
    deviceLine->setSpacing(8);
    deviceLine->addWidget(fieldLabel(QStringLiteral("রিসিভারের পোর্ট"), deviceRow_));
    device_ = new QComboBox(deviceRow_);
    framework::setKey(device_, QStringLiteral("location-device"));
    device_->setEditable(true);
    // Pressing Enter in the field would otherwise add the typed text to the list of ports.
    device_->setInsertPolicy(QComboBox::NoInsert);
    device_->setMinimumWidth(180);
    device_->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    device_->setFont(bengaliTextStyle(13).font());
    deviceLine->addWidget(device_, 1);
    deviceLine->addWidget(fieldLabel(QStringLiteral("গতি (baud)"), deviceRow_));
    baud_ = new QComboBox(deviceRow_);
    framework::setKey(baud_, QStringLiteral("location-baud"));
    // The item shows Bengali digits and carries the plain number as its data; saving and selecting
    // go by the data, so the display form never has to be parsed.
    for (int rate : kLocationBaudRates)
        baud_->addItem(QString::fromStdString(formatBengaliDigits(rate)), rate);
    baud_->setFont(bengaliTextStyle(13).font());
    deviceLine->addWidget(baud_);

    logRow_ = new QWidget(inner);
    framework::setKey(logRow_, QStringLiteral("location-log-row"));
    auto* logLine = new QHBoxLayout(logRow_);
    logLine->setContentsMargins(0, 4, 0, 0);
    logLine->setSpacing(8);
    logLine->addWidget(fieldLabel(QStringLiteral("লগ ফাইল"), logRow_));
    logPath_ = settingsTextLabel(QString(), 13, 400, true, logRow_);
    framework::setKey(logPath_, QStringLiteral("location-log-path"));
    logPath_->setWordWrap(false);
    logPath_->setMinimumWidth(60);
    // With the horizontal size hint ignored, a long file name can't widen the card; the label
    // takes the stretch left in the line, down to its minimum of 60 pixels.
    logPath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    logLine->addWidget(logPath_, 1);
    pick_ = new QPushButton(QStringLiteral("ফাইল বাছুন"), logRow_);
    framework::setKey(pick_, QStringLiteral("location-log-pick"));
    pick_->setFont(bengaliTextStyle(13).font());
    pick_->setCursor(Qt::PointingHandCursor);
    logLine->addWidget(pick_);

    if (column) {
        column->addWidget(note_);
        column->addWidget(deviceRow_);
        column->addWidget(logRow_);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(row_);

    // Fires on Enter or when the field loses focus, not on every key, so a half-typed port name
    // isn't saved.
    connect(device_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        LocationSourceSetting next = setting_;
        next.device = device_->currentText().trimmed();
        store(next);
    });
    // Sent for the user's choice only, so the index that showSetting sets on the speed box doesn't
    // come back as a change.
    connect(device_, &QComboBox::activated, this, [this](int) {
        LocationSourceSetting next = setting_;
        next.device = device_->currentText().trimmed();
        store(next);
    });
    connect(baud_, &QComboBox::activated, this, [this](int index) {
        LocationSourceSetting next = setting_;
        next.baud = baud_->itemData(index).toInt();
        store(next);
    });
    connect(pick_, &QPushButton::clicked, this, [this] { pickLog(); });
    // The stored port has to be in the field before the port list arrives, because fillPorts keeps
    // whatever text it finds there.
    showSetting();
    fillPorts();
}

// Callbacks still waiting hold only a weak pointer to this flag. It expires when the member is
// released after this body, and from then on they leave the card alone.
LocationSourceCard::~LocationSourceCard() {
    *alive_ = false;
}

// An unchanged setting ends here, so two signals that carry the same port cause one write.
// setting_ is replaced before showSetting runs, since that reads it.
void LocationSourceCard::store(const LocationSourceSetting& next) {
    if (next == setting_) return;
    setting_ = next;
    writeLocationSourceSetting(setting_);
    showSetting();
}

void LocationSourceCard::showSetting() {
    row_->setSelectedText(QString::fromUtf8(textOf(setting_.mode).label));
    note_->setText(QString::fromUtf8(textOf(setting_.mode).note));
    // The automatic choice falls back on both, so both show there.
    deviceRow_->setVisible(setting_.mode != LocationSourceMode::log);
    logRow_->setVisible(setting_.mode != LocationSourceMode::serial);
    // Setting the same text again would move the user's cursor to the end of the field.
    if (device_->currentText() != setting_.device) device_->setEditText(setting_.device);
    const int baudIndex = baud_->findData(setting_.baud);
    baud_->setCurrentIndex(baudIndex >= 0 ? baudIndex : baud_->findData(9600));
    logPath_->setText(setting_.log.isEmpty() ? QStringLiteral("কোনো ফাইল বাছাই করা হয়নি")
                                             : QFileInfo(setting_.log).fileName());
    logPath_->setToolTip(setting_.log);
}

// Asks the plug-in for the serial ports and adds those not yet listed. A failed call or a reply of
// another form leaves the list as it is, and a port can still be typed by hand.
void LocationSourceCard::fillPorts() {
    std::weak_ptr<bool> alive = alive_;
    storage::invokeNativeMethod(kGeolocationChannel, "getSerialPorts")
        .then([this, alive](const EncodableValue& reply) {
            if (alive.expired() || !reply.is<EncodableList>()) return;
            // Adding the first item to an empty combo box can select it and overwrite the field,
            // so the text is remembered here and put back after the loop.
            const QString kept = device_->currentText();
            for (const EncodableValue& port : reply.as<EncodableList>()) {
                if (!port.is<std::string>()) continue;
                const QString name = QString::fromStdString(port.as<std::string>());
                if (device_->findText(name) < 0) device_->addItem(name);
            }
            device_->setEditText(kept);
        })
        .catchError([](std::exception_ptr) {});
}

void LocationSourceCard::pickLog() {
    std::weak_ptr<bool> alive = alive_;
    const EncodableValue arguments(EncodableMap{
        {EncodableValue("mimeTypes"), EncodableValue(EncodableList{EncodableValue("*/*")})},
        {EncodableValue("allowMultiple"), EncodableValue(false)}});
    storage::invokeNativeMethod("quillmark/file_chooser", "pickFiles", arguments)
        .then([this, alive](const EncodableValue& reply) {
            if (alive.expired() || !reply.is<EncodableList>() || reply.as<EncodableList>().empty())
                return;
            const EncodableValue& first = reply.as<EncodableList>().front();
            if (!first.is<std::string>()) return;
            const QUrl url(QString::fromStdString(first.as<std::string>()));
            const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
            if (path.isEmpty()) return;
            LocationSourceSetting next = setting_;
            next.log = path;
            // Choosing a file also switches to the log mode, even when the choice was made from
            // the automatic one.
            next.mode = LocationSourceMode::log;
            store(next);
        })
        .catchError([this, alive](std::exception_ptr) {
            // The file dialog could not be shown: said, and the setting stays as it was.
            if (!alive.expired())
                framework::showToast(this, QStringLiteral("ফাইল বাছাই করা যায়নি"), true);
        });
}

// A card factory that is already in the slot stays, so calling this twice does no harm.
void installLocationSourceCard() {
    SettingsPageSlots& pageSlots = settingsPageSlots();
    if (!pageSlots.locationCard) pageSlots.locationCard = [] { return new LocationSourceCard(); };
}

}  // namespace quillmark
