/*
 * Stacks a name label over a row with the text field in one plain widget, and hands the field back
 * separately so the caller can reach its text.
 */
#include "primer_measure/cadedit/cad_edit_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/text_field.h"

namespace quillmark::primer {

QWidget* labelledField(const QString& name, const QString& prefix, const QString& suffix,
                       const QString& key, const QString& text, framework::TextField** made) {
    // Made without a parent, so the caller owns the box until it is placed in a layout or dialog.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new QLabel(name));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix));
    auto* field = new framework::TextField;
    field->setText(text);
    framework::setKey(field, key);
    row->addWidget(field, 1);
    if (!suffix.isEmpty()) row->addWidget(new QLabel(suffix));
    // Only here do the row's widgets become children of the box and share its lifetime.
    column->addLayout(row);
    *made = field;
    return box;
}

}  // namespace quillmark::primer
