#pragma once

#include <QString>

class CPropertyPage;

// Moves values between a page's members and its controls, found by template id. Saving stops at the
// first control whose text is not a number where one is wanted: that control gets the focus, a
// message is shown and the exchange fails.
class CDataExchange
{
public:
    CDataExchange(CPropertyPage* page, bool save) : m_page(page), m_bSave(save) {}

    bool IsSaving() const { return m_bSave; }
    bool Failed() const { return m_bFailed; }

    // Line edits, labels and buttons (their text).
    void Text(int id, QString& value);
    void Text(int id, int& value);
    // A real number; shown with up to 15 significant digits.
    void Text(int id, double& value);
    // Check boxes: 0, 1, or 2 for a partly checked one.
    void Check(int id, int& value);
    // A radio group from its first button's id, the buttons numbered on; -1 none.
    void Radio(int firstId, int count, int& value);
    // Combo boxes: the selection's index, -1 none.
    void ComboIndex(int id, int& value);
    // Trackbars and scroll bars: the position.
    void Position(int id, int& value);
    // After saving value from control id: outside minimum..maximum the exchange fails with the range
    // message.
    void MinMax(int id, int value, int minimum, int maximum);

private:
    void Fail(int id, const QString& message);

    CPropertyPage* m_page;
    bool m_bSave;
    bool m_bFailed = false;
};
