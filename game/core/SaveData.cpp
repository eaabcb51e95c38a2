#include "game/core/SaveData.h"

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

// The value of the member of that name and type, or nullptr.
const nrbf::Value* Typed(const nrbf::Object& o, const char* name, BinaryType type, PrimitiveType primitive) {
    const nrbf::Object::MemberRef m = o.Find(name);
    if (!m || m.info->type != type || m.info->primitive != primitive) return nullptr;
    return m.value;
}

std::optional<int> Int32Member(const nrbf::Object& o, const char* name) {
    const nrbf::Value* v = Typed(o, name, BinaryType::Primitive, PrimitiveType::Int32);
    if (!v) return std::nullopt;
    return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(v->bits)));
}

std::optional<bool> BoolMember(const nrbf::Object& o, const char* name) {
    const nrbf::Value* v = Typed(o, name, BinaryType::Primitive, PrimitiveType::Boolean);
    if (!v) return std::nullopt;
    return v->bits != 0;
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
    w.MemberReference(kArrayId);
    w.Boolean(mute);
    w.Boolean(joystick);
    w.ArraySinglePrimitive(kArrayId, static_cast<int32_t>(OwningSkin.size()), PrimitiveType::Boolean);
    for (const bool owned : OwningSkin)
        w.Boolean(owned);
    w.MessageEnd();
    return w.Take();
}

std::optional<SaveData> SaveData::Decode(const std::vector<uint8_t>& bytes) {
    const std::optional<nrbf::Stream> stream = nrbf::Read(bytes);
    if (!stream) return std::nullopt;
    const nrbf::Object* root = stream->Root();
    if (!root || root->kind != nrbf::Object::Kind::Class || root->className() != kClassName)
        return std::nullopt;

    const auto highscore = Int32Member(*root, "Highscore");
    const auto coins = Int32Member(*root, "Coins");
    const auto skin = Int32Member(*root, "iterator");
    const auto tutorial = BoolMember(*root, "tutorial");
    const auto mute = BoolMember(*root, "mute");
    const auto joystick = BoolMember(*root, "joystick");
    const nrbf::Value* owning =
        Typed(*root, "OwningSkin", BinaryType::PrimitiveArray, PrimitiveType::Boolean);
    if (!highscore || !coins || !skin || !tutorial || !mute || !joystick || !owning) return std::nullopt;

    SaveData data(0);
    data.Highscore = *highscore;
    data.Coins = *coins;
    data.iterator = *skin;
    data.tutorial = *tutorial;
    data.mute = *mute;
    data.joystick = *joystick;
    if (owning->kind == nrbf::Value::Kind::Reference) {
        const nrbf::Object* array = stream->Find(owning->id);
        if (!array || array->kind != nrbf::Object::Kind::PrimitiveArray ||
            array->elementType != PrimitiveType::Boolean) {
            return std::nullopt;
        }
        data.OwningSkin.reserve(array->elements.size());
        for (const nrbf::Value& e : array->elements)
            data.OwningSkin.push_back(e.bits != 0);
    } else if (owning->kind != nrbf::Value::Kind::Null) {
        return std::nullopt;
    }
    return data;
}

}  // namespace game
