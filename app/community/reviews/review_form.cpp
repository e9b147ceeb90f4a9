#include "community/reviews/review_form.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <stdexcept>

#include "community/reviews/customer_review_card.h"
#include "community/reviews/star_picker.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "framework/theme.h"
#include "shell/common/bengali_qstring.h"
#include "shell/community_kit/community_icons.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/fit_scroll_area.h"
#include "shell/kits/settings_section.h"
#include "shell/panels/progress_ring.h"

namespace quillmark {

namespace {

const char* const kSendFailed = "পাঠানো যায়নি, আবার চেষ্টা করুন";
const char* const kDefaultNote = "রিভিউ যাচাইয়ের পর প্রকাশিত হবে। সম্পাদনা করলে আবার যাচাই হবে।";

QString bengaliNumber(int value) {
    return formatBengaliDigits(QString::number(value));
}

QLabel* textLabel(const QString& text, const QString& key, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    framework::setKey(label, key);
    return label;
}

}  // namespace

QString reviewRatingWord(int rating) {
    switch (rating) {
        case 1:
            return QStringLiteral("খুব খারাপ");
        case 2:
            return QStringLiteral("খারাপ");
        case 3:
            return QStringLiteral("মোটামুটি");
        case 4:
            return QStringLiteral("ভালো");
        case 5:
            return QStringLiteral("চমৎকার");
        default:
            return QStringLiteral("তারকা চাপুন");
    }
}

std::optional<QString> reviewFormError(int rating, const QString& comment,
                                       const std::optional<QString>& numberText,
                                       bool showWhatsApp) {
    if (rating < 1) return QStringLiteral("তারকা বেছে নিন");
    const QString trimmed = comment.trimmed();
    if (trimmed.size() < kReviewCommentMin)
        return QStringLiteral("অন্তত ") + bengaliNumber(kReviewCommentMin) +
               QStringLiteral(" অক্ষর লিখুন");
    if (trimmed.size() > kReviewCommentMax)
        return QStringLiteral("সর্বোচ্চ ") + bengaliNumber(kReviewCommentMax) +
               QStringLiteral(" অক্ষর");
    if (numberText) {
        const QString number = numberText->trimmed();
        const QString national = normaliseBdMobile(number);
        if (!number.isEmpty() && national.isEmpty())
            return QStringLiteral("সঠিক ১১ সংখ্যার মোবাইল নম্বর দিন (যেমন ০১৭XXXXXXXX)");
        if (showWhatsApp && national.isEmpty())
            return QStringLiteral("WhatsApp দেখাতে সঠিক ১১ সংখ্যার মোবাইল নম্বর দিন");
    }
    return std::nullopt;
}

ReviewFormState::ReviewFormState(ReviewFormOptions options) : options_(std::move(options)) {}

void ReviewFormState::initState() {
    rating_ = std::clamp(options_.initialRating, 0, 5);
    if (options_.whatsAppOptions) {
        showWhatsApp_ = options_.whatsAppOptions->showByDefault;
        // When editing, the stored choice stands until the user changes it.
        switchTouched_ = !options_.whatsAppOptions->isNew;
    }
    createWidgets();
}

QString ReviewFormState::commentText() const {
    return comment_ ? comment_->toPlainText() : QString();
}

QString ReviewFormState::numberText() const {
    return number_ ? number_->text() : QString();
}

void ReviewFormState::chooseRating(int stars) {
    setState([this, stars] {
        rating_ = std::clamp(stars, 1, 5);
        error_.reset();
    });
}

void ReviewFormState::onCommentChanged() {
    // The field takes no more than the limit; a longer paste is cut at it.
    const QString text = comment_->toPlainText();
    if (text.size() > kReviewCommentMax) {
        QSignalBlocker block(comment_);
        comment_->setPlainText(text.left(kReviewCommentMax));
        comment_->moveCursor(QTextCursor::End);
    }
    setState([this] { error_.reset(); });
}

void ReviewFormState::onNumberEdited() {
    setState([this] {
        error_.reset();
        // On a first review the switch follows the number until the user uses it.
        if (!switchTouched_) showWhatsApp_ = !number_->text().trimmed().isEmpty();
    });
}

void ReviewFormState::onSwitchUsed(bool on) {
    setState([this, on] {
        switchTouched_ = true;
        showWhatsApp_ = on;
        error_.reset();
    });
}

void ReviewFormState::submit() {
    if (busy_) return;
    const bool withContact = options_.whatsAppOptions.has_value();
    const std::optional<QString> number =
        withContact ? std::optional<QString>(numberText()) : std::nullopt;
    if (auto problem = reviewFormError(rating_, commentText(), number, showWhatsApp_)) {
        setState([this, &problem] { error_ = *problem; });
        return;
    }
    setState([this] {
        busy_ = true;
        error_.reset();
    });
    ReviewSubmission submission;
    submission.rating = rating_;
    submission.comment = commentText().trimmed();
    if (withContact) {
        submission.showWhatsApp = showWhatsApp_;
        submission.whatsAppNumber = normaliseBdMobile(number->trimmed());
    }
    framework::Future<void> sent;
    try {
        if (!options_.onSubmit) throw std::logic_error("review form without a sender");
        sent = options_.onSubmit(submission);
    } catch (...) {
        sent = framework::Future<void>::failed(std::current_exception());
    }
    // A form dismissed meanwhile ignores the outcome.
    sent.onComplete(guarded([this](const framework::Future<void>& outcome) {
        if (!outcome.hasError()) {
            setState([this] { busy_ = false; });
            framework::closeModal(screen(), std::any(true));
            return;
        }
        QString message = QString::fromUtf8(kSendFailed);
        try {
            std::rethrow_exception(outcome.error());
        } catch (const CommunityRestError& error) {
            message = QString::fromStdString(error.message);
        } catch (...) {
        }
        setState([this, &message] {
            busy_ = false;
            error_ = message;
        });
    }));
}

void ReviewFormState::createWidgets() {
    QWidget* root = screen();
    const framework::ThemeData& theme = framework::themeOf(root);
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    // The sheet grows with the form up to the window's height and scrolls only beyond it.
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(10);

    auto* title = textLabel(options_.title, QStringLiteral("review-form-title"), body);
    title->setAlignment(Qt::AlignHCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* subtitle = textLabel(QStringLiteral("আপনার অভিজ্ঞতা অন্যদের সাহায্য করবে"),
                               QStringLiteral("review-form-subtitle"), body);
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme.palette.mutedText.name()));
    column->addWidget(subtitle);

    stars_ = new StarPicker(rating_, guarded([this](int n) { chooseRating(n); }), body);
    column->addWidget(stars_);
    ratingWord_ = textLabel(QString(), QStringLiteral("review-rating-word"), body);
    ratingWord_->setAlignment(Qt::AlignHCenter);
    column->addWidget(ratingWord_);

    comment_ = new QPlainTextEdit(body);
    framework::setKey(comment_, QStringLiteral("review-comment"));
    comment_->setPlaceholderText(
        QStringLiteral("যেমন: জমি মেপে খতিয়ানের সাথে মিলিয়ে দিয়েছে, কাজ নির্ভুল…"));
    comment_->setPlainText(options_.initialComment.left(kReviewCommentMax));
    const int line = QFontMetrics(comment_->font()).lineSpacing();
    comment_->setMinimumHeight(line * 4 + 12);
    comment_->setMaximumHeight(line * 8 + 12);
    QObject::connect(comment_, &QPlainTextEdit::textChanged, comment_,
                     guarded([this] { onCommentChanged(); }));
    column->addWidget(comment_);
    counter_ = textLabel(QString(), QStringLiteral("review-comment-count"), body);
    counter_->setAlignment(Qt::AlignRight);
    column->addWidget(counter_);

    if (options_.whatsAppOptions) {
        column->addWidget(textLabel(QStringLiteral("WhatsApp নম্বর"),
                                    QStringLiteral("review-whatsapp-label"), body));
        auto* field = new framework::TextField(body);
        number_ = field;
        framework::setKey(number_, QStringLiteral("review-whatsapp-number"));
        number_->setPlaceholderText(QStringLiteral("০১XXXXXXXXX"));
        // The green of the review cards' WhatsApp contact button.
        QAction* chat = number_->addAction(namedFontIcon("chat", whatsAppGreen(body), 20),
                                           QLineEdit::LeadingPosition);
        chat->setObjectName(QStringLiteral("review-whatsapp-icon"));
        chat->setProperty("glyph", QStringLiteral("chat"));
        number_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        number_->setText(formatBengaliDigits(options_.whatsAppOptions->number));
        QObject::connect(number_, &QLineEdit::textEdited, number_,
                         guarded([this](const QString&) { onNumberEdited(); }));
        column->addWidget(number_);

        // A switch after its title; a tap anywhere on the row turns it.
        showSwitch_ = new SwitchRow(QStringLiteral("আমার WhatsApp নম্বর দেখান"), showWhatsApp_,
                                    guarded([this](bool on) { onSwitchUsed(on); }), false,
                                    QStringLiteral("review-show-whatsapp"), body);
        showSwitch_->setSubtitle(
            QStringLiteral("রিভিউ দেখে কোনো গ্রাহক quillmark সম্পর্কে জানতে আপনাকে WhatsApp-এ "
                           "বার্তা দিতে পারেন।"),
            QStringLiteral("review-show-whatsapp-text"));
        column->addWidget(showSwitch_);
    }

    errorLabel_ = textLabel(QString(), QStringLiteral("review-error"), body);
    errorLabel_->setStyleSheet(QStringLiteral("color: #B42318; font-weight: bold;"));
    column->addWidget(errorLabel_);

    auto* noteRow = new QHBoxLayout();
    noteRow->setSpacing(6);
    auto* shield = new CommunityIcon(CommunityGlyph::shield, 18,
                                     framework::themeOf(body).palette.mutedText, body);
    framework::setKey(shield, QStringLiteral("review-note-icon"));
    noteRow->addWidget(shield, 0, Qt::AlignTop);
    auto* note = textLabel(options_.note.value_or(QString::fromUtf8(kDefaultNote)),
                           QStringLiteral("review-note"), body);
    noteRow->addWidget(note, 1);
    column->addLayout(noteRow);

    auto* submit = new QPushButton(body);
    submitButton_ = submit;
    framework::setKey(submit, QStringLiteral("review-submit"));
    submit->setMinimumHeight(44);
    {
        // While the review is on its way a small turning ring stands where the send icon was.
        auto* inner = new QHBoxLayout(submit);
        inner->setContentsMargins(14, 0, 14, 0);
        submitRing_ = new ProgressRing(submit, 18, framework::themeOf(body).palette.accentGreen, 2);
        framework::setKey(submitRing_, QStringLiteral("review-submit-busy"));
        inner->addWidget(submitRing_, 0, Qt::AlignLeft | Qt::AlignVCenter);
        inner->addStretch(1);
    }
    QObject::connect(submit, &QPushButton::clicked, submit,
                     guarded([this](bool) { this->submit(); }));
    column->addWidget(submit);
    column->addStretch(1);

    outer->addWidget(new kit::FitScrollArea(body, root));
}

void ReviewFormState::build() {
    if (!stars_) return;
    const framework::ThemeData& theme = framework::themeOf(screen());
    stars_->setValue(rating_);
    ratingWord_->setText(reviewRatingWord(rating_));
    ratingWord_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg((rating_ > 0 ? theme.palette.gold : theme.palette.mutedText).name()));
    counter_->setText(bengaliNumber(static_cast<int>(commentText().trimmed().size())) +
                      QStringLiteral("/") + bengaliNumber(kReviewCommentMax));
    if (showSwitch_) showSwitch_->setValue(showWhatsApp_);
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());
    submitButton_->setEnabled(!busy_);
    submitButton_->setText(options_.submitLabel);
    if (busy_) {
        submitButton_->setIcon(QIcon());
        submitButton_->setProperty("glyph", QVariant());
    } else {
        setGlyphIcon(submitButton_, CommunityGlyph::send, theme.palette.accentGreen, 18);
    }
    if (submitRing_) submitRing_->setVisible(busy_);
}

framework::Screen* buildReviewForm(ReviewFormOptions options, QWidget* parent) {
    auto* screen =
        new framework::Screen(std::make_unique<ReviewFormState>(std::move(options)), parent);
    framework::setKey(screen, QStringLiteral("review-form"));
    return screen;
}

framework::Future<bool> openReviewForm(QWidget* context, ReviewFormOptions options) {
    framework::BottomSheetOptions sheet;
    sheet.fullHeight = true;
    sheet.key = QStringLiteral("review-form-sheet");
    // Without a navigator to show it on, the form counts as dismissed: nothing was submitted.
    framework::Future<std::any> closed =
        framework::showAppBottomSheet(
            context,
            [options = std::move(options)](QWidget* parent) -> QWidget* {
                return buildReviewForm(options, parent);
            },
            sheet)
            .catchError([](std::exception_ptr) { return std::any(); });
    return closed.then([](const std::any& answer) {
        const bool* submitted = std::any_cast<bool>(&answer);
        return submitted != nullptr && *submitted;
    });
}

}  // namespace quillmark
