#pragma once
// The review form: a modal sheet in which a signed-in customer chooses one to five stars, writes
// a comment of 10 to 1,000 characters and, on the service's own reviews, may offer a WhatsApp
// number to other customers. It validates the input, hands a submission to its caller and stays
// open with the input kept when the caller's request fails.

#include <QString>
#include <functional>
#include <optional>

#include "community/reviews/community_records.h"
#include "framework/future.h"
#include "framework/screen.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quillmark {

class StarPicker;
class SwitchRow;

// The contact part of a customer review form.
struct WhatsAppOptions {
    bool showByDefault = false;
    // National form.
    QString number;
    // The user has no review yet.
    bool isNew = true;
};

struct ReviewFormOptions {
    QString title;
    // Sends the submission; a failure keeps the form open with its message.
    std::function<framework::Future<void>(const ReviewSubmission&)> onSubmit;
    int initialRating = 0;
    QString initialComment;
    // The default note about checking when none.
    std::optional<QString> note;
    QString submitLabel = QStringLiteral("রিভিউ পাঠান");
    // None for forms without a number field and switch.
    std::optional<WhatsAppOptions> whatsAppOptions;
};

inline constexpr int kReviewCommentMin = 10;
inline constexpr int kReviewCommentMax = 1000;

// The word under the stars: "তারকা চাপুন" without a rating.
QString reviewRatingWord(int rating);

// The first rule the input breaks, or none. `numberText` is none for forms without contact
// options.
std::optional<QString> reviewFormError(int rating, const QString& comment,
                                       const std::optional<QString>& numberText, bool showWhatsApp);

class ReviewFormState : public framework::ScreenState {
  public:
    explicit ReviewFormState(ReviewFormOptions options);

    int rating() const { return rating_; }
    bool showWhatsApp() const { return showWhatsApp_; }
    bool switchTouched() const { return switchTouched_; }
    const std::optional<QString>& error() const { return error_; }
    bool busy() const { return busy_; }
    QString commentText() const;
    QString numberText() const;

    void chooseRating(int stars);
    // Validates, then hands the submission over and waits; closes the form with true on success.
    void submit();

  protected:
    void initState() override;
    void build() override;

  private:
    void createWidgets();
    void onCommentChanged();
    void onNumberEdited();
    void onSwitchUsed(bool on);

    ReviewFormOptions options_;
    int rating_ = 0;
    bool showWhatsApp_ = false;
    bool switchTouched_ = false;
    std::optional<QString> error_;
    bool busy_ = false;

    StarPicker* stars_ = nullptr;
    QLabel* ratingWord_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QLabel* counter_ = nullptr;
    QLineEdit* number_ = nullptr;
    SwitchRow* showSwitch_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QAbstractButton* submitButton_ = nullptr;
    QWidget* submitRing_ = nullptr;
};

// The form as a screen widget (key "review-form").
framework::Screen* buildReviewForm(ReviewFormOptions options, QWidget* parent = nullptr);

// Shows the form as a modal sheet over the navigator of `context`; true when a submission was
// accepted and the form closed itself, false when the user dismissed it (or there is no
// navigator to show it on).
framework::Future<bool> openReviewForm(QWidget* context, ReviewFormOptions options);

}  // namespace quillmark
