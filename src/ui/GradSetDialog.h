#pragma once

#include "render/GradientPresets.h"

#include <QDialog>

class CGradColorDlg;
class CTips;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// "グラデーション設定": edits one gradient whose kind the caller chose. Its rows of sliders fit the
// kind, a check box sets sharp colour borders where the kind has them, a preview shows the result
// and the stop bar edits the colour stops. The caller copies m_style in before and out after OK.
class CGradSetDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRows = 6;

    explicit CGradSetDialog(QWidget* parent = nullptr);
    ~CGradSetDialog() override;

    GRADIENT_STYLE m_style{};

    // The slot codes of the rows the kind uses, in order.
    static std::vector<int> SlotsOfKind(int kind);

    QSlider* Slider(int row) const { return m_sliders[row]; }
    QLabel* Label(int row) const { return m_labels[row]; }
    QCheckBox* SharpBox() const { return m_sharp; }
    CGradColorDlg* StopBar() const { return m_stopBar; }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* OkButton() const { return m_ok; }
    QRect PreviewRect() const { return m_preview; }
    int UsedRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildSliders(int kind);
    void LoadSliders();
    void StoreSlider(int row);
    void ShowValueTip(int value, QSlider* slider);
    void CreateStopBar();
    void OnSlider(int row);
    void OnStopsChanged();
    void OnReset();
    void ClearRows();

    GRADIENT_STYLE m_saved{};
    bool m_bOpened = false;
    QCheckBox* m_sharp = nullptr;
    int m_slots[kRows]{};
    QSlider* m_sliders[kRows]{};
    QLabel* m_labels[kRows]{};
    CTips* m_tip = nullptr;
    CGradColorDlg* m_stopBar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
    QRect m_preview;
    QRect m_rowsArea;
    QRect m_stopsArea;
};
