#pragma once
// Keeps the window caption in the colours of the current theme: the card surface of the palette
// as caption and its ink as caption text, sent over the window channel once the first real
// screen is shown and again whenever the theme's brightness changes.

#include <QObject>
#include <cstdint>
#include <optional>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/theme.h"

namespace quillmark::embedding {
class BinaryMessenger;
}

namespace quillmark {

struct CaptionColours {
    std::uint32_t caption;  // ARGB, alpha in the top byte
    std::uint32_t text;
};

// The caption colours of a brightness (dark: #1B2722 with #E3EEE5 text; light: #FFFFFF with
// #173E33).
CaptionColours captionColoursFor(framework::Brightness brightness);

// The arguments of "setCaption": {"dark", "caption", "text"}.
embedding::EncodableValue captionArguments(framework::Brightness brightness);

// Sends "setCaption" for `brightness` through the guarded window call.
framework::Future<embedding::EncodableValue> sendCaptionColours(
    framework::Brightness brightness, embedding::BinaryMessenger* messenger = nullptr);

class CaptionColourFollower : public QObject {
    Q_OBJECT
  public:
    // Follows the theme in force at `host` and the app-ready flag; `messenger` is the runner's
    // when null.
    explicit CaptionColourFollower(QWidget* host, embedding::BinaryMessenger* messenger = nullptr);
    ~CaptionColourFollower() override;

    // Sends the caption colours when a brightness is known, it differs from the one last sent and
    // the app is ready.
    void syncCaption();
    std::optional<framework::Brightness> lastSent() const { return lastSent_; }

  private:
    void readTheme();

    QWidget* host_;
    embedding::BinaryMessenger* messenger_;
    std::optional<framework::Brightness> brightness_;
    std::optional<framework::Brightness> lastSent_;
    framework::ListenerHandle themeListener_;
    framework::ListenerHandle readyListener_;
};

}  // namespace quillmark
