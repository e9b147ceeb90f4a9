/*
 * Draws a header pill that alternates between a two-line label and the support number, and opens a
 * bottom sheet of contact choices when clicked. A periodic timer calls flip(), which swaps the
 * chosen text and runs an animation whose listener passes each value to applySwitch(); applyText()
 * sets the resting state without animation. The timer runs only at the full motion level, and
 * motion and theme changes are followed from the first show onwards. In the sheet, a click stores
 * an action and closes the sheet, and the action runs once the sheet's future completes.
 */
#include "community/messages/helpline_button.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/service_timers.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"
#include "shell/community_kit/support_contact_card.h"
#include "shell/home/support_badges.h"
#include "shell/kits/ink_overlay.h"
#include "shell/kits/kit_style.h"
#include "shell/settings/service_links.h"
#include "shell/settings/support_contact.h"

namespace quillmark {

namespace {

// Text colour for themes that are not dark; a dark theme uses its palette's ink instead.
const QColor kHelplineInk{0x10, 0x3D, 0x32};
const char* kReportGreeting = "আসসালামু আলাইকুম, Quillmark অ্যাপে আমার সমস্যা: ";

QString helplineText(const std::string& text) {
    return QString::fromStdString(text);
}

QString bengaliNumber() {
    return helplineText(formatBengaliDigits(helplineNumber()));
}

// The pill behind the mark and the texts: 40 high, card surface, border, radius 20.
class HelplinePill : public QWidget {
  public:
    explicit HelplinePill(QWidget* parent) : QWidget(parent) {
        setFixedHeight(40);
        // Covers the child widgets too, so presses on the badge or the texts reach the tap area
        // behind the pill.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0x10, 0x3D, 0x32, 15));
        shadow->setOffset(0, 3);
        shadow->setBlurRadius(8);
        setGraphicsEffect(shadow);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at each paint rather than stored, so a repaint after a theme switch already has the
        // new colours.
        const framework::AppPalette& palette = framework::themeOf(this).palette;
        painter.setPen(QPen(palette.border, 1));
        painter.setBrush(palette.cardSurface);
        // The half-pixel inset centres the 1 px border on pixel rows, so it stays sharp and is not
        // cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

// The tap area: a flat button the size of its content, at least 48 × 48, whose press spreads a
// faint ink over it within a corner radius of 24.
class HelplineTapArea : public QAbstractButton {
  public:
    explicit HelplineTapArea(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(48, 48);
        ink_ = new kit::InkOverlay(this, kit::withOpacity(framework::themeOf(this).palette.ink, 0.1),
                                   24);
    }

  protected:
    // QAbstractButton leaves painting pure virtual, so an override is required; it is empty
    // because the pill inside draws what is seen.
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            // The colour is set again on each press because the theme may have changed since the
            // constructor gave the overlay its first one.
            ink_->setColor(kit::withOpacity(framework::themeOf(this).palette.ink, 0.1));
            ink_->press(event->position());
        }
        QAbstractButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        ink_->release();
        QAbstractButton::mouseReleaseEvent(event);
    }

  private:
    kit::InkOverlay* ink_;
};

// One of the pill's two texts: its lines `lineHeight` times its nominal type size apart, in its
// own ink. The fade goes through the ink's alpha rather than an opacity effect: an effect inside
// the pill, which already casts its shadow through one, would be drawn away from its place and
// cut off at the pill's edge.
class HelplineText : public QLabel {
  public:
    HelplineText(const QString& text, QFont font, double size, QWidget* parent)
        : QLabel(text, parent), spacing_(size * 1.1) {
        setFont(font);
    }
    void setInk(const QColor& ink, double opacity) {
        ink_ = ink;
        // Clamped because setAlphaF accepts only 0 to 1, whatever progress value a caller passes
        // on.
        ink_.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
        update();
    }
    // Measures with the same line spacing that paintEvent uses, so the two must change together.
    // The two-line label at size 10.5 has a spacing of 11.55, so 23.1 is rounded up to a height of
    // 24; the one-line number at 11.5 needs 12.65, rounded up to 13. An empty text still splits
    // into one line and keeps one line's height.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        double width = 0;
        const QStringList lines = text().split(QLatin1Char('\n'));
        for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
        return QSize(static_cast<int>(std::ceil(width)),
                     static_cast<int>(std::ceil(spacing_ * lines.size())));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(ink_);
        double y = 0;
        for (const QString& line : text().split(QLatin1Char('\n'))) {
            // The line box can be lower than the font's own line height, so clipping to it is
            // turned off to keep tall vowel signs whole.
            painter.drawText(QRectF(0, y, width(), spacing_),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, line);
            y += spacing_;
        }
    }

  private:
    double spacing_;
    QColor ink_;
};

// The cast is unchecked: the label passed in must have been created as a HelplineText, as both of
// the button's texts are.
void setTextInk(QLabel* text, const QColor& ink, double opacity) {
    static_cast<HelplineText*>(text)->setInk(ink, opacity);
}

QFont helplineFont(double size, double letterSpacing) {
    QFont font = kit::kitFont(size, 800);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

}  // namespace

std::string helplineNumber() {
    return serviceLinks().supportNumber;
}

std::string helplineChatLink(bool withGreeting) {
    const SupportChatSettings& chat = supportChatSettings();
    std::string link = supportChatLink(chat.chatLinkAddress, chat.helplineChatNumber);
    // The greeting has spaces and Bengali letters, so it is encoded before it joins the link.
    // Starting the query with a question mark relies on supportChatLink giving an address without
    // a query.
    if (withGreeting) link += "?text=" + encodeUriComponent(kReportGreeting);
    return link;
}

HelplineButton::HelplineButton(QWidget* parent) : HelplineButton(Options(), parent) {}

HelplineButton::HelplineButton(Options options, QWidget* parent)
    : QWidget(parent), options_(options) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tap = new HelplineTapArea(this);
    framework::setKey(tap, QStringLiteral("helpline-button"));
    tap->setToolTip(QStringLiteral("কল বা হোয়াটসঅ্যাপে সহায়তা"));
    tap->setAccessibleName(QStringLiteral("হেল্পলাইন"));
    tap_ = tap;
    auto* inner = new QVBoxLayout(tap);
    // Margins of 4 above and below the 40 high pill add up to 48, the tap area's minimum height.
    inner->setContentsMargins(0, 4, 0, 4);
    auto* pill = new HelplinePill(tap);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(5, 0, 12, 0);
    row->setSpacing(7);
    row->addWidget(new SupportBadge(30, pill));
    const bool dark = framework::themeOf(this).brightness == framework::Brightness::dark;
    ink_ = dark ? framework::themeOf(this).palette.ink : kHelplineInk;
    // The two texts share one place; the switch slides the new one up while it fades in.
    texts_ = new QWidget(pill);
    texts_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_ = new HelplineText(QStringLiteral("হেল্প\nলাইন"), helplineFont(10.5, 0.2), 10.5, texts_);
    setTextInk(label_, ink_, 1.0);
    framework::setKey(label_, QStringLiteral("helpline-label"));
    number_ = new HelplineText(bengaliNumber(), helplineFont(11.5, 0.3), 11.5, texts_);
    setTextInk(number_, ink_, 1.0);
    framework::setKey(number_, QStringLiteral("helpline-number"));
    // The texts sit in no layout, so they must take their size here, before the shared holder is
    // measured from them.
    for (QLabel* text : {label_, number_}) text->adjustSize();
    // The holder takes the larger width and height of the two, so the pill keeps its size when the
    // texts switch.
    texts_->setFixedSize(std::max(label_->width(), number_->width()),
                         std::max(label_->height(), number_->height()));
    row->addWidget(texts_);
    switch_ =
        std::make_unique<framework::AnimationController>(std::chrono::milliseconds(280), this);
    // The listener runs applySwitch, which uses both texts and their holder, so it is attached
    // after they exist.
    switchListener_ = switch_->listen([this] { applySwitch(switch_->value()); });
    inner->addWidget(pill);
    layout->addWidget(tap);
    connect(tap, &QAbstractButton::clicked, this, [this] { showHelplineSheet(this); });
    // Needs the controller as well as the texts, hence its place at the end; it leaves the label
    // visible and the number hidden.
    applyText();
}

HelplineButton::~HelplineButton() {
    // The periodic callback holds a bare pointer to this button, so it must be stopped before the
    // button goes.
    if (timer_) timer_->cancel();
}

bool HelplineButton::timerRunning() const {
    return timer_ && timer_->isActive();
}

void HelplineButton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding and showing again must not attach the listeners a second time.
    if (started_) return;
    started_ = true;
    if (framework::MotionSource* source = framework::motionSourceOf(this)) {
        motionListener_ = source->listen([this] { syncTimer(); });
    }
    // The pill lives as long as the window's header: a theme switched meanwhile recolours its
    // texts, which would otherwise keep the old theme's ink on the new pill.
    if (framework::ThemeHost* host = framework::themeHostOf(this)) {
        themeListener_ = host->listen([this] { followTheme(); });
    }
    // The constructor may have run before the button stood in its window, so ink and motion level
    // are read again now instead of waiting for the first change.
    followTheme();
    syncTimer();
}

void HelplineButton::followTheme() {
    const framework::ThemeData& theme = framework::themeOf(this);
    ink_ = theme.brightness == framework::Brightness::dark ? theme.palette.ink : kHelplineInk;
    // In the middle of a switch the new ink is applied at the current progress, so the animation
    // carries on; applyText would jump to its end.
    if (switch_->isAnimating()) {
        applySwitch(switch_->value());
    } else {
        applyText();
    }
}

// Brings the timer in line with the motion level and may be called repeatedly: a running timer is
// kept, so its current period is not restarted. Below the full level the timer is dropped and the
// pill returns to the label, so it does not stay on the number.
void HelplineButton::syncTimer() {
    if (framework::motionLevelOf(this) == framework::MotionLevel::full) {
        if (timerRunning()) return;
        // A factory given in the options takes the place of the shared one, which lets the caller
        // control when flips happen.
        TimerFactory& timers = options_.timers ? *options_.timers : uiTimers();
        timer_ = timers.periodic(options_.period, [this] { flip(); });
        return;
    }
    if (timer_) timer_->cancel();
    timer_.reset();
    if (showNumber_) {
        showNumber_ = false;
        applyText();
    }
}

bool HelplineButton::switching() const {
    return switch_->isAnimating();
}

void HelplineButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTexts();
}

void HelplineButton::placeTexts() {
    for (QLabel* text : {label_, number_}) {
        // Centres each text in the holder: with a holder 24 high, the label of 24 sits at 0 and
        // the number of 13 at 5, as the division drops the half.
        text->move(0, (texts_->height() - text->height()) / 2);
    }
}

void HelplineButton::flip() {
    // Swapped before anything is drawn, because applySwitch and applyText read it to tell the
    // incoming text from the outgoing one.
    showNumber_ = !showNumber_;
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(280));
    // Without a duration there is nothing to animate, so the new text is put in place at once.
    if (duration.count() <= 0) {
        applyText();
        return;
    }
    switch_->setValue(0.0);
    switch_->animateTo(1.0, duration, framework::Curves::easeOutCubic);
    // Draws the starting frame now, so the pill does not wait for the animation's first tick.
    applySwitch(0.0);
}

// Shows one moment of the switch, from 0 (old text whole) to 1 (new text whole). The incoming text
// starts 35% of its height below its place and rises as it fades in: the label, 24 high, starts 8
// px low, is 4 px low at 0.5 and ends at 0. The outgoing text fades where it stands.
void HelplineButton::applySwitch(double progress) {
    QLabel* incoming = showNumber_ ? number_ : label_;
    QLabel* outgoing = showNumber_ ? label_ : number_;
    // Puts both texts back in their resting places first; the offset below is added to the current
    // position and would otherwise pile up from frame to frame.
    placeTexts();
    incoming->setVisible(true);
    setTextInk(incoming, ink_, progress);
    incoming->move(incoming->x(),
                   incoming->y() + static_cast<int>((1.0 - progress) * 0.35 * incoming->height()));
    setTextInk(outgoing, ink_, 1.0 - progress);
    // Hidden only at the very end, so the two texts overlap during the fade.
    outgoing->setVisible(progress < 1.0);
}

void HelplineButton::applyText() {
    // Changing the value can reach applySwitch through the listener, so it comes first and the
    // lines below have the last word on place, ink and visibility.
    switch_->setValue(1.0);
    placeTexts();
    // Both get full ink, also the hidden one, because a finished switch leaves the outgoing text
    // at zero opacity.
    for (QLabel* text : {label_, number_}) setTextInk(text, ink_, 1.0);
    label_->setVisible(!showNumber_);
    number_->setVisible(showNumber_);
}

framework::Future<void> showHelplineSheet(QWidget* context) {
    // The widget that opened the sheet may be destroyed while it is open; the row actions check
    // this pointer and then do nothing.
    QPointer<QWidget> guard(context);
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("helpline-sheet");
    options.showDragHandle = true;
    // Shared by the click handlers, which fill it, and the continuation, which reads it after the
    // sheet and its buttons may be gone.
    auto chosen = std::make_shared<std::function<void()>>();
    return framework::showAppBottomSheet(
               context,
               [guard, chosen](QWidget* parent) -> QWidget* {
                   // The sheet is built before it stands over the window: it takes the colours
                   // of the theme the helpline was opened from.
                   const framework::AppPalette& palette =
                       framework::themeOf(guard ? guard.data() : parent).palette;
                   auto* sheet = new QWidget(parent);
                   auto* column = new QVBoxLayout(sheet);
                   column->setContentsMargins(12, 0, 12, 12);
                   column->setSpacing(4);
                   auto* header = new QHBoxLayout;
                   header->setContentsMargins(16, 4, 16, 10);
                   header->setSpacing(12);
                   header->addWidget(new SupportBadge(36, sheet));
                   auto* titles = new QVBoxLayout;
                   titles->setSpacing(2);
                   titles->addWidget(
                       communityLabel(QStringLiteral("হেল্পলাইন"), 20, 800, palette.ink, sheet));
                   QLabel* hours =
                       communityLabel(QStringLiteral("সকাল ৯টা – রাত ৯টা · ") + bengaliNumber(), 13,
                                      400, palette.mutedText, sheet);
                   framework::setKey(hours, QStringLiteral("helpline-hours"));
                   titles->addWidget(hours);
                   header->addLayout(titles, 1);
                   column->addLayout(header);

                   struct Row {
                       const char* key;
                       CommunityGlyph glyph;
                       QString title;
                       QString subtitle;
                       std::function<void()> action;
                   };
                   const std::string number = helplineNumber();
                   // Carries the number in Bengali digits, so a reader whose chat link does not
                   // open still has something to dial.
                   const std::string failure = "খোলা যায়নি। নম্বর: " + formatBengaliDigits(number);
                   const std::vector<Row> rows = {
                       {"helpline-call", CommunityGlyph::copy, QStringLiteral("নম্বর কপি করুন"),
                        bengaliNumber(),
                        [guard] {
                            if (guard) copySupportNumber(guard.data());
                        }},
                       {"helpline-whatsapp", CommunityGlyph::chat,
                        QStringLiteral("হোয়াটসঅ্যাপে কথা বলুন"), QStringLiteral("সরাসরি চ্যাট"),
                        [guard, failure] {
                            // The actions work on the opening widget rather than the sheet, since
                            // the sheet has been closed by the time they run.
                            if (guard)
                                openLinkOrExplain(guard.data(), helplineChatLink(false), failure);
                        }},
                       {"helpline-report", CommunityGlyph::editNote,
                        QStringLiteral("সমস্যা লিখে পাঠান"),
                        QStringLiteral("হোয়াটসঅ্যাপে লেখা আগে থেকে ভরা থাকবে"),
                        [guard, failure] {
                            if (guard)
                                openLinkOrExplain(guard.data(), helplineChatLink(true), failure);
                        }},
                   };
                   for (const Row& row : rows) {
                       auto* button = new QPushButton(sheet);
                       button->setFlat(true);
                       button->setCursor(Qt::PointingHandCursor);
                       button->setMinimumHeight(64);
                       framework::setKey(button, QString::fromLatin1(row.key));
                       auto* line = new QHBoxLayout(button);
                       line->setContentsMargins(12, 8, 12, 8);
                       line->setSpacing(12);
                       auto* box =
                           new CommunityPill(palette.raisedSurface, Qt::transparent, 0, 0, button);
                       box->setFixedSize(44, 44);
                       box->setCornerRadius(14);
                       framework::setKey(
                           box, QString::fromLatin1(row.key) + QStringLiteral("-icon-box"));
                       // Lets presses on the icon box through to the button; the title and
                       // subtitle below need the same, as they cover most of the row.
                       box->setAttribute(Qt::WA_TransparentForMouseEvents);
                       box->row()->addWidget(
                           new CommunityIcon(row.glyph, 22, palette.accentGreen, box), 0,
                           Qt::AlignCenter);
                       line->addWidget(box);
                       auto* texts = new QVBoxLayout;
                       texts->setSpacing(2);
                       QLabel* title = communityLabel(row.title, 15, 700, palette.ink, button);
                       title->setAttribute(Qt::WA_TransparentForMouseEvents);
                       texts->addWidget(title);
                       QLabel* subtitle =
                           communityLabel(row.subtitle, 12.5, 400, palette.mutedText, button);
                       subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
                       framework::setKey(
                           subtitle, QString::fromLatin1(row.key) + QStringLiteral("-subtitle"));
                       texts->addWidget(subtitle);
                       line->addLayout(texts, 1);
                       column->addWidget(button);
                       // Copied because the row belongs to a vector local to this builder, which
                       // is gone before the first click.
                       const auto action = row.action;
                       // With the sheet as context object the connection ends when the sheet is
                       // destroyed, so the captured sheet pointer is not used after that.
                       QObject::connect(
                           button, &QPushButton::clicked, sheet, [sheet, chosen, action] {
                               // The sheet closes first; the action runs after.
                               *chosen = action;
                               // Popping completes the sheet's future, which starts the stored
                               // action. Without a navigator the action just stays stored until
                               // the sheet closes some other way.
                               if (auto* navigator = framework::Navigator::maybeOf(sheet)) {
                                   navigator->pop();
                               }
                           });
                   }
                   return sheet;
               },
               options)
        .then([chosen](const std::any&) {
            // Closing the sheet without choosing a row leaves the function empty, and calling an
            // empty std::function would throw, hence the check.
            if (*chosen) (*chosen)();
        });
}

}  // namespace quillmark
