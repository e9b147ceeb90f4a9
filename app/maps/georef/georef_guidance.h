#pragma once
// The small guiding texts and controls of the control-point placement: the image tab's hint,
// the satellite view's hint pill, the preview step's status card texts, the frosted round
// buttons of the right-hand column and the badge shown while sharper tiles load.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPainter;
class QPainterPath;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace quillmark::georef {

// The image tab's hint for n image points: title, subtitle and the chip (empty chip text: the
// check mark is shown).
QString imageStepHintTitle(int imagePoints);
QString imageStepHintSubtitle();
bool imageStepHintDone(int imagePoints);
QString imageStepHintChip(int imagePoints);

// The chip at the right of the image tab's hint: "নূন্যতম ২" on a pale amber pill until two
// points are placed, then a white check mark on the accent green; the change moves over 220 ms
// ("image-step-chip-change"). Its "text" property reads what it shows ("✓" once done).
class ImageStepChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool done READ done)
  public:
    explicit ImageStepChip(QColor accent, QWidget* parent = nullptr);
    void setPointCount(int imagePoints);
    bool done() const { return done_; }
    QString text() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor accent_;
    bool done_ = false;
    bool started_ = false;
    double level_ = 0;  // 0: the minimum, 1: the check mark
    QVariantAnimation* change_ = nullptr;
};

// The match step's pill: what to do next (a selected point takes precedence) and the counter.
QString matchHintText(int geoPoints, int imagePoints, std::optional<int> selected);
QString matchHintCounter(int geoPoints, int imagePoints);

// The preview step's status card for a selected point.
struct PlacementStatusTexts {
    QString title;
    QString text;
    bool placeHereButton = false;  // adding: the "এখানে বসান" button
    bool lockButton = false;       // editing look: the "লক করুন" button
    bool editingLook = false;
};
PlacementStatusTexts placementStatusTexts(bool editing, bool adding, int selectedIndex);

inline constexpr QRgb kGuidanceAccent = 0xFF1D9E75;

// A 48 × 48 frosted rounded button with a 22 px icon, named as in the icon font ("undo");
// without an action it is inert at 0.4
// opacity, and while busy a spinner in `spinnerColour` covers the icon and taps are off. `key`
// names the button inside, which is what the pointer presses.
class GlassFab : public QWidget {
  public:
    GlassFab(const QString& icon, const QString& key = {}, QColor spinnerColour = kGuidanceAccent,
             QWidget* parent = nullptr);
    void setAction(std::function<void()> action);
    // What the button does, as its tooltip and accessible name.
    void setLabel(const QString& label);
    // The ink of the icon (slate unless a screen gives the button a colour of its own).
    void setIconColour(const QColor& colour);
    const QColor& iconColour() const { return iconColour_; }
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    bool hasAction() const { return static_cast<bool>(action_); }
    double shownOpacity() const;
    void press();

  private:
    void sync();

    QString icon_;
    QColor iconColour_ = QColor(0x33, 0x41, 0x55);
    std::function<void()> action_;
    bool busy_ = false;
    QToolButton* button_ = nullptr;
    // The app's progress ring ("glass-fab-busy"), shown while busy.
    QWidget* spinner_ = nullptr;
};

// One segment of the preview step's edit switch ("নতুন", "সরান"): an 18 px icon before its
// label, green with white ink while active, transparent with grey-blue ink while not; the change
// is animated over 180 ms ("edit-mode-segment-change").
class EditModeSegment : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool active READ active)
    Q_PROPERTY(QIcon icon READ shownIcon)
  public:
    EditModeSegment(const QString& iconName, const QString& label, const QString& key,
                    QWidget* parent = nullptr);
    void setActive(bool active);
    bool active() const { return active_; }
    // The icon as painted now, in the ink of the segment's state.
    QIcon shownIcon() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor ink() const;

    QString iconName_;
    bool active_ = false;
    bool started_ = false;
    double level_ = 0;  // 0: inactive, 1: active
    QVariantAnimation* change_ = nullptr;
};

// `source` blurred as a Gaussian of `sigma` pixels, in both directions: worked out on a copy a
// quarter the size where the blur is wide enough, then scaled back. Edges take the nearest pixel.
QImage frostedBlur(const QImage& source, double sigma);

// What lies behind a frosted pane, blurred: the part of `behind` (the map under the pane,
// painted below it) that the pane covers, grabbed with a margin and blurred by `sigma`. It is
// taken again a turn after `behind` repaints (the map moved, a tile came in) and when the pane
// moves or changes size, and the pane repaints only when the picture changed.
class FrostedBackdrop : public QObject {
  public:
    FrostedBackdrop(QWidget* pane, double sigma);
    void setBehind(QWidget* behind);
    QWidget* behind() const { return behind_; }
    // The blurred picture in the pane's own size (null until the first grab).
    const QImage& picture() const { return picture_; }
    // How many pictures were taken.
    int takes() const { return takes_; }
    // Paints the picture into `shape` of the pane (the pane's coordinates); asks for a new one
    // when the pane stands elsewhere than at the last grab.
    void paint(QPainter& p, const QPainterPath& shape);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void schedule();
    void take();

    QWidget* pane_;
    double sigma_;
    // The map may go before the pane.
    QPointer<QWidget> behind_;
    QImage picture_;
    QPoint takenAt_;
    QSize takenSize_;
    bool grabbing_ = false;
    bool scheduled_ = false;
    int takes_ = 0;
};

// The frosted pill the two segments stand in: the map behind it blurred by 16 px, a 94 % white
// ground, a 65 % white edge and a soft shadow.
class EditModeSwitch : public QWidget {
    Q_OBJECT
    // The blurred picture of the map behind it, and how many were taken, for what reads the
    // screen.
    Q_PROPERTY(QImage backdrop READ backdropPicture)
    Q_PROPERTY(int backdropTakes READ backdropTakes)
  public:
    explicit EditModeSwitch(QWidget* parent = nullptr);
    QImage backdropPicture() const { return backdrop_->picture(); }
    int backdropTakes() const { return backdrop_->takes(); }
    EditModeSegment* adding() const { return adding_; }
    EditModeSegment* moving() const { return moving_; }
    // The widget it is frosted over (the map below it).
    void setBackdropSource(QWidget* behind);
    const FrostedBackdrop& backdrop() const { return *backdrop_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    EditModeSegment* adding_ = nullptr;
    EditModeSegment* moving_ = nullptr;
    FrostedBackdrop* backdrop_ = nullptr;
};

// Gives a pill button over the map its elevation: raised on a soft shadow (elevation 6: blur 12,
// 4 px down) while it can be pressed, flat while it cannot.
void raisePillButton(QWidget* button);

// "স্পষ্ট ম্যাপ লোড হচ্ছে…" while one or more detail tiles load.
class TilesLoadingBadge : public QWidget {
  public:
    explicit TilesLoadingBadge(QWidget* parent = nullptr);
    void setLoadingCount(int count);
    bool shownNow() const { return count_ > 0; }
    // The opacity it is drawn with now (0 while hidden).
    double shownOpacity() const;

  private:
    int count_ = 0;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
};

}  // namespace quillmark::georef
