#pragma once
// The chip of the editor's bottom panels: an optional 17 px icon and a 13 px bold one-line label
// on a light grey chip, or on dark green with a white label and icon when highlighted; the
// colours glide over 200 ms when the highlight changes (at once when motion is off).

#include <QPushButton>
#include <functional>
#include <memory>

namespace quillmark::sketch {

class SketchChipButton : public QPushButton {
    Q_OBJECT
  public:
    SketchChipButton(const QString& label, std::function<void()> action, const QString& key = {},
                     bool highlighted = false, QWidget* parent = nullptr);
    ~SketchChipButton() override;

    bool highlighted() const { return highlighted_; }
    // Shows the icon font's glyph `name` before the label, in the label's colour.
    void setIconName(const char* name);
    void setHighlighted(bool highlighted);
    // The chip's fill now (the animated value while a change runs).
    QColor fill() const;

    static QColor fillFor(bool highlighted);
    static QColor labelFor(bool highlighted);

    // Sized for the whole label; a narrower chip cuts it with an ellipsis.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyColours();
    void elide();

    struct Colours;
    std::unique_ptr<Colours> colours_;
    QString label_;
    const char* iconName_ = nullptr;
    bool highlighted_ = false;
};

}  // namespace quillmark::sketch
