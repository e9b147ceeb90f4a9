#pragma once
// A glyph of the Material Icons font, named by its ligature ("gavel") or given by code point,
// drawn in one colour. When the font is not installed a neutral rounded mark stands in, so a
// card never shows an empty box.

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillmark {

// The family of the installed Material Icons font; empty when it is missing.
QString settingsIconFamily();

class SettingsGlyph : public QWidget {
    Q_OBJECT
  public:
    // `name` is the glyph's ligature name; a non-zero `codePoint` takes precedence.
    SettingsGlyph(const QString& name, int size, const QColor& colour, QWidget* parent = nullptr,
                  char32_t codePoint = 0);

    QString glyphName() const { return name_; }
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    char32_t codePoint_;
    int size_;
    QColor colour_;
};

}  // namespace quillmark
