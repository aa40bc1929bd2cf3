#pragma once

#include "ui/PropertyPage.h"

#include <QDate>

#include <functional>
#include <string>

class CFontPreviewPane;
class CSpinButtonCtrl;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// " 文字 ": the text of a text part, or the year or month and its format of a year or month part.
class CFontInputPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 448;
    static constexpr int kFirstYear = 2001;
    static constexpr int kLastYear = 2037;

    // Today's date; tests set a fixed one.
    static std::function<QDate()> s_today;

    explicit CFontInputPage(QWidget* parent = nullptr);

    std::string m_strStored; // CP932 with CR LF, at most 2,048 bytes: what the preview shows
    int m_nPartKind = 0;     // 0 text, 1 year, 2 month
    int m_nNumber = -1;      // -1: from today's date
    int m_nFormat = 0;
    int m_bCaret = 0;

    // The text as the document keeps it (CP932, CR LF).
    std::string GetText() const { return m_strText; }
    void SetText(const std::string& text);
    // Reads the controls; an empty text (unless allowed) or one over 2,048 bytes is refused.
    bool Validate(bool allowEmpty);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    QPlainTextEdit* TextEdit() const { return m_edit; }
    QLineEdit* YearEdit() const { return m_year; }
    QListWidget* FormatList() const { return m_formats; }
    QButtonGroup* MonthButtons() const { return m_months; }
    CFontPreviewPane* Preview() const { return m_pane; }

    // The CP932 bytes of an edit text with CR LF line breaks, and back.
    static std::string ToStored(const QString& shown);
    static QString ToShown(const std::string& stored);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadControls();
    void WriteControls();
    void SetupKind();
    void BuildText();
    void OnTextChanged();
    void OnYearChanged();
    // The year formats' samples follow the year shown.
    void RefreshYearSamples();
    void OnMonth(int month);
    void OnFormat();
    void PutCaretAtEnd();

    std::string m_strText;
    QPlainTextEdit* m_edit = nullptr;
    QLabel* m_textLabel = nullptr;
    QLabel* m_unit = nullptr;
    QLineEdit* m_year = nullptr;
    CSpinButtonCtrl* m_spin = nullptr;
    QButtonGroup* m_months = nullptr;
    QWidget* m_monthBox = nullptr;
    QLabel* m_formatLabel = nullptr;
    QListWidget* m_formats = nullptr;
    CFontPreviewPane* m_pane = nullptr;
    bool m_bWriting = false;
};
