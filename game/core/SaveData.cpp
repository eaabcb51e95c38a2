#include "game/core/SaveData.h"

#include <cctype>
#include <string>

#include "game/core/GameManager.h"
#include "game/core/Nrbf.h"

namespace game {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

constexpr const char* kClassName = "SaveData";
constexpr const char* kLibraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The ids this writer uses; a reader accepts any that tie the records together.
constexpr int32_t kRecordId = 1;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kArrayId = 3;

// The members of the record as the game declares them: streams that leave out the member types are read
// with these.
bool SaveDataMember(const std::string& className, nrbf::MemberInfo& m) {
    if (className != kClassName) return false;
    if (m.name == "Highscore" || m.name == "Coins" || m.name == "iterator") {
        m.type = BinaryType::Primitive;
        m.primitive = PrimitiveType::Int32;
    } else if (m.name == "tutorial" || m.name == "mute" || m.name == "joystick") {
        m.type = BinaryType::Primitive;
        m.primitive = PrimitiveType::Boolean;
    } else if (m.name == "OwningSkin") {
        m.type = BinaryType::PrimitiveArray;
        m.primitive = PrimitiveType::Boolean;
    } else {
        return false;
    }
    return true;
}
constexpr int kMemberCount = 7;

// Whether the library names the game's assembly: its simple name, before any version or culture, compared
// as assembly names are, without case and surrounding spaces.
bool IsGameAssembly(const std::string& library) {
    const std::string wanted = "assembly-csharp";
    std::string name = library.substr(0, library.find(','));
    const size_t first = name.find_first_not_of(" \t");
    const size_t last = name.find_last_not_of(" \t");
    name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
    if (name.size() != wanted.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != wanted[i]) return false;
    }
    return true;
}

// A primitive as .NET holds it in memory: its little-endian bytes (a Char as its UTF-16 code unit, a
// Decimal as its flags, then the high, low and middle 32 bits of its 96-bit integer). Empty for a Char
// beyond 16 bits or text that is no decimal, which the reference reader refuses.
std::optional<std::vector<uint8_t>> MemoryBytes(const nrbf::Value& v) {
    std::vector<uint8_t> out;
    const auto put = [&out](uint64_t bits, size_t n) {
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    };
    switch (v.type) {
        case PrimitiveType::Char: {
            const std::string& t = v.text;
            const auto lead = static_cast<uint8_t>(t.empty() ? 0 : t[0]);
            uint32_t code = lead;
            if (t.size() == 2) code = ((lead & 0x1Fu) << 6) | (static_cast<uint8_t>(t[1]) & 0x3Fu);
            if (t.size() == 3) {
                code = ((lead & 0x0Fu) << 12) | ((static_cast<uint8_t>(t[1]) & 0x3Fu) << 6) |
                       (static_cast<uint8_t>(t[2]) & 0x3Fu);
            }
            if (t.size() > 3) return std::nullopt;
            put(code, 2);
            return out;
        }
        case PrimitiveType::Decimal: {
            // [-]digits[.digits], at most 28 decimals and below 2^96 as an integer.
            const std::string& t = v.text;
            size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
            const bool negative = i == 1;
            // The 96-bit integer in three 32-bit parts, lowest first.
            uint32_t parts[3] = {0, 0, 0};
            uint32_t scale = 0;
            bool digits = false;
            bool point = false;
            for (; i < t.size(); ++i) {
                if (t[i] == '.' && !point) {
                    point = true;
                    continue;
                }
                if (t[i] < '0' || t[i] > '9') return std::nullopt;
                digits = true;
                uint64_t carry = static_cast<uint64_t>(t[i] - '0');
                for (uint32_t& part : parts) {
                    carry += static_cast<uint64_t>(part) * 10;
                    part = static_cast<uint32_t>(carry);
                    carry >>= 32;
                }
                if (carry) return std::nullopt;
                if (point) ++scale;
            }
            if (!digits || scale > 28) return std::nullopt;
            put((negative ? 0x80000000u : 0u) | (scale << 16), 4);
            put(parts[2], 4);
            put(parts[0], 4);
            put(parts[1], 4);
            return out;
        }
        default:
            put(v.bits, nrbf::FixedSize(v.type));
            return out;
    }
}

// A member's value as the field of that type receives it. Whatever the stream declares, a primitive lands
// in the field by its low bytes in memory (an Int64 of 7 gives 7, a Boolean 0 or 1, a UInt32 of 0xFFFFFFFF
// gives -1, a Char its code), and a null gives 0; a missing member leaves 0 too. Empty for a value that is
// an object (the reference reader cannot store it there).
std::optional<uint64_t> FieldBits(const nrbf::Object& o, const char* name) {
    const nrbf::Object::MemberRef m = o.Find(name);
    if (!m || m.value->kind == nrbf::Value::Kind::Null) return 0;
    if (m.value->kind != nrbf::Value::Kind::Primitive) return std::nullopt;
    const auto bytes = MemoryBytes(*m.value);
    if (!bytes) return std::nullopt;
    uint64_t bits = 0;
    for (size_t i = 0; i < bytes->size() && i < 8; ++i)
        bits |= static_cast<uint64_t>((*bytes)[i]) << (8 * i);
    return bits;
}

std::optional<int> Int32Field(const nrbf::Object& o, const char* name) {
    const auto bits = FieldBits(o, name);
    if (!bits) return std::nullopt;
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(*bits & 0xFFFFFFFFu)));
}

std::optional<bool> BoolField(const nrbf::Object& o, const char* name) {
    const auto bits = FieldBits(o, name);
    if (!bits) return std::nullopt;
    return (*bits & 0xFFu) != 0;
}

// The owned skins. An array of another primitive type is seen as the Boolean array its bytes make: entry i
// is byte i of the elements' bytes in memory, as a field of the game's type would see that array. An array
// of objects gives each element's truth; null, a single value, an array written in place of the reference
// (which the reference reader does not assign) or an object that is no array give no skins.
bool ReadSkins(const nrbf::Stream& stream, const nrbf::Object& root, std::vector<bool>* skins, bool* null,
               std::string* why) {
    skins->clear();
    const nrbf::Object::MemberRef m = root.Find("OwningSkin");
    *null = !m || m.value->kind == nrbf::Value::Kind::Null ||
            (m.value->kind == nrbf::Value::Kind::Reference && m.value->inPlace);
    if (!m || m.value->kind != nrbf::Value::Kind::Reference || m.value->inPlace) return true;
    const nrbf::Object* array = stream.Find(m.value->id);
    if (!array ||
        (array->kind != nrbf::Object::Kind::PrimitiveArray &&
         array->kind != nrbf::Object::Kind::ObjectArray && array->kind != nrbf::Object::Kind::StringArray)) {
        return true;
    }
    if (array->rank != 1) {
        *why = "OwningSkin has " + std::to_string(array->rank) + " dimensions";
        return false;
    }
    const std::vector<nrbf::Value>& e = array->elements;
    skins->reserve(e.size());
    if (array->kind != nrbf::Object::Kind::PrimitiveArray) {
        for (const nrbf::Value& v : e)
            skins->push_back(v.kind == nrbf::Value::Kind::Primitive ? v.bits != 0
                                                                    : v.kind != nrbf::Value::Kind::Null);
        return true;
    }
    // Only the first bytes are needed: as many as there are entries.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < e.size() && bytes.size() < e.size(); ++i) {
        const auto b = MemoryBytes(e[i]);
        if (!b) {
            *why = "OwningSkin holds a value the game's class cannot";
            return false;
        }
        bytes.insert(bytes.end(), b->begin(), b->end());
    }
    for (size_t i = 0; i < e.size(); ++i)
        skins->push_back(bytes[i] != 0);
    return true;
}

}  // namespace

SaveData::SaveData(int nSkins) : OwningSkin(static_cast<size_t>(nSkins > 0 ? nSkins : 0), false) {
    if (!OwningSkin.empty()) OwningSkin[0] = true;
}

SaveData::SaveData(const GameManager& gm)
    : Highscore(gm.HiScore),
      Coins(gm.Coins),
      iterator(static_cast<int>(gm.skin)),
      tutorial(gm.tutorial),
      OwningSkin(gm.bought),
      mute(gm.mute),
      joystick(gm.joystick) {}

std::vector<uint8_t> SaveData::Encode() const {
    nrbf::Writer w;
    w.Header(kRecordId, kHeaderId);
    w.Library(kLibraryId, kLibraryName);
    w.ClassWithMembersAndTypes(kRecordId, kClassName,
                               {{"Highscore", BinaryType::Primitive, PrimitiveType::Int32},
                                {"Coins", BinaryType::Primitive, PrimitiveType::Int32},
                                {"iterator", BinaryType::Primitive, PrimitiveType::Int32},
                                {"tutorial", BinaryType::Primitive, PrimitiveType::Boolean},
                                {"OwningSkin", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
                                {"mute", BinaryType::Primitive, PrimitiveType::Boolean},
                                {"joystick", BinaryType::Primitive, PrimitiveType::Boolean}},
                               kLibraryId);
    w.Int32(Highscore);
    w.Int32(Coins);
    w.Int32(iterator);
    w.Boolean(tutorial);
    if (nullSkins) {
        w.ObjectNull();
    } else {
        w.MemberReference(kArrayId);
    }
    w.Boolean(mute);
    w.Boolean(joystick);
    if (!nullSkins) {
        w.ArraySinglePrimitive(kArrayId, static_cast<int32_t>(OwningSkin.size()), PrimitiveType::Boolean);
        for (const bool owned : OwningSkin)
            w.Boolean(owned);
    }
    w.MessageEnd();
    return w.Take();
}

std::string SaveData::Describe() const {
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    std::string skins = nullSkins ? "null" : "";
    for (const bool owned : OwningSkin)
        skins += owned ? '1' : '0';
    return "Highscore=" + std::to_string(Highscore) + " Coins=" + std::to_string(Coins) +
           " iterator=" + std::to_string(iterator) + " tutorial=" + flag(tutorial) + " OwningSkin=" + skins +
           " mute=" + flag(mute) + " joystick=" + flag(joystick);
}

std::optional<SaveData> SaveData::Decode(const std::vector<uint8_t>& bytes) {
    std::string why;
    return Decode(bytes, &why);
}

std::optional<SaveData> SaveData::Decode(const std::vector<uint8_t>& bytes, std::string* why) {
    nrbf::ReadError error;
    const std::optional<nrbf::Stream> stream = nrbf::Read(bytes, &error, SaveDataMember);
    if (!stream) {
        *why = "not a save file: " + error.what + " (reading stopped at byte " +
               std::to_string(error.offset) + ")";
        return std::nullopt;
    }
    const nrbf::Object* root = stream->Root();
    if (!root || root->kind != nrbf::Object::Kind::Class || root->className() != kClassName) {
        *why = "the stream holds " +
               (root && root->kind == nrbf::Object::Kind::Class ? "a " + root->className() + " record"
                                                                : std::string("no class record")) +
               ", not a SaveData";
        return std::nullopt;
    }
    if (root->classInfo->libraryId == 0 ||
        !IsGameAssembly(stream->libraries.at(root->classInfo->libraryId))) {
        *why = "the SaveData record is not the game's (library " +
               (root->classInfo->libraryId ? stream->libraries.at(root->classInfo->libraryId)
                                           : std::string("none")) +
               ")";
        return std::nullopt;
    }
    if (!root->classInfo->typed && root->classInfo->members.size() != kMemberCount) {
        // Without member types the record must be the game's exactly: there is no telling what a record of
        // another version meant.
        *why = "the SaveData record has other members and no member types";
        return std::nullopt;
    }

    const auto highscore = Int32Field(*root, "Highscore");
    const auto coins = Int32Field(*root, "Coins");
    const auto skin = Int32Field(*root, "iterator");
    const auto tutorial = BoolField(*root, "tutorial");
    const auto mute = BoolField(*root, "mute");
    const auto joystick = BoolField(*root, "joystick");
    if (!highscore || !coins || !skin || !tutorial || !mute || !joystick) {
        *why = "a member of the SaveData record is not a number or a Boolean";
        return std::nullopt;
    }
    SaveData data(0);
    if (!ReadSkins(*stream, *root, &data.OwningSkin, &data.nullSkins, why)) return std::nullopt;
    data.Highscore = *highscore;
    data.Coins = *coins;
    data.iterator = *skin;
    data.tutorial = *tutorial;
    data.mute = *mute;
    data.joystick = *joystick;
    return data;
}

}  // namespace game
