// SPDX-License-Identifier: GPL-3.0-or-later
// The model behind one list of the content browser: it owns a tree of nodes, flattens its open
// part into rows for the list view, answers the view's row questions, changes the library,
// favourite, tagged and marked flags of a row's item and tells the database that keeps the
// matching list, and finds the row of a file by its path. The base class is the file-system
// database; the library, favourites and tag databases derive from it. Interface thread.
#pragma once

#include "content/filedb/file_system_root.h"
#include "content/filedb/node.h"
#include "framework/core/locks.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileItemStore;

namespace FileDB {

class CFavoriteFileDB;
class CFileDB_Library;
class CTagFileDB;

// The file browser's list that shows a database; the database only keeps it for the browser.
class IBrowserView {
protected:
    ~IBrowserView() = default;
};

struct BrowserRow {
    const std::string* name; // the item's name
    CNode* node;             // the node itself, or for a file row the node that lists the file
    int32_t type;
    int32_t depth;
    FileItem* item;
};

class CFileDB {
public:
    static constexpr int32_t kKindFileSystem = 0;
    static constexpr int32_t kKindLibrary = 1;
    static constexpr int32_t kKindFavourites = 2;
    static constexpr int32_t kKindTags = 3;
    static constexpr int32_t kRowNode = 0;
    static constexpr int32_t kRowFile = 1;

    CFileDB(int32_t kind, CFileItemStore* store);
    virtual ~CFileDB();
    CFileDB(const CFileDB&) = delete;
    CFileDB& operator=(const CFileDB&) = delete;

    // The file-system database makes its root here; every database then populates its root.
    virtual void load();
    virtual void rebuildRows();
    // Closes every node below the root and keeps the root open; the rows are not rebuilt.
    virtual void collapseAll();
    virtual int32_t getKind() const { return m_kind; }
    // The row of the file with that path ('/' separators), opening the folders on the way; -1
    // when it is not in the tree.
    virtual int32_t findRowOfPath(const std::string& path);

    void setSettingsFolder(const std::string& folder) { m_settingsFolder = folder; }
    const std::string& getSettingsFolder() const { return m_settingsFolder; }
    void setLibraryDB(CFileDB_Library* database) { m_libraryLink = database; }
    void setFavouritesDB(CFavoriteFileDB* database) { m_favouritesLink = database; }
    void setTagDB(CTagFileDB* database) { m_tagLink = database; }
    void setBrowserView(IBrowserView* view) { m_browserView = view; }
    IBrowserView* getBrowserView() const { return m_browserView; }
    // Where the file-system root takes its drives from; by default the system's. A root already
    // loaded lists them from its next populate on.
    void setDriveSource(CFileSystemRootNode::DriveSource drives);
    CNode* getRoot() const { return m_root.get(); }

    // Row queries: out-of-range indexes give the neutral values.
    int32_t getRowCount() const { return static_cast<int32_t>(m_rows.size()); }
    CNode* getRowNode(int32_t i) const;
    int32_t findRowOfItem(const FileItem* item) const;
    int32_t getRowType(int32_t i) const;
    FileItem* getRowItem(int32_t i) const;
    int32_t getRowDepth(int32_t i) const;
    const std::string& getRowName(int32_t i) const;
    NodeColour getRowColour(int32_t i) const;
    // The folders above the row, nearest first, without file and plain database-root nodes.
    void getRowAncestors(int32_t i, std::vector<CNode*>& ancestors) const;

    // Row changes; the caller rebuilds the rows (the linked databases rebuild their own).
    bool toggleRowExpanded(int32_t i);
    bool setRowExpanded(int32_t i, bool state);
    void collapseChildren(int32_t i, bool recursive, bool rebuild);
    bool isRowFavourite(int32_t i) const { return hasRowFlag(i, ITEM_FAVOURITE); }
    void setRowFavourite(int32_t i);
    void clearRowFavourite(int32_t i);
    bool isRowInLibrary(int32_t i) const { return hasRowFlag(i, ITEM_LIBRARY); }
    void setRowInLibrary(int32_t i);
    void clearRowInLibrary(int32_t i);
    bool isRowTagged(int32_t i) const { return hasRowFlag(i, ITEM_TAGGED); }
    void setRowTagged(int32_t i);
    void clearRowTagged(int32_t i);
    void clearAllTags();
    bool isRowMarked(int32_t i) const { return hasRowFlag(i, ITEM_MARKED); }
    void setRowMarked(int32_t i) { changeRowFlag(i, ITEM_MARKED, true); }
    void clearRowMarked(int32_t i) { changeRowFlag(i, ITEM_MARKED, false); }

protected:
    void setRoot(CNode* root) { m_root.reset(root); }
    CFileItemStore* getStore() const { return m_store; }
    // Appends the rows of the node's open subtree, pre-order, sub-folders before files.
    void flattenNode(CNode* node, int32_t depth);
    // The search behind findRowOfPath below one node.
    int32_t searchTree(CNode* node, const std::string& path);
    // ended is set once a match rebuilt the rows, which may have changed the tree being walked.
    int32_t searchBelow(CNode* node, const std::string& path, bool& ended);
    // Opens the node and its ancestors, rebuilds the rows under the lock and returns the item's row.
    int32_t revealEntry(CNode* node, const FileItem* item);
    void clearRows() { m_rows.clear(); }

private:
    bool inRange(int32_t i) const { return i >= 0 && i < getRowCount(); }
    bool hasRowFlag(int32_t i, int32_t flag) const;
    // False when the index is out of range.
    bool changeRowFlag(int32_t i, int32_t flag, bool set);
    void changeFavourite(int32_t i, bool set);
    void changeLibrary(int32_t i, bool set);
    void changeTagged(int32_t i, bool set);

    std::string m_settingsFolder;
    std::vector<BrowserRow> m_rows;
    int32_t m_kind;
    std::unique_ptr<CNode> m_root;
    CFavoriteFileDB* m_favouritesLink = nullptr;
    CFileDB_Library* m_libraryLink = nullptr;
    CTagFileDB* m_tagLink = nullptr;
    IBrowserView* m_browserView = nullptr;
    CFileItemStore* m_store;
    CFileSystemRootNode::DriveSource m_drives;
    LockHandle m_lock = nullptr;
};

// The key by which the path search compares paths: '/' separators, no doubled separator and no
// trailing one, so that a drive's doubled separator and a folder's trailing one do not matter.
std::string searchKey(const std::string& path);

} // namespace FileDB
