#pragma once
// The titled frame of the Freeform panels and dialogs (the project panel, the how-to dialog): a
// white rounded card whose header carries an optional icon in a tinted square, the title in bold
// with an optional grey subtitle under it, and an optional trailing control at the right; the
// body follows under the header.
//
// With a key the card is keyed by it and its title and subtitle by the key followed by "-title"
// and "-subtitle".

#include <QIcon>
#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;
class QHBoxLayout;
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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QVBoxLayout* column_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* iconView_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* trailing_ = nullptr;
    QMargins padding_;
};

}  // namespace quillmark::freeform
