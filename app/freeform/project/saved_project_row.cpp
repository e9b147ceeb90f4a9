/*
 * Lays out one saved project as a card with a tappable text block and four icon buttons, and
 * paints the card behind them. The row keeps no project state: the name and saving time are turned
 * into labels and object names in the constructor, so a renamed project needs a new row. Taps are
 * passed on through copies of the callbacks in the actions struct, where the block and the open
 * button share onOpen.
 */
#include "freeform/project/saved_project_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines_label.h"

namespace quillmark::freeform {
namespace {

// The same grey is written as #4A5A70 in the detail line's style sheet, so a change of shade has
// to be made in both places.
const QColor kActionGrey{0x4A, 0x5A, 0x70};
const QColor kDeleteRed{0xDC, 0x26, 0x26};
constexpr int kIconSize = 20;

// One of the row's four icon buttons, keyed by its action and the project's name.
QToolButton* rowButton(QWidget* parent, const QString& key, const char* glyph, const QColor& colour,
                       const QString& tooltip, const std::function<void()>& action) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setIcon(namedFontIcon(glyph, colour, kIconSize));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    // The callback is captured by value, so the button does not depend on the caller's reference.
    // An empty one makes the tap do nothing, where calling it would throw std::bad_function_call.
    QObject::connect(button, &QToolButton::clicked, parent, [action] {
        if (action) action();
    });
    return button;
}

// The block of the name and the saving time: a tap on it opens the project.
class OpenBlock : public QWidget {
  public:
    OpenBlock(std::function<void()> onOpen, QWidget* parent)
        : QWidget(parent), onOpen_(std::move(onOpen)) {
        setObjectName(QStringLiteral("project-row-open"));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Opens on release, not on press, and only while the pointer is still inside, so dragging off
    // the block cancels the tap. Other buttons, a release outside and an empty callback go to the
    // base handler.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onOpen_) {
            onOpen_();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

  private:
    std::function<void()> onOpen_;
};

}  // namespace

QString SavedProjectRow::detailText(const SavedProject& project) {
    return QString::fromStdString(projectDateLabel(project.savedAt)) +
           QStringLiteral(" · Drawing only");
}

SavedProjectRow::SavedProjectRow(const SavedProject& project, SavedProjectRowActions actions,
                                 QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)) {
    // The constructor's argument has been moved from by now; everything below has to read the
    // callbacks from actions_.
    const QString projectName = QString::fromStdString(project.name);
    setObjectName(QStringLiteral("project-row-") + projectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 6, 8);
    row->setSpacing(2);

    auto* block = new OpenBlock(actions_.onOpen, this);
    auto* texts = new QVBoxLayout(block);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    // A long name keeps to two lines, the second cut with an ellipsis; the tooltip has it whole.
    auto* name = new kit::ElidedLinesLabel(projectName, 2, block);
    name->setObjectName(QStringLiteral("project-row-name"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* detail = new QLabel(detailText(project), block);
    detail->setObjectName(QStringLiteral("project-row-detail"));
    detail->setWordWrap(true);
    detail->setStyleSheet(QStringLiteral("color: #4A5A70;"));
    texts->addWidget(name);
    texts->addWidget(detail);
    // The stretch of 1 gives the text block all spare width, while the buttons keep their fixed 34
    // pixels.
    row->addWidget(block, 1);

    // For a project named "Plot A" the open button's key becomes "project-open-Plot A". Two rows
    // with the same project name would share their keys.
    const QString suffix = QStringLiteral("-") + projectName;
    row->addWidget(rowButton(this, QStringLiteral("project-open") + suffix, "folder_open",
                             kActionGrey, QStringLiteral("Project খুলুন"), actions_.onOpen));
    row->addWidget(rowButton(this, QStringLiteral("project-rename") + suffix, "edit", kActionGrey,
                             QStringLiteral("নাম পরিবর্তন"), actions_.onRename));
    row->addWidget(rowButton(this, QStringLiteral("project-export") + suffix, "upload_file",
                             kActionGrey, QStringLiteral("Project download"), actions_.onExport));
    row->addWidget(rowButton(this, QStringLiteral("project-delete") + suffix, "delete", kDeleteRed,
                             QStringLiteral("Project মুছুন"), actions_.onDelete));
}

void SavedProjectRow::paintEvent(QPaintEvent*) {
    // A white card with a light grey border.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xE0, 0xE3, 0xDE), 1));
    painter.setBrush(Qt::white);
    // The half-pixel inset puts the one-pixel pen on pixel centres, which keeps the straight edges
    // sharp and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

}  // namespace quillmark::freeform
