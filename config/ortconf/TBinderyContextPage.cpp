/*
 * A settings page that shows a server's NDS containers as a checkable tree and keeps the read-only
 * bindery context text in step with the checks. Load must run first: it stores the connection,
 * fills and expands the tree, and reads the current context into parameters through
 * LoadBinderyContext. showContextList then checks the listed containers. Each user change to a
 * check rebuilds the text, and Apply is enabled only while that text differs from the remembered
 * one. The showing flag makes itemChanged ignore changes the code makes itself.
 */
#include "config/ortconf/TBinderyContextPage.h"

#include "config/ortconf/TShellPages.h"
#include "config/server/BinderyContext.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "gui/WaitCursor.h"
#include "netware/Connections.h"
#include "netware/NDSHelpers.h"
#include "netware/widgets/TNWObjectsTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace kelmo::config {

TBinderyContextPage::TBinderyContextPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ContextPage"));
    QWidget* page = MakePage(this, QStringLiteral("Kontenery NDS widoczne przez emulację bindery. Zaznaczone "
                                                  "kontenery trafiają do parametru Bindery Context serwera "
                                                  "i do pliku SYS:SYSTEM\\AUTOEXEC.NCF."));
    // This is the label MakePage put on the page; Load hides it with the other NDS controls.
    explanation = page->findChild<QLabel*>();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    notNds = new QLabel(QStringLiteral("Ten serwer nie pracuje w NDS: kontekst bindery ustawia się tylko na serwerach "
                                       "z usługą katalogową NDS."),
                        page);
    notNds->setObjectName(QStringLiteral("NotNdsNote"));
    notNds->setWordWrap(true);
    notNds->hide();
    layout->addWidget(notNds, 0, Qt::AlignTop);
    tree = new netware::TNWObjectsTree(page);
    tree->setObjectName(QStringLiteral("ContextTree"));
    tree->setAccessibleName(QStringLiteral("Kontenery"));
    tree->setShowOnlyCx(true);
    tree->setShowOnlyOu(true);
    tree->setCheckBoxes(true);
    tree->setHeaderHidden(true);
    tree->setToolTip(QStringLiteral("Zaznacz kontenery kontekstu bindery"));
    // A collapsed item is expanded again at once, so the tree stays fully open.
    connect(tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { item->setExpanded(true); });
    edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("ContextEdit"));
    edit->setAccessibleName(QStringLiteral("Kontekst bindery"));
    edit->setReadOnly(true);
    apply = new QPushButton(QStringLiteral("&Zastosuj"), page);
    apply->setObjectName(QStringLiteral("ContextApplyBtn"));
    apply->setEnabled(false);
    layout->addWidget(tree);
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(apply);
    layout->addLayout(row);
    // itemChanged also fires for check changes the code makes; while showing is set, those are
    // ignored and the code calls rebuildList itself afterwards.
    connect(tree, &QTreeWidget::itemChanged, this, [this] {
        if (!showing)
            rebuildList();
    });
    connect(apply, &QPushButton::clicked, this, &TBinderyContextPage::ApplyBinderyContext);
}

void TBinderyContextPage::Load(netware::NWConnRef ref, bool nds) {
    connection = ref;
    isNds = nds;
    found = false;
    parameters.Clear();
    // A server without NDS shows only the note; the tree, edit and Apply button are hidden.
    for (QWidget* control : std::initializer_list<QWidget*>{explanation, tree, edit, apply})
        control->setVisible(nds);
    notNds->setVisible(!nds);
    showing = true;
    tree->clear();
    showing = false;
    if (nds) {
        netware::SetPreferredTreeName(netware::GetTreeName(ref));
        std::optional<std::string> value;
        {
            const gui::WaitCursor wait;
            showing = true;
            tree->Fill(ref);
            expandEveryContainer();
            showing = false;
            value = LoadBinderyContext(ref, parameters);
        }
        // found stays false when no context was read; ApplyBinderyContext then sends nothing.
        found = value.has_value();
        if (found)
            showContextList(*value);
    }
    remember();
}

void TBinderyContextPage::showContextList(const std::string& text) {
    edit->setText(gui::fromCp1250(text));
    notInTree.clear();
    showing = true;
    // Names the tree cannot check are kept in notInTree and appended after the checked ones, so
    // rebuilding the text does not lose them.
    for (const std::string& part : SplitContextList(text)) {
        if (tree->CheckByName(TypelessName(part)) == nullptr)
            notInTree.push_back(part);
    }
    showing = false;
    rebuildList();
}

void TBinderyContextPage::rebuildList() {
    std::vector<std::string> names = CheckedContainers();
    names.insert(names.end(), notInTree.begin(), notInTree.end());
    edit->setText(gui::fromCp1250(JoinContextList(names)));
    // Comparing with the remembered text means that undoing the checks disables Apply again.
    apply->setEnabled(edit->text() != remembered);
}

void TBinderyContextPage::remember() {
    remembered = edit->text();
    apply->setEnabled(false);
}

void TBinderyContextPage::expandEveryContainer() {
    // Opening a container lists its children, which may be containers again: open until nothing is added.
    for (int depth = 0; depth < 64; ++depth) {
        int before = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++before;
        tree->expandAll();
        int after = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++after;
        if (after == before)
            break;
    }
}

std::vector<std::string> TBinderyContextPage::CheckedContainers() const {
    std::vector<std::string> names = tree->CheckedNames();
    for (std::string& name : names)
        if (name.starts_with('.'))
            name.erase(0, 1);
    return names;
}

bool TBinderyContextPage::ApplyEnabled() const {
    return apply->isEnabled();
}

bool TBinderyContextPage::ApplyBinderyContext() {
    // With no NDS or no context read, nothing is sent; Apply is just disabled and success is
    // reported.
    if (!isNds || !found) {
        remember();
        return true;
    }
    ContextApplyResult result;
    {
        const gui::WaitCursor wait;
        result = config::ApplyBinderyContext(connection, parameters, gui::toCp1250(edit->text()));
    }
    // The set error and the file error are shown separately. If either occurs, the remembered text
    // is unchanged, Apply stays enabled and false is returned.
    if (!result.setError.empty())
        gui::showError(QString::fromUtf8(result.setError));
    if (!result.fileError.empty())
        gui::showError(QString::fromUtf8(result.fileError));
    if (!result.setError.empty() || !result.fileError.empty())
        return false;
    remember();
    return true;
}

} // namespace kelmo::config
