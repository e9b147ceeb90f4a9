/*
 * Shows the progress of fitting a map: a tinted preview under a scan picture, a stage text, a bar,
 * three steps, fact chips and changing tips. setProgress is the way in for new state: it turns the
 * raw progress into a shown value and a stage, hands both to the child widgets and reports a
 * changed stage. Apart from that, two endless animations move the scan picture and the bar's sheen
 * between show and hide. The loader keeps its painted children as base pointers and casts them
 * back to the local types, so each pointer must keep the type the constructor gave it.
 */
#include "maps/georef/bake_loader.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include "framework/curves.h"
#include "framework/motion.h"
#include "maps/georef/georef_screen_timers.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::georef {

namespace {

// Indexed by the result of bakeStage, 0 to 3; the last text belongs to the finished state.
const std::array<const char*, 4> kStageTexts{"ছবি প্রস্তুত করা হচ্ছে…", "পয়েন্ট মিলিয়ে ম্যাপ বসানো হচ্ছে…",
                                             "স্বচ্ছ দাগ তৈরি হচ্ছে…", "ম্যাপ তৈরি সম্পন্ন!"};
// One text fewer than the stages: step j is current in stage j, and stage 3 leaves all three done.
const std::array<const char*, 3> kStepTexts{"ছবি লোড ও বিশ্লেষণ", "পয়েন্ট অনুযায়ী ম্যাপ বাঁকানো",
                                            "দাগ আঁকা ও ছবি তৈরি"};
// showTip picks the entry by the timer's phase modulo the array's size, so phase 5 shows the
// second tip.
const std::array<const char*, 4> kTips{
    "ম্যাপ বসে গেলে পয়েন্টে ট্যাপ করে “আনলক” চাপলে পয়েন্ট সরানো যাবে",
    "স্বচ্ছ দাগের রং ও স্বচ্ছতা পরে নিজের মতো বদলাতে পারবেন",
    "তৈরি KMZ ফাইল Google Earth-এ খুললেই ম্যাপ সঠিক জায়গায় বসবে",
    "পয়েন্ট যত বেশি দেবেন, ম্যাপ তত নিখুঁতভাবে মিলবে"};

// %1 takes the ink's alpha as a whole number from 0 to 255. CrossFadeText fills it in anew on each
// step of a fade, so both styles must keep the placeholder.
const QString kStageStyle = QStringLiteral(
    "color:rgba(255,255,255,%1);font-family:SolaimanLipi;font-size:20pt;font-weight:800;");
const QString kTipStyle = QStringLiteral("color:rgba(255,255,255,%1);font-family:SolaimanLipi;");

// The scan picture over the preview: a faint grid, a band that sweeps down while the map is
// being placed, a pulsing ring on each control point and corner brackets.
class BakeScanOverlay : public QWidget {
  public:
    BakeScanOverlay(QColor colour, std::vector<PixelPoint> points, int imageWidth, int imageHeight,
                    QWidget* parent)
        : QWidget(parent),
          colour_(colour),
          points_(std::move(points)),
          imageWidth_(imageWidth),
          imageHeight_(imageHeight) {
        setObjectName(QStringLiteral("bake-scan"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Both phases run from 0 to 1. They come in together because one repaint draws the band and
    // the rings.
    void setPhases(double scan, double pulse) {
        scan_ = scan;
        pulse_ = pulse;
        update();
    }
    void setDone(bool done) {
        if (done_ == done) return;
        done_ = done;
        update();
    }
    double scan() const { return scan_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double h = height();
        // The clamp keeps the alpha in the 0 to 1 that setAlphaF accepts.
        const auto tint = [](QColor c, double alpha) {
            c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
            return c;
        };
        p.setPen(QPen(tint(colour_, 0.1), 1));
        for (double x = 26; x < w; x += 26) p.drawLine(QPointF(x, 0), QPointF(x, h));
        for (double y = 26; y < h; y += 26) p.drawLine(QPointF(0, y), QPointF(w, y));
        const QColor mint(0x9C, 0xFF, 0xD8);
        if (!done_) {
            // The band is 70 high and its middle travels from -35 to h + 35, so it lies wholly
            // above the picture at phase 0 and wholly below it at phase 1. With h = 200 the middle
            // goes from -35 through 100 to 235. The jump back to the start of the loop therefore
            // happens out of sight.
            const double middle = scan_ * (h + 70) - 35;
            QLinearGradient band(0, middle - 35, 0, middle + 35);
            band.setColorAt(0, tint(colour_, 0));
            band.setColorAt(0.5, tint(colour_, 0.42));
            band.setColorAt(1, tint(colour_, 0));
            p.fillRect(QRectF(0, middle - 35, w, 70), band);
            p.setPen(QPen(tint(mint, 0.85), 1.6));
            p.drawLine(QPointF(0, middle), QPointF(w, middle));
        }
        // Without the image's size the points cannot be placed, and the division below would be by
        // zero; grid, band and brackets are still drawn.
        if (imageWidth_ > 0 && imageHeight_ > 0) {
            // Points are in image pixels and are scaled and centred with the aspect ratio kept, as
            // the card does with its picture. A 2000 x 1000 image in a 340 x 260 overlay gives k =
            // 0.17 and an origin of (0, 45), so the point (1000, 500) lands at (170, 130).
            const double k = std::min(w / imageWidth_, h / imageHeight_);
            const QPointF origin((w - imageWidth_ * k) / 2, (h - imageHeight_ * k) / 2);
            const QColor gold(0xFF, 0xD1, 0x66);
            for (const PixelPoint& point : points_) {
                const QPointF at = origin + QPointF(point.x * k, point.y * k);
                p.setBrush(Qt::NoBrush);
                // The ring fades as it grows: radius 7 at alpha 0.55 when the pulse is 0, radius
                // 14 and invisible when it is 1. The dot below keeps its size, so the point stays
                // marked throughout.
                p.setPen(QPen(tint(gold, (1 - pulse_) * 0.55), 2));
                const double ring = 7 + 7 * pulse_;
                p.drawEllipse(at, ring, ring);
                p.setPen(Qt::NoPen);
                p.setBrush(gold);
                p.drawEllipse(at, 4.2, 4.2);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(0, 0, 0, 140), 1.2));
                p.drawEllipse(at, 4.2, 4.2);
            }
        }
        p.setPen(QPen(mint, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Draws two arms that meet at b. The calls below put each elbow 12 in from its corner with
        // arms 22 long, measured from the widget's current size.
        const auto bracket = [&p](QPointF a, QPointF b, QPointF c) {
            const QPointF line[] = {a, b, c};
            p.drawPolyline(line, 3);
        };
        bracket({12, 34}, {12, 12}, {34, 12});
        bracket({w - 12, 34}, {w - 12, 12}, {w - 34, 12});
        bracket({12, h - 34}, {12, h - 12}, {34, h - 12});
        bracket({w - 12, h - 34}, {w - 12, h - 12}, {w - 34, h - 12});
    }

  private:
    QColor colour_;
    std::vector<PixelPoint> points_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    // Phases of the sweep and the pulse, each from 0 to 1, as last handed in by setPhases.
    double scan_ = 0;
    double pulse_ = 0;
    bool done_ = false;
};

// The progress bar: a faint white track 12 high with rounded ends, the fill from the accent at
// 70 % to a light mint with a soft accent glow under it, and a band of white (the sheen) that
// sweeps from left to right over the filled part as the sweep loop runs. The fill eases to each
// new value over 320 ms.
class BakeBar : public QWidget {
  public:
    BakeBar(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {
        setObjectName(QStringLiteral("bake-bar"));
        // 12 for the track and 3 above and below it, 18 in all: a widget cannot paint outside its
        // own rectangle, so the glow needs room inside it.
        setFixedHeight(kBarHeight + 2 * kGlow);
        ease_ = new QVariantAnimation(this);
        ease_->setObjectName(QStringLiteral("bake-bar-ease"));
        ease_->setStartValue(0.0);
        ease_->setEndValue(1.0);
        // The animation carries plain time from 0 to 1 and the curve is applied here, so its start
        // and end values stay the same for every target.
        connect(ease_, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) {
            fill_ =
                from_ + (target_ - from_) * framework::Curves::easeOutCubic.transform(t.toDouble());
            update();
        });
    }
    // Eases the fill to `value` (0 .. 1); at once when motion is off.
    void setTarget(double value) {
        // setProgress hands in a value on each call. An unchanged one must not restart the ease,
        // or frequent equal reports would keep the bar from arriving.
        if (value == target_) return;
        ease_->stop();
        // Starts from what is painted now, not from the old target. If an ease from 0.2 to 0.6 has
        // reached 0.5 when 0.8 comes in, the bar goes on from 0.5 without a jump.
        from_ = fill_;
        target_ = value;
        const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(320));
        if (length.count() <= 0) {
            fill_ = target_;
            update();
            return;
        }
        ease_->setDuration(static_cast<int>(length.count()));
        ease_->start();
    }
    double fill() const { return fill_; }
    double target() const { return target_; }
    void setSheen(double t) {
        sheen_ = t;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track(0, kGlow, width(), kBarHeight);
        const double r = kBarHeight / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawRoundedRect(track, r, r);
        // From here on w is the true filled width; the drawn shape may be wider because of the
        // minimum below.
        const double w = track.width() * std::clamp(fill_, 0.0, 1.0);
        // At zero just the track shows. Without this return the minimum width below would paint a
        // round dot at 0 %.
        if (!(w > 0)) return;
        // At least as wide as high, so that the rounded ends keep their shape: 1 % of a 300 wide
        // track would be 3, and 12 is drawn.
        const QRectF filled(track.left(), track.top(), std::max(w, kBarHeight * 1.0),
                            track.height());
        // The glow: the fill's shape grown a little at a time, faintly.
        for (int i = kGlow; i >= 1; --i) {
            // Each pass paints a whole shape, the largest first. Their faint alphas add up, so
            // next to the fill all three layers overlap and at the outer edge there is one, which
            // gives the soft falloff.
            QColor glow = accent_;
            glow.setAlpha(14);
            p.setBrush(glow);
            p.drawRoundedRect(filled.adjusted(-i, -i, i, i), r + i, r + i);
        }
        QColor from = accent_;
        from.setAlphaF(0.7f);
        QLinearGradient gradient(filled.topLeft(), filled.topRight());
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, QColor(0x9C, 0xFF, 0xD8));
        p.setBrush(gradient);
        p.drawRoundedRect(filled, r, r);
        QPainterPath clip;
        clip.addRoundedRect(filled, r, r);
        // The sheen is a plain rectangle; the clip keeps it inside the rounded fill and off the
        // empty track.
        p.setClipPath(clip);
        // The band is 60 wide and starts just left of the fill and ends just right of it. With w =
        // 240 its left edge runs from -60 to 240, so the restart of the loop is not seen.
        const double left = sheen_ * (w + 60) - 60;
        QLinearGradient band(left, 0, left + 60, 0);
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.55F));
        band.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(left, track.top(), 60, track.height()), band);
    }

  private:
    static constexpr int kBarHeight = 12;
    static constexpr int kGlow = 3;
    QColor accent_;
    QVariantAnimation* ease_ = nullptr;
    // from_ and target_ are the ends of the running ease. fill_ is the share painted at the
    // moment, and it becomes from_ when a new target arrives.
    double from_ = 0;
    double target_ = 0;
    double fill_ = 0;
    double sheen_ = 0;
};

// The preview card: rounded corners (22), a near-black green fill, an accent border at 55 % and
// an accent glow around it; the map in green tones fitted inside at 90 % opacity.
class BakePreviewCard : public QWidget {
  public:
    BakePreviewCard(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {
        setObjectName(QStringLiteral("bake-preview"));
    }
    void setPicture(const QImage& picture) {
        picture_ = picture;
        update();
    }
    // The card's own rectangle inside the room kept for its glow.
    QRect card() const { return rect().adjusted(kGlow, kGlow, -kGlow, -kGlow); }
    // Public because the loader adds it twice to the preview's size when it sizes the card.
    static constexpr int kGlow = 10;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half the 1.5 wide border pen, which keeps the whole stroke inside the
        // card's rectangle.
        const QRectF box = QRectF(card()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(Qt::NoPen);
        // Ten nested shapes, the largest first. Their alphas build up towards the card, and the
        // opaque fill painted next covers the part inside it.
        for (int i = kGlow; i >= 1; --i) {
            QColor glow = accent_;
            glow.setAlpha(7);
            p.setBrush(glow);
            p.drawRoundedRect(box.adjusted(-i, -i, i, i), 22 + i, 22 + i);
        }
        QPainterPath shape;
        shape.addRoundedRect(box, 22, 22);
        p.fillPath(shape, QColor(0x06, 0x14, 0x10));
        if (!picture_.isNull()) {
            // The clip and the opacity belong to the picture alone. The restore takes both back
            // before the border is drawn, which would else be cut along its middle and paler than
            // meant.
            p.save();
            p.setClipPath(shape);
            // The whole map stays visible: the picture is fitted with its aspect ratio kept and
            // centred, and the dark fill shows where it leaves room.
            const QSize fitted = picture_.size().scaled(box.size().toSize(), Qt::KeepAspectRatio);
            const QRectF at(box.center().x() - fitted.width() / 2.0,
                            box.center().y() - fitted.height() / 2.0, fitted.width(),
                            fitted.height());
            p.setOpacity(0.9);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(at, picture_);
            p.restore();
        }
        QColor border = accent_;
        border.setAlphaF(0.55f);
        p.setPen(QPen(border, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 22, 22);
    }

  private:
    QColor accent_;
    QImage picture_;
};

// The mark before a step: an accent disc with a white check once done, a small accent spinner
// while current, an empty faint ring while pending.
class BakeStepMark : public QWidget {
  public:
    BakeStepMark(QColor accent, QWidget* parent) : QWidget(parent), accent_(accent) {
        setFixedSize(20, 20);
        // The spinner is a child of 16 at (2, 2), the same square the disc is painted in, so a
        // change of state does not shift the mark.
        spinner_ = new ProgressRing(this, 16, accent_, 2.2);
        spinner_->move(2, 2);
        spinner_->hide();
    }
    // Takes "done", "current" or "pending"; any other text is drawn like pending. The texts match
    // the ones setProgress stores as a step's "stepState".
    void setState(const QString& state) {
        state_ = state;
        spinner_->setVisible(state == QStringLiteral("current"));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // The spinner child draws this state itself, so nothing is painted beneath it.
        if (state_ == QStringLiteral("current")) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(2, 2, 16, 16);
        if (state_ == QStringLiteral("done")) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent_);
            p.drawEllipse(disc);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF tick[] = {{6, 10.5}, {9, 13.5}, {14.5, 7}};
            p.drawPolyline(tick, 3);
        } else {
            p.setPen(QPen(QColor(255, 255, 255, 64), 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(disc.adjusted(1, 1, -1, -1));
        }
    }

  private:
    QColor accent_;
    QString state_ = QStringLiteral("pending");
    ProgressRing* spinner_ = nullptr;
};

// A text that cross-fades when it changes: the keyed label takes the new text at once and its
// ink comes up from nothing while a second label over it, with the old text, fades away. The
// fades run on the ink's alpha (an opacity effect would nest inside the loader's own fade, which
// the painter does not allow); at once with motion off. `style` holds the look with %1 for the
// ink's alpha.
class CrossFadeText : public QWidget {
  public:
    CrossFadeText(const QString& key, QString style, int alpha, int ms, QWidget* parent)
        : QWidget(parent), style_(std::move(style)), alpha_(alpha), ms_(ms) {
        setObjectName(key + QStringLiteral("-box"));
        auto* stack = new QStackedLayout(this);
        // StackAll keeps both labels visible in the same place. The default mode shows one widget
        // at a time, and the old text could not fade over the new one.
        stack->setStackingMode(QStackedLayout::StackAll);
        stack->setContentsMargins(0, 0, 0, 0);
        shown_ = new QLabel(this);
        shown_->setObjectName(key);
        leaving_ = new QLabel(this);
        leaving_->setObjectName(key + QStringLiteral("-leaving"));
        leaving_->setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QLabel* label : {shown_, leaving_}) {
            label->setWordWrap(true);
            stack->addWidget(label);
        }
        leaving_->hide();
        shown_->setStyleSheet(style_.arg(alpha_));
        fade_ = new QVariantAnimation(this);
        fade_->setObjectName(QStringLiteral("text-fade"));
        fade_->setStartValue(0.0);
        fade_->setEndValue(1.0);
        // The two alphas share the full ink between them: with alpha_ = 168 and k = 0.25 the new
        // text has 42 and the old one 126.
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) {
            const double k = t.toDouble();
            shown_->setStyleSheet(style_.arg(static_cast<int>(std::lround(alpha_ * k))));
            leaving_->setStyleSheet(style_.arg(static_cast<int>(std::lround(alpha_ * (1 - k)))));
        });
        // Reached when a fade runs to its end. A fade cut short by stop does not emit finished,
        // which is why setText sets up both labels itself in either of its branches.
        connect(fade_, &QVariantAnimation::finished, this, [this] {
            leaving_->hide();
            shown_->setStyleSheet(style_.arg(alpha_));
        });
    }
    QLabel* label() const { return shown_; }
    void setAlignment(Qt::Alignment alignment) {
        shown_->setAlignment(alignment);
        leaving_->setAlignment(alignment);
    }
    void setText(const QString& text) {
        const QString old = shown_->text();
        // setProgress sets the stage text on each call. The same text returns before the stop, so
        // a running fade goes on undisturbed.
        if (old == text) return;
        fade_->stop();
        shown_->setText(text);
        const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(ms_));
        // The first text has nothing to fade from and appears at once, as does any text with
        // motion off. The leaving label is hidden here too, since the fade stopped above may have
        // left it showing.
        if (old.isEmpty() || length.count() <= 0) {
            leaving_->hide();
            shown_->setStyleSheet(style_.arg(alpha_));
            return;
        }
        leaving_->setText(old);
        leaving_->setStyleSheet(style_.arg(alpha_));
        leaving_->show();
        // The new text is already in place, so its ink is taken to nothing before the fade starts;
        // otherwise it would show at full strength together with the old one.
        shown_->setStyleSheet(style_.arg(0));
        fade_->setDuration(static_cast<int>(length.count()));
        fade_->start();
    }

  private:
    QString style_;
    int alpha_;
    int ms_;
    QLabel* shown_ = nullptr;
    QLabel* leaving_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
};

}  // namespace

// Keeps 100 % for the finished state: a progress of 1.0 that is not yet finished shows as 0.99.
// The negated test turns NaN into 0 as well as negative values, which a plain comparison with less
// than would let through.
double bakeShownValue(double progress, bool finished) {
    if (finished) return 1.0;
    if (!(progress >= 0)) return 0.0;
    return std::min(progress, 0.99);
}

// The order of the tests decides. Finished wins over everything, and without a ready worker the
// stage stays 0 whatever the progress is. A shown value of 0.95 gives 0 before the worker is ready
// and 2 after it; 0.5 with a ready worker gives 1.
int bakeStage(double shownValue, bool workerReady, bool finished) {
    if (finished) return 3;
    if (!workerReady) return 0;
    return shownValue >= 0.9 ? 2 : 1;
}

// Takes the width from the window and the height from the image's ratio, each kept in its range. A
// window of 360 gives a width of 308; an image of 2000 x 1000 then gives 308 x 154, while one of
// 1000 x 2000 would need 616 and is held at 260. Without an image width the ratio counts as 1.
QSize bakePreviewSize(int screenWidth, int imageWidth, int imageHeight) {
    const double width = std::clamp(screenWidth - 52.0, 220.0, 340.0);
    const double ratio = imageWidth > 0 ? double(imageHeight) / imageWidth : 1.0;
    const double height = std::clamp(width * ratio, 150.0, 260.0);
    return QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

// Inverts the map into green tones: a white pixel becomes (0, 0, 0) and a black one (51, 242,
// 166), so dark lines on light paper turn into bright lines on black. Alpha is kept. A null map
// gives a null image, which the card skips.
QImage bakePreviewImage(const QImage& map) {
    if (map.isNull()) return {};
    // ARGB32 holds one QRgb for each pixel, as the cast of the scan line below needs, and its
    // colours are not multiplied by alpha, so each channel can be changed by itself. Maps narrower
    // than 640 are enlarged.
    QImage image =
        map.scaledToWidth(640, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            const auto channel = [](double v) {
                return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            row[x] = qRgba(channel(51 - 0.2 * qRed(c)), channel(242.25 - 0.95 * qGreen(c)),
                           channel(165.75 - 0.65 * qBlue(c)), qAlpha(c));
        }
    }
    return image;
}

BakeLoader::BakeLoader(BakeLoaderInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("bake-loader"));
    setAttribute(Qt::WA_StyledBackground, false);
    // Made once and kept; the card scales this copy when it paints, so a resize does not repeat
    // the work on each pixel.
    preview_ = bakePreviewImage(inputs_.map);
    auto* outer = new QVBoxLayout(this);
    // The sides keep their room inside the scroll view and the tip row, so that the card with
    // its glow fits a narrow window.
    outer->setContentsMargins(0, 32, 0, 20);
    outer->setSpacing(12);
    // The middle: a centred column no wider than the preview card allows.
    auto* middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("bake-middle"));
    middle->setMaximumWidth(400);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* card = new BakePreviewCard(inputs_.accent, middle);
    card->setPicture(preview_);
    previewCard_ = card;
    column->addWidget(card, 0, Qt::AlignHCenter);
    // A child of the card, so it is drawn over the card's picture and moves with it. resizeEvent
    // gives it its geometry.
    scan_ = new BakeScanOverlay(inputs_.accent, inputs_.imagePoints, inputs_.imageWidth,
                                inputs_.imageHeight, card);
    // The sweep repeats from its start every 2.4 s; the pulse runs forth and back, 1.3 s each
    // way. With motion off both stand still.
    sweep_ = new QVariantAnimation(this);
    sweep_->setObjectName(QStringLiteral("bake-sweep"));
    sweep_->setStartValue(0.0);
    sweep_->setEndValue(1.0);
    sweep_->setDuration(2400);
    sweep_->setLoopCount(-1);
    pulse_ = new QVariantAnimation(this);
    pulse_->setObjectName(QStringLiteral("bake-pulse"));
    pulse_->setStartValue(0.0);
    // The peak in the middle lets one loop rise and fall, so it ends where it began and repeats
    // without a jump.
    pulse_->setKeyValueAt(0.5, 1.0);
    pulse_->setEndValue(0.0);
    pulse_->setDuration(2600);
    pulse_->setLoopCount(-1);
    // Uses bar_, which is created further down. That holds because the animations are first
    // started in showEvent, after the constructor has finished.
    const auto repaint = [this] {
        static_cast<BakeScanOverlay*>(scan_)->setPhases(sweep_->currentValue().toDouble(),
                                                        pulse_->currentValue().toDouble());
        static_cast<BakeBar*>(bar_)->setSheen(sweep_->currentValue().toDouble());
    };
    connect(sweep_, &QVariantAnimation::valueChanged, this, repaint);
    connect(pulse_, &QVariantAnimation::valueChanged, this, repaint);
    // The resting look, which stays when motion is off: the band in the middle of the picture and
    // the rings small and at their strongest. It is set directly because repaint would need the
    // bar, which does not exist yet.
    static_cast<BakeScanOverlay*>(scan_)->setPhases(0.5, 0);
    heading_ = new QLabel(middle);
    heading_->setObjectName(QStringLiteral("bake-heading"));
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setStyleSheet(
        QStringLiteral("color:%1;font-family:SolaimanLipi;font-weight:bold;letter-spacing:2px;")
            .arg(inputs_.accent.name()));
    column->addWidget(heading_);
    // The stage text cross-fades in 280 ms when the stage changes.
    auto* stage = new CrossFadeText(QStringLiteral("bake-stage"), kStageStyle, 255, 280, middle);
    stage->setAlignment(Qt::AlignCenter);
    stageText_ = stage;
    column->addWidget(stage);
    auto* barRow = new QHBoxLayout();
    barRow->setSpacing(8);
    bar_ = new BakeBar(inputs_.accent, middle);
    barRow->addWidget(bar_, 1);
    percent_ = new QLabel(middle);
    percent_->setObjectName(QStringLiteral("bake-percent"));
    // A fixed width keeps the bar beside it from changing its length as the number gains digits.
    percent_->setFixedWidth(52);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setStyleSheet(
        QStringLiteral("color:white;font-family:SolaimanLipi;font-weight:bold;"));
    barRow->addWidget(percent_);
    column->addLayout(barRow);
    // The three steps, a mark before each, as a block in the middle.
    auto* steps = new QWidget(middle);
    steps->setObjectName(QStringLiteral("bake-steps"));
    auto* stepColumn = new QVBoxLayout(steps);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(8);
    // Each pass adds one entry to each of the six step lists. setProgress and paintStepText use
    // the same index in all of them, so they must stay equally long and in the same order.
    for (int j = 0; j < 3; ++j) {
        auto* row = new QWidget(steps);
        row->setObjectName(QStringLiteral("bake-step-%1").arg(j));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto* mark = new BakeStepMark(inputs_.accent, row);
        mark->setObjectName(QStringLiteral("bake-step-%1-mark").arg(j));
        line->addWidget(mark);
        auto* text = new QLabel(QString::fromUtf8(kStepTexts[static_cast<std::size_t>(j)]), row);
        text->setObjectName(QStringLiteral("bake-step-%1-text").arg(j));
        line->addWidget(text, 1);
        stepColumn->addWidget(row);
        steps_.push_back(row);
        stepMarks_.push_back(mark);
        stepTexts_.push_back(text);
        // One animation for each step, because two steps can change at once: when the stage moves
        // from 0 to 1, step 0 fades to done while step 1 becomes current.
        auto* change = new QVariantAnimation(row);
        change->setObjectName(QStringLiteral("bake-step-change"));
        change->setStartValue(0.0);
        change->setEndValue(1.0);
        connect(change, &QVariantAnimation::valueChanged, text,
                [this, j](const QVariant& t) { paintStepText(j, t.toDouble()); });
        stepChanges_.push_back(change);
        // The ink share of a pending step, the same number that setProgress uses for that state.
        stepInk_.push_back(0.38);
        stepInkFrom_.push_back(0.38);
    }
    column->addWidget(steps, 0, Qt::AlignHCenter);
    // Three facts about the fit in chips, centred, wrapping on a narrow screen.
    auto* facts = new QWidget(middle);
    facts->setObjectName(QStringLiteral("bake-facts"));
    auto* wrap = new kit::WrapLayout(facts, 8, 6, Qt::AlignHCenter);
    // The key serves as the object name and as the style's selector, so the border and background
    // apply to the box and not to the labels inside it. Each key must therefore be unique and
    // valid as a selector.
    const auto chip = [&](const char* key, const char* glyph, const QString& text) {
        auto* box = new QWidget(facts);
        box->setObjectName(QString::fromLatin1(key));
        // Lets a plain QWidget draw the background and border of its style sheet.
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#%1{background:rgba(255,255,255,20);"
                                          "border:1px solid rgba(29,158,117,115);"
                                          "border-radius:12px;}")
                               .arg(QString::fromLatin1(key)));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(10, 5, 12, 5);
        line->setSpacing(6);
        auto* icon = new QLabel(box);
        icon->setObjectName(QString::fromLatin1(key) + QStringLiteral("-icon"));
        icon->setProperty("iconName", QString::fromLatin1(glyph));
        showSign(icon, QString::fromLatin1(glyph), 16, inputs_.accent);
        line->addWidget(icon);
        auto* label = new QLabel(text, box);
        label->setObjectName(QString::fromLatin1(key) + QStringLiteral("-text"));
        label->setStyleSheet(QStringLiteral("color:white;font-family:SolaimanLipi;"));
        line->addWidget(label);
        wrap->addWidget(box);
    };
    // The count comes from the inputs as they were handed over; the chips are filled once and do
    // not follow later changes.
    chip("bake-fact-points", "place",
         formatBengaliDigits(QString::number(inputs_.imagePoints.size())) +
             QStringLiteral("টি পয়েন্ট"));
    chip("bake-fact-size", "high_quality",
         formatBengaliDigits(QString::number(inputs_.renderSize)) + QStringLiteral("px হাই-রেজ"));
    chip("bake-fact-fit", inputs_.warp ? "grid_on" : "straighten",
         inputs_.warp ? QStringLiteral("ওয়ার্প মিল") : QStringLiteral("সরল মিল"));
    column->addWidget(facts);
    // The middle scrolls when the window is too short for all of it; the tip row below stays.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("bake-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is stretched to the viewport when there is room, which gives the stretches
    // around the middle something to share out.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* centred = new QWidget();
    centred->setObjectName(QStringLiteral("bake-scroll-content"));
    auto* centring = new QVBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    // Centred across between two stretches (not by alignment), so that the middle's height is
    // measured at its own width: a stage text on two lines would else overlap the card.
    auto* across = new QHBoxLayout();
    across->setContentsMargins(0, 0, 0, 0);
    across->addStretch(1);
    across->addWidget(middle);
    across->addStretch(1);
    centring->addStretch(1);
    centring->addLayout(across);
    centring->addStretch(1);
    scroll->setWidget(centred);
    // The backdrop shows through the scroll view.
    centred->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    // At the foot, outside the middle: the light bulb and the tip of the moment.
    auto* tipRow = new QHBoxLayout();
    tipRow->setContentsMargins(26, 0, 26, 0);
    tipRow->setSpacing(8);
    tipRow->addStretch(1);
    auto* bulb = new QLabel(this);
    bulb->setObjectName(QStringLiteral("bake-tip-icon"));
    bulb->setProperty("iconName", QStringLiteral("lightbulb"));
    showSign(bulb, QStringLiteral("lightbulb"), 18, QColor(255, 255, 255, 168));
    tipRow->addWidget(bulb, 0, Qt::AlignTop);
    // The tip cross-fades in 420 ms when the index moves on.
    auto* tip = new CrossFadeText(QStringLiteral("bake-tip"), kTipStyle, 168, 420, this);
    tip->setMaximumWidth(520);
    tipText_ = tip;
    tipRow->addWidget(tip, 1);
    tipRow->addStretch(1);
    outer->addLayout(tipRow);
    // The label is still empty, so this first tip appears without a fade.
    tip->setText(QString::fromUtf8(kTips[0]));
    // The tip moves on with the placement's phase timer, only while the loader is shown.
    tipTimer_ = startPlacementPhaseTimer(
        this, [this] { return isVisible(); }, [this] { showTip(); });
    // Has to come after all children exist, since it writes to each of them. No step has a
    // "stepState" yet, so all three count as changed and get their mark and ink here.
    setProgress(0, false, false);
    // The first look is there at once; only later changes are drawn out.
    for (int j = 0; j < 3; ++j) {
        // setProgress may just have started these animations. Stopping one leaves the ink where it
        // was, so the end state is painted explicitly.
        stepChanges_[static_cast<std::size_t>(j)]->stop();
        paintStepText(j, 1.0);
    }
}

// The timer's phase as it stands, not reduced to the number of tips; showTip does that itself.
int BakeLoader::tipIndex() const {
    return tipTimer_->phase();
}

void BakeLoader::advanceTip() {
    tipTimer_->tick();
}

void BakeLoader::showTip() {
    const auto tip = static_cast<std::size_t>(tipTimer_->phase()) % kTips.size();
    static_cast<CrossFadeText*>(tipText_)->setText(QString::fromUtf8(kTips[tip]));
}

// The share painted at the moment, which lags behind the value last set while the ease is running.
double BakeLoader::barFill() const {
    return static_cast<const BakeBar*>(bar_)->fill();
}

// Paints step j at share t of its ink change. From pending to current, 0.38 to 1, t = 0.5 gives
// 0.69 and an alpha of 176.
void BakeLoader::paintStepText(int j, double t) {
    const auto index = static_cast<std::size_t>(j);
    // The ink moves from its last share of white to the new one over the change.
    const double ink = stepInkFrom_[index] + (stepInk_[index] - stepInkFrom_[index]) * t;
    // The weight does not blend: it follows "stepState" at once, so that property must be set
    // before this is called.
    const bool bold = steps_[index]->property("stepState").toString() == QStringLiteral("current");
    stepTexts_[index]->setStyleSheet(
        QStringLiteral("color:rgba(255,255,255,%1);font-family:SolaimanLipi;font-weight:%2;")
            .arg(static_cast<int>(std::lround(ink * 255)))
            .arg(bold ? 800 : 400));
}

// May be called as often as progress comes in: the stage text, the bar and the steps each ignore a
// value they already have, so repeated calls do not restart their animations.
void BakeLoader::setProgress(double progress, bool workerReady, bool finished) {
    const double v = bakeShownValue(progress, finished);
    const int stage = bakeStage(v, workerReady, finished);
    // Compared before stage_ is overwritten, since the signal at the end needs to know whether it
    // changed.
    const bool moved = stage != stage_;
    stage_ = stage;
    static_cast<BakeScanOverlay*>(scan_)->setDone(finished);
    heading_->setText(finished ? QStringLiteral("প্রস্তুত") : QStringLiteral("ম্যাপ বসানো হচ্ছে"));
    static_cast<CrossFadeText*>(stageText_)
        ->setText(QString::fromUtf8(kStageTexts[static_cast<std::size_t>(stage_)]));
    static_cast<BakeBar*>(bar_)->setTarget(v);
    // Rounded down, so the number does not run ahead of the work: 0.456 shows 45. It changes at
    // once, while the bar eases to the same value.
    percent_->setText(formatBengaliDigits(QString::number(static_cast<int>(std::floor(v * 100)))) +
                      QStringLiteral("%"));
    for (int j = 0; j < 3; ++j) {
        const auto index = static_cast<std::size_t>(j);
        const bool done = j < stage_;
        const bool current = j == stage_;
        const QString state = done      ? QStringLiteral("done")
                              : current ? QStringLiteral("current")
                                        : QStringLiteral("pending");
        // A step that keeps its state is left alone; going on would restart its ink change on
        // every report.
        if (steps_[index]->property("stepState").toString() == state) continue;
        steps_[index]->setProperty("stepState", state);
        static_cast<BakeStepMark*>(stepMarks_[index])->setState(state);
        // Done white at 72 %, current white, pending white at 38 %, changed over 250 ms.
        stepInkFrom_[index] = stepInk_[index];
        // The previous target has just become the start of the change, so the old value must be
        // saved before this line replaces it.
        stepInk_[index] = done ? 0.72 : current ? 1.0 : 0.38;
        QVariantAnimation* change = stepChanges_[index];
        change->stop();
        const auto length = framework::motionDurationOf(this, std::chrono::milliseconds(250));
        if (length.count() <= 0) {
            paintStepText(j, 1.0);
        } else {
            // Shows the new weight with the old ink right away, without waiting for the
            // animation's first step.
            paintStepText(j, 0.0);
            change->setDuration(static_cast<int>(length.count()));
            change->start();
        }
    }
    // Sent last, so a directly connected slot finds the texts, the bar and the steps already set
    // for the new stage.
    if (moved) emit stageChanged(stage_);
}

void BakeLoader::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With motion off the loops stay stopped, and the phases set in the constructor remain on
    // screen.
    if (framework::motionLevelOf(this) == framework::MotionLevel::off) return;
    sweep_->start();
    pulse_->start();
}

// Both loops are endless and would go on asking for repaints of a hidden loader. The next
// showEvent starts them again from the beginning.
void BakeLoader::hideEvent(QHideEvent* event) {
    sweep_->stop();
    pulse_->stop();
    QWidget::hideEvent(event);
}

// Fits the preview to the new width. At 360 wide with a 2000 x 1000 image the picture area is 308
// x 154, the card with its glow 328 x 174, and the overlay covers the 308 x 154 inside the glow.
void BakeLoader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = bakePreviewSize(width(), inputs_.imageWidth, inputs_.imageHeight);
    auto* card = static_cast<BakePreviewCard*>(previewCard_);
    const int glow = BakePreviewCard::kGlow;
    // Comes first, because the middle's width and the overlay's rectangle below are both read back
    // from the card's new size.
    card->setFixedSize(size + QSize(2 * glow, 2 * glow));
    // The middle is as wide as the card.
    previewCard_->parentWidget()->setFixedWidth(card->width());
    scan_->setGeometry(card->card());
}

void BakeLoader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient backdrop(0, 0, 0, height());
    backdrop.setColorAt(0, QColor(4, 32, 24, 245));
    backdrop.setColorAt(1, QColor(2, 16, 12, 250));
    p.fillRect(rect(), backdrop);
    // Centred at 35 % of the height with a radius of 60 % of the width. The side edges are half a
    // width away, so the glow is faint there but not yet gone; beyond the radius it is transparent
    // and the backdrop stays as painted.
    QRadialGradient glow(QPointF(width() / 2.0, height() * 0.35), width() * 0.6);
    QColor accent = inputs_.accent;
    accent.setAlpha(60);
    glow.setColorAt(0, accent);
    glow.setColorAt(1, Qt::transparent);
    p.fillRect(rect(), glow);
}

}  // namespace quillmark::georef
