#pragma once

#include "model/KxRectParts.h"

#include <memory>
#include <string>

class CScreen;
class CWMF;

// Clip art: a Windows or enhanced metafile played into the part's box every time it draws, turned by
// the part's angle, so that it stays sharp at every zoom. Its only effects are the transparency and
// soft edges of every part, drawn off-screen through the render cache.
class CKxWmfParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxWmfParts)

public:
    // A rectangle part without a metafile.
    CKxWmfParts();
    // Copies the rectangle part and the metafile (a deep copy; none when memory runs out).
    CKxWmfParts(const CKxWmfParts& other);
    ~CKxWmfParts() override;

    // A new metafile from a .WMF or .EMF file; false when it cannot be had.
    bool LoadFile(const std::string& path);
    const CWMF* GetWmf() const { return m_pWmf.get(); }

    // The rectangle part's form, then the metafile's; a part without one writes an empty metafile.
    void Serialize(platform::Archive& ar) override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void Move(double dx, double dy) override;
    // Turns about the part's own centre whatever centre is given.
    void Rotate(double degrees, const DPoint* centre) override;
    bool SetAngle(double degrees) override;
    void MakeSquare() override;
    void FitAspect(int mode, const DPoint* anchor) override;
    // True without a metafile or with one that holds no bits: pages drop such parts on load.
    bool IsEmpty() const override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    // The metafile is copied whatever the share flag says.
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    // Kind 1 (the face names) answers true without touching the buffer; every other kind false.
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;

    // The metafile's own size, scaled down into maximum (width x, height y) when given; at least 10
    // units each way, from the left-top corner.
    void SetNaturalSize(const DPoint* maximum);
    // Plays the metafile into the rectangle turned by the part's angle about its centre.
    void PlayRotated(platform::DeviceContext& dc, int left, int top, int right, int bottom) const;

    CScreen* FindCachedScreen(int width, int height);
    bool StoreRenderCache(const CScreen& screen, int width, int height);

private:
    // The metafile's width and height when both are positive.
    bool NaturalSize(double& width, double& height) const;
    void SetBottomRight(double width, double height);

    std::unique_ptr<CWMF> m_pWmf;
};
