#pragma once
// Puts the community's pieces where the shell asks for them: the helpline pill and the messages
// button of the home header, and the inbox that the messages button opens.

namespace quillmark {

struct MainShellPages;

// Fills the home header's helpline and messages places (where still empty) and the messages
// button's inbox link. Call it while the shell pages are assembled, after the service client.
void installCommunity(MainShellPages& pages);

}  // namespace quillmark
