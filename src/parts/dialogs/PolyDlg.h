#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QRadioButton;

// "多角形の設定": the corner count (3 to 60), polygon or star, and the star's inner ratio in
// percent (0 to 100) asked for before a polygon is drawn.
class CPolyDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 416;
    static constexpr int kMinVertices = 3;
    static constexpr int kMaxVertices = 60;
    static constexpr int kMaxRatio = 100;

    explicit CPolyDlg(QWidget* parent = nullptr);

    // Set before the dialog opens; read after OK.
    int m_nVertexCount = 0;
    int m_nStar = 0; // 0 polygon, 1 star
    int m_nRatio = 0;

    // Clamps the values into their ranges and puts them into the controls.
    void UpdateControls();
    // Reads the controls; a count or ratio out of range shows its message and keeps the dialog open.
    void accept() override;

    QLineEdit* VertexEdit() const { return m_vertexEdit; }
    QLineEdit* RatioEdit() const { return m_ratioEdit; }
    QRadioButton* PolygonRadio() const { return m_polygon; }
    QRadioButton* StarRadio() const { return m_star; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* AddNumberRow(class QGridLayout* grid, int row, const QString& label, int low, int high,
                            const QString& unit);

    QLineEdit* m_vertexEdit = nullptr;
    QLineEdit* m_ratioEdit = nullptr;
    QRadioButton* m_polygon = nullptr;
    QRadioButton* m_star = nullptr;
};
