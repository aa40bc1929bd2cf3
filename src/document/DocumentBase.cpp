#include "document/DocumentBase.h"

#include "document/AppServices.h"
#include "document/DocumentLoadRefused.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveReadError.h"
#include "platform/archive/ArchiveWriteError.h"
#include "platform/files/Files.h"
#include "platform/framework/UserException.h"

#include <QString>

#include <cerrno>
#include <stdexcept>

namespace {

using platform::ArchiveException;

// The file's name as the user knows it: the last part of the path.
std::string DisplayName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsNotFinite(const std::exception* error)
{
    const auto* archive = dynamic_cast<const ArchiveException*>(error);
    return archive && archive->cause() == ArchiveException::Cause::NotFinite;
}

// A save refused before anything was written: open would refuse the file for its size.
class FileTooLarge : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

constexpr const char* kSameNameFolder = "同じ名前のフォルダがあります。";

// Why the file could not be written where the user chose, from the system's error number; empty when
// the number tells the user nothing they could act on.
std::string WriteFailureReason(const std::exception* error, const std::string& path)
{
    const auto* archive = dynamic_cast<const platform::ArchiveWriteError*>(error);
    if (!archive)
        return std::string();
    const std::string folder = "フォルダ「" + platform::FolderOf(path) + "」";
    switch (archive->error()) {
    case EACCES:
    case EPERM:
        // The file's own protection refuses it before the folder is asked.
        if (platform::IsWriteProtected(path))
            return "ファイル「" + DisplayName(path) + "」は書き込み禁止です。";
        return folder + "に書き込む権限がありません。";
    case EROFS:
        return folder + "は読み取り専用です。";
    case ENOENT:
    case ENOTDIR:
        return folder + "がありません。";
    case EISDIR:
        return kSameNameFolder;
    case ENOTEMPTY:
    case EEXIST:
        // What a rename over a folder gives; the same numbers from other steps mean something else.
        return platform::DirectoryExists(path) ? kSameNameFolder : std::string();
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空きが足りません。";
    default:
        return std::string();
    }
}

// Why the file could not be read, from the system's error number.
std::string ReadFailureReason(const platform::ArchiveReadError& error)
{
    switch (error.error()) {
    case ENOENT:
    case ENOTDIR:
        return "ファイルが見つかりません。";
    case EACCES:
    case EPERM:
        return "ファイルを読み込む権限がありません。";
    case EISDIR:
        return "ファイルではなくフォルダです。";
    case EFBIG:
        return "ファイルが大きすぎます。";
    case EINVAL:
        // A pipe or a device under a document's name.
        return "読み込めない種類のファイルです。";
    default:
        return "ファイルを読み込めませんでした（" + platform::ErrorText(error.error()) + "）。";
    }
}

} // namespace

void DocumentBase::SetModifiedFlag(bool modified)
{
    if (modified)
        ++m_changeCount;
    // Page copies mark the document once per part: only a change of the flag reaches the windows.
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (m_flagKeepers == 0)
        GetAppServices().ModifiedFlagChanged();
}

// The flag goes back to what the windows last heard, so they hear nothing of it.
DocumentBase::ModifiedFlagKeeper::~ModifiedFlagKeeper()
{
    --m_document.m_flagKeepers;
    m_document.m_modified = m_modified;
    if (m_modified)
        ++m_document.m_changeCount;
}

void DocumentBase::SetPathName(const std::string& path, bool addToRecentFiles)
{
    m_pathName = path;
    if (addToRecentFiles && !path.empty())
        GetAppServices().AddToRecentFileList(path);
}

void DocumentBase::UpdateAllViews(ViewHost* sender, long hint, void* hintObject)
{
    GetAppServices().UpdateAllViews(sender, hint, hintObject);
}

bool DocumentBase::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

void DocumentBase::Serialize(platform::Archive&) {}

std::size_t DocumentBase::MaxFileSize() const
{
    return platform::kMaxWholeFileSize;
}

bool DocumentBase::OnOpenDocument(const std::string& path)
{
    try {
        platform::Archive ar(platform::Archive::Mode::Load, QString::fromStdString(path));
        ar.m_pDocument = this;
        Serialize(ar);
    } catch (const platform::UserException&) {
        return false; // the user has been told already
    } catch (const std::exception& error) {
        ReportSaveLoadException(path, &error, false);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool DocumentBase::OnSaveDocument(const std::string& path)
{
    try {
        platform::Archive ar(platform::Archive::Mode::Store, QString::fromStdString(path));
        ar.m_pDocument = this;
        Serialize(ar);
        if (static_cast<std::size_t>(ar.bytes().size()) > MaxFileSize())
            throw FileTooLarge("the file would be larger than an open takes");
        ar.Close();
    } catch (const std::exception& error) {
        // Every failed save is told here, also a drawing that could not make its bitmap and said nothing.
        ReportSaveLoadException(path, &error, true);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool DocumentBase::DoSave(const std::string& path, bool replace)
{
    if (path.empty() || !OnSaveDocument(path))
        return false;
    if (replace) {
        SetPathName(path, true);
        SetTitle(path);
    }
    return true;
}

void DocumentBase::ReportSaveLoadException(const std::string& path, const std::exception* error, bool saving)
{
    const std::string name = "「" + DisplayName(path) + "」";
    std::string text;
    if (saving) {
        // The file is written beside the old one and only then renamed over it.
        text = name + "を保存できませんでした。";
        if (const std::string reason = WriteFailureReason(error, path); !reason.empty())
            text += "\n" + reason;
        if (IsNotFinite(error))
            text += "\n部品に正しくない数値があり、保存すると開けないファイルになります。";
        if (dynamic_cast<const FileTooLarge*>(error))
            text +=
                "\nファイルが 1 GB を超えます。これより大きいファイルは開けないため、保存しませんでした。";
        if (platform::FileExists(path))
            text += "\n元のファイルはそのまま残っています。";
    } else if (const auto* refused = dynamic_cast<const DocumentLoadRefused*>(error)) {
        text = name + "を開けませんでした。\n" + refused->what();
    } else if (const auto* unread = dynamic_cast<const platform::ArchiveReadError*>(error)) {
        text = name + "を開けませんでした。\n" + ReadFailureReason(*unread);
    } else {
        text = name + "を開けませんでした。\nファイルが壊れているか、読み込めない形式です。";
    }
    GetAppServices().ShowWarning(text);
}
