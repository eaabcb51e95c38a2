/*
 * Implements a JSON value as a type tag plus a union, where text, arrays and objects live in heap
 * storage that each value owns alone. Copying therefore duplicates the whole tree below a value,
 * and releasing a value frees it. Reading is lenient: accessors answer a value of the wrong type
 * with zero or a shared empty container, while At throws. Building goes through ArrayRef and
 * ObjectRef, which turn a null into the container needed and reject other types.
 */
#include "engine/data/Json.h"

#include <stdexcept>

namespace eng {

namespace {
// Accessors that return references hand these out when the type does not match, so the reference
// stays valid without belonging to any value.
const std::string kNoText;
const std::vector<Json> kNoElements;
const std::vector<Json::Member> kNoMembers;
// Indexed by the numeric value of Type, so the order must follow that enum; the three number types
// share one name in messages.
const char* const kTypeNames[] = {"null",   "boolean", "number", "number",
                                  "number", "string",  "array",  "object"};
}  // namespace

Json::Json(std::string s) : type_(Type::String) {
    v_.s = new std::string(std::move(s));
}

// An inner {"a", 1} is itself built first, as a two-element array starting with text. So {{"a",
// 1}, {"a", 2}} becomes an object holding only a = 1, while {"a", 1} alone stays an array because
// its elements are not arrays.
Json::Json(std::initializer_list<Json> list) {
    bool pairs = true;
    for (const Json& item : list)
        pairs = pairs && item.IsArray() && item.v_.a->size() == 2 && (*item.v_.a)[0].IsString();
    // The size test is needed because `pairs` is still true after looping over an empty list,
    // which must give an array.
    if (pairs && list.size() > 0) {
        type_ = Type::Object;
        v_.o = new std::vector<Member>();
        v_.o->reserve(list.size());
        for (const Json& item : list) {
            // The list's elements are const: copy, and keep the first of a repeated key as data files must.
            const std::string& key = *(*item.v_.a)[0].v_.s;
            if (!Contains(key)) v_.o->emplace_back(key, (*item.v_.a)[1]);
        }
    } else {
        type_ = Type::Array;
        v_.a = new std::vector<Json>(list);
    }
}

// The initializer copies the union as it is, which completes numbers and booleans; for the heap
// types it briefly shares the other value's pointer, and the switch replaces that with a deep
// copy.
Json::Json(const Json& other) : type_(other.type_), v_(other.v_) {
    switch (type_) {
        case Type::String:
            v_.s = new std::string(*other.v_.s);
            break;
        case Type::Array:
            v_.a = new std::vector<Json>(*other.v_.a);
            break;
        case Type::Object:
            v_.o = new std::vector<Member>(*other.v_.o);
            break;
        default:
            break;
    }
}

// After the swap the old content sits in the parameter, whose destructor frees it.
Json& Json::operator=(Json other) noexcept {
    // `other` is already a copy (or took over the value), so j = j["child"] is safe.
    std::swap(type_, other.type_);
    std::swap(v_, other.v_);
    return *this;
}

void Json::Release() noexcept {
    switch (type_) {
        case Type::String:
            delete v_.s;
            break;
        case Type::Array:
            delete v_.a;
            break;
        case Type::Object:
            delete v_.o;
            break;
        default:
            break;
    }
    type_ = Type::Null;
}

Json Json::MakeArray(std::initializer_list<Json> values) {
    return MakeArray(std::vector<Json>(values));
}

Json Json::MakeArray(std::vector<Json> values) {
    Json j;
    j.type_ = Type::Array;
    j.v_.a = new std::vector<Json>(std::move(values));
    return j;
}

Json Json::MakeObject() {
    Json j;
    j.type_ = Type::Object;
    j.v_.o = new std::vector<Member>();
    return j;
}

double Json::AsDouble() const {
    switch (type_) {
        case Type::Integer:
            return static_cast<double>(v_.i);
        case Type::Unsigned:
            return static_cast<double>(v_.u);
        case Type::Double:
            return v_.d;
        default:
            return 0.0;
    }
}

int64_t Json::AsInt64() const {
    if (type_ == Type::Integer) return v_.i;
    // SetUnsigned uses Unsigned only above INT64_MAX, so clamping needs no comparison. A Double
    // gives 0 here, not a truncated number.
    return type_ == Type::Unsigned ? INT64_MAX : 0;
}

uint64_t Json::AsUint64() const {
    if (type_ == Type::Integer) return v_.i < 0 ? 0 : static_cast<uint64_t>(v_.i);
    return type_ == Type::Unsigned ? v_.u : 0;
}

const std::string& Json::AsString() const {
    return type_ == Type::String ? *v_.s : kNoText;
}

const std::vector<Json>& Json::Elements() const {
    return type_ == Type::Array ? *v_.a : kNoElements;
}

const std::vector<Json::Member>& Json::Members() const {
    return type_ == Type::Object ? *v_.o : kNoMembers;
}

size_t Json::Size() const {
    if (type_ == Type::Array) return v_.a->size();
    return type_ == Type::Object ? v_.o->size() : 0;
}

const Json* Json::Find(std::string_view key) const {
    for (const Member& m : Members()) {
        if (m.first == key) return &m.second;
    }
    return nullptr;
}

Json* Json::Find(std::string_view key) {
    // The cast to const selects the other overload; without it this function would call itself.
    return const_cast<Json*>(static_cast<const Json&>(*this).Find(key));
}

const Json& Json::At(std::string_view key) const {
    const Json* found = Find(key);
    if (!found)
        throw std::out_of_range("no member \"" + std::string(key) + "\" in a JSON " + kTypeNames[int(type_)]);
    return *found;
}

const Json& Json::At(size_t index) const {
    // Elements() is empty for a non-array, so this one test also guards the access to v_.a below.
    if (index >= Elements().size()) {
        throw std::out_of_range("no element " + std::to_string(index) + " in a JSON " +
                                kTypeNames[int(type_)]);
    }
    return (*v_.a)[index];
}

// `use` opens the error text. A null is converted before the caller checks anything, so indexing a
// null value throws but leaves it an empty array.
std::vector<Json>& Json::ArrayRef(const char* use) {
    if (type_ == Type::Null) *this = MakeArray();
    if (type_ != Type::Array)
        throw std::logic_error(std::string(use) + " on a JSON " + kTypeNames[int(type_)]);
    return *v_.a;
}

std::vector<Json::Member>& Json::ObjectRef(const char* use) {
    if (type_ == Type::Null) *this = MakeObject();
    if (type_ != Type::Object)
        throw std::logic_error(std::string(use) + " on a JSON " + kTypeNames[int(type_)]);
    return *v_.o;
}

Json& Json::operator[](std::string_view key) {
    std::vector<Member>& members = ObjectRef("a key");
    if (Json* found = Find(key)) return *found;
    // The new member starts as null, which lets j["a"]["b"] = 1 build nested objects from a null
    // j. Adding members can move the storage, so references returned earlier may no longer be
    // valid.
    return members.emplace_back(std::string(key), Json()).second;
}

Json& Json::operator[](size_t index) {
    std::vector<Json>& elements = ArrayRef("an index");
    if (index >= elements.size())
        throw std::out_of_range("no element " + std::to_string(index) + " in a JSON array");
    return elements[index];
}

Json& Json::PushBack(Json value) {
    return ArrayRef("PushBack").emplace_back(std::move(value));
}

// If the key already exists, both members are kept and Find returns the earlier one.
Json& Json::AddMember(std::string key, Json value) {
    return ObjectRef("AddMember").emplace_back(std::move(key), std::move(value)).second;
}

bool Json::Erase(std::string_view key) {
    if (type_ != Type::Object) return false;
    for (auto it = v_.o->begin(); it != v_.o->end(); ++it) {
        if (it->first == key) {
            // Only the first match goes; a later member with the same key would then be the one
            // found.
            v_.o->erase(it);
            return true;
        }
    }
    return false;
}

bool Json::Erase(size_t index) {
    if (type_ != Type::Array || index >= v_.a->size()) return false;
    v_.a->erase(v_.a->begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool operator==(const Json& a, const Json& b) {
    // Integer and Unsigned cover separate ranges, so differing types mean differing numbers. 2 and
    // 2u are both stored as Integer and compare equal; 2 and 2.0 do not.
    if (a.IsInteger() && b.IsInteger()) return a.type_ == b.type_ && a.v_.i == b.v_.i;
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case Json::Type::Null:
            return true;
        case Json::Type::Bool:
            return a.v_.b == b.v_.b;
        case Json::Type::Double:
            return a.v_.d == b.v_.d;
        case Json::Type::String:
            return *a.v_.s == *b.v_.s;
        case Json::Type::Array:
            return *a.v_.a == *b.v_.a;
        case Json::Type::Object:
            return *a.v_.o == *b.v_.o;
        default:
            return false;
    }
}

}  // namespace eng
