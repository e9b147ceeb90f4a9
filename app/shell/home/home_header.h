#pragma once
// The top of the home screen: the brand, the helpline, the messages and notices buttons, the
// theme switch and the user's avatar, and under them a greeting by the time of day and the
// user's first name. The brand and helpline give way on narrow headers.

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/future.h"

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;
class QLabel;

namespace quillmark {

// Builders of header pieces that other parts of the program own (helpline card, messages
// button, notice bell). An empty builder, or one that builds nothing, leaves its place out.
struct HomeHeaderSlots {
    std::function<QWidget*(QWidget* parent)> helpline;
    std::function<QWidget*(QWidget* parent)> messages;
    std::function<QWidget*(QWidget* parent)> noticeBell;
};

// Where a photo on the web comes from (the program hands in its web pictures); until one is
// handed in, only photos on this computer show.
using HomePhotoLoader =
    std::function<framework::Future<std::optional<QImage>>(const QString& address)>;
void setHomePhotoLoader(HomePhotoLoader loader);

// The local hour the greeting is computed from (the wall clock by default).
void setHomeHourSource(std::function<int()> source);
int homeCurrentHour();

// The 40 x 40 logo tile shown when the wordmark does not fit.
class HomeBrandMark : public QWidget {
  public:
    explicit HomeBrandMark(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The logo tile and the name "Quillmark", scaled down to fit its width.
class BrandWordmark : public QWidget {
  public:
    explicit BrandWordmark(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {60, 40}; }
    // The logo tile as painted, in this widget's coordinates (it shrinks with the wordmark).
    QRectF tileRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The 48 x 48 avatar: the user's photo when it loads, the person glyph otherwise.
class ProfileAvatarButton : public QAbstractButton {
  public:
    ProfileAvatarButton(const QString& photo, std::function<void()> onPressed,
                        QWidget* parent = nullptr);
    bool showsPhoto() const { return !photo_.isNull(); }
    QSize sizeHint() const override { return {48, 48}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap photo_;
};

// A 48 x 48 frame around the notice bell.
class NoticeBellFrame : public QWidget {
  public:
    NoticeBellFrame(QWidget* bell, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class HomeHeader : public QWidget {
  public:
    HomeHeader(QString displayName, QString photo, std::function<void()> onAvatar,
               HomeHeaderSlots pieces = {}, QWidget* parent = nullptr);

    QString greetingText() const;
    bool showsWordmark() const { return wordmarkFits_; }
    bool helplineInFirstRow() const { return helplineFits_; }
    // Recomputes the greeting (the header does not follow the clock on its own).
    void refreshGreeting();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The logo tile's soft glows reach beyond the header, so the surface beneath it paints
    // them, before the header: they are drawn as that surface paints.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void arrange(int width);
    void paintTileGlow(QWidget* surface);
    QString displayName_;
    bool wordmarkFits_ = true;
    bool helplineFits_ = true;
    bool arranged_ = false;
    BrandWordmark* wordmark_ = nullptr;
    QWidget* brandMark_ = nullptr;
    QWidget* helpline_ = nullptr;
    QHBoxLayout* firstRow_ = nullptr;
    QHBoxLayout* greetingRow_ = nullptr;
    // The gap before the helpline when it follows the greeting (none while it sits above).
    QSpacerItem* helplineGap_ = nullptr;
    // The 6 pixels after the helpline while it stands in the first row.
    QSpacerItem* helplineTrail_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QLabel* greeting_ = nullptr;
    QWidget* dot_ = nullptr;
};

}  // namespace quillmark
