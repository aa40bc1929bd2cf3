#pragma once

#include "ui/PropertyPage.h"

class CSpinButtonCtrl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

// " 位置 ": where a part lies on the page (mm, one decimal), its size, its angle and whether it is
// printed. The caller writes the texts and flags before the sheet runs and reads them after OK.
class CPositionPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 426;

    explicit CPositionPage(QWidget* parent = nullptr);

    QString m_strLeft;
    QString m_strTop;
    QString m_strWidth;
    QString m_strHeight;
    QString m_strAngle;
    int m_nNoPrint = 0;
    int m_bSizeEditable = 1;
    int m_bRotation = 1;

    // The page's angle runs the other way round from the part's: the text for a part's angle and
    // the part's angle for a text.
    static QString AngleText(double partAngle);
    static double PartAngle(const QString& text);
    // A position or size of units (0.1 mm) as the page shows it: millimetres with one decimal, and no
    // "-0.0" for a value just below zero.
    static QString MillimetreText(double units);

    bool OnInitDialog() override;
    bool OnKillActive() override;

    QLineEdit* Edit(int id) const;
    CSpinButtonCtrl* Spin(int id) const;
    QSlider* AngleSlider() const { return m_slider; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* AddField(int row, const QString& label, int editId, int spinId, const QString& unit);
    void OnPositionStep(QLineEdit* edit, int delta, bool* refuse);
    void OnAngleChanged();
    void OnSliderMoved(int position);
    bool CheckPlace();

    QLineEdit* m_angle = nullptr;
    QSlider* m_slider = nullptr;
    QGroupBox* m_rotation = nullptr;
    QLabel* m_widthText = nullptr;
    QLabel* m_heightText = nullptr;
    bool m_bWidthWasZero = false;
    bool m_bHeightWasZero = false;
};
