#pragma once

#include "model/KxRectParts.h"
#include "text/ArtTextBlock.h"
#include "text/Henkei.h"
#include "text/TypeAlign.h"

#include <memory>

// One short line of decorative text set along a path or deformed between two curves, optionally as
// 3-D text. Parts come only from documents and clipboard data; the block keeps the text, its style
// and its measured glyphs, and a copy of it goes to the engine the mode selects.
class CKxArtTextParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxArtTextParts)

public:
    // The drag flag that scales the font with the box.
    static constexpr int kScaleFontFlag = 4;
    static constexpr double kMinDeformSide = 50;

    CKxArtTextParts();
    CKxArtTextParts(const CKxArtTextParts& other);
    ~CKxArtTextParts() override;

    BYTE GetMode() const { return m_mode; }
    double GetUnitsPerInch() const { return m_unitsPerInch; }
    const ART_TEXT_BLOCK& GetBlock() const { return m_block; }
    const CTypeAlign& GetPathEngine() const { return m_path; }
    const CHenkei& GetDeformEngine() const { return m_deform; }
    int GetDragFlags() const { return m_dragFlags; }
    // The engine's display extent.
    DPoint GetDisplayExtent() const;
    // How often the glyphs were measured again.
    int GetLayoutCount() const { return m_layouts; }

    void Serialize(platform::Archive& ar) override;
    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    void MakeSquare() override;
    void AdjustHandleDrag(CKxEventDefine* ctx, UINT keyFlags, int* handle, DPoint* offset,
                          DPoint start) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;
    virtual void FitBoxToText();
    // Kind 1 a NUL-terminated face name, 2 a WORD size, 3 int32 {bold, italic} with a mask of the
    // same form, 4 a COLORREF fill colour.
    virtual bool ApplyTextAttribute(platform::DeviceContext* dc, int kind, const void* value,
                                    const void* mask);

    // The gradient record mirrored for the flip bits.
    static void MirrorGradient(BYTE gradient[120], WORD flip);
    // The factors a handle drag gives, with the corners scaled in the part's own frame.
    DPoint ResizeByHandle(int handle, double dx, double dy);

private:
    void PushBlock();
    void Relayout(platform::DeviceContext* dc);
    void SetupEngine(platform::DeviceContext* dc);
    void UpdateEngine(platform::DeviceContext* dc);
    void FitBox();
    // The engine fitted into the box after a resize by the factors.
    void FitEngine(platform::DeviceContext* dc, double fx, double fy);
    DRect GetMinPathBox(CKxEventDefine* ctx, const DRect& box, int handle);
    DRect GetMinBox(const DRect& box, int handle, double minW, double minH) const;
    DPoint GetMinSize() const;
    DPoint MaxGlyphSize(const ART_TEXT_BLOCK& block) const;
    bool IsPathMode() const { return m_mode == 0; }

    BYTE m_mode = 0;
    double m_unitsPerInch = 0.0;
    ART_TEXT_BLOCK m_block{};
    CTypeAlign m_path;
    CHenkei m_deform;
    int m_dragFlags = 0;
    int m_layouts = 0;
};
