#pragma once
// The pieces of the start-up splash: the logo with its glow, the feature chips, the progress bar
// with the web host line, and the backdrop with its soft colour blobs. When the splash shows and
// how it is laid out belong to the app frame.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace quillmark {

// A 230 × 200 box (key "splash-logo") with a mint glow behind the logo drawn at 172 × 172.
class SplashLogo : public QWidget {
    Q_OBJECT
  public:
    explicit SplashLogo(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {230, 200}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A gold-lettered pill with one feature word.
class SplashChip : public QWidget {
    Q_OBJECT
  public:
    explicit SplashChip(const QString& text, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

// The four chips of the splash, in order.
QStringList splashChipTexts();

// The thin gold progress bar (a quarter filled from the start) and the web host line under it.
class SplashProgress : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBarWidth = 120;
    static constexpr int kBarHeight = 3;

    explicit SplashProgress(double value = 0, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    // The filled width of the bar, in pixels, for `value` (clamped to 0..1).
    static double fillWidthFor(double value);
    QLabel* hostLine() const { return host_; }

  private:
    class Bar;
    double value_ = 0;
    Bar* bar_ = nullptr;
    QLabel* host_ = nullptr;
};

// A circle filled by a radial gradient from the colour at `opacity` to transparent at the edge.
class SplashBlob : public QWidget {
    Q_OBJECT
  public:
    SplashBlob(int diameter, QColor colour, double opacity, QWidget* parent = nullptr);
    int diameter() const { return diameter_; }
    QColor colour() const { return colour_; }
    double opacity() const { return opacity_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int diameter_;
    QColor colour_;
    double opacity_;
};

// The splash's background: a plain dark fill in the dark theme; in the light theme a soft
// green-grey gradient with six blobs at fixed places around the edges. Follows the theme.
class SplashBackdrop : public QWidget {
    Q_OBJECT
  public:
    explicit SplashBackdrop(QWidget* parent = nullptr);
    bool dark() const { return dark_; }
    // The blobs shown (none in the dark theme).
    QList<SplashBlob*> blobs() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void followTheme();
    void placeBlobs();
    bool dark_ = false;
};

}  // namespace quillmark
