#pragma once
// The page of a Freeform sheet (the project panel, the settings sheet, the reports): a white
// rounded card whose header carries an optional icon in a tinted square, the title in bold with
// an optional grey subtitle under it, an optional trailing control and, at the end, a close
// button that closes the sheet the card stands in (when its navigator can pop). Under the header
// the body scrolls in the height left, and an optional footer stays fixed under the body.
//
// The same card also frames sections inside a page (the settings sheet's groups, the how-to
// dialog); those turn the close button and the scrolling off, as the page around them already
// closes and scrolls.
//
// With a key the card is keyed by it and its title, subtitle, close button, body scroll area and
// footer by the key followed by "-title", "-subtitle", "-close", "-scroll" and "-footer".

#include <QIcon>
#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillmark::freeform {

class SectionCard : public QWidget {
    Q_OBJECT
  public:
    // The fields in their order: title, subtitle, icon, body, trailing, padding, key. Body and
    // trailing may be null and are owned by the card.
    SectionCard(const QString& title, const QString& subtitle = {}, const QIcon& icon = {},
                QWidget* body = nullptr, QWidget* trailing = nullptr,
                QMargins padding = QMargins(16, 16, 16, 16), const QString& key = {},
                QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QLabel* titleLabel() const { return title_; }
    // Null without a subtitle.
    QLabel* subtitleLabel() const { return subtitle_; }
    bool hasIcon() const { return iconView_ != nullptr; }
    QWidget* body() const { return body_; }
    QWidget* trailing() const { return trailing_; }
    QMargins padding() const { return padding_; }

    // Replaces the body (the old one is deleted).
    void setBody(QWidget* body);
    // Replaces the footer (the old one is deleted; null leaves none).
    void setFooter(QWidget* footer);
    QWidget* footer() const { return footer_; }

    // The header's close button; hidden while the card is not closable.
    QPushButton* closeButton() const { return close_; }
    void setClosable(bool closable);
    bool closable() const { return closable_; }
    // Whether the body scrolls in the card's remaining height (else it is laid out whole).
    void setScrolling(bool scrolling);
    bool scrolling() const { return scrolling_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // Closes the sheet that holds the card when its navigator can pop; answers whether it did.
    bool closeSheet();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QVBoxLayout* column_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* iconView_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* trailing_ = nullptr;
    QWidget* footer_ = nullptr;
    QPushButton* close_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QString key_;
    bool closable_ = true;
    bool scrolling_ = true;
    QMargins padding_;

    void placeBody();
};

}  // namespace quillmark::freeform
