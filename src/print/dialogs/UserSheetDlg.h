#pragma once

#include "forms/FormData.h"
#include "forms/PaperDefinitions.h"

#include <QDialog>
#include <QString>

class CSpinButtonCtrl;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The dialog "ユーザーシート": the user's own papers, a free size or one of four roll papers of fixed
// width. It works straight on the paper dialog's list (the user sheets are its papers whose group
// and company are "ﾕｰｻﾞｰｼｰﾄ") and sets m_bModified whenever it changed that list.
class CUserSheetDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 7777;
    static constexpr int kNameId = 1709;
    static constexpr int kKindId = 1705;
    static constexpr int kWidthId = 1065;
    static constexpr int kLengthId = 1066;
    static constexpr int kWidthSpinId = 1364;
    static constexpr int kLengthSpinId = 1365;
    static constexpr int kAddId = 1195;
    static constexpr int kDeleteId = 1141;
    static constexpr int kClearId = 1142;
    static constexpr int kListId = 1710;

    // Limits of a kind in millimetres; an index outside the kinds has those of the free kind.
    struct KindLimits
    {
        int widthMin;
        int widthMax;
        int lengthMin;
        int lengthMax;
        bool widthEditable;
    };
    static KindLimits LimitsOf(int kind);
    // The kind a stored sheet shows: free without the banner flag, else the roll of its width.
    static int KindOf(const CFormData& sheet);

    explicit CUserSheetDlg(QWidget* parent = nullptr);

    // Clamps the size texts to the kind's limits and puts everything into the controls.
    void ApplyKindLimits();
    void UpdateData(bool save);

    QString m_strSelectedName;
    QString m_strName;
    int m_nKind = 0;
    QString m_strWidth = QStringLiteral("210");
    QString m_strLength = QStringLiteral("297");
    int m_bModified = 0;
    std::string m_strUserGroup = kUserSheetGroup;
    std::string m_strUserCompany = kUserSheetGroup;
    PaperList* m_pPapers = nullptr;
    CFormData m_workForm;

    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* KindCombo() const { return m_kind; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* LengthEdit() const { return m_length; }
    CSpinButtonCtrl* WidthSpin() const { return m_widthSpin; }
    CSpinButtonCtrl* LengthSpin() const { return m_lengthSpin; }
    QListWidget* SheetList() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* ClearButton() const { return m_clear; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnSelectSheet();
    void OnAdd();
    void OnDelete();
    void OnClear();
    bool IsUserSheet(const CFormData& paper) const;
    CFormData* FindUserSheet(const std::string& name) const;
    // The message of the first size the kind's limits refuse, empty when both pass.
    static QString SizeError(const KindLimits& limits, double width, double length);

    QLineEdit* m_name = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_length = nullptr;
    CSpinButtonCtrl* m_widthSpin = nullptr;
    CSpinButtonCtrl* m_lengthSpin = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_clear = nullptr;
    bool m_bInitialised = false;
};
