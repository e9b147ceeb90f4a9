/*
 * Answers Qt's accessibility queries for widgets that carry a kind number in a dynamic property,
 * and leaves other widgets to Qt. The mark functions set the property and install one factory;
 * when Qt asks for an interface, the factory reads the property and builds an ExplicitNode of that
 * kind. The node stores no tree: parent and children are worked out from the live widgets on each
 * query. Its kind, though, is fixed when it is built, so changing the mark afterwards does not
 * alter an existing node.
 */
#include "shell/tabs/accessible_nodes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <algorithm>
#include <mutex>

namespace quillmark {

namespace {

constexpr const char* kNodeProperty = "qmAccessibleNode";
constexpr int kContainer = 1;
constexpr int kItem = 2;
constexpr int kText = 3;
constexpr int kLayer = 4;
constexpr const char* kInertProperty = "qmAccessibleInert";

// The press action of an item that is not a button.
class AccessiblePress : public QObject {
  public:
    AccessiblePress(QObject* parent, std::function<void()> press)
        : QObject(parent), press_(std::move(press)) {}
    void press() const {
        if (press_) press_();
    }

  private:
    std::function<void()> press_;
};

AccessiblePress* pressOf(const QWidget* widget) {
    for (QObject* child : widget->children()) {
        // dynamic_cast, since the class declares no Q_OBJECT for qobject_cast to work with. The
        // first match wins.
        if (auto* press = dynamic_cast<AccessiblePress*>(child)) return press;
    }
    return nullptr;
}

int nodeKind(const QObject* object) {
    // An unset property converts to 0, so 0 means unmarked and the kinds start at 1.
    return object ? object->property(kNodeProperty).toInt() : 0;
}

// The nearest container or item above `widget`, or null. Layers keep Qt's own tree below them,
// so they are not owners of explicit children.
QWidget* markedAncestor(const QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const int kind = nodeKind(up);
        if (kind == kContainer || kind == kItem) return up;
    }
    return nullptr;
}

// The shown items whose nearest marked node is `owner`, top to bottom then left to right.
QList<QWidget*> explicitChildren(QWidget* owner) {
    QList<QWidget*> out;
    for (QWidget* child : owner->findChildren<QWidget*>()) {
        const int kind = nodeKind(child);
        // isHidden() reads the widget's own flag, so an item that is invisible only because an
        // ancestor is hidden still counts.
        if ((kind != kItem && kind != kText) || child->isHidden()) continue;
        // findChildren() walks the whole subtree, so a tab's close button also turns up when the
        // strip asks. Its nearest mark is the tab, so it is listed there and not here.
        if (markedAncestor(child) == owner) out.push_back(child);
    }
    // Items may have different parents, so positions are compared in the owner's coordinates.
    // Items at (40, 4), (8, 4) and (0, 60) come out as (8, 4), (40, 4), (0, 60).
    std::stable_sort(out.begin(), out.end(), [owner](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(owner, QPoint(0, 0));
        const QPoint pb = b->mapTo(owner, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return out;
}

class ExplicitNode : public QAccessibleWidget {
  public:
    ExplicitNode(QWidget* widget, int kind)
        : QAccessibleWidget(widget, kind == kContainer ? QAccessible::Grouping
                                    : kind == kText    ? QAccessible::StaticText
                                    : kind == kLayer   ? QAccessible::Client
                                                       : QAccessible::Button),
          container_(kind == kContainer),
          layer_(kind == kLayer) {}

    int childCount() const override {
        if (layer_) return inert() ? 0 : QAccessibleWidget::childCount();
        // childCount(), child() and indexOfChild() use the same sorted list, so their indexes
        // agree as long as the widgets stay as they are between calls.
        return static_cast<int>(explicitChildren(widget()).size());
    }

    QAccessibleInterface* child(int index) const override {
        if (layer_) return inert() ? nullptr : QAccessibleWidget::child(index);
        const QList<QWidget*> children = explicitChildren(widget());
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (layer_) return inert() ? -1 : QAccessibleWidget::indexOfChild(child);
        if (!child) return -1;
        return static_cast<int>(explicitChildren(widget()).indexOf(child->object()));
    }

    QAccessibleInterface* parent() const override {
        // Mirrors explicitChildren(): an item several plain widgets deep names its marked owner as
        // parent, so walking up matches walking down. With no mark above, Qt's parent is used.
        if (!container_ && !layer_) {
            if (QWidget* owner = markedAncestor(widget())) {
                return QAccessible::queryAccessibleInterface(owner);
            }
        }
        return QAccessibleWidget::parent();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (layer_ && inert()) {
            state.invisible = true;
            state.focusable = false;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
            state.checkable = button->isCheckable();
            state.checked = button->isCheckable() && button->isChecked();
            state.selected = state.checked;
            state.pressed = button->isDown();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && pressable()) {
            // click() ignores a disabled button by itself, but a stored press has no such test, so
            // it is made here for both.
            if (!widget()->isEnabled()) return;
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
                button->click();
            } else if (AccessiblePress* press = pressOf(widget())) {
                press->press();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    bool inert() const { return widget()->property(kInertProperty).toBool(); }

    bool pressable() const {
        return !container_ && role() == QAccessible::Button &&
               (qobject_cast<QAbstractButton*>(widget()) || pressOf(widget()));
    }

    bool container_;
    bool layer_;
};

// Null tells Qt to go on to its other factories, which is how unmarked widgets keep their usual
// interfaces.
QAccessibleInterface* explicitNodeFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    switch (nodeKind(widget)) {
        case kContainer:
        case kItem:
        case kText:
        case kLayer:
            return new ExplicitNode(widget, nodeKind(widget));
        default:
            return nullptr;
    }
}

void installFactoryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(explicitNodeFactory); });
}

}  // namespace

void markAccessibleContainer(QWidget* widget, const QString& name) {
    installFactoryOnce();
    widget->setProperty(kNodeProperty, kContainer);
    widget->setAccessibleName(name);
}

void markAccessibleItem(QWidget* button, std::function<void()> press) {
    installFactoryOnce();
    button->setProperty(kNodeProperty, kItem);
    // The widget owns the press object as a child, which is where pressOf() finds it and why it is
    // deleted with the widget.
    if (press) new AccessiblePress(button, std::move(press));
}

void markAccessibleText(QWidget* widget) {
    installFactoryOnce();
    widget->setProperty(kNodeProperty, kText);
}

void markAccessibleLayer(QWidget* widget) {
    installFactoryOnce();
    widget->setProperty(kNodeProperty, kLayer);
}

void setAccessibleInert(QWidget* layer, bool inert) {
    // An unset property reads as false, so a first call with false, like a repeated call, sends no
    // event.
    if (layer->property(kInertProperty).toBool() == inert) return;
    layer->setProperty(kInertProperty, inert);
    QAccessible::State changed;
    // The flags of this event name the states that changed, not their new values, so invisible is
    // set in both directions.
    changed.invisible = true;
    QAccessibleStateChangeEvent event(layer, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace quillmark
