#pragma once

#include "platform/gdi/WinTypes.h"

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
class QRadioButton;
class QWidget;

// How parts are to be aligned: horizontally 0 left, 1 centre, 2 right, 3 none; vertically 0 top,
// 1 centre, 2 bottom, 3 none. A preview shows three rectangles arranged the chosen way. OK with both
// choices at none ends as Cancel.
class CArrangeDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 413;
    static constexpr int kNone = 3;

    explicit CArrangeDlg(QWidget* parent = nullptr);

    int m_nHorz = kNone;
    int m_nVert = kNone;
    QString m_strCaption;

    // The preview's big, tall and wide rectangles, in drawing order, inside the preview area p.
    static std::array<RECT, 3> PreviewRects(const RECT& p, int horz, int vert);
    // The preview drawn on an image of the preview control's size.
    QImage RenderPreview() const;

    QRadioButton* HorzButton(int choice) const;
    QRadioButton* VertButton(int choice) const;
    QWidget* Preview() const { return m_preview; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateData(bool save);

    QButtonGroup* m_horz = nullptr;
    QButtonGroup* m_vert = nullptr;
    QWidget* m_preview = nullptr;
};
