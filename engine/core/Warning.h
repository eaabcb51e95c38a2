#pragma once

#include <functional>
#include <string>

namespace eng {

// A fault found while the game runs that does not stop it but must not pass unseen, such as a control whose
// bound target has gone. The engine has no log: a warning goes to the sink the application sets (the app
// prefixes its name), by default one line on standard error. Callers say each fault once.
void Warn(const std::string& message);
// Replaces the sink; an empty function restores the default.
void SetWarningSink(std::function<void(const std::string&)> sink);

}  // namespace eng
