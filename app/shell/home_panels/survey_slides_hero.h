#pragma once
// The large rounded panel under the home header: three picture slides about survey work, each
// with a title, a line of text and a button that opens the matching tool, and a row of slide
// controls. The slides advance by themselves every 8 seconds at motion level full while the home
// tab is shown, the program is in the foreground and the panel is on screen; any interaction on
// the slides pauses the advance until the play button is pressed.

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/curves.h"
#include "framework/listenable.h"
#include "shell/enums/frame_enums.h"

namespace quillmark::framework {
class AnimationController;
}

namespace quillmark {

class SlideRotator;
class HeroIconButton;

struct SurveySlide {
    QString id;
    QString picture;
    QString title;
    QString text;
    QString buttonLabel;
    QString toolSlug;
    QString pictureDescription;
};

// The three slides, in order.
const std::vector<SurveySlide>& surveySlides();

// The panel's height: 264 + 150 × s on compact windows, else the larger of that and
// min(width × 6 / 16, 440); s = max(0, text scale − 1).
int surveySlidesHeroHeight(AppWindowClass windowClass, double textScale, double panelWidth);

// The width a slide picture is decoded at: the page's width in device pixels, rounded, held to
// 480 … 1400.
inline constexpr int kMinPictureWidth = 480;
inline constexpr int kMaxPictureWidth = 1400;
int slidePictureDecodeWidth(double devicePixelRatio, double pageWidth);

// `text` laid out in `font` on lines `width` wide, cut to `maxLines` lines: unchanged when it
// fits, else the lines that fit joined by line breaks, the last one ending in an ellipsis.
QString textWithinLines(const QString& text, const QFont& font, double width, int maxLines);

// How a slide picture sits for the sweep (0 to 1), the fade of the pointer highlight and the
// highlight position (−1 … 1 on both axes) in a box of `size`: k = (1 − curve(sweep)) × 0.035 +
// fade × 0.015; scaled by 1 + k about the centre and moved by (−x × min(6, w × k / 2),
// −y × min(4, h × k / 2)).
struct SlideImagePlacement {
    double scale = 1.0;
    QPointF offset;
};
SlideImagePlacement slideImagePlacement(double sweep, double fade, QPointF highlight, QSizeF size);

// How far a two-way change shows for its controller's `value` (0 to 1): the curve runs from
// where the change started, so a change up eases as curve(value) and a change down as
// 1 − curve(1 − value); both start fast and settle.
double easedChangeAmount(double value, bool rising, const framework::Curve& curve);

// The arrow buttons over the slides for the hover controller's value: fully shown at 1, gone at
// 0; with rich motion they sit shifted outwards by 12 % of their width while away and glide in.
struct HeroArrowLook {
    double opacity = 0.0;
    double shift = 0.0;  // in arrow widths, outwards (left for the previous arrow)
};
HeroArrowLook heroArrowLook(double value, bool entering, bool richMotion);
inline constexpr int kHeroArrowMs = 160;
inline constexpr int kHeroDotMs = 280;

class SurveySlidesHero : public QWidget {
    Q_OBJECT
  public:
    using OpenSlide = std::function<void(const SurveySlide&)>;

    explicit SurveySlidesHero(OpenSlide open, QWidget* parent = nullptr);
    ~SurveySlidesHero() override;

    // The slides advance by themselves only while the home tab is the active one.
    void setActiveTab(bool active);
    bool activeTab() const { return activeTab_; }

    int index() const;
    bool paused() const;
    // Level full, accessible navigation off and the panel shown.
    bool mayAdvance() const;
    bool timerRunning() const;
    bool pointerHeld() const { return pointerHeld_; }
    bool hovered() const { return hovered_; }

    // Shows slide `i`; asked by the user it pauses the advance.
    void goToSlide(int i, bool byUser = true);
    void restartSlideTimer();
    // One tick of the 8-second timer (what the timer runs).
    void timerTick();
    void setPaused(bool paused);
    // The last mouse position over the slides, scaled to −1 … 1 (none while away or below full
    // motion).
    const std::optional<QPointF>& pointer() const { return pointer_; }

    SlideRotator* rotator() const { return rotator_; }

    // The hover transition of the arrows (0 away, 1 shown) and their look now.
    framework::AnimationController& arrowController() const { return *arrowController_; }
    HeroArrowLook arrowLook() const;
    // The selection transition of dot `i` (0 idle, 1 the shown slide's pill) and its drawn width.
    framework::AnimationController& dotController(int i) const;
    double dotWidth(int i) const;
    // The width slide `i`'s picture is decoded at now (0 when it has none).
    int slidePictureWidth(int i) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void refreshControls();
    void updateHeight();
    void placeArrows();
    void setHovered(bool hovered);
    void setPointer(std::optional<QPointF> pointer);
    bool richMotion() const;
    void retargetArrows();
    void retargetDots();
    void applyArrowLook();
    void applyDotLook(std::size_t i);

    OpenSlide open_;
    bool activeTab_ = true;
    bool pointerHeld_ = false;
    bool hovered_ = false;
    std::optional<QPointF> pointer_;
    SlideRotator* rotator_ = nullptr;
    QWidget* slideArea_ = nullptr;
    HeroIconButton* prev_ = nullptr;
    HeroIconButton* next_ = nullptr;
    HeroIconButton* pausePlay_ = nullptr;
    HeroIconButton* rowNext_ = nullptr;
    std::vector<QWidget*> dots_;
    std::vector<QWidget*> slidePages_;
    // The buttons on the slides, whose presses count as presses on the slide area.
    std::vector<QObject*> slideButtons_;
    std::unique_ptr<framework::AnimationController> arrowController_;
    framework::ListenerHandle arrowListener_;
    bool arrowsEntering_ = false;
    struct DotMotion {
        std::unique_ptr<framework::AnimationController> controller;
        framework::ListenerHandle listener;
        bool rising = false;
    };
    std::vector<DotMotion> dotMotion_;
    framework::ListenerHandle motionListener_;
    framework::ListenerHandle mediaListener_;
};

// The builder the home screen places under its header; `open` opens the slide's tool.
QWidget* buildSurveySlidesHero(QWidget* parent, SurveySlidesHero::OpenSlide open,
                               bool activeTab = true);

}  // namespace quillmark
