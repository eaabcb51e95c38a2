#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

// A JSON value: what a data file is parsed into (ParseJson in JsonReader.h) and what code builds to hand
// to the scene loader. Objects keep their members in the order written, because the loaders apply
// settings and build children in file order and messages name the first bad key as the author sees it.
// Lookups by key are linear, which is what the small objects of our data files want.
//
// Built like a literal: Json{{"name", "Door"}, {"position", Json::MakeArray({1, 2})}} is an object (a
// braced list whose elements are all pairs with a text first); any other braced list is an array.
class Json {
  public:
    enum class Type : uint8_t { Null, Bool, Integer, Unsigned, Double, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    Json() noexcept { v_.u = 0; }
    Json(std::nullptr_t) noexcept : Json() {}
    Json(bool b) noexcept : type_(Type::Bool) { v_.b = b; }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Json(T n) noexcept {
        if constexpr (std::is_signed_v<T>) {
            type_ = Type::Integer;
            v_.i = n;
        } else {
            SetUnsigned(n);
        }
    }
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    Json(T d) noexcept : type_(Type::Double) {
        v_.d = static_cast<double>(d);
    }
    Json(const char* s) : Json(std::string(s)) {}
    Json(std::string_view s) : Json(std::string(s)) {}
    Json(std::string s);
    Json(std::initializer_list<Json> list);

    Json(const Json& other);
    Json(Json&& other) noexcept : type_(other.type_), v_(other.v_) { other.type_ = Type::Null; }
    // By value, as the constructors take a braced list: j = {x} makes the array [x], as Json{x} does.
    Json& operator=(Json other) noexcept;
    ~Json() { Release(); }

    // An array of the values given (a braced list of pairs would otherwise become an object).
    static Json MakeArray(std::initializer_list<Json> values = {});
    static Json MakeArray(std::vector<Json> values);
    static Json MakeObject();

    [[nodiscard]] Type type() const { return type_; }
    [[nodiscard]] bool IsNull() const { return type_ == Type::Null; }
    [[nodiscard]] bool IsBool() const { return type_ == Type::Bool; }
    [[nodiscard]] bool IsNumber() const {
        return type_ == Type::Integer || type_ == Type::Unsigned || type_ == Type::Double;
    }
    // A whole number as written (2, not 2.0).
    [[nodiscard]] bool IsInteger() const { return type_ == Type::Integer || type_ == Type::Unsigned; }
    // A whole number that is not negative.
    [[nodiscard]] bool IsUnsigned() const {
        return type_ == Type::Unsigned || (type_ == Type::Integer && v_.i >= 0);
    }
    [[nodiscard]] bool IsString() const { return type_ == Type::String; }
    [[nodiscard]] bool IsArray() const { return type_ == Type::Array; }
    [[nodiscard]] bool IsObject() const { return type_ == Type::Object; }

    // The value read as the type; each is for a value that is of it (checked with the Is above): a
    // value of another type gives false, 0 or the empty text.
    [[nodiscard]] bool AsBool() const { return type_ == Type::Bool && v_.b; }
    [[nodiscard]] double AsDouble() const;
    // A whole number; an unsigned one past the range of int64 is clamped to its largest value.
    [[nodiscard]] int64_t AsInt64() const;
    // A whole number that is not negative (0 for a negative one).
    [[nodiscard]] uint64_t AsUint64() const;
    [[nodiscard]] const std::string& AsString() const;

    // Arrays: the elements; objects: the members in order. Empty for any other value.
    [[nodiscard]] const std::vector<Json>& Elements() const;
    [[nodiscard]] const std::vector<Member>& Members() const;
    // The number of elements or members; 0 for any other value.
    [[nodiscard]] size_t Size() const;
    [[nodiscard]] bool Empty() const { return Size() == 0; }
    // Array elements, in a range-for: nothing for a value that is not an array.
    [[nodiscard]] const Json* begin() const { return Elements().data(); }
    [[nodiscard]] const Json* end() const { return Elements().data() + Elements().size(); }
    [[nodiscard]] Json* begin() { return IsArray() ? v_.a->data() : nullptr; }
    [[nodiscard]] Json* end() { return IsArray() ? v_.a->data() + v_.a->size() : nullptr; }

    // The member `key`, or null when this is not an object or has no such member.
    [[nodiscard]] const Json* Find(std::string_view key) const;
    [[nodiscard]] Json* Find(std::string_view key);
    [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The member `key` or element `index`; throws std::out_of_range when there is none.
    [[nodiscard]] const Json& At(std::string_view key) const;
    [[nodiscard]] const Json& At(size_t index) const;
    [[nodiscard]] const Json& operator[](std::string_view key) const { return At(key); }
    [[nodiscard]] const Json& operator[](size_t index) const { return At(index); }

    // Building. A null value becomes an object (operator[] by key) or an array (PushBack) first; the
    // member is added, as null, when missing. Using a value of another type throws std::logic_error.
    Json& operator[](std::string_view key);
    Json& operator[](size_t index);
    Json& PushBack(Json value);
    // Appends a member without looking for one of that key first: for a caller that knows it is new.
    Json& AddMember(std::string key, Json value);
    // Removes the member or element; false when there is none.
    bool Erase(std::string_view key);
    bool Erase(size_t index);

    // Same type (a whole number written with or without sign counts as one type) and same content, with
    // objects compared member by member in order.
    friend bool operator==(const Json& a, const Json& b);
    friend bool operator!=(const Json& a, const Json& b) { return !(a == b); }

  private:
    void SetUnsigned(unsigned long long n) noexcept {
        if (n <= static_cast<unsigned long long>(INT64_MAX)) {
            type_ = Type::Integer;
            v_.i = static_cast<int64_t>(n);
        } else {
            type_ = Type::Unsigned;
            v_.u = n;
        }
    }
    void Release() noexcept;
    std::vector<Json>& ArrayRef(const char* use);
    std::vector<Member>& ObjectRef(const char* use);

    Type type_ = Type::Null;
    union Value {
        bool b;
        int64_t i;
        uint64_t u;  // only for whole numbers past INT64_MAX
        double d;
        std::string* s;
        std::vector<Json>* a;
        std::vector<Member>* o;
    } v_;
};

}  // namespace eng
