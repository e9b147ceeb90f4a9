/*
 * Shows one expert's page and makes the service calls behind it. The first show starts two loads,
 * the reviews and a fresh copy of the profile; their answers are stored in members, and rebuild()
 * then replaces the whole scrolled body with one built from those members. The two buttons start
 * longer chains: a sign-in test, then either the review form and its post, or the opening of a
 * message thread and its conversation page. Answers can arrive after the page is gone, so the
 * callbacks hold a weak pointer to alive_ and test it before they touch the screen.
 */
#include "community/experts/expert_profile_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "community/experts/area_names.h"
#include "community/experts/expert_directory_data.h"
#include "community/experts/expert_qt_text.h"
#include "community/experts/expert_widgets.h"
#include "community/experts/page_bar.h"
#include "community/messages/messages_screens.h"
#include "community/reviews/review_form.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/community_rest_client.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_pill.h"
#include "shell/frame/wrap_layout.h"
#include "shell/home/elided_text.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::experts {

namespace {

// An outlined button: the accent's label on the card surface inside a thin accent border.
QString outlinedButtonStyle(const framework::AppPalette& palette) {
    // The two-string arg() fills both places of %1 at once, so the label and the border share the
    // accent colour.
    return QStringLiteral(
               "QPushButton { color: %1; background: %2; border: 1px solid %1; "
               "border-radius: 12px; padding: 0 14px; font-weight: 700; }")
        .arg(palette.accentGreen.name(), palette.cardSurface.name());
}

// Plain text is forced because QLabel otherwise guesses the format, and a name or place holding
// something like <b> would be drawn as markup. The key is optional: headings pass none and stay
// without one.
QLabel* profileText(const QString& value, double size, int weight, const QColor& colour,
                    QWidget* parent, const QString& key = {}) {
    QLabel* label = communityLabel(value, size, weight, colour, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

// village, upazila, district and division (the last two in Bengali), the blank ones left out.
QString profilePlaceLine(const ExpertProfile& e) {
    QStringList parts;
    // Blanks are dropped before joining, so no stray comma is left. A village of " Rampur " and an
    // upazila of spaces give "Rampur" followed directly by the district.
    for (const QString& part : {qs(e.village).trimmed(), qs(e.upazila).trimmed(),
                                bengaliAreaName(qs(e.district)), bengaliAreaName(qs(e.division))}) {
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

ExpertReview ExpertReview::fromJson(const CommunityJson& value) {
    ExpertReview review;
    // The clamp runs on the 64-bit value and the cast comes after it, so a huge number cannot wrap
    // into a valid-looking rating. A 9 becomes 5 and a -2 becomes 0; 0 then counts as no rating in
    // expertRatingCounts().
    review.rating =
        static_cast<int>(std::clamp<std::int64_t>(jsonInt(jsonAt(value, "rating")), 0, 5));
    review.comment = jsonString(jsonAt(value, "comment"));
    review.createdAt = jsonDate(jsonAt(value, "created_at"));
    return review;
}

ExpertReviewPage ExpertReviewPage::fromJson(const CommunityJson& value) {
    ExpertReviewPage page;
    for (const CommunityJson& item : jsonMapList(jsonAt(value, "reviews")))
        page.reviews.push_back(ExpertReview::fromJson(item));
    page.averageRating = jsonReal(jsonAt(value, "avg_rating"));
    // The default count is the number of reviews parsed above, so this has to stay after the loop.
    // A total sent by the service may be larger than the list, for instance 40 with 10 reviews
    // listed.
    page.reviewCount =
        jsonInt(jsonAt(value, "review_count"), static_cast<std::int64_t>(page.reviews.size()));
    return page;
}

std::map<int, int> expertRatingCounts(const ExpertReviewPage& page) {
    // All five keys are seeded so that a star level without reviews still has an entry of 0.
    // Ratings of 5, 5, 3 and 0 give 2 for five stars, 1 for three stars and 0 for the rest; the
    // unrated review is skipped, as it would add a key 0. The upper bound of 5 comes from the
    // clamp in ExpertReview::fromJson().
    std::map<int, int> counts{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    for (const ExpertReview& review : page.reviews) {
        if (review.rating >= 1) ++counts[review.rating];
    }
    return counts;
}

// Reviews are read without signing in, unlike the post below, which requires it. A failure is left
// in the returned future, where loadReviews() turns it into the text of the failure card.
framework::Future<ExpertReviewPage> loadExpertReviews(CommunityRestClient& client,
                                                      std::int64_t id) {
    return client
        .getJson(directoryAddress(client, "/experts/" + std::to_string(id) + "/reviews"), {},
                 RestAuthMode::none)
        .then([](const std::optional<CommunityJson>& body) {
            return ExpertReviewPage::fromJson(jsonBodyMap(body));
        });
}

framework::Future<void> postExpertReview(CommunityRestClient& client, const std::string& comment,
                                         std::int64_t id, int rating) {
    // The continuation runs after this function has returned, so it keeps the client's address;
    // the client has to outlive the request. forgetExpert() is called once the post has been
    // answered, since the review may change what is held for that expert.
    CommunityRestClient* owner = &client;
    return postJson(client, directoryAddress(client, "/experts/" + std::to_string(id) + "/reviews"),
                    RestAuthMode::required,
                    CommunityFields{{"rating", std::to_string(rating)}, {"comment", comment}})
        .then([owner, id](const std::optional<CommunityJson>&) { forgetExpert(*owner, id); });
}

framework::Future<community::MessageThread> openExpertThread(CommunityRestClient& client,
                                                             std::int64_t id) {
    return postJson(client, communityAddress(client, "/messages/threads"), RestAuthMode::required,
                    CommunityFields{{"expert_id", std::to_string(id)}})
        .then([](const std::optional<CommunityJson>& body) {
            const CommunityJson map = jsonBodyMap(body);
            // Two answer shapes are accepted: {"thread": {...}} is read from the inner object, and
            // a body without such an object is read as the thread itself. The body is held in the
            // named local map so that a reference into it stays valid until the return.
            const CommunityJson& thread = jsonAt(map, "thread");
            return community::MessageThread::fromJson(thread.is_object() ? thread : map);
        });
}

framework::Future<std::any> showMessagingComingSoonSheet(QWidget* context) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("expert-message-unavailable-sheet");
    try {
        return framework::showAppBottomSheet(
            context,
            [](QWidget* parent) -> QWidget* {
                auto* box = new QWidget(parent);
                auto* column = new QVBoxLayout(box);
                column->setContentsMargins(20, 20, 20, 28);
                auto* state = new EmptyState(
                    CommunityGlyph::forum, QStringLiteral("বার্তা শীঘ্রই চালু হচ্ছে"),
                    QStringLiteral("এই বিশেষজ্ঞের সঙ্গে অ্যাপের বার্তার মাধ্যমে যোগাযোগ করুন। বার্তা "
                                   "সেবা সাময়িকভাবে পাওয়া যাচ্ছে না; পরে আবার চেষ্টা করুন।"),
                    nullptr, box);
                framework::setKey(state, QStringLiteral("expert-message-unavailable"));
                column->addWidget(state);
                return box;
            },
            options);
    } catch (...) {
        // If the sheet cannot be shown and throws, the caller still gets a completed future with
        // an empty value. messageExpert() relies on that, because its own future completes when
        // this one does.
        return framework::readyFuture(std::any());
    }
}

// ---- ExpertProfileScreen ----

ExpertProfileScreen::ExpertProfileScreen(ExpertProfile expert, CommunityRestClient* client,
                                         QWidget* parent)
    : QWidget(parent), client_(client), expert_(std::move(expert)) {
    framework::setKey(this, QStringLiteral("expert-profile"));
    fillPageBackground(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(expertPageBar(this, QStringLiteral("বিশেষজ্ঞ প্রোফাইল"),
                                    QStringLiteral("expert-profile-title")));
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll_, 1);
    // The body can be built only once scroll_ exists, so this stays last. The page bar lies
    // outside the scroll area and is therefore neither scrolled nor replaced by later rebuilds.
    // Nothing is requested from the service here; that waits for the first show.
    rebuild();
}

// Callbacks test expired() rather than the flag's value. It turns true when the member alive_ is
// released right after this body, since the callbacks hold only weak pointers and do not keep it
// alive.
ExpertProfileScreen::~ExpertProfileScreen() {
    *alive_ = false;
}

// Looked up at each use, so a screen made with a null client works with the shared one. A client
// passed in is borrowed, never deleted here.
CommunityRestClient& ExpertProfileScreen::client() {
    return client_ ? *client_ : serviceRestClientOf();
}

void ExpertProfileScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the page becomes visible again, so without this test
    // returning from another page would load everything anew.
    if (started_) return;
    started_ = true;
    loadReviews();
    refreshExpert();
}

// Replaces the profile the page was opened with, which may come from a list, by the service's own
// copy. The returned future completes on failure too and carries no error. The order of the tests
// in the callback matters: alive before any member is touched, and hasError() before value(). An
// answer with an empty name is treated like a failure.
framework::Future<void> ExpertProfileScreen::refreshExpert() {
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    loadExpert(client(), expert_.id)
        .onComplete([this, alive, done](const framework::Future<ExpertProfile>& f) {
            // A failed refresh keeps the profile the page was opened with.
            if (!alive.expired() && !f.hasError() && !f.value().name.empty()) {
                expert_ = f.value();
                rebuild();
            }
            done.complete();
        });
    return done.future();
}

framework::Future<void> ExpertProfileScreen::loadReviews() {
    // The flags are set before the rebuild so that the skeleton is on screen while the request
    // runs. The same path serves the first load, the retry of the failure card and the reload
    // after a submitted review. An earlier reviewPage_ is left in place, hidden by the loading and
    // error states.
    reviewsLoading_ = true;
    reviewsError_.reset();
    rebuild();
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    loadExpertReviews(client(), expert_.id)
        .onComplete([this, alive, done](const framework::Future<ExpertReviewPage>& f) {
            if (alive.expired()) {
                done.complete();
                return;
            }
            reviewsLoading_ = false;
            if (!f.hasError()) {
                reviewPage_ = f.value();
                // Hands the header the same count and average that the summary above the reviews
                // uses.
                expert_ = expert_.withRating(f.value().reviewCount, f.value().averageRating);
            } else {
                // The general text is set first and stays for errors of other types. Rethrowing is
                // the way to learn what an exception_ptr holds; a CommunityRestError then supplies
                // its own message instead.
                reviewsError_ = QStringLiteral("রিভিউ আনা যায়নি");
                try {
                    std::rethrow_exception(f.error());
                } catch (const CommunityRestError& rest) {
                    reviewsError_ = qs(rest.message);
                } catch (...) {
                }
            }
            rebuild();
            done.complete();
        });
    return done.future();
}

framework::Future<void> ExpertProfileScreen::writeReview() {
    // The client, id and name are copied before the first wait, so the later steps of the chain do
    // not read them from a screen that may have closed or changed meanwhile.
    std::weak_ptr<bool> alive = alive_;
    CommunityRestClient* c = &client();
    const std::int64_t id = expert_.id;
    const QString name = qs(expert_.name);
    return isSignedIn(*c).then([this, alive, c, id,
                                name](bool signedIn) -> framework::Future<void> {
        // The sign-in test takes time, and the user may have moved to another page by then. The
        // form and the message are meant for this page, so a hidden screen stops here as a closed
        // one does.
        if (alive.expired() || !isVisible()) return framework::readyFuture();
        if (!signedIn) {
            showScreenMessage(this, QStringLiteral("রিভিউ দিতে আগে প্রোফাইল থেকে লগইন করুন"));
            return framework::readyFuture();
        }
        ReviewFormOptions options;
        options.title = name + QStringLiteral(" সম্পর্কে রিভিউ");
        options.note =
            QStringLiteral("রিভিউ যাচাইয়ের পর প্রকাশিত হবে। একজন বিশেষজ্ঞকে একবারই রিভিউ দেওয়া যায়।");
        // Captures the client and the id but not the screen, so a post under way does not depend
        // on the page still being open.
        options.onSubmit = [c, id](const ReviewSubmission& submission) {
            return postExpertReview(*c, submission.comment.toStdString(), id, submission.rating)
                .catchError([](std::exception_ptr error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const CommunityRestError& rest) {
                        // Two failures get a text that tells the user what to do or why it failed:
                        // 409, an expert already reviewed, and a missing login. The service's code
                        // is kept in the new error. Everything else goes on unchanged, other
                        // CommunityRestErrors through the bare throw and other types because no
                        // handler here catches them.
                        if (rest.status == 409)
                            throw CommunityRestError("আপনি এই বিশেষজ্ঞকে আগেই রিভিউ দিয়েছেন", 409,
                                                     "", rest.code, false);
                        if (isRestNotLoggedIn(rest))
                            throw CommunityRestError("আবার লগইন করুন", 401, "", rest.code, false);
                        throw;
                    }
                });
        };
        return openReviewForm(this, std::move(options)).then([this, alive](bool accepted) {
            if (!accepted || alive.expired() || !isVisible()) return;
            showScreenMessage(this, QStringLiteral("ধন্যবাদ! রিভিউ যাচাইয়ের পর প্রকাশিত হবে।"));
            // Fetches the list again after an accepted review. The new review need not appear in
            // it yet, as the message just shown says it is published after checking.
            loadReviews();
        });
    });
}

framework::Future<void> ExpertProfileScreen::messageExpert() {
    if (openingThread_) return framework::readyFuture();
    std::weak_ptr<bool> alive = alive_;
    CommunityRestClient* c = &client();
    const std::int64_t id = expert_.id;
    // Held from the tap, so a second tap while the sign-in test runs does nothing either.
    openingThread_ = true;
    return isSignedIn(*c).then([this, alive, c, id](bool signedIn) -> framework::Future<void> {
        if (alive.expired()) return framework::readyFuture();
        if (!signedIn) {
            openingThread_ = false;
            showScreenMessage(this, QStringLiteral("বার্তা পাঠাতে আগে প্রোফাইল থেকে লগইন করুন"));
            return framework::readyFuture();
        }
        // openingThread_ is already true here, so this rebuild draws the message button disabled
        // with its ring before the request goes out.
        rebuild();
        framework::Promise<void> done;
        openExpertThread(*c, id).onComplete(
            [this, alive, done](const framework::Future<community::MessageThread>& f) {
                if (alive.expired()) {
                    done.complete();
                    return;
                }
                // Cleared before the rebuild, because buildBody() reads the flag to decide between
                // the ring and the chat icon.
                openingThread_ = false;
                rebuild();
                if (!f.hasError()) {
                    framework::Navigator* navigator = framework::Navigator::maybeOf(this);
                    // Copied out of the future because the route's builder keeps its own thread
                    // and does not depend on f, which is only a reference valid during this
                    // callback. With a navigator the returned future completes when the
                    // conversation page's route does; without one it completes at once.
                    const community::MessageThread thread = f.value();
                    if (navigator) {
                        navigator
                            ->push(std::make_shared<framework::PageRoute>(
                                [thread](QWidget* parent) -> QWidget* {
                                    return new community::ConversationScreen(thread, "visitor",
                                                                             parent);
                                }))
                            .onComplete(
                                [done](const framework::Future<std::any>&) { done.complete(); });
                        return;
                    }
                    done.complete();
                    return;
                }
                // A stand-by error with a general text, replaced below when the failure is a
                // CommunityRestError. Both later branches can then work on one error object
                // whatever was thrown.
                CommunityRestError error("বার্তা খোলা যায়নি", 0, "", "", false);
                try {
                    std::rethrow_exception(f.error());
                } catch (const CommunityRestError& rest) {
                    error = rest;
                } catch (...) {
                }
                // A service that has no such route means messaging is not available there, so a
                // sheet explains that in place of a plain error message.
                if (isRestNoRoute(error)) {
                    showMessagingComingSoonSheet(this).onComplete(
                        [done](const framework::Future<std::any>&) { done.complete(); });
                    return;
                }
                showScreenMessage(this, qs(error.message));
                done.complete();
            });
        return done.future();
    });
}

void ExpertProfileScreen::rebuild() {
    // Read before the old body is taken out, since the scroll range belongs to that body. On the
    // first call, from the constructor, there is no body and the position is 0.
    const int position = scroll_->widget() ? scroll_->verticalScrollBar()->value() : 0;
    QWidget* old = scroll_->takeWidget();
    // takeWidget() passes ownership to the caller, so the old body has to be deleted here. It is
    // deleted later, not at once, because a rebuild can be started from a control inside that very
    // body, such as the retry of the failure card.
    if (old) old->deleteLater();
    scroll_->setWidget(buildBody());
    // Puts the reader back where they were. The scroll bar limits the value to its current range,
    // so an old position of 600 with a range of 0 to 250 ends at 250.
    scroll_->verticalScrollBar()->setValue(position);
}

QWidget* ExpertProfileScreen::buildHeader(QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CommunityAvatar::Options avatar;
    avatar.name = qs(expert_.name);
    avatar.photoUrl = qs(expert_.photoUrl);
    avatar.radius = 48;
    avatar.highlighted = true;
    if (expert_.isVerified) avatar.cornerBadge = makeVerifiedBadge(true, true);
    auto* photo = new CommunityAvatar(avatar, content);
    framework::setKey(photo, QStringLiteral("expert-profile-photo"));
    column->addWidget(photo, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    {
        // Wrapped and centred, in lines 1.2 times as tall as its 20 px type.
        const QFont font = kit::kitFont(20, 800);
        auto* name = new ElidedText(qs(expert_.name), font, palette.ink,
                                    std::numeric_limits<int>::max(), Qt::AlignHCenter, content);
        // The line height is given as a factor of the font's real pixel size. The target is 20 *
        // 1.2 = 24 px, so a 20 px font gets a factor of 1.2.
        name->setLineHeight(20 * 1.2 / font.pixelSize());
        framework::setKey(name, QStringLiteral("expert-profile-name"));
        column->addWidget(name);
    }
    const QString designation = qs(expert_.displayDesignation());
    // Each optional line adds its own spacing inside its test, so a missing designation,
    // institution or place leaves no gap behind.
    if (!designation.isEmpty()) {
        column->addSpacing(4);
        QLabel* line = profileText(designation, 14, 700, palette.accentGreen, content,
                                   QStringLiteral("expert-profile-designation"));
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    if (!qs(expert_.institution).trimmed().isEmpty()) {
        column->addSpacing(2);
        QLabel* line = profileText(qs(expert_.institution), 13, 400, palette.mutedText, content,
                                   QStringLiteral("expert-profile-institution"));
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    column->addSpacing(10);
    auto* wrapBox = new QWidget(content);
    auto* wrap = new kit::WrapLayout(wrapBox, 8, 6, Qt::AlignHCenter);
    if (expert_.isVerified) {
        QWidget* chip = makeVerifiedBadge(false, false, wrapBox);
        framework::setKey(chip, QStringLiteral("expert-profile-verified"));
        wrap->addWidget(chip);
    }
    // The stars and their text share one box so that the wrap layout moves them to the next line
    // together. This box is present for every expert, while the verified chip before it is not.
    auto* ratingBox = new QWidget(wrapBox);
    auto* ratingRow = new QHBoxLayout(ratingBox);
    ratingRow->setContentsMargins(0, 0, 0, 0);
    ratingRow->setSpacing(6);
    ratingRow->addWidget(new StarRating(expert_.avgRating, 16, ratingBox));
    ratingRow->addWidget(profileText(ratingLine(expert_.avgRating, expert_.reviewCount), 12.5, 400,
                                     palette.mutedText, ratingBox,
                                     QStringLiteral("expert-profile-rating")));
    wrap->addWidget(ratingBox);
    column->addWidget(wrapBox);
    const QString place = profilePlaceLine(expert_);
    if (!place.isEmpty()) {
        column->addSpacing(10);
        QLabel* line = profileText(place, 12.5, 400, palette.mutedText, content,
                                   QStringLiteral("expert-profile-place"));
        line->setAlignment(Qt::AlignHCenter);
        auto* placeRow = new QHBoxLayout;
        placeRow->setSpacing(4);
        // Equal stretches on both sides keep the pin and the text centred as a pair. The pin is
        // aligned to the top so that it stays beside the first line when the place wraps.
        placeRow->addStretch(1);
        auto* pin = new CommunityIcon(CommunityGlyph::place, 15, palette.mutedText, content);
        framework::setKey(pin, QStringLiteral("expert-profile-place-icon"));
        placeRow->addWidget(pin, 0, Qt::AlignTop);
        placeRow->addWidget(line);
        placeRow->addStretch(1);
        column->addLayout(placeRow);
    }
    return new CommunityCard(content, 20, {}, parent);
}

QWidget* ExpertProfileScreen::buildReviews(QWidget* parent) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    std::weak_ptr<bool> alive = alive_;
    // The order of the states matters. Loading comes first because a reload keeps the earlier
    // page, and the error comes before the list because a failed reload keeps it too. The list is
    // reached only when reviewPage_ holds at least one review, so it can be dereferenced freely
    // from there on.
    if (reviewsLoading_) {
        QWidget* skeleton = makeSkeletonCard(2, parent);
        framework::setKey(skeleton, QStringLiteral("expert-reviews-loading"));
        return skeleton;
    }
    if (reviewsError_) {
        auto* failed = new LoadFailedCard(
            *reviewsError_,
            [this, alive] {
                // This is a plain callback, not a Qt connection bound to the screen, so it needs
                // its own test that the screen still exists. The clicked connections name the
                // screen as their context, and Qt drops those by itself.
                if (!alive.expired()) loadReviews();
            },
            true, parent);
        framework::setKey(failed, QStringLiteral("expert-reviews-failed"));
        return failed;
    }
    if (!reviewPage_ || reviewPage_->reviews.empty()) {
        auto* write = new QPushButton(QStringLiteral("রিভিউ দিন"));
        write->setCursor(Qt::PointingHandCursor);
        write->setMinimumHeight(40);
        write->setStyleSheet(outlinedButtonStyle(palette));
        setGlyphIcon(write, CommunityGlyph::rateReview, palette.accentGreen, 18);
        framework::setKey(write, QStringLiteral("expert-review-empty-write"));
        connect(write, &QPushButton::clicked, this, [this] { writeReview(); });
        auto* empty =
            new EmptyState(CommunityGlyph::starOutline, QStringLiteral("এখনও কোনো রিভিউ নেই"),
                           QStringLiteral("সেবা নিয়ে থাকলে প্রথম রিভিউটি আপনি দিন"), write, parent);
        framework::setKey(empty, QStringLiteral("expert-reviews-empty"));
        return empty;
    }
    auto* box = new QWidget(parent);
    framework::setKey(box, QStringLiteral("expert-reviews"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The average and the total come from the service, but the counts per star are taken from the
    // listed reviews alone, so they can add up to less than the total.
    column->addWidget(new RatingSummary(reviewPage_->averageRating, reviewPage_->reviewCount,
                                        expertRatingCounts(*reviewPage_), {}, box));
    column->addSpacing(2);
    int index = 0;
    for (const ExpertReview& review : reviewPage_->reviews) {
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        auto* head = new QHBoxLayout;
        head->addWidget(new StarRating(review.rating, 15, content));
        head->addStretch(1);
        head->addWidget(profileText(relativeDayLabel(review.createdAt), 11.5, 400,
                                    palette.mutedText, content,
                                    QStringLiteral("expert-review-day")));
        rows->addLayout(head);
        // A review may consist of stars only; its card then has just the row with the stars and
        // the day.
        if (!qs(review.comment).trimmed().isEmpty()) {
            // The whole comment, wrapped, in lines 1.5 times as tall as its 13.5 px type (the
            // font itself is set in whole pixels).
            const QFont font = kit::kitFont(13.5, 400);
            auto* comment = new ElidedText(qs(review.comment), font, palette.ink,
                                           std::numeric_limits<int>::max(), Qt::AlignLeft, content);
            // The target is 13.5 * 1.5 = 20.25 px per line. If the font is rounded to 14 px the
            // factor is about 1.446, which keeps the line height whatever the rounding.
            comment->setLineHeight(13.5 * 1.5 / font.pixelSize());
            framework::setKey(comment, QStringLiteral("expert-review-comment"));
            rows->addWidget(comment);
        }
        auto* card = new CommunityCard(content, 14, {}, box);
        framework::setKey(card, QStringLiteral("expert-review-%1").arg(index++));
        column->addWidget(card);
    }
    return box;
}

QWidget* ExpertProfileScreen::buildBody() {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 28);
    column->setSpacing(0);
    column->addWidget(buildHeader(body));
    column->addSpacing(12);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* message = new QPushButton(QStringLiteral("বার্তা পাঠান"), body);
    message->setMinimumHeight(44);
    // The disabled colour is written with its alpha channel (HexArgb), since the plain name()
    // would drop it and the waiting button would look as solid as the active one.
    message->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                       "12px; padding: 0 14px; font-weight: 700; }"
                       "QPushButton:disabled { background: %2; }")
            .arg(palette.accentGreen.name(),
                 communityAlpha(palette.accentGreen, 0.6).name(QColor::HexArgb)));
    // While the thread is being opened the button waits, disabled, with a small turning ring
    // where its chat bubble stood.
    message->setEnabled(!openingThread_);
    message->setCursor(openingThread_ ? Qt::BusyCursor : Qt::PointingHandCursor);
    if (openingThread_) {
        // The button paints its own label, so this layout holds only the ring at the left edge and
        // a stretch that keeps it there.
        auto* inner = new QHBoxLayout(message);
        inner->setContentsMargins(14, 0, 14, 0);
        auto* ring = new ProgressRing(message, 18, Qt::white, 2);
        framework::setKey(ring, QStringLiteral("expert-message-busy"));
        inner->addWidget(ring, 0, Qt::AlignLeft | Qt::AlignVCenter);
        inner->addStretch(1);
    } else {
        setGlyphIcon(message, CommunityGlyph::chat, Qt::white, 18);
    }
    framework::setKey(message, QStringLiteral("expert-message"));
    connect(message, &QPushButton::clicked, this, [this] { messageExpert(); });
    actions->addWidget(message, 1);
    auto* review = new QPushButton(QStringLiteral("রিভিউ দিন"), body);
    review->setMinimumHeight(44);
    review->setStyleSheet(outlinedButtonStyle(palette));
    setGlyphIcon(review, CommunityGlyph::rateReview, palette.accentGreen, 18);
    review->setCursor(Qt::PointingHandCursor);
    framework::setKey(review, QStringLiteral("expert-review"));
    connect(review, &QPushButton::clicked, this, [this] { writeReview(); });
    actions->addWidget(review, 1);
    column->addLayout(actions);
    column->addSpacing(12);
    // An expert without listed services gets no card at all, heading included.
    if (!expert_.primaryServices.empty()) {
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(10);
        rows->addWidget(profileText(QStringLiteral("সেবাসমূহ"), 15, 800, palette.ink, content));
        auto* chips = new QWidget(content);
        auto* wrap = new kit::WrapLayout(chips, 8, 8, Qt::AlignLeft);
        for (const std::string& service : expert_.primaryServices) {
            wrap->addWidget(new InfoChip(
                qs(service),
                new CommunityIcon(CommunityGlyph::checkCircle, 14, palette.accentGreen), chips));
        }
        rows->addWidget(chips);
        auto* card = new CommunityCard(content, 16, {}, body);
        framework::setKey(card, QStringLiteral("expert-profile-services"));
        column->addWidget(card);
    }
    column->addSpacing(20);
    column->addWidget(profileText(QStringLiteral("রিভিউ"), 17, 800, palette.ink, body));
    column->addSpacing(10);
    column->addWidget(buildReviews(body));
    // The scroll area stretches the body to at least its own height; this takes up the spare room
    // so that a short page stays packed at the top.
    column->addStretch(1);
    return body;
}

framework::Future<std::any> openExpertProfile(QWidget* context, const ExpertProfile& expert,
                                              CommunityRestClient* client) {
    // Without a navigator around the context no page opens, and the caller gets a completed future
    // with an empty value, not an error.
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    if (!navigator) return framework::readyFuture(std::any());
    // The builder holds its own copy of the expert, so the caller's object may go away once this
    // returns. The client is kept as a bare pointer and has to outlive the page, unless it is
    // null.
    return navigator->push(std::make_shared<framework::PageRoute>(
        [expert, client](QWidget* parent) -> QWidget* {
            return new ExpertProfileScreen(expert, client, parent);
        },
        framework::RouteSettings{QStringLiteral("/experts/profile"), {}}));
}

}  // namespace quillmark::experts
