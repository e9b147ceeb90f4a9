/*
 * Builds the sheet that offers an update and carries the installation through from it. The
 * constructor lays out the fixed parts, and rebuild refills the changing middle part from the
 * phase, the error text and the link flag; a state change therefore sets those fields first and
 * calls rebuild after. The primary button either opens the download page or starts the in-app
 * update, whose chain of futures moves the phase from downloading through verifying to launching,
 * or to an error with a retry. Callbacks can outlive the widget, so they share a flag with it that
 * the destructor clears.
 */
#include "services/updates/update_offer_body.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/common/bengali_dates.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A date-time as the service may send it: ISO 8601 with "T" or a blank, with or without a
// zone, or a plain date.
std::optional<QDateTime> readDateTime(const std::string& text) {
    QString value = q(text).trimmed();
    if (value.isEmpty()) return std::nullopt;
    // Position 10 is the one right after "yyyy-MM-dd", so "2025-03-01 10:20:30" becomes
    // "2025-03-01T10:20:30" before it is parsed. A plain date has exactly 10 characters and is
    // left as it is.
    if (value.size() > 10 && value[10] == QLatin1Char(' ')) value[10] = QLatin1Char('T');
    QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(value, Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    return time;
}

// The two accent colours are repeated as #234E43 and #2F7A5F in the style sheets of the primary
// button and the progress bar; a change here has to be made there as well.
const QColor kAccent(0x23, 0x4E, 0x43);
const QColor kAccentLight(0x2F, 0x7A, 0x5F);
const QColor kInk(0x17, 0x3E, 0x33);
const QColor kMuted(0x64, 0x76, 0x6C);

// The rounded square with the app's green gradient and an upward arrow.
class UpdateBadge : public QWidget {
  public:
    explicit UpdateBadge(QWidget* parent) : QWidget(parent) { setFixedSize(46, 46); }

  protected:
    // The square is filled without a pen, then the arrow is drawn with a round white pen. At the
    // fixed width of 46 the shaft runs from (23, 13) to (23, 33) and the head from the same top
    // point to (15, 21) and (31, 21).
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, kAccentLight);
        gradient.setColorAt(1, kAccent);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(rect(), 15, 15);
        QPen pen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF top(width() / 2.0, 13);
        p.drawLine(top, QPointF(width() / 2.0, 33));
        p.drawLine(top, QPointF(width() / 2.0 - 8, 21));
        p.drawLine(top, QPointF(width() / 2.0 + 8, 21));
    }
};

// A small glyph of the icon font, as a picture; the label carries the glyph's name.
QLabel* glyphLabel(const char* name, const QColor& colour, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(namedFontIcon(name, colour, size).pixmap(size, size));
    label->setFixedSize(size, size);
    label->setProperty("glyph", QString::fromLatin1(name));
    return label;
}

// A notice row: a small icon and a text on a tinted ground.
QWidget* noticeRow(const QString& key, const QString& text, const QColor& ink, const QColor& ground,
                   const char* icon, QWidget* parent) {
    auto* row = new QWidget(parent);
    framework::setKey(row, key);
    row->setAutoFillBackground(true);
    // The sheet has no selector, so it also reaches the icon and the text inside the row; the text
    // label adds its own colour and size below.
    row->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;").arg(ground.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    QLabel* mark = glyphLabel(icon, ink, 18, row);
    // The child names derive from the row's key: "update-offer-lock" gives
    // "update-offer-lock-icon" and "update-offer-lock-text".
    mark->setObjectName(key + QStringLiteral("-icon"));
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto* label = new QLabel(text, row);
    label->setObjectName(key + QStringLiteral("-text"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(ink.name()));
    layout->addWidget(label, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace

std::vector<std::string> releaseNoteLines(const std::string& changelog) {
    // Splits at line breaks and at a bullet that opens the text or follows white space, so notes
    // written on one line come apart too. "• A • B" gives an empty piece, "A" and "B".
    static const QRegularExpression split(QStringLiteral("[\\r\\n]+|(?:^|\\s)[•·]\\s*"));
    // Still needed after the split: a line break is consumed as a separator, so the bullet of the
    // next line remains at the start of its piece. The dash and the star are not separators and
    // are removed only here, so "- C" becomes "C".
    static const QRegularExpression lead(QStringLiteral("^\\s*[-*•·]\\s*"));
    std::vector<std::string> lines;
    for (QString piece : q(changelog).split(split)) {
        piece.remove(lead);
        piece = piece.trimmed();
        if (piece.isEmpty()) continue;
        lines.push_back(piece.toStdString());
        // Four notes at most are shown; empty pieces have been skipped and do not count.
        if (lines.size() == 4) break;
    }
    return lines;
}

// An entry without a version, such as one read from a missing app section, gets the plain title
// with no trailing blank.
std::string updateOfferTitle(const AppUpdateEntry& entry) {
    if (entry.version.empty()) return "নতুন সংস্করণ";
    return "নতুন সংস্করণ " + bengaliDigitsOf(entry.version);
}

std::string updateOfferSubtitle(const AppUpdateEntry& entry) {
    std::vector<std::string> parts;
    // A size of 0 means the service gave none that could be read, so it is left out.
    if (entry.apkSize > 0) parts.push_back(formatByteSize(entry.apkSize));
    if (!entry.updatedDate.empty()) {
        const std::optional<QDateTime> time = readDateTime(entry.updatedDate);
        // A date that cannot be parsed is shown as the service sent it.
        parts.push_back(time ? formatBengaliDate(*time) : entry.updatedDate);
    }
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes in front of every part but the first, so a lone size or date stands
        // without one and no parts give an empty text.
        if (!text.empty()) text += " · ";
        text += part;
    }
    return text;
}

// The codes come from WindowsUpdateException by way of installFailed. An unknown code falls
// through to the last text, which is also how "launch" gets its wording; "cancelled" is handled by
// the caller and does not reach this function.
std::string updateErrorText(const std::string& code) {
    if (code == "network") return "নতুন সংস্করণ নামানো যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।";
    if (code == "size" || code == "hash") {
        return "নামানো ফাইলটি সার্ভারের তথ্যের সাথে মেলেনি, তাই ইনস্টল করা হয়নি। আবার চেষ্টা "
               "করুন।";
    }
    if (code == "untrusted" || code == "publisher") {
        return "ফাইলটিতে Quillmark-এর ডিজিটাল স্বাক্ষর পাওয়া যায়নি, তাই ইনস্টল করা হয়নি। " +
               serviceWebHostName() + " থেকে নামিয়ে নিন।";
    }
    return "ইনস্টলার চালু করা যায়নি। আবার চেষ্টা করুন, না হলে " + serviceWebHostName() +
           " থেকে নামিয়ে নিন।";
}

// inApp_ is worked out from the offer_ member, since the parameter has been moved from by then. It
// is settled once and decides which buttons exist at all.
UpdateOfferBody::UpdateOfferBody(UpdateOffer offer, LinkLauncher launch, QWidget* parent,
                                 InstallSteps steps)
    : QWidget(parent),
      offer_(std::move(offer)),
      launch_(std::move(launch)),
      steps_(std::move(steps)),
      inApp_(inAppInstallEnabled(offer_.windowsEntry)),
      alive_(std::make_shared<bool>(true)) {
    // An empty launcher or step is replaced by the real one, each on its own, so a caller can
    // supply just one and keep the others.
    if (!launch_) launch_ = [](const std::string& link) { return launchLink(link); };
    if (!steps_.download) {
        steps_.download = [](const WindowsUpdateEntry& entry,
                             std::shared_ptr<InstallCancelToken> token,
                             std::function<void(std::int64_t, std::int64_t)> progress) {
            return downloadInstaller(entry, std::move(token), std::move(progress));
        };
    }
    if (!steps_.launch) {
        steps_.launch = [](const std::string& installer, const WindowsUpdateEntry& entry) {
            return launchInstaller(installer, entry);
        };
    }
    framework::setKey(this, QStringLiteral("update-offer-body"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    setMaximumWidth(560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 10, 22, 22);
    layout->setSpacing(14);

    if (!offer_.blocking) {
        // The grab bar of a sheet that may be put away.
        auto* grab = new QWidget(this);
        framework::setKey(grab, QStringLiteral("update-offer-grab"));
        grab->setFixedSize(38, 4);
        grab->setStyleSheet(QStringLiteral("background:#DCE5DD;border-radius:2px;"));
        layout->addWidget(grab, 0, Qt::AlignHCenter);
    } else {
        layout->addSpacing(8);
    }

    auto* header = new QHBoxLayout();
    header->setSpacing(14);
    header->addWidget(new UpdateBadge(this), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* title = new QLabel(q(updateOfferTitle(offer_.appEntry)), this);
    framework::setKey(title, QStringLiteral("update-offer-title"));
    title->setStyleSheet(
        QStringLiteral("color:%1;font-size:19px;font-weight:700;").arg(kInk.name()));
    titles->addWidget(title);
    const std::string subtitleText = updateOfferSubtitle(offer_.appEntry);
    // Without a size and a date no label is made, so no blank row is left under the title.
    if (!subtitleText.empty()) {
        auto* subtitle = new QLabel(q(subtitleText), this);
        framework::setKey(subtitle, QStringLiteral("update-offer-subtitle"));
        subtitle->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(kMuted.name()));
        titles->addWidget(subtitle);
    }
    header->addLayout(titles, 1);
    layout->addLayout(header);

    // Holds the part that rebuild empties and refills. The buttons are added to the outer layout
    // instead, so they survive a rebuild that one of their own clicks sets off.
    dynamic_ = new QVBoxLayout();
    dynamic_->setSpacing(10);
    layout->addLayout(dynamic_);

    primary_ = new QPushButton(this);
    framework::setKey(primary_, QStringLiteral("update-offer-update"));
    primary_->setMinimumHeight(48);
    primary_->setCursor(Qt::PointingHandCursor);
    primary_->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;font-weight:700;border:none;border-radius:14px;"
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #2F7A5F,stop:1 #234E43);}"));
    connect(primary_, &QPushButton::clicked, this, [this] {
        if (inApp_) {
            startInAppUpdate();
        } else {
            openDownloadPage();
        }
    });
    layout->addWidget(primary_);

    // Each call appends its button to the layout, so the order of the calls below is the order on
    // the sheet.
    auto textButton = [this, layout](const QString& text, const char* key) {
        auto* button = new QPushButton(text, this);
        framework::setKey(button, QString::fromLatin1(key));
        button->setFlat(true);
        button->setMinimumHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("color:%1;border:none;").arg(kMuted.name()));
        layout->addWidget(button);
        return button;
    };
    if (inApp_) {
        website_ = textButton(QStringLiteral("ওয়েবসাইট থেকে নামান"), "update-offer-website");
        connect(website_, &QPushButton::clicked, this, [this] { openDownloadPage(); });
        // A blocking offer gets neither a cancel nor a later button, so cancel_ and later_ have to
        // be tested before use.
        if (!offer_.blocking) {
            cancel_ = textButton(QStringLiteral("বাতিল"), "update-offer-cancel");
            connect(cancel_, &QPushButton::clicked, this, [this] {
                // The token is looked up at the click, because every start makes a new one and
                // there is none before the first start.
                if (cancelToken_) cancelToken_->cancel();
            });
        }
    }
    if (!offer_.blocking) {
        later_ = textButton(QStringLiteral("পরে দেখব"), "update-offer-later");
        QPushButton* later = later_;
        connect(later, &QPushButton::clicked, later, [later] { framework::closeModal(later); });
    }
    // Has to come last: rebuild sets the text and the visibility of the buttons created above.
    rebuild();
}

// The flag is cleared before the cancel, because a listener may end the download at once and its
// callbacks would otherwise rebuild a widget that is being destroyed. The cancel is limited to the
// download; a verification or launch already under way is left to run.
UpdateOfferBody::~UpdateOfferBody() {
    *alive_ = false;
    // A download still running when the offer goes (the program closing over it) would go on
    // filling the update folder for nobody; its cancel also removes the partial file.
    if (cancelToken_ && phase_ == UpdateInstallPhase::downloading) cancelToken_->cancel();
}

void UpdateOfferBody::rebuild() {
    while (QLayoutItem* item = dynamic_->takeAt(0)) {
        // Gone at once: the clicked button is never among them.
        if (QWidget* widget = item->widget()) delete widget;
        delete item;
    }
    if (offer_.blocking && !linkFailed_) {
        // Stands above whichever block is chosen below, also while a download runs.
        dynamic_->addWidget(noticeRow(
            QStringLiteral("update-offer-lock"), QStringLiteral("চালিয়ে যেতে আপডেট করা প্রয়োজন"),
            QColor(0x92, 0x5B, 0x0A), QColor(0xFE, 0xF3, 0xC7), "lock", this));
    }
    // One block at most is shown, in this order of precedence: progress, installation error,
    // failed link, release notes. A retry thus replaces the error with the progress, and the notes
    // return once neither a phase nor an error is left.
    if (inApp_ && phase_) {
        dynamic_->addWidget(progressBlock());
    } else if (errorText_) {
        dynamic_->addWidget(noticeRow(QStringLiteral("update-offer-error"), q(*errorText_),
                                      QColor(0xB9, 0x1C, 0x1C), QColor(0xFE, 0xE2, 0xE2),
                                      "error_outline", this));
    } else if (linkFailed_) {
        dynamic_->addWidget(noticeRow(
            QStringLiteral("update-offer-error"), q(PlatformWording::downloadPageFailedText()),
            QColor(0xB9, 0x1C, 0x1C), QColor(0xFE, 0xE2, 0xE2), "error_outline", this));
    } else {
        const std::vector<std::string> notes = releaseNoteLines(offer_.appEntry.changelog);
        // An empty list adds nothing, so no gap appears for missing notes.
        if (!notes.empty()) {
            auto* list = new QWidget(this);
            framework::setKey(list, QStringLiteral("update-offer-notes"));
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(6);
            for (std::size_t i = 0; i < notes.size(); ++i) {
                auto* row = new QHBoxLayout();
                QLabel* check = glyphLabel("check_circle", kAccentLight, 18, list);
                check->setObjectName(QStringLiteral("update-offer-note-%1-icon").arg(i));
                row->addWidget(check, 0, Qt::AlignTop);
                auto* line = new QLabel(q(notes[i]), list);
                framework::setKey(line, QStringLiteral("update-offer-note-%1").arg(i));
                line->setWordWrap(true);
                line->setStyleSheet(QStringLiteral("color:%1;font-size:14px;").arg(kInk.name()));
                row->addWidget(line, 1);
                rows->addLayout(row);
            }
            dynamic_->addWidget(list);
        }
    }
    // Without the in-app mode website_ and cancel_ were not created and no phase is ever set, so
    // only the primary button's text changes and the later button keeps its state.
    if (!inApp_) {
        primary_->setText(linkFailed_ ? QStringLiteral("আবার চেষ্টা করুন")
                                      : QStringLiteral("এখনই আপডেট করুন"));
        return;
    }
    // In-app mode: while a step runs only an optional download can be cancelled; after a
    // failure the retry and the website stand in for the later button.
    primary_->setText(errorText_ ? QStringLiteral("আবার চেষ্টা করুন")
                                 : QStringLiteral("এখনই আপডেট করুন"));
    // Hidden for as long as a phase is set, launching included, so no second start can be clicked.
    primary_->setVisible(!phase_);
    website_->setVisible(!phase_ && errorText_);
    // The comparison is also false when no phase is set, so the button disappears as soon as the
    // download ends, fails or is cancelled.
    if (cancel_) cancel_->setVisible(phase_ == UpdateInstallPhase::downloading);
    if (later_) later_->setVisible(!phase_ && !errorText_);
}

// Needs a phase to be set, since it is read without a test; rebuild checks that before the call.
// The whole block is made anew on each rebuild.
QWidget* UpdateOfferBody::progressBlock() {
    auto* block = new QWidget(this);
    framework::setKey(block, QStringLiteral("update-progress"));
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // The size named in the manifest, not the total the download reports.
    const std::int64_t size = offer_.windowsEntry ? offer_.windowsEntry->size : 0;
    QString text;
    auto* bar = new QProgressBar(block);
    framework::setKey(bar, QStringLiteral("update-progress-bar"));
    bar->setFixedHeight(8);
    bar->setTextVisible(false);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar{background:#E4ECE6;border:none;border-radius:4px;}"
                       "QProgressBar::chunk{background:#2F7A5F;border-radius:4px;}"));
    switch (*phase_) {
        case UpdateInstallPhase::downloading: {
            // With 1,500,000 of 4,000,000 bytes the share is 37.5 percent: the text rounds it to
            // 38, and the bar, which counts in thousandths, stands at 375.
            const std::int64_t percent =
                size < 1 ? 0
                         : static_cast<std::int64_t>(std::llround(
                               static_cast<double>(received_) * 100.0 / static_cast<double>(size)));
            text = QStringLiteral("নামানো হচ্ছে… ") + q(bengaliDigitsOf(std::to_string(percent))) +
                   QStringLiteral("%");
            if (size >= 1) {
                text += QStringLiteral("  ·  ") + q(formatByteSize(received_)) +
                        QStringLiteral(" / ") + q(formatByteSize(size));
                bar->setRange(0, 1000);
                // Held at 1000 because a value outside its range would be ignored by the bar,
                // which would then not show as full.
                bar->setValue(static_cast<int>(std::min<std::int64_t>(
                    1000, received_ * 1000 / std::max<std::int64_t>(size, 1))));
            } else {
                // A range of 0 to 0 makes Qt show a busy bar without a position, as the
                // verification below does too.
                bar->setRange(0, 0);
            }
            break;
        }
        case UpdateInstallPhase::verifying:
            text = QStringLiteral("ফাইলটি আসল Quillmark কিনা যাচাই হচ্ছে…");
            bar->setRange(0, 0);
            break;
        case UpdateInstallPhase::launching:
            text = QStringLiteral("ইনস্টল শুরু হয়েছে। Quillmark এখন বন্ধ হয়ে নতুন সংস্করণে আপডেট হবে।");
            // One step of one: the bar is shown full.
            bar->setRange(0, 1);
            bar->setValue(1);
            break;
    }
    auto* label = new QLabel(text, block);
    framework::setKey(label, QStringLiteral("update-progress-text"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(kInk.name()));
    rows->addWidget(label);
    rows->addWidget(bar);
    return block;
}

// The guard is added at the first start and kept for later ones, since it reads the phase anew
// each time it is asked. It answers true when no step is running or the widget is gone. Without a
// route nothing is added, and the next start tries again.
void UpdateOfferBody::guardPops() {
    if (popGuard_.active()) return;
    if (framework::Route* route = framework::Route::of(this)) {
        std::weak_ptr<bool> alive = alive_;
        popGuard_ = route->addPopGuard([this, alive] {
            const auto flag = alive.lock();
            return !flag || !*flag || !phase_;
        });
    }
}

void UpdateOfferBody::startInAppUpdate() {
    // A start during a running step is ignored; it would replace the token and leave the first
    // download without a way to cancel it.
    if (!inApp_ || phase_ || !offer_.windowsEntry) return;
    guardPops();
    cancelToken_ = std::make_shared<InstallCancelToken>();
    // The whole state is set and drawn before the download is asked for, because that call may
    // report progress or fail straight away.
    phase_ = UpdateInstallPhase::downloading;
    received_ = 0;
    // No real percentage is -1, so the first report is drawn even when it is 0.
    lastPercent_ = -1;
    errorText_.reset();
    rebuild();
    // A copy for the steps below, which may run when offer_ no longer exists.
    const WindowsUpdateEntry entry = *offer_.windowsEntry;
    std::weak_ptr<bool> alive = alive_;
    // Tells the continuations whether the widget still exists. The weak pointer does not prolong
    // the life of the flag, and an expired one counts as gone.
    auto shown = [alive] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    auto progress = [this, shown](std::int64_t bytes, std::int64_t total) {
        // Whole percents limit the redraws, as each one rebuilds the block. Of 200,000,000 bytes,
        // 3,000,000 and 3,900,000 both give 1 and draw once; 4,000,000 gives 2 and draws again. An
        // unknown total stays at 0 and draws once.
        const int percent = total < 1 ? 0 : static_cast<int>(bytes * 100 / total);
        if (percent == lastPercent_ || !shown()) return;
        lastPercent_ = percent;
        received_ = bytes;
        rebuild();
    };
    framework::Future<std::string> download;
    // A step that throws at once is turned into a failed future, so it ends in the same handler as
    // a failure during the download.
    try {
        download = steps_.download(entry, cancelToken_, progress);
    } catch (...) {
        download = framework::Future<std::string>::failed(std::current_exception());
    }
    download
        .then([this, shown, entry](const std::string& installer) {
            // With the offer closed the downloaded installer is not started; an empty answer ends
            // the chain quietly.
            if (!shown()) return framework::readyFuture(InstallerLaunchAnswer());
            // Covers everything between the finished download and the answer of the launch step,
            // so the checks made there are what the user sees as verifying.
            phase_ = UpdateInstallPhase::verifying;
            rebuild();
            return steps_.launch(installer, entry);
        })
        .then([this, shown](const InstallerLaunchAnswer&) {
            if (!shown()) return;
            // The native updater closes the main window once the installer runs.
            phase_ = UpdateInstallPhase::launching;
            rebuild();
        })
        .catchError([this, shown](std::exception_ptr error) {
            if (shown()) installFailed(error);
        });
}

// Rethrows the stored exception to sort it by type; the update exception comes first because only
// it carries a code. Each branch clears the phase, which brings the buttons back and lets the pop
// guard answer true again.
void UpdateOfferBody::installFailed(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const WindowsUpdateException& e) {
        qWarning("[update] Windows installer not started: %s", e.what());
        phase_.reset();
        // A cancel is the user's own wish and not an error, so the sheet returns to its state
        // before the start, with the notes and the later button.
        if (e.code() == "cancelled") {
            errorText_.reset();
        } else {
            errorText_ = updateErrorText(e.code());
        }
    } catch (const std::exception& e) {
        qWarning("[update] Windows update failed: %s", e.what());
        phase_.reset();
        // The code "launch" has no branch of its own in updateErrorText and selects the general
        // text.
        errorText_ = updateErrorText("launch");
    } catch (...) {
        qWarning("[update] Windows update failed: unknown error");
        phase_.reset();
        errorText_ = updateErrorText("launch");
    }
    rebuild();
}

// Brings every way of failing down to one false: no link, a launcher that throws, a future that
// fails and a launcher that answers false. The sheet then shows the failed-link state, and a later
// success clears it again.
framework::Future<void> UpdateOfferBody::openDownloadPage() {
    const std::string link = PlatformWording::downloadPageLink();
    framework::Future<bool> opened;
    try {
        opened = link.empty() ? framework::readyFuture(false) : launch_(link);
    } catch (...) {
        opened = framework::readyFuture(false);
    }
    std::weak_ptr<bool> alive = alive_;
    // The failure is turned into false before the last step, so that step runs in either case.
    return opened.catchError([](std::exception_ptr) { return false; }).then([this, alive](bool ok) {
        const auto flag = alive.lock();
        // A result that arrives after the offer closed is dropped.
        if (!flag || !*flag) return;
        // Set on success too, so a retry that works removes the earlier notice.
        linkFailed_ = !ok;
        rebuild();
    });
}

void UpdateOfferBody::paintEvent(QPaintEvent*) {
    // A white sheet whose top corners are rounded.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The path goes up the left side, across the top and down the right side. Each upper corner is
    // a curve that starts and ends 26 pixels from the corner and uses the corner itself as its
    // control point; the lower corners stay square.
    const QRectF area = rect();
    const double r = 26;
    QPainterPath path;
    path.moveTo(area.left(), area.bottom());
    path.lineTo(area.left(), area.top() + r);
    path.quadTo(area.topLeft(), QPointF(area.left() + r, area.top()));
    path.lineTo(area.right() - r, area.top());
    path.quadTo(area.topRight(), QPointF(area.right(), area.top() + r));
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();
    p.fillPath(path, Qt::white);
}

// Registers this widget as the body that updateOfferBodyBuilder makes. The launcher is passed
// empty, so the constructor puts in launchLink, and the new widget belongs to the parent it is
// given.
void installUpdateOfferBody() {
    updateOfferBodyBuilder() = [](QWidget* parent, const UpdateOffer& offer) -> QWidget* {
        return new UpdateOfferBody(offer, UpdateOfferBody::LinkLauncher(), parent);
    };
}

}  // namespace quillmark
