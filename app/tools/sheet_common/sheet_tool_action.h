#pragma once
// The runner of the sheet tools' long actions (loading a map file, fitting, exporting, opening,
// saving, restoring): the busy overlay shows a text while the action runs; a failure becomes one
// message dialog and the overlay goes once that dialog has closed; the caller only ever sees the
// result or none. An action that ends after its screen has gone shows nothing.

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"

namespace quillmark::sheets {

// What the runner needs of the tool's screen.
struct SheetToolActionHost {
    std::function<bool()> mounted;
    // Sets (text) or clears (none) the busy text, in one state change.
    std::function<void(std::optional<std::string>)> setBusy;
    // The tool's message for a failure.
    std::function<std::string(std::exception_ptr)> messageFor;
    // Shows the tool's message dialog; completes when it closes.
    std::function<framework::Future<void>(const std::string&)> showMessage;
};

namespace detail {

template <class T>
framework::Future<std::optional<T>> finishSheetToolAction(const SheetToolActionHost& host,
                                                          framework::Future<T> running) {
    framework::Promise<std::optional<T>> outcome;
    running.onComplete([host, outcome](const framework::Future<T>& done) {
        const bool alive = !host.mounted || host.mounted();
        if (!done.hasError()) {
            if (alive) host.setBusy(std::nullopt);
            outcome.complete(std::optional<T>(done.value()));
            return;
        }
        if (!alive) {
            outcome.complete(std::nullopt);
            return;
        }
        framework::Future<void> shown;
        try {
            shown = host.showMessage(host.messageFor(done.error()));
        } catch (...) {
            host.setBusy(std::nullopt);
            outcome.completeError(std::current_exception());
            return;
        }
        shown.onComplete([host, outcome](const framework::Future<void>& closed) {
            if (!host.mounted || host.mounted()) host.setBusy(std::nullopt);
            if (closed.hasError()) {
                outcome.completeError(closed.error());
            } else {
                outcome.complete(std::nullopt);
            }
        });
    });
    return outcome.future();
}

}  // namespace detail

// The action's result, or none after a failure.
template <class T>
framework::Future<std::optional<T>> runSheetToolAction(
    const SheetToolActionHost& host, const std::string& busyText,
    const std::function<framework::Future<T>()>& action) {
    host.setBusy(busyText);
    framework::Future<T> running;
    try {
        running = action();
    } catch (...) {
        running = framework::Future<T>::failed(std::current_exception());
    }
    return detail::finishSheetToolAction<T>(host, running);
}

// The form for actions without a result: true on success, false after a failure.
framework::Future<bool> runSheetToolAction(const SheetToolActionHost& host,
                                           const std::string& busyText,
                                           const std::function<framework::Future<void>()>& action);

}  // namespace quillmark::sheets
