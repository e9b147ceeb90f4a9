#pragma once
// Joins the server's tool-status records to the tools' status service: each refresh of the
// records replaces the statuses the catalogue and the launcher read, and the catalogue the
// service is told about is the built-in one.

namespace quillmark {

void installToolStatusFeed();

}  // namespace quillmark
