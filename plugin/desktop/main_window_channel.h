#pragma once
// The channel "quillmark/window": the main window's title, its frame colours, minimising on and
// off, and bringing it to the front. A main-window delegate keeps the chosen colours applied when
// the desktop's colours change and undoes a minimise while minimising is switched off.
// Everything here runs on the UI thread.

#include <cstdint>
#include <optional>

#include "plugin/core/method_spec.h"

class QEvent;
class QObject;
class QWidget;

namespace quillmark {

namespace embedding {
class PluginRegistrar;
}
class ChannelRegistry;

inline constexpr const char* kMainWindowChannel = "quillmark/window";
// Dynamic properties of the main window through which the frame reads the chosen colours (ARGB
// as QColor) and the dark flag.
inline constexpr const char* kCaptionDarkProperty = "Quillmark.CaptionDark";
inline constexpr const char* kCaptionColourProperty = "Quillmark.CaptionColor";
inline constexpr const char* kCaptionTextColourProperty = "Quillmark.CaptionTextColor";
// The runner's window switches its own minimise button and command by this property.
inline constexpr const char* kMinimizableProperty = "minimizable";

class MainWindowState {
  public:
    // Colours as 0x00BBGGRR, the alpha byte of the ARGB numbers the application sends dropped.
    struct CaptionColours {
        bool dark = false;
        uint32_t caption = 0;
        uint32_t text = 0;
    };

    // Registers the main-window delegate.
    explicit MainWindowState(embedding::PluginRegistrar& registrar);
    // Unregisters it.
    ~MainWindowState();
    MainWindowState(const MainWindowState&) = delete;
    MainWindowState& operator=(const MainWindowState&) = delete;

    // The window the registrar's view sits in; null when there is none (a headless engine).
    QWidget* appTopLevelWindow() const;

    Outcome setTitle(const embedding::EncodableValue& arguments);
    Outcome setCaption(const embedding::EncodableValue& arguments);
    Outcome bringToFront();
    Outcome setMinimizable(const embedding::EncodableValue& arguments);

    // The main-window delegate.
    std::optional<bool> handleMainWindowEvent(QObject* watched, QEvent* event);

    bool minimizable() const { return minimizable_; }
    bool captionSet() const { return captionSet_; }
    const CaptionColours& captionColours() const { return colours_; }

  private:
    embedding::PluginRegistrar& registrar_;
    int delegateId_ = 0;
    bool minimizable_ = true;
    CaptionColours colours_;
    bool captionSet_ = false;
};

// 0xAARRGGBB -> 0x00BBGGRR.
uint32_t argbToColorRef(uint32_t argb);

// Puts the colours on the window for its frame to paint; false when the window cannot take them.
bool applyCaptionColours(QWidget* window, const MainWindowState::CaptionColours& colours);

// Restores a minimised window, raises and activates it. False, with the taskbar entry asking for
// attention, when the desktop does not let it become the active window.
bool bringWindowToFront(QWidget* window);

// Declares "quillmark/window" (inline, "window-error", "bad-args") and binds its four methods.
void registerWindowMethods(MainWindowState& state, ChannelRegistry& registry);

}  // namespace quillmark
