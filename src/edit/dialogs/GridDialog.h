#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The grid settings dialog: pitch in millimetres (1 to 100), snap, show, and the display style
// (0 lines, 1 dots), whose choice is open only while the grid is shown.
class CGridDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 414;

    explicit CGridDialog(QWidget* parent = nullptr);

    // Values read on OK and set before the dialog opens.
    QString m_pitchText;
    int m_snap = 0;
    int m_show = 0;
    int m_style = -1;
    int m_pitch = 25;

    // Where the pitch message goes; a message box over the dialog unless replaced (tests record it).
    std::function<void(const QString&)> showMessage;

    // Puts the values into the controls (the pitch as "%d").
    void UpdateControls();
    // Reads the controls; on a pitch outside 1 .. 100 shows message 33026 and stays open.
    void accept() override;

    QLineEdit* PitchEdit() const { return m_pitchEdit; }
    QCheckBox* SnapCheck() const { return m_snapCheck; }
    QCheckBox* ShowCheck() const { return m_showCheck; }
    QRadioButton* LinesRadio() const { return m_lines; }
    QRadioButton* DotsRadio() const { return m_dots; }
    QGroupBox* StyleGroup() const { return m_styleGroup; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StepPitch(int delta);
    void UpdateStyleEnabling();

    QLineEdit* m_pitchEdit = nullptr;
    QCheckBox* m_snapCheck = nullptr;
    QCheckBox* m_showCheck = nullptr;
    QGroupBox* m_styleGroup = nullptr;
    QRadioButton* m_lines = nullptr;
    QRadioButton* m_dots = nullptr;
};
