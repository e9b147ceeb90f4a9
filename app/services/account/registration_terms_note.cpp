/*
 * Builds a note of two parts: a wrapping label, then a sentence laid out word by word around a
 * link button. The plain labels are collected in plain_, so that applyLook() can colour them
 * together, in the constructor and again after a palette change. A click on the link runs the
 * callback handed to the constructor.
 */
#include "services/account/registration_terms_note.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/frame/app_style.h"
#include "shell/frame/wrap_layout.h"

namespace quillmark {

RegistrationTermsNote::RegistrationTermsNote(std::function<void()> onOpenTerms, QWidget* parent)
    : QWidget(parent), onOpenTerms_(std::move(onOpenTerms)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* first = new QLabel(QStringLiteral("অ্যাকাউন্ট খোলার পর ইমেইলে একটি ৬ ডিজিটের কোড যাবে। "
                                            "কোডটি দিলেই লগইন সম্পন্ন হবে।"),
                             this);
    first->setObjectName(QStringLiteral("auth-terms-code-line"));
    first->setWordWrap(true);
    plain_ << first;
    column->addWidget(first);

    // The second line wraps like running text: each word is a piece of its own and the link
    // stays whole, so a narrow card breaks the sentence between words, never off its edge.
    auto* second = new QWidget(this);
    second->setObjectName(QStringLiteral("auth-terms-line"));
    // The gap between pieces is one space in the line's own font, so the separate labels read as a
    // sentence.
    const int blank = QFontMetrics(second->font()).horizontalAdvance(QLatin1Char(' '));
    auto* flow = new kit::WrapLayout(second, blank, 2, Qt::AlignLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    auto addWords = [&](const QString& words) {
        // Pieces are added in reading order, so the words before the link, the link itself and the
        // words after it must keep their sequence below.
        for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            auto* piece = new QLabel(word, second);
            plain_ << piece;
            flow->addWidget(piece);
        }
    };
    addWords(QStringLiteral("অ্যাকাউন্ট খুললে আপনি আমাদের"));
    link_ = new QPushButton(QStringLiteral("শর্তাবলী ও গোপনীয়তা নীতি"), second);
    link_->setObjectName(QStringLiteral("auth-terms-link"));
    link_->setFlat(true);
    link_->setCursor(Qt::PointingHandCursor);
    connect(link_, &QPushButton::clicked, this, [this] {
        // With an empty callback a click does nothing.
        if (onOpenTerms_) onOpenTerms_();
    });
    flow->addWidget(link_);
    addWords(QStringLiteral("মেনে নিচ্ছেন।"));
    column->addWidget(second);
    applyLook();
}

void RegistrationTermsNote::applyLook() {
    const QString colour =
        QStringLiteral("color: %1; background: transparent;").arg(paletteOf(this).mutedText.name());
    for (QLabel* label : plain_) label->setStyleSheet(colour);
    link_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; "
                                        "text-decoration: underline; border: none; padding: 0; }")
                             .arg(paletteOf(this).accentGreen.name()));
}

// link_ is still null while the constructor makes the first labels, so the test stops an early
// palette event from styling a missing button.
void RegistrationTermsNote::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && link_) applyLook();
    QWidget::changeEvent(event);
}

}  // namespace quillmark
