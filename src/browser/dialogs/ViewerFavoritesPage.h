#pragma once

#include "browser/FavoriteList.h"
#include "browser/dialogs/ViewerGridPage.h"
#include "ui/ArrangeItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;

namespace platform {
class VolumeList;
}

// The favourites page of the picker sheet: up to 128 images added from the other pages, kept in the
// favourites file of the work folder. A favourite whose file moved is looked for on the optical
// volumes; one whose thumbnail is the picture itself is handed over as an image.
class CViewerFavoritesPage : public CViewerGridPage
{
    Q_OBJECT
public:
    static constexpr int kDeleteId = 1205;
    static constexpr int kClearId = 1206;
    static constexpr const char* kDuplicateText = "は、既にお気に入りに登録済みです。";
    static constexpr const char* kFullText =
        "お気に入りがいっぱいになりました。不要なものを削除してから追加して下さい。";
    static constexpr const char* kNotFoundText = " が見つかりません。";
    static constexpr const char* kSaveFailedText = "お気に入りの保存に失敗しました。";
    static constexpr const char* kDeleteQuestion = "選択されている画像が削除されます。よろしいですか？";
    static constexpr const char* kClearQuestion = "お気に入りの画像がすべて消去されます。よろしいですか？";

    // Reads the favourites file at path (by default the one in the work folder).
    explicit CViewerFavoritesPage(QWidget* parent = nullptr);
    CViewerFavoritesPage(std::string path, platform::VolumeList& volumes, QWidget* parent = nullptr);
    ~CViewerFavoritesPage() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;

    std::unique_ptr<CDIB> GetChosenImage(int* out) override;
    int GetChosenFlag() override;

    int GetEntryCount() const override { return m_list.GetCount(); }
    const CAlbumObj& EntryAt(int index) const override { return m_list.GetAt(index); }

    // Adds copies of the entries, telling the user of duplicates and of a full list; the number added.
    int AddFavorites(const std::vector<const CAlbumObj*>& entries);
    void DeleteSelected();
    void ClearFavorites();
    // Writes the file now (it is written again when the page goes, if changed since).
    void SaveFavorites();

    const CFavoriteList& List() const { return m_list; }
    const std::string& GetChosenPath() const { return m_strChosenPath; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* ClearButton() const { return m_clear; }

protected:
    bool OpenPreview(int index) override;
    void UpdateChosenPath() override;
    void resizeEvent(QResizeEvent* event) override;
    void ReportSelection() override;

private:
    void UpdateButtons();
    void AfterDeletion();
    // The favourite's file, the first candidate that passes; the not-found message when none does.
    std::string LocateFile(int index, const std::function<bool(const std::string&)>& passes);
    // The favourite's own picture as a new image, or null.
    std::unique_ptr<CDIB> OwnPicture(int index) const;

    platform::VolumeList& m_volumes;
    CFavoriteList m_list;
    QPushButton* m_delete = nullptr;
    QPushButton* m_clear = nullptr;
    std::string m_strChosenPath;
    CArrangeItem m_anchors;
    bool m_bRelayoutPending = false;
    bool m_bInitialised = false;
};
