#pragma once
// The symbols of the account screens: glyphs of the Material Icons font, drawn in the colour of
// their place (a neutral mark where the font is missing).

#include <QColor>
#include <QWidget>

namespace quillmark {

enum class AccountGlyph {
    mail,
    lock,
    person,
    phone,
    visibility,
    visibilityOff,
    error,
    info,
    checkCircle,
    close,
    arrowBack,
    login,
    personAdd,
    verified,
    refresh,
    supportAgent,
    deleteForever,
    warning,
    personOff,
    badge,
    computer,
    markEmailRead,
};

class AccountIcon : public QWidget {
    Q_OBJECT
  public:
    AccountIcon(AccountGlyph glyph, int size, QColor colour, QWidget* parent = nullptr);

    AccountGlyph glyph() const { return glyph_; }
    void setGlyph(AccountGlyph glyph);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AccountGlyph glyph_;
    int size_;
    QColor colour_;
};

}  // namespace quillmark
