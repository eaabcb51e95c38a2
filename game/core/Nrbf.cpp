/*
 * Converts between bytes and object graphs in the .NET binary serialization format. Reading goes
 * from Read() to a single-use Parser, which pulls bytes through a bounds-checked Cursor, stores
 * each finished object by id in a Stream, and checks the links between objects once all records
 * are in. A failure anywhere sticks in the Cursor, unwinds the nested calls and turns the whole
 * result into nullopt. The Writer works record by record and keeps no structure, so its caller
 * must emit records and values in the order the format needs.
 */
#include "game/core/Nrbf.h"

#include <utility>

namespace game::nrbf {
namespace {

// Objects written inside member values may nest; deeper nesting than this is refused.
constexpr int kMaxDepth = 32;
// Dimensions of a general array record; no real stream comes near this.
constexpr int32_t kMaxRank = 32;

// The reader's position in the input. Every read checks the remaining length first; the first failure is
// kept and every later read fails, so callers test `ok()` once after a group of reads.
class Cursor {
  public:
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // An empty error text is what marks success, so every message given to Fail() must be
    // non-empty.
    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] size_t remaining() const { return size_ - pos_; }
    [[nodiscard]] size_t position() const { return pos_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] size_t errorOffset() const { return errorOffset_; }

    // Moving to the end makes remaining() 0, so later length checks fail as well. The offset is
    // taken before that move. The false result lets Need() return the call directly.
    bool Fail(const std::string& what) {
        if (error_.empty()) {
            error_ = what;
            errorOffset_ = pos_;
        }
        pos_ = size_;
        return false;
    }

    // The 0 returned on failure is also a valid byte, so only ok() tells the two apart.
    uint8_t U8() {
        if (!Need(1)) return 0;
        return data_[pos_++];
    }
    // Assembles n bytes, at most 8, with the lowest first: 2A 01 00 00 gives 0x12A, which is 298.
    uint64_t Fixed(size_t n) {
        if (!Need(n)) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Fixed(4))); }

    // A count or length field that must lie in [0, remaining / minBytesEach]: every counted item takes at
    // least that many bytes of input, so nothing is allocated for items that cannot be there.
    size_t Count(const char* what, size_t minBytesEach) {
        const int32_t n = I32();
        if (!ok()) return 0;
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        // Dividing the remaining bytes avoids the overflow that multiplying the count could cause.
        // With 10 bytes left and 1 byte per item, 10 passes and 11 fails.
        if (n < 0 || static_cast<size_t>(n) > remaining() / minBytesEach) {
            Fail(std::string(what) + " exceeds the data");
            return 0;
        }
        return static_cast<size_t>(n);
    }

    // LengthPrefixedString: a length of 1 to 5 bytes, 7 bits each, low group first; the fifth byte may carry
    // only the top bits of a 31-bit value.
    std::string Text() {
        // Example: AC 02 gives 0x2C from the first byte, whose high bit says that more follows,
        // plus 2 << 7 from the second, so the length is 44 + 256 = 300.
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            const uint8_t b = U8();
            if (!ok()) return {};
            if (i == 4) {
                // The limit also rejects a set continuation bit, so the loop ends at the fifth
                // byte at the latest. Three bits shifted by 28 keep the length within 31 bits.
                if (b > 0x07) {
                    Fail("string length out of range");
                    return {};
                }
                length |= static_cast<uint32_t>(b) << 28;
                break;
            }
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // The length is checked against the input before the string is built, so a false length
        // cannot cause a large allocation.
        if (!Need(length)) return {};
        std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return s;
    }

  private:
    // After an earlier failure this returns false without calling Fail(), and the first message
    // stands.
    bool Need(size_t n) {
        if (!ok()) return false;
        if (n > remaining()) return Fail("unexpected end of data");
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::string error_;
    size_t errorOffset_ = 0;
};

// Valid codes run from 1 to 18 with a gap at 4.
bool ValidPrimitive(uint8_t t) {
    return t >= 1 && t <= 18 && t != 4;
}

// Primitives that may stand as a member value or an array element (Null and String are record kinds there).
bool ValueablePrimitive(PrimitiveType t) {
    return ValidPrimitive(static_cast<uint8_t>(t)) && t != PrimitiveType::Null && t != PrimitiveType::String;
}

// Recursive reader for one stream. ReadObject() handles whole records, ReadValueRecord() handles
// values inside them, and the two call each other for objects written in place. Run() moves the
// result out, so an instance serves for one call.
class Parser {
  public:
    Parser(const uint8_t* data, size_t size, KnownMembers known)
        : in_(data, size), known_(known), elementBudget_(size) {}

    std::optional<Stream> Run(ReadError* error) {
        ReadStream();
        // Links are checked only after a complete read, because a reference may come before the
        // object it names.
        if (in_.ok()) CheckTies();
        if (!in_.ok()) {
            if (error) *error = ReadError{in_.error(), in_.errorOffset()};
            return std::nullopt;
        }
        return std::move(stream_);
    }

  private:
    void ReadStream() {
        // On empty input the ok() test keeps the end-of-data message from Cursor. The integer
        // reads below then fail quietly and the check after them returns.
        if (in_.U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader) && in_.ok()) {
            in_.Fail("not a serialization header");
            return;
        }
        stream_.rootId = in_.I32();
        stream_.headerId = in_.I32();
        const int32_t major = in_.I32();
        const int32_t minor = in_.I32();
        if (!in_.ok()) return;
        // Readers of the format accept any minor version of version 1.
        (void)minor;
        if (major != 1) {
            in_.Fail("unsupported format version");
            return;
        }
        // Only MessageEnd finishes the stream successfully. Input that stops earlier fails in
        // U8(), and bytes after the end record are not looked at.
        while (in_.ok()) {
            const uint8_t type = in_.U8();
            if (!in_.ok()) return;
            switch (static_cast<RecordType>(type)) {
                case RecordType::MessageEnd:
                    return;
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    ReadObject(static_cast<RecordType>(type), 0);
                    break;
                default:
                    // Nulls, references and typed primitives are accepted only as values inside an
                    // object, so at the top level they end up here.
                    Unexpected(type);
                    return;
            }
        }
    }

    void Unexpected(uint8_t type) { in_.Fail("unexpected record type " + std::to_string(type)); }

    void ReadLibrary() {
        const int32_t id = in_.I32();
        std::string name = in_.Text();
        if (!in_.ok()) return;
        // Zero is kept free because CheckTies() takes a library id of 0 to mean that the class
        // names no library.
        if (id <= 0) {
            in_.Fail("library id not positive");
            return;
        }
        if (!stream_.libraries.emplace(id, std::move(name)).second) in_.Fail("duplicate library id");
    }

    // One object record (its type byte already read); stores the object by id and returns the id.
    int32_t ReadObject(RecordType type, int depth) {
        // Top-level objects have depth 0 and each object written in place adds 1, so depth 32 is
        // still read and 33 is refused. This bounds the recursion, and with it the stack use,
        // whatever the input holds.
        if (depth > kMaxDepth) {
            in_.Fail("objects nested too deeply");
            return 0;
        }
        Object o;
        switch (type) {
            case RecordType::ClassWithId:
                ReadClassWithId(o, depth);
                break;
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                ReadClass(o, type, depth);
                break;
            case RecordType::BinaryObjectString:
                o.kind = Object::Kind::String;
                o.id = in_.I32();
                o.text = in_.Text();
                break;
            case RecordType::ArraySinglePrimitive:
                ReadPrimitiveArray(o);
                break;
            case RecordType::BinaryArray:
                ReadBinaryArray(o, depth);
                break;
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                ReadReferenceArray(o, type, depth);
                break;
            default:
                in_.Fail("not an object record");
                return 0;
        }
        // The object is stored only once its body has been read in full, so objects nested in it
        // enter the map before it does.
        if (!in_.ok()) return 0;
        if (o.id <= 0) {
            in_.Fail("object id not positive");
            return 0;
        }
        const int32_t id = o.id;
        // emplace leaves an existing entry alone and reports it, so a second object with the same
        // id is an error and not a replacement.
        if (!stream_.objects.emplace(id, std::move(o)).second) in_.Fail("duplicate object id");
        return id;
    }

    void ReadClass(Object& o, RecordType type, int depth) {
        o.kind = Object::Kind::Class;
        o.id = in_.I32();
        auto info = std::make_shared<ClassInfo>();
        info->name = in_.Text();
        // Each member takes at least a name length byte (and a type byte when types are written).
        const size_t count = in_.Count("member count", 1);
        if (!in_.ok()) return;
        // Count() has limited this to the bytes left, so the member list cannot outgrow the input.
        info->members.resize(count);
        for (MemberInfo& m : info->members)
            m.name = in_.Text();
        const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                           type == RecordType::ClassWithMembersAndTypes;
        info->typed = typed;
        if (typed) {
            ReadMemberTypes(*info);
        } else {
            // Records without types give only member names. The caller's callback has to fill in
            // each type, since without it the width of the values that follow is unknown. A
            // missing callback or a false result stops the read.
            for (MemberInfo& m : info->members) {
                if (!in_.ok()) return;
                if (!known_ || !known_(info->name, m))
                    in_.Fail("member " + m.name + " of " + info->name + " has no type");
            }
        }
        // Only these two kinds carry a library id in the stream. Reading one for a system class
        // would swallow the first bytes of its values.
        if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers)
            info->libraryId = in_.I32();
        if (!in_.ok()) return;
        o.classInfo = std::move(info);
        // The layout is registered before the values are read, because a value may hold another
        // object of the same class. A list node whose next node is written in place as ClassWithId
        // needs to find it here.
        if (o.id != 0) layouts_[o.id] = o.classInfo;
        ReadMemberValues(o, depth);
    }

    void ReadMemberTypes(ClassInfo& info) {
        // Two passes are needed because all type bytes come before any additional information. For
        // members of types Primitive, String, Primitive the stream holds three type bytes, then
        // two primitive codes.
        for (MemberInfo& m : info.members) {
            const uint8_t t = in_.U8();
            if (in_.ok() && t > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
                in_.Fail("unknown member type " + std::to_string(t));
            }
            m.type = static_cast<BinaryType>(t);
        }
        for (MemberInfo& m : info.members) {
            if (!in_.ok()) return;
            ReadAdditionalType(m.type, &m.primitive, &m.className);
        }
    }

    // The additional type information that follows a binary type.
    void ReadAdditionalType(BinaryType type, PrimitiveType* primitive, std::string* className) {
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const auto p = static_cast<PrimitiveType>(in_.U8());
                // Null and String are refused here although they are valid codes, as neither can
                // stand as a raw value.
                if (in_.ok() && !ValueablePrimitive(p)) in_.Fail("bad primitive type of a member");
                *primitive = p;
                break;
            }
            case BinaryType::SystemClass:
                *className = in_.Text();
                break;
            case BinaryType::Class:
                *className = in_.Text();
                in_.I32();  // the library of the member's class: not needed to read the values
                break;
            // The other types have nothing further in the stream, so no byte may be consumed for
            // them.
            default:
                break;
        }
    }

    void ReadClassWithId(Object& o, int depth) {
        o.kind = Object::Kind::Class;
        o.id = in_.I32();
        const int32_t metadataId = in_.I32();
        if (!in_.ok()) return;
        // Only classes declared earlier in the stream are found, so a record that refers forward
        // is an error.
        const auto it = layouts_.find(metadataId);
        if (it == layouts_.end()) {
            in_.Fail("class refers to unknown metadata");
            return;
        }
        // The class is shared, not copied: later records of a class cost only their values.
        o.classInfo = it->second;
        ReadMemberValues(o, depth);
    }

    void ReadMemberValues(Object& o, int depth) {
        // Every value takes at least one byte, so the count is already bounded by the input.
        const std::vector<MemberInfo>& members = o.classInfo->members;
        o.values.reserve(members.size());
        // Progress is measured by the number of values and not by a loop index, since one null run
        // can fill several members.
        while (o.values.size() < members.size() && in_.ok()) {
            const MemberInfo& m = members[o.values.size()];
            // Primitive members are stored raw, with no record byte in front, so they must not go
            // through ReadValueRecord().
            if (m.type == BinaryType::Primitive) {
                o.values.push_back(ReadPrimitive(m.primitive));
                continue;
            }
            // A run of nulls stands for as many members, whatever their types.
            size_t nulls = 0;
            Value v = ReadValueRecord(depth, &nulls);
            // With 5 members and 2 already read, a run of 3 fits and a run of 4 is refused.
            if (nulls > members.size() - o.values.size()) {
                in_.Fail("null run exceeds the members");
            } else if (nulls > 0) {
                // A default-constructed Value stands for null, the same as ReadValueRecord()
                // returns for a single null.
                o.values.resize(o.values.size() + nulls);
            } else {
                o.values.push_back(std::move(v));
            }
        }
    }

    // Fixed-size types leave their raw bits in `bits`, and Decimal and Char go to `text`. The bits
    // are not sign-extended: an Int16 of -1 is held as 0xFFFF, so users must convert by `type`.
    Value ReadPrimitive(PrimitiveType t) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.type = t;
        if (const size_t n = FixedSize(t)) {
            // A Boolean is any byte, true when not 0.
            v.bits = in_.Fixed(n);
        } else if (t == PrimitiveType::Decimal) {
            v.text = in_.Text();
        } else if (t == PrimitiveType::Char) {
            // One character in UTF-8: the lead byte gives the length, continuation bytes are 10xxxxxx.
            const uint8_t lead = in_.U8();
            size_t more = 0;
            // Example: E2 82 AC starts with E2, whose top four bits are 0xE, so two more bytes
            // follow. A lead below 0x80 is the whole character.
            if (lead >= 0x80) {
                if ((lead >> 5) == 0x6) {
                    more = 1;
                } else if ((lead >> 4) == 0xE) {
                    more = 2;
                } else if ((lead >> 3) == 0x1E) {
                    more = 3;
                } else {
                    // Reached by a continuation byte in lead position, 80 to BF, and by leads from
                    // F8 up.
                    in_.Fail("bad character");
                }
            }
            v.text.push_back(static_cast<char>(lead));
            for (size_t i = 0; i < more && in_.ok(); ++i) {
                const uint8_t b = in_.U8();
                if (in_.ok() && (b & 0xC0) != 0x80) in_.Fail("bad character");
                v.text.push_back(static_cast<char>(b));
            }
        } else {
            in_.Fail("bad primitive type");
        }
        return v;
    }

    // A value written as a record: a reference, a null, a primitive with its type, or an object written in
    // place. Libraries may come first. A run of nulls counts as one record: `nulls` receives its length.
    Value ReadValueRecord(int depth, size_t* nulls) {
        Value v;
        // Loops only to step over libraries: `continue` goes on to the next record, while the
        // other cases return.
        for (;;) {
            const uint8_t type = in_.U8();
            if (!in_.ok()) return v;
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    continue;
                case RecordType::MemberReference:
                    v.kind = Value::Kind::Reference;
                    v.id = in_.I32();
                    if (in_.ok() && v.id <= 0) in_.Fail("reference to an id that is not positive");
                    // Noted for CheckTies(), because the target may not have been read yet.
                    // Objects written in place need no entry, as ReadObject() has already stored
                    // them.
                    if (in_.ok()) references_.push_back(v.id);
                    return v;
                case RecordType::ObjectNull:
                    return v;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    const int64_t n = type == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                                          ? static_cast<int64_t>(in_.U8())
                                          : static_cast<int64_t>(in_.I32());
                    // Catches a zero count and, as n is signed, a negative one. A successful run
                    // is therefore at least 1 long, which lets callers read `nulls` == 0 as a
                    // single value.
                    if (in_.ok() && n < 1) in_.Fail("bad null count");
                    *nulls = in_.ok() ? static_cast<size_t>(n) : 0;
                    return v;
                }
                case RecordType::MemberPrimitiveTyped: {
                    const auto t = static_cast<PrimitiveType>(in_.U8());
                    if (in_.ok() && !ValueablePrimitive(t)) {
                        in_.Fail("bad primitive type");
                        return v;
                    }
                    return ReadPrimitive(t);
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString: {
                    const int32_t id = ReadObject(static_cast<RecordType>(type), depth + 1);
                    if (in_.ok()) {
                        v.kind = Value::Kind::Reference;
                        v.id = id;
                        v.inPlace = true;
                    }
                    return v;
                }
                default:
                    Unexpected(type);
                    return v;
            }
        }
    }

    void ReadPrimitiveArray(Object& o) {
        o.kind = Object::Kind::PrimitiveArray;
        o.id = in_.I32();
        const int32_t length = in_.I32();
        const auto t = static_cast<PrimitiveType>(in_.U8());
        if (!in_.ok()) return;
        if (!ValueablePrimitive(t)) {
            in_.Fail("bad array element type");
            return;
        }
        // Char and Decimal have no fixed size but take at least one byte each, so 1 is a sound
        // lower bound.
        const size_t minEach = FixedSize(t) ? FixedSize(t) : 1;
        // With 100 bytes left, an Int32 array may have up to 25 elements and 26 is refused, before
        // anything is reserved.
        if (length < 0 || static_cast<size_t>(length) > in_.remaining() / minEach) {
            in_.Fail("array length exceeds the data");
            return;
        }
        o.elementType = t;
        o.elements.reserve(static_cast<size_t>(length));
        for (int32_t i = 0; i < length && in_.ok(); ++i)
            o.elements.push_back(ReadPrimitive(t));
    }

    // A general array: any rank, lengths, optional lower bounds (ignored: the elements are the same), and an
    // element type of any binary type.
    void ReadBinaryArray(Object& o, int depth) {
        o.id = in_.I32();
        const uint8_t shape = in_.U8();  // 0 single, 1 jagged, 2 rectangular, 3 to 5 the same with bounds
        const int32_t rank = in_.I32();
        if (!in_.ok()) return;
        if (shape > 5 || rank < 1 || rank > kMaxRank) {
            in_.Fail("bad array shape");
            return;
        }
        o.rank = rank;
        // The element count, bounded by the input as it is read so that the product cannot overflow.
        size_t total = 1;
        // Example: lengths 3 and 4 give 12 elements. With 40 bytes left after reading a second
        // length of 20, 40 / 20 = 2 is less than the 3 so far, so it is refused. A zero length
        // skips the division and makes the total 0.
        for (int32_t i = 0; i < rank && in_.ok(); ++i) {
            const int32_t length = in_.I32();
            if (!in_.ok()) return;
            if (length < 0 || (length > 0 && total > in_.remaining() / static_cast<size_t>(length))) {
                in_.Fail("array length exceeds the data");
                return;
            }
            total *= static_cast<size_t>(length);
        }
        // One lower bound per dimension is stored here and must be consumed to reach the element
        // type.
        if (shape >= 3) {
            for (int32_t i = 0; i < rank; ++i)
                in_.I32();
        }
        const uint8_t t = in_.U8();
        if (in_.ok() && t > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            in_.Fail("unknown array element type");
        if (!in_.ok()) return;
        const auto itemType = static_cast<BinaryType>(t);
        std::string className;
        PrimitiveType primitive = PrimitiveType::None;
        ReadAdditionalType(itemType, &primitive, &className);
        if (!in_.ok()) return;
        if (itemType == BinaryType::Primitive) {
            o.kind = Object::Kind::PrimitiveArray;
            const size_t minEach = FixedSize(primitive) ? FixedSize(primitive) : 1;
            // The earlier bound assumed one byte per element. Now that the type is known, its real
            // size applies: 12 Doubles need 96 bytes.
            if (total > in_.remaining() / minEach) {
                in_.Fail("array length exceeds the data");
                return;
            }
            o.elementType = primitive;
            o.elements.reserve(total);
            for (size_t i = 0; i < total && in_.ok(); ++i)
                o.elements.push_back(ReadPrimitive(primitive));
            return;
        }
        // Everything but String, including arrays of arrays, counts as an object array. Its
        // elements are then read as value records.
        o.kind = itemType == BinaryType::String ? Object::Kind::StringArray : Object::Kind::ObjectArray;
        ReadElementRecords(o, total, depth);
    }

    void ReadReferenceArray(Object& o, RecordType type, int depth) {
        o.kind =
            type == RecordType::ArraySingleString ? Object::Kind::StringArray : Object::Kind::ObjectArray;
        o.id = in_.I32();
        // Runs of nulls let a few bytes stand for many elements, so the lengths of all such arrays together
        // may not exceed the input size: the element lists stay proportional to the input.
        const size_t length = in_.Count("array length", 1);
        if (!in_.ok()) return;
        ReadElementRecords(o, length, depth);
    }

    // Elements written as value records, where a run of nulls counts as one record.
    void ReadElementRecords(Object& o, size_t length, int depth) {
        // The budget starts at the input size and is shared by all arrays read here. In a 100-byte
        // input, an array of 60 leaves 40, so another of 50 is refused. It is charged before the
        // elements are read, so nested arrays draw on what is left.
        if (length > elementBudget_) {
            in_.Fail("arrays longer than the data");
            return;
        }
        elementBudget_ -= length;
        o.elements.reserve(length);
        while (o.elements.size() < length && in_.ok()) {
            size_t nulls = 0;
            Value v = ReadValueRecord(depth, &nulls);
            if (!in_.ok()) return;
            // Checked before the resize, so a run cannot push the list past its declared length.
            if (nulls > length - o.elements.size()) {
                in_.Fail("null run exceeds the array");
                return;
            }
            if (nulls > 0) {
                o.elements.resize(o.elements.size() + nulls);
            } else {
                o.elements.push_back(std::move(v));
            }
        }
    }

    // Checks what can only be known at the end: references, class libraries and the root. Failures
    // found here report the offset just after the end record, not the place of the faulty id.
    void CheckTies() {
        for (const int32_t id : references_) {
            if (!stream_.objects.count(id)) {
                in_.Fail("reference to a missing object " + std::to_string(id));
                return;
            }
        }
        for (const auto& [id, o] : stream_.objects) {
            if (o.classInfo && o.classInfo->libraryId != 0 &&
                !stream_.libraries.count(o.classInfo->libraryId)) {
                in_.Fail("class " + o.classInfo->name + " names a missing library");
                return;
            }
        }
        if (!stream_.objects.count(stream_.rootId)) in_.Fail("the root object is missing");
    }

    Cursor in_;
    KnownMembers known_;
    Stream stream_;
    // Classes by the object id of the record that declared them, for later ClassWithId records.
    std::map<int32_t, std::shared_ptr<const ClassInfo>> layouts_;
    // Target ids of all references read, repeats included, kept until CheckTies().
    std::vector<int32_t> references_;
    // Elements that arrays of value records may still declare.
    size_t elementBudget_;
};

}  // namespace

// Besides giving the width, a result of 0 tells callers to take the variable-length path or assume
// a minimum of one byte.
size_t FixedSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;  // Char and Decimal have variable length
    }
}

const std::string& Object::className() const {
    // Static, so that the returned reference stays valid when the object has no class.
    static const std::string kNone;
    return classInfo ? classInfo->name : kNone;
}

Object::MemberRef Object::Find(const std::string& memberName) const {
    if (!classInfo) return {};
    const std::vector<MemberInfo>& members = classInfo->members;
    MemberRef found;
    // Pairs names with values by position, stopping at the shorter list. The search does not stop
    // at a match, so the last of several equal names wins. The result points into this object and
    // its class, and must not outlive them.
    for (size_t i = 0; i < members.size() && i < values.size(); ++i) {
        if (members[i].name == memberName) found = {&members[i], &values[i]};
    }
    return found;
}

// The result is null for an unknown id. Otherwise it points into this stream's map and is valid
// only as long as that entry.
const Object* Stream::Find(int32_t id) const {
    const auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

std::optional<Stream> Read(const uint8_t* data, size_t size, ReadError* error, KnownMembers known) {
    if (size > kMaxStreamBytes) {
        if (error) *error = ReadError{"stream too large", 0};
        return std::nullopt;
    }
    // Null data counts as empty input, so the read fails with an error and the pointer is not
    // followed.
    if (!data) size = 0;
    return Parser(data, size, known).Run(error);
}

// The last two integers are the major and minor version. The parser above accepts only major
// version 1.
void Writer::Header(int32_t rootId, int32_t headerId) {
    Record(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(headerId);
    Int32(1);
    Int32(0);
}

void Writer::Library(int32_t libraryId, const std::string& name) {
    Record(RecordType::BinaryLibrary);
    Int32(libraryId);
    String(name);
}

// Writes the class layout only. The caller must follow it with one value per member, in the same
// order. Members must not be of type SystemClass or Class, as no class name is written for them.
void Writer::ClassWithMembersAndTypes(int32_t objectId, const std::string& className,
                                      const std::vector<MemberInfo>& members, int32_t libraryId) {
    Record(RecordType::ClassWithMembersAndTypes);
    Int32(objectId);
    String(className);
    Int32(static_cast<int32_t>(members.size()));
    // Names, type codes and additional information go out in three separate passes, matching the
    // order in which ReadClass() and ReadMemberTypes() take them in.
    for (const MemberInfo& m : members)
        String(m.name);
    for (const MemberInfo& m : members)
        Byte(static_cast<uint8_t>(m.type));
    for (const MemberInfo& m : members) {
        if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) {
            Byte(static_cast<uint8_t>(m.primitive));
        }
    }
    Int32(libraryId);
}

// Writes only the array's head. The caller must follow it with exactly `length` raw elements,
// since the reader takes that many without any marker.
void Writer::ArraySinglePrimitive(int32_t objectId, int32_t length, PrimitiveType elementType) {
    Record(RecordType::ArraySinglePrimitive);
    Int32(objectId);
    Int32(length);
    Byte(static_cast<uint8_t>(elementType));
}

void Writer::MemberReference(int32_t id) {
    Record(RecordType::MemberReference);
    Int32(id);
}

void Writer::ObjectNull() {
    Record(RecordType::ObjectNull);
}

// Must come last, as the reader stops at this record.
void Writer::MessageEnd() {
    Record(RecordType::MessageEnd);
}

void Writer::Int32(int32_t value) {
    // Shifting the unsigned form keeps the bit pattern of negative values: -1 becomes FF FF FF FF,
    // and 298 becomes 2A 01 00 00.
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        Byte(static_cast<uint8_t>(u >> (8 * i)));
}

void Writer::String(const std::string& text) {
    auto length = static_cast<uint32_t>(text.size());
    // The body runs at least once, so an empty string still gets its single length byte of 0. A
    // length of 300 gives AC, the low seven bits with the continuation bit set, then 02.
    do {
        const auto group = static_cast<uint8_t>(length & 0x7F);
        length >>= 7;
        Byte(length ? static_cast<uint8_t>(group | 0x80) : group);
    } while (length);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

}  // namespace game::nrbf
