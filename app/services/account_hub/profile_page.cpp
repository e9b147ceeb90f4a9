/*
 * Builds the profile page from its inputs and a set of replaceable actions, and runs the flows
 * that start there: picture, links, help, about, sign-out and account deletion. The widgets hold
 * no state worth keeping; uploading_, localPicture_, owner_ and the window class do, and rebuild
 * throws the whole body away and makes it anew when one of them changes. Asynchronous steps hold
 * the page weakly and check it before touching it, because the page may be gone when they finish.
 * withProfileDefaults supplies the program's own services for actions left empty.
 */
#include "services/account_hub/profile_page.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <any>
#include <map>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "services/account/launch_external.h"
#include "services/account_hub/avatar_picture.h"
#include "services/account_hub/picture_viewer.h"
#include "services/client/account_service.h"
#include "services/client/qt_http_client.h"
#include "services/client/rest_clients.h"
#include "services/client/session_service.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/catalogue/update_check_card.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/support_contact_card.h"
#include "shell/frame/app_style.h"
#include "shell/home_panels/account_hub.h"
#include "shell/home_panels/home_panel_slots.h"
#include "shell/icons/font_icon.h"
#include "shell/images/image_decoding.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/two_pane_layout.h"
#include "shell/settings/licence_page.h"
#include "shell/settings/release_control_restore.h"
#include "shell/settings/service_links.h"
#include "shell/settings/support_contact.h"
#include "shell/settings_page/profile_blocks.h"
#include "shell/settings_page/settings_page.h"

namespace quillmark {

namespace {

using framework::Future;
using framework::Promise;

// The icon font's glyph in `colour` on a transparent ground, so that it sits on whatever box
// or row the theme gives it (a grab of a glyph widget would carry the window's light ground).
QIcon hubIcon(const QString& ligature, const QColor& colour) {
    return namedFontIcon(ligature.toLatin1().constData(), colour, 24);
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// An unset variable gives an empty string, the same as one set to nothing.
std::string environmentValue(const char* name) {
    return qgetenv(name).toStdString();
}

// A scrolling column of the items with the given margins and gaps.
QScrollArea* paddedList(const QString& key, const std::vector<QWidget*>& items,
                        const std::vector<int>& gapsBefore, QMargins margins,
                        std::optional<int> maxWidth) {
    // The gap before item i is gapsBefore[i - 1], and a missing entry means no gap: with {10, 14}
    // there are 10 pixels between the first two items and 14 before the third. The items are taken
    // over by the column's layout, and the returned area has no parent yet, so the caller must
    // place it.
    auto* scroll = new QScrollArea();
    framework::setKey(scroll, key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget();
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget();
    if (maxWidth) column->setMaximumWidth(*maxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && i - 1 < gapsBefore.size()) layout->addSpacing(gapsBefore[i - 1]);
        layout->addWidget(items[i]);
    }
    layout->addStretch(1);
    // The column takes the width up to its maximum; the two stretches share what is left, so
    // that a held column stands in the middle.
    outer->addStretch(0);
    outer->addWidget(column, 1);
    outer->addStretch(0);
    scroll->setWidget(content);
    return scroll;
}

QWidget* defaultSupportPanel(QWidget* parent) {
    return new SupportContactFrame(QStringLiteral("প্রোফাইল"), parent);
}

// The avatar address's picture, fetched once per address and run; a failed fetch is tried
// again at the next build.
framework::Future<std::optional<QImage>> fetchAddressPicture(const std::string& address) {
    // Kept for the whole run rather than in the page, because each rebuild of the header asks for
    // the picture again. Only decoded pictures are stored, which is what lets a failure be tried
    // again.
    static std::map<std::string, QImage> cache;
    if (const auto found = cache.find(address); found != cache.end()) {
        return framework::readyFuture(std::optional<QImage>(found->second));
    }
    const QUrl url(qs(address), QUrl::StrictMode);
    // Only web addresses are fetched. Anything else ends as "no picture" and not as an error, so
    // the header keeps what it already shows.
    if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http")) {
        return framework::readyFuture(std::optional<QImage>());
    }
    // Made at the first real fetch and shared by the later ones, so that its connections can be
    // reused.
    static auto http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    HttpRequest request;
    request.url = address;
    request.timeout = std::chrono::seconds(15);
    return http->send(std::move(request))
        .then([address](const HttpResponse& response) -> std::optional<QImage> {
            // A missing answer, a status other than 200 and bytes that do not decode all end in
            // the same empty result.
            if (!response.arrived() || response.status != 200) return std::nullopt;
            QImage image = decodeImageBytes(QByteArray::fromStdString(response.body));
            if (image.isNull()) return std::nullopt;
            cache[address] = image;
            return image;
        })
        .catchError([](std::exception_ptr) { return std::optional<QImage>(); });
}

// The version of the installed package as the runner's package information gives it, asked once
// per run and kept; empty when it cannot be read.
framework::Future<std::string> installedVersionText() {
    // The future itself is kept, so callers that ask while the first reading is still running wait
    // for the same one. Because the error is turned into an empty text before it is stored, a
    // failed reading also stays for the rest of the run.
    static std::optional<framework::Future<std::string>> asked;
    if (!asked) {
        asked = installedPackageInfo()
                    .then([](const std::optional<InstalledPackage>& package) {
                        return package ? package->version : std::string();
                    })
                    .catchError([](std::exception_ptr) { return std::string(); });
    }
    return *asked;
}

}  // namespace

namespace {

// Runs an entry's action; an entry the program left without one says so instead of doing
// nothing.
void runProfileAction(const ProfilePageEnvironment::Action& action, QWidget& page) {
    if (action) {
        action(&page);
        return;
    }
    qCritical("A profile page entry has no action");
    framework::showToast(&page, QStringLiteral("এই অংশটি এখন খোলা যাচ্ছে না"), true);
}

}  // namespace

// Fills only what the caller left empty, so an entry set beforehand is kept. openMessages,
// openNotices, openUpdateRules, ownsService, openAccountDeletion and expertCard get no default
// here: a tap on messages or notices without an action shows the toast of runProfileAction, and
// the update rules and the expert card are simply left out of the page.
ProfilePageEnvironment withProfileDefaults(ProfilePageEnvironment env) {
    if (!env.localPictureFile) {
        env.localPictureFile = [] { return sessionService().localAvatarFile(); };
    }
    if (!env.pickPicture) env.pickPicture = [] { return pickAvatarImage(); };
    if (!env.uploadPicture) {
        env.uploadPicture = [](const std::string& path, const std::string& authorization) {
            return uploadAvatarFile(path, authorization);
        };
    }
    if (!env.deleteServerPicture) {
        env.deleteServerPicture = [](const std::string& authorization) {
            return deleteServerAvatar(authorization);
        };
    }
    if (!env.removeLocalPicture) {
        env.removeLocalPicture = [] { return sessionService().removeLocalAvatar(); };
    }
    if (!env.loadAddressPicture) env.loadAddressPicture = &fetchAddressPicture;
    if (!env.launchUri) env.launchUri = [](const std::string& url) { return launchExternal(url); };
    // The default is set only if the community action exists at this moment; otherwise the entry
    // stays empty and a tap reports that it cannot be opened. The action is looked up again at
    // each tap, so a replacement made later is the one that runs.
    if (!env.openExperts && communityPreviewActions().openExpertsDirectory) {
        env.openExperts = [](QWidget*) { communityPreviewActions().openExpertsDirectory(); };
    }
    if (!env.openReviews && communityPreviewActions().openAllReviews) {
        env.openReviews = [](QWidget*) { communityPreviewActions().openAllReviews(); };
    }
    if (!env.openSettings) env.openSettings = [](QWidget* context) { openSettingsPage(context); };
    if (!env.showLicences) env.showLicences = [](QWidget* context) { showLicencePage(context); };
    if (!env.updateCard)
        env.updateCard = [](QWidget* parent) { return new UpdateCheckCard(parent); };
    if (!env.supportPanel) env.supportPanel = &defaultSupportPanel;
    if (!env.versionText) env.versionText = &installedVersionText;
    // An empty text counts as unset. If the source is empty as well, the link stays empty and
    // openLink answers a tap with its failure message.
    if (env.privacyLink.empty()) env.privacyLink = environmentValue("QUILLMARK_PRIVACY_PAGE_LINK");
    if (env.tutorialLink.empty()) env.tutorialLink = socialLinks().tutorialPage;
    if (env.webHostName.empty()) env.webHostName = makerWebAddress();
    // Only the address of the counter is stored, so the counter has to outlive the page that
    // watches it.
    if (!env.unreadMessages) env.unreadMessages = &communityRestClient().unreadMessages();
    if (!env.unreadNotices) env.unreadNotices = &communityRestClient().unreadNotices();
    return env;
}

ProfilePage::ProfilePage(ProfilePageInputs inputs, ProfilePageEnvironment environment,
                         QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), env_(std::move(environment)) {
    framework::setKey(this, QStringLiteral("profile-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QLabel(QStringLiteral("প্রোফাইল"), this);
    framework::setKey(bar, QStringLiteral("profile-title"));
    bar->setContentsMargins(16, 12, 16, 8);
    QFont font = bar->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    bar->setFont(font);
    layout->addWidget(bar);
    // Both must be set before the first rebuild, which chooses the layout by them; resizeEvent
    // later compares against the same values.
    wide_ = isWideNow();
    compact_ = isCompactNow();
    rebuild();

    if (env_.localPictureFile) {
        // The pattern used by the asynchronous steps of this page: the weak pointer expires once
        // the page's own members are destroyed, and the QPointer turns null once the widget is.
        // Either one stops the callback from touching a page that is gone.
        std::weak_ptr<bool> alive = alive_;
        QPointer<ProfilePage> self(this);
        env_.localPictureFile().onComplete(
            [alive, self](const Future<std::optional<std::string>>& f) {
                // An error or an empty answer leaves the page as it was built, with the picture
                // from the address if there is one.
                if (alive.expired() || !self || f.hasError() || !f.value()) return;
                // A picture chosen meanwhile wins over the one found at the start.
                if (!self->localPicture_) self->setLocalPicture(f.value());
            });
    }
}

ProfilePage::~ProfilePage() {
    *alive_ = false;
}

bool ProfilePage::isCompactNow() const {
    return framework::windowClassOf(this) == framework::AppWindowClass::compact;
}

// A window class that is neither compact nor wide gets the single list as well, but held to a
// column of 640 pixels; see rebuild.
bool ProfilePage::isWideNow() const {
    const framework::AppWindowClass windowClass = framework::windowClassOf(this);
    return windowClass == framework::AppWindowClass::expanded ||
           windowClass == framework::AppWindowClass::large;
}

void ProfilePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Without the action there is no row to show or hide, and without ownsService there is nobody
    // to ask; buildEndItems then shows the row whenever the action exists.
    if (!env_.openUpdateRules || !env_.ownsService) return;
    // A plain user never sees the owner's console; the service decides who owns it, and may
    // change its mind between two visits of the page.
    std::weak_ptr<bool> alive = alive_;
    QPointer<ProfilePage> self(this);
    env_.ownsService().onComplete([alive, self](const Future<bool>& f) {
        if (alive.expired() || !self) return;
        // A failed question counts as "not the owner", so the row disappears when the service
        // cannot be reached.
        const bool owner = !f.hasError() && f.value();
        // An unchanged answer must not rebuild, since that would replace the lists and lose their
        // scroll positions at each visit.
        if (owner == self->owner_) return;
        self->owner_ = owner;
        self->rebuild();
    });
}

void ProfilePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = isWideNow();
    const bool compact = isCompactNow();
    // Only crossing a boundary between window classes needs new widgets; within a class the
    // layouts adapt by themselves. Rebuilding at each resize step would also reset the scrolling.
    if (wide != wide_ || compact != compact_) {
        wide_ = wide;
        compact_ = compact;
        rebuild();
    }
}

// Chooses the picture in order of preference: the local file, then the one at the session's
// address. A local file that cannot be opened leaves photoBytes unset, so the address is tried
// after all.
QWidget* ProfilePage::buildHeader() {
    ProfileAvatar::Config config;
    if (localPicture_) {
        QFile file(qs(*localPicture_));
        if (file.open(QIODevice::ReadOnly)) config.photoBytes = file.readAll();
    }
    const AuthSession none;
    const AuthSession& session = inputs_.session ? *inputs_.session : none;
    config.photoAddress = qs(session.avatarUrl);
    config.displayName = qs(session.displayName);
    config.busy = uploading_;
    QPointer<ProfilePage> self(this);
    config.onTap = [self] {
        // Checked at the tap and not when the header is built, so that a tap during an upload does
        // nothing.
        if (self && !self->uploading_) self->showPictureSheet();
    };
    auto* avatar = new ProfileAvatar(config, this);
    framework::setKey(avatar, QStringLiteral("profile-avatar"));
    if (!config.photoBytes && !session.avatarUrl.empty() && env_.loadAddressPicture) {
        // The answer is tied to this avatar and not to the page: a rebuild may have replaced the
        // avatar while the picture was loading, and the late answer is then dropped.
        QPointer<ProfileAvatar> shownAvatar(avatar);
        env_.loadAddressPicture(session.avatarUrl)
            .onComplete([shownAvatar](const Future<std::optional<QImage>>& f) {
                if (shownAvatar && !f.hasError() && f.value()) {
                    shownAvatar->setAddressPicture(*f.value());
                }
            });
    }
    auto* header =
        new ProfileHeaderCard(avatar, qs(session.displayName), qs(session.email), nullptr, this);
    framework::setKey(header, QStringLiteral("profile-header"));
    return header;
}

QWidget* ProfilePage::buildQuickLinks() {
    QPointer<ProfilePage> self(this);
    // Wraps a function of the page into a plain callback that does nothing once the page is gone.
    const auto act = [self](std::function<void(ProfilePage&)> fn) {
        return [self, fn] {
            if (self) fn(*self);
        };
    };
    // The action is copied out of env_ here, when the tile is built, and goes through
    // runProfileAction, so an empty one leads to a toast.
    const auto openWith = [](const ProfilePageEnvironment::Action& action) {
        return [action](ProfilePage& page) { runProfileAction(action, page); };
    };
    // The glyphs in the page's ink: light on the dark theme's boxes, dark on the light theme's.
    const QColor ink = paletteOf(this).ink;
    // Messages and notices carry a pointer to their unread counter; the other entries pass none.
    std::vector<QuickAction> actions = {
        {QStringLiteral("quick-messages"), hubIcon(QStringLiteral("forum"), ink),
         QStringLiteral("আমার বার্তা"), act(openWith(env_.openMessages)), env_.unreadMessages},
        {QStringLiteral("quick-notices"), hubIcon(QStringLiteral("notifications"), ink),
         QStringLiteral("নোটিফিকেশন"), act([](ProfilePage& p) { p.openNotices(); }),
         env_.unreadNotices},
        {QStringLiteral("quick-experts"), hubIcon(QStringLiteral("verified_user"), ink),
         QStringLiteral("বিশেষজ্ঞ"), act(openWith(env_.openExperts)), nullptr},
        {QStringLiteral("quick-reviews"), hubIcon(QStringLiteral("star"), ink),
         QStringLiteral("রিভিউ"), act(openWith(env_.openReviews)), nullptr},
        {QStringLiteral("quick-settings"), hubIcon(QStringLiteral("tune"), ink),
         QStringLiteral("সেটিংস"), act([](ProfilePage& p) { p.openSettings(); }), nullptr},
        {QStringLiteral("quick-support"), hubIcon(QStringLiteral("support_agent"), ink),
         QStringLiteral("সাহায্য"), act([](ProfilePage& p) { p.showHelp(); }), nullptr},
    };
    return new QuickActionsGrid(std::move(actions), this);
}

// Gives two items, or three when there is an expert card. rebuild picks its gaps by this number.
std::vector<QWidget*> ProfilePage::buildStartItems() {
    std::vector<QWidget*> items{buildHeader(), buildQuickLinks()};
    if (env_.expertCard) {
        QPointer<ProfilePage> self(this);
        // The card receives a way to open links that stays callable after the page is gone; it
        // then answers false.
        const ProfilePageEnvironment::LinkOpener open = [self](const std::string& address) {
            return self ? self->launchUri(address) : framework::readyFuture(false);
        };
        // The factory may decline by returning null, for which no space is reserved.
        if (QWidget* card = env_.expertCard(nullptr, open)) {
            framework::setKey(card, QStringLiteral("profile-expert"));
            items.push_back(card);
        }
    }
    return items;
}

// The order matters to rebuild, which puts a wide gap before the last item: the deletion section
// must stay at the end. The items are new at each call, because the previous ones are deleted with
// the old body.
std::vector<QWidget*> ProfilePage::buildEndItems() {
    QPointer<ProfilePage> self(this);
    const auto row = [self](const char* key, const char* icon, const QString& title,
                            const QString& subtitle, std::function<void(ProfilePage&)> action,
                            bool danger = false) {
        AccountMenuRow::Config config;
        config.key = QString::fromLatin1(key);
        config.icon = hubIcon(QString::fromLatin1(icon), paletteOf(self.data()).ink);
        config.title = title;
        config.subtitle = subtitle;
        config.danger = danger;
        // An empty action leaves onTap unset. The picture row uses this while an upload runs.
        if (action) {
            config.onTap = [self, action] {
                if (self) action(*self);
            };
        }
        // Made inside the page, so that the row takes the page's theme from the start.
        return static_cast<QWidget*>(new AccountMenuRow(config, self.data()));
    };
    const auto openWith = [](const ProfilePageEnvironment::Action& action) {
        return [action](ProfilePage& page) { runProfileAction(action, page); };
    };
    const AuthSession none;
    const AuthSession& session = inputs_.session ? *inputs_.session : none;
    // A picture on this computer or an address in the session is enough; it only decides the
    // wording of the row.
    const bool hasPicture = localPicture_.has_value() || !session.avatarUrl.empty();

    std::vector<QWidget*> items;
    auto* account = new AccountSection(
        QStringLiteral("অ্যাকাউন্ট"),
        {row(
            "row-avatar", "account_circle", QStringLiteral("প্রোফাইল ছবি"),
            hasPicture ? QStringLiteral("ছবি বদলান বা মুছুন") : QStringLiteral("একটি ছবি যোগ করুন"),
            uploading_ ? std::function<void(ProfilePage&)>()
                       : [](ProfilePage& p) { p.showPictureSheet(); })},
        false, this);
    framework::setKey(account, QStringLiteral("section-account"));
    items.push_back(account);

    // openWith fixes the action when the row is built, while the tutorial row reads its link from
    // env_ at the tap.
    auto* work = new AccountSection(
        QStringLiteral("আমার কাজ"),
        {row("row-tutorials", "school", QStringLiteral("শেখার ভিডিও"),
             QStringLiteral("টুল ব্যবহারের ধাপে ধাপে গাইড"),
             [](ProfilePage& p) { p.openLink(p.env_.tutorialLink); }),
         row("row-messages", "forum", QStringLiteral("আমার বার্তা"),
             QStringLiteral("বিশেষজ্ঞ ও অ্যাডমিনের সাথে কথোপকথন"), openWith(env_.openMessages)),
         row("row-experts", "verified_user", QStringLiteral("বিশেষজ্ঞ খুঁজুন"),
             QStringLiteral("সার্ভেয়ার, আমিন ও ভূমি বিশেষজ্ঞ"), openWith(env_.openExperts)),
         row("row-reviews", "star", QStringLiteral("রিভিউ"),
             QStringLiteral("সবার মতামত দেখুন ও আপনার রিভিউ দিন"), openWith(env_.openReviews))},
        false, this);
    framework::setKey(work, QStringLiteral("section-work"));
    items.push_back(work);

    auto* settings =
        new AccountSection(QStringLiteral("সেটিংস"),
                           {row("row-tool-settings", "tune", QStringLiteral("অ্যাপ ও টুলের সেটিংস"),
                                QStringLiteral("সেভের ফোল্ডার, একক, লেখার আকার, অ্যানিমেশন"),
                                [](ProfilePage& p) { p.openSettings(); }),
                            new AppearanceCard()},
                           false, this);
    framework::setKey(settings, QStringLiteral("section-settings"));
    items.push_back(settings);

    // The row hands back the address that was tapped; openLink checks it and reports a failure.
    auto* social = new SocialLinksRow([self](const std::string& link) {
        if (self) self->openLink(link);
    });
    auto* support = new AccountSection(
        QStringLiteral("সহায়তা"),
        {row("row-whatsapp", "support_agent", QStringLiteral("সাহায্য"),
             QStringLiteral("WhatsApp, ইমেইল বা কল"), [](ProfilePage& p) { p.showHelp(); }),
         social,
         row("row-privacy", "privacy_tip", QStringLiteral("গোপনীয়তা নীতি"), qs(env_.webHostName),
             [](ProfilePage& p) { p.openLink(p.env_.privacyLink); }),
         row("row-about", "info", QStringLiteral("অ্যাপ সম্পর্কে"), QString(),
             [](ProfilePage& p) { p.showAbout(); })},
        false, this);
    framework::setKey(support, QStringLiteral("section-support"));
    items.push_back(support);

    auto* appBlock = new QWidget(this);
    framework::setKey(appBlock, QStringLiteral("profile-app"));
    auto* appLayout = new QVBoxLayout(appBlock);
    appLayout->setContentsMargins(0, 0, 0, 0);
    appLayout->setSpacing(8);
    auto* appLabel = new QLabel(QStringLiteral("অ্যাপ"), appBlock);
    appLayout->addWidget(appLabel);
    if (env_.updateCard) {
        // A null card is allowed and leaves the label alone in the block.
        if (QWidget* card = env_.updateCard(appBlock)) appLayout->addWidget(card);
    }
    // With an ownsService question the row waits for a positive answer: owner_ is updated by
    // showEvent, which then rebuilds. Without the question the action alone is enough.
    if (env_.openUpdateRules && (owner_ || !env_.ownsService)) {
        auto* rules = new AccountSection(
            QString(),
            {row("row-update-rules", "tune", QStringLiteral("বাধ্যতামূলক আপডেটের নিয়ম"),
                 QStringLiteral("সার্ভিসের মালিকের জন্য: কোন সংস্করণ সতর্কতা পাবে, কোনটি "
                                "বন্ধ হবে"),
                 openWith(env_.openUpdateRules))},
            false, this);
        framework::setKey(rules, QStringLiteral("section-update-rules"));
        appLayout->addWidget(rules);
    }
    items.push_back(appBlock);

    auto* logout = new QPushButton(hubIcon(QStringLiteral("logout"), paletteOf(this).ink),
                                   QStringLiteral("লগ আউট"), this);
    framework::setKey(logout, QStringLiteral("row-logout"));
    logout->setMinimumHeight(52);
    logout->setCursor(Qt::PointingHandCursor);
    QObject::connect(logout, &QPushButton::clicked, logout, [self] {
        if (self) self->confirmLogout();
    });
    items.push_back(logout);

    auto* danger =
        new AccountSection(QStringLiteral("অ্যাকাউন্ট মুছে ফেলা"),
                           {row(
                               "row-delete", "delete_forever", QStringLiteral("অ্যাকাউন্ট মুছুন"),
                               QStringLiteral("শর্ত পড়ে নিশ্চিত করার পর স্থায়ীভাবে মুছে যাবে"),
                               [](ProfilePage& p) { p.openAccountDeletion(); }, true)},
                           true, this);
    framework::setKey(danger, QStringLiteral("section-danger"));
    items.push_back(danger);
    return items;
}

void ProfilePage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Icons are drawn in a fixed ink when the rows are made, so a new palette needs new rows. The
    // flag folds several palette events into one rebuild, and a change before the first body
    // exists needs none.
    if (event->type() != QEvent::PaletteChange || !body_ || rebuildQueued_) return;
    rebuildQueued_ = true;
    QPointer<ProfilePage> self(this);
    // Put off to the next turn of the event loop, so that the widgets are not replaced while Qt is
    // still delivering the palette change to them.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->rebuildQueued_ = false;
        // Positions are remembered by object name and not by pointer, because the rebuild replaces
        // the scroll areas. The lists must therefore keep their names from one build to the next.
        std::vector<std::pair<QString, int>> scrolled;
        for (auto* area : self->body_->findChildren<QScrollArea*>()) {
            scrolled.emplace_back(area->objectName(), area->verticalScrollBar()->value());
        }
        // In the single-column layout the body is itself the scroll area, and findChildren returns
        // only descendants, so it is added separately.
        if (auto* area = qobject_cast<QScrollArea*>(self->body_)) {
            scrolled.emplace_back(area->objectName(), area->verticalScrollBar()->value());
        }
        self->rebuild();
        const auto restore = [self, scrolled] {
            if (!self || !self->body_) return;
            for (const auto& [name, value] : scrolled) {
                // The same distinction as when saving: the body itself, or a list inside it. A
                // name that no longer exists is passed over.
                auto* area = self->body_->objectName() == name
                                 ? qobject_cast<QScrollArea*>(self->body_)
                                 : self->body_->findChild<QScrollArea*>(name);
                if (area) area->verticalScrollBar()->setValue(value);
            }
        };
        // A scroll bar limits a value to its present range, which may still be too short at this
        // point; the second call below makes up for that.
        restore();
        // Once the new lists have their heights, the old places can be reached.
        QTimer::singleShot(0, self.data(), restore);
    });
}

// Replaces everything below the title from the current state. It keeps no scroll positions; only
// changeEvent saves and restores them. Pointers to widgets of the old body must not be kept across
// a call.
void ProfilePage::rebuild() {
    if (body_) {
        // Hidden at once but deleted later, because the rebuild may have been started by a click
        // inside this very body, and the clicked widget must survive until its handler returns.
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    const std::vector<QWidget*> start = buildStartItems();
    const std::vector<QWidget*> end = buildEndItems();
    QWidget* body = nullptr;
    if (wide_) {
        // With two start items only the first gap is used: 10 between the header and the quick
        // links. An expert card adds the 14 before it.
        std::vector<int> startGaps{10};
        if (start.size() > 2)
            startGaps.push_back(14);
        else
            startGaps.push_back(0);
        std::vector<int> endGaps(end.size(), 12);
        // Entry i is the gap before item i + 1, so the entry at size - 2 belongs to the last item.
        // With the seven items of buildEndItems that is entry 5, which sets the deletion section
        // 36 pixels apart from the sign-out button. The other gaps stay at 12.
        if (!endGaps.empty()) endGaps[end.size() - 2] = 36;
        QScrollArea* first = paddedList(QStringLiteral("profile-list"), start, startGaps,
                                        QMargins(24, 0, 24, 32), std::nullopt);
        QScrollArea* second = paddedList(QStringLiteral("profile-list-end"), end, endGaps,
                                         QMargins(24, 0, 24, 32), std::nullopt);
        body = new TwoPaneLayout(first, second, std::nullopt, 5, 6);
    } else {
        std::vector<QWidget*> items = start;
        items.insert(items.end(), end.begin(), end.end());
        // One list holds both groups here. The entry at start.size() - 1 is the gap before the
        // first end item: with two start items gaps[1] = 14 separates the quick links from the
        // account section, and the rest stay at 12.
        std::vector<int> gaps(items.size(), 12);
        gaps[start.size() - 1] = 14;
        // A compact window gives the column its full width; the sizes between compact and wide
        // hold it at 640 pixels in the middle.
        body = paddedList(QStringLiteral("profile-list"), items, gaps, QMargins(16, 12, 16, 110),
                          compact_ ? std::nullopt : std::optional<int>(640));
    }
    body_ = body;
    // Setting a parent hides a widget, so the body has to be shown explicitly when the page is
    // already visible. The cast holds because the constructor installs a QVBoxLayout; the title
    // stays its first entry and the body takes the remaining height.
    body_->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
    body_->show();
}

// The state reaches the screen only through the rebuild: the avatar turns busy and the picture row
// loses its action. An unchanged value is ignored, to spare the lists a needless reset.
void ProfilePage::setUploading(bool uploading) {
    if (uploading_ == uploading) return;
    uploading_ = uploading;
    rebuild();
}

// Rebuilds even for an unchanged path, since buildHeader reads the file again and its contents may
// be new. An empty value removes the local picture from the page but deletes no file.
void ProfilePage::setLocalPicture(std::optional<std::string> path) {
    localPicture_ = std::move(path);
    rebuild();
}

void ProfilePage::showMessage(const QString& text) {
    framework::MessageHost* host = framework::MessageHost::maybeOf(this);
    if (!host) return;
    // The message on show is removed first, so that the new one takes its place.
    host->removeCurrentSnackBar();
    framework::SnackBar bar;
    bar.message = text;
    bar.duration = inputs_.messageDuration;
    bar.key = QStringLiteral("profile-message");
    host->showSnackBar(bar);
}

// An exception thrown by the launcher becomes a failed future, so callers handle both kinds of
// failure in one place.
Future<bool> ProfilePage::launchUri(const std::string& address) {
    if (!env_.launchUri) return framework::readyFuture(false);
    try {
        return env_.launchUri(address);
    } catch (...) {
        return Future<bool>::failed(std::current_exception());
    }
}

// Opens only an address that parses strictly and has a scheme; an empty one, or one such as
// "help/page", goes straight to the failure message without reaching the launcher. Characters
// outside ASCII are percent-encoded on the way.
Future<void> ProfilePage::openLink(const std::string& address) {
    QPointer<ProfilePage> self(this);
    std::weak_ptr<bool> alive = alive_;
    const QUrl url(qs(address), QUrl::StrictMode);
    Future<bool> opened = !address.empty() && url.isValid() && !url.scheme().isEmpty()
                              ? launchUri(url.toString(QUrl::FullyEncoded).toStdString())
                              : framework::readyFuture(false);
    // A launcher that fails and one that answers false end in the same message, and the returned
    // future completes normally in both cases.
    return opened.catchError([](std::exception_ptr) { return false; }).then([self, alive](bool ok) {
        if (!ok && !alive.expired() && self) {
            self->showMessage(QStringLiteral("লিংকটি খোলা যায়নি"));
        }
    });
}

Future<void> ProfilePage::showPictureSheet() {
    // The avatar's tap handler checks this too, but the sheet can also be asked for from the menu
    // row.
    if (uploading_) return framework::readyFuture();
    QPointer<ProfilePage> self(this);
    // Taken when the sheet opens; the rows do not follow a change made while it is on show.
    const bool hasLocal = localPicture_.has_value();
    framework::AdaptiveSheetOptions options;
    options.sheetKey = QStringLiteral("avatar-sheet");
    options.dialogKey = QStringLiteral("avatar-sheet-dialog");
    const auto builder = [self, hasLocal](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        framework::setKey(content, QStringLiteral("avatar-sheet-content"));
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(16, 8, 16, 8);
        layout->setSpacing(0);
        auto* title = new QLabel(QStringLiteral("প্রোফাইল ছবি"), content);
        QFont font = title->font();
        font.setPixelSize(16);
        font.setWeight(QFont::ExtraBold);
        title->setFont(font);
        layout->addWidget(title);
        const auto addRow = [&](const char* key, const char* icon, const QString& label,
                                bool danger, std::function<void(ProfilePage&)> action) {
            AccountMenuRow::Config config;
            config.key = QString::fromLatin1(key);
            config.icon = hubIcon(QString::fromLatin1(icon), paletteOf(self.data()).ink);
            config.title = label;
            config.danger = danger;
            config.showChevron = false;
            // The row closes the sheet first, then starts its action without waiting for it.
            auto holder = std::make_shared<QPointer<QWidget>>();
            // The callback needs the row it belongs to, but the row can be made only from the
            // finished config. The shared holder bridges this: it is empty here and filled right
            // after the row exists. It holds the row weakly, so the row and its callback do not
            // keep each other alive.
            config.onTap = [holder, self, action] {
                if (*holder) framework::closeModal(holder->data());
                if (self) action(*self);
            };
            auto* real = new AccountMenuRow(config, content);
            real->setMinimumHeight(52);
            *holder = real;
            layout->addWidget(real);
            layout->addSpacing(8);
        };
        // Viewing and removing are offered only for a picture on this computer. One known only by
        // its address leaves the choice of a new file as the single row.
        if (hasLocal) {
            addRow("avatar-view", "visibility", QStringLiteral("ছবি দেখুন"), false,
                   [](ProfilePage& p) { p.viewPicture(); });
        }
        addRow("avatar-gallery", "photo", QStringLiteral("কম্পিউটার থেকে ছবি বাছাই করুন"), false,
               [](ProfilePage& p) { p.choosePicture(); });
        if (hasLocal) {
            addRow("avatar-remove", "delete", QStringLiteral("ছবি মুছুন"), true,
                   [](ProfilePage& p) { p.removePicture(); });
        }
        return content;
    };
    return framework::showAdaptiveSheet(this, builder, options).then([](const std::any&) {});
}

// Runs in three steps: pick a file, show it on the page at once, then upload it. The returned
// future completes after the last step that takes place, also when the choice is cancelled or
// fails.
Future<void> ProfilePage::choosePicture() {
    QPointer<ProfilePage> self(this);
    std::weak_ptr<bool> alive = alive_;
    Future<std::optional<std::string>> picked;
    try {
        picked = env_.pickPicture ? env_.pickPicture()
                                  : framework::readyFuture(std::optional<std::string>());
    } catch (...) {
        picked = Future<std::optional<std::string>>::failed(std::current_exception());
    }
    // Each path through the callback completes this promise exactly once; a path that did not
    // would leave the caller waiting for good.
    Promise<void> done;
    picked.onComplete([self, alive, done](const Future<std::optional<std::string>>& f) {
        const bool shown = !alive.expired() && self;
        if (f.hasError()) {
            if (shown) self->showMessage(QStringLiteral("ছবি বাছাই করা যায়নি"));
            done.complete();
            return;
        }
        // No value means that the user cancelled, which passes without a message.
        if (!shown || !f.value()) {
            done.complete();
            return;
        }
        // The page shows the new picture before the upload starts, and keeps it if the upload
        // fails. setLocalPicture rebuilds, so the busy state comes with a second rebuild from
        // uploadPicture.
        self->setLocalPicture(f.value());
        done.completeFrom(self->uploadPicture(*f.value()));
    });
    return done.future();
}

Future<void> ProfilePage::uploadPicture(const std::string& path) {
    // Without a session the picture stays a purely local one, and no error is reported.
    if (!inputs_.session || !env_.uploadPicture) return framework::readyFuture();
    const std::string authorization = inputs_.session->authHeader;
    // Set before the request, so that no second picture can be chosen from the page while this one
    // is under way.
    setUploading(true);
    QPointer<ProfilePage> self(this);
    std::weak_ptr<bool> alive = alive_;
    // An error is turned into "no address" first, so that the step after it runs in any case and
    // can end the busy state.
    return env_.uploadPicture(path, authorization)
        .catchError([](std::exception_ptr) { return std::optional<std::string>(); })
        .then([self, alive](const std::optional<std::string>& address) {
            if (alive.expired() || !self) return;
            // Comes before the outcome is looked at, since both outcomes need the page to be
            // usable again.
            self->setUploading(false);
            if (!address) {
                self->showMessage(
                    QStringLiteral("ছবি সার্ভারে আপলোড করা যায়নি, পরে আবার চেষ্টা করুন"));
                return;
            }
            if (self->inputs_.session) self->inputs_.session->avatarUrl = *address;
            // Copied out, because the callback may lead to the page being destroyed while the
            // function object still runs. The duration below is copied for the same reason: after
            // the callback the page is not touched any more.
            const auto callback = self->inputs_.avatarChanged;
            // The shell takes the new address first; it may rebuild its tabs (and this page)
            // from the callback, so the message goes through the host found beforehand.
            QPointer<framework::MessageHost> host = framework::MessageHost::maybeOf(self.data());
            const std::chrono::milliseconds duration = self->inputs_.messageDuration;
            if (callback) callback(*address);
            // The host is held weakly, as the callback may have removed it as well; the message is
            // then dropped.
            if (!host) return;
            host->removeCurrentSnackBar();
            framework::SnackBar bar;
            bar.message = QStringLiteral("ছবি সফলভাবে আপলোড হয়েছে");
            bar.duration = duration;
            bar.key = QStringLiteral("profile-message");
            host->showSnackBar(bar);
        });
}

// Removes the picture in a fixed order: the local file, the page's own copy of the path, the
// server's picture, then the address in the session. Errors on the way are swallowed, so a step
// that fails does not hold up the next. Only the disappearance of the page or a missing sign-in
// ends the chain early.
Future<void> ProfilePage::removePicture() {
    QPointer<ProfilePage> self(this);
    std::weak_ptr<bool> alive = alive_;
    Future<void> removed;
    try {
        removed = env_.removeLocalPicture ? env_.removeLocalPicture() : framework::readyFuture();
    } catch (...) {
        removed = framework::readyFuture();
    }
    return removed.catchError([](std::exception_ptr) {}).then([self, alive]() -> Future<void> {
        if (alive.expired() || !self) return framework::readyFuture();
        self->setLocalPicture(std::nullopt);
        // Without a session or its authorisation the server cannot be asked, so the address is
        // left as it is and the shell is not notified.
        if (!self->inputs_.session || self->inputs_.session->authHeader.empty()) {
            return framework::readyFuture();
        }
        const std::string authorization = self->inputs_.session->authHeader;
        Future<void> deleted = self->env_.deleteServerPicture
                                   ? self->env_.deleteServerPicture(authorization)
                                   : framework::readyFuture();
        return deleted.catchError([](std::exception_ptr) {}).then([self, alive] {
            if (alive.expired() || !self) return;
            // Reached after a failed server call too: the page then no longer shows the address,
            // whatever the server still holds.
            if (self->inputs_.session) self->inputs_.session->avatarUrl.clear();
            const auto callback = self->inputs_.avatarChanged;
            // The page is rebuilt before the callback runs, because the callback may lead to this
            // page being replaced. An empty text tells the receiver that there is no picture now.
            self->rebuild();
            if (callback) callback(std::string());
        });
    });
}

Future<void> ProfilePage::viewPicture() {
    // Only a local file can be viewed; a picture known just by its address completes at once
    // without opening anything.
    if (!localPicture_) return framework::readyFuture();
    return openPictureViewer(this, qs(*localPicture_));
}

Future<void> ProfilePage::showHelp() {
    // The prefilled support report names the signed-in user and, once the service has told it,
    // the account's id, so that support can find the account at once.
    std::optional<std::string> name;
    std::optional<std::int64_t> id;
    if (inputs_.session) {
        name = inputs_.session->displayName;
        // Only a positive id is passed on; zero or less leaves the report without one. The value
        // is read when the help is opened, so an id that arrives later appears at the next
        // opening.
        if (const std::int64_t known = signedInAccountId().value(); known > 0) id = known;
    }
    const ProfilePageEnvironment::Builder panel = env_.supportPanel;
    return showProfileHelp(this, [panel, name, id](QWidget* parent) -> QWidget* {
        QWidget* built = panel ? panel(parent) : nullptr;
        // Only the standard frame can take the user's details. A different panel, or none, is
        // passed through as it is.
        if (auto* frame = dynamic_cast<SupportContactFrame*>(built)) frame->setUser(name, id);
        return built;
    });
}

// Reads the version first and opens the dialog afterwards, so its text never changes while on
// show. A reader that throws, fails or is absent gives an empty version, and the dialog opens all
// the same.
Future<void> ProfilePage::showAbout() {
    Future<std::string> read;
    try {
        read = env_.versionText ? env_.versionText() : framework::readyFuture(std::string());
    } catch (...) {
        read = framework::readyFuture(std::string());
    }
    QPointer<ProfilePage> self(this);
    std::weak_ptr<bool> alive = alive_;
    return read.catchError([](std::exception_ptr) { return std::string(); })
        .then([self, alive](const std::string& installed) -> Future<void> {
            // The page may have been closed while the version was being read, and the dialog needs
            // it as its context.
            if (alive.expired() || !self) return framework::readyFuture();
            return self->showAboutDialog(bengaliDigitsOf(installed));
        });
}

Future<void> ProfilePage::showAboutDialog(const std::string& version) {
    QPointer<ProfilePage> self(this);
    // Copied, since the builder and the button's handler run after this function may have
    // returned.
    const auto licences = env_.showLicences;
    const auto builder = [version, self, licences](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        framework::setKey(content, QStringLiteral("about-dialog"));
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 20, 24, 12);
        layout->setSpacing(8);
        layout->addWidget(dialogTitle(QStringLiteral("Quillmark")));
        auto* versionLabel = new QLabel(qs(version), content);
        framework::setKey(versionLabel, QStringLiteral("about-version"));
        layout->addWidget(versionLabel);
        layout->addWidget(dialogText(QStringLiteral("© Quillmark। সর্বস্বত্ব সংরক্ষিত।")));
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        QPushButton* licence = dialogButton(QStringLiteral("লাইসেন্স দেখুন"));
        framework::setKey(licence, QStringLiteral("about-licences"));
        QObject::connect(licence, &QPushButton::clicked, content, [self, licences] {
            if (self && licences) licences(self.data());
        });
        buttons->addWidget(licence);
        // This answer carries nothing, because the result of the dialog is dropped below.
        QPushButton* close = dialogAnswerButton(QStringLiteral("বন্ধ করুন"), std::any());
        framework::setKey(close, QStringLiteral("about-close"));
        buttons->addWidget(close);
        layout->addLayout(buttons);
        return content;
    };
    return showLightThemedDialog(this, builder).then([](const std::any&) {});
}

// The dialog gives true for the filled button, false for cancel and no value when it is dismissed.
// Only true signs out.
Future<void> ProfilePage::confirmLogout() {
    QPointer<ProfilePage> self(this);
    std::weak_ptr<bool> alive = alive_;
    const auto builder = [](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        framework::setKey(content, QStringLiteral("logout-dialog"));
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 20, 24, 12);
        layout->setSpacing(8);
        layout->addWidget(dialogTitle(QStringLiteral("লগ আউট করবেন?")));
        layout->addWidget(dialogText(QStringLiteral("আপনাকে আবার লগইন করতে হবে।")));
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        QPushButton* cancel = dialogAnswerButton(QStringLiteral("বাতিল"), false);
        framework::setKey(cancel, QStringLiteral("logout-cancel"));
        buttons->addWidget(cancel);
        QPushButton* confirm =
            dialogAnswerButton(QStringLiteral("লগ আউট"), true, DialogButtonKind::filled);
        framework::setKey(confirm, QStringLiteral("logout-confirm"));
        buttons->addWidget(confirm);
        layout->addLayout(buttons);
        return content;
    };
    return showLightThemedDialogFor<bool>(this, builder)
        .then([self, alive](const std::optional<bool>& answer) {
            if (!answer || !*answer || alive.expired() || !self) return;
            // Nothing of the page is used after this call, which may replace the page.
            if (self->inputs_.signOutAndRebuild) self->inputs_.signOutAndRebuild();
        });
}

// Without a session or an action the tap has no effect. The confirmation and the deletion itself
// belong to the action; this function only supplies what has to happen afterwards.
void ProfilePage::openAccountDeletion() {
    if (!inputs_.session || !env_.openAccountDeletion) return;
    const auto removeLocal = env_.removeLocalPicture;
    const auto signOut = inputs_.signOutAndRebuild;
    // Captures copies of the two functions and not the page, because the page may be gone by the
    // time the account has been deleted.
    env_.openAccountDeletion(this, *inputs_.session, [removeLocal, signOut] {
        if (removeLocal) {
            try {
                // The removal is only started and not waited for, so sign-out follows at once.
                // Both an exception thrown here and an error in the future are caught.
                removeLocal().catchError([](std::exception_ptr) {});
            } catch (...) {
                // The picture is the user's own file; a failed removal never blocks sign-out.
            }
        }
        if (signOut) signOut();
    });
}

void ProfilePage::openSettings() {
    runProfileAction(env_.openSettings, *this);
}

void ProfilePage::openNotices() {
    runProfileAction(env_.openNotices, *this);
}

// Shows the help from any widget, not just from the profile page. The builder copies supportPanel,
// as it may run after the caller's reference has ended.
Future<void> showProfileHelp(QWidget* context,
                             const ProfilePageEnvironment::Builder& supportPanel) {
    const auto builder = [supportPanel](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        framework::setKey(content, QStringLiteral("help-sheet"));
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(16, 8, 16, 16);
        layout->setSpacing(0);
        auto* title = new QLabel(QStringLiteral("সাহায্য"), content);
        QFont font = title->font();
        font.setWeight(QFont::ExtraBold);
        font.setPixelSize(18);
        title->setFont(font);
        layout->addWidget(title);
        layout->addSpacing(12);
        if (supportPanel) {
            // Without a panel the sheet still opens, with its title only.
            if (QWidget* panel = supportPanel(content)) layout->addWidget(panel);
        }
        return content;
    };
    // A compact window gets a bottom sheet and the others an adaptive sheet, each with its own
    // key; the content is the same. The future completes when the sheet is closed, and its result
    // is dropped.
    if (framework::windowClassOf(context) == framework::AppWindowClass::compact) {
        framework::BottomSheetOptions options;
        options.key = QStringLiteral("help-sheet-surface");
        return framework::showAppBottomSheet(context, builder, options).then([](const std::any&) {
        });
    }
    framework::AdaptiveSheetOptions options;
    options.dialogKey = QStringLiteral("help-dialog");
    return framework::showAdaptiveSheet(context, builder, options).then([](const std::any&) {});
}

}  // namespace quillmark
