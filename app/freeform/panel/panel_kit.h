#pragma once
// The small controls the Freeform tools and panels share: the card of a running CAD drawing tool
// with its buttons and mode chip, the colour swatch row, the pin chips and command tiles of the
// CAD tools dialog, the floating sheet over the canvas, the hint bar with its finish button and
// the plain white card. Each draws what it is given and reports taps to the handler it is given;
// none changes the workspace by itself. The users decide texts, keys and handlers.

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTimer;

namespace quillmark::freeform::kit {

// The palette of the kit.
inline const QColor kGreen{0x10, 0x3D, 0x32};
inline const QColor kPaleGreen{0xE4, 0xF0, 0xEA};
inline const QColor kNavy{0x0F, 0x1B, 0x2D};
inline const QColor kSlate{0x4A, 0x5A, 0x70};
inline const QColor kGrey{0x8B, 0x98, 0xAC};
inline const QColor kHairline{0xE0, 0xE3, 0xDE};

// A compact filled green button: icon (by name: "check", "replay", "plus", "close", "tune"; an
// unknown name shows none) and bold label.
class CadToolCardButton : public QPushButton {
    Q_OBJECT
  public:
    CadToolCardButton(const QString& key, const QString& label, const QString& icon,
                      std::function<void()> onPress, QWidget* parent = nullptr);
};

// A rounded chip with its label: orange while active, cyan otherwise.
class CadModeChip : public QPushButton {
    Q_OBJECT
  public:
    CadModeChip(const QString& key, const QString& label, bool active, std::function<void()> onTap,
                QWidget* parent = nullptr);
    bool active() const { return active_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool active_;
    // 0 the inactive look, 1 the active one; between the two while the chip glides.
    double level_ = 0;
};

struct CadToolCardSpec {
    QString key;
    QString icon;
    QString kicker;
    QString status;
    // Shown after the texts in this order; the card takes them over.
    std::vector<QWidget*> actions;
    std::function<void()> onClose;
    QString closeKey;
};

// The card of a running drawing tool: an icon tile, the kicker over the status (at most two
// lines, cut with an ellipsis), the actions and a close button at the right end.
class CadToolCard : public QFrame {
    Q_OBJECT
  public:
    explicit CadToolCard(CadToolCardSpec spec, QWidget* parent = nullptr);
    QLabel* statusLabel() const { return status_; }
    QAbstractButton* closeButton() const { return close_; }

  private:
    QLabel* status_ = nullptr;
    QAbstractButton* close_ = nullptr;
};

// The twelve colours a swatch row offers, in order.
const std::vector<QString>& swatchColours();

// A wrapping row of twelve round swatches keyed `keyPrefix` + "-" + colour; the selected colour
// (compared in lower case) is ringed in green. A tap reports the swatch's colour text.
class ColourSwatchRow : public QWidget {
    Q_OBJECT
  public:
    ColourSwatchRow(std::optional<QString> selected, std::function<void(const QString&)> onSelect,
                    const QString& keyPrefix, QWidget* parent = nullptr);
    // The colour ringed now, or none.
    std::optional<QString> ringed() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place(int width);
    std::vector<QAbstractButton*> swatches_;
    std::optional<QString> selected_;
};

// A rounded chip with a box icon and its label; ticked it is pale green with a green label.
class PinToggleChip : public QAbstractButton {
    Q_OBJECT
  public:
    PinToggleChip(const QString& key, const QString& label, bool ticked,
                  std::function<void()> onTap, QWidget* parent = nullptr);
    bool ticked() const { return ticked_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool ticked_;
    // 0 the empty look, 1 the ticked one; between the two while the chip glides.
    double level_ = 0;
};

struct CadCommand {
    QString id;
    QString label;
    std::optional<QString> subLabel;
    QString icon;
};

// A tile of the CAD tools dialog (key "cad-card-" + command id): four of them and three 6-px gaps
// fill a row of a dialog as wide as the window allows (at most 560).
class CadCommandCard : public QAbstractButton {
    Q_OBJECT
  public:
    CadCommandCard(CadCommand command, std::function<void()> onTap, int windowWidth,
                   QWidget* parent = nullptr);
    static double widthFor(int windowWidth);
    const CadCommand& command() const { return command_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CadCommand command_;
    int windowWidth_;
};

// A white card floating over the canvas just above the dock, min(0.94 × window width, 448) wide,
// with a 1-px border in its colour, holding its content.
class FloatingToolSheet : public QFrame {
    Q_OBJECT
  public:
    // How far above the bottom of the canvas area it floats.
    static constexpr int kBottomOffset = 62;
    FloatingToolSheet(const QString& key, QWidget* content, const QColor& border,
                      QWidget* parent = nullptr);
    static int widthFor(int windowWidth);
    QColor border() const { return border_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor border_;
};

// The compact filled green "শেষ করুন" button with a tick; it may be pressed only when enabled.
class FinishButton : public QPushButton {
    Q_OBJECT
  public:
    FinishButton(std::function<void()> onPress, bool enabled, const QString& key,
                 QWidget* parent = nullptr);
};

// A white card of one row: the text (slate, filling the free width) and the trailing elements.
class ToolHintBar : public QFrame {
    Q_OBJECT
  public:
    ToolHintBar(const QString& key, const QString& text, std::vector<QWidget*> trailing,
                QWidget* parent = nullptr);
    QLabel* textLabel() const { return text_; }

  private:
    QLabel* text_ = nullptr;
};

// A white card with a hairline border, rounded corners and a soft shadow around one child.
class PanelCard : public QFrame {
    Q_OBJECT
  public:
    PanelCard(const QString& key, QWidget* child, QMargins margin, QWidget* parent = nullptr);

  protected:
    // For cards that build their content after the card itself.
    void setChild(QWidget* child);
};

// What a pill shows and does.
struct ToolPillSpec {
    QString key;
    QString label;
    // A glyph name: "map", "scale", "target", "layers", "upload"; another name draws a dot.
    QString icon;
    QColor accent = QColor(0x0F, 0x76, 0x6E);
    std::function<void()> onTap;
    QString tooltip;
    std::optional<QString> badge;
    bool busy = false;
};

// A pill-shaped button on white with a soft shadow, ringed in its accent colour: the icon (or a
// turning spinner while busy), the bold label and, when given, a small badge in the accent
// colour. A tap runs the handler, except while busy or disabled; the badge stays while busy.
class ToolPill : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ToolPill(ToolPillSpec spec, QWidget* parent = nullptr);
    ~ToolPill() override;

    const ToolPillSpec& spec() const { return spec_; }
    bool busy() const { return spec_.busy; }
    std::optional<QString> badge() const { return spec_.badge; }
    void setBadge(std::optional<QString> badge);
    void setBusy(bool busy);
    // Whether the pill may be tapped apart from being busy (no handler behind it: false).
    void setAvailable(bool available);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyEnabled();
    QFont labelFont() const;
    QFont badgeFont() const;

    ToolPillSpec spec_;
    bool available_ = true;
    QTimer* spin_ = nullptr;
    int spinAngle_ = 0;
};

}  // namespace quillmark::freeform::kit
