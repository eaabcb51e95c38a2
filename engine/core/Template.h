#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/JsonReader.h"

namespace eng {

// An object tree described in JSON, kept as data and never changed once read; instantiating it builds a
// fresh deep copy.
struct Template {
    std::string name;
    std::string file;    // where it came from, for messages
    Json data;           // the object description, keys in file order
    bool active = true;  // the root's active flag

    // Data built from a part of `data` that copies would otherwise each build again (an Animator's machine):
    // `build` runs on the first request for `key` (the kind of data and the JSON path it is built from), and
    // every later request gets the same object. Nothing is kept when `build` throws.
    template <class T, class Build>
    std::shared_ptr<const T> Shared(const std::string& key, Build&& build) const {
        auto it = shared_.find(key);
        if (it == shared_.end()) it = shared_.emplace(key, std::shared_ptr<const void>(build())).first;
        return std::static_pointer_cast<const T>(it->second);
    }

  private:
    mutable std::map<std::string, std::shared_ptr<const void>> shared_;
};

// All templates by name, read from assets/templates/NAME.json (the file name is the template's name).
class TemplateLibrary {
  public:
    // Reads every .json file of the folder. Throws DataError for unreadable or malformed files.
    void LoadDirectory(const std::string& folder);
    // Adds one template (tests build small ones in code). Replaces one of the same name.
    const Template& Add(std::string name, Json data, std::string file = "");
    [[nodiscard]] const Template* Find(const std::string& name) const;
    [[nodiscard]] std::vector<const Template*> All() const;

  private:
    std::map<std::string, std::unique_ptr<Template>> templates_;
};

}  // namespace eng
