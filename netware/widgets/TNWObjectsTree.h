#pragma once
// The users, groups and containers of a server in one tree with check boxes: a flat list of bindery
// users and groups, or the NDS tree, each container expanded when the user opens it. A fill runs to its
// end without processing events and undoes its wait cursor and update bracket on every exit.
//
// Use: set the options, then Fill(connection reference). Read a node's name with FullName (NDS names
// start with "." which callers remove), select one with SelectByName, tick one with CheckByName, and read
// the ticked ones with CheckedNames. Failures of the directory calls are shown in an error box.

#include "netware/NetWareTypes.h"
#include "netware/widgets/ObjectsTreeSource.h"

#include <QTreeWidget>

namespace kelmo::netware {

class TNWObjectsTree : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(bool ShowOnlyCx READ ShowOnlyCx WRITE setShowOnlyCx)
    Q_PROPERTY(bool ShowOnlyOu READ ShowOnlyOu WRITE setShowOnlyOu)
    Q_PROPERTY(bool ShowAll READ ShowAll WRITE setShowAll)
    Q_PROPERTY(bool ShowRootCx READ ShowRootCx WRITE setShowRootCx)
    Q_PROPERTY(bool ShowTree READ ShowTree WRITE setShowTree)
    Q_PROPERTY(bool CheckBoxes READ CheckBoxes WRITE setCheckBoxes)

public:
    explicit TNWObjectsTree(QWidget* parent = nullptr);
    ~TNWObjectsTree() override;

    // Lists containers only; with ShowOnlyOu only organizations and organizational units.
    bool ShowOnlyCx() const { return showOnlyCx; }
    void setShowOnlyCx(bool on) { showOnlyCx = on; }
    bool ShowOnlyOu() const { return showOnlyOu; }
    void setShowOnlyOu(bool on) { showOnlyOu = on; }
    // Ignores the class filter; changing it refills the tree.
    bool ShowAll() const { return showAll; }
    void setShowAll(bool on);
    // Adds "[Root]" and "[Public]" (or, with ShowOnlyCx, puts everything under "[Root]").
    bool ShowRootCx() const { return showRootCx; }
    void setShowRootCx(bool on) { showRootCx = on; }
    // Puts everything under a node named after the tree.
    bool ShowTree() const { return showTree; }
    void setShowTree(bool on) { showTree = on; }
    // Every object node gets a check box (set before Fill).
    bool CheckBoxes() const { return checkBoxes; }
    void setCheckBoxes(bool on) { checkBoxes = on; }
    // Lists the bindery even on an NDS connection.
    bool ForceBindery() const { return forceBindery; }
    void setForceBindery(bool on) { forceBindery = on; }
    // Adds "[Supervisor]" to an NDS fill.
    bool ShowSupervisor() const { return showSupervisor; }
    void setShowSupervisor(bool on) { showSupervisor = on; }
    // The image indexes listed when ShowAll is off (DefaultClassFilter() at first).
    const ClassFilter& classFilter() const { return filterSet; }
    void SetClassFilter(const ClassFilter& filter) { filterSet = filter; }
    // Asked for each candidate NDS object (full name, class name, index); false leaves it out.
    ObjectFilter OnFilter;

    // Lists the objects of a connection; the connection handle stays open until the next Fill.
    void Fill(NWConnRef ref);
    NWConnRef ConnRef() const { return connRef; }
    // Whether the last Fill listed the NDS tree, and its tree name.
    bool IsNDS() const { return nds && !forceBindery; }
    const std::string& TreeName() const { return treeName; }

    // Bindery: the node's text. NDS: "." + text + the parent's full name; "" for the tree and "[Root]".
    std::string FullName(const QTreeWidgetItem* node) const;
    // Selects the node of a name (case ignored), expanding containers on the way; nullptr when not found.
    QTreeWidgetItem* SelectByName(const std::string& name);
    // Ticks the node of a name without changing the selection; nullptr when not found.
    QTreeWidgetItem* CheckByName(const std::string& name);
    // Full names of the ticked nodes, in tree order.
    std::vector<std::string> CheckedNames() const;
    // The image index a node was given (ObjectImage::...).
    static int ImageIndex(const QTreeWidgetItem* node);

signals:
    // The tree lost the focus.
    void OnCancel();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void closeHandle();
    void fillBindery();
    void fillNDS();
    // Lists a container's children under parent (nullptr: the top level); false when it failed.
    bool listChildren(QTreeWidgetItem* parent, const std::string& contextName);
    void expandPlaceholder(QTreeWidgetItem* node);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const std::string& text, int image);
    static bool holdsPlaceholder(const QTreeWidgetItem* node);
    QTreeWidgetItem* findBinderyNode(const std::string& upperName) const;
    QTreeWidgetItem* findNDSNode(const std::string& upperName);
    NDSListOptions listOptions() const;

    NWConnRef connRef = 0;
    NWConnHandle handle = 0;
    bool handleOpen = false;
    std::string treeName;
    bool nds = false;
    bool showOnlyCx = false;
    bool showOnlyOu = false;
    bool showAll = false;
    bool showRootCx = false;
    bool showTree = false;
    bool checkBoxes = false;
    bool forceBindery = false;
    bool showSupervisor = false;
    ClassFilter filterSet = DefaultClassFilter();
};

} // namespace kelmo::netware
