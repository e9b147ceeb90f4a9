#pragma once
// Scopes: an object provided at a widget is found by every widget below it.
//
// provide<T>(widget, object) places the object; Scope<T>::of(widget) walks from the widget up its
// parents and answers the nearest one. The provider does not own the object.

#include <stdexcept>
#include <string>
#include <typeinfo>

class QObject;

namespace quillmark::framework {

namespace detail {
void setScopeSlot(QObject* holder, const char* typeKey, void* object);
void* findScopeSlot(const QObject* from, const char* typeKey);
}  // namespace detail

template <class T>
struct Scope {
    // The nearest object of type T provided at `from` or above it, or null.
    static T* maybeOf(const QObject* from) {
        return static_cast<T*>(detail::findScopeSlot(from, typeid(T).name()));
    }
    // As maybeOf, but a missing provider is a programming error.
    static T& of(const QObject* from) {
        T* found = maybeOf(from);
        if (!found)
            throw std::logic_error(std::string("no provider above for ") + typeid(T).name());
        return *found;
    }
};

// Provides `object` (may be null to withdraw it) to `holder` and everything below it.
template <class T>
void provide(QObject* holder, T* object) {
    detail::setScopeSlot(holder, typeid(T).name(), static_cast<void*>(object));
}

}  // namespace quillmark::framework
