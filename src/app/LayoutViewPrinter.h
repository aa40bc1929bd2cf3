#pragma once

#include "app/ViewImageExport.h"
#include "app/ViewPrinter.h"

#include <QString>

class CKxPartsContainer;
class CPondrelView;

// The layout view's printing (every label of the current sheet on the one print loop), its export of
// the current page as a BMP or JPEG image, and its redraw command. The view owns one.
class LayoutViewPrinter : public ViewPrinter
{
public:
    explicit LayoutViewPrinter(CPondrelView& view);

    // 57607, 57608, 33057 and 32791; true when handled.
    bool OnCommand(int id);
    bool OnUpdateCommand(int id, bool* enabled) const;

    // True when the job ended with its document printed.
    bool OnFilePrint(int id);
    void OnSaveAsImage();
    // Renders the current page (pageWidth x pageHeight, rectangle pageRect) at width x height pixels.
    bool SaveAsImage(const QString& path, int width, int height, int pageWidth, int pageHeight,
                     const RECT& pageRect);

    void OnPrint(platform::DeviceContext& dc, CPrintInfo& info) override;

protected:
    CPondrelDoc* GetPrintDocument() const override;
    void RunPrint(int id) override { OnFilePrint(id); }
    void RunExport() override { OnSaveAsImage(); }

private:
    ViewImageExport::Area PageArea(const CPondrelDoc& doc, const CKxPartsContainer* page) const;
    ViewImageExport::Draw PageDrawing(CPondrelDoc& doc, CKxPartsContainer* page);

    CPondrelView& m_view;
};
