#pragma once

#include "parts/OwnedImageItem.h"
#include "records/TextRecords.h"
#include "ui/FillStylePanel.h"
#include "ui/PropertyPage.h"

class CFontPreviewPane;
class CFontSheet;
class QGridLayout;
class QVBoxLayout;

// What the text sheet's colour and shadow pages share: a copy of the style whose fill the fill-style
// panel edits, the page's own picture for an image fill, and the preview.
class CTextFillPage : public CPropertyPage
{
    Q_OBJECT
public:
    CTextFillPage(const QString& caption, TEXT_FILL TEXT_STYLE::*fill, const FillPanelOptions& options,
                  QWidget* parent);
    ~CTextFillPage() override;

    TEXT_STYLE m_style{};
    OwnedImageItem m_image;

    CFillStylePanel* Panel() const { return m_panel; }
    CFontPreviewPane* Preview() const { return m_pane; }
    TEXT_FILL& Fill() { return m_style.*m_fill; }

    bool OnInitDialog() override;
    bool OnSetActive() override;

protected:
    CFontSheet* Sheet() const;
    // Image mode without a picture is refused with the page's message.
    bool CheckImage();
    // Where the page puts its own controls, above the panel.
    QGridLayout* TopRow() const { return m_top; }
    void OnImageRequested();

private:
    TEXT_FILL TEXT_STYLE::*m_fill;
    FillPanelOptions m_options;
    CFillStylePanel* m_panel = nullptr;
    CFontPreviewPane* m_pane = nullptr;
    QGridLayout* m_top = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_panelPlace = nullptr;
};
