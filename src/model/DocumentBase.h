#pragma once

#include <string>

class ViewHost;

// What the program's document needs of a document framework: the modified flag, the title and path
// shown by the windows, the notification of the views, and the two steps every new or opened document
// goes through. The views are reached through AppServices, so a document lives without windows.
class DocumentBase
{
public:
    DocumentBase() = default;
    virtual ~DocumentBase() = default;
    DocumentBase(const DocumentBase&) = delete;
    DocumentBase& operator=(const DocumentBase&) = delete;

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // UTF-8 text shown in the main window's caption.
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    // The file the document was read from or written to (UTF-8); empty for a new document.
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }

    // Tells every view but sender (null: every view) that the document changed; hint and hintObject
    // say what changed.
    void UpdateAllViews(ViewHost* sender, long hint = 0, void* hintObject = nullptr);

    // Empties the document before it is made new or read from a file.
    virtual void DeleteContents() {}
    // The new-document step: the contents go, the path is forgotten and the document is unmodified.
    // False when the document could not be made new.
    virtual bool OnNewDocument();

private:
    bool m_modified = false;
    std::string m_title;
    std::string m_pathName;
};
