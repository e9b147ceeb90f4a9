/*
 * Builds the pieces of the expert services page as widgets: tappable cards, numbered steps and
 * loading tiles. A card looks up its icon and description by service id, starts with the plain
 * invitation line, and swaps in a number if the count future completes without an error. A left
 * click and the Return, Enter and Space keys end in the same callback. Labels and glyphs hold a
 * copy of their colour that a theme callback must refresh, while the paint handlers read the
 * palette afresh, so a repaint is enough for them.
 */
#include "shell/settings_page/service_blocks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/app_style.h"
#include "shell/kits/kit_label.h"
#include "shell/settings_page/settings_glyph.h"
#include "shell/settings_page/settings_rows.h"

namespace quillmark {

namespace {

// The digits arrive as UTF-8 bytes in a std::string, so the conversion passes the byte length
// along; each Bengali digit takes three bytes, and the size is not the number of digits.
QString bengaliNumber(long long value) {
    const std::string text = formatBengaliDigits(static_cast<std::int64_t>(value));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Looks the accent up on each call instead of caching it, so a caller that runs after a theme
// change gets the new colour.
QColor accentOf(const QWidget* widget) {
    return paletteOf(widget).accentGreen;
}

kit::TextLook look(double size, int weight, const QColor& colour, int maxLines) {
    kit::TextLook out;
    out.size = size;
    out.weight = weight;
    out.color = colour;
    out.maxLines = maxLines;
    return out;
}

}  // namespace

// The match is exact and case-sensitive: "survey" finds its row, "Survey" falls through to the
// handshake row. The glyph pointers refer to string literals, so a returned row stays valid for as
// long as the caller keeps it.
ServiceTableRow serviceTableRow(const std::string& serviceId) {
    if (serviceId == "survey")
        return {"straighten", QStringLiteral("সরেজমিন জমি মাপ ও সীমানা নির্ধারণ")};
    if (serviceId == "legal-advice")
        return {"gavel", QStringLiteral("মামলা, দলিল ও জমির আইনি পরামর্শ")};
    if (serviceId == "land-consultation")
        return {"forum", QStringLiteral("জমি কেনা-বেচা ও বন্টনের পরামর্শ")};
    if (serviceId == "document-search")
        return {"manage_search", QStringLiteral("দলিল, খতিয়ান ও রেকর্ড তল্লাশি")};
    if (serviceId == "mutation-service")
        return {"assignment_turned_in", QStringLiteral("নামজারি আবেদন ও কাগজপত্র")};
    if (serviceId == "document-processing")
        return {"storefront", QStringLiteral("উদ্যোক্তা ভূমি সহায়তা কেন্দ্র")};
    return {"handshake", QStringLiteral("যাচাইকৃত বিশেষজ্ঞের সেবা")};
}

// Only an absent count gives the invitation. Zero is a real count and takes the second branch, and
// 12 becomes "১২ জন বিশেষজ্ঞ →".
QString expertCountLine(std::optional<long long> count) {
    if (!count) return QStringLiteral("বিশেষজ্ঞ দেখুন →");
    return bengaliNumber(*count) + QStringLiteral(" জন বিশেষজ্ঞ →");
}

// ----- service card -----

ServiceCard::ServiceCard(ServiceRecord service, std::optional<framework::Future<int>> expertCount,
                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    framework::setKey(this, QStringLiteral("service-") + QString::fromStdString(service.id));
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the card be reached by Tab as well as by click; without it keyPressEvent
    // would not get the keys that stand in for a tap.
    setFocusPolicy(Qt::StrongFocus);
    const ServiceTableRow row = serviceTableRow(service.id);
    const auto& palette = paletteOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("service-icon-box"));
    box->setFixedSize(44, 44);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    icon_ = new SettingsGlyph(QString::fromLatin1(row.glyph), 24, accentOf(this), box);
    boxLayout->addWidget(icon_, 0, Qt::AlignCenter);
    column->addWidget(box);
    name_ = new kit::KitLabel(service.name, look(15, 700, palette.ink, 2), this);
    name_->setObjectName(QStringLiteral("service-name"));
    column->addWidget(name_);
    description_ = new kit::KitLabel(row.description, look(13, 400, palette.mutedText, 4), this);
    description_->setObjectName(QStringLiteral("service-description"));
    column->addWidget(description_);
    // The stretch takes up spare height, so the count line sits at the bottom edge when the card
    // is taller than its content.
    column->addStretch(1);
    count_ =
        new kit::KitLabel(expertCountLine(std::nullopt), look(13, 700, accentOf(this), 1), this);
    count_->setObjectName(QStringLiteral("service-count"));
    column->addWidget(count_);
    // Registered once the three labels and the icon exist, because followTheme() uses all four
    // pointers without checking them.
    followThemeChanges(this, [this] { followTheme(); });
    if (expertCount && expertCount->valid()) {
        // The count can complete after the card is gone. The callback therefore holds a guarded
        // pointer to the label, which turns null when the label is deleted, and does not capture
        // the card itself.
        QPointer<kit::KitLabel> target = count_;
        expertCount->onComplete([target](const framework::Future<int>& done) {
            // A failed count keeps the plain invitation.
            if (!target || done.hasError()) return;
            // Reached only after the error check above, so a value is there to read; the int
            // widens into the optional that expertCountLine() takes.
            target->setText(expertCountLine(done.value()));
        });
    }
}

// Pushes the current palette into the children that store a colour. The card's own background,
// border and icon tint are read in paintEvent(), so update() covers them.
void ServiceCard::followTheme() {
    const auto& palette = paletteOf(this);
    name_->setColor(palette.ink);
    description_->setColor(palette.mutedText);
    count_->setColor(accentOf(this));
    icon_->setColour(accentOf(this));
    update();
}

void ServiceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    QPainterPath card;
    // Moving the outline in by half a pixel centres the one-pixel pen on the pixel row, which
    // keeps the border sharp and stops its outer half being clipped at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, down_ ? palette.raisedSurface : palette.cardSurface);
    painter.setPen(QPen(palette.border, 1));
    painter.drawPath(card);
    // The tint is painted by the card, not by the box. The box is a direct child, so its geometry
    // is already in card coordinates, and children are drawn after their parent, which leaves the
    // glyph on top of the tint.
    if (auto* box = findChild<QWidget*>(QStringLiteral("service-icon-box"))) {
        QColor tint = accentOf(this);
        tint.setAlphaF(0.12);
        QPainterPath tinted;
        tinted.addRoundedRect(QRectF(box->geometry()), 12, 12);
        painter.fillPath(tinted, tint);
    }
}

// Other buttons go to the base class, which ignores the event so that a parent can have it. A left
// press is kept, and Qt then sends the matching release here even if the pointer has left the
// card.
void ServiceCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    down_ = true;
    update();
}

// A tap needs a left press that began on this card and a release inside it; dragging off before
// letting go cancels it. The pressed look is cleared first and the callback runs last, so no
// member is touched after it returns.
void ServiceCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !down_) return QWidget::mouseReleaseEvent(event);
    down_ = false;
    update();
    if (rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

// The keys act on press, with no pressed look. When there is no callback they go to the base class
// like other keys, so a parent can still handle them.
void ServiceCard::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space) &&
        onTap_) {
        onTap_();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ----- service steps -----

namespace {

struct StepRow {
    const char* glyph;
    QString title;
    QString subtitle;
};

// The class has no Q_OBJECT, so Qt's meta-object system sees it as a plain QWidget; look a badge
// up by its object name. The number is also set as the accessible name because painted text is
// invisible to a screen reader.
class StepBadge : public QWidget {
  public:
    StepBadge(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
        setFixedSize(30, 30);
        setObjectName(QStringLiteral("service-step-badge"));
        setAccessibleName(text_);
    }
    QString text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The accent is read at paint time and not stored, which is why the theme callback of
        // ServiceSteps has no badge to recolour.
        const QColor accent = accentOf(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(Qt::white);
        painter.setFont(bengaliTextStyle(14, std::nullopt, Qt::white, 700).font());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

  private:
    QString text_;
};

}  // namespace

ServiceSteps::ServiceSteps(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("service-steps"));
    const StepRow steps[] = {
        {"touch_app", QStringLiteral("সেবা বাছুন"),
         QStringLiteral("উপরের তালিকা থেকে দরকারি সেবায় চাপুন")},
        {"person_search", QStringLiteral("বিশেষজ্ঞ বাছুন"),
         QStringLiteral("এলাকা ও রিভিউ দেখে যাচাইকৃত বিশেষজ্ঞ নিন")},
        {"forum", QStringLiteral("বার্তা দিন বা কল করুন"),
         QStringLiteral("কাজ, সময় ও খরচ বিশেষজ্ঞের সাথে ঠিক করুন")},
    };
    const auto& palette = paletteOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Counts from 1 and serves twice: in Latin digits for the row's object name and in Bengali
    // digits on the badge, so the second row is "service-step-2" and shows "২".
    int number = 1;
    for (const StepRow& step : steps) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("service-step-") + QString::number(number));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(new StepBadge(bengaliNumber(number), row), 0, Qt::AlignTop);
        layout->addWidget(
            new SettingsGlyph(QString::fromLatin1(step.glyph), 22, accentOf(this), row), 0,
            Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* title = new kit::KitLabel(step.title, look(15, 700, palette.ink, 0), row);
        title->setObjectName(QStringLiteral("service-step-title"));
        auto* subtitle = new kit::KitLabel(step.subtitle, look(13, 400, palette.mutedText, 0), row);
        subtitle->setObjectName(QStringLiteral("service-step-subtitle"));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        layout->addLayout(texts, 1);
        column->addWidget(row);
        ++number;
    }
    // The rows are not kept in members, so the callback finds the labels again by the object names
    // given above; renaming one there without changing it here would leave its colour stale. The
    // final update() also repaints the badges, since they lie within this widget.
    followThemeChanges(this, [this] {
        const auto& colours = paletteOf(this);
        for (auto* label : findChildren<kit::KitLabel*>(QStringLiteral("service-step-title")))
            label->setColor(colours.ink);
        for (auto* label : findChildren<kit::KitLabel*>(QStringLiteral("service-step-subtitle")))
            label->setColor(colours.mutedText);
        for (auto* glyph : findChildren<SettingsGlyph*>()) glyph->setColour(accentOf(this));
        update();
    });
}

// ----- placeholders -----

ServicePlaceholders::ServicePlaceholders(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("service-placeholders"));
    // Height-for-width lets a layout ask heightForWidth() for the height that suits the width it
    // gives, so the tiles keep their proportions.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<QRect> ServicePlaceholders::tileRects() const {
    const double tileWidth = (width() - kSpacing) / 2.0;
    const double tileHeight = tileWidth / kAspectRatio;
    QList<QRect> out;
    for (int i = 0; i < 4; ++i) {
        const int column = i % 2;
        const int row = i / 2;
        out << QRectF(column * (tileWidth + kSpacing), row * (tileHeight + kSpacing), tileWidth,
                      tileHeight)
                   .toRect();
    }
    return out;
}

// Must use the same formula as tileRects(). For 360 it is 2 * 151.3 + 12 = 314.6, rounded up to
// 315; rounding down would cut into the bottom row.
int ServicePlaceholders::heightForWidth(int width) const {
    const double tileHeight = (width - kSpacing) / 2.0 / kAspectRatio;
    return static_cast<int>(std::ceil(2 * tileHeight + kSpacing));
}

QSize ServicePlaceholders::sizeHint() const {
    return {360, heightForWidth(360)};
}

void ServicePlaceholders::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    for (const QRect& tile : tileRects()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(tile), 18, 18);
        painter.fillPath(path, palette.raisedSurface);
    }
}

}  // namespace quillmark
