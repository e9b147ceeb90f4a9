#pragma once
// Cards and captions of the tool pages: the white card, the caption above a field and the
// tinted notice box.

#include <QIcon>
#include <optional>

#include "shell/panels/pressable_card.h"

class QLabel;

namespace quillmark {

class KitText;

// A white card with a hairline border around the child (with the padding when given); the
// background colour replaces the white. With an on-tap it reacts as a tap area; without, it is
// not tappable.
class ToolCard : public PressableCard {
    Q_OBJECT
  public:
    ToolCard(QWidget* child, std::optional<QMargins> padding = std::nullopt,
             std::optional<QColor> background = std::nullopt, Callback onTap = nullptr,
             QWidget* parent = nullptr);

    QColor background() const { return background_.value_or(Qt::white); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QColor> background_;
};

// A caption above a field: the label with its Latin letters in capitals (12, bold, grey, letter
// spacing 0.4) filling the row, then the trailing element when given.
class FieldLabelRow : public KitWidget {
    Q_OBJECT
  public:
    explicit FieldLabelRow(const QString& label, QWidget* trailing = nullptr,
                           QWidget* parent = nullptr);

    // The caption as shown.
    QString shownLabel() const;
    void refreshLook() override;

  private:
    KitText* label_;
};

// Latin letters of the text in capitals; other scripts unchanged.
QString latinCapitals(const QString& text);

// A box filled with the background colour, bordered in the colour at 22 %, with 12 pixels of
// space above it: the icon (in the colour), then the text (13, ink, line height 1.55).
class NoticeBox : public KitWidget {
    Q_OBJECT
  public:
    NoticeBox(const QString& text, const QIcon& icon, const QColor& colour,
              const QColor& background, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    KitText* text_;
    QLabel* icon_;
    QIcon iconSource_;
    QColor colour_;
    QColor background_;
};

}  // namespace quillmark
