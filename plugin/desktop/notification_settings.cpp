/*
 * Finds a settings program for notifications on the search path, records the choice and starts it
 * detached unless dry-run is on. The handler and the two diagnostics hooks share one process-wide
 * state behind a mutex: a hook sets the mode, the handler reads it and stores its choice, and the
 * other hook reads that choice back.
 */
#include "plugin/desktop/notification_settings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <mutex>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/desktop/save_locations.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// `mutex` guards both other fields. `last` is null until a command has been recorded, and
// otherwise a map with "program" and "arguments".
struct SettingsOpenState {
    std::mutex mutex;
    bool dryRun = false;
    EncodableValue last;
};

// Created on first use, which C++ makes thread-safe, and deliberately not deleted: a call still
// running on another thread at exit does not meet a destroyed mutex.
SettingsOpenState& settingsOpenState() {
    static auto* state = new SettingsOpenState();
    return *state;
}

}  // namespace

std::optional<SettingsCommand> notificationSettingsCommand() {
    // The notification pages of the common desktops, by their settings programs. Only programs
    // on the search path are started, with fixed arguments: nothing of the call reaches them.
    static const SettingsCommand known[] = {
        {"gnome-control-center", {"notifications"}}, {"systemsettings", {"kcm_notifications"}},
        {"systemsettings5", {"kcm_notifications"}},  {"xfce4-notifyd-config", {}},
        {"mate-notification-properties", {}},
    };
    // Table order decides when several programs are installed: with both "systemsettings" and
    // "systemsettings5" present, the former is taken.
    for (const SettingsCommand& command : known) {
        const QString found =
            QStandardPaths::findExecutable(QString::fromStdString(command.program));
        // The result carries the path findExecutable returned, not the bare name, so the program
        // started is the one that was found.
        if (!found.isEmpty()) return SettingsCommand{found.toStdString(), command.arguments};
    }
    return std::nullopt;
}

Outcome handleNotificationSettings(const EncodableValue&) {
    SettingsOpenState& state = settingsOpenState();
    const std::optional<SettingsCommand> command = notificationSettingsCommand();
    bool dryRun = false;
    {
        // The mode is copied and the choice recorded under one lock, so a mode switch cannot fall
        // between them. The block ends before the process is started, so the hooks do not wait for
        // that.
        std::lock_guard lock(state.mutex);
        dryRun = state.dryRun;
        // Cleared first, so a call that finds no program leaves null and not the choice of an
        // earlier call.
        state.last = EncodableValue();
        if (command) {
            EncodableList arguments;
            for (const std::string& argument : command->arguments) arguments.emplace_back(argument);
            state.last = EncodableValue(EncodableMap{
                {EncodableValue("program"), EncodableValue(command->program)},
                {EncodableValue("arguments"), EncodableValue(arguments)},
            });
        }
    }
    // Comes before the dry-run answer, so a dry run also reports false when no program was found.
    if (!command) return Outcome::success(EncodableValue(false));
    if (dryRun) return Outcome::success(EncodableValue(true));
    QStringList arguments;
    for (const std::string& argument : command->arguments)
        arguments << QString::fromStdString(argument);
    // A desktop without the page is no error: the caller ignores the answer either way.
    return Outcome::success(EncodableValue(
        QProcess::startDetached(QString::fromStdString(command->program), arguments)));
}

void registerNotificationSettingsMethod(ChannelRegistry& registry) {
    registry.bindValueHandler(kNativeFilesChannel, "notificationSettings",
                              handleNotificationSettings);
}

void registerNotificationSettingsTestHooks(ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "notificationSettingsTestMode",
                              [](const EncodableValue& arguments) {
                                  const std::optional<bool> dryRun =
                                      optionalBoolArgument(asArgumentMap(arguments), "dryRun");
                                  if (!dryRun) return Outcome::badArgs("dryRun is required");
                                  SettingsOpenState& state = settingsOpenState();
                                  std::lock_guard lock(state.mutex);
                                  state.dryRun = *dryRun;
                                  // Switching the mode, even to the value it already has, forgets
                                  // the last record; what is read afterwards stems from a later
                                  // call.
                                  state.last = EncodableValue();
                                  return Outcome::success();
                              });
    registry.bindValueHandler(kDiagnosticsChannel, "lastNotificationSettingsOpen",
                              [](const EncodableValue&) {
                                  SettingsOpenState& state = settingsOpenState();
                                  std::lock_guard lock(state.mutex);
                                  // The reply is built while the lock is held, so it cannot mix
                                  // with a record being replaced.
                                  return Outcome::success(state.last);
                              });
}

}  // namespace quillmark
