#pragma once

#include <string>

namespace vokarin::window {

// The welcome dialog that asks how many roubles the player brings: modal,
// centred on the screen, its edit box pre-filled with "100" and selected.
// Returns the text as typed on OK; Cancel, Esc and the close box give "100".
// The answer is not checked here.
std::string askStake();

} // namespace vokarin::window
