// SPDX-License-Identifier: GPL-3.0-or-later
// One node of the content browser's trees: a folder-like entry with its sub-folder nodes and
// its listed files. The base node lists a disk folder; the roots and content trees derive from
// it. A node owns its children; its item and its entries' items belong to the CFileItemStore.
#pragma once

#include "content/filedb/file_item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CFileItemStore;

namespace FileDB {

struct NodeColour {
    uint8_t red, green, blue, alpha;
};
inline constexpr NodeColour kDefaultNodeColour = {255, 194, 29, 255};
// Content-pack samples and the factory root; content-pack presets and the other packs' roots.
inline constexpr NodeColour kPackSampleColour = {190, 134, 172, 255};
inline constexpr NodeColour kPackPresetColour = {120, 168, 144, 255};

// The name a favourite or library folder is shown by: its base name (without extension), a
// drive ("D:/") by its drive, the root folder by "/".
std::string folderDisplayName(const std::string& path);

class CNode {
public:
    // Kinds of getKind.
    static constexpr int32_t kKindNode = 0;
    static constexpr int32_t kKindEntry = 2;
    static constexpr int32_t kKindRoot = 4;
    // Flags a child's item never takes over from its parent's.
    static constexpr int32_t kUninheritedFlags = ITEM_ROOT | ITEM_FAVOURITE | ITEM_LIBRARY;
    // A node this many levels below its root lists its files but no further sub-folders.
    static constexpr int32_t kMaxFolderDepth = 64;

    CNode(CNode* parent, CFileItemStore* store, FileItem* item);
    virtual ~CNode();
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    // The entry of a path's item (from the store, with ITEM_FILE); without allowDuplicate an
    // entry already showing that item is returned instead of a second one.
    virtual FileItem* addEntry(const char* path, bool allowDuplicate, int32_t flags);
    // Lists the node's folder on disk: sub-folders that still exist keep their nodes, new ones
    // are appended, gone ones destroyed; the entries are rebuilt and sorted. Linked folders that
    // lead back to this folder or above it are not listed, nor folders below kMaxFolderDepth.
    virtual void populate();
    virtual void setChildrenKeep(bool keep);
    virtual void deleteUnkept();
    virtual std::string getPath() const;
    virtual void setExpanded(bool expanded) { m_expanded = expanded; }
    virtual void setKeep(bool keep) { m_keep = keep; }
    virtual int32_t getKind() const { return kKindNode; }
    virtual void setContentMode(int32_t mode) { m_contentMode = mode; }
    virtual int32_t getContentMode() const { return m_contentMode; }
    virtual void getColour(NodeColour* colour) const { *colour = m_colour; }
    // True for a name whose extension is in the node extension table; flags gets its row's flags.
    virtual bool acceptFile(const char* name, int32_t* flags) const;
    virtual bool acceptFolder(const char* path, FileItem* item) const;
    virtual CNode* createChild(CNode* parent, CFileItemStore* store, FileItem* item) const;

    // Takes ownership; the child's item gets this item's flags except kUninheritedFlags.
    void addChild(CNode* child);
    CNode* findChildByItem(const FileItem* item) const;
    // Destroys the first child that shows the same item as node; nothing when there is none.
    void removeChild(CNode* node);
    const std::vector<std::unique_ptr<CNode>>& getChildren() const { return m_children; }
    CNode* getParent() const { return m_parent; }
    const std::vector<FileItem*>& getEntries() const { return m_entries; }
    FileItem* getItem() const { return m_item; }
    std::string getItemName() const;
    // The name the node's rows show: it replaces the item's name.
    void setName(const std::string& name);
    // What this node alone shows in place of its item's name (a drive its whole path), where the
    // same folder listed as a child of another shows its own name; empty for the item's name.
    void setShownName(const std::string& name) { m_shownName = name; }
    const std::string& getShownName() const;
    // Levels above this node: 0 for a root.
    int32_t getDepth() const;
    bool isExpanded() const { return m_expanded; }
    bool isKept() const { return m_keep; }
    // Depth first, then the node itself; nodes that always expand stay expanded.
    void collapseAll();
    void clearEntries() {
        m_entries.clear();
        m_entrySet.clear();
    }
    void clearAll();
    // Stable natural order of the items' names.
    void sortEntries();

    void setColour(const NodeColour& colour) { m_colour = colour; }

protected:
    // Stable: children for which neither less(a, b) nor less(b, a) keep their order, and less
    // need not be a strict ordering (a path prefix may compare equal to its longer path).
    void sortChildren(bool (*less)(const CNode& a, const CNode& b));
    CFileItemStore* getStore() const { return m_store; }
    bool m_expanded = false;

private:
    bool m_keep = true;
    std::vector<std::unique_ptr<CNode>> m_children;
    CNode* m_parent;
    std::vector<FileItem*> m_entries;
    std::unordered_set<const FileItem*> m_entrySet;
    CFileItemStore* m_store;
    FileItem* m_item;
    std::string m_shownName;
    int32_t m_contentMode = -1;
    NodeColour m_colour = kDefaultNodeColour;
};

} // namespace FileDB
