#pragma once
// The native project folder's deletion of one project document, which the saved-projects
// panel's bulk deletion calls for each selected project of that folder.

#include <string>

#include "framework/future.h"

namespace quillmark {

// "deleteProjectDocument" {"uri"} on "quillmark/native_files"; true only for a true answer.
framework::Future<bool> deleteNativeProjectDocument(const std::string& uri);

}  // namespace quillmark
