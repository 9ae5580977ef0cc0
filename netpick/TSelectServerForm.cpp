#include "netpick/TSelectServerForm.h"

#include "netware/Connections.h"
#include "netware/NDSHelpers.h"
#include "netware/widgets/TNWConnRefBox.h"

#include <QCompleter>
#include <QVBoxLayout>

namespace netpick {

using namespace kelmo::netware;

namespace {

// Clears a flag on every way out of a scope.
class FlagGuard {
public:
    explicit FlagGuard(bool& guarded) : flag(guarded) { flag = true; }
    ~FlagGuard() { flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag;
};

} // namespace

TSelectServerForm::TSelectServerForm(QWidget* owner) : QWidget(owner) {
    setObjectName("SelectServerForm");
    setWindowTitle("Select Server");
    resize(269, 166);
    Label1 = new QLabel(QString::fromUtf8("&Wskaż serwer NetWare:"), this);
    NWConnRefBox1 = new TNWConnRefBox(this);
    NWConnRefBox1->setObjectName("NWConnRefBox1");
    NWConnRefBox1->setEditable(false);
    // Reached through the label's accelerator rather than the tab order.
    NWConnRefBox1->setFocusPolicy(Qt::ClickFocus);
    Label1->setBuddy(NWConnRefBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(NWConnRefBox1);
    layout->addStretch();
    connect(NWConnRefBox1, &TNWConnRefBox::OnChange, this, &TSelectServerForm::NWConnRefBox1Change);
    // The attached servers, none chosen yet. No login prompt from here: the host decides what happens
    // when there is no server.
    NWConnRefBox1->RefreshList();
}

void TSelectServerForm::setProceedCallback(NetpickProceedCallback callback, void* context) {
    ProceedCallback = callback;
    ProceedContext = callback ? context : nullptr;
}

void TSelectServerForm::ContextChanged(const QString& contexts) {
    tickedContexts = contexts;
    UpdateProceed();
}

QString TSelectServerForm::serverName() const {
    return NWConnRefBox1->currentText();
}

NWConnRef TSelectServerForm::connRef() const {
    const ConnectionInfo* record = NWConnRefBox1->Record(NWConnRefBox1->currentIndex());
    return record ? record->connRef : 0;
}

bool TSelectServerForm::isNDS() const {
    const NWConnRef ref = connRef();
    return ref != 0 && IsNDSConnection(ref);
}

void TSelectServerForm::UpdateForm() {
    if (NWConnRefBox1->count() == 0)
        NWConnRefBox1->RefreshList();
    NWConnRefBox1Change();
}

void TSelectServerForm::NWConnRefBox1Change() {
    if (InChange)
        return;
    try {
        FlagGuard guard(InChange);
        if (NWConnRefBox1->currentText().isEmpty() && LastIndex >= 0) {
            // The list lost its text (servers re-scanned): the previous server is chosen again.
            if (NWConnRefBox1->count() == 0)
                NWConnRefBox1->RefreshList();
            // The list may have shrunk since (servers re-scanned): only an index it still has is chosen.
            if (LastIndex < NWConnRefBox1->count()) {
                NWConnRefBox1->setCurrentIndex(LastIndex);
                emit NWConnRefBox1->OnChange(); // comes back here and stops at the guard
            }
        }
        const NWConnRef ref = connRef();
        const bool nds = ref != 0 && IsNDSConnection(ref);
        if (nds && NWConnRefBox1->currentIndex() >= 0)
            SetPreferredTreeName(GetTreeName(ref));
        // A bindery server has no contexts: nothing of another server's may stay in the context panel.
        emit ContextServerChanged(nds ? ref : 0);
        LastIndex = NWConnRefBox1->currentIndex();
    } catch (const std::exception&) {
        // The host is told below that it may not go on.
    }
    UpdateProceed();
}

bool TSelectServerForm::computeMayProceed() {
    if (NWConnRefBox1->currentText().isEmpty() || connRef() == 0)
        return false;
    if (!isNDS())
        return true;
    return !tickedContexts.isEmpty();
}

void TSelectServerForm::UpdateProceed() {
    bool mayProceed = false;
    try {
        mayProceed = computeMayProceed();
    } catch (const std::exception&) {
        mayProceed = false;
    }
    if (ProceedCallback)
        ProceedCallback(ProceedContext, mayProceed ? 1 : 0);
}

} // namespace netpick
