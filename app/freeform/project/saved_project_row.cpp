#include "freeform/project/saved_project_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmark::freeform {
namespace {

QToolButton* rowButton(QWidget* parent, const QString& key, const QString& label,
                       const std::function<void()>& action) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setText(label);
    button->setToolTip(label);
    QObject::connect(button, &QToolButton::clicked, parent, [action] {
        if (action) action();
    });
    return button;
}

}  // namespace

QString SavedProjectRow::detailText(const SavedProject& project) {
    return QString::fromStdString(projectDateLabel(project.savedAt)) +
           QStringLiteral(" · Drawing only");
}

SavedProjectRow::SavedProjectRow(const SavedProject& project, SavedProjectRowActions actions,
                                 QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("project-row-") + QString::fromStdString(project.name));
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::PointingHandCursor);
    // The name and time above, the four buttons on a line of their own below: side by side
    // they made the row wider than the project sheet, which then scrolled sideways.
    auto* column = new QVBoxLayout(this);
    auto* name = new QLabel(QString::fromStdString(project.name), this);
    name->setObjectName(QStringLiteral("project-row-name"));
    name->setWordWrap(true);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    auto* detail = new QLabel(detailText(project), this);
    detail->setObjectName(QStringLiteral("project-row-detail"));
    detail->setWordWrap(true);
    column->addWidget(name);
    column->addWidget(detail);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->addWidget(rowButton(this, "project-open", "Project খুলুন", actions_.onOpen));
    row->addWidget(rowButton(this, "project-rename", "নাম পরিবর্তন", actions_.onRename));
    row->addWidget(rowButton(this, "project-export", "Project download", actions_.onExport));
    QToolButton* remove = rowButton(this, "project-delete", "Project মুছুন", actions_.onDelete);
    remove->setStyleSheet(QStringLiteral("color: #dc2626;"));
    row->addWidget(remove);
    row->addStretch(1);
    column->addLayout(row);
}

void SavedProjectRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        actions_.onOpen) {
        actions_.onOpen();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

}  // namespace quillmark::freeform
