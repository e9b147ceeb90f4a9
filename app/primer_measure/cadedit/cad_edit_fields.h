#pragma once
// The small pieces the CAD edit dialogs share.

#include <QString>
#include <QWidget>

namespace quillmark::framework {
class TextField;
}

namespace quillmark::primer {

// A labelled one-line field: the name above, then an optional prefix, the field (keyed `key`,
// holding `text`, handed back through `made`) and an optional suffix.
QWidget* labelledField(const QString& name, const QString& prefix, const QString& suffix,
                       const QString& key, const QString& text, framework::TextField** made);

}  // namespace quillmark::primer
