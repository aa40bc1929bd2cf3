// The file-dialog picker: where it starts, what it lists and what it answers.
#include "edit/FilePicker.h"

#include "image/DIB.h"
#include "platform/files/Files.h"
#include "ui/DialogOpeners.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

TEST(FilePicker, StartsInTheContentFolderAndListsTheFilesOfItsMode)
{
    struct Case
    {
        int mode;
        const char* content;
        QString folder;
        bool metafiles;
    };
    QTemporaryDir albums;
    ASSERT_TRUE(albums.isValid());
    const QByteArray existing = albums.path().toUtf8();
    const QString documents = QString::fromStdString(platform::DocumentsFolder());
    // An existing content folder is used for illustrations and backgrounds, but photos start in
    // the documents folder even then. A missing or empty folder falls back to documents, and
    // metafile filters are expected for the illustration mode alone.
    const Case cases[] = {
        {ImagePicker::kPhoto, existing.constData(), documents, false},
        {ImagePicker::kIllustration, existing.constData(), albums.path(), true},
        {ImagePicker::kBackground, existing.constData(), albums.path(), false},
        {ImagePicker::kBackground, "/no/such/bg", documents, false},
        {ImagePicker::kIllustration, "", documents, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<DialogOpeners::FileRequest> asked;
        DialogOpeners::ScopedFileOpener files([&asked](QWidget*, const DialogOpeners::FileRequest& request) {
            asked.push_back(request);
            return QString();
        });
        ImagePicker::Setup setup;
        setup.mode = c.mode;
        // The spaces round the caption must be trimmed before it becomes the dialog's title.
        setup.caption = QStringLiteral(" イラストの選択 ");
        setup.contentFolder = c.content;
        FilePicker picker(setup);
        EXPECT_FALSE(picker.Run(nullptr));
        EXPECT_EQ(picker.GetResult(), ImagePicker::kNothing);
        // Stops here when nothing was asked, since the checks below read asked[0].
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_FALSE(asked[0].save);
        EXPECT_EQ(asked[0].title, QStringLiteral("イラストの選択"));
        EXPECT_EQ(asked[0].folder, c.folder);
        for (const char* ext : {"*.BMP", "*.JPG", "*.PNG", "*.TIF", "*.GIF", "*.PCD"})
            EXPECT_TRUE(asked[0].filter.contains(QString::fromLatin1(ext))) << ext;
        EXPECT_EQ(asked[0].filter.contains(QStringLiteral("*.WMF")), c.metafiles);
        EXPECT_EQ(asked[0].filter.contains(QStringLiteral("*.EMF")), c.metafiles);
    }
}

// With a default setup, a non-empty answer from the opener becomes kFile with the path in UTF-8,
// and brings neither an image nor the flag.
TEST(FilePicker, AChosenFileAnswersOneWithItsPath)
{
    DialogOpeners::ScopedFileOpener files(
        [](QWidget*, const DialogOpeners::FileRequest&) { return QStringLiteral("/tmp/写真.jpg"); });
    ImagePicker::Setup setup;
    FilePicker picker(setup);
    EXPECT_TRUE(picker.Run(nullptr));
    EXPECT_EQ(picker.GetResult(), ImagePicker::kFile);
    EXPECT_EQ(picker.GetPath(), "/tmp/写真.jpg");
    EXPECT_EQ(picker.TakeImage(), nullptr);
    EXPECT_FALSE(picker.GetChosenImageFlag());
}
