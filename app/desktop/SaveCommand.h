#pragma once

#include <iosfwd>
#include <string>

#include "app/Options.h"

namespace app {

// `runedash save show [FILE]` and `runedash save reset` on the save folder `folder` (the player's, or
// --save-dir's). Show prints the record's seven values on one line to `out` and returns 0, or one line
// starting "runedash: " to `err` saying why the file cannot be read and returns 1. Reset moves the save file
// and its backup aside within the folder (renamed, never deleted), writes the record of a fresh install in
// their place, says where the old files went and returns 0; 1 with one line to `err` when it cannot.
int RunSaveCommand(const Options& options, const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace app
