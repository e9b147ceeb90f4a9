#pragma once
// The error records through which failures of the web service reach the screens, each with a
// Bengali message ready to show.

#include <optional>
#include <stdexcept>
#include <string>

namespace quillmark {

// A failure of the simple client: status 0 when no reply arrived.
struct SimpleRestError : std::runtime_error {
    SimpleRestError(int status, std::string code, std::string message)
        : std::runtime_error(message),
          status(status),
          code(std::move(code)),
          message(std::move(message)) {}
    int status;
    std::string code;
    std::string message;
};

// A failure of the community client.
struct CommunityRestError : std::runtime_error {
    CommunityRestError(std::string message, int status, std::string field, std::string code,
                       bool network)
        : std::runtime_error(message),
          message(std::move(message)),
          status(status),
          field(std::move(field)),
          code(std::move(code)),
          network(network) {}
    std::string message;
    int status;
    std::string field;
    std::string code;
    // True for time-outs and missing connections.
    bool network;
};

// A failure of an account call: the service's code (empty when none) and the address it names.
struct AccountServiceError : std::runtime_error {
    AccountServiceError(std::string message, std::string code = {},
                        std::optional<std::string> email = std::nullopt)
        : std::runtime_error(message),
          message(std::move(message)),
          code(std::move(code)),
          email(std::move(email)) {}
    std::string message;
    std::string code;
    std::optional<std::string> email;
};

}  // namespace quillmark
