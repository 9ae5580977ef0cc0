/*
 * Shows the containers of a chosen NDS server's tree with check boxes, kept in step with the
 * bindery context text in Edit1. ContextServerChanged goes through LoadServer, which fills and
 * opens the tree, to LoadContext, which reads the server's SET parameters. ShowContexts ticks the
 * containers named in "Bindery Context", and NWObjectsClick rebuilds the text from the ticks;
 * setContexts shows that text and emits ContextChanged. While the tree is filled or ticked by
 * code, the loading flag keeps itemChanged from rebuilding the text. SaveContext writes Edit1's
 * text back to the running server and to the start-up file.
 */
#include "netpick/TSelectContextForm.h"

#include "base/Utf8Text.h"
#include "gui/WaitCursor.h"
#include "netware/ConfigFile.h"
#include "netware/Connections.h"
#include "netware/NDSHelpers.h"
#include "netware/NetWareClient.h"
#include "netware/NetWarePaths.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

namespace netpick {

using namespace kelmo::netware;
using kelmo::base::Cp1250ToUtf8;
using kelmo::base::Utf8ToCp1250;

namespace {

const char* const BinderyContext = "Bindery Context";
const char* const StartupFile = "SYS:SYSTEM\\AUTOEXEC.NCF";

// The name as the tree spells it; the name itself when the directory cannot say.
std::string Canonical(const std::string& treeName, const std::string& name) {
    // Uses a directory context for the tree with typeless names and with canonicalizing switched
    // off, then asks the client for the canonical name. The guard releases the context on every
    // return. Any failure, or an empty answer, gives back the name unchanged.
    NWDSContext context = 0;
    if (CreateDirectoryContextFor(treeName, context) != 0)
        return name;
    ContextGuard guard(context);
    std::uint32_t flags = 0;
    if (Client().contextFlags(context, flags) == 0)
        Client().setContextFlags(context, (flags | DCV_TYPELESS_NAMES) & ~DCV_CANONICALIZE_NAMES);
    std::string canonical;
    return Client().canonicalizeName(context, name, canonical) == 0 && !canonical.empty() ? canonical : name;
}

// Bytes below 0x20 and DEL count as control characters. The unsigned cast keeps bytes from 0x80
// up, which are Windows-1250 letters, from being counted.
bool HoldsControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

TSelectContextForm::TSelectContextForm(QWidget* owner) : QWidget(owner) {
    setObjectName("SelectContextForm");
    resize(302, 187);
    NWObjects = new TNWObjectsTree(this);
    NWObjects->setObjectName("NWObjects");
    NWObjects->setCheckBoxes(true);
    NWObjects->setShowOnlyCx(true);
    NWObjects->setShowOnlyOu(true);
    NWObjects->setShowAll(false);
    NWObjects->setShowRootCx(false);
    NWObjects->setShowTree(false);
    NWObjects->setIndentation(19);
    NWObjects->setRootIsDecorated(true);
    NWObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NWObjects->header()->hide();
    // The tree stays fully open: its containers cannot be folded away.
    NWObjects->setItemsExpandable(false);
    // The context can only change through ticks.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NWObjects, 1);
    layout->addWidget(Edit1);
    // A tick set by mouse or Space changes the item's check state; either way the context follows.
    connect(NWObjects, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
        // Ticks set by Forget, LoadServer or ShowContexts must not rebuild the text halfway
        // through.
        if (!loading)
            NWObjectsClick();
    });
}

void TSelectContextForm::ContextServerChanged(std::uint32_t ndsConnection) {
    // Zero stands for a bindery server or no server at all.
    if (ndsConnection == 0) {
        Forget();
        return;
    }
    try {
        LoadServer(ndsConnection);
    } catch (const std::exception&) {
        // A tree that cannot be read shows nothing, and nothing may be ticked.
        Forget();
    }
}

void TSelectContextForm::setContexts(const QString& contexts) {
    Edit1->setText(contexts);
    emit ContextChanged(contexts);
}

// The tree is cleared under loading so that removing items does not rebuild the text. The empty
// context that is emitted stops the server panel from letting an NDS server proceed.
void TSelectContextForm::Forget() {
    loading = true;
    NWObjects->clear();
    loading = false;
    SetCommands.Clear();
    ContextIndex = -1;
    connRef = 0;
    setContexts({});
}

// Stops when a pass adds no items to the count. Expanding is allowed only during the pass, so the
// user still cannot fold containers.
void TSelectContextForm::expandEverything() {
    // Containers are listed when opened; open level by level until nothing new appears.
    for (int previous = -1, count = 0; count != previous;) {
        previous = count;
        NWObjects->setItemsExpandable(true);
        NWObjects->expandAll();
        NWObjects->setItemsExpandable(false);
        count = 0;
        for (QTreeWidgetItemIterator it(NWObjects); *it; ++it)
            ++count;
    }
}

void TSelectContextForm::LoadServer(NWConnRef ref) {
    // Forgetting first means that a fill which fails leaves nothing of the previous server behind.
    Forget();
    connRef = ref;
    loading = true;
    try {
        NWObjects->Fill(ref);
        expandEverything();
    } catch (...) {
        // Reset before rethrowing so that later ticks still update the context.
        loading = false;
        throw;
    }
    loading = false;
    LoadContext();
}

void TSelectContextForm::LoadContext() {
    const kelmo::gui::WaitCursor wait;
    SetCommands.Clear();
    ContextIndex = -1;
    Edit1->clear();
    try {
        // A failed read counts as no parameters, which leaves ContextIndex at -1; SaveContext then
        // writes nothing.
        ReadSetCommands(connRef, "", SetCommands);
    } catch (const std::exception&) {
        SetCommands.Clear();
    }
    ContextIndex = SetCommands.IndexOf(BinderyContext);
    if (ContextIndex >= 0 && !SetCommands.Empty())
        ShowContexts(SetCommands[static_cast<std::size_t>(ContextIndex)].ValueText);
    else
        setContexts({});
}

void TSelectContextForm::ShowContexts(const std::string& value) {
    Edit1->setText(QString::fromStdString(Cp1250ToUtf8(value)));
    loading = true;
    for (QTreeWidgetItemIterator it(NWObjects); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    // Splits on ';' and skips empty parts: "A.Org;B.Org;" ticks A.Org and B.Org and ignores the
    // trailing empty part.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = value.find(';', start);
        const std::string part = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            NWObjects->CheckByName(Canonical(NWObjects->TreeName(), part));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    loading = false;
    // Rebuilds the text from the ticks, so names the tree lacks drop out and the rest take the
    // tree's spelling.
    NWObjectsClick();
}

void TSelectContextForm::NWObjectsClick() {
    std::string context;
    for (std::string name : NWObjects->CheckedNames()) {
        // A leading dot is dropped: ".OU.O" becomes "OU.O;".
        if (name.starts_with('.'))
            name.erase(0, 1);
        context += name + ";";
    }
    setContexts(QString::fromStdString(Cp1250ToUtf8(context)));
}

SaveContextResult TSelectContextForm::SaveContext() {
    SaveContextResult result;
    // With no NDS server or no "Bindery Context" parameter there is nothing to write, and the
    // result reports complete.
    if (connRef == 0 || !IsNDSConnection(connRef) || ContextIndex < 0 ||
        static_cast<std::size_t>(ContextIndex) >= SetCommands.Count())
        return result;
    const std::string value = Utf8ToCp1250(Edit1->text().toStdString());
    // Rejected before anything is written, so neither place changes.
    if (HoldsControlCharacters(value)) {
        result.complete = false;
        result.reason = "Kontekst bindery zawiera niedozwolone znaki.";
        return result;
    }
    try {
        TSetCmd& command = SetCommands[static_cast<std::size_t>(ContextIndex)];
        SetValueFromText(command, value);
        // A refusal by the running server does not stop the start-up file update. Each failure
        // adds its reason, separated by a space.
        result.changedRunningServer = ApplySetCommand(command, connRef);
        if (!result.changedRunningServer)
            result.reason = "Serwer nie przyjął parametru \"Bindery Context\".";
        std::string failure;
        result.changedStartupFile =
            UpdateConfigFile(connRef, ToUNC(connRef, StartupFile), "Set Bindery Context", false, value, failure);
        if (!result.changedStartupFile)
            result.reason += (result.reason.empty() ? "" : " ") + Cp1250ToUtf8(failure);
    } catch (const std::exception& error) {
        // Flags set before the exception keep their values.
        result.reason += (result.reason.empty() ? "" : " ") + Cp1250ToUtf8(error.what());
    }
    // The save is complete only when both places changed.
    result.complete = result.changedRunningServer && result.changedStartupFile;
    return result;
}

} // namespace netpick
