#pragma once

#include <string>

namespace vokarin::win32 {

// The stake dialog, modal and centred: "Добро пожаловать!", the prompt and
// an edit box of at most 255 characters holding "100", selected. Returns the
// text as typed on OK (the default button), "100" on Cancel, Esc or the
// close box.
std::string askStake();

} // namespace vokarin::win32
