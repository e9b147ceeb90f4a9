/*
 * Shows the service's notices as a page of cards and acts on taps. load() runs at construction, on
 * a pull, on a retry and when the app resumes; it stores its outcome in a few state members, which
 * view() reduces to one state and rebuild() turns into widgets. Code that changes those members
 * must call rebuild() afterwards, since the rows do not watch them. A tap marks an unread notice
 * locally, tells the service, and then opens an editor or the details sheet.
 */
#include "services/notices/notifications_page.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <limits>

#include "framework/app_lifecycle.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/community_rest_client.h"
#include "services/notices/notice_icons.h"
#include "services/notices/notice_page_frame.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/home/elided_text.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

namespace {

// Used for failures that are not a CommunityRestError; those bring a message of their own.
const QString kLoadFailed = QStringLiteral("নোটিফিকেশন আনা যায়নি");

// The 42 × 42 icon tile of a card: gold at 18 % with a gold icon while unread, the raised
// surface with an accent icon once read.
class NoticeIconTile : public QWidget {
  public:
    NoticeIconTile(NoticeIcon icon, bool unread, QWidget* parent) : QWidget(parent) {
        const framework::AppPalette& palette = framework::themeOf(parent).palette;
        setFixedSize(42, 42);
        fill_ = unread ? palette.gold : palette.raisedSurface;
        // fill_ is a copy, so thinning it leaves the palette's gold opaque for the icon drawn on
        // top.
        if (unread) fill_.setAlphaF(0.18f);
        auto* view =
            new NoticeIconView(icon, 22, unread ? palette.gold : palette.accentGreen, this);
        // The offset centres the icon, (42 - 22) / 2 = 10, and has to change along with either
        // size.
        view->move(10, 10);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

  private:
    QColor fill_;
};

// Marks an unread notice beside its title. The gold is looked up at each paint, whereas the icon
// tile keeps the colour it was built with.
class GoldDot : public QWidget {
  public:
    explicit GoldDot(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(framework::themeOf(this).palette.gold);
        p.drawEllipse(QRectF(rect()));
    }
};

// A scroll area as tall as its content at its width, so that the sheet holding it takes the
// height of the text and scrolls only what the window has no room for.
class FittedScroll : public QScrollArea {
  public:
    explicit FittedScroll(QWidget* parent) : QScrollArea(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Measures the content at the width left inside the margins: with margins of 1 on every side,
    // a width of 300 asks the content for its height at 298 and adds 2. The clamp keeps a width
    // smaller than the margins from becoming negative, and without content only the margins count.
    int heightForWidth(int width) const override {
        const QMargins frame = contentsMargins();
        QWidget* content = widget();
        if (!content) return frame.top() + frame.bottom();
        const int inner = std::max(0, width - frame.left() - frame.right());
        const int height = content->hasHeightForWidth() ? content->heightForWidth(inner)
                                                        : content->sizeHint().height();
        return height + frame.top() + frame.bottom();
    }
    // Keeps the usual width but swaps in the height the content needs at the current width, or at
    // the hinted width while the current one is 0.
    QSize sizeHint() const override {
        const QSize base = QScrollArea::sizeHint();
        return {base.width(), heightForWidth(width() > 0 ? width() : base.width())};
    }
};

// An unknown or empty action gets the megaphone. The same two action strings are compared in
// noticeActionLabel() and tapNotice(), so a new action has to be added in all three places.
NoticeIcon actionIcon(const std::string& action) {
    if (action == "categories") return NoticeIcon::category;
    if (action == "certificate") return NoticeIcon::upload;
    return NoticeIcon::megaphone;
}

// Overwrites in place, so the order of the list is kept. An id that is not in the list changes
// nothing, and entries sharing the id are all replaced.
void replaceNotice(std::vector<CommunityNotice>& list, const CommunityNotice& updated) {
    for (CommunityNotice& item : list) {
        if (item.id == updated.id) item = updated;
    }
}

}  // namespace

// The fallback label promises details, which matches tapNotice() opening the details sheet for
// actions it does not know.
QString noticeActionLabel(const std::string& action) {
    if (action == "categories") return QStringLiteral("ক্যাটাগরি আপডেট করুন");
    if (action == "certificate") return QStringLiteral("সনদ আপলোড করুন");
    return QStringLiteral("বিস্তারিত দেখুন");
}

// Builds the texts and icon into one content widget, then wraps that in a CommunityCard, which
// receives the tap handler. Read state and colours are taken once, here, so a notice that becomes
// read needs a new card; rebuild() provides it. The keys end in the notice id, which tells the
// cards of one list apart.
NoticeCard::NoticeCard(const CommunityNotice& notice, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    // The card takes its colours from where it stands, so it is built in its list.
    const framework::AppPalette& palette = framework::themeOf(parent ? parent : this).palette;
    const QString id = QString::number(notice.id);
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Top alignment keeps the tile level with the title when a long text makes the card tall.
    row->addWidget(new NoticeIconTile(actionIcon(notice.action), !notice.read, content), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // The whole title, wrapped, in lines 1.3 times as tall as its type.
    QFont titleFont = content->font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::ExtraBold);
    auto* title = new ElidedText(QString::fromStdString(notice.title), titleFont, palette.ink,
                                 std::numeric_limits<int>::max(), Qt::AlignLeft, content);
    title->setLineHeight(1.3);
    framework::setKey(title, QStringLiteral("notice-title-") + id);
    titleRow->addWidget(title, 1);
    if (!notice.read) {
        auto* dot = new GoldDot(content);
        framework::setKey(dot, QStringLiteral("notice-unread-") + id);
        titleRow->addWidget(dot, 0, Qt::AlignVCenter);
    }
    texts->addLayout(titleRow);
    // With an empty body the widget is left out altogether, so the column does not spend its 6
    // pixel spacing on a blank row.
    if (!notice.body.empty()) {
        // At most four lines at the card's width, the rest cut with an ellipsis.
        QFont font = content->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Normal);
        auto* body = new ElidedText(QString::fromStdString(notice.body), font, palette.mutedText, 4,
                                    Qt::AlignLeft, content);
        body->setLineHeight(1.4);
        framework::setKey(body, QStringLiteral("notice-body-") + id);
        texts->addWidget(body);
    }
    auto* bottom = new QHBoxLayout;
    // The day label takes the spare width, which pushes the action label to the right edge.
    bottom->addWidget(
        noticeTextLabel(relativeDayLabel(notice.created_at), 11.5, 400, palette.mutedText, content),
        1);
    // The action label keeps to two lines on a narrow card; what does not fit ends in an
    // ellipsis.
    QFont actionFont = content->font();
    actionFont.setPixelSize(13);
    actionFont.setWeight(QFont::ExtraBold);
    auto* action = new ElidedText(noticeActionLabel(notice.action) + QStringLiteral(" →"),
                                  actionFont, palette.accentGreen, 2, Qt::AlignRight, content);
    framework::setKey(action, QStringLiteral("notice-action-") + id);
    bottom->addWidget(action);
    texts->addLayout(bottom);
    row->addLayout(texts, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new CommunityCard(content, 16, std::move(onTap), this);
    framework::setKey(card, QStringLiteral("notice-") + id);
    layout->addWidget(card);
}

// Opens one notice in full in a bottom sheet and returns the sheet's future. Title, day and button
// keep their own height while the body between them scrolls, so the button stays in reach below a
// long text.
framework::Future<std::any> showNoticeDetailsSheet(QWidget* context,
                                                   const CommunityNotice& notice) {
    framework::BottomSheetOptions options;
    options.fullHeight = true;
    options.key = QStringLiteral("notice-detail-sheet");
    // The builder captures the notice by value, so the sheet does not depend on the page's list,
    // whose entries a refresh may replace while the sheet is open.
    return framework::showAppBottomSheet(
        context,
        [notice](QWidget* parent) -> QWidget* {
            const framework::AppPalette& palette = framework::themeOf(parent).palette;
            auto* sheet = new QWidget(parent);
            auto* column = new QVBoxLayout(sheet);
            column->setContentsMargins(20, 12, 20, 20);
            column->setSpacing(8);
            auto* title = noticeTextLabel(QString::fromStdString(notice.title), 18,
                                          QFont::ExtraBold, palette.ink, sheet);
            framework::setKey(title, QStringLiteral("notice-detail-title"));
            column->addWidget(title);
            auto* day = noticeTextLabel(relativeDayLabel(notice.created_at), 12, 400,
                                        palette.mutedText, sheet);
            framework::setKey(day, QStringLiteral("notice-detail-day"));
            column->addWidget(day);
            auto* scroll = new FittedScroll(sheet);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            // The body scrolls on the sheet's own ground.
            scroll->setAutoFillBackground(false);
            scroll->viewport()->setAutoFillBackground(false);
            const QString bodyText = notice.body.empty() ? QStringLiteral("বিস্তারিত নেই।")
                                                         : QString::fromStdString(notice.body);
            // Long bodies read in lines half again as tall as the type; the sheet scrolls
            // what does not fit.
            QFont bodyFont = sheet->font();
            bodyFont.setPixelSize(15);
            bodyFont.setWeight(QFont::Normal);
            auto* body = new ElidedText(bodyText, bodyFont, palette.ink,
                                        std::numeric_limits<int>::max(), Qt::AlignLeft, scroll);
            body->setLineHeight(1.5);
            // FittedScroll asks its content for a height at a given width; this policy declares
            // that the body's height depends on its width, as wrapped text does.
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            body->setSizePolicy(policy);
            framework::setKey(body, QStringLiteral("notice-detail-body"));
            scroll->setWidget(body);
            // Repeated after setWidget(), which switches the fill of the widget it receives back
            // on.
            body->setAutoFillBackground(false);
            column->addWidget(scroll, 1);
            auto* ok = new QPushButton(QStringLiteral("ঠিক আছে"), sheet);
            framework::setKey(ok, QStringLiteral("notice-detail-ok"));
            ok->setMinimumHeight(48);
            ok->setDefault(true);
            ok->setCursor(Qt::PointingHandCursor);
            // Filled in the theme's primary colour, across the sheet.
            const framework::ThemeData& theme = framework::themeOf(parent);
            // The colours are written into the style text as fixed names, so a theme switch does
            // not recolour a sheet that is already open.
            ok->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;"
                                             "border-radius:12px;font-weight:700;}")
                                  .arg(theme.primary.name(), theme.onPrimary.name()));
            // The button is also the connection's context, so the handler goes away with it and
            // cannot run on a deleted button.
            QObject::connect(ok, &QPushButton::clicked, ok, [ok] { framework::closeModal(ok); });
            column->addWidget(ok);
            return sheet;
        },
        options);
}

// client_ is chosen from the member sources_, as the parameter has been moved from by then;
// sources_ must therefore be declared before client_ in the class. The list has to exist before
// rebuild() and load() run at the end, since both fill its column.
NotificationsPage::NotificationsPage(NotificationsPageSources sources, QWidget* parent)
    : QWidget(parent),
      sources_(std::move(sources)),
      client_(sources_.client ? sources_.client : &serviceRestClientOf()) {
    framework::setKey(this, QStringLiteral("notifications-page"));
    const framework::AppPalette& palette = framework::themeOf(parent ? parent : this).palette;
    setAutoFillBackground(true);
    QPalette pal = this->palette();
    pal.setColor(QPalette::Window, palette.pageBackground);
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new NoticePageBar(QStringLiteral("নোটিফিকেশন"), this));
    // The entry row appears only when its unread count source is set; otherwise the list follows
    // the bar directly.
    if (sources_.entry.unreadCount) column->addWidget(new AppNoticesEntry(sources_.entry, this));
    list_ = new PullRefreshScroll([this] { load(true); }, this);
    framework::setKey(list_, QStringLiteral("notifications-scroll"));
    column->addWidget(list_, 1);

    // Refreshes on return to the app without blanking the page first. The callback uses this with
    // no alive_ check, so the subscription must not outlive the page.
    lifecycleSub_ =
        framework::AppLifecycle::instance().observe([this](framework::AppLifecycleState state) {
            if (state == framework::AppLifecycleState::resumed) load(true);
        });
    rebuild();
    load(false);
}

NotificationsPage::~NotificationsPage() = default;

// The first match wins, so the order matters. After a failed refresh notices_ may still hold the
// earlier list, yet error_ is tested first and the failure is shown. Nothing fetched and nothing
// wrong counts as empty.
NotificationsView NotificationsPage::view() const {
    if (loading_) return NotificationsView::loading;
    if (notSupported_) return NotificationsView::comingSoon;
    if (needsLogin_) return NotificationsView::needsLogin;
    if (error_) return NotificationsView::failed;
    if (notices_ && !notices_->empty()) return NotificationsView::list;
    return NotificationsView::empty;
}

// A silent load leaves the page as it is until the answer comes. A loud one clears the error and
// redraws at once: with no list fetched so far it shows the skeletons, while a retry after a
// failed refresh brings the earlier list back during the wait. The returned future completes
// without an error even when the fetch fails; the outcome is read from view().
framework::Future<void> NotificationsPage::load(bool silent) {
    if (!silent) {
        loading_ = !notices_.has_value();
        error_.reset();
        rebuild();
    }
    // The page can be closed while the request is under way. The weak pointer expires with it, so
    // it must be checked before any member is touched.
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    fetchNotices(*client_).onComplete([this, alive, done](const framework::Future<NoticesPage>& f) {
        if (alive.expired()) {
            // The promise is completed even for a page that is gone, so that whoever waits on
            // load() is not left hanging.
            done.complete();
            return;
        }
        loading_ = false;
        if (!f.hasError()) {
            notices_ = f.value().notices;
            needsLogin_ = false;
            notSupported_ = false;
            error_.reset();
        } else {
            // An exception pointer shows its type only when rethrown, so the failure is sorted by
            // the catch clauses.
            try {
                std::rethrow_exception(f.error());
            } catch (const CommunityRestError& failure) {
                needsLogin_ = isRestNotLoggedIn(failure);
                notSupported_ = isRestNoRoute(failure);
                // A missing login or a missing route is a page state with its own text and no
                // retry, so no error message is kept beside it.
                if (needsLogin_ || notSupported_) {
                    error_.reset();
                } else {
                    error_ = failure.message;
                }
            } catch (...) {
                error_ = kLoadFailed.toStdString();
            }
        }
        rebuild();
        done.complete();
    });
    return done.future();
}

// Throws the rows away and builds them anew from view(), which must be read after the members have
// been updated. New rows are children of the scroll area's content widget, and the stretch at the
// end keeps a short list at the top.
void NotificationsPage::rebuild() {
    QVBoxLayout* rows = list_->column();
    clearLayout(rows);
    QWidget* host = list_->widget();
    switch (view()) {
        case NotificationsView::loading:
            for (int i = 0; i < 3; ++i) rows->addWidget(makeSkeletonCard(2, host));
            break;
        case NotificationsView::comingSoon: {
            auto* state = new EmptyState(
                CommunityGlyph::bell, QStringLiteral("নোটিফিকেশন শীঘ্রই আসছে"),
                QStringLiteral("অ্যাডমিনের নোটিশ ও বার্তা এখানে দেখা যাবে। অ্যাপটি আপডেট রাখুন।"),
                nullptr, host);
            framework::setKey(state, QStringLiteral("notices-coming-soon"));
            rows->addWidget(state);
            break;
        }
        case NotificationsView::needsLogin: {
            auto* state =
                new EmptyState(CommunityGlyph::lock, QStringLiteral("নোটিফিকেশন দেখতে লগইন করুন"),
                               QStringLiteral("প্রোফাইল ট্যাব থেকে লগইন করুন।"), nullptr, host);
            framework::setKey(state, QStringLiteral("notices-login"));
            rows->addWidget(state);
            break;
        }
        case NotificationsView::failed: {
            // error_ can be dereferenced here because view() answers failed only while it is set.
            // The retry is a loud load, so the card gives way at once.
            auto* failed = new LoadFailedCard(
                QString::fromStdString(*error_), [this] { load(false); }, false, host);
            framework::setKey(failed, QStringLiteral("notices-failed"));
            rows->addWidget(failed);
            break;
        }
        case NotificationsView::list: {
            auto* list = new QWidget(host);
            framework::setKey(list, QStringLiteral("notices-list"));
            auto* column = new QVBoxLayout(list);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(10);
            int position = 0;
            // view() answers list only for a fetched, non-empty vector, so notices_ holds a value
            // here. Each handler captures a copy of its notice and not a reference into the
            // vector, which a load replaces.
            for (const CommunityNotice& notice : *notices_) {
                auto* card = new NoticeCard(notice, [this, notice] { tapNotice(notice); }, list);
                // The position runs from 0 in list order, so the third card enters with 2.
                column->addWidget(new StaggeredEntrance(card, position++, 4, list));
            }
            rows->addWidget(list);
            break;
        }
        case NotificationsView::empty: {
            auto* state = new EmptyState(
                CommunityGlyph::bell, QStringLiteral("কোনো নতুন নোটিফিকেশন নেই"),
                QStringLiteral("অ্যাডমিন কিছু জানালে এখানে দেখা যাবে।"), nullptr, host);
            framework::setKey(state, QStringLiteral("notices-empty"));
            rows->addWidget(state);
            break;
        }
    }
    rows->addStretch(1);
}

// Hides the message on show before adding the new one. Without a message host above the page the
// text is dropped silently.
void NotificationsPage::showMessage(const QString& text) {
    framework::MessageHost* host = framework::MessageHost::maybeOf(this);
    if (!host) return;
    host->hideCurrentSnackBar();
    framework::SnackBar bar;
    bar.message = text;
    bar.duration = std::chrono::milliseconds(4000);
    host->showSnackBar(bar);
}

// Handles a tap in two steps: the read mark for an unread notice, then the action. The mark is set
// locally and drawn before the request goes out, so the card changes without waiting for the
// network. A notice already read sends no request.
void NotificationsPage::tapNotice(const CommunityNotice& notice) {
    if (!notice.read) {
        if (notices_) replaceNotice(*notices_, notice.markedRead());
        rebuild();
        // The local mark stays even when the service refuses; the counter follows the service.
        markNoticeRead(*client_, notice.id).catchError([](std::exception_ptr) {});
    }
    std::weak_ptr<bool> alive = alive_;
    // Makes the completion callback for both editors, which differ only in the message. It speaks
    // only if the page still exists and the editor reported true; hasError() is tested before
    // value() so that a failed future is never read.
    auto afterSave = [this, alive](const QString& message) {
        return [this, alive, message](const framework::Future<bool>& saved) {
            if (alive.expired() || saved.hasError() || !saved.value()) return;
            showMessage(message);
        };
    };
    // Needs both the action and an opener. With the opener unset, control falls through to the
    // notice below and the details sheet.
    if (notice.action == "categories" && sources_.openCategoryEditor) {
        sources_.openCategoryEditor(this).onComplete(
            afterSave(QStringLiteral("কাজের ক্যাটাগরি আপডেট হয়েছে — ধন্যবাদ")));
        return;
    }
    if (notice.action == "certificate" && sources_.openCertificateUpload) {
        sources_.openCertificateUpload(this).onComplete(
            afterSave(QStringLiteral("সনদ জমা হয়েছে — অ্যাডমিন যাচাই করবেন")));
        return;
    }
    // Both branches above return, so these actions get here only when their opener is unset.
    if (notice.action == "categories" || notice.action == "certificate") {
        // A page opened without the expert editors cannot do what the notice asks; it says so
        // and still shows the notice.
        qCritical("The notifications page has no editor for \"%s\" notices", notice.action.c_str());
        framework::showToast(this, QStringLiteral("এই কাজটি এখন খোলা যাচ্ছে না"), true);
    }
    showNoticeDetailsSheet(this, notice);
}

// Pushes the page on the navigator above the context and returns the route's future. Without a
// navigator it returns an already completed future with an empty value, so a caller chaining
// onComplete() needs no special case.
framework::Future<std::any> openNotificationsPage(QWidget* context,
                                                  NotificationsPageSources sources) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture(std::any());
    // The builder holds its own copy of the sources, so the caller's may go out of scope once this
    // returns.
    auto route = std::make_shared<framework::PageRoute>(
        [sources](QWidget* parent) -> QWidget* { return new NotificationsPage(sources, parent); });
    return navigator->push(route);
}

}  // namespace quillmark
