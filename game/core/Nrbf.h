#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The published MS-NRBF binary serialization format: enough of it to read any stream made of classes (with
// member type information, or without it for classes whose members the caller knows), strings, arrays,
// references and nulls, and to write the records the save file uses. The reader checks every length, count,
// record type and reference against the input, so any byte string yields either a stream or an error, never a
// crash or an allocation beyond a small multiple of the input size.
namespace game::nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,  // not a primitive (no value of the format uses 0)
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The size in bytes of a primitive's value; 0 for Char and Decimal, whose length varies, and for types that
// are no value.
[[nodiscard]] size_t FixedSize(PrimitiveType t);

// A member value or an array element: nothing, a primitive, or a reference to an object of the stream
// (objects written inline are stored by their id and referenced the same way).
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;
    // Fixed-size primitives: the little-endian bytes as an unsigned number.
    uint64_t bits = 0;
    // Char (its UTF-8 bytes) and Decimal (its text).
    std::string text;
    // The referenced object's id.
    int32_t id = 0;
    // References: the object was written right here, in place of a reference.
    bool inPlace = false;

    [[nodiscard]] bool Is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
};

// A member's name and type as its class record declares them.
struct MemberInfo {
    std::string name;
    BinaryType type = BinaryType::Primitive;
    // Primitive members: their type; primitive arrays: the element type.
    PrimitiveType primitive = PrimitiveType::None;
    // Class and system-class members: the declared class name.
    std::string className;
};

// A class as its class record declares it: shared by every object written with that record's layout.
struct ClassInfo {
    std::string name;
    // Classes of a library: its id; 0 for system classes.
    int32_t libraryId = 0;
    std::vector<MemberInfo> members;
    // The record gave the member types (record kinds 4 and 5) rather than leaving them to the reader.
    bool typed = true;
};

struct Object {
    enum class Kind : uint8_t { Class, String, PrimitiveArray, ObjectArray, StringArray };
    Kind kind = Kind::Class;
    int32_t id = 0;
    // Classes: the class and one value per member.
    std::shared_ptr<const ClassInfo> classInfo;
    std::vector<Value> values;
    // Strings: the text.
    std::string text;
    // Primitive arrays: the element type.
    PrimitiveType elementType = PrimitiveType::None;
    // Arrays: the number of dimensions (a general array record may have several; its elements are stored
    // in row order).
    int32_t rank = 1;
    std::vector<Value> elements;

    // The class name; empty for other objects.
    [[nodiscard]] const std::string& className() const;

    struct MemberRef {
        const MemberInfo* info = nullptr;
        const Value* value = nullptr;
        explicit operator bool() const { return info != nullptr; }
    };
    // The member of that name (empty if the object has none). A name declared twice gives the later member,
    // whose value a reader assigns last.
    [[nodiscard]] MemberRef Find(const std::string& memberName) const;
};

struct Stream {
    int32_t rootId = 0;
    int32_t headerId = 0;
    std::map<int32_t, std::string> libraries;
    std::map<int32_t, Object> objects;

    [[nodiscard]] const Object* Find(int32_t id) const;
    [[nodiscard]] const Object* Root() const { return Find(rootId); }
};

// The members of classes that a stream may write without member types (record kinds 2 and 3): fills in the
// type of the member `m.name` of class `className` and returns true, or returns false when it does not know
// the member, which fails the read (its values could not be told apart).
using KnownMembers = bool (*)(const std::string& className, MemberInfo& m);

struct ReadError {
    std::string what;
    // The byte offset at which reading stopped.
    size_t offset = 0;
};

// Streams larger than this are refused outright.
constexpr size_t kMaxStreamBytes = size_t{64} << 10;

// Reads one complete stream: the header and the records up to and including the message end; whatever
// follows the message end is not part of the stream and is left alone. Every reference must name an object
// of the stream, every class a library of the stream, the root id an object, and object and library ids
// must be positive.
std::optional<Stream> Read(const uint8_t* data, size_t size, ReadError* error = nullptr,
                           KnownMembers known = nullptr);
inline std::optional<Stream> Read(const std::vector<uint8_t>& data, ReadError* error = nullptr,
                                  KnownMembers known = nullptr) {
    return Read(data.data(), data.size(), error, known);
}

// Appends records to a byte buffer. The caller writes the records in stream order and the member values right
// after their class record.
class Writer {
  public:
    void Header(int32_t rootId, int32_t headerId);
    void Library(int32_t libraryId, const std::string& name);
    void ClassWithMembersAndTypes(int32_t objectId, const std::string& className,
                                  const std::vector<MemberInfo>& members, int32_t libraryId);
    void ArraySinglePrimitive(int32_t objectId, int32_t length, PrimitiveType elementType);
    void MemberReference(int32_t id);
    void ObjectNull();
    void MessageEnd();

    // Values of primitive members and elements of primitive arrays.
    void Boolean(bool value) { Byte(value ? 1 : 0); }
    void Int32(int32_t value);

    void Byte(uint8_t value) { bytes_.push_back(value); }
    // A length-prefixed string: its UTF-8 byte count in 7-bit groups, then the bytes.
    void String(const std::string& text);

    [[nodiscard]] const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }

    std::vector<uint8_t> bytes_;
};

}  // namespace game::nrbf
