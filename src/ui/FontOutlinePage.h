/*
 * Declares the sheet page that edits the outline part of a TEXT_STYLE. CFontSheet copies that part
 * into m_style before the dialog is initialised, draws its previews from it and copies it back
 * when a command gathers the pages. The preview pane asks the sheet to paint, so an edit has to be
 * in m_style before the pane is invalidated.
 */
#pragma once

#include "records/TextRecords.h"
#include "ui/PropertyPage.h"

class CColorButton;
class CFontPreviewPane;
class CFontSheet;
class CIconButton;
class CSpinButtonCtrl;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

// " フチ取り ": the outlines of the text: several rings around the characters, one outline centred on
// the edge, or none; outline styles can be registered and loaded.
class CFontOutlinePage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 393;
    static constexpr int kMaxRings = 10;

    explicit CFontOutlinePage(QWidget* parent = nullptr);

    // Only the outline bytes are exchanged with the sheet. The rest stays zero as initialised
    // unless the page writes to it, so it is no source for the current font or fill.
    TEXT_STYLE m_style{}; // bytes 296 to 395
    int m_bLinked = 0;

    // The width check; a hidden page and mode 2 pass.
    bool Validate();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    int Mode() const { return m_nMode; }
    int Selection() const;
    int RingCount() const;
    QRadioButton* ModeRadio(int mode) const;
    QListWidget* RingList() const { return m_list; }
    QPushButton* Button(int id) const;
    QLineEdit* WidthEdit() const { return m_width; }
    CColorButton* ColorButton() const { return m_color; }
    // The index is not checked and must be 0 to 2.
    CIconButton* JoinButton(int join) const { return m_join[join]; }
    CFontPreviewPane* Preview() const { return m_pane; }

private:
    CFontSheet* Sheet() const;
    void BuildControls();
    void SetMode(int mode);
    void FillList(int select);
    void ShowEntry(int index);
    void LayoutForMode();
    void EnableButtons();
    void StoreWidth();
    void OnAdd();
    void OnDelete();
    void OnDeleteOthers();
    void OnMove(int step);
    void OnWidthText();
    void OnLinked();
    void OnJoin(int join);
    void OnColor();
    void OnRegister();
    void OnLoad();
    void ShowJoin();
    void Repaint();

    // Starts at -1, outside the indices 0 to 2 of m_modes, until a mode is set.
    int m_nMode = -1;
    int m_nJoin = -1;
    QRadioButton* m_modes[3]{};
    QListWidget* m_list = nullptr;
    QWidget* m_listGroup = nullptr;
    QWidget* m_widthGroup = nullptr;
    QSlider* m_slider = nullptr;
    QLineEdit* m_width = nullptr;
    CSpinButtonCtrl* m_spin = nullptr;
    CColorButton* m_color = nullptr;
    QCheckBox* m_linked = nullptr;
    QCheckBox* m_alternative = nullptr;
    CIconButton* m_join[3]{};
    CFontPreviewPane* m_pane = nullptr;
    bool m_bWriting = false;
};
