#pragma once
// The channel "quillmark/avatar": where the profile picture "avatar.jpg" is (the application
// library writes it itself) and removing it. "captureFromCamera" answers an empty map;
// "pickFromGallery" is declared without a handler and answers not-implemented.

#include <optional>
#include <string>

namespace quillmark {

class ChannelRegistry;

inline constexpr const char* kAvatarChannel = "quillmark/avatar";

// "<app storage folder>/avatar.jpg"; none when the folder cannot be had.
std::optional<std::u16string> avatarFilePath();

void registerAvatarMethods(ChannelRegistry& registry);

}  // namespace quillmark
