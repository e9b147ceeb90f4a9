#pragma once
// A choice on the start page: at least 58 high, an icon, the title (bold, at most two lines) and
// the subtitle (at most two lines), an optional badge; the emphasised tile is filled with the
// accent colour and white text. Tapping calls the handler.

#include <QAbstractButton>
#include <functional>

namespace quillmark::freeform {

struct StartActionTileOptions {
    QString icon;  // a short glyph shown at 22 points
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
    explicit StartActionTile(StartActionTileOptions options, QWidget* parent = nullptr);

    const StartActionTileOptions& options() const { return options_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    StartActionTileOptions options_;
};

}  // namespace quillmark::freeform
