#pragma once

#include "platform/archive/ArchiveObject.h"
#include "platform/gdi/WinTypes.h"

#include <cstdint>
#include <memory>

class CDIB;
class CWMF;

namespace platform {
class DeviceContext;
}

// The picture behind the weekday row or the date cells of a grid calendar: a bitmap or a metafile,
// owned by one calendar part and always copied deeply.
class CCellImageItem : public platform::ArchiveObject
{
    PV2_DECLARE_SERIAL(CCellImageItem)

public:
    static constexpr int kNone = 0;
    static constexpr int kBitmap = 1;
    static constexpr int kMetafile = 2;

    CCellImageItem();
    ~CCellImageItem() override;
    CCellImageItem(const CCellImageItem&) = delete;
    CCellImageItem& operator=(const CCellImageItem&) = delete;

    void Clear();
    // A deep copy; null when memory runs out.
    std::unique_ptr<CCellImageItem> Clone() const;
    // Draws nothing unless the kind has its picture.
    void Draw(platform::DeviceContext& dc, const RECT& rect) const;
    // Kind, then the picture's own record for kinds 1 and 2. An item without its picture stores kind 0.
    void Serialize(platform::Archive& ar) override;
    // Before the kind is set: a bitmap past width x height (height 0: the width) is fitted within the
    // limit keeping its aspect.
    void ShrinkTo(int width, int height);

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    CDIB* GetBitmap() const { return m_pBitmap.get(); }
    CWMF* GetMetafile() const { return m_pMetafile.get(); }
    // Takes the picture; the kind is left to the caller.
    void SetBitmap(std::unique_ptr<CDIB> bitmap);
    void SetMetafile(std::unique_ptr<CWMF> metafile);

private:
    bool HasPicture() const;

    std::int32_t m_kind = kNone;
    std::unique_ptr<CDIB> m_pBitmap;
    std::unique_ptr<CWMF> m_pMetafile;
};
