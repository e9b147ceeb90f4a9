#pragma once
// The archive's card for a failed load, an empty folder or search, no saved maps and no
// favourites: a rounded card (radius 18; padded 24 at the sides, 32 above and below) holding a
// 40-pixel symbol, the title (15, weight 800) and the text (12.5, line height 1.6), both centred,
// and an optional button below.

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;
class QAbstractButton;

namespace quillmark {

class ArchiveEmptyState : public QWidget {
    Q_OBJECT
  public:
    // Keys: "archive-empty-symbol", "archive-empty-title", "archive-empty-text"; the button keeps
    // its own key. The card takes the button.
    ArchiveEmptyState(QIcon symbol, QString title, QString text, QAbstractButton* button = nullptr,
                      QWidget* parent = nullptr);

    QString title() const;
    QString text() const { return text_; }
    QAbstractButton* button() const { return button_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QLabel* title_;
    QAbstractButton* button_;
};

}  // namespace quillmark
