#pragma once

#include <cstddef>
#include <exception>
#include <string>

class ViewHost;

namespace platform {
class Archive;
}

// What the program's document needs of a document framework: the modified flag, the title and path
// shown by the windows, the notification of the views, the two steps every new or opened document
// goes through, and reading and writing the document's file. The views are reached through
// AppServices, so a document lives without windows.
class DocumentBase
{
public:
    DocumentBase() = default;
    virtual ~DocumentBase() = default;
    DocumentBase(const DocumentBase&) = delete;
    DocumentBase& operator=(const DocumentBase&) = delete;

    bool IsModified() const { return m_modified; }
    // A change of the flag is told to the application at once, so the caption's mark follows it.
    void SetModifiedFlag(bool modified = true);
    // While it lives, work that passes pages through the document (page copies mark it) leaves the flag
    // as it was: the windows hear of no change meanwhile, and at its end the flag is put back.
    class ModifiedFlagKeeper
    {
    public:
        explicit ModifiedFlagKeeper(DocumentBase& document)
            : m_document(document), m_modified(document.m_modified)
        {
            ++document.m_flagKeepers;
        }
        ~ModifiedFlagKeeper();
        ModifiedFlagKeeper(const ModifiedFlagKeeper&) = delete;
        ModifiedFlagKeeper& operator=(const ModifiedFlagKeeper&) = delete;

    private:
        DocumentBase& m_document;
        bool m_modified;
    };
    // How many times the document was marked modified: what marked it meanwhile shows even while the
    // flag stays set.
    unsigned long long GetChangeCount() const { return m_changeCount; }

    // UTF-8 text shown in the main window's caption.
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    // The file the document was read from or written to (UTF-8); empty for a new document.
    const std::string& GetPathName() const { return m_pathName; }
    // With addToRecentFiles the application's recent-file list hears of the path.
    void SetPathName(const std::string& path, bool addToRecentFiles = false);

    // Tells every view but sender (null: every view) that the document changed; hint and hintObject
    // say what changed.
    void UpdateAllViews(ViewHost* sender, long hint = 0, void* hintObject = nullptr);

    // Empties the document before it is made new.
    virtual void DeleteContents() {}
    // The new-document step: the contents go, the path is forgotten and the document is unmodified.
    // False when the document could not be made new.
    virtual bool OnNewDocument();

    // Writes the document into a storing archive, or reads it from a loading one. A load replaces the
    // contents only once the whole file was read, so a failed load leaves the document as it was.
    virtual void Serialize(platform::Archive& ar);
    // Reads the file at path (UTF-8). On failure the user hears why, and false is returned.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the file at path through a temporary file beside it, which replaces the old file only
    // once complete. On failure the user hears why, the old file stays and false is returned.
    virtual bool OnSaveDocument(const std::string& path);
    // Save (path given) and Save As (path empty: the name is asked for); with replace the document
    // takes the new path. False when cancelled or failed.
    virtual bool DoSave(const std::string& path, bool replace = true);
    // Tells the user that opening or saving path failed; error is what went wrong (null: unknown).
    virtual void ReportSaveLoadException(const std::string& path, const std::exception* error, bool saving);

protected:
    // The largest file a save writes: the largest an open reads.
    virtual std::size_t MaxFileSize() const;

private:
    bool m_modified = false;
    int m_flagKeepers = 0;
    unsigned long long m_changeCount = 0;
    std::string m_title;
    std::string m_pathName;
};
