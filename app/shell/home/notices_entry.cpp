/*
 * Builds two widgets out of plain labels, icons and layouts, with colours taken from the shell
 * palette. The first is a clickable row whose title shows a live count: a notifier calls
 * `refresh()`, which asks the count callback again and rewrites the title, while a left click goes
 * through `activate()` to the inbox callback. The second is static text above a button that runs
 * the callback given to it. Empty callbacks are tolerated throughout, so either widget can be
 * shown with nothing wired up.
 */
#include "shell/home/notices_entry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "framework/keys.h"
#include "shell/frame/app_style.h"
#include "shell/home/home_icons.h"
#include "shell/home/home_style.h"

namespace quillmark {

namespace {

// The colour goes into the WindowText role because that is what QLabel paints plain text with by
// default. Word wrap lets a long text grow downwards instead of forcing the row wider.
QLabel* textLabel(const QString& text, double size, int weight, const QColor& colour,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(homeFont(size, weight));
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

}  // namespace

// For 3 unread the middle part is "3"; QString::number ignores the locale, so the digits stay
// ASCII inside the Bengali text.
QString appNoticesEntryTitle(int unread) {
    return QStringLiteral("অ্যাপের নোটিশ · ") + QString::number(unread) + QStringLiteral("টি নতুন");
}

AppNoticesEntry::AppNoticesEntry(NoticesEntrySources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    framework::setKey(this, QStringLiteral("app-notice-inbox-entry"));
    setCursor(Qt::PointingHandCursor);
    // Colours are read once, from the parent when there is one, since this widget is still being
    // constructed.
    const auto& palette = paletteOf(parent ? parent : this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    row->addWidget(new HomeIconView(HomeIcon::campaign, 24, palette.ink, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Starts empty; the `refresh()` at the end of the constructor supplies the first text.
    title_ = textLabel(QString(), 15, 700, palette.ink, this);
    texts->addWidget(title_);
    texts->addWidget(textLabel(QStringLiteral("নির্দেশনা পড়ুন ও popup চালু/বন্ধ করুন"), 13, 400,
                               palette.mutedText, this));
    // The stretch gives the text column all spare width, which pushes the chevron to the right
    // edge.
    row->addLayout(texts, 1);
    row->addWidget(new HomeIconView(HomeIcon::chevronRight, 24, palette.mutedText, this));
    // The callback captures `this`, so the handle is held as a member of the same widget. Without
    // a notifier the row still works, but its count is read just once, below.
    if (sources_.notices) sub_ = sources_.notices->listen([this] { refresh(); });
    refresh();
}

QString AppNoticesEntry::title() const {
    return title_->text();
}

void AppNoticesEntry::refresh() {
    // The count is asked for on each refresh and not stored; with no callback the title shows 0.
    title_->setText(appNoticesEntryTitle(sources_.unreadCount ? sources_.unreadCount() : 0));
}

void AppNoticesEntry::activate() {
    if (sources_.openInbox) sources_.openInbox(this);
}

void AppNoticesEntry::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Acts on release, and only while the pointer is still over the row, so pressing and then
    // dragging off cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        activate();
    }
}

DesktopNoticesSection::DesktopNoticesSection(std::function<void()> openNotificationSettings,
                                             QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("desktop-notices-section"));
    const auto& palette = paletteOf(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    // The column has no margins of its own because the info row brings its own 16 and 8; the
    // button below therefore spans the full width.
    column->setContentsMargins(0, 0, 0, 0);
    auto* info = new QWidget(this);
    framework::setKey(info, QStringLiteral("polled-notice-info"));
    auto* row = new QHBoxLayout(info);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    row->addWidget(new HomeIconView(HomeIcon::desktop, 24, palette.ink, info), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(textLabel(QStringLiteral("কম্পিউটারে নোটিশ"), 15, 700, palette.ink, info));
    texts->addWidget(textLabel(
        QStringLiteral("অ্যাপ খোলা থাকলে প্রতি মিনিটে নতুন নোটিশ দেখা হয়, এখানে ও popup-এ দেখাবে। "
                       "অ্যাপ বন্ধ থাকলে নোটিশ আসবে না।"),
        13, 400, palette.mutedText, info));
    row->addLayout(texts, 1);
    column->addWidget(info);
    auto* button = new QPushButton(QStringLiteral("Windows-এর notification Settings খুলুন"), this);
    framework::setKey(button, QStringLiteral("notification-settings"));
    button->setFont(homeFont(15, 700));
    button->setMinimumHeight(48);
    // A text button: the label alone, in the accent colour, with no frame of its own.
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;"
                                         "border-radius:12px;}"
                                         "QPushButton:hover{background:%2;}")
                              .arg(palette.accentGreen.name(), palette.raisedSurface.name()));
    // The callback is moved into the lambda, which keeps it for as long as the connection lasts;
    // `this` as context ends that connection with the section.
    connect(button, &QPushButton::clicked, this, [open = std::move(openNotificationSettings)] {
        if (open) open();
    });
    column->addWidget(button);
}

}  // namespace quillmark
