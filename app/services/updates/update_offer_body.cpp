#include "services/updates/update_offer_body.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "services/updates/platform_wording.h"
#include "shell/common/bengali_dates.h"
#include "shell/common/bengali_text.h"
#include "shell/settings/link_launcher.h"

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
    if (value.size() > 10 && value[10] == QLatin1Char(' ')) value[10] = QLatin1Char('T');
    QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(value, Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    return time;
}

const QColor kAccent(0x23, 0x4E, 0x43);
const QColor kAccentLight(0x2F, 0x7A, 0x5F);
const QColor kInk(0x17, 0x3E, 0x33);
const QColor kMuted(0x64, 0x76, 0x6C);

// The rounded square with the app's green gradient and an upward arrow.
class UpdateBadge : public QWidget {
  public:
    explicit UpdateBadge(QWidget* parent) : QWidget(parent) { setFixedSize(46, 46); }

  protected:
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

// A notice row: a small round mark and a text on a tinted ground.
QWidget* noticeRow(const QString& key, const QString& text, const QColor& ink, const QColor& ground,
                   const QString& mark, QWidget* parent) {
    auto* row = new QWidget(parent);
    framework::setKey(row, key);
    row->setAutoFillBackground(true);
    row->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;").arg(ground.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    auto* icon = new QLabel(mark, row);
    icon->setStyleSheet(QStringLiteral("color:%1;").arg(ink.name()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new QLabel(text, row);
    label->setObjectName(key + QStringLiteral("-text"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(ink.name()));
    layout->addWidget(label, 1);
    return row;
}

}  // namespace

std::vector<std::string> releaseNoteLines(const std::string& changelog) {
    static const QRegularExpression split(QStringLiteral("[\\r\\n]+|(?:^|\\s)[•·]\\s*"));
    static const QRegularExpression lead(QStringLiteral("^\\s*[-*•·]\\s*"));
    std::vector<std::string> lines;
    for (QString piece : q(changelog).split(split)) {
        piece.remove(lead);
        piece = piece.trimmed();
        if (piece.isEmpty()) continue;
        lines.push_back(piece.toStdString());
        if (lines.size() == 4) break;
    }
    return lines;
}

std::string updateOfferTitle(const AppUpdateEntry& entry) {
    if (entry.version.empty()) return "নতুন সংস্করণ";
    return "নতুন সংস্করণ " + bengaliDigitsOf(entry.version);
}

std::string updateOfferSubtitle(const AppUpdateEntry& entry) {
    std::vector<std::string> parts;
    if (entry.apkSize > 0) parts.push_back(formatByteSize(entry.apkSize));
    if (!entry.updatedDate.empty()) {
        const std::optional<QDateTime> time = readDateTime(entry.updatedDate);
        parts.push_back(time ? formatBengaliDate(*time) : entry.updatedDate);
    }
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += " · ";
        text += part;
    }
    return text;
}

UpdateOfferBody::UpdateOfferBody(UpdateOffer offer, LinkLauncher launch, QWidget* parent)
    : QWidget(parent),
      offer_(std::move(offer)),
      launch_(std::move(launch)),
      alive_(std::make_shared<bool>(true)) {
    if (!launch_) launch_ = [](const std::string& link) { return launchLink(link); };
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
    if (!subtitleText.empty()) {
        auto* subtitle = new QLabel(q(subtitleText), this);
        framework::setKey(subtitle, QStringLiteral("update-offer-subtitle"));
        subtitle->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(kMuted.name()));
        titles->addWidget(subtitle);
    }
    header->addLayout(titles, 1);
    layout->addLayout(header);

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
    connect(primary_, &QPushButton::clicked, this, [this] { openDownloadPage(); });
    layout->addWidget(primary_);

    if (!offer_.blocking) {
        auto* later = new QPushButton(QStringLiteral("পরে দেখব"), this);
        framework::setKey(later, QStringLiteral("update-offer-later"));
        later->setFlat(true);
        later->setMinimumHeight(40);
        later->setCursor(Qt::PointingHandCursor);
        later->setStyleSheet(QStringLiteral("color:%1;border:none;").arg(kMuted.name()));
        connect(later, &QPushButton::clicked, later, [later] { framework::closeModal(later); });
        layout->addWidget(later);
    }
    rebuild();
}

UpdateOfferBody::~UpdateOfferBody() {
    *alive_ = false;
}

void UpdateOfferBody::rebuild() {
    while (QLayoutItem* item = dynamic_->takeAt(0)) {
        // Gone at once: the clicked button is never among them.
        if (QWidget* widget = item->widget()) delete widget;
        delete item;
    }
    if (offer_.blocking && !linkFailed_) {
        dynamic_->addWidget(noticeRow(
            QStringLiteral("update-offer-lock"), QStringLiteral("চালিয়ে যেতে আপডেট করা প্রয়োজন"),
            QColor(0x92, 0x5B, 0x0A), QColor(0xFE, 0xF3, 0xC7), QStringLiteral("🔒"), this));
    }
    if (linkFailed_) {
        dynamic_->addWidget(noticeRow(
            QStringLiteral("update-offer-error"), q(PlatformWording::downloadPageFailedText()),
            QColor(0xB9, 0x1C, 0x1C), QColor(0xFE, 0xE2, 0xE2), QStringLiteral("!"), this));
    } else {
        const std::vector<std::string> notes = releaseNoteLines(offer_.appEntry.changelog);
        if (!notes.empty()) {
            auto* list = new QWidget(this);
            framework::setKey(list, QStringLiteral("update-offer-notes"));
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(6);
            for (std::size_t i = 0; i < notes.size(); ++i) {
                auto* row = new QHBoxLayout();
                auto* check = new QLabel(QStringLiteral("✓"), list);
                check->setStyleSheet(
                    QStringLiteral("color:%1;font-weight:700;").arg(kAccent.name()));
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
    primary_->setText(linkFailed_ ? QStringLiteral("আবার চেষ্টা করুন")
                                  : QStringLiteral("এখনই আপডেট করুন"));
}

framework::Future<void> UpdateOfferBody::openDownloadPage() {
    const std::string link = PlatformWording::downloadPageLink();
    framework::Future<bool> opened;
    try {
        opened = link.empty() ? framework::readyFuture(false) : launch_(link);
    } catch (...) {
        opened = framework::readyFuture(false);
    }
    std::weak_ptr<bool> alive = alive_;
    return opened.catchError([](std::exception_ptr) { return false; }).then([this, alive](bool ok) {
        const auto flag = alive.lock();
        // A result that arrives after the offer closed is dropped.
        if (!flag || !*flag) return;
        linkFailed_ = !ok;
        rebuild();
    });
}

void UpdateOfferBody::paintEvent(QPaintEvent*) {
    // A white sheet whose top corners are rounded.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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

void installUpdateOfferBody() {
    updateOfferBodyBuilder() = [](QWidget* parent, const UpdateOffer& offer) -> QWidget* {
        return new UpdateOfferBody(offer, UpdateOfferBody::LinkLauncher(), parent);
    };
}

}  // namespace quillmark
