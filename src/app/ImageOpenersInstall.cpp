/*
 * Registers the image dialogs as callbacks, so that code asking for a picture goes through the
 * openers and need not know the dialog classes.
 */
#include "app/ImageOpenersInstall.h"

#include "browser/dialogs/ViewerSheet.h"
#include "edit/ImageChooser.h"
#include "image/dialogs/SaveImageDialog.h"
#include "model/KxParts.h"
#include "parts/KxImageItem.h"
#include "ui/DialogOpeners.h"

#include <memory>

void InstallImageOpeners()
{
    CImageChooser::Picker() = [](const ImagePicker::Setup& setup) -> std::unique_ptr<ImagePicker> {
        return CViewerSheet::FromSetup(setup);
    };
    DialogOpeners::InstallImageChooser([](QWidget* parent, int content, CKxImageItem** item) {
        std::unique_ptr<CKxImageItem> made;
        CImageChooser chooser(parent);
        // On false *item stays as it was; on true the caller owns the released item.
        if (!chooser.ChooseImageItem(&made, content == 1))
            return false;
        *item = made.release();
        return true;
    });
    DialogOpeners::InstallIllustration([](QWidget* parent) {
        std::unique_ptr<CKxParts> part;
        CImageChooser chooser(parent);
        // The outcome travels only in part, so a caller has to test it for null.
        chooser.InsertIllustration(&part);
        return part;
    });
    DialogOpeners::InstallSaveImage(&CSaveImageDialog::Ask);
}
