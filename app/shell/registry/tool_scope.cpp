#include "shell/registry/tool_scope.h"

#include <QObject>
#include <QWidget>

#include "framework/scope.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

// Withdraws `value` from the widget that gives it, when that widget still gives this one. A
// value object is a child of its widget, and Qt deletes children in the order they were made, so
// the value goes before the screens made after it: they must find nothing, not a freed value.
template <class T>
void withdrawValue(T* value) {
    QObject* holder = value->parent();
    if (holder && framework::Scope<T>::maybeOf(holder) == value) {
        framework::provide<T>(holder, nullptr);
    }
}

// Owned by the holder widget: the values live exactly as long as the scope that gives them.
struct ToolSlugHolder : QObject {
    ~ToolSlugHolder() override { withdrawValue(this); }
    std::string slug;
};
struct ToolSessionHolder : QObject {
    ~ToolSessionHolder() override { withdrawValue(this); }
    std::shared_ptr<ToolSession> session;
};

// The holder's own value object (not a scope value of a widget below it).
template <class T>
T* ownValue(QWidget* holder) {
    for (QObject* child : holder->children()) {
        if (auto* value = dynamic_cast<T*>(child)) return value;
    }
    return nullptr;
}

}  // namespace

void provideToolSlug(QWidget* holder, const std::string& slug) {
    if (!holder) return;
    auto* value = ownValue<ToolSlugHolder>(holder);
    if (!value) value = new ToolSlugHolder();
    value->setParent(holder);
    value->slug = slug;
    framework::provide<ToolSlugHolder>(holder, value);
}

std::string toolSlugOf(const QWidget* widget) {
    auto* value = framework::Scope<ToolSlugHolder>::maybeOf(widget);
    return value ? value->slug : std::string();
}

void provideToolSession(QWidget* holder, std::shared_ptr<ToolSession> session) {
    if (!holder) return;
    auto* value = ownValue<ToolSessionHolder>(holder);
    if (!value) value = new ToolSessionHolder();
    value->setParent(holder);
    value->session = std::move(session);
    framework::provide<ToolSessionHolder>(holder, value);
}

std::shared_ptr<ToolSession> hostingToolSession(const QWidget* widget) {
    auto* value = framework::Scope<ToolSessionHolder>::maybeOf(widget);
    return value ? value->session : nullptr;
}

std::string autosaveKeySuffix(const QWidget* widget) {
    const auto session = hostingToolSession(widget);
    if (!session || session->number == 0) return std::string();
    return "-tab" + std::to_string(session->number + 1);
}

}  // namespace quillmark
