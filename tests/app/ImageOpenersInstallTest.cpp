// The image chooser, the illustration chooser and the save-image dialog behind the program's openers.
#include "app/ImageOpenersInstall.h"

#include "edit/ImageChooser.h"
#include "image/DIB.h"
#include "model/KxParts.h"
#include "parts/KxImageItem.h"
#include "parts/KxImageParts.h"
#include "platform/profile/Profile.h"
#include "support/OneFilePicker.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

TEST(ImageOpenersInstall, FillImagesAndIllustrationsComeFromTheChooser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The application profile is replaced by one whose file lies in the temporary directory, so
    // settings are read from and written to there.
    platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    const std::string path = dir.filePath(QStringLiteral("fill.png")).toStdString();
    ASSERT_TRUE(image.save(QString::fromStdString(path)));

    // The picker factory is shared state reached by reference. The old one is copied here and put
    // back at the end, because the lambda below refers to path and modes, which die with the test.
    const CImageChooser::PickerFactory previous = CImageChooser::Picker();
    InstallImageOpeners();
    std::vector<int> modes;
    CImageChooser::Picker() = [&](const ImagePicker::Setup& setup) {
        modes.push_back(setup.mode);
        return std::make_unique<OneFilePicker>(path);
    };

    CKxImageItem* item = nullptr;
    ASSERT_TRUE(DialogOpeners::ChooseImageItem(nullptr, 1, &item));
    // The item comes back through a raw pointer and belongs to the caller, so it is wrapped at
    // once to be deleted at the end.
    const std::unique_ptr<CKxImageItem> owned(item);
    ASSERT_NE(item->GetDib(), nullptr);
    EXPECT_EQ(item->GetDib()->m_width, 24);

    const std::unique_ptr<CKxParts> part = DialogOpeners::InsertIllustration(nullptr);
    EXPECT_NE(dynamic_cast<CKxImageParts*>(part.get()), nullptr);
    // One entry per opener, in calling order.
    EXPECT_EQ(modes, (std::vector<int>{ImagePicker::kBackground, ImagePicker::kIllustration}));
    EXPECT_TRUE(DialogOpeners::CanSaveImage());
    CImageChooser::Picker() = previous;
}
