#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class CSpinButtonCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "環境設定": the program-wide options. The caller sets the members, runs the dialog and reads them
// back on OK; the dialog itself reads and writes no setting.
class CEnvEtcPage : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 422;
    static constexpr int kMinUndo = 0;
    static constexpr int kMaxUndo = 16;

    explicit CEnvEtcPage(QWidget* parent = nullptr);

    int m_nPaperCheck = 1;
    int m_nPolyStyle = 0;
    QString m_strDefaultFolder;
    int m_nUndo = 1;
    int m_nGridSkip = 0;
    int m_nLabelReverse = 0;
    int m_nPrintInvert = 0;
    int m_nPrintResolution = -1;
    int m_nPrintBitmap = 0;
    int m_nSaveAlbum = 0;
    int m_nTransparentIllust = 0;

    // The folder browser: the chosen folder, empty when cancelled. A directory dialog captioned
    // "フォルダの選択" unless replaced (tests).
    std::function<QString(QWidget* parent, const QString& title, const QString& start)> chooseFolder;

    // Reads the controls into the members (save) or the members into the controls; false, with the
    // message shown and the focus on the undo box, when the undo depth is refused.
    bool UpdateData(bool save);
    void UpdateResolutionInfo();
    void BrowseFolder();
    // Where the folder browser starts for a default folder: a trailing separator is dropped except
    // at the root.
    static QString StartFolder(const QString& folder);

    void accept() override;

    QLineEdit* UndoEdit() const { return m_undo; }
    CSpinButtonCtrl* UndoSpin() const { return m_undoSpin; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QCheckBox* PrintBitmapCheck() const { return m_printBitmap; }
    QCheckBox* PolyStyleCheck() const { return m_polyStyle; }
    QCheckBox* PaperCheck() const { return m_paperCheck; }
    QCheckBox* TransparentCheck() const { return m_transparent; }
    QRadioButton* NormalRadio() const { return m_normal; }
    QRadioButton* FineRadio() const { return m_fine; }
    QLabel* InfoText() const { return m_info; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* m_paperCheck = nullptr;
    QCheckBox* m_polyStyle = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_undo = nullptr;
    CSpinButtonCtrl* m_undoSpin = nullptr;
    QCheckBox* m_gridSkip = nullptr;
    QCheckBox* m_labelReverse = nullptr;
    QCheckBox* m_printInvert = nullptr;
    QRadioButton* m_normal = nullptr;
    QRadioButton* m_fine = nullptr;
    QCheckBox* m_printBitmap = nullptr;
    QCheckBox* m_saveAlbum = nullptr;
    QCheckBox* m_transparent = nullptr;
    QLabel* m_info = nullptr;
    bool m_bInitialised = false;
};
