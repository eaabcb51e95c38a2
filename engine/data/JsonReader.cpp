#include "engine/data/JsonReader.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/core/DataError.h"

namespace eng {

namespace {

// One open object or array while parsing: its path, the keys seen so far, the index of the next element.
struct OpenContainer {
    std::string path;
    bool isArray = false;
    size_t nextIndex = 0;
    std::set<std::string> keys;
};

std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot open file");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw DataError(path + ": cannot read file");
    return text;
}

std::string JsonPathAppend(const std::string& path, const std::string& key) {
    std::string out = path;
    out += '/';
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonPathAppend(const std::string& path, size_t index) {
    return path + "/" + std::to_string(index);
}

nlohmann::ordered_json ParseJson(const std::string& text, const std::string& file) {
    using Json = nlohmann::ordered_json;
    std::vector<OpenContainer> open;
    std::string duplicate;
    // The parser reports no value event for a finished container, so an array element's index is counted when
    // the element starts: at its value event for a plain value, at its start event for a container.
    auto elementPath = [&open]() -> std::string {
        if (open.empty()) return {};
        OpenContainer& parent = open.back();
        return parent.isArray ? JsonPathAppend(parent.path, parent.nextIndex++) : std::string();
    };
    std::string lastKeyPath;
    Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start: {
                std::string path = (!open.empty() && !open.back().isArray) ? lastKeyPath : elementPath();
                open.push_back({std::move(path), event == Json::parse_event_t::array_start, 0, {}});
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!open.empty()) open.pop_back();
                break;
            case Json::parse_event_t::key: {
                const std::string& key = parsed.get_ref<const std::string&>();
                lastKeyPath = JsonPathAppend(open.back().path, key);
                if (!open.back().keys.insert(key).second && duplicate.empty()) {
                    duplicate = lastKeyPath + ": \"" + key + "\" appears twice";
                }
                break;
            }
            case Json::parse_event_t::value:
                if (!open.empty() && open.back().isArray) ++open.back().nextIndex;
                break;
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(text, callback);
    } catch (const Json::parse_error& e) {
        // what() starts with "[json.exception.parse_error.N] "; the rest names line and column.
        std::string what = e.what();
        const size_t bracket = what.find("] ");
        if (what.rfind("[json.", 0) == 0 && bracket != std::string::npos) what.erase(0, bracket + 2);
        throw DataError(file + ": invalid JSON: " + what);
    }
    if (!duplicate.empty()) throw DataError(file + ": " + duplicate);
    return document;
}

void JsonReader::Fail(const std::string& message) const {
    throw DataError(*file_ + ": " + (path_.empty() ? std::string("/") : path_) + ": " + message);
}

void JsonReader::ExpectObject(std::initializer_list<const char*> allowed) const {
    if (!value_->is_object()) Fail("expected an object");
    for (const auto& item : value_->items()) {
        bool known = false;
        for (const char* name : allowed)
            known = known || item.key() == name;
        if (known) continue;
        std::string list;
        for (const char* name : allowed)
            list += (list.empty() ? "" : ", ") + std::string(name);
        JsonReader(*file_, item.value(), JsonPathAppend(path_, item.key()))
            .Fail("unknown key \"" + item.key() + "\" (expected " + (list.empty() ? "none" : list) + ")");
    }
}

bool JsonReader::Has(const std::string& key) const {
    return value_->is_object() && value_->contains(key);
}

JsonReader JsonReader::operator[](const std::string& key) const {
    if (!value_->is_object()) Fail("expected an object");
    auto it = value_->find(key);
    if (it == value_->end()) Fail("missing \"" + key + "\"");
    return JsonReader(*file_, *it, JsonPathAppend(path_, key));
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::Members() const {
    if (!value_->is_object()) Fail("expected an object");
    std::vector<std::pair<std::string, JsonReader>> members;
    for (const auto& item : value_->items()) {
        members.emplace_back(item.key(), JsonReader(*file_, item.value(), JsonPathAppend(path_, item.key())));
    }
    return members;
}

size_t JsonReader::ArraySize() const {
    if (!value_->is_array()) Fail("expected an array");
    return value_->size();
}

JsonReader JsonReader::At(size_t index) const {
    return JsonReader(*file_, (*value_)[index], JsonPathAppend(path_, index));
}

double JsonReader::Number(double min, double max) const {
    if (!value_->is_number()) Fail("expected a number");
    const double value = value_->get<double>();
    if (!(value >= min && value <= max)) {
        Fail("number " + FormatNumber(value) + " is outside " + FormatNumber(min) + " to " +
             FormatNumber(max));
    }
    return value;
}

int JsonReader::Integer(int min, int max) const {
    if (!value_->is_number_integer()) Fail("expected a whole number");
    const bool tooBig = value_->is_number_unsigned() && value_->get<uint64_t>() > static_cast<uint64_t>(max);
    if (tooBig || value_->get<int64_t>() < min || value_->get<int64_t>() > max) {
        Fail("number " + value_->dump() + " is outside " + std::to_string(min) + " to " +
             std::to_string(max));
    }
    return value_->get<int>();
}

const std::string& JsonReader::String() const {
    if (!value_->is_string()) Fail("expected a string");
    return value_->get_ref<const std::string&>();
}

}  // namespace eng
