#pragma once

#include <QString>

#include <memory>
#include <string>

class CDIB;
class QWidget;

// The modal picker the image chooser opens for one run: photos, illustrations or backgrounds from
// files, albums, the scanner or the clipboard. The chooser makes a new one for every run and reads its
// answer after an accepted run.
class ImagePicker
{
public:
    enum Mode
    {
        kPhoto = 0,
        kIllustration = 1,
        kBackground = 2,
    };
    // What the user picked; read only after an accepted run.
    enum Result
    {
        kNothing = -1,
        kNone = 0,         // the "写真なし" or "背景なし" button
        kFile = 1,         // a file, by its path
        kFileDetails = 2,  // a file to adjust first
        kImage = 3,        // an album image, handed over
        kImageDetails = 4, // an album image to adjust first
        kTwain = 5,        // the "TWAIN" button: the chooser scans
        kClipboard = 6,    // the "クリップボード" button: the chooser reads the clipboard
    };

    // How the chooser sets a picker up before its run.
    struct Setup
    {
        int captionId = 0;
        QString caption;
        int mode = kPhoto;
        int option = 0; // passed through unchanged
        bool showNone = false;
        bool showDetails = false;
        bool enableTwain = false;
        // The photo mode sets none of the three.
        std::string contentFolder;
        std::string cdContentFolder;
        std::string indexFile;
    };

    virtual ~ImagePicker() = default;

    // Runs modally over parent; true when the user confirmed.
    virtual bool Run(QWidget* parent) = 0;
    virtual int GetResult() const = 0;
    virtual std::string GetPath() const = 0;
    // The album image the picker made for kImage and kImageDetails; the caller owns it.
    virtual std::unique_ptr<CDIB> TakeImage() = 0;
    // The picker's own flag on the album image; the chooser only passes it on as the adjustment mode.
    virtual bool GetChosenImageFlag() const = 0;
};
