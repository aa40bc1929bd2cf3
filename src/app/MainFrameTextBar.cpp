#include "app/MainFrame.h"

#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "ui/ColorToolButton.h"
#include "ui/DecoBar.h"
#include "ui/DropDownComboBox.h"
#include "ui/FontComboBox.h"
#include "ui/DialogOpeners.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMinSizeTenths = 10;
constexpr int kMaxSizeTenths = 9990;

} // namespace

void CMainFrame::ConnectTextBar()
{
    if (CFontComboBox* faces = m_pDecoBar->GetFontCombo()) {
        connect(faces, &QComboBox::activated, this, &CMainFrame::OnFontChosen);
        connect(faces, &CFontComboBox::droppingDown, this, &CMainFrame::OnFontListDropDown);
    }
    if (QComboBox* sizes = m_pDecoBar->GetSizeCombo()) {
        connect(sizes, &QComboBox::activated, this, [this] { OnSizeChosen(); });
        if (QLineEdit* edit = sizes->lineEdit())
            connect(edit, &QLineEdit::returnPressed, this, &CMainFrame::OnSizeChosen);
        // The list drops down on the item the typed text names, and the text stays as typed.
        if (auto* dropDown = qobject_cast<CDropDownComboBox*>(sizes))
            connect(dropDown, &CDropDownComboBox::droppingDown, this,
                    [this, sizes] { m_pDecoBar->ShowSizeText(sizes->currentText()); });
    }
}

void CMainFrame::OnFontChosen(int index)
{
    if (!m_pDecoBar || !m_pDecoBar->GetFontCombo())
        return;
    const std::optional<std::string> face = m_pDecoBar->GetFontCombo()->GetItemFaceName(index);
    if (!face)
        return;
    AddRecentString(*face);
    CPondrelView* view = IsLayoutViewShown() ? m_pLayoutView : nullptr;
    if (view && view->SelectionHasEditableText(true, true, false, false)) {
        view->SetFontFace(*face);
    } else {
        if (CPondrelDoc* document = GetDocument()) {
            char(&name)[sizeof document->m_textDefaults.style.faceName] =
                document->m_textDefaults.style.faceName;
            std::memset(name, 0, sizeof name);
            std::memcpy(name, face->data(), std::min(face->size(), sizeof name - 1));
        }
        // A group's texts take a face by the group's own road; a size or a colour has none.
        if (view && view->SelectionHasGroup())
            view->SetFontFace(*face);
    }
    // The bar shows what the selection took, not the choice.
    UpdateTextBar();
}

void CMainFrame::OnFontListDropDown()
{
    CFontComboBox* faces = m_pDecoBar ? m_pDecoBar->GetFontCombo() : nullptr;
    if (!faces)
        return;
    const std::optional<std::string> face = faces->GetItemFaceName(faces->currentIndex());
    const QSignalBlocker blocker(faces);
    faces->FillFonts(face ? std::optional<std::string_view>(*face) : std::nullopt, CFontComboBox::kAllFaces,
                     nullptr);
    faces->setCurrentIndex(0);
}

void CMainFrame::OnSizeChosen()
{
    QComboBox* sizes = m_pDecoBar ? m_pDecoBar->GetSizeCombo() : nullptr;
    if (!sizes)
        return;
    double points = sizes->currentText().trimmed().toDouble();
    // "nan" and "inf" read as numbers; they count as no number.
    if (!std::isfinite(points))
        points = 0.0;
    const double tenths = points * 10.0;
    // Compared as a double first: an absurd number must not overflow the conversion.
    if (!(tenths >= kMinSizeTenths && tenths < kMaxSizeTenths + 1)) {
        UpdateTextBar();
        return;
    }
    CPondrelView* view = IsLayoutViewShown() ? m_pLayoutView : nullptr;
    if (view && view->SelectionHasEditableText(true, true, false, false))
        view->SetFontSize(points);
    else if (CPondrelDoc* document = GetDocument())
        document->m_textDefaults.style.size = static_cast<WORD>(tenths);
    // Enter on a listed size comes here twice, as the box's choice and as the typed text: the bar
    // shows what the selection took only once both have read what was typed.
    QTimer::singleShot(0, this, &CMainFrame::UpdateTextBar);
    if (view)
        view->setFocus();
}

void CMainFrame::OnColorButton(int id)
{
    CColorToolButton* button = m_pDecoBar ? m_pDecoBar->GetColorButton(id) : nullptr;
    if (!button)
        return;
    COLORREF color = button->GetColor();
    if (!DialogOpeners::PickColor(button, &color) || color == button->GetColor())
        return;
    CPondrelView* view = IsLayoutViewShown() ? m_pLayoutView : nullptr;
    CPondrelDoc* document = GetDocument();
    if (id == CDecoBar::kTextColorId) {
        if (view && view->SelectionHasEditableText(true, true, false, false))
            view->SetTextColor(color);
        else if (document)
            document->m_textDefaults.style.faceFill.color = color;
    } else if (view && view->SelectionHasLineParts()) {
        if (id == CDecoBar::kFillColorId)
            view->SetFillColor(color);
        else
            view->SetLineColor(color);
    } else if (document) {
        FIGURE_DEFAULTS& defaults = document->m_figureDefaults;
        if (id == CDecoBar::kLineColorId) {
            defaults.line.color = color;
        } else {
            defaults.fill.color = color;
            const int stops = std::clamp(defaults.fill.stopCount, 0, 8);
            for (int i = 0; i < stops; ++i) {
                if (defaults.fill.stopPositions[i] == 0) {
                    defaults.fill.stopColors[i] = color;
                    break;
                }
            }
        }
    }
    // The text colour shows what the selection took; the figure colours keep the choice.
    if (id == CDecoBar::kTextColorId && view)
        UpdateTextBar();
    else
        button->SetColor(color);
}
