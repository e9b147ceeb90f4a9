#pragma once
// Puts the expert directory where the rest of the program asks for it: the services tab's
// directory and page, the home preview's see-all and profile actions and its experts showcase,
// and the messages inbox's "find an expert" button.

namespace quillmark {

struct MainShellPages;

// Installs the directory over the shared community client, fills the services section of
// `pages` and, where nothing else filled them, the home preview's expert actions and the
// inbox's directory link. Call it with the other shell pages, after the service client.
void installExperts(MainShellPages& pages);

}  // namespace quillmark
