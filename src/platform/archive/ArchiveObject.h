#pragma once

#include <cstddef>
#include <cstdint>

// Run-time class information for objects stored in archives: each class knows its name, its base,
// its schema and how to create an empty instance, so a document can name the class of each object.
namespace platform {

class Archive;
class ArchiveObject;

struct ClassInfo
{
    const char* name;
    const ClassInfo* base;     // nullptr only for ArchiveObject itself
    std::uint16_t schema;      // 0xFFFF: not serialisable as an object record
    bool versionable;          // accepts any stored schema when loading
    ArchiveObject* (*create)(); // nullptr: not creatable by name

    bool IsDerivedFrom(const ClassInfo& base) const;
};

// Registers a class so that loading can find it by name; run from static initialisers.
class ClassRegistrar
{
public:
    explicit ClassRegistrar(const ClassInfo& info);
};

// Finds a registered class by its exact stored name (length bytes, no terminator needed); nullptr when
// unknown. The first class registered under a name wins.
const ClassInfo* FindClassByName(const char* name, std::size_t length);

class ArchiveObject
{
public:
    virtual ~ArchiveObject() = default;
    virtual const ClassInfo& GetRuntimeClass() const;
    // Stores or loads the object's own fields, depending on the archive's direction.
    virtual void Serialize(Archive& ar);
    bool IsKindOf(const ClassInfo& info) const { return GetRuntimeClass().IsDerivedFrom(info); }

    static const ClassInfo classArchiveObject;
    static const ClassInfo& GetThisClass() { return classArchiveObject; }
};

} // namespace platform

// The class information of a class named in code (templates use T::GetThisClass(), since the name is pasted).
#define PV2_RUNTIME_CLASS(cls) (cls::class##cls)

// Class with run-time class information but no creation by name.
#define PV2_DECLARE_DYNAMIC(cls)                                                                             \
public:                                                                                                      \
    static const ::platform::ClassInfo class##cls;                                                           \
    static const ::platform::ClassInfo& GetThisClass() { return class##cls; }                                \
    const ::platform::ClassInfo& GetRuntimeClass() const override;

#define PV2_IMPLEMENT_DYNAMIC(cls, basecls)                                                                  \
    const ::platform::ClassInfo cls::class##cls{#cls, &PV2_RUNTIME_CLASS(basecls), 0xFFFF, false, nullptr};  \
    const ::platform::ClassInfo& cls::GetRuntimeClass() const { return class##cls; }

// Class created by its stored name when an archive is loaded.
#define PV2_DECLARE_SERIAL(cls)                                                                              \
    PV2_DECLARE_DYNAMIC(cls)                                                                                 \
    static ::platform::ArchiveObject* CreateObject();

#define PV2_IMPLEMENT_SERIAL_EX(cls, basecls, schema, versionable)                                           \
    ::platform::ArchiveObject* cls::CreateObject() { return new cls; }                                       \
    const ::platform::ClassInfo cls::class##cls{#cls, &PV2_RUNTIME_CLASS(basecls), schema, versionable,     \
                                                &cls::CreateObject};                                         \
    const ::platform::ClassInfo& cls::GetRuntimeClass() const { return class##cls; }                         \
    static const ::platform::ClassRegistrar pv2_registrar_##cls(cls::class##cls);

// A schema checked exactly on loading.
#define PV2_IMPLEMENT_SERIAL(cls, basecls, schema) PV2_IMPLEMENT_SERIAL_EX(cls, basecls, schema, false)
// A schema that loading accepts whatever was stored (all part classes use 0).
#define PV2_IMPLEMENT_SERIAL_VERSIONABLE(cls, basecls, schema) PV2_IMPLEMENT_SERIAL_EX(cls, basecls, schema, true)
