#pragma once
// One button of the Freeform step header: an icon (21 px) and, when given, a bold label beside
// it, both in the button's colour, inside a rounded press area with a tooltip.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <functional>

namespace quillmark::freeform {

inline const QColor kHeaderActionDefaultColour(0x4A, 0x5A, 0x70);

struct HeaderActionButtonSpec {
    QString key;
    QString tooltip;
    QString icon;   // a glyph name of frame_glyphs.h; empty: no icon
    QString label;  // empty: the icon stands alone
    QColor colour = kHeaderActionDefaultColour;
    bool enabled = true;
    std::function<void()> onPress;
};

class HeaderActionButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int kIconSize = 21;
    static constexpr int kHeight = 36;

    explicit HeaderActionButton(HeaderActionButtonSpec spec, QWidget* parent = nullptr);

    const HeaderActionButtonSpec& spec() const { return spec_; }
    // The margin left and right of the content: 5 for an icon alone, 6 with a label.
    int sideMargin() const { return spec_.label.isEmpty() ? 5 : 6; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont labelFont() const;
    HeaderActionButtonSpec spec_;
};

}  // namespace quillmark::freeform
