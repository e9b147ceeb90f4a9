#pragma once
// The symbols of the community screens: glyphs of the Material Icons font by name (a neutral
// mark where the font is missing), drawn in the colour of their place.

#include <QColor>
#include <QWidget>

namespace quillmark {

enum class CommunityGlyph {
    forum,
    lock,
    cloudOff,
    refresh,
    checkCircle,
    cancel,
    hourglass,
    shield,
    verified,
    personSearch,
    wavingHand,
    attach,
    send,
    chat,
    copy,
    editNote,
    assignment,
    pdf,
    file,
    clock,
    done,
    doneAll,
    error,
    info,
    bell,
    person,
};

// The font glyph's name ("forum", "cloud_off", ...).
const char* communityGlyphName(CommunityGlyph glyph);

class CommunityIcon : public QWidget {
    Q_OBJECT
  public:
    CommunityIcon(CommunityGlyph glyph, int size, QColor colour, QWidget* parent = nullptr);
    CommunityGlyph glyph() const { return glyph_; }
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CommunityGlyph glyph_;
    int size_;
    QColor colour_;
};

}  // namespace quillmark
