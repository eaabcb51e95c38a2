/*
 * Supplies small value types for positions, colours and pixels, with the arithmetic to combine
 * them. Vector operators work component by component, Distance is built from subtraction and
 * Length, and ParseHexColor turns text into an 8-bit pixel. The types hold plain numbers and own
 * nothing, so they can be copied freely.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace eng {

inline constexpr float kPi = 3.14159265358979f;
// Multiplying degrees by this gives radians: 180 becomes kPi.
inline constexpr float kDegToRad = kPi / 180.0f;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison without a tolerance: two sums that differ in the last bit are unequal.
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }

    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y); }
    // The unit vector in the same direction; (0, 0) for a vector too short to normalise.
    [[nodiscard]] Vec2 Normalized() const {
        const float len = Length();
        // The cutoff avoids dividing by zero or by a tiny length that would blow up rounding
        // errors. For example, (3, 4) has length 5 and gives (0.6, 0.8).
        return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
    }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Explicit, so that a Vec2 does not turn into a Vec3 unnoticed; z starts at 0.
    constexpr explicit Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(Vec3 o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(Vec3 o) const { return !(*this == o); }

    [[nodiscard]] constexpr Vec2 xy() const { return {x, y}; }
    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
    [[nodiscard]] Vec3 Normalized() const {
        const float len = Length();
        // Same cutoff as Vec2: a length of 1e-5 or less gives the zero vector.
        return len > 1e-5f ? Vec3{x / len, y / len, z / len} : Vec3{};
    }
};

inline float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}
inline float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

// Colour with components in [0, 1].
struct Color {
    // The default is opaque white.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
};

// One 8-bit RGBA pixel, not premultiplied.
struct Rgba8 {
    // Unlike Color, the default is fully transparent black.
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr bool operator==(Rgba8 o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(Rgba8 o) const { return !(*this == o); }
};

// Parses "#rrggbb" (opaque) or "#rrggbbaa", either case; false for anything else.
inline bool ParseHexColor(std::string_view text, Rgba8* out) {
    // The length is tested first, so text[0] is not read from an empty string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        // Marks a character that is not a hex digit; the loop below turns it into a failure.
        return -1;
    };
    // Alpha starts at 255 and keeps that value when the text has only six digits.
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Seven characters give i = 0 to 2, nine give i = 0 to 3.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = digit(text[1 + i * 2]);
        const int low = digit(text[2 + i * 2]);
        // Leaves *out untouched, since it is written only after every pair has parsed.
        if (high < 0 || low < 0) return false;
        // The pair "f8" becomes 15 * 16 + 8 = 248.
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    *out = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

}  // namespace eng
