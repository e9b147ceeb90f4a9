#pragma once
// Control keys: every keyed control carries its key as objectName, so code and tests find
// controls by the names the screens give them.

#include <QList>
#include <QObject>
#include <QString>

namespace quillmark::framework {

inline void setKey(QObject* object, const QString& key) {
    if (object) object->setObjectName(key);
}

inline QString keyOf(const QObject* object) {
    return object ? object->objectName() : QString();
}

// The first object of type T with the key at `root` or below it (depth first), or null.
template <class T = QObject>
T* findByKey(QObject* root, const QString& key) {
    if (!root) return nullptr;
    if (root->objectName() == key) {
        if (T* self = qobject_cast<T*>(root)) return self;
    }
    return root->findChild<T*>(key, Qt::FindChildrenRecursively);
}

// Every object of type T with the key at or below `root`.
template <class T = QObject>
QList<T*> findAllByKey(QObject* root, const QString& key) {
    QList<T*> found;
    if (!root) return found;
    if (root->objectName() == key) {
        if (T* self = qobject_cast<T*>(root)) found.append(self);
    }
    found.append(root->findChildren<T*>(key, Qt::FindChildrenRecursively));
    return found;
}

}  // namespace quillmark::framework
