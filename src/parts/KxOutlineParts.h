#pragma once

#include "model/KxParts.h"
#include "records/ImageEffect.h"
#include "records/StyleRecords.h"

#include <cstdint>
#include <memory>

class CKxImageItem;

// What the polygon and Bezier parts share: a free outline of points with line, arrow and fill records,
// a closed flag, and a picture fill drawn from the part's image item through its own image-effect
// record. Each part stores itself under its own class; this one is never stored as such.
class CKxOutlineParts : public CKxParts
{
public:
    CKxOutlineParts& operator=(const CKxOutlineParts&) = delete;
    ~CKxOutlineParts() override;

    // The same item: nothing; another: the old one let go of and the new one taken with use count 1;
    // null: the old one let go of.
    void SetImageItem(CKxImageItem* item);
    void ReleaseImageItem();
    CKxImageItem* GetImageItem() const { return m_pImageItem; }
    void SetDefaultEffect();

    void Scale(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void Rotate(double degrees, const DPoint* centre) override;
    void Flip(CKxEventDefine* ctx, bool horizontal) override;
    bool IsFreeForm() const override;
    void Invalidate(CKxEventDefine* ctx, bool erase) override;
    void DrawScaleFeedback(CKxEventDefine* ctx, double sx, double sy, double ox, double oy) override;
    void DrawRotateFeedback(CKxEventDefine* ctx, double degrees) override;
    void GetOuterQuad(DPoint out[4], double margin) const override;
    void ResetShape() override;
    bool GetAttribute(int kind, void* data, int extra) override;
    bool SetAttribute(int kind, const void* data, const void* extra) override;

    LINE_STYLE m_line{};
    ARROW_STYLE m_arrow{};
    FILL_STYLE m_fill{};
    std::int32_t m_bClosed = 0;
    std::int32_t m_bLibraryShape = 0;
    IMAGE_EFFECT m_effect{};

protected:
    // The document's default line, arrow and fill records and the default effect.
    CKxOutlineParts();
    // Copies the base part, the records and the flags; the image item is left to FinishClone.
    CKxOutlineParts(const CKxOutlineParts& other);

    // Whether the outline is drawn closed, filled and framed, rather than open with arrowheads.
    virtual bool IsDrawnClosed() const = 0;
    // Draws the points as the outline in the tracking style by exclusive-or on the context's view.
    virtual void DrawPointsFeedback(CKxEventDefine* ctx, const DPoint* points, int count) const = 0;
    // The stored form around each part's own fields: first the base part, the line, arrow and fill
    // records and the closed flag; then the picture fill's item record when the fill kind is 4, the
    // library-shape flag and the raw image-effect record. Loading throws the memory error when the
    // item cannot be made.
    void SerializeHead(platform::Archive& ar);
    void SerializeTail(platform::Archive& ar);
    // The copy takes this part's image item, shared or as its own copy; null when either is missing.
    std::unique_ptr<CKxParts> FinishClone(std::unique_ptr<CKxOutlineParts> copy, bool share) const;

    CKxImageItem* m_pImageItem = nullptr; // held through its use count
};
