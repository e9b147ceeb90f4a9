#include "community/reviews/customer_reviews_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "community/reviews/review_form.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "services/client/rest_clients.h"
#include "shell/app_keys.h"
#include "shell/app_services.h"
#include "shell/home_panels/home_panel_slots.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark {

namespace {

const char* const kLoadFailedMessage = "রিভিউ আনা যায়নি";
const char* const kMoreFailedMessage = "আরও রিভিউ আনা যায়নি";
const char* const kSampleWriteNotice =
    "রিভিউ দেওয়ার সুবিধা শীঘ্রই আসছে — এখন WhatsApp-এ জানাতে পারেন";

QLabel* label(const QString& text, const QString& key, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    framework::setKey(l, key);
    return l;
}

// `onEdit` is offered on the viewer's own review.
QWidget* reviewCard(const CustomerReview& review, QWidget* parent, std::function<void()> onEdit) {
    auto* card = new QWidget(parent);
    framework::setKey(card, QStringLiteral("review-%1").arg(review.id));
    auto* column = new QVBoxLayout(card);
    column->addWidget(label(review.name, QStringLiteral("review-name"), card));
    if (!review.district.isEmpty())
        column->addWidget(label(review.district, QStringLiteral("review-place"), card));
    column->addWidget(
        label(QString(review.rating, QChar(u'★')), QStringLiteral("review-stars"), card));
    column->addWidget(label(review.text, QStringLiteral("review-comment"), card));
    if (review.isMine && onEdit) {
        auto* edit = new QPushButton(QStringLiteral("সম্পাদনা"), card);
        framework::setKey(edit, QStringLiteral("review-edit-%1").arg(review.id));
        QObject::connect(edit, &QPushButton::clicked, edit, [onEdit](bool) { onEdit(); });
        column->addWidget(edit);
    }
    return card;
}

}  // namespace

CustomerReviewsScreenState::CustomerReviewsScreenState(CustomerReviewsScreenOptions options)
    : options_(std::move(options)) {}

void CustomerReviewsScreenState::initState() {
    openFormOnArrival_ = options_.openFormOnArrival;
    createWidgets();
    loadFirstPage();
}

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
        if (!mounted() || requestCounter_ != ticket) return;
        if (!f.hasError()) {
            const CustomerReviewPage& received = f.value();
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
                if (communityRouteNotEnabled(error)) {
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
        openReviewFormIfRequested();
    });
    framework::Promise<void> finished;
    answer.onComplete([apply, finished](const framework::Future<CustomerReviewPage>& f) mutable {
        apply(f);
        finished.complete();
    });
    return finished.future();
}

framework::Future<void> CustomerReviewsScreenState::loadNextPage() {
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
        if (!f.hasError()) {
            if (requestCounter_ == ticket) {
                const CustomerReviewPage& received = f.value();
                setState([this, &received, next] {
                    for (const CustomerReview& review : received.reviews) {
                        const bool listed =
                            std::any_of(reviews_.begin(), reviews_.end(),
                                        [&](const CustomerReview& r) { return r.id == review.id; });
                        if (!listed) reviews_.push_back(review);
                    }
                    pageNumber_ = next;
                    hasMore_ = next < received.pages && !received.reviews.empty();
                });
            }
        } else {
            showMessage(QString::fromUtf8(kMoreFailedMessage));
        }
        setState([this] { loadingMore_ = false; });
    });
    framework::Promise<void> finished;
    answer.onComplete([apply, finished](const framework::Future<CustomerReviewPage>& f) mutable {
        apply(f);
        finished.complete();
    });
    return finished.future();
}

void CustomerReviewsScreenState::pickSort(ReviewSort sort) {
    if (sort == sort_) return;
    setState([this, sort] { sort_ = sort; });
    loadFirstPage();
}

void CustomerReviewsScreenState::showSampleReviews() {
    CustomerReviewPage samples = sampleCustomerReviewPage();
    setState([this, &samples] {
        reviews_.clear();
        reviews_.insert(reviews_.end(), samples.reviews.begin(), samples.reviews.end());
        page_ = std::move(samples);
        hasMore_ = false;
        sampleMode_ = true;
        loading_ = false;
        errorMessage_.reset();
    });
}

void CustomerReviewsScreenState::openReviewFormIfRequested() {
    if (!openFormOnArrival_ || loading_ || !mounted()) return;
    openFormOnArrival_ = false;
    afterThisFrame([this] {
        if (mounted()) writeReview();
    });
}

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

void CustomerReviewsScreenState::startReview() {
    client().currentSession().onComplete(
        guarded([this](const framework::Future<std::optional<AuthSession>>& session) {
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
                    if (needsSignIn(error)) {
                        showMessage(QStringLiteral("আবার লগইন করুন"));
                    } else if (communityRouteNotEnabled(error)) {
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
    contact.number = own ? own->whatsAppNumber : permission.whatsAppDefault;
    contact.isNew = !own.has_value();
    form.whatsAppOptions = contact;
    CommunityRestClient* sender = &client();
    form.onSubmit = [sender](const ReviewSubmission& submission) {
        return postCustomerReview(*sender, submission).then([](const CustomerReview&) {});
    };
    openReviewForm(screen(), std::move(form))
        .onComplete(guarded([this](const framework::Future<bool>& closed) {
            if (closed.hasError() || !closed.value()) return;
            showMessage(QStringLiteral("ধন্যবাদ! রিভিউ যাচাইয়ের পর প্রকাশিত হবে।"));
            loadFirstPage();
        }));
}

void CustomerReviewsScreenState::showNotAllowed(const std::optional<QString>& reason) {
    const QString text = reason.value_or(QStringLiteral("শুধু আমাদের গ্রাহকরা রিভিউ দিতে পারেন।"));
    framework::DialogOptions options;
    options.key = QStringLiteral("review-not-allowed-dialog");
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

    sortRow_ = new QWidget(root);
    framework::setKey(sortRow_, QStringLiteral("reviews-sort"));
    auto* sortLayout = new QHBoxLayout(sortRow_);
    for (ReviewSort sort : {ReviewSort::top, ReviewSort::latest, ReviewSort::oldest}) {
        const auto& data = dataOf(sort);
        auto* button = new QPushButton(
            QString::fromUtf8(data.label.data(), qsizetype(data.label.size())), sortRow_);
        button->setCheckable(true);
        framework::setKey(button,
                          QStringLiteral("reviews-sort-") +
                              QString::fromLatin1(data.key.data(), qsizetype(data.key.size())));
        QObject::connect(button, &QPushButton::clicked, button,
                         guarded([this, sort](bool) { pickSort(sort); }));
        sortLayout->addWidget(button);
        sortButtons_.push_back(button);
    }
    column->addWidget(sortRow_);

    sampleNotice_ = label(QStringLiteral("নমুনা রিভিউ — সরাসরি রিভিউ শীঘ্রই আসছে"),
                          QStringLiteral("reviews-sample-notice"), root);
    column->addWidget(sampleNotice_);

    loadingView_ = label(QStringLiteral("…"), QStringLiteral("reviews-loading"), root);
    column->addWidget(loadingView_);

    errorView_ = new QWidget(root);
    framework::setKey(errorView_, QStringLiteral("reviews-error"));
    auto* errorColumn = new QVBoxLayout(errorView_);
    errorColumn->addWidget(
        label(QStringLiteral("লোড করা যায়নি"), QStringLiteral("reviews-error-title"), errorView_));
    errorMessageLabel_ = label(QString(), QStringLiteral("reviews-error-message"), errorView_);
    errorColumn->addWidget(errorMessageLabel_);
    auto* retry = new QPushButton(QStringLiteral("আবার চেষ্টা করুন"), errorView_);
    framework::setKey(retry, QStringLiteral("reviews-retry"));
    QObject::connect(retry, &QPushButton::clicked, retry,
                     guarded([this](bool) { loadFirstPage(); }));
    errorColumn->addWidget(retry);
    column->addWidget(errorView_);

    auto* scroll = new QScrollArea(root);
    scroll->setWidgetResizable(true);
    list_ = new QWidget(scroll);
    framework::setKey(list_, QStringLiteral("reviews-list"));
    listLayout_ = new QVBoxLayout(list_);
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);

    auto* write = new QPushButton(QStringLiteral("আপনার রিভিউ দিন"), root);
    framework::setKey(write, QStringLiteral("reviews-write"));
    QObject::connect(write, &QPushButton::clicked, write, guarded([this](bool) { writeReview(); }));
    column->addWidget(write);
}

void CustomerReviewsScreenState::build() {
    if (!sortRow_) return;
    sortRow_->setVisible(!sampleMode_);
    sampleNotice_->setVisible(sampleMode_);
    for (std::size_t i = 0; i < sortButtons_.size(); ++i)
        sortButtons_[i]->setChecked(static_cast<int>(i) == static_cast<int>(sort_));
    loadingView_->setVisible(loading_);
    const bool showError = !loading_ && errorMessage_.has_value();
    errorView_->setVisible(showError);
    errorMessageLabel_->setText(errorMessage_.value_or(QString()));
    list_->setVisible(!loading_ && !showError);
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CustomerReview& review : reviews_)
        listLayout_->addWidget(reviewCard(review, list_, guarded([this] { writeReview(); })));
    listLayout_->addStretch(1);
}

framework::Screen* buildCustomerReviewsScreen(CustomerReviewsScreenOptions options,
                                              QWidget* parent) {
    auto* screen = new framework::Screen(
        std::make_unique<CustomerReviewsScreenState>(std::move(options)), parent);
    framework::setKey(screen, QStringLiteral("customer-reviews"));
    return screen;
}

framework::Future<void> openReviewsPage(QWidget* context, bool openForm,
                                        CommunityRestClient* client) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture();
    return navigator
        ->push(std::make_shared<framework::PageRoute>(
            [openForm, client](QWidget* parent) -> QWidget* {
                CustomerReviewsScreenOptions options;
                options.openFormOnArrival = openForm;
                options.client = client;
                return buildCustomerReviewsScreen(std::move(options), parent);
            },
            framework::RouteSettings{QStringLiteral("/reviews"), {}}))
        .then([](const std::any&) {});
}

void installCustomerReviewsActions(CommunityRestClient* client) {
    CommunityPreviewActions actions = communityPreviewActions();
    const auto open = [client](bool openForm) {
        return [client, openForm] {
            if (framework::Navigator* root = rootNavigatorKey().currentWidget())
                openReviewsPage(root, openForm, client);
        };
    };
    if (!actions.openAllReviews) actions.openAllReviews = open(false);
    if (!actions.openWriteReview) actions.openWriteReview = open(true);
    installCommunityPreviewActions(std::move(actions));
}

}  // namespace quillmark
