/*
 * Keeps the table that turns a stored class name into class information, and answers whether one
 * class derives from another. Registrars fill the table during static initialisation and
 * FindClassByName reads it, while IsKindOf walks the base pointers and needs no registration.
 */
#include "platform/archive/ArchiveObject.h"

#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

// Built on first use so that registrars in any translation unit may run before or after this one.
std::unordered_map<std::string_view, const ClassInfo*>& registry()
{
    static std::unordered_map<std::string_view, const ClassInfo*> classes;
    return classes;
}

} // namespace

const ClassInfo ArchiveObject::classArchiveObject{"ArchiveObject", nullptr, 0xFFFF, false, nullptr};

bool ClassInfo::IsDerivedFrom(const ClassInfo& other) const
{
    for (const ClassInfo* info = this; info; info = info->base) {
        if (info == &other)
            return true;
    }
    return false;
}

ClassRegistrar::ClassRegistrar(const ClassInfo& info)
{
    // The key views the name without copying it, so both the name and the ClassInfo must outlive
    // the table.
    registry().emplace(std::string_view(info.name), &info);
}

const ClassInfo* FindClassByName(const char* name, std::size_t length)
{
    if (!name)
        return nullptr;
    const auto& classes = registry();
    const auto it = classes.find(std::string_view(name, length));
    return it == classes.end() ? nullptr : it->second;
}

const ClassInfo& ArchiveObject::GetRuntimeClass() const
{
    return classArchiveObject;
}

void ArchiveObject::Serialize(Archive&) {}

} // namespace platform
