#include "storage/handoffs/print_desk_pick.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark {

namespace {

QString iconGlyph(PrintDeskPickIcon icon) {
    return icon == PrintDeskPickIcon::split ? QStringLiteral("\u2702") : QStringLiteral("\u2728");
}

QString itemGlyph(const PrintDeskPickItem& item) {
    if (item.isLine) return QStringLiteral("\u2571");
    if (item.isCircle) return QStringLiteral("\u25EF");
    return QStringLiteral("\u2B20");
}

QPushButton* chip(const QString& text, const QString& key, const PrintDeskPickPalette& palette,
                  QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    framework::setKey(button, key);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px "
                       "solid %3; border-radius: 14px; padding: 4px 12px; }")
            .arg(palette.entry.name(), palette.text.name(), palette.border.name()));
    return button;
}

}  // namespace

std::set<std::string> initialPickSelection(const std::vector<PrintDeskPickItem>& items,
                                           bool selectAllFallback) {
    std::set<std::string> selection;
    for (const PrintDeskPickItem& item : items) {
        if (item.preselected) selection.insert(item.id);
    }
    if (selection.empty() && selectAllFallback) {
        for (const PrintDeskPickItem& item : items) selection.insert(item.id);
    }
    return selection;
}

PrintDeskPickSheet::PrintDeskPickSheet(std::vector<PrintDeskPickItem> items,
                                       PrintDeskPickOptions options,
                                       std::shared_ptr<PrintDeskPickChoice> choice, QWidget* parent)
    : QWidget(parent),
      items_(std::move(items)),
      options_(std::move(options)),
      choice_(std::move(choice)) {
    framework::setKey(this, QStringLiteral("print-desk-pick-sheet"));
    const PrintDeskPickPalette& palette = options_.palette;
    for (const PrintDeskPickItem& item : items_) {
        if (item.isLine) {
            ++lines_;
        } else {
            ++plots_;
        }
    }
    setAutoFillBackground(true);
    QPalette own = this->palette();
    own.setColor(QPalette::Window, palette.sheet);
    setPalette(own);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    auto* head = new QHBoxLayout();
    auto* icon = new QLabel(iconGlyph(options_.icon), this);
    icon->setStyleSheet(
        QStringLiteral("color: %1; font-size: 22px;").arg(palette.darkAccent.name()));
    head->addWidget(icon);
    auto* title = new QLabel(options_.title, this);
    framework::setKey(title, QStringLiteral("print-desk-pick-title"));
    title->setStyleSheet(
        QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(palette.text.name()));
    title->setWordWrap(true);
    head->addWidget(title, 1);
    layout->addLayout(head);

    auto* message = new QLabel(options_.message, this);
    framework::setKey(message, QStringLiteral("print-desk-pick-message"));
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(palette.muted.name()));
    layout->addWidget(message);

    auto* chips = new QHBoxLayout();
    QPushButton* all =
        chip(QStringLiteral("সব"), QStringLiteral("print-desk-pick-all"), palette, this);
    connect(all, &QPushButton::clicked, this, [this] { selectWhere(false, true); });
    chips->addWidget(all);
    if (plots_ > 0 && lines_ > 0) {
        QPushButton* onlyPlots =
            chip(QStringLiteral("শুধু প্লট"), QStringLiteral("print-desk-pick-plots"), palette, this);
        connect(onlyPlots, &QPushButton::clicked, this, [this] { selectWhere(true, false); });
        chips->addWidget(onlyPlots);
    }
    QPushButton* none =
        chip(QStringLiteral("কোনোটাই না"), QStringLiteral("print-desk-pick-none"), palette, this);
    connect(none, &QPushButton::clicked, this, [this] { selectWhere(false, false); });
    chips->addWidget(none);
    chips->addStretch(1);
    layout->addLayout(chips);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(6);
    for (const PrintDeskPickItem& item : items_) {
        auto* frame = new QFrame(list);
        framework::setKey(frame, QString::fromStdString("print-desk-pick-entry-" + item.id));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(10, 8, 10, 8);
        auto* glyph = new QLabel(itemGlyph(item), frame);
        glyph->setStyleSheet(
            QStringLiteral("color: %1; font-size: 18px;").arg(palette.darkAccent.name()));
        row->addWidget(glyph);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* box = new QCheckBox(item.label, frame);
        framework::setKey(box, QString::fromStdString("print-desk-pick-item-" + item.id));
        box->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(palette.text.name()));
        texts->addWidget(box);
        if (!item.detail.isEmpty()) {
            auto* detail = new QLabel(item.detail, frame);
            framework::setKey(detail, QString::fromStdString("print-desk-pick-detail-" + item.id));
            detail->setStyleSheet(
                QStringLiteral("color: %1; font-size: 12px;").arg(palette.muted.name()));
            texts->addWidget(detail);
        }
        row->addLayout(texts, 1);
        listLayout->addWidget(frame);
        const std::string id = item.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setTicked(id, on); });
        rows_.push_back(Row{item.id, box, frame});
    }
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"), this);
    framework::setKey(cancel, QStringLiteral("print-desk-pick-cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { framework::closeModal(this); });
    buttons->addWidget(cancel);
    send_ = new QPushButton(this);
    framework::setKey(send_, QStringLiteral("print-desk-pick-send"));
    send_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: "
                       "10px; padding: 8px 16px; font-weight: 700; } "
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(palette.accent.name(), palette.border.name(), palette.muted.name()));
    connect(send_, &QPushButton::clicked, this, [this] {
        if (choice_->selection.empty()) return;
        choice_->confirmed = true;
        framework::closeModal(this);
    });
    buttons->addWidget(send_, 1);
    layout->addLayout(buttons);
    refresh();
}

void PrintDeskPickSheet::setTicked(const std::string& id, bool ticked) {
    if (ticked) {
        choice_->selection.insert(id);
    } else {
        choice_->selection.erase(id);
    }
    refresh();
}

void PrintDeskPickSheet::selectWhere(bool onlyPlots, bool all) {
    choice_->selection.clear();
    for (const PrintDeskPickItem& item : items_) {
        if (all || (onlyPlots && !item.isLine)) choice_->selection.insert(item.id);
    }
    refresh();
}

void PrintDeskPickSheet::refresh() {
    const PrintDeskPickPalette& palette = options_.palette;
    for (const Row& row : rows_) {
        const bool ticked = choice_->selection.contains(row.id);
        if (row.box->isChecked() != ticked) {
            const QSignalBlocker quiet(row.box);
            row.box->setChecked(ticked);
        }
        row.frame->setStyleSheet(
            QStringLiteral(
                "QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 12px; }")
                .arg(row.frame->objectName(), palette.entry.name(), ticked ? "2" : "1",
                     (ticked ? palette.accent : palette.border).name()));
    }
    const auto count = static_cast<qsizetype>(choice_->selection.size());
    send_->setEnabled(count > 0);
    send_->setText(count > 0 ? formatBengaliDigits(QString::number(count)) + QStringLiteral("টি ") +
                                   options_.confirmLabel
                             : QStringLiteral("অন্তত ১টি বাছুন"));
}

framework::Future<std::optional<std::set<std::string>>> choosePrintDeskItems(
    QWidget* context, std::vector<PrintDeskPickItem> items, PrintDeskPickOptions options) {
    using Answer = std::optional<std::set<std::string>>;
    if (items.size() <= 1) {
        std::set<std::string> every;
        for (const PrintDeskPickItem& item : items) every.insert(item.id);
        return framework::readyFuture<Answer>(Answer(std::move(every)));
    }
    auto choice = std::make_shared<PrintDeskPickChoice>();
    choice->selection = initialPickSelection(items, options.selectAllFallback);

    framework::BottomSheetOptions sheet;
    sheet.maxWidth = 640;
    sheet.topRadius = 18;
    sheet.background = options.palette.sheet;
    sheet.fullHeight = true;
    sheet.key = QStringLiteral("print-desk-pick");
    const QWidget* window = context ? context->window() : nullptr;
    const int maxHeight = window ? static_cast<int>(window->height() * 0.85) : QWIDGETSIZE_MAX;
    auto builder = [items = std::move(items), options = std::move(options), choice,
                    maxHeight](QWidget* parent) -> QWidget* {
        auto* content = new PrintDeskPickSheet(items, options, choice, parent);
        content->setMaximumHeight(std::max(1, maxHeight));
        return content;
    };
    return framework::showAppBottomSheet(context, std::move(builder), std::move(sheet))
        .then([choice](const std::any&) -> Answer {
            if (!choice->confirmed) return std::nullopt;
            return choice->selection;
        });
}

}  // namespace quillmark
