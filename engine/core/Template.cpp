/*
 * Fills the template map from a folder of JSON files and answers lookups from it. File loading and
 * templates built in code both go through Add.
 */
#include "engine/core/Template.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"

namespace eng {

void TemplateLibrary::LoadDirectory(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration order is unspecified; sorting makes the first bad file reported the same
    // on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        Json data = ReadJsonFile(file.string());
        if (!data.IsObject()) throw DataError(file.string() + ": /: a template must be a JSON object");
        Add(file.stem().string(), std::move(data), file.string());
    }
}

const Template& TemplateLibrary::Add(std::string name, Json data, std::string file) {
    auto t = std::make_unique<Template>();
    t->name = name;
    t->file = file.empty() ? "template " + name : std::move(file);
    const Json* active = data.Find("active");
    // A missing key or a non-boolean value counts as active. This must run before the move below,
    // since the pointer leads into data.
    t->active = !(active && active->IsBool() && !active->AsBool());
    t->data = std::move(data);
    Template& ref = *t;
    // Replacing a name frees its old Template, so pointers to that one dangle; other entries stay
    // put.
    templates_[name] = std::move(t);
    return ref;
}

const Template* TemplateLibrary::Find(const std::string& name) const {
    const auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

std::vector<const Template*> TemplateLibrary::All() const {
    std::vector<const Template*> out;
    for (const auto& [name, t] : templates_)
        out.push_back(t.get());
    return out;
}

}  // namespace eng
