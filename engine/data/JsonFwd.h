#pragma once

namespace eng {

// A JSON value (engine/data/Json.h), for headers that only pass one by reference.
class Json;

}  // namespace eng
