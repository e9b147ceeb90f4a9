#include "framework/popup_menu.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/theme.h"

namespace quillmark::framework {

QRect placeMenu(const QRect& anchor, const QSize& menu, const QRect& area, int margin) {
    const int width = std::min(menu.width(), std::max(0, area.width() - 2 * margin));
    const int height = std::min(menu.height(), std::max(0, area.height() - 2 * margin));
    const int left = area.left() + margin;
    const int right = area.right() + 1 - margin - width;
    int x = std::clamp(anchor.left(), left, std::max(left, right));
    const int top = area.top() + margin;
    const int bottom = area.bottom() + 1 - margin - height;
    int y = anchor.bottom() + 1;
    if (y > bottom) {
        const int above = anchor.top() - height;
        y = above >= top ? above : bottom;
    }
    y = std::clamp(y, top, std::max(top, bottom));
    return QRect(x, y, width, height);
}

namespace {

// The list of a menu: arrows move between entries, Return or Space chooses.
class MenuList : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Down:
                focusNextPrevChild(true);
                return;
            case Qt::Key_Up:
                focusNextPrevChild(false);
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                    button->click();
                    return;
                }
                break;
            default:
                break;
        }
        QWidget::keyPressEvent(event);
    }
};

class MenuRoute : public ModalRoute {
  public:
    MenuRoute(QRect anchor, std::vector<MenuEntry> entries, AnchoredMenuOptions options,
              const ThemeData& theme)
        : ModalRoute(RouteSettings{}, QColor(0, 0, 0, 0), true, std::chrono::milliseconds(120),
                     Curves::easeOut),
          anchor_(anchor),
          entries_(std::move(entries)),
          options_(std::move(options)),
          theme_(theme) {}

  protected:
    QWidget* buildContent(QWidget* parent) override {
        auto* list = new MenuList();
        auto* layout = new QVBoxLayout(list);
        layout->setContentsMargins(0, 8, 0, 8);
        layout->setSpacing(0);
        for (const MenuEntry& entry : entries_) {
            auto* row = new QPushButton(entry.label, list);
            row->setFlat(true);
            row->setEnabled(entry.enabled);
            row->setFocusPolicy(Qt::StrongFocus);
            row->setMinimumHeight(40);
            row->setStyleSheet(QStringLiteral("text-align: left; padding: 0 16px;"));
            if (!entry.key.isEmpty()) setKey(row, entry.key);
            const QString value = entry.value;
            QObject::connect(row, &QPushButton::clicked, row,
                             [row, value] { closeModal(row, std::any(value)); });
            layout->addWidget(row);
        }
        auto* surface =
            new ModalSurface(list, theme_.palette.cardSurface, 12, false, QMargins(), parent);
        if (!options_.key.isEmpty()) setKey(surface, options_.key);
        return surface;
    }

    QRect contentGeometry(const QRect& area, QWidget* content) const override {
        const int width =
            std::clamp(content->sizeHint().width(), options_.minWidth, options_.maxWidth);
        const int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                        : content->sizeHint().height();
        return placeMenu(anchor_, QSize(width, height), area);
    }

  private:
    QRect anchor_;
    std::vector<MenuEntry> entries_;
    AnchoredMenuOptions options_;
    ThemeData theme_;
};

}  // namespace

Future<std::optional<QString>> showAnchoredMenu(QWidget* anchor, std::vector<MenuEntry> entries,
                                                AnchoredMenuOptions options) {
    Navigator* nav = modalNavigatorFor(anchor, options.useRootNavigator);
    if (!nav) {
        return Future<std::optional<QString>>::failed(
            std::make_exception_ptr(std::logic_error("no navigator above the menu's anchor")));
    }
    const QRect anchorRect(anchor->mapTo(nav, QPoint(0, 0)), anchor->size());
    auto route = std::make_shared<MenuRoute>(anchorRect, std::move(entries), std::move(options),
                                             themeOf(anchor));
    return nav->push(route).then([](const std::any& answer) -> std::optional<QString> {
        if (const QString* v = std::any_cast<QString>(&answer)) return *v;
        return std::nullopt;
    });
}

}  // namespace quillmark::framework
