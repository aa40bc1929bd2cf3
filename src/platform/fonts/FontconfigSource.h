#pragma once

#include "platform/fonts/FontSource.h"

#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// The families fontconfig knows, one record per distinct face description. The first call asks
// fontconfig; later calls return the same records until Rescan().
class FontconfigSource : public FontSource
{
public:
    std::vector<FontFamily> Families() const override;
    // After fonts were installed or removed: reloads fontconfig when its font folders changed and drops
    // the records kept so far.
    void Rescan();

private:
    mutable std::mutex m_mutex;
    mutable std::optional<std::vector<FontFamily>> m_families;
};

// The program's one fontconfig source.
FontconfigSource& SystemFontSource();

} // namespace platform
