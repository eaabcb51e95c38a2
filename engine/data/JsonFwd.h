#pragma once

#include <nlohmann/json_fwd.hpp>

namespace eng {

// Every data file is parsed into this (see JsonReader.h): objects keep their keys in file order.
using Json = nlohmann::ordered_json;

}  // namespace eng
