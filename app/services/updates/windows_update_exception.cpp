/*
 * Builds the exception's what() text from its code and detail.
 */
#include "services/updates/windows_update_exception.h"

#include <utility>

namespace quillmark {

std::string windowsUpdateExceptionText(const std::string& code, const std::string& detail) {
    std::string text = "WindowsUpdateException(" + code;
    if (!detail.empty()) text += ": " + detail;
    text += ")";
    return text;
}

// The base is initialised before the members, so the text is formed before both strings are moved
// away.
WindowsUpdateException::WindowsUpdateException(std::string code, std::string detail)
    : std::runtime_error(windowsUpdateExceptionText(code, detail)),
      code_(std::move(code)),
      detail_(std::move(detail)) {}

}  // namespace quillmark
