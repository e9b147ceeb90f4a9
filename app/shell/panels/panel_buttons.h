#pragma once
// The buttons and check boxes of the start panels: filled, text and icon buttons painted in the
// panel's colours, and a check box whose state its owner decides.

#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <functional>

namespace quillmark {

class PanelButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Kind { filled, text, icon };

    PanelButton(Kind kind, const QString& label, const QIcon& icon, std::function<void()> onClick,
                QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // Label and icon colour, and the fill of a filled button.
    void setColours(const QColor& foreground, const QColor& fill = Qt::transparent);
    QColor foreground() const { return foreground_; }
    QColor fill() const { return fill_; }
    void setFontStyle(double size, int weight);
    // A fixed height (0: from the content).
    void setButtonHeight(int height);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    Kind kind_;
    QColor foreground_ = Qt::black;
    QColor fill_ = Qt::transparent;
    double fontSize_ = 13;
    int fontWeight_ = 600;
    int height_ = 0;
    bool hovered_ = false;
};

// A check box that does not change itself when clicked: it tells its owner, which sets the state
// the box shows (plain or three-state).
class PanelCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit PanelCheckBox(std::function<void()> onToggle, QWidget* parent = nullptr);

  protected:
    void nextCheckState() override;

  private:
    std::function<void()> onToggle_;
};

}  // namespace quillmark
