#pragma once
// Wires the inheritance calculator into the tool registry while the program starts: the same
// screen under "inheritance-muslim" (Muslim law) and "inheritance-hindu" (Hindu law).

namespace quillmark {

void installInheritance();

}  // namespace quillmark
