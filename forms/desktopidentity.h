#pragma once

namespace suspectra::forms {

// Names this program as the desktop knows it: the desktop entry and icon that
// an installation puts in place, and the class of its windows, by which the
// desktop matches a window to that entry. The title program and the browser
// program are one application to the user, so both take the same name.
// Call it before the application object is made.
void useDesktopIdentity();

} // namespace suspectra::forms
