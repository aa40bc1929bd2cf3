#pragma once

#include "ui/PropertyPage.h"

class CFigureSheet;
class CFigurePreviewFrame;
class CKxParts;
class CSpinButtonCtrl;
class QCheckBox;
class QLineEdit;
class QSlider;
struct FIGURE_ATTR_FLAGS;
struct SHAPE_STYLE;

// " 形状 ": corner radii of rounded rectangles (mm), vertex count and star ratio of polygons, the arc
// kind of sectors, chords and arcs, and whether polylines and Bezier curves are closed.
class CFigShapePage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 432;

    explicit CFigShapePage(CFigureSheet* sheet);

    QString m_strRadiusX;
    QString m_strRadiusY;
    int m_nStar = -1; // 0 polygon, 1 star
    QString m_strVertices;
    QString m_strRatio;
    int m_nClosed = 2; // 2 mixed
    int m_nArcKind = -1;
    int m_nTypeMask = 0;
    double m_dHalfWidth = 1000.0;
    double m_dHalfHeight = 1000.0;

    bool GetValues(FIGURE_ATTR_FLAGS& flags, SHAPE_STYLE& shape, int* closed, int* arcKind);
    void ApplyToTemplate(CKxParts* part);
    // The texts as handed over: a radius or ratio shown rounded is written back only when changed.
    void KeepStartTexts();

    bool OnInitDialog() override;
    bool OnSetActive() override;

    QLineEdit* Edit(int id) const;
    CSpinButtonCtrl* Spin(int id) const;
    QSlider* Slider(int id) const;
    QCheckBox* ClosedBox() const { return m_closedBox; }
    CFigurePreviewFrame* Preview() const { return m_preview; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    bool Rounded() const;
    bool Polygon() const;
    bool Outlines() const;
    void EnableRatio();
    void EnableArcKinds();
    void SyncSliders();
    void OnEdited();
    void OnRadioClicked(bool ratio);
    void OnClosedClicked();
    void OnRadiusSpin(QLineEdit* edit, CSpinButtonCtrl* spin, double half, int delta, bool* refuse);
    void OnCountSpin(QLineEdit* edit, CSpinButtonCtrl* spin, int delta);
    void OnSliderMoved(int slider);
    void OnActualSize();
    void RefreshScrollBars();
    double Roundness(const QString& text, double half) const;
    void DrawOwnPreview(QImage& image, const QRect& area, int scrollX, int scrollY);

    CFigureSheet* m_pSheet;
    CFigurePreviewFrame* m_preview;
    QCheckBox* m_closedBox;
    QCheckBox* m_actualSize;
    // What the radii showed at the start: an untouched radius is not written back rounded.
    QString m_strStartRadiusX;
    QString m_strStartRadiusY;
    QString m_strStartRatio;
};
