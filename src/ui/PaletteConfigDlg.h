#pragma once

#include "document/UserPalette.h"

#include <QDialog>
#include <QRect>

class QPushButton;

// "パレットの編集": edits the user palette in place. Anything but OK puts back the table as it was
// when the editor opened, loads and restores of the standard palette included.
class CPaletteConfigDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCellSize = 16;

    explicit CPaletteConfigDlg(QWidget* parent = nullptr);

    int GetSelected() const { return m_nSelected; }
    QRect GridRect() const { return m_grid; }

    QPushButton* SaveButton() const { return m_save; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* DefaultButton() const { return m_default; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int CellAt(QPoint point) const;
    void OnEdit();
    void OnSave();
    void OnLoad();
    void OnDefault();

    PaletteTable m_saved;
    int m_nSelected = 0;
    QRect m_grid;
    QPushButton* m_save = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_default = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
