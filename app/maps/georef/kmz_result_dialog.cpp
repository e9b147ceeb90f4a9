/*
 * The sheet shown after a KMZ export is built here: it saves the finished bytes, then shows where
 * the file went and offers to open the folder. The constructor creates all the widgets once, and
 * refresh switches their texts, visibility and enabled state from saving_, saved_ and opening_.
 * Saving has to succeed before the folder can be opened, and both run as futures whose callbacks
 * test a shared alive flag before they touch the dialog. Leaving through "change quality" answers
 * true, while a restart closes without an answer and then runs its own action.
 */
#include "maps/georef/kmz_result_dialog.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/message_host.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"

namespace quillmark::georef {

QString savedFileFolder(const storage::SavedFile& file) {
    const QString path = QString::fromStdString(file.path);
    // Paths here are separated by "/" alone; a backslash belongs to the name it stands in.
    const qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash, or with one only at the start, the whole path is returned, so the text
    // shown is not cut down to nothing: "/map.kmz" stays as it is, while "/data/maps/a.kmz" gives
    // "/data/maps".
    if (last <= 0) return path;
    return path.left(last);
}

// Only an empty name gets the default. "plot.v2.png" gives "plot.v2.kmz", "map." gives "map.kmz",
// and a name that is all extension, such as ".png", gives ".kmz".
QString kmzFileNameFor(const QString& mapName) {
    if (mapName.isEmpty()) return QStringLiteral("mouza-map.kmz");
    // The text from the last "." on is the extension, even when the dot ends the name.
    const qsizetype dot = mapName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? mapName : mapName.left(dot)) + QStringLiteral(".kmz");
}

// Rounds to the nearest whole KB, halves upwards: 1536 bytes read as 2 KB, and fewer than 512
// bytes as 0 KB.
QString kmzSizeText(std::size_t bytes) {
    const long long kb = std::llround(static_cast<double>(bytes) / 1024.0);
    return formatBengaliDigits(QString::number(kb)) + QStringLiteral(" KB");
}

KmzResultDialog::KmzResultDialog(KmzResultInputs inputs,
                                 std::function<void(std::optional<bool>)> close, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), close_(std::move(close)) {
    setObjectName(QStringLiteral("kmz-export-complete"));
    // Every text of the sheet in the Bengali face.
    QFont face = font();
    face.setFamily(QStringLiteral("SolaimanLipi"));
    setFont(face);
    // The card's content scrolls when the window is too short for all of it, so that the
    // buttons at its foot stay within reach. The scroll view fills the card without a layout of
    // its own, so that the card's height for a width is its content's (see heightForWidth).
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("kmz-export-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget at the end of the constructor hands it to the scroll
    // area, which then owns it. Widgets made with the dialog as parent move under this body when
    // its layout takes them in.
    body_ = new QWidget();
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    // The icon in a 64 x 64 square tinted with the accent.
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("kmz-export-icon"));
    icon_->setFixedSize(64, 64);
    icon_->setAlignment(Qt::AlignCenter);
    QColor tint = inputs_.accent;
    tint.setAlphaF(0.12);
    icon_->setStyleSheet(QStringLiteral("QLabel{background:rgba(%1,%2,%3,%4);border-radius:18px;}")
                             .arg(tint.red())
                             .arg(tint.green())
                             .arg(tint.blue())
                             .arg(tint.alpha()));
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("kmz-export-title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;"));
    column->addWidget(title_);
    hint_ = new QLabel(QStringLiteral("Google Earth এ খুলে যাচাই করুন"), this);
    hint_->setAlignment(Qt::AlignCenter);
    column->addWidget(hint_);
    location_ = new QWidget(this);
    location_->setObjectName(QStringLiteral("kmz-export-location"));
    auto* locationColumn = new QVBoxLayout(location_);
    locationColumn->setContentsMargins(0, 0, 0, 0);
    folder_ = new QLabel(location_);
    folder_->setObjectName(QStringLiteral("kmz-export-folder"));
    folder_->setWordWrap(true);
    folder_->setStyleSheet(QStringLiteral("font-weight:bold;color:%1;").arg(inputs_.accent.name()));
    locationColumn->addWidget(folder_);
    savedName_ = new QLabel(location_);
    locationColumn->addWidget(savedName_);
    // Right after the save the location blinks twice: 1 to 0.45 and back, twice.
    locationFade_ = new QGraphicsOpacityEffect(location_);
    locationFade_->setOpacity(1.0);
    location_->setGraphicsEffect(locationFade_);
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    // The animation only runs from 0 to 1; the shape of the blinking lies in locationFadeAt.
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        locationFade_->setOpacity(locationFadeAt(value.toDouble()));
    });
    column->addWidget(location_);
    if (inputs_.openedInApp) {
        column->addWidget(new QLabel(QStringLiteral("এই ফাইল Quillmark দিয়ে খুলুন।"), this));
    }
    auto* tiles = new QHBoxLayout();
    auto tile = [this, tiles](const QString& value, const QString& caption, const QString& key) {
        auto* label = new QLabel(value + QStringLiteral("\n") + caption, this);
        label->setObjectName(key);
        label->setAlignment(Qt::AlignCenter);
        tiles->addWidget(label, 1);
    };
    tile(formatBengaliDigits(QString::number(inputs_.controlPoints)),
         QStringLiteral("কন্ট্রোল পয়েন্ট"), QStringLiteral("kmz-export-points"));
    tile(kmzSizeText(inputs_.kmz.size()), QStringLiteral("ফাইল সাইজ"),
         QStringLiteral("kmz-export-size"));
    column->addLayout(tiles);
    auto* buttons = new QHBoxLayout();
    saveButton_ = new QPushButton(this);
    saveButton_->setObjectName(QStringLiteral("kmz-export-save"));
    saveButton_->setIconSize(QSize(18, 18));
    saveButton_->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:12px;"
                       "padding:10px 14px;font-weight:bold;}"
                       "QPushButton:disabled{background:#CBD5E1;color:#334155;}")
            .arg(inputs_.accent.name()));
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(saveButton_, 1);
    openButton_ = new QPushButton(this);
    openButton_->setObjectName(QStringLiteral("kmz-export-open"));
    openButton_->setIcon(namedFontIcon("folder_open", inputs_.accent, 18));
    openButton_->setIconSize(QSize(18, 18));
    openButton_->setStyleSheet(
        QStringLiteral("QPushButton{background:white;color:%1;border:1.5px solid %1;"
                       "border-radius:12px;padding:10px 14px;font-weight:bold;}")
            .arg(inputs_.accent.name()));
    connect(openButton_, &QPushButton::clicked, this, [this] { openFolder(); });
    buttons->addWidget(openButton_, 1);
    column->addLayout(buttons);
    changeQuality_ = new QPushButton(QStringLiteral("মান পরিবর্তন করতে চান?"), this);
    changeQuality_->setObjectName(QStringLiteral("kmz-export-change-quality"));
    changeQuality_->setFlat(true);
    connect(changeQuality_, &QPushButton::clicked, this, [this] {
        // True is the one answer that asks for another quality level.
        if (close_) close_(true);
    });
    column->addWidget(changeQuality_);
    restart_ = new QPushButton(QStringLiteral("নতুন করে"), this);
    restart_->setObjectName(QStringLiteral("kmz-export-restart"));
    restart_->setFlat(true);
    connect(restart_, &QPushButton::clicked, this, [this] {
        // Copied first, because closing may destroy this dialog together with inputs_. After
        // close_ only the local copy is used.
        auto restart = inputs_.restart;
        if (close_) close_(std::nullopt);
        if (restart) restart();
    });
    column->addWidget(restart_);
    // Comes after the layout has been set on the body, since a layout added to a widget that is
    // already in place may leave it without a proper size.
    scroll_->setWidget(body_);
    // The card's white shows through: the scroll area would fill its content otherwise.
    body_->setAutoFillBackground(false);
    refresh();
}

// Measures the content's layout instead of the scroll area, so the sheet can grow to the full
// content before scrolling starts. The wrapped folder line makes the height depend on the width,
// and the total includes the layout's margins.
int KmzResultDialog::heightForWidth(int width) const {
    QLayout* column = body_->layout();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                       : column->totalSizeHint().height();
}

QSize KmzResultDialog::sizeHint() const {
    return body_->layout()->totalSizeHint();
}

void KmzResultDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the scroll area, so this line alone keeps it at the size of the card.
    scroll_->setGeometry(rect());
}

// Clears the shared flag, so that a save or open still under way returns from its callback without
// using the destroyed dialog.
KmzResultDialog::~KmzResultDialog() {
    *alive_ = false;
}

// A message action from the inputs takes precedence over the message host. With neither present,
// the text is dropped silently.
void KmzResultDialog::showMessage(const QString& text) {
    if (inputs_.message) {
        inputs_.message(text);
        return;
    }
    if (auto* host = framework::MessageHost::maybeOf(this)) {
        framework::SnackBar bar;
        bar.message = text;
        bar.duration = std::chrono::milliseconds(4000);
        host->showSnackBar(std::move(bar));
    }
}

// Runs one save at a time, and none after a success. A failure leaves saved_ empty, so the button
// becomes available again for another try.
void KmzResultDialog::save() {
    if (saving_ || saved_) return;
    saving_ = true;
    // Redraws before the save starts, so that the buttons which would close the dialog are
    // disabled for its duration.
    refresh();
    // A save action from the inputs replaces the storage function; both take the same bytes, name
    // and MIME type and lead to the same callback.
    auto future = inputs_.save ? inputs_.save(inputs_.kmz, inputs_.fileName.toStdString(), kKmzMime)
                               : storage::saveFileToDownloads(
                                     inputs_.kmz, inputs_.fileName.toStdString(), kKmzMime);
    std::weak_ptr<bool> alive = alive_;
    future.onComplete([this, alive](const framework::Future<storage::SavedFile>& f) {
        // Two tests are needed: the lock fails once the flag itself is gone, and the value is
        // false once the destructor has run.
        const auto flag = alive.lock();
        if (!flag || !*flag) return;
        if (f.hasError()) {
            showMessage(QStringLiteral("সেভ করা যায়নি। আবার চেষ্টা করুন।"));
        } else {
            saved_ = f.value();
        }
        // The flag falls on success and on failure alike; otherwise a failed save would leave the
        // button disabled for good.
        saving_ = false;
        refresh();
        // Comes after refresh, which makes the location visible, so the blinking starts on
        // something that can be seen. After a failure saved_ is still empty and nothing blinks.
        if (saved_) runLocationPulse();
    });
}

// Needs a finished save, since saved_ is dereferenced here and again in the callback. opening_
// keeps a second press from starting another attempt.
void KmzResultDialog::openFolder() {
    if (!saved_ || opening_) return;
    opening_ = true;
    refresh();
    auto future = inputs_.open ? inputs_.open(*saved_) : storage::openSavedFileLocation(*saved_);
    std::weak_ptr<bool> alive = alive_;
    future.onComplete([this, alive](const framework::Future<SaveOpenResult>& f) {
        const auto flag = alive.lock();
        if (!flag || !*flag) return;
        // An error is treated like the result "none", so both lead to the message that names the
        // folder for the user to find by hand.
        const SaveOpenResult kind = f.hasError() ? SaveOpenResult::none : f.value();
        if (kind == SaveOpenResult::none) {
            showMessage(QStringLiteral("ফোল্ডার খোলা যায়নি। অবস্থান: ") + savedFileFolder(*saved_));
        } else if (kind == SaveOpenResult::downloads) {
            showMessage(QStringLiteral("Downloads-এর Quillmark ফোল্ডারে ফাইল পাবেন।"));
        }
        opening_ = false;
        refresh();
    });
}

// Maps progress to opacity along two triangles. At 0.125 the part is 0.5 and the opacity 0.725, at
// 0.25 it is 0.45, at 0.5 it is back at 1, and at 0.75 it is at 0.45 again.
double locationFadeAt(double t) {
    const double clamped = std::clamp(t, 0.0, 1.0);
    // Four equal parts: 1 -> 0.45, 0.45 -> 1, 1 -> 0.45, 0.45 -> 1.
    const double part = std::fmod(clamped * 4.0, 2.0);
    const double fall = part <= 1.0 ? part : 2.0 - part;
    return clamped >= 1.0 ? 1.0 : 1.0 - 0.55 * fall;
}

// At 1200 ms each of the four fades takes 300 ms.
void KmzResultDialog::runLocationPulse() {
    const std::chrono::milliseconds duration = framework::motionDurationOf(
        this, std::chrono::milliseconds(1200), std::chrono::milliseconds(600));
    // Stopping first lets a new run begin at the start, and keeps an old one from changing the
    // opacity after the early return below.
    pulse_->stop();
    if (duration.count() <= 0) {
        // Without motion the pulse stands at its end.
        locationFade_->setOpacity(1.0);
        return;
    }
    pulse_->setDuration(static_cast<int>(duration.count()));
    pulse_->start();
}

double KmzResultDialog::locationOpacity() const {
    return locationFade_->opacity();
}

// Paints the card itself, because the sheet's background is transparent and the scroll area
// doesn't fill its own. The corners outside the rounding stay clear.
void KmzResultDialog::paintEvent(QPaintEvent*) {
    // The sheet is a white card with round corners on the sheet's clear ground.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), 26, 26);
}

// Must run after each change of saving_, saved_ or opening_, since nothing else updates the
// buttons and texts that depend on them.
void KmzResultDialog::refresh() {
    const bool isSaved = saved_.has_value();
    icon_->setPixmap(
        namedFontIcon(isSaved ? "check_circle" : "download", inputs_.accent, 34).pixmap(34, 34));
    title_->setText(isSaved ? QStringLiteral("সেভ হয়েছে ✓") : QStringLiteral("KMZ তৈরি হয়েছে ✓"));
    hint_->setVisible(!isSaved);
    location_->setVisible(isSaved);
    // The saved file is read only inside this test, as saved_ is empty until a save succeeds.
    if (isSaved) {
        folder_->setText(QStringLiteral("ফোল্ডার: ") + savedFileFolder(*saved_));
        savedName_->setText(QString::fromStdString(saved_->name));
    }
    saveButton_->setText(saving_   ? QStringLiteral("সেভ হচ্ছে…")
                         : isSaved ? QStringLiteral("সেভ হয়েছে")
                                   : QStringLiteral("ডাউনলোড KMZ"));
    // Stays disabled after a success, matching the guard in save.
    saveButton_->setEnabled(!saving_ && !isSaved);
    // White on the accent while it can be pressed; the disabled look greys it.
    saveButton_->setIcon(namedFontIcon(isSaved ? "check" : "download",
                                       isSaved ? QColor(0x33, 0x41, 0x55) : QColor(Qt::white), 18));
    openButton_->setVisible(isSaved);
    openButton_->setText(opening_ ? QStringLiteral("খোলা হচ্ছে…") : QStringLiteral("ফোল্ডার খুলুন"));
    openButton_->setEnabled(!opening_);
    // Both buttons close the dialog, so they wait until a running save or open has reported back.
    changeQuality_->setEnabled(!saving_ && !opening_);
    restart_->setEnabled(!saving_ && !opening_);
}

framework::Future<std::optional<bool>> showKmzResultDialog(QWidget* context,
                                                           KmzResultInputs inputs) {
    framework::BottomSheetOptions options;
    options.background = QColor(Qt::transparent);
    options.fullHeight = true;
    // Held through a shared pointer so that copying the builder doesn't copy the KMZ bytes; the
    // dialog then takes its own copy of the inputs.
    auto shared = std::make_shared<KmzResultInputs>(std::move(inputs));
    return framework::showAppBottomSheet(
               context,
               [shared](QWidget* parent) -> QWidget* {
                   // The close action has to exist before the dialog it closes, so it gets a
                   // holder that is filled in after construction. The QPointer turns null when the
                   // dialog is destroyed, and a late call then does nothing.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   auto* dialog = new KmzResultDialog(
                       *shared,
                       [holder](std::optional<bool> answer) {
                           if (!*holder) return;
                           if (auto* navigator = framework::Navigator::maybeOf(*holder)) {
                               // A bool or an empty std::any goes to the navigator; the cast below
                               // looks for exactly bool, so another type would read as no answer.
                               navigator->pop(answer ? std::any(*answer) : std::any());
                           }
                       },
                       parent);
                   *holder = dialog;
                   return dialog;
               },
               options)
        .then([](const std::any& answer) -> std::optional<bool> {
            // An empty result, such as the one a restart leaves, becomes nullopt.
            if (const bool* value = std::any_cast<bool>(&answer)) return *value;
            return std::nullopt;
        });
}

}  // namespace quillmark::georef
