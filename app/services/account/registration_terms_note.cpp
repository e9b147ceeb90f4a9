#include "services/account/registration_terms_note.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/frame/app_style.h"

namespace quillmark {

RegistrationTermsNote::RegistrationTermsNote(std::function<void()> onOpenTerms, QWidget* parent)
    : QWidget(parent), onOpenTerms_(std::move(onOpenTerms)) {
    const QColor muted = paletteOf(this).mutedText;
    const QString colour = QStringLiteral("color: %1; background: transparent;").arg(muted.name());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* first = new QLabel(QStringLiteral("অ্যাকাউন্ট খোলার পর ইমেইলে একটি ৬ ডিজিটের কোড যাবে। "
                                            "কোডটি দিলেই লগইন সম্পন্ন হবে।"),
                             this);
    first->setObjectName(QStringLiteral("auth-terms-code-line"));
    first->setWordWrap(true);
    first->setStyleSheet(colour);
    column->addWidget(first);

    auto* second = new QWidget(this);
    auto* row = new QHBoxLayout(second);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* before = new QLabel(QStringLiteral("অ্যাকাউন্ট খুললে আপনি আমাদের "), second);
    before->setStyleSheet(colour);
    row->addWidget(before);
    link_ = new QPushButton(QStringLiteral("শর্তাবলী ও গোপনীয়তা নীতি"), second);
    link_->setObjectName(QStringLiteral("auth-terms-link"));
    link_->setFlat(true);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; "
                                        "text-decoration: underline; border: none; padding: 0; }")
                             .arg(paletteOf(this).accentGreen.name()));
    connect(link_, &QPushButton::clicked, this, [this] {
        if (onOpenTerms_) onOpenTerms_();
    });
    row->addWidget(link_);
    auto* after = new QLabel(QStringLiteral(" মেনে নিচ্ছেন।"), second);
    after->setStyleSheet(colour);
    row->addWidget(after);
    row->addStretch(1);
    column->addWidget(second);
}

}  // namespace quillmark
