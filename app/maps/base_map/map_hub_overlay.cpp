/*
 * Shows the map hub's state over a map: imagery credits, a banner for a Google tile problem, a
 * card when no online map may be used and a bar for warnings. Free functions turn a MapHubView
 * into the fields that the card and the bar show. MapHubOverlay ties them to a MapSurface: a
 * change of the hub or of a Google client's status runs refresh(), which reads the state afresh
 * and ends in layout(); a camera change runs cameraMoved(), and a resize runs layout() alone.
 */
#include "maps/base_map/map_hub_overlay.h"

#include <QDateTime>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "export/drawing/qr_matrix.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "maps/base_map/google_attribution.h"
#include "maps/base_map/tile_layer_coordinator.h"
#include "maps/view/map_surface.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_text.h"

namespace quillmark::maps {

namespace {

constexpr const char* kResumeByItself = "ম্যাপের ছবি কিছুক্ষণ পরে নিজে থেকেই ফিরে আসবে।";
constexpr const char* kUnlimitedOnPhone = "আনলিমিটেড ব্যবহার করতে ফোনে অ্যাপ ব্যবহার করুন।";
constexpr const char* kGeneralWarning =
    "কম্পিউটারে ম্যাপ ব্যবহারের সীমা প্রায় শেষ। আনলিমিটেড ব্যবহার করতে ফোনে অ্যাপ ব্যবহার করুন।";

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A QDateTime made from milliseconds alone is in local time, so the resume texts name the day and
// hour of the user's own clock.
QDateTime localOf(SystemTime time) {
    return QDateTime::fromMSecsSinceEpoch(epochMillis(time));
}

// Whole days between the local dates of the two instants, as a real (days may be 23 or 25 hours
// long around a clock change).
double localDayDifference(SystemTime later, SystemTime earlier) {
    // Both instants are cut to their local midnight, so only the dates count: from 23:50 today to
    // 00:30 tomorrow is one day, not 40 minutes. The result is negative when `later` has the
    // earlier date.
    const QDateTime a = QDateTime(localOf(later).date(), QTime(0, 0));
    const QDateTime b = QDateTime(localOf(earlier).date(), QTime(0, 0));
    return static_cast<double>(b.msecsTo(a)) / 86'400'000.0;
}

// Pads with a zero: 7 gives "07", 12 stays "12".
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QLabel* textLabel(const QString& text, int pixelSize, bool bold, const QString& colour,
                  QWidget* parent) {
    // The parent owns the label. Word wrap lets its height follow from its width, which the
    // overlay's layout() needs when it fixes the width of a card first.
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; %3 background:transparent;")
                             .arg(colour)
                             .arg(pixelSize)
                             .arg(bold ? QStringLiteral("font-weight:700;") : QString()));
    return label;
}

// The widget owns the effect. It is a child object but not a widget, so OnlineMapNotice::rebuild()
// leaves it in place when it clears the card.
void addShadow(QWidget* widget) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 60));
    widget->setGraphicsEffect(shadow);
}

// The first address that is not empty wins: the notice's, the lease's, then the configuration's.
// The notice's link counts whatever its mode. The result can be empty, so the QR code and the link
// buttons test it before use.
std::string mobileAddressOf(const MapHubView& hub) {
    if (hub.notice && !hub.notice->link.empty()) return hub.notice->link;
    if (hub.policy && !hub.policy->mobileAppUrl.empty()) return hub.policy->mobileAppUrl;
    return hub.configMobileAppUrl;
}

}  // namespace

std::string tileProblemMessage(GoogleTilesProblem problem, std::optional<SystemTime> until,
                               SystemTime now) {
    switch (problem) {
        case GoogleTilesProblem::notConfigured:
            return "এই ভার্সনে Google ম্যাপ এখনও চালু হয়নি।";
        case GoogleTilesProblem::forbidden:
            return "Google ম্যাপ এখন বন্ধ আছে। কিছুক্ষণ পরে আবার চেষ্টা করুন।";
        case GoogleTilesProblem::quota:
            return "Google ম্যাপে এই মুহূর্তে অনেক অনুরোধ গেছে। একটু পরে আবার চেষ্টা করুন।";
        case GoogleTilesProblem::dailyQuota:
            // Only this case uses `until` and `now`. Without a known end the text just asks the
            // user to try later.
            if (!until) {
                return "আজকের Google ম্যাপ দেখার সীমা শেষ হয়েছে। পরে আবার চেষ্টা করুন। ম্যাপ "
                       "ছাড়াই কাজ চালিয়ে যেতে পারেন।";
            }
            return "আজকের Google ম্যাপ দেখার সীমা শেষ হয়েছে। " + formatQuotaResumeTime(*until, now) +
                   " থেকে আবার দেখা যাবে। ম্যাপ ছাড়াই কাজ চালিয়ে যেতে পারেন।";
        case GoogleTilesProblem::network:
            return "ইন্টারনেট সংযোগ দেখুন, তারপর আবার চেষ্টা করুন।";
        case GoogleTilesProblem::server:
            return "Google ম্যাপে সমস্যা হচ্ছে। কিছুক্ষণ পরে আবার চেষ্টা করুন।";
    }
    // Every case above returns, so only a value without a case gets here and gives an empty
    // message.
    return {};
}

std::string formatQuotaResumeTime(SystemTime until, SystemTime now) {
    const QDateTime local = localOf(until);
    // Rounding absorbs a clock change: a 23-hour day gives 23/24, about 0.96, and a 25-hour day
    // about 1.04, and both become 1, tomorrow.
    const long days = std::lround(localDayDifference(until, now));
    QString day;
    if (days == 0) {
        day = QStringLiteral("আজ");
    } else if (days == 1) {
        day = QStringLiteral("আগামীকাল");
    } else {
        // Any other date, a past one too, is shown as day/month without the year: 5 March gives
        // "5/3".
        day = QStringLiteral("%1/%2").arg(local.date().day()).arg(local.date().month());
    }
    // The hour runs 00..23 here, without a part of the day. The digits stay ASCII until the
    // finished text is converted in one go.
    const QString text = day + QLatin1Char(' ') + twoDigits(local.time().hour()) +
                         QLatin1Char(':') + twoDigits(local.time().minute());
    return formatBengaliDigits(std::string_view(text.toStdString()));
}

std::string formatMapResumeTime(SystemTime instant, SystemTime now) {
    static const char* const kMonths[] = {"জানুয়ারি",  "ফেব্রুয়ারি", "মার্চ",   "এপ্রিল",
                                          "মে",       "জুন",       "জুলাই",   "আগস্ট",
                                          "সেপ্টেম্বর", "অক্টোবর",   "নভেম্বর", "ডিসেম্বর"};
    const QDateTime local = localOf(instant);
    const auto days = static_cast<long>(std::trunc(localDayDifference(instant, now)));
    QString day;
    if (days == 0) {
        day = QStringLiteral("আজ");
    } else if (days == 1) {
        day = QStringLiteral("আগামীকাল");
    } else {
        // month() runs 1..12 while the table starts at 0, so March (3) reads entry 2.
        day = QString::number(local.date().day()) + QLatin1Char(' ') +
              QString::fromUtf8(kMonths[local.date().month() - 1]);
    }
    const int hour = local.time().hour();
    // Each bound is the last full hour of its part: 0..3 night, 4..11 morning, 12..15 noon, 16..17
    // afternoon, 18..19 evening and 20..23 night again. Minutes do not matter, so 3:59 is still
    // night.
    const char* part = hour <= 3    ? "রাত"
                       : hour <= 11 ? "সকাল"
                       : hour <= 15 ? "দুপুর"
                       : hour <= 17 ? "বিকেল"
                       : hour <= 19 ? "সন্ধ্যা"
                                    : "রাত";
    // On the twelve-hour clock both 0 and 12 show as 12: 00:05 becomes "রাত 12:05" and 16:05
    // becomes "বিকেল 4:05", before the digits are converted.
    const int clock = hour % 12 == 0 ? 12 : hour % 12;
    const QString text = day + QLatin1Char(' ') + QString::fromUtf8(part) + QLatin1Char(' ') +
                         QString::number(clock) + QLatin1Char(':') +
                         twoDigits(local.time().minute());
    return formatBengaliDigits(std::string_view(text.toStdString()));
}

std::string mapResumeLine(std::optional<SystemTime> resumeAt, SystemTime now) {
    if (!resumeAt) return kResumeByItself;
    return formatMapResumeTime(*resumeAt, now) + " থেকে আবার চালু হবে।";
}

std::optional<OnlineMapNoticeFields> onlineMapNoticeFor(const MapHubView& hub) {
    // The card needs a hub that gives no provider, and onlineMapWarningFor() needs one that does,
    // so one view never yields both.
    if (!hub.hubAvailable || hub.provider != MapProvider::none) return std::nullopt;
    const bool force = isForceNotice(hub.notice);
    // Without a lease there is no limit to tell about, so the card waits for one unless a force
    // notice is reason enough. `policy` below can therefore be null, but only with a force notice.
    if (!hub.policy && !force) return std::nullopt;
    OnlineMapNoticeFields fields;
    const TileProviderPolicy* policy = hub.policy ? &*hub.policy : nullptr;
    fields.userDailyLimit = policy && policy->userScope;
    // Switched off means that no limit explains the missing map: a force notice, or a lease
    // without provider, reopen time or user limit. A lease that names a reopen time counts as a
    // used-up limit instead.
    fields.switchedOff = force || (policy && policy->provider == MapProvider::none &&
                                   !policy->reopenAt && !policy->userScope);
    // The lease's reopen time goes before the notice's end. With neither, resumeAt stays empty and
    // mapResumeLine() falls back to a text without a time.
    if (policy && policy->reopenAt) {
        fields.resumeAt = policy->reopenAt;
    } else if (hub.notice && hub.notice->until) {
        fields.resumeAt = hub.notice->until;
    }
    // The notice's words go before the lease's reason. A notice that is off or has no Bengali text
    // falls through to the reason; with neither, the card uses its own texts.
    if (hub.notice && hub.notice->mode != DesktopMapNotice::Mode::off &&
        !hub.notice->textBn.empty()) {
        fields.adminWords = hub.notice->textBn;
    } else if (policy && !policy->reason.empty()) {
        fields.adminWords = policy->reason;
    }
    fields.mobileAppUrl = mobileAddressOf(hub);
    fields.showQr = (!hub.notice || hub.notice->qr) && !fields.mobileAppUrl.empty();
    return fields;
}

std::optional<OnlineMapWarningFields> onlineMapWarningFor(const MapHubView& hub) {
    if (!hub.hubAvailable || hub.provider == MapProvider::none) return std::nullopt;
    // An onLimit notice is no warning while a provider still works, and a force notice does not
    // count here either. The lease's `warn` can open the bar on its own.
    const bool noticeShown =
        hub.notice && hub.notice->mode == DesktopMapNotice::Mode::notice && !hub.notice->onLimit;
    const bool leaseWarns = hub.policy && hub.policy->warn;
    if (!noticeShown && !leaseWarns) return std::nullopt;
    OnlineMapWarningFields fields;
    // The last branch keeps the message from being empty when neither the notice nor the lease has
    // words. An onLimit notice's text is not used even when the lease opens the bar.
    if (noticeShown && !hub.notice->textBn.empty()) {
        fields.message = hub.notice->textBn;
    } else if (hub.policy && !hub.policy->reason.empty()) {
        fields.message = hub.policy->reason;
    } else {
        fields.message = kGeneralWarning;
    }
    fields.link = mobileAddressOf(hub);
    return fields;
}

// ---- QR code ----

QrCodeElement::QrCodeElement(const std::string& text, QWidget* parent)
    : QWidget(parent), text_(text) {
    framework::setKey(this, QStringLiteral("map-hub-qr"));
    setAccessibleName(QStringLiteral("মোবাইল অ্যাপের QR কোড"));
    // This encoding only finds out whether the text fits a QR code; paintEvent() encodes it again
    // to draw. A text that does not fit leaves a hidden widget of no size, which the card keeps
    // out of its row.
    encoded_ = drawing_export::qrMatrixFor(text_).has_value();
    if (encoded_) {
        setFixedSize(112, 112);
    } else {
        setFixedSize(0, 0);
        hide();
    }
}

void QrCodeElement::paintEvent(QPaintEvent*) {
    const std::optional<drawing_export::QrMatrix> matrix = drawing_export::qrMatrixFor(text_);
    if (!matrix || matrix->count <= 0) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Two modules of quiet zone on every side.
    const double module = static_cast<double>(std::min(width(), height())) / (matrix->count + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Light modules are left to the white ground. With 25 modules a side, 112 px give 112 / 29,
    // about 3.86 px each, and the first starts at 7.7 px. The extra 0.01 makes neighbours overlap,
    // so that fractional edges leave no gaps.
    for (int r = 0; r < matrix->count; ++r) {
        for (int c = 0; c < matrix->count; ++c) {
            if (!matrix->isDark(r, c)) continue;
            painter.drawRect(
                QRectF((c + 2) * module, (r + 2) * module, module + 0.01, module + 0.01));
        }
    }
}

// ---- tile problem banner ----

TileProblemBanner::TileProblemBanner(GoogleTilesProblem problem, std::optional<SystemTime> until,
                                     SystemTime now, QWidget* parent)
    : QFrame(parent) {
    framework::setKey(this, QStringLiteral("map-surface-tiles-status"));
    setObjectName(QStringLiteral("map-surface-tiles-status"));
    // The page's surface at 92 % over the map, the texts in its ink: light or dark with the app.
    const framework::AppPalette& palette = framework::themeOf(parent ? parent : this).palette;
    const QColor surface = palette.cardSurface;
    // The selector names this one frame because a QLabel is a QFrame too: a plain QFrame rule
    // would give the labels inside the same ground and corners. The alpha is 255 * 0.92 = 234.6,
    // rounded to 235.
    setStyleSheet(QStringLiteral("QFrame#map-surface-tiles-status{background:rgba(%1,%2,%3,%4);"
                                 "border-radius:16px;}")
                      .arg(surface.red())
                      .arg(surface.green())
                      .arg(surface.blue())
                      .arg(qRound(255 * 0.92)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    const QString ink = palette.ink.name();
    QLabel* title = textLabel(QStringLiteral("ম্যাপ লোড করা যাচ্ছে না"), 14, true, ink, this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* message = textLabel(qs(tileProblemMessage(problem, until, now)), 13, false, ink, this);
    message->setAlignment(Qt::AlignCenter);
    framework::setKey(message, QStringLiteral("map-surface-tiles-message"));
    column->addWidget(message);
}

// The width at which neither text wraps. ensurePolished() applies the style sheet's font first;
// otherwise the default font could be measured. The last pixel is slack against wrapping: a widest
// text of 300 px with margins of 16 gives 300 + 16 + 16 + 1 = 333.
int TileProblemBanner::oneLineWidth() {
    int widest = 0;
    for (QLabel* label : findChildren<QLabel*>()) {
        label->ensurePolished();
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()));
    }
    const QMargins inside = layout() ? layout()->contentsMargins() : QMargins();
    return widest + inside.left() + inside.right() + 1;
}

// ---- online map notice ----

OnlineMapNotice::OnlineMapNotice(QWidget* parent, std::function<void(const std::string&)> openLink)
    : QFrame(parent), openLink_(std::move(openLink)) {
    framework::setKey(this, QStringLiteral("map-hub-status"));
    // The page's surface at 96 % over the map: light or dark with the app.
    const QColor surface = framework::themeOf(parent ? parent : this).palette.cardSurface;
    setStyleSheet(QStringLiteral("QFrame#map-hub-status{background:rgba(%1,%2,%3,%4); "
                                 "border-radius:16px;}")
                      .arg(surface.red())
                      .arg(surface.green())
                      .arg(surface.blue())
                      .arg(qRound(255 * 0.96)));
    setMaximumWidth(460);
    addShadow(this);
    hide();
}

void OnlineMapNotice::setFields(const OnlineMapNoticeFields& fields, SystemTime now) {
    // Another resume time shows the card again, even when it was dismissed.
    if (fields_ && fields_->resumeAt != fields.resumeAt) dismissed_ = false;
    // The comparison has to come before the assignment. Equal fields keep the built widgets, and
    // on the first call fields_ is empty, so the card is built. A dismissed card takes the new
    // fields but stays hidden.
    const bool same = fields_ == fields;
    fields_ = fields;
    if (!same || children().isEmpty()) rebuild(now);
    setVisible(!dismissed_);
}

void OnlineMapNotice::rebuild(SystemTime now) {
    // The list is copied because every delete takes a child out of children(). The old layout has
    // to go as well, since a widget accepts no new layout while it still has one.
    const QObjectList kids = children();
    for (QObject* child : kids) {
        if (child->isWidgetType()) delete child;
    }
    delete layout();
    const OnlineMapNoticeFields& f = *fields_;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto* column = new QVBoxLayout();
    column->setSpacing(8);
    row->addLayout(column, 1);

    // Both flags can be set, as with a force notice over a user's used-up lease; switchedOff then
    // decides the title and, without admin words, the text below.
    const char* title = f.switchedOff ? "এখন কম্পিউটারে অনলাইন ম্যাপ বন্ধ"
                        : f.userDailyLimit ? "আজ কম্পিউটারে আপনার ম্যাপ ব্যবহারের সীমা শেষ"
                                           : "কম্পিউটারে ম্যাপ ব্যবহারের সীমা শেষ";
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    QLabel* titleLabel = textLabel(QString::fromUtf8(title), 16, true, palette.ink.name(), this);
    framework::setKey(titleLabel, QStringLiteral("map-hub-title"));
    column->addWidget(titleLabel);
    const QString hintColour = palette.mutedText.name();
    // Admin words replace the card's own explanation. The resume time appears only in the last
    // branch: a limit that is not the user's own and comes without words.
    if (f.adminWords) {
        QLabel* words = textLabel(qs(*f.adminWords), 13, false, hintColour, this);
        framework::setKey(words, QStringLiteral("map-hub-admin-words"));
        column->addWidget(words);
    } else if (f.switchedOff) {
        column->addWidget(
            textLabel(QStringLiteral("ফোনে অ্যাপ ব্যবহার করুন।"), 13, false, hintColour, this));
    } else if (f.userDailyLimit) {
        column->addWidget(
            textLabel(QString::fromUtf8(kUnlimitedOnPhone), 13, false, hintColour, this));
    } else {
        QLabel* reopen = textLabel(qs(mapResumeLine(f.resumeAt, now)), 13, false, hintColour, this);
        framework::setKey(reopen, QStringLiteral("map-hub-reopen"));
        column->addWidget(reopen);
        column->addWidget(
            textLabel(QString::fromUtf8(kUnlimitedOnPhone), 13, false, hintColour, this));
    }
    column->addWidget(textLabel(QStringLiteral("আগে দেখা এলাকা আর আপনার আঁকা সবই এখানে চলতে থাকবে।"),
                                13, false, hintColour, this));
    // The two buttons side by side, 12 apart; the second goes under the first when narrow.
    auto* buttonRow = new QWidget(this);
    framework::setKey(buttonRow, QStringLiteral("map-hub-status-buttons"));
    auto* buttons = new kit::WrapLayout(buttonRow, 12, 12, Qt::AlignLeft);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* mobile = new QPushButton(QStringLiteral("মোবাইল অ্যাপ"), buttonRow);
    framework::setKey(mobile, QStringLiteral("map-hub-mobile-link"));
    mobile->setIcon(namedFontIcon("smartphone", Qt::white, 18));
    mobile->setIconSize(QSize(18, 18));
    mobile->setCursor(Qt::PointingHandCursor);
    mobile->setStyleSheet(QStringLiteral(
        "QPushButton{background:#0F766E; color:white; border:none; border-radius:10px; "
        "padding:8px 14px; font-weight:700;}"));
    // The handler keeps its own copy, because `f` refers to fields_, which the next setFields()
    // overwrites.
    const std::string url = f.mobileAppUrl;
    connect(mobile, &QPushButton::clicked, this, [this, url] {
        if (openLink_ && !url.empty()) openLink_(url);
    });
    auto* close = new QPushButton(QStringLiteral("ঠিক আছে"), buttonRow);
    framework::setKey(close, QStringLiteral("map-hub-status-close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton{background:transparent; color:%1; "
                                        "border:none; padding:8px 10px; font-weight:700;}")
                             .arg(palette.accentGreen.name()));
    // Hiding alone would not last: the next setFields() would show the card again without the
    // mark.
    connect(close, &QPushButton::clicked, this, [this] {
        dismissed_ = true;
        hide();
    });
    buttons->addWidget(mobile);
    buttons->addWidget(close);
    column->addSpacing(4);
    column->addWidget(buttonRow);
    if (f.showQr) {
        auto* qr = new QrCodeElement(f.mobileAppUrl, this);
        // A code that could not be made stays a hidden child outside the row, so it takes no
        // space, and the next rebuild deletes it.
        if (qr->encoded()) row->addWidget(qr, 0, Qt::AlignTop);
    }
    adjustSize();
}

// ---- warning bar ----

OnlineMapWarningBar::OnlineMapWarningBar(QWidget* parent,
                                         std::function<void(const std::string&)> openLink)
    : QFrame(parent), openLink_(std::move(openLink)) {
    framework::setKey(this, QStringLiteral("map-hub-warning"));
    setStyleSheet(
        QStringLiteral("QFrame#map-hub-warning{background:#FFF7E6; border-radius:16px;}"));
    addShadow(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    framework::setKey(icon, QStringLiteral("map-hub-warning-icon"));
    icon->setFixedSize(20, 20);
    icon->setPixmap(namedFontIcon("info", QColor(0xD9, 0x77, 0x06), 20).pixmap(20, 20));
    row->addWidget(icon);
    // Built once and left empty; setFields() only swaps the text, so unlike the notice card this
    // bar never rebuilds its widgets.
    message_ = textLabel(QString(), 13, false, QStringLiteral("#7C2D12"), this);
    row->addWidget(message_, 1);
    auto* link = new QPushButton(QStringLiteral("মোবাইল অ্যাপ"), this);
    framework::setKey(link, QStringLiteral("map-hub-warning-link"));
    link->setStyleSheet(QStringLiteral(
        "QPushButton{background:transparent; color:#B45309; border:none; font-weight:700;}"));
    // link_ is read at the click, so the button follows the latest setFields(). An empty address
    // does nothing.
    connect(link, &QPushButton::clicked, this, [this] {
        if (openLink_ && !link_.empty()) openLink_(link_);
    });
    row->addWidget(link);
    auto* close = new QToolButton(this);
    close->setIcon(namedFontIcon("close", QColor(0x7C, 0x2D, 0x12), 20));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    close->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    close->setAutoRaise(true);
    framework::setKey(close, QStringLiteral("map-hub-warning-close"));
    connect(close, &QToolButton::clicked, this, [this] {
        dismissed_ = true;
        hide();
    });
    row->addWidget(close);
    hide();
}

// A closed bar still takes the new text and link but stays hidden, whatever the message says.
void OnlineMapWarningBar::setFields(const OnlineMapWarningFields& fields) {
    message_->setText(qs(fields.message));
    link_ = fields.link;
    setVisible(!dismissed_);
}

// ---- the overlay ----

MapHubOverlay::MapHubOverlay(MapSurface& surface, Sources sources)
    : QObject(&surface), surface_(surface), s_(std::move(sources)) {
    // refresh() calls the clock untested, so there has to be one.
    if (!s_.clock) s_.clock = systemNow;
    attribution_ = new QWidget(&surface_);
    framework::setKey(attribution_, QStringLiteral("map-attribution"));
    // The strip spans the whole width of the map, so clicks and drags on it have to pass through
    // to the map.
    attribution_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(attribution_);
    row->setContentsMargins(8, 0, 8, 4);
    row->setSpacing(8);
    const QString shadowed = QStringLiteral("color:white; background:transparent;");
    wordmark_ = new QLabel(QStringLiteral("Google"), attribution_);
    wordmark_->setStyleSheet(shadowed + QStringLiteral("font-family:Roboto; font-size:16px; "
                                                       "font-weight:500; letter-spacing:-0.2px;"));
    framework::setKey(wordmark_, QStringLiteral("google-wordmark"));
    // The providers' credits can run long on a narrow map: two lines at most, right-aligned,
    // the rest cut with an ellipsis, so that they never climb over the map.
    attributionText_ = new KitText(QString(), attribution_);
    QFont credits = attributionText_->font();
    credits.setPixelSize(10);
    attributionText_->setTextFont(credits);
    attributionText_->setColour(Qt::white);
    attributionText_->setMaxLines(2);
    attributionText_->setTextAlignment(Qt::AlignRight | Qt::AlignBottom);
    framework::setKey(attributionText_, QStringLiteral("google-tiles-copyright"));
    for (QWidget* label :
         {static_cast<QWidget*>(wordmark_), static_cast<QWidget*>(attributionText_)}) {
        auto* shadow = new QGraphicsDropShadowEffect(label);
        shadow->setBlurRadius(4);
        shadow->setOffset(0, 1);
        shadow->setColor(QColor(0, 0, 0, 160));
        label->setGraphicsEffect(shadow);
    }
    row->addWidget(wordmark_, 0, Qt::AlignBottom);
    row->addWidget(attributionText_, 1, Qt::AlignBottom);

    // Both exist before the listeners and the event filter are set up, because refresh() and
    // layout() use them without a null test. The banner is made only on demand.
    notice_ = new OnlineMapNotice(&surface_, s_.openLink);
    warning_ = new OnlineMapWarningBar(&surface_, s_.openLink);

    if (s_.coordinator) {
        hubListening_ = s_.coordinator->hub().listen([this] { refresh(); });
        // Both Google clients are watched because the map type can change; refresh() then reads
        // the status of the current type only.
        satelliteStatus_ =
            s_.coordinator->googleClient(GoogleTileMapType::satellite)->status().listen([this] {
                refresh();
            });
        hybridStatus_ =
            s_.coordinator->googleClient(GoogleTileMapType::hybrid)->status().listen([this] {
                refresh();
            });
    }
    viewListening_ = surface_.viewChanges().listen([this] { cameraMoved(); });
    surface_.installEventFilter(this);
    // The listeners tell of later changes, so the present state is read once here.
    refresh();
    cameraMoved();
}

MapHubOverlay::~MapHubOverlay() = default;

bool MapHubOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed, so the map still handles it. Show matters because layout() skips
    // cards that are not visible, which includes children of a hidden map.
    if (watched == &surface_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        layout();
    }
    return QObject::eventFilter(watched, event);
}

void MapHubOverlay::refresh() {
    const MapHubView hub = s_.hub ? s_.hub() : MapHubView{};
    const SystemTime now = s_.clock();
    const GoogleTileMapType type = surface_.description().mapType;
    const bool google = hub.provider == MapProvider::google;

    // The attribution of the imagery shown: Google with the view's text, or ArcGIS's own.
    wordmark_->setVisible(google);
    if (google) {
        // attributionType_ is empty while Google is not shown, so a return from another provider
        // starts a new GoogleAttribution as well. The same type keeps the running one and its
        // text.
        if (attributionType_ != type) {
            // Another map type starts from an empty text.
            attributionType_ = type;
            attributionText_->setText(QString());
            GoogleAttribution::Collaborators c;
            TileLayerCoordinator* coordinator = s_.coordinator;
            c.client = [coordinator, type]() -> std::shared_ptr<GoogleTilesClient> {
                return coordinator ? coordinator->googleClient(type) : nullptr;
            };
            c.shown = [this] { return attributionType_.has_value(); };
            c.redraw = [this] { attributionText_->setText(qs(googleAttribution_->text())); };
            c.timers = s_.timers;
            googleAttribution_ = std::make_unique<GoogleAttribution>(std::move(c));
            // The new object has no view yet, so it is given the current one. attributionType_
            // must already equal the map's type here, or cameraMoved() would call refresh() again
            // without end.
            cameraMoved();
        }
    } else {
        attributionType_.reset();
        googleAttribution_.reset();
        attributionText_->setText(hub.provider == MapProvider::arcgis && s_.coordinator
                                      ? qs(s_.coordinator->hub().arcgisConfig().attribution)
                                      : QString());
    }
    // Google's strip stays up while its text is still empty, because it carries the wordmark.
    attribution_->setVisible(google || !attributionText_->text().isEmpty());

    // The banner of the Google client's problem.
    std::optional<std::pair<GoogleTilesProblem, std::optional<SystemTime>>> problem;
    if (google && s_.coordinator) {
        const GoogleTilesStatus status = s_.coordinator->googleClient(type)->status().value();
        if (status.problem) problem = std::make_pair(*status.problem, status.until);
    }
    // The banner is replaced only when the problem or its end time changes. show() is needed
    // because a child added to a visible parent starts hidden.
    if (problem != bannerShows_) {
        delete banner_;
        banner_ = nullptr;
        bannerShows_ = problem;
        if (problem) {
            banner_ = new TileProblemBanner(problem->first, problem->second, now, &surface_);
            banner_->show();
        }
    }

    if (const std::optional<OnlineMapNoticeFields> fields = onlineMapNoticeFor(hub)) {
        notice_->setFields(*fields, now);
    } else {
        notice_->hide();
    }
    if (const std::optional<OnlineMapWarningFields> fields = onlineMapWarningFor(hub)) {
        warning_->setFields(*fields);
    } else {
        warning_->hide();
    }
    // Comes last because it places the cards by what is visible now.
    layout();
}

void MapHubOverlay::layout() {
    const QRect area = surface_.rect();
    // On a map 800 wide, `wide` is 752: the notice gets min(752, 460) = 460 and starts at (800 -
    // 460) / 2 = 170, while the warning bar is 776 wide at (12, 12). The limits at 0 keep a tiny
    // map from giving negative sizes.
    const int margin = 24;
    const int wide = std::max(0, area.width() - 2 * margin);
    attribution_->setGeometry(0, std::max(0, area.height() - 40), area.width(), 40);
    // The raise() calls set the stacking: the credits lowest, then the banner, the notice and the
    // warning bar.
    attribution_->raise();
    // A card `width` pixels wide, sized to its text and raised over the map, at `at` or centred
    // (kCentred).
    auto place = [&](QWidget* card, int width, QPoint at) {
        // The width is fixed first so that adjustSize() finds the height of the wrapped text,
        // which centring needs. A negative coordinate means centred in that direction.
        card->setFixedWidth(width);
        card->adjustSize();
        card->move(at.x() < 0 ? (area.width() - width) / 2 : at.x(),
                   at.y() < 0 ? (area.height() - card->height()) / 2 : at.y());
        card->raise();
    };
    constexpr QPoint kCentred(-1, -1);
    // The banner is as wide as its texts on one line, within 24 of the map's edges.
    if (banner_) place(banner_, std::min(wide, banner_->oneLineWidth()), kCentred);
    if (notice_->isVisible()) place(notice_, std::min(wide, 460), kCentred);
    if (warning_->isVisible()) place(warning_, std::max(0, area.width() - 24), QPoint(12, 12));
}

void MapHubOverlay::cameraMoved() {
    // A set attributionType_ means that Google is shown. When the map's type has moved on,
    // refresh() makes the credits for the new type and calls this method itself, so nothing is
    // left to do here.
    if (attributionType_ != surface_.description().mapType && attributionType_) {
        refresh();
        return;
    }
    // Only Google's credits depend on the view, and a map without a size has no corners to turn
    // into positions.
    if (!googleAttribution_ || surface_.width() <= 0 || surface_.height() <= 0) return;
    const GeoPosition topLeft = surface_.positionAt(QPointF(0, 0));
    const GeoPosition bottomRight =
        surface_.positionAt(QPointF(surface_.width(), surface_.height()));
    AttributionView view;
    view.zoom = surface_.camera().zoom;
    // max and min find the edges whichever corner lies further north or east.
    view.north = std::max(topLeft.latitude, bottomRight.latitude);
    view.south = std::min(topLeft.latitude, bottomRight.latitude);
    view.east = std::max(topLeft.longitude, bottomRight.longitude);
    view.west = std::min(topLeft.longitude, bottomRight.longitude);
    googleAttribution_->cameraChanged(view);
}

void attachMapHubOverlay(MapSurface& surface, TileLayerCoordinator& coordinator,
                         std::function<MapHubView()> hub, Clock clock, TimerFactory* timers,
                         std::function<void(const std::string&)> openLink) {
    MapHubOverlay::Sources s;
    s.coordinator = &coordinator;
    s.hub = std::move(hub);
    s.clock = std::move(clock);
    s.timers = timers;
    s.openLink = std::move(openLink);
    // The overlay becomes the surface's child and is deleted with it, so no pointer is kept. It
    // holds `coordinator` and `timers` as plain pointers, so both have to outlive the surface.
    new MapHubOverlay(surface, std::move(s));
}

}  // namespace quillmark::maps
