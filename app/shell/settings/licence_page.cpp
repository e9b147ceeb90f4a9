/*
 * Builds the page in its constructor with a loading line in place of the list, then asks
 * LicenceRegistry for the entries. When they arrive, showEntries turns each into a titled section
 * in list_ and records its joined package names in packages_, which packageNames answers from.
 * Until then packageNames is empty and loaded_ is false. The layout must be complete before
 * gathering starts, because showEntries works on status_ and list_.
 */
#include "shell/settings/licence_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/settings/licence_registry.h"

namespace quillmark {

namespace {

// Plain text format keeps Qt from reading angle brackets in a notice as markup. The weight is on
// QFont's scale, where 400 is normal and 700 bold.
QLabel* plainLabel(const QString& text, QWidget* parent, int pixelSize, int weight) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    return label;
}

}  // namespace

LicencePage::LicencePage(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("licence-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 16, 12);
    auto* back = new QPushButton(QStringLiteral("ফিরে যান"), header);
    framework::setKey(back, QStringLiteral("licence-back"));
    // The navigator is looked up at the click, so the page can be built before it has one; with
    // none the button does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (framework::Navigator* navigator = framework::Navigator::maybeOf(this))
            navigator->maybePop();
    });
    headerRow->addWidget(back);
    headerRow->addWidget(plainLabel(QStringLiteral("লাইসেন্স"), header, 20, 700), 1);
    auto* aboutQt = new QPushButton(QStringLiteral("Qt সম্পর্কে"), header);
    framework::setKey(aboutQt, QStringLiteral("licence-about-qt"));
    connect(aboutQt, &QPushButton::clicked, this, [] { QApplication::aboutQt(); });
    headerRow->addWidget(aboutQt);
    outer->addWidget(header);

    auto* scroll = new QScrollArea(this);
    framework::setKey(scroll, QStringLiteral("licence-list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(16, 8, 16, 24);
    list_->setSpacing(18);
    status_ = plainLabel(QStringLiteral("লোড হচ্ছে…"), body, 14, 400);
    framework::setKey(status_, QStringLiteral("licence-status"));
    list_->addWidget(status_);
    // The stretch must stay the last item: it holds short lists at the top, and showEntries counts
    // back from it.
    list_->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // The page may be closed and deleted while collectors still run, so the callback holds a
    // QPointer, which turns null then, instead of a bare this.
    QPointer<LicencePage> self(this);
    LicenceRegistry::collectAll().then([self](const std::vector<LicenceEntry>& entries) {
        if (self) self->showEntries(entries);
    });
}

QStringList LicencePage::packageNames() const {
    return packages_;
}

void LicencePage::showEntries(const std::vector<LicenceEntry>& entries) {
    QWidget* body = status_->parentWidget();
    status_->setVisible(entries.empty());
    // Replaces the loading text in either case, though it is seen only when there are no entries.
    status_->setText(QStringLiteral("কোনো লাইসেন্স নোটিস নেই"));
    // At first the layout holds the status line and the stretch, so count() is 2 and the first
    // section goes in at 1, the next at 2, each pushing the stretch down.
    int position = list_->count() - 1;  // before the stretch
    for (const LicenceEntry& entry : entries) {
        QStringList names;
        for (const std::string& name : entry.packages) names << QString::fromStdString(name);
        // An entry for several packages gets one section: "a" and "b" become the title "a, b" and
        // the key "licence-entry-a, b".
        const QString joined = names.join(QStringLiteral(", "));
        packages_ << joined;

        auto* section = new QWidget(body);
        framework::setKey(section, QStringLiteral("licence-entry-") + joined);
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        QLabel* title = plainLabel(joined, section, 16, 700);
        framework::setKey(title, QStringLiteral("licence-package"));
        column->addWidget(title);
        QLabel* text = plainLabel(QString::fromStdString(entry.text), section, 13, 400);
        framework::setKey(text, QStringLiteral("licence-text"));
        column->addWidget(text);
        list_->insertWidget(position++, section);
    }
    loaded_ = true;
}

// Without a navigator the future is already complete and no page opens; otherwise the route's
// result is dropped.
framework::Future<void> showLicencePage(QWidget* context) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture();
    return navigator
        ->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) { return new LicencePage(parent); },
            framework::RouteSettings{QStringLiteral("/licences"), {}}))
        .then([](const std::any&) {});
}

}  // namespace quillmark
