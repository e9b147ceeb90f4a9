#pragma once
// Shared labels and tiny text helpers.
//
//   sheetLabel(key)                 Bengali label of a measuring-sheet key; the key itself
//                                   when the table has none ("{n}" is left for the caller)
//   fileNameStem(fileName)          the name before its first "." ("a.b.pdf" gives "a")
//   iconButtonTooltip(text)         the tooltip of an icon button (the text itself)
//   bengaliTextSelectionLabels()    the Bengali labels of the text-selection menu
//   installTextSelectionLabels()    makes every text field's menu use them

#include <QString>

#include "framework/text_field.h"

namespace quillmark {

QString sheetLabel(const QString& key);

// `fileName` may be a whole path: only its last part counts.
QString fileNameStem(const QString& fileName);

QString iconButtonTooltip(const QString& text);

framework::TextSelectionLabels bengaliTextSelectionLabels();
void installTextSelectionLabels();

}  // namespace quillmark
