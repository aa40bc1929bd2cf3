#pragma once

#include "forms/FormData.h"
#include "forms/PaperDefinitions.h"
#include "platform/gdi/WinTypes.h"

#include <QDialog>

#include <functional>
#include <string>

class QListWidget;
class QPushButton;

// The paper dialog "用紙の設定": a paper kind (the standard sizes or the user's own sheets), a product
// of that kind and the orientation. The caller fills the paper list from the definition files, puts
// the current paper into m_chosenForm and m_nOrientation, runs the dialog and on OK reads both back.
// The last choice is remembered in the profile's "Paper" section.
class CSelectForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 391;
    static constexpr int kStandardKindId = 1742;
    static constexpr int kUserKindId = 1745;
    static constexpr int kPortraitId = 1746;
    static constexpr int kLandscapeId = 1747;
    static constexpr int kProductListId = 1146;
    static constexpr int kUserSheetsId = 1098;

    explicit CSelectForm(QWidget* parent = nullptr);
    ~CSelectForm() override;

    // Reads a definition file into the paper list; true when it added a paper.
    bool LoadPaperDefinitions(const std::string& path, bool clearFirst,
                              PaperLoadProgress* progress = nullptr);
    // Writes the user's sheets of the paper list; false when the file cannot be written.
    bool SavePaperDefinitions(const std::string& path) const;

    // Remembered choice, then the preselection from m_chosenForm; refills the list.
    void LoadProfileSelection();
    void FillProductList();
    // The paper the selected item was made from; null without a group or a selection.
    const CFormData* GetSelectedPaper() const;

    // Reads the controls; without a paper beeps and stays open.
    void accept() override;
    void reject() override;

    // Members to controls or back.
    void UpdateData(bool save);

    int m_nPaperKind = 0;        // 0 standard, 1 user sheets
    int m_nOrientationIndex = 0; // 0 "縦置き", 1 "横置き"
    CFormData m_chosenForm;
    int m_nOrientation = 1; // 1 as defined, 0 turned
    CFormData m_registryForm;
    WORD m_wVersion = 256;
    PaperList m_papers;
    // CP932 names.
    std::string m_strGroup;
    std::string m_strCompany;
    std::string m_strProduct;
    int m_nSelected = -1;
    // Where the user sheets are written after the user sheet dialog changed them; empty: nowhere.
    std::string m_strUserSheetPath;
    // The file there could not be read: the first save moves it aside rather than write over it.
    bool m_bUserSheetFileUnread = false;

    // The system's beep unless replaced (tests count it).
    std::function<void()> beep;

    QListWidget* ProductList() const { return m_list; }
    QPushButton* KindButton(int index) const { return m_kind[index]; }
    QPushButton* OrientationButton(int index) const { return m_orientation[index]; }
    QPushButton* UserSheetsButton() const { return m_userSheets; }
    QPushButton* OkButton() const { return m_ok; }

    // The group of a paper kind index, and the index of a group (-1 for none).
    static const char* KindGroup(int index);
    static int KindOfGroup(const std::string& group);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnKindClicked();
    void OnOrientationClicked();
    void OnUserSheets();
    bool SaveUserSheets();
    void WriteProfileSelection(const CFormData& paper) const;

    QPushButton* m_kind[2] = {};
    QPushButton* m_orientation[2] = {};
    QListWidget* m_list = nullptr;
    QPushButton* m_userSheets = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_bInitialised = false;
};
