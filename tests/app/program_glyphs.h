#pragma once
// What the program's window shows as a user reads it, and the characters of it that no font of
// the program draws (they come out as the missing-glyph box).
#include <QGlyphRun>
#include <QLabel>
#include <QProgressBar>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {

// The text a label or button shows, rich text read as the user sees it.
inline QString shownText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->textFormat() == Qt::PlainText) return label->text();
        return Qt::mightBeRichText(label->text())
                   ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                   : label->text();
    }
    // A bar whose percentage is not drawn shows no text.
    if (auto* bar = qobject_cast<QProgressBar*>(widget); bar && !bar->isTextVisible()) return {};
    // Buttons and the program's own painted texts carry a text property.
    return widget->property("text").toString();
}

// Whether `font`, with its fallbacks, draws the one code point `c` as the missing-glyph box:
// shaped as Qt draws it, a glyph index of 0 is the font's own box.
inline bool drawsAsBox(const QString& c, const QFont& font) {
    QTextLayout layout(c, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0u)) return true;
    }
    return false;
}

// The characters of `text` that `font` draws as the missing-glyph box.
inline QString boxedCharacters(const QString& text, const QFont& font) {
    QString boxed;
    for (const char32_t code : text.toUcs4()) {
        const QString c = QString::fromUcs4(&code, 1);
        // White space, joiners and variation selectors have no glyph of their own.
        if (c.at(0).isSpace() || QChar::category(code) == QChar::Other_Format ||
            (code >= 0xFE00 && code <= 0xFE0F)) {
            continue;
        }
        if (!boxed.contains(c) && drawsAsBox(c, font)) boxed += c;
    }
    return boxed;
}

// Every shown text in the window that draws a missing-glyph box, as "key: characters".
inline QStringList boxedTexts() {
    QStringList found;
    for (QWidget* widget : programView()->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        const QString text = shownText(widget);
        if (text.trimmed().isEmpty()) continue;
        const QString boxed = boxedCharacters(text, widget->font());
        if (!boxed.isEmpty()) {
            QWidget* keyed = widget;
            while (keyed && keyed->objectName().isEmpty()) keyed = keyed->parentWidget();
            found << (keyed ? keyed->objectName() : QStringLiteral("?")) + ": " + boxed + " in \"" +
                         text.left(40) + "\"";
        }
    }
    return found;
}

}  // namespace quillmark::program_test
