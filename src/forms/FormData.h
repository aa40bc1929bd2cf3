#pragma once

#include "forms/FormRecords.h"
#include "platform/gdi/WinTypes.h"
#include "platform/geometry/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Archive;
class DeviceContext;
} // namespace platform

// Layout kinds; every other value is a plain sheet.
constexpr std::int32_t FORMLAYOUT_PLAIN = 0;
constexpr std::int32_t FORMLAYOUT_FIXED = 1;
constexpr std::int32_t FORMLAYOUT_FREE = 2;

// Length units of a form.
constexpr std::int32_t FORMUNIT_MM = 0;
constexpr std::int32_t FORMUNIT_INCH = 1;
constexpr std::int32_t FORMUNIT_TENTH_MM = 2;

// One paper form: the sheet that goes into the printer, where the content sits on it and, for label
// paper, where each label lies. Each label (or the plain sheet) is one page of a document.
//
// The layout records live in the list that the layout kind names: m_fixed for Fixed forms, m_free for
// Free forms, m_sheetDecos (decoration areas of the sheet) for plain sheets. The other two lists stay
// empty; change the layout kind only while the lists are empty (after Reset or ClearLayouts).
class CFormData
{
public:
    static constexpr WORD kVersion = 0x0100;

    // A plain A4 sheet in tenths of a millimetre.
    CFormData();

    // Empties the names and media codes and sets every number to 0, the version excepted.
    void Reset();
    void ClearLayouts();
    // Reset, then a deep copy of everything but the version.
    void Copy(const CFormData& source);

    // Whether the form is one a paper can hold: a sheet of a size above 0 and within the largest roll,
    // every length finite, at most kMaxLabels labels, each no larger than the sheet and lying on it,
    // bleeds, holes and decoration areas within reach of their label (or sheet). Values in the form's
    // own unit.
    bool IsPossiblePaper() const;
    static constexpr int kMaxLabels = 10000;

    // The form's archive form inside the sheet record. Loading replaces the whole form; a damaged
    // record throws the archive's exception and leaves the form as it was.
    void Serialize(platform::Archive& ar);

    bool IsFixed() const { return m_nLayoutKind == FORMLAYOUT_FIXED; }
    bool IsFree() const { return m_nLayoutKind == FORMLAYOUT_FREE; }
    bool IsPlainSheet() const { return !IsFixed() && !IsFree(); }
    // The records of the list the layout kind names.
    int GetLayoutCount() const;

    // Fixed: the sum over the records of columns x rows, columns the sum of the column counts, rows
    // the largest row count; Free: the record count, columns 0, rows the record count; plain sheet:
    // 1, 1 and 1. The outputs are written only when columns is given.
    int GetLabelCount(int* columns = nullptr, int* rows = nullptr) const;
    // Label index (from 0) grown by its bleed on all sides, in the length unit, and its shape code.
    // False for a plain sheet and for an index outside the labels (outputs untouched).
    bool GetLabelRect(int index, DRect* rect, int* shape = nullptr) const;

    // A form in millimetres or inches becomes one in tenths of a millimetre; other units are left alone.
    void ConvertToTenthMm();
    // Turns the form by 90 degrees as seen on the sheet: clockwise for direction 0, else counter-clockwise.
    void Rotate(int direction);
    // Isotropic mapping that shows the sheet (document units, origin at its centre) centred in the
    // rectangle, as large as fits. offset: two doubles, the print offset x and y, or null.
    void SetPreviewMapping(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                           const double* offset, bool turned) const;

    // Reads one record of a paper-definition file from lines[position], advancing position and
    // lineCounter past every line consumed. *complete (when given) tells whether the record may be
    // taken. False when "END" was met or there was no line left.
    bool ReadDefinition(const std::vector<std::string>& lines, std::size_t& position, int& lineCounter,
                        int* complete);
    // Appends the record's definition lines (only for the user's own sheets) and returns how many.
    int WriteDefinition(std::vector<std::string>& lines) const;

    WORD m_wVersion = kVersion;
    // Names are CP932 bytes.
    std::string m_strGroupName; // "定型" for the standard sizes, "ﾕｰｻﾞｰｼｰﾄ" for the user's own
    std::string m_strCompanyName;   // maker of the label paper
    std::string m_strProductName;   // shown in the paper list
    std::string m_strSheetUse;      // descriptive text of the definition file
    std::string m_strSheetSurfaces; // descriptive text of the definition file
    std::int32_t m_nUnit = FORMUNIT_TENTH_MM;
    std::int32_t m_nLayoutKind = FORMLAYOUT_PLAIN;
    // 0 custom, 1 A3, 2 A4, 3 A5, 4 B4, 5 B5, 9 Letter, 10 Legal, 6..8 further sizes.
    std::int32_t m_nPaperCode = 2;
    std::int32_t m_nReserved = 0; // the fourth value of the definition file's type line
    double m_dSheetWidth = 2100.0;
    double m_dSheetHeight = 2970.0;
    double m_dOffsetX = 0.0; // shift of the printed content on the sheet
    double m_dOffsetY = 0.0;
    std::int32_t m_nBanner = 0; // non-zero: roll paper printed in one piece
    std::string m_strMediaE;    // media codes for the two extended printer kinds
    std::string m_strMediaC;

    std::vector<FORMDATA_FIXED> m_fixed;
    std::vector<FORMDATA_FREE> m_free;
    std::vector<FORMDATA_DECO> m_sheetDecos;

private:
    void Load(platform::Archive& ar);
    void Store(platform::Archive& ar) const;
    // The layout-line readers of the definition files: true when the line was taken.
    bool ReadFixedLine(std::string_view line);
    bool ReadFreeLine(std::string_view line);
    bool ReadSheetDecoLine(std::string_view line);
    // The label rectangles of IsPossiblePaper, for each record.
    bool LabelsLieOnTheSheet() const;
    // Any Fixed, Free or sheet-decoration record read so far.
    bool HasLayoutRecords() const;
    // Every layout record places at least one label (a plain sheet always does).
    bool HasLabels() const;
};

// The group of the user's own sheets, the only forms written back to a definition file: "ﾕｰｻﾞｰｼｰﾄ".
inline constexpr char kUserSheetGroup[] = "\xD5\xB0\xBB\xDE\xB0\xBC\xB0\xC4";
// The group of the standard paper sizes: "定型".
inline constexpr char kStandardGroup[] = "\x92\xE8\x8C^";
