#pragma once
// A choice on the start page: a tile rounded by 16 and at least 58 high with a 22-pixel icon, the
// title (14, extra bold) over the subtitle (11.5), each at most two lines with an ellipsis, and an
// optional badge. The emphasised (primary) tile is filled with the accent green, with a white icon
// and title and the subtitle white at 70 %; the others take their fill, border and text colours
// from the start page's panel palette, with an accent icon. Tapping calls the handler.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <functional>

namespace quillmark::freeform {

struct StartActionTileOptions {
    QString icon;  // an icon-font glyph name ("add") or a short sign, shown at 22 pixels
    QString title;
    QString subtitle;
    QString badge;
    std::function<void()> handler;
    bool emphasised = false;
    QString key;
};

class StartActionTile : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr double kCornerRadius = 16;
    static constexpr int kMinimumHeight = 58;
    static constexpr int kIconSize = 22;

    explicit StartActionTile(StartActionTileOptions options, QWidget* parent = nullptr);

    const StartActionTileOptions& options() const { return options_; }

    // The look as painted now (the palette is read where the tile is placed).
    QColor fillColour() const;
    QColor borderColour() const;
    QColor iconColour() const;
    QColor titleColour() const;
    QColor subtitleColour() const;
    QFont iconFont() const;
    QFont titleFont() const;
    QFont subtitleFont() const;
    // The lines the title and subtitle take at the tile's current width: at most two, the last
    // one ending in an ellipsis when the text does not fit.
    QStringList titleLines() const;
    QStringList subtitleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int textWidth(int tileWidth) const;

    StartActionTileOptions options_;
};

// `text` laid out in lines of at most `width` pixels in `font`; beyond `maxLines` the last line
// kept is cut with an ellipsis. Empty text gives no lines.
QStringList elidedTextLines(const QString& text, const QFont& font, int width, int maxLines);

}  // namespace quillmark::freeform
