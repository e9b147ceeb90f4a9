#include "calculators/common/notice_room.h"

#include <QGridLayout>
#include <QIcon>
#include <QScrollArea>
#include <QScrollBar>

#include "shell/panels/tool_cards.h"

namespace quillmark {

NoticeRoom::NoticeRoom(NoticeBox* notice, const QStringList& texts, QWidget* parent)
    : QWidget(parent), notice_(notice) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Unseen boxes with every other text share the notice's cell: the cell is as tall as the
    // tallest of them, laid out like the notice itself.
    for (const QString& text : texts) {
        auto* measure = new NoticeBox(text, QIcon(), Qt::transparent, Qt::transparent, this);
        measure->setObjectName(QStringLiteral("notice-room-measure"));
        QSizePolicy policy = measure->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        measure->setSizePolicy(policy);
        measure->setAttribute(Qt::WA_TransparentForMouseEvents);
        measure->hide();
        grid->addWidget(measure, 0, 0, Qt::AlignTop);
    }
    QSizePolicy policy = notice_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    notice_->setSizePolicy(policy);
    notice_->setParent(this);
    grid->addWidget(notice_, 0, 0);
}

void keepRoomInView(QScrollArea* list) {
    QWidget* column = list ? list->widget() : nullptr;
    if (!column) return;
    const QScrollBar* bar = list->verticalScrollBar();
    const int inView = list->viewport()->height();
    if (bar->value() > 0) {
        column->setMinimumHeight(bar->value() + inView);
    } else if (bar->maximum() > 0) {
        // At the top: only the scroll bar's room is kept.
        column->setMinimumHeight(inView + 1);
    } else {
        column->setMinimumHeight(0);
    }
}

}  // namespace quillmark
