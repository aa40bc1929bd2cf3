#pragma once

#include "text/BorderDataMng.h"
#include "ui/BorderSampleSource.h"

#include <QDialog>

#include <functional>

class CBorderButton;
class QListWidget;
class QPushButton;
class QScrollBar;

// "フチ取り読み込み・削除": the registered outline styles as previews, 16 at a time; the user picks
// one or deletes the selected one. After Accepted, GetCurrentEntry is the chosen style.
class CLoadBorderDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 768;
    static constexpr int kFirstPreviewId = 2276;
    static constexpr int kPreviewCount = 16;
    static constexpr int kScrollBarId = 1546;
    static constexpr int kOkId = 1042;
    static constexpr int kDeleteId = 1141;
    static constexpr int kCancelId = 1;
    static constexpr int kListId = 1739;
    static constexpr int kSampleId = 1065;

    explicit CLoadBorderDlg(QWidget* parent = nullptr);
    ~CLoadBorderDlg() override;

    // The window drawing the previews (the text sheet), set before the dialog opens.
    void SetSampleSource(BorderSampleSource* source);

    const BORDER_ENTRY& GetCurrentEntry() const { return m_current; }
    int GetSelectedIndex() const { return m_selected; }
    int GetFirstVisible() const { return m_firstVisible; }
    const CBorderDataMng& GetList() const { return m_list; }
    CBorderButton* Preview(int i) const { return m_previews[i]; }
    QScrollBar* ScrollBar() const { return m_scroll; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* CancelButton() const { return m_cancel; }
    QListWidget* NameList() const { return m_names; }

    // Questions and messages; tests answer them.
    std::function<bool(const QString&)> askYesNo;
    std::function<void(const QString&)> showMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetupScrollBar();
    void UpdatePreviews();
    void EnableButtons();
    void SelectPreview(int id);
    void OnScroll(int position);
    void OnDelete();
    void OnOk();
    void OnNameSelected(int row);
    void CopySelected();

    CBorderDataMng m_list;
    BORDER_ENTRY m_current;
    CBorderButton* m_previews[kPreviewCount]{};
    QScrollBar* m_scroll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QListWidget* m_names = nullptr;
    QWidget* m_sample = nullptr;
    int m_selected = 0;
    int m_firstVisible = 0;
};
