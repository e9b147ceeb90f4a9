#pragma once
// The symbols of the community screens: glyphs of the Material Icons font by name (a neutral
// mark where the font is missing), drawn in the colour of their place.

#include <QColor>
#include <QWidget>

class QAbstractButton;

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
    category,
    pdf,
    file,
    clock,
    done,
    doneAll,
    error,
    info,
    bell,
    person,
    place,
    chevronRight,
    institution,
    map,
    city,
    work,
    expandMore,
    search,
    close,
    clearAll,
    radioOn,
    radioOff,
    reset,
    arrowForward,
    rateReview,
    starOutline,
    badge,
    check,
    verifiedUser,
    arrowBack,
};

// The font glyph's name ("forum", "cloud_off", ...).
const char* communityGlyphName(CommunityGlyph glyph);

// Shows the glyph as the button's icon of `size` pixels in `colour`; the button carries the
// glyph's name as its "glyph" property, as a CommunityIcon does.
void setGlyphIcon(QAbstractButton* button, CommunityGlyph glyph, const QColor& colour, int size);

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
