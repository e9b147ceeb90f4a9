/*
 * Builds the sheet that offers two division scopes and shows it as a modal dialog whose future
 * carries the choice. The sheet never closes itself: a tile or the close button only reports
 * through onAnswer_, and the lambda in chooseDivisionScope turns that report into closing the
 * modal with a value or without one. Each tile's answer string is both the stem of its object
 * names and the value reported, so changing it changes what the awaiting caller receives.
 */
#include "freeform/cad/division_scope_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/dialogs.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::freeform {

namespace {

constexpr int kSheetWidth = 380;
constexpr int kOptionIconSize = 26;
const QColor kMuted(0x64, 0x74, 0x8B);
const QColor kOptionInk(0x1D, 0x4E, 0xD8);

// Word wrap makes the label's height depend on its width, which is why the tiles below are sized
// by their contents rather than by a fixed height.
QLabel* wrappedLabel(const QString& text, QWidget* parent, const QString& key) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    return label;
}

}  // namespace

DivisionScopeSheet::DivisionScopeSheet(std::function<void(std::optional<std::string>)> onAnswer,
                                       QWidget* parent)
    : QWidget(parent), onAnswer_(std::move(onAnswer)) {
    setObjectName(QStringLiteral("auto-scope-sheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    auto* question = wrappedLabel(QStringLiteral("কোন অংশ বণ্টন করবেন?"), this,
                                  QStringLiteral("auto-scope-title"));
    QFont titleFont = question->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    question->setFont(titleFont);
    // Stretch 1 gives the question the width the close button leaves, so a long question wraps
    // beside the button instead of pushing it out.
    header->addWidget(question, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("auto-scope-close"));
    close->setIcon(namedFontIcon("close", kMuted, 20));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(iconButtonTooltip(QStringLiteral("বন্ধ করুন")));
    close->setAutoRaise(true);
    // An empty optional stands for closing without a choice; an unset callback makes the click do
    // nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (onAnswer_) onAnswer_(std::nullopt);
    });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    column->addWidget(wrappedLabel(
        QStringLiteral("আগের বণ্টন রেখে একটি সাবপ্লট ভাগ করুন, অথবা সম্পূর্ণ মূল প্লট নতুনভাবে বণ্টন করুন।"),
        this, QStringLiteral("auto-scope-hint")));
    column->addWidget(optionTile(
        QStringLiteral("subplot"), "crop_square", QStringLiteral("সাবপ্লট বণ্টন"),
        QStringLiteral(
            "ক্যানভাস থেকে একটি সাবপ্লট বেছে তার ভেতর অটো বণ্টন করুন। অন্য প্লট অক্ষত থাকবে।")));
    column->addWidget(optionTile(
        QStringLiteral("main"), "dashboard", QStringLiteral("মূল প্লট পুনরায় বণ্টন"),
        QStringLiteral("বর্তমান সাবপ্লট বাদ দিয়ে মূল জমির জন্য সম্পূর্ণ নতুন pattern তৈরি হবে।")));
}

// For the answer "main" the tile is named auto-scope-main and its labels auto-scope-main-icon,
// auto-scope-main-title and auto-scope-main-text.
QWidget* DivisionScopeSheet::optionTile(const QString& answer, const char* glyph,
                                        const QString& title, const QString& text) {
    // A full-width button holding an icon, a title and a line of explanation; it takes the
    // keyboard focus and Enter like any button.
    auto* tile = new QPushButton(this);
    tile->setObjectName(QStringLiteral("auto-scope-") + answer);
    tile->setFlat(true);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The QPushButton selector keeps the border and hover colour on the tile itself; the labels
    // inside it are not matched.
    tile->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #e2e8f0; border-radius: 12px; text-align: left; }"
        "QPushButton:hover { background: #f1f5f9; }"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel(tile);
    icon->setObjectName(QStringLiteral("auto-scope-") + answer + QStringLiteral("-icon"));
    icon->setPixmap(
        namedFontIcon(glyph, kOptionInk, kOptionIconSize).pixmap(kOptionIconSize, kOptionIconSize));
    icon->setFixedSize(kOptionIconSize, kOptionIconSize);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* titleLabel = wrappedLabel(
        title, tile, QStringLiteral("auto-scope-") + answer + QStringLiteral("-title"));
    QFont font = titleLabel->font();
    font.setBold(true);
    titleLabel->setFont(font);
    texts->addWidget(titleLabel);
    texts->addWidget(
        wrappedLabel(text, tile, QStringLiteral("auto-scope-") + answer + QStringLiteral("-text")));
    row->addLayout(texts, 1);
    // Mouse events on the icon and texts pass through to the button, so the whole tile reacts as
    // one surface. The loop has to come after the last label is created, because a label added
    // later would not be covered.
    for (QLabel* label : tile->findChildren<QLabel*>()) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The tile is as tall as its wrapped texts at the width it is given.
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The click comes long after this call has returned, so the lambda holds its own copy of the
    // text and not the reference parameter.
    const std::string value = answer.toStdString();
    connect(tile, &QPushButton::clicked, this, [this, value] {
        if (onAnswer_) onAnswer_(value);
    });
    return tile;
}

framework::Future<std::optional<std::string>> chooseDivisionScope(QWidget* context) {
    framework::DialogOptions options;
    options.maxWidth = kSheetWidth;
    options.key = QStringLiteral("auto-scope-dialog");
    return framework::showAppDialogFor<std::string>(
        context,
        [](QWidget* parent) -> QWidget* {
            // The callback must exist before the sheet it has to close, so it captures a shared
            // slot that is filled once the sheet is built. The slot is a QPointer, which turns
            // null when the sheet is destroyed.
            auto self = std::make_shared<QPointer<QWidget>>();
            auto* sheet = new DivisionScopeSheet(
                [self](std::optional<std::string> answer) {
                    // An answer that arrives after the sheet is gone is dropped.
                    if (!*self) return;
                    if (answer) {
                        framework::closeModal(*self, *answer);
                    } else {
                        framework::closeModal(*self);
                    }
                },
                parent);
            *self = sheet;
            return sheet;
        },
        options);
}

}  // namespace quillmark::freeform
