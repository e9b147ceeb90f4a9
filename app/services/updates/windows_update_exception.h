#pragma once
// The one failure of fetching and starting a Windows installer: a short code ("hash",
// "untrusted", "publisher", "launch", "unsupported", "cancelled", ...) and a technical detail for
// the log. Its text is what the log shows.

#include <stdexcept>
#include <string>

namespace quillmark {

class WindowsUpdateException : public std::runtime_error {
  public:
    explicit WindowsUpdateException(std::string code, std::string detail = {});

    const std::string& code() const { return code_; }
    const std::string& detail() const { return detail_; }
    // "WindowsUpdateException(code: detail)", or "WindowsUpdateException(code)" when the detail
    // is empty; the same text as what().
    std::string text() const { return what(); }

  private:
    std::string code_;
    std::string detail_;
};

// The text form of an installer failure with this code and detail.
std::string windowsUpdateExceptionText(const std::string& code, const std::string& detail);

}  // namespace quillmark
