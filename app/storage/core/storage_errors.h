#pragma once
// The errors of the storage layer that callers tell apart.

#include <stdexcept>
#include <string>

namespace quillmark::storage {

// Input that is not what it claims to be (a damaged bundle, a reply without bytes). The message
// is the Bengali text that the calling screen shows as it stands.
class StorageFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The native side answered in a way that leaves the app without something it cannot do without
// (no app data folder).
class StorageStateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The native side answered a call with an error; `what()` is its message.
class NativeCallError : public std::runtime_error {
  public:
    NativeCallError(std::string channel, std::string method, std::string code,
                    const std::string& message)
        : std::runtime_error(message),
          channel_(std::move(channel)),
          method_(std::move(method)),
          code_(std::move(code)) {}
    const std::string& channel() const { return channel_; }
    const std::string& method() const { return method_; }
    const std::string& code() const { return code_; }

  private:
    std::string channel_;
    std::string method_;
    std::string code_;
};

// Nobody answers the method: no native side, no handler on the channel, or not implemented.
class MissingNativeMethodError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace quillmark::storage
