#include "framework/scope.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

namespace quillmark::framework::detail {

namespace {
QByteArray propertyName(const char* typeKey) {
    return QByteArray("_qm_scope:") + typeKey;
}
}  // namespace

void setScopeSlot(QObject* holder, const char* typeKey, void* object) {
    if (!holder) return;
    const QByteArray name = propertyName(typeKey);
    if (object) {
        holder->setProperty(name.constData(),
                            QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    } else {
        holder->setProperty(name.constData(), QVariant());
    }
}

void* findScopeSlot(const QObject* from, const char* typeKey) {
    const QByteArray name = propertyName(typeKey);
    for (const QObject* o = from; o; o = o->parent()) {
        const QVariant v = o->property(name.constData());
        if (v.isValid()) return reinterpret_cast<void*>(v.value<quintptr>());
    }
    return nullptr;
}

}  // namespace quillmark::framework::detail
