#pragma once

#include "calendar/KxCalendarParts.h"
#include "platform/geometry/Geometry.h"
#include "ui/PSheet.h"

#include <functional>
#include <memory>

class CCalendarFormat;
class CCalendarOption;
class CCalendarPaintPage;
class CCalendarStyle;
class CKxEventDefine;
class CPositionPage;
class QPushButton;

// The calendar property sheet. Its four pages edit one working calendar part in place, so that every
// page and preview shows the same settings. On the insert road the caller applies the working part to
// each new calendar after OK; on the properties road Apply works on the edited part at once, and any
// way out but OK puts that part back.
class CCalendarSheet : public CPSheet
{
    Q_OBJECT
public:
    static constexpr int kDefaultCommand = 1128;
    static constexpr int kFormatPage = 0;
    static constexpr int kStylePage = 1;
    static constexpr int kPaintPage = 2;
    static constexpr int kOptionPage = 3;

    // Moves a part so that its box's top-left lies at the typed millimetres (the view's position step).
    using PositionSetter = std::function<void(CKxParts& part, const QString& left, const QString& top)>;

    explicit CCalendarSheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0);
    ~CCalendarSheet() override;

    void LoadDefaults();
    void SaveDefaults();
    void LoadFromParts(const CKxCalendarParts& part);
    void ApplyToParts(CKxCalendarParts& part);
    void ApplyNow(bool restore);
    void RestorePart(CKxCalendarParts& part, const CKxCalendarParts& snapshot);
    // Hands the fill record, image item and paste type to the background page.
    void InitPaintPage();
    // A page changed a setting: Apply becomes available on the properties road.
    void OnPageChanged();
    // How many times the pages told of a change.
    int ChangeNotices() const { return m_nChangeNotices; }

    // The properties road, before the sheet is shown: the editing context of the view showing the
    // part, the part, the caller's position page (added as the fifth page, may be null) and how the
    // view moves the part.
    void SetEditedPart(CKxEventDefine* context, CKxCalendarParts* part, CPositionPage* positionPage,
                       PositionSetter setPosition);

    CKxCalendarParts& WorkingPart() { return m_working; }
    CCalendarFormat& FormatPage() const { return *m_pFormat; }
    CCalendarStyle& StylePage() const { return *m_pStyle; }
    CCalendarPaintPage& PaintPage() const { return *m_pPaint; }
    CCalendarOption& OptionPage() const { return *m_pOption; }
    QPushButton* DefaultButton() const { return m_pDefault; }
    bool IsNewCalendar() const { return m_bNewCalendar != 0; }
    // The number of calendars the insert road makes, as typed on the format page.
    int GetCalendarCount() const;

    int m_bNewCalendar = 0;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void done(int result) override;

private:
    // The records, the image item (a clone), transparency, soft edge, paste type and cell images.
    static void CopySettings(const CKxCalendarParts& from, CKxCalendarParts& to);
    bool CheckCellImages();
    void OnApplyNow();

    std::unique_ptr<CCalendarFormat> m_pFormat;
    std::unique_ptr<CCalendarStyle> m_pStyle;
    std::unique_ptr<CCalendarPaintPage> m_pPaint;
    std::unique_ptr<CCalendarOption> m_pOption;
    CKxCalendarParts m_working;
    QPushButton* m_pDefault = nullptr;
    CPositionPage* m_pPositionPage = nullptr;
    CKxEventDefine* m_pContext = nullptr;
    CKxCalendarParts* m_pEditedPart = nullptr;
    PositionSetter m_setPosition;
    std::unique_ptr<CKxParts> m_pSnapshot;
    int m_bApplied = 0;
    int m_bOk = 0;
    int m_nSavedNoPrint = 0;
    double m_dSavedAngle = 0.0;
    DPoint m_savedPoints[2]{};
    bool m_bRestored = false;
    int m_nChangeNotices = 0;
};
