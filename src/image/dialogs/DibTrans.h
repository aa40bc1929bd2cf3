#pragma once

#include "image/dialogs/DibPage.h"

#include <memory>

class QCheckBox;
class QPainter;

// " 透明 ": up to four colours picked from the picture that are left out when it is drawn, and the
// fade. The preview applies the record's tone to the picture and the picked colours alike, so that a
// picked colour still matches after a tone change.
class CDibTrans : public CDibPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 419;
    static constexpr int kSlotCount = 4;
    static constexpr int kFirstSlot = 751;

    explicit CDibTrans(QWidget* parent = nullptr);
    ~CDibTrans() override;

    bool OnInitDialog() override;
    bool OnKillActive() override;

    int GetSelectedSlot() const { return m_nSlot; }
    void SelectSlot(int slot);
    void ClearSlot();
    // The picture rectangle of the last preview, in the preview's coordinates.
    RECT GetImageRect() const { return m_imageRect; }
    // A click into the preview at point: picks the pixel's colour into the selected slot.
    void PickAt(QPoint point);

    int m_bFade = 0;
    int m_nFade = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void DrawPreview(platform::DeviceContext& dc) override;
    void OnPreviewMouse(QMouseEvent* event) override;

private:
    void OnTransparentCheck();
    void OnFadeCheck();
    void OnFadeText();
    void OnFadeSpin(int delta, bool* refuse);
    void OnFadeScroll();
    void ShowSlots();
    void EnableFade();
    void StoreFade();
    void PaintSlot(QPainter& painter, int slot);
    void RedrawSlots();
    bool OverPickArea(QPoint point) const;

    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_fade = nullptr;
    QWidget* m_slots[kSlotCount]{};
    CSliderCtrl* m_slider = nullptr;
    QLineEdit* m_edit = nullptr;
    CSpinButtonCtrl* m_spin = nullptr;
    int m_nSlot = 0;
    RECT m_imageRect{};
    std::unique_ptr<CDIB> m_pPreview;
};
