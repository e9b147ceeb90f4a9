/*
 * Runs the page that lists customer reviews, with paging, sorting, helpful marks and the way into
 * the review form. Fields such as loading_, errorMessage_, sampleMode_ and reviews_ hold the
 * page's state; the request methods change them inside setState, and build() makes the header and
 * the list anew from them. Answers arrive through guarded callbacks, and requestCounter_ lets an
 * answer be dropped when a newer first-page load has started. When the server has no such route,
 * the page turns to sample reviews, which switch off paging, marks and writing. The widgets that
 * stay for the page's life are made once in initState, before the first build.
 */
#include "community/reviews/customer_reviews_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "community/experts/expert_widgets.h"
#include "community/experts/page_bar.h"
#include "community/messages/message_bubble.h"
#include "community/messages/messages_screens.h"
#include "community/reviews/customer_review_card.h"
#include "community/reviews/helpful_marks.h"
#include "community/reviews/review_form.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/rest_clients.h"
#include "services/notices/notice_page_frame.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_keys.h"
#include "shell/app_services.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_icons.h"
#include "shell/home_panels/home_panel_slots.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/progress_ring.h"

namespace quillmark {

namespace {

// Used when a failed first load carries no server message of its own; a CommunityRestError shows
// its own text instead. A failed further page shows kMoreFailedMessage whatever the cause.
const char* const kLoadFailedMessage = "রিভিউ আনা যায়নি";
const char* const kMoreFailedMessage = "আরও রিভিউ আনা যায়নি";
const char* const kSampleWriteNotice =
    "রিভিউ দেওয়ার সুবিধা শীঘ্রই আসছে — এখন WhatsApp-এ জানাতে পারেন";

// Calls back when the watched widget changes size (the floating button keeps its corner).
class ResizeFollower : public QObject {
  public:
    ResizeFollower(std::function<void()> onResize, QObject* parent)
        : QObject(parent), onResize_(std::move(onResize)) {}

  protected:
    // Qt sends the resize event after the widget has its new size, so the callback can read width
    // and height from it. The event is passed on through the base class, which leaves the widget's
    // own handling and its layout untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && onResize_) onResize_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onResize_;
};

// Shows what a layout holds at once (a widget added to a shown parent waits for the next turn).
void showItems(QLayout* layout) {
    // widget() is null for nested layouts and spacers, which are passed over.
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) widget->show();
    }
}

}  // namespace

CustomerReviewsScreenState::CustomerReviewsScreenState(CustomerReviewsScreenOptions options)
    : options_(std::move(options)) {}

void CustomerReviewsScreenState::initState() {
    openFormOnArrival_ = options_.openFormOnArrival;
    if (!options_.openLink) {
        options_.openLink = [](QWidget* context, const std::string& address) {
            community::openExternalLink(context, address);
        };
    }
    // The layouts have to exist before build() at the end fills them; build() returns at once
    // while header_ is null.
    createWidgets();
    // A mark given anywhere shows on the cards at once.
    keep(helpfulMarkStore().ids().listen(guarded([this] { markNeedsRebuild(); })));
    helpfulMarkStore().ensureLoaded();
    loadFirstPage();
    // The placeholders show from the first frame.
    build();
}

// The store is asked rather than the record's own flag, so a mark given on another page counts
// here too.
bool CustomerReviewsScreenState::isMarked(const CustomerReview& review) const {
    return helpfulMarkStore().isMarked(review);
}

// An id that is no longer listed is ignored, as when the list was reloaded while an answer was on
// its way. The callback captures locals by reference, so setState has to run it before returning.
void CustomerReviewsScreenState::replaceReview(long long id, const CustomerReview& record) {
    auto found = std::find_if(reviews_.begin(), reviews_.end(),
                              [id](const CustomerReview& r) { return r.id == id; });
    if (found == reviews_.end()) return;
    setState([&] { *found = record; });
}

// Shows the mark at once and settles it when the answer comes. From a count of 4 the card goes to
// 5; an answer with count 7 then sets 7, and a failure goes back to 4. Samples, unlisted ids and
// reviews already marked return early, so a second tap sends no second request.
framework::Future<void> CustomerReviewsScreenState::markHelpful(long long id) {
    auto found = std::find_if(reviews_.begin(), reviews_.end(),
                              [id](const CustomerReview& r) { return r.id == id; });
    if (sampleMode_ || found == reviews_.end() || isMarked(*found)) return framework::readyFuture();
    // A copy, not a reference: the listed record is overwritten just below, and both the success
    // and the failure case start again from the state before the tap.
    const CustomerReview before = *found;
    CustomerReview optimistic = before;
    optimistic.helpfulMarked = true;
    optimistic.helpfulMarkKnown = true;
    optimistic.helpfulCount = before.helpfulCount + 1;
    replaceReview(id, optimistic);
    helpfulMarkStore().add(id);
    framework::Future<HelpfulAnswer> answer;
    // A throw while the request is being made becomes a failed future, so it takes the same path
    // as a failure that arrives later, and the optimistic mark is undone in one place.
    try {
        answer = postReviewHelpful(client(), id);
    } catch (...) {
        answer = framework::Future<HelpfulAnswer>::failed(std::current_exception());
    }
    framework::Promise<void> finished;
    auto apply = guarded([this, id, before](const framework::Future<HelpfulAnswer>& f) {
        if (!mounted()) return;
        if (!f.hasError()) {
            const HelpfulAnswer result = f.value();
            // A negative count means the answer brought none. It is then worked out from before: a
            // count of 4 stays 4 if the server had this mark already, and becomes 5 if the mark is
            // new. Starting from the optimistic record would count the tap twice.
            const long long count =
                result.helpfulCount >= 0
                    ? result.helpfulCount
                    : (result.already ? before.helpfulCount : before.helpfulCount + 1);
            CustomerReview done = before;
            done.helpfulMarked = true;
            done.helpfulMarkKnown = true;
            done.helpfulCount = static_cast<int>(count);
            replaceReview(id, done);
            if (result.already)
                showMessage(QStringLiteral("আপনি আগেই এই রিভিউটি উপকারী বলেছেন — ধন্যবাদ!"));
            return;
        }
        QString message = QStringLiteral("উপকারী বলা যায়নি, আবার চেষ্টা করুন");
        // Rethrowing is the way to sort a stored exception by its type. An exception of another
        // type falls to the empty handler and keeps the general message set above.
        try {
            std::rethrow_exception(f.error());
        } catch (const CommunityRestError& error) {
            message =
                isRestNoRoute(error)
                    ? QStringLiteral("উপকারী চিহ্ন দেওয়ার সুবিধা শীঘ্রই আসছে")
                    : QStringLiteral("উপকারী বলা যায়নি — ") + QString::fromStdString(error.message);
        } catch (...) {
        }
        // The mark lives in two places, the listed record and the store, and both have to be
        // undone. An id left in the store would keep the button disabled, and isMarked would turn
        // away the next try.
        CustomerReview undone = before;
        undone.helpfulMarked = false;
        replaceReview(id, undone);
        helpfulMarkStore().remove(id);
        showMessage(message);
    });
    // The future is completed outside apply, so a caller waiting on it is released even when the
    // guarded part does nothing because the page has gone. It tells that the request has ended,
    // not that it succeeded.
    answer.onComplete([apply, finished](const framework::Future<HelpfulAnswer>& f) mutable {
        apply(f);
        finished.complete();
    });
    return finished.future();
}

// Serves the first load, pull to refresh, the retry of the error card, a change of order and the
// reload after a review is sent. The page starts again at 1 in each case.
framework::Future<void> CustomerReviewsScreenState::loadFirstPage() {
    // The ticket and the loading update happen in one step, before the request leaves.
    const std::int64_t ticket = ++requestCounter_;
    setState([this] {
        loading_ = true;
        errorMessage_.reset();
    });
    CommunityRestClient& client = options_.client ? *options_.client : communityRestClient();
    framework::Future<CustomerReviewPage> answer;
    try {
        answer = fetchCustomerReviews(client, kPageSize, sort_, 1);
    } catch (...) {
        answer = framework::Future<CustomerReviewPage>::failed(std::current_exception());
    }
    // The outcome is applied only while this state lives and the load is still the newest.
    auto apply = guarded([this, ticket](const framework::Future<CustomerReviewPage>& f) {
        // If load 3 is running and a new order starts load 4, the answer to 3 finds the counter at
        // 4 and is dropped. loading_ stays set until 4 is answered, so the late answer can't show
        // reviews in the old order.
        if (!mounted() || requestCounter_ != ticket) return;
        if (!f.hasError()) {
            const CustomerReviewPage& received = f.value();
            // The page, the list and the flags change in one update, so no build sees new reviews
            // beside an old page number or sample flag.
            setState([this, &received] {
                page_ = received;
                reviews_.clear();
                reviews_.insert(reviews_.end(), received.reviews.begin(), received.reviews.end());
                pageNumber_ = 1;
                hasMore_ = received.pages > 1;
                sampleMode_ = false;
                loading_ = false;
            });
        } else {
            try {
                std::rethrow_exception(f.error());
            } catch (const CommunityRestError& error) {
                // A missing route is not shown as an error: the page fills with samples. Other
                // server errors show their message on the error card, which offers a retry.
                if (isRestNoRoute(error)) {
                    showSampleReviews();
                } else {
                    const QString message = QString::fromStdString(error.message);
                    setState([this, message] {
                        loading_ = false;
                        errorMessage_ = message;
                    });
                }
            } catch (...) {
                setState([this] {
                    loading_ = false;
                    errorMessage_ = QString::fromUtf8(kLoadFailedMessage);
                });
            }
        }
        // Runs after success and failure alike, once loading_ has been cleared, because the method
        // does nothing while a load is running.
        openReviewFormIfRequested();
    });
    framework::Promise<void> finished;
    answer.onComplete([apply, finished](const framework::Future<CustomerReviewPage>& f) mutable {
        apply(f);
        finished.complete();
    });
    return finished.future();
}

framework::Future<void> CustomerReviewsScreenState::loadMore() {
    // The counter is read and not raised: a further page doesn't make a first-page load stale, but
    // a first-page load started meanwhile makes this answer stale.
    const std::int64_t ticket = requestCounter_;
    const int next = pageNumber_ + 1;
    setState([this] { loadingMore_ = true; });
    CommunityRestClient& client = options_.client ? *options_.client : communityRestClient();
    framework::Future<CustomerReviewPage> answer;
    try {
        answer = fetchCustomerReviews(client, kPageSize, sort_, next);
    } catch (...) {
        answer = framework::Future<CustomerReviewPage>::failed(std::current_exception());
    }
    auto apply = guarded([this, ticket, next](const framework::Future<CustomerReviewPage>& f) {
        if (!mounted()) return;
        if (!f.hasError()) {
            if (requestCounter_ == ticket) {
                const CustomerReviewPage& received = f.value();
                setState([this, &received, next] {
                    for (const CustomerReview& review : received.reviews) {
                        // The pages can shift between two requests: one new review at the top
                        // pushes the last one of page 1 onto page 2, where it would come a second
                        // time. Ids have to stay unique in the list, as replaceReview changes the
                        // first match alone.
                        const bool listed =
                            std::any_of(reviews_.begin(), reviews_.end(),
                                        [&](const CustomerReview& r) { return r.id == review.id; });
                        if (!listed) reviews_.push_back(review);
                    }
                    pageNumber_ = next;
                    // Page 2 of 3 leaves more to load, page 3 of 3 does not. An empty page ends
                    // the paging even when the page count promises more, which keeps scrolling
                    // from asking on and on.
                    hasMore_ = next < received.pages && !received.reviews.empty();
                });
            }
        } else {
            // pageNumber_ is left as it was, so the next try asks for the same page and no reviews
            // are skipped.
            showMessage(QString::fromUtf8(kMoreFailedMessage));
        }
        // Cleared for a stale answer and a failure too. Were it left set, scrolled() would refuse
        // to page and the spinner would stay in place of the button.
        setState([this] { loadingMore_ = false; });
    });
    framework::Promise<void> finished;
    answer.onComplete([apply, finished](const framework::Future<CustomerReviewPage>& f) mutable {
        apply(f);
        finished.complete();
    });
    return finished.future();
}

// sort_ is set first because loadFirstPage reads it for the request. Choosing the current order
// again returns without a reload.
void CustomerReviewsScreenState::changeSort(ReviewSort sort) {
    if (sort == sort_) return;
    setState([this, sort] { sort_ = sort; });
    loadFirstPage();
}

void CustomerReviewsScreenState::showSampleReviews() {
    CustomerReviewPage samples = sampleCustomerReviewPage();
    setState([this, &samples] {
        reviews_.clear();
        reviews_.insert(reviews_.end(), samples.reviews.begin(), samples.reviews.end());
        // The move comes after the reviews have been copied out, since the lines above still read
        // samples. page_ then feeds the rating summary with the samples' figures.
        page_ = std::move(samples);
        hasMore_ = false;
        sampleMode_ = true;
        loading_ = false;
        errorMessage_.reset();
    });
}

void CustomerReviewsScreenState::openReviewFormIfRequested() {
    if (!openFormOnArrival_ || loading_ || !mounted()) return;
    // Cleared before the form opens, so a later refresh or retry doesn't open it again.
    openFormOnArrival_ = false;
    // The opening waits for the frame to end, and the page may be closed by then, hence the second
    // look at mounted().
    afterThisFrame([this] {
        if (mounted()) writeReview();
    });
}

// The one entry for the floating button, the edit button of the own review and the opening on
// arrival. Samples end in a notice, a writeReview option replaces the whole flow, and otherwise
// startReview asks the server.
void CustomerReviewsScreenState::writeReview() {
    if (sampleMode_) {
        showMessage(QString::fromUtf8(kSampleWriteNotice));
        return;
    }
    if (options_.writeReview) {
        options_.writeReview(screen());
        return;
    }
    startReview();
}

CommunityRestClient& CustomerReviewsScreenState::client() {
    return options_.client ? *options_.client : communityRestClient();
}

// Goes through three steps that each need the one before: a session, then the permission to
// review, then the form. A step that fails ends the flow with a message, or with a dialog when the
// server says no.
void CustomerReviewsScreenState::startReview() {
    client().currentSession().onComplete(
        guarded([this](const framework::Future<std::optional<AuthSession>>& session) {
            // A failed lookup and an absent session are treated alike, as not signed in, and the
            // server isn't asked for permission.
            if (session.hasError() || !session.value()) {
                showMessage(QStringLiteral("রিভিউ দিতে আগে প্রোফাইল থেকে লগইন করুন"));
                return;
            }
            framework::Future<ReviewPermission> asked;
            try {
                asked = fetchReviewPermission(client());
            } catch (...) {
                asked = framework::Future<ReviewPermission>::failed(std::current_exception());
            }
            asked.onComplete(guarded([this](const framework::Future<ReviewPermission>& answer) {
                if (!answer.hasError()) {
                    if (answer.value().canReview) {
                        openFormFor(answer.value());
                    } else {
                        showNotAllowed(answer.value().reason);
                    }
                    return;
                }
                try {
                    std::rethrow_exception(answer.error());
                } catch (const CommunityRestError& error) {
                    // A session found on the device can still be refused by the server, so this
                    // case asks the user to sign in again.
                    if (needsSignIn(error)) {
                        showMessage(QStringLiteral("আবার লগইন করুন"));
                    } else if (isRestNoRoute(error)) {
                        // The page turns to samples here as well, so the next tap on the write
                        // button gets the sample notice without another request.
                        showSampleReviews();
                        showMessage(QStringLiteral("রিভিউ দেওয়ার সুবিধা শীঘ্রই আসছে"));
                    } else {
                        showMessage(QString::fromStdString(error.message));
                    }
                } catch (...) {
                    showMessage(QStringLiteral("একটু পরে আবার চেষ্টা করুন"));
                }
            }));
        }));
}

// An existing review turns the form into an edit: with an own rating of 4 it opens at 4 with the
// old text and the edit titles. Without one it starts at rating 0 with an empty comment.
void CustomerReviewsScreenState::openFormFor(const ReviewPermission& permission) {
    const std::optional<CustomerReview>& own = permission.ownReview;
    ReviewFormOptions form;
    form.title = own ? QStringLiteral("আপনার রিভিউ সম্পাদনা") : QStringLiteral("আপনার রিভিউ দিন");
    form.submitLabel = own ? QStringLiteral("পরিবর্তন পাঠান") : QStringLiteral("রিভিউ পাঠান");
    form.initialRating = own ? own->rating : 0;
    form.initialComment = own ? own->text : QString();
    if (own) form.note = QStringLiteral("সম্পাদনার পর রিভিউ আবার যাচাই হবে। তারকা কমানো যায় না।");
    WhatsAppOptions contact;
    contact.showByDefault = permission.showWhatsAppDefault();
    // The number comes from the own review when there is one, even if it is empty there; the
    // permission's default serves new reviews alone.
    contact.number = own ? own->whatsAppNumber : permission.whatsAppDefault;
    contact.isNew = !own.has_value();
    form.whatsAppOptions = contact;
    // The submit handler keeps a bare pointer to the client and not this state, so the client has
    // to outlive the open form.
    CommunityRestClient* sender = &client();
    form.onSubmit = [sender](const ReviewSubmission& submission) {
        // The returned record is dropped, leaving a plain completion for the form; the page gets
        // its data by loading page 1 again after the form closes.
        return postCustomerReview(*sender, submission).then([](const CustomerReview&) {});
    };
    openReviewForm(screen(), std::move(form))
        .onComplete(guarded([this](const framework::Future<bool>& closed) {
            // Closing the form without sending gives false, and the page stays as it is, without a
            // message or a reload.
            if (closed.hasError() || !closed.value()) return;
            showMessage(QStringLiteral("ধন্যবাদ! রিভিউ যাচাইয়ের পর প্রকাশিত হবে।"));
            loadFirstPage();
        }));
}

void CustomerReviewsScreenState::showNotAllowed(const std::optional<QString>& reason) {
    const QString text = reason.value_or(QStringLiteral("শুধু আমাদের গ্রাহকরা রিভিউ দিতে পারেন।"));
    framework::DialogOptions options;
    options.key = QStringLiteral("review-not-allowed-dialog");
    // The builder holds its own copy of text, as reason is a reference that need not last as long
    // as the dialog.
    framework::showAppDialog(
        screen(),
        [text](QWidget* parent) -> QWidget* {
            auto* content = new QWidget(parent);
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(24, 20, 24, 12);
            column->addWidget(dialogTitle(QStringLiteral("রিভিউ দেওয়া যাচ্ছে না")));
            QWidget* body = dialogText(text);
            framework::setKey(body, QStringLiteral("review-not-allowed"));
            column->addWidget(body);
            auto* buttons = new QHBoxLayout();
            buttons->addStretch(1);
            QPushButton* ok = dialogAnswerButton(QStringLiteral("ঠিক আছে"), std::any());
            framework::setKey(ok, QStringLiteral("review-not-allowed-ok"));
            buttons->addWidget(ok);
            column->addLayout(buttons);
            return content;
        },
        options);
}

// The page's messages are snack bars of 4 s.
void CustomerReviewsScreenState::showMessage(const QString& text) {
    // The message is dropped quietly when the page has gone or no message host stands above it, so
    // answers that come late can call this without checking first.
    if (!mounted()) return;
    framework::MessageHost* host = framework::MessageHost::maybeOf(screen());
    if (!host) return;
    framework::SnackBar bar;
    bar.message = text;
    bar.duration = std::chrono::seconds(4);
    bar.key = QStringLiteral("reviews-message");
    host->showSnackBar(std::move(bar));
}

void CustomerReviewsScreenState::createWidgets() {
    QWidget* root = screen();
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        experts::expertPageBar(root, QStringLiteral("সব রিভিউ"), QStringLiteral("reviews-title")));
    auto* scroll = new PullRefreshScroll(guarded([this] { loadFirstPage(); }), root);
    framework::setKey(scroll, QStringLiteral("reviews-scroll"));
    // scroll_ is kept for scrolled() and buildHeader(), which cast it back to QScrollArea; a
    // different kind of widget here would break both casts.
    scroll_ = scroll;
    QVBoxLayout* rows = scroll->column();
    // The wide bottom margin lets the last card scroll clear of the floating button, which takes
    // at least 48 + 20 = 68 pixels above the page's lower edge.
    rows->setContentsMargins(16, 12, 16, 140);
    rows->setSpacing(12);
    header_ = new QVBoxLayout();
    header_->setSpacing(12);
    rows->addLayout(header_);
    // The list has a widget of its own, so buildList can hide it as a whole while the header shows
    // the placeholders or the error.
    auto* list = new QWidget();
    framework::setKey(list, QStringLiteral("reviews-list"));
    listLayout_ = new QVBoxLayout(list);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(12);
    rows->addWidget(list);
    rows->addStretch(1);
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, root,
                     guarded([this](int) { scrolled(); }));
    column->addWidget(scroll, 1);
    // Built after the window showed: shown at once, not on the next turn.
    for (QWidget* widget : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) widget->show();
    list->show();
    scroll->widget()->show();

    // Made after the loop that shows the children, so it stays hidden until build() sets its
    // visibility. It is a child of the page but in no layout, which lets it float over the scroll
    // area; placeWriteButton gives it its position.
    write_ = new QPushButton(namedFontIcon("rate_review", Qt::white, 18),
                             QStringLiteral("আপনার রিভিউ দিন"), root);
    framework::setKey(write_, QStringLiteral("reviews-write"));
    write_->setMinimumHeight(48);
    write_->setCursor(Qt::PointingHandCursor);
    write_->setStyleSheet(
        QStringLiteral("QPushButton{color:white;font-weight:700;border:none;border-radius:16px;"
                       "background:#234E43;padding:0 18px;}"));
    QObject::connect(write_, &QPushButton::clicked, write_,
                     guarded([this](bool) { writeReview(); }));
    root->installEventFilter(new ResizeFollower(guarded([this] { placeWriteButton(); }), root));
}

void CustomerReviewsScreenState::placeWriteButton() {
    if (!write_) return;
    QWidget* root = screen();
    // The size has to be settled before the position is worked out from it. On a page of 400 by
    // 800 a button of 180 by 48 goes to 400 - 180 - 20 = 200 and 800 - 48 - 20 = 732.
    write_->adjustSize();
    write_->move(root->width() - write_->width() - 20, root->height() - write_->height() - 20);
    write_->raise();
}

// Pages on while the end of the list is near, unless a load runs or samples show.
void CustomerReviewsScreenState::scrolled() {
    auto* scroll = static_cast<QScrollArea*>(scroll_);
    if (!scroll || !hasMore_ || loadingMore_ || loading_ || sampleMode_) return;
    QScrollBar* bar = scroll->verticalScrollBar();
    // With a maximum of 2000, a value of 1600 leaves 400 pixels and loads the next page, while
    // 1400 leaves 600 and waits. A list too short to scroll sends no value changes, and there the
    // button at its end does the paging.
    if (std::max(0, bar->maximum() - bar->value()) < 500) loadMore();
}

// Shows one state at a time, by early returns: placeholders while loading, then the error card,
// then the summary with either the sample note or the sort segments. The segments are thus gone
// during a load and come back with its answer.
void CustomerReviewsScreenState::buildHeader() {
    QWidget* parent = static_cast<QScrollArea*>(scroll_)->widget();
    clearLayout(header_);
    if (loading_) {
        auto* skeletons = new QWidget(parent);
        framework::setKey(skeletons, QStringLiteral("reviews-loading"));
        auto* rows = new QVBoxLayout(skeletons);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(10);
        for (int lines : {2, 3, 3}) rows->addWidget(makeSkeletonCard(lines, skeletons));
        header_->addWidget(skeletons);
        return;
    }
    if (errorMessage_) {
        auto* failed =
            new LoadFailedCard(*errorMessage_, guarded([this] { loadFirstPage(); }), false, parent);
        framework::setKey(failed, QStringLiteral("reviews-error"));
        header_->addWidget(failed);
        return;
    }
    if (page_) {
        auto* summary = new experts::RatingSummary(page_->averageRating, page_->verifiedCount,
                                                   page_->distribution,
                                                   QStringLiteral("গ্রাহকদের মূল্যায়ন"), parent);
        framework::setKey(summary, QStringLiteral("reviews-summary"));
        header_->addWidget(summary);
    }
    if (sampleMode_) {
        auto* note = new SampleNote(QStringLiteral("নমুনা রিভিউ — সরাসরি রিভিউ শীঘ্রই আসছে"), parent);
        framework::setKey(note, QStringLiteral("reviews-sample-notice"));
        header_->addWidget(note);
        return;
    }
    // The sort segments: one of equal width per order, the chosen one on the card surface.
    const framework::AppPalette& palette = framework::themeOf(parent).palette;
    auto* segments = new QWidget(parent);
    framework::setKey(segments, QStringLiteral("reviews-sort"));
    segments->setAttribute(Qt::WA_StyledBackground, true);
    // The style rule selects by this object name, so the two strings have to stay equal. The
    // selector also keeps the rule's background and radius on the container and off the buttons
    // inside it.
    segments->setObjectName(QStringLiteral("reviews-sort"));
    segments->setStyleSheet(QStringLiteral("#reviews-sort{background:%1;border-radius:14px;}")
                                .arg(palette.raisedSurface.name()));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (ReviewSort sort : {ReviewSort::top, ReviewSort::latest, ReviewSort::oldest}) {
        const auto& data = dataOf(sort);
        // The length is passed along, so the label's bytes need no closing zero.
        const QString text = QString::fromUtf8(data.label.data(), qsizetype(data.label.size()));
        auto* button = new QPushButton(text, segments);
        framework::setKey(button, QStringLiteral("segment-") + text);
        button->setCheckable(true);
        button->setChecked(sort == sort_);
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            sort == sort_
                ? QStringLiteral("QPushButton{background:%1;color:%2;border:none;"
                                 "border-radius:11px;font-weight:700;}")
                      .arg(palette.cardSurface.name(), palette.ink.name())
                : QStringLiteral("QPushButton{background:transparent;color:%1;border:none;}")
                      .arg(palette.mutedText.name()));
        QObject::connect(button, &QPushButton::clicked, button,
                         guarded([this, sort](bool) { changeSort(sort); }));
        row->addWidget(button, 1);
    }
    header_->addWidget(segments);
}

void CustomerReviewsScreenState::buildList() {
    QWidget* list = listLayout_->parentWidget();
    clearLayout(listLayout_);
    // While this is false the header stands in for the list, and the old cards have already been
    // cleared.
    const bool showList = !loading_ && !errorMessage_;
    list->setVisible(showList);
    if (!showList) return;
    if (reviews_.empty()) {
        auto* empty =
            new EmptyState(CommunityGlyph::starOutline, QStringLiteral("এখনও কোনো রিভিউ নেই"),
                           QStringLiteral("আপনার অভিজ্ঞতা প্রথম জানান"), nullptr, list);
        framework::setKey(empty, QStringLiteral("reviews-empty"));
        listLayout_->addWidget(empty);
        return;
    }
    auto open = guarded([this](const std::string& address) {
        if (options_.openLink) options_.openLink(screen(), address);
    });
    int position = 0;
    for (const CustomerReview& review : reviews_) {
        const long long id = review.id;
        std::function<void()> onHelpful;
        // The handler holds the id and not the review, because the records are replaced on each
        // reload and a reference would dangle. For samples onHelpful stays empty, and the card
        // then leaves out the helpful button.
        if (!sampleMode_ && !review.sample) onHelpful = guarded([this, id] { markHelpful(id); });
        std::function<void()> onEdit;
        // Editing takes the same path as writing: the permission answer brings the own review, and
        // the form is filled from that rather than from the listed record.
        if (review.isMine) onEdit = guarded([this] { writeReview(); });
        QWidget* card =
            customerReviewCard(review, isMarked(review), onHelpful, onEdit, false, open, list);
        listLayout_->addWidget(new StaggeredEntrance(card, position++, 4, list));
    }
    if (sampleMode_) {
        auto* whatsApp = new QPushButton(namedFontIcon("chat", Qt::white, 18),
                                         QStringLiteral("WhatsApp-এ অভিজ্ঞতা জানান"), list);
        framework::setKey(whatsApp, QStringLiteral("reviews-whatsapp"));
        whatsApp->setMinimumHeight(48);
        whatsApp->setCursor(Qt::PointingHandCursor);
        whatsApp->setStyleSheet(QStringLiteral("QPushButton{color:white;font-weight:700;"
                                               "border:none;border-radius:14px;background:%1;}")
                                    .arg(whatsAppGreen(list).name()));
        QObject::connect(whatsApp, &QPushButton::clicked, whatsApp, guarded([this](bool) {
                             const std::string number =
                                 community::toInternationalBdMobile(community::makerSupportPhone());
                             if (options_.openLink)
                                 options_.openLink(screen(), community::whatsAppChatLink(number));
                         }));
        listLayout_->addWidget(whatsApp);
    } else if (hasMore_) {
        // While a page is loading the spinner takes the button's place, so a second request can't
        // be started by tapping again.
        if (loadingMore_) {
            auto* spinner = new ProgressRing(list, 22);
            framework::setKey(spinner, QStringLiteral("reviews-loading-more"));
            listLayout_->addWidget(spinner, 0, Qt::AlignHCenter);
        } else {
            auto* more = new QPushButton(QStringLiteral("আরও দেখুন"), list);
            framework::setKey(more, QStringLiteral("reviews-load-more"));
            more->setFlat(true);
            more->setCursor(Qt::PointingHandCursor);
            QObject::connect(more, &QPushButton::clicked, more,
                             guarded([this](bool) { loadMore(); }));
            listLayout_->addWidget(more, 0, Qt::AlignHCenter);
        }
    }
}

// The header and the list are cleared and made anew on each call, so a pointer to a card or
// segment must not be kept across builds; what has to last belongs in the fields.
void CustomerReviewsScreenState::build() {
    if (!header_) return;
    buildHeader();
    buildList();
    showItems(header_);
    showItems(listLayout_);
    // Hidden while loading, since it isn't known before the answer whether the page will show
    // samples. The button is placed after this, and raised above the scroll area.
    write_->setVisible(!loading_);
    placeWriteButton();
}

framework::Screen* buildCustomerReviewsScreen(CustomerReviewsScreenOptions options,
                                              QWidget* parent) {
    auto* screen = new framework::Screen(
        std::make_unique<CustomerReviewsScreenState>(std::move(options)), parent);
    framework::setKey(screen, QStringLiteral("customer-reviews"));
    return screen;
}

framework::Future<void> openCustomerReviewsPage(QWidget* context, bool openForm,
                                        CommunityRestClient* client) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // Without a navigator above the context nothing opens, and the returned future is already
    // complete, so the caller needs no check.
    if (!navigator) return framework::readyFuture();
    return navigator
        ->push(std::make_shared<framework::PageRoute>(
            [openForm, client](QWidget* parent) -> QWidget* {
                CustomerReviewsScreenOptions options;
                options.openFormOnArrival = openForm;
                // The route keeps the bare pointer until it builds the page, and the page uses it
                // for its requests, so a passed client has to outlive both. Null selects the
                // shared client.
                options.client = client;
                return buildCustomerReviewsScreen(std::move(options), parent);
            },
            framework::RouteSettings{QStringLiteral("/reviews"), {}}))
        .then([](const std::any&) {});
}

void installCustomerReviewsActions(CommunityRestClient* client) {
    CommunityPreviewActions actions = communityPreviewActions();
    // open doesn't open the page: it returns an action that does. The root navigator is looked up
    // when the action runs, so installing works before the navigator exists, and an early tap does
    // nothing.
    const auto open = [client](bool openForm) {
        return [client, openForm] {
            if (framework::Navigator* root = rootNavigatorKey().currentWidget())
                openCustomerReviewsPage(root, openForm, client);
        };
    };
    // An action that is already set is kept; just the empty ones are filled before the whole set
    // is installed again.
    if (!actions.openAllReviews) actions.openAllReviews = open(false);
    if (!actions.openWriteReview) actions.openWriteReview = open(true);
    installCommunityPreviewActions(std::move(actions));
}

}  // namespace quillmark
