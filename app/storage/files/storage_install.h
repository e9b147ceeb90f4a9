#pragma once
// Puts the storage layer's folder lookups into the app services' seams, so the whole app asks the
// native side for the app data folder once and every area builds its paths on the same answer.

namespace quillmark {
struct AppServiceSeams;
}

namespace quillmark::storage {

// Fills the seams' app data and no-backup folder resolvers with the storage layer's, unless a
// caller (a test) has already set its own. Call before the services are first used.
void installStorage(AppServiceSeams& seams);

}  // namespace quillmark::storage
