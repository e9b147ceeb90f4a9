#pragma once
// The few line glyphs the launcher's dialogs and pages draw themselves.

#include <QColor>
#include <QWidget>

namespace quillmark {

enum class LauncherGlyph {
    wrench,
    visibilityOff,
    errorCircle,
    systemUpdate,
    checkCircle,
    folderOpen
};

// A square widget that draws one glyph in one colour.
class LauncherGlyphView : public QWidget {
  public:
    LauncherGlyphView(LauncherGlyph glyph, int side, QColor colour, QWidget* parent = nullptr);
    LauncherGlyph glyph() const { return glyph_; }
    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return {side_, side_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    LauncherGlyph glyph_;
    int side_;
    QColor colour_;
};

}  // namespace quillmark
