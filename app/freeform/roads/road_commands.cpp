/*
 * Turns loosely typed command arguments into indexes, numbers and texts, and binds the road
 * command names to handlers that act on the workspace. The readers build on one another: the text
 * reader falls back to the number reader, which falls back to the integer reader, and each answers
 * nothing when the kind does not fit. Handlers hold no workspace of their own; they get it with
 * every call, read the argument and call the road function, mostly through a wrapper that reports
 * completion at once.
 */
#include "freeform/roads/road_commands.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <functional>

#include "freeform/roads/road_display.h"
#include "freeform/roads/road_edit_sheet.h"
#include "freeform/roads/road_resize.h"
#include "freeform/roads/road_selection.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// The type must match exactly: an int is not found as a long, and a mismatch gives null instead of
// throwing. The pointer looks into the argument and lasts no longer than it.
template <typename T>
const T* as(const std::any& value) {
    return std::any_cast<T>(&value);
}

std::optional<std::string> textOf(const std::any& argument) {
    if (const auto* text = as<std::string>(argument)) return *text;
    // A null C string counts as an empty text, not as a missing one.
    if (const auto* text = as<const char*>(argument)) return *text ? std::string(*text) : "";
    if (const auto* text = as<QString>(argument)) return text->toStdString();
    return std::nullopt;
}

// For bodies that finish their work before they return: the future handed back is already
// complete.
CommandHandler simple(std::function<void(QWidget*, FreeformWorkspace&, const std::any&)> body) {
    return [body = std::move(body)](QWidget* context, FreeformWorkspace& workspace,
                                    const std::any& argument) {
        body(context, workspace, argument);
        return framework::readyFuture();
    };
}

}  // namespace

std::optional<int> integerCommandArgument(const std::any& argument) {
    if (const auto* value = as<int>(argument)) return *value;
    // Wider integers are narrowed to int; a double matches none of these types, so 2.0 gives no
    // index.
    if (const auto* value = as<long>(argument)) return static_cast<int>(*value);
    if (const auto* value = as<long long>(argument)) return static_cast<int>(*value);
    if (const auto* value = as<std::int64_t>(argument)) return static_cast<int>(*value);
    if (const auto text = textOf(argument)) return integerArgumentText(*text);
    return std::nullopt;
}

std::optional<double> numberCommandArgument(const std::any& argument) {
    if (const auto* value = as<double>(argument)) return *value;
    if (const auto* value = as<float>(argument)) return *value;
    // The integer reader accepts texts as well; the text check leaves those to the decimal reader
    // below.
    if (const auto integer = integerCommandArgument(argument); integer && !textOf(argument))
        return *integer;
    if (const auto text = textOf(argument)) return parseBengaliDecimal(*text);
    return std::nullopt;
}

std::optional<std::string> textCommandArgument(const std::any& argument) {
    if (auto text = textOf(argument)) return text;
    // QString::number writes six significant digits: 3 becomes "3", but 1234567 becomes
    // "1.23457e+06".
    if (const auto number = numberCommandArgument(argument))
        return QString::number(*number).toStdString();
    return std::nullopt;
}

std::vector<std::pair<std::string, CommandHandler>> roadCommands() {
    std::vector<std::pair<std::string, CommandHandler>> commands;
    commands.emplace_back(kStartDrawingCommand,
                          simple([](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                              startRoadPen(workspace);
                          }));
    commands.emplace_back(kEmptySpaceToRoadCommand,
                          simple([](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                              addCorridorRoad(workspace);
                          }));
    commands.emplace_back(kSelectRoadCommand, simple([](QWidget*, FreeformWorkspace& workspace,
                                                        const std::any& argument) {
                              if (const auto index = integerCommandArgument(argument))
                                  selectRoad(workspace, *index);
                          }));
    // Not wrapped like the others: opening the menu gives a future of its own, and the command
    // completes with that one.
    commands.emplace_back(kOpenRoadMenuCommand, [](QWidget* context, FreeformWorkspace& workspace,
                                                   const std::any& argument) {
        const auto index = integerCommandArgument(argument);
        if (!index) return framework::readyFuture();
        return openRoadMenu(context, workspace, *index);
    });
    commands.emplace_back(
        kSetRoadDisplayModeCommand,
        simple([](QWidget*, FreeformWorkspace& workspace, const std::any& argument) {
            if (const auto mode = textCommandArgument(argument))
                setRoadDisplayMode(workspace, *mode);
        }));
    // The present mode is read when the command runs, not when the list is built.
    commands.emplace_back(kToggleRoadDisplayModeCommand,
                          simple([](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                              setRoadDisplayMode(
                                  workspace, toggledRoadDisplayMode(roadDisplayModeOf(workspace)));
                          }));
    commands.emplace_back(
        kSetGuidedFontPercentCommand,
        simple([](QWidget*, FreeformWorkspace& workspace, const std::any& argument) {
            if (const auto percent = numberCommandArgument(argument))
                setGuidedFontPercent(workspace, *percent);
        }));
    return commands;
}

}  // namespace quillmark::freeform
