#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class CKxParts;
class CKxPartsContainer;
class PartsDlgBarHost;
class QListWidget;
class QListWidgetItem;
class QItemSelection;
class QMenu;

// The object list: one item per part of the page the layout view shows, front-most first and the
// background last, with an icon and a name by the part's class and a check box for its visibility.
// Item selection, check boxes and dragged items reach the page through the host.
class CPartsDlgBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kListId = 1698;
    static constexpr int kBackgroundCommand = 32919;
    static constexpr int kContextMenu = 140;
    // Returned by MoveTarget when a drop changes nothing.
    static constexpr int kNoMove = -1;

    explicit CPartsDlgBar(QWidget* parent = nullptr);
    ~CPartsDlgBar() override;

    // Not owned; without a host the list only shows.
    void SetHost(PartsDlgBarHost* host) { m_pHost = host; }
    QListWidget* GetList() const { return m_pList; }
    const std::vector<CKxParts*>& GetEntries() const { return m_parts; }

    // The name of the part's item and its icon index (0 to 17).
    static int GetPartNameAndIcon(const CKxParts* part, QString* name);
    // The 16 x 16 picture of an icon index; a blank picture outside the table.
    static QPixmap PartIcon(int index);

    // Lists the page's parts; a null page empties the list.
    void Rebuild(CKxPartsContainer* page);
    // A part not yet listed: a background at the bottom, any other part at the top.
    void AddPart(CKxParts* part);
    // Blanks the part's entry; with purge every blank entry is removed.
    void RemovePart(CKxParts* part, bool purge);
    // AddPart for each part in turn, refilling the items once.
    void AddParts(const std::vector<CKxParts*>& parts);
    // RemovePart of each part with the purge, in one pass over the entries.
    void RemoveParts(const std::vector<CKxParts*>& parts);
    void BringPartToFront(CKxParts* part);
    void BringPartForward(CKxParts* part);
    void SendPartBackward(CKxParts* part);
    void SendPartToBack(CKxParts* part);
    // Item selection follows the page's selection; the first selected item is scrolled into view.
    void SyncSelection(CKxPartsContainer* page);

    // The insertion slot of a dropped item whose centre lies at centre: edges are the items' top edges
    // followed by the last item's bottom edge. Answers the number of items for past the end.
    static int FindDropSlot(const std::vector<int>& edges, int centre);
    // The index the item at index takes when dropped at slot among count items, or kNoMove.
    static int MoveTarget(int index, int slot, int count);
    // Moves the entry at index to target, keeps a background last, refills the items, and hands the
    // new order to the host; false when the order did not change.
    bool MoveEntry(int index, int target);

    // The item's drag: refused with two or more items selected, for the background and outside the
    // item. Press point and mouse points are in the list's viewport coordinates.
    bool BeginDrag(int index, QPoint point);
    void DragMove(QPoint point);
    void Drop(QPoint point);
    void CancelDrag();
    bool IsDragging() const { return m_bDragging; }
    int GetDropItem() const { return m_nDropItem; }

    // Menu 140, its commands enabled by the host.
    std::unique_ptr<QMenu> BuildContextMenu();
    // A double click with one item selected: the background command or the part's properties.
    void OpenSelectedItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsBackground(const CKxParts* part) const;
    QListWidgetItem* MakeItem(CKxParts* part) const;
    void RefreshItems();
    void SelectItemQuietly(int index, bool select);
    // Removes the blank entries and their items, a run of neighbouring rows at a time.
    void PurgeBlankEntries();
    // Items of the parts in the page's selection selected, the others deselected, in one change of
    // the list's selection (item by item, a long list costs the square of its length).
    void SelectItemsQuietly(const CKxPartsContainer* page);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnItemChanged(QListWidgetItem* item);
    void ShowContextMenu(QPoint pos);
    void ScrollTowards(QPoint point);
    void EndDrag();

    PartsDlgBarHost* m_pHost = nullptr;
    QListWidget* m_pList = nullptr;
    std::vector<CKxParts*> m_parts;
    bool m_bQuiet = false;
    bool m_bDragging = false;
    int m_nDragItem = 0;
    int m_nDropItem = -1;
    int m_nPressItem = -1;
    // The item pressed refused its drag: the moves until the release are the list's no more.
    bool m_bDragRefused = false;
    QPoint m_pressPoint;
    QPoint m_hotspot;
};
