/*
 * Wraps the dynamically loaded netpick library. load() opens it once, checks the interface version
 * and resolves all seven operations. Every public call goes through load() first, so a missing
 * library yields a null panel, an empty string, false or no action at all. The two panels the
 * library creates are watched through QPointer, so a panel destroyed elsewhere reads as null.
 * release() detaches those panels, frees them through the library, unloads it and resets the state
 * so that a later call loads afresh; forget() only drops the pointers.
 */
#include "install/kelmo-install/NetpickLibrary.h"

#include "gui/SuitePaths.h"

#include <QFileInfo>
#include <vector>

namespace kelmo::install {

NetpickLibrary::NetpickLibrary(QString libraryPath) : path(std::move(libraryPath)) {}

NetpickLibrary::~NetpickLibrary() {
    release();
}

QString NetpickLibrary::DefaultPath() {
    return gui::libraryPath(gui::libraryFolder(), QStringLiteral("netpick"), 1);
}

bool NetpickLibrary::load() {
    // A failed attempt is not retried: tried stays set and loaded stays false until release()
    // clears both.
    if (tried)
        return loaded;
    tried = true;
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile()) {
        error = QStringLiteral("Brak biblioteki %1").arg(path);
        return false;
    }
    library.setFileName(file.absoluteFilePath());
    if (!library.load()) {
        error = library.errorString();
        return false;
    }
    const auto version = reinterpret_cast<NetpickInterfaceVersionFn>(library.resolve(netpick::InterfaceVersionName));
    // A missing version symbol counts as a mismatch, and the library is unloaded before any other
    // symbol is resolved.
    if (!version || version() != NETPICK_INTERFACE_VERSION) {
        error = QStringLiteral("Biblioteka %1 ma inną wersję interfejsu").arg(path);
        library.unload();
        return false;
    }
    getSelectServerForm = reinterpret_cast<GetSelectServerFormFn>(library.resolve(netpick::GetSelectServerFormName));
    freeForms = reinterpret_cast<FreeFormsFn>(library.resolve(netpick::FreeFormsName));
    acceptData = reinterpret_cast<AcceptDataFn>(library.resolve(netpick::AcceptDataName));
    selectedServer = reinterpret_cast<SelectedServerFn>(library.resolve(netpick::SelectedServerName));
    enableProceed = reinterpret_cast<EnableProceedFn>(library.resolve(netpick::EnableProceedName));
    getSelectContextForm = reinterpret_cast<GetSelectContextFormFn>(library.resolve(netpick::GetSelectContextFormName));
    isNDS = reinterpret_cast<IsNDSFn>(library.resolve(netpick::IsNDSName));
    // All seven must resolve; forget() drops the ones that did, so no pointer into the unloaded
    // library remains.
    if (!getSelectServerForm || !freeForms || !acceptData || !selectedServer || !enableProceed ||
        !getSelectContextForm || !isNDS) {
        error = QStringLiteral("Bibliotece %1 brakuje operacji").arg(path);
        forget();
        library.unload();
        return false;
    }
    loaded = true;
    return true;
}

QWidget* NetpickLibrary::GetSelectServerForm() {
    if (!load())
        return nullptr;
    serverPanel = getSelectServerForm(nullptr);
    return serverPanel;
}

QWidget* NetpickLibrary::GetSelectContextForm() {
    if (!load())
        return nullptr;
    contextPanel = getSelectContextForm(nullptr);
    return contextPanel;
}

bool NetpickLibrary::AcceptData(int* changed, QString* reason) {
    if (changed)
        *changed = 0;
    if (!load())
        return true; // nothing to write without the library
    // Zeroed so that a library writing no reason gives an empty string.
    char text[1024] = {};
    const int ok = acceptData(changed, text, static_cast<int>(sizeof text));
    if (reason)
        *reason = QString::fromUtf8(text);
    return ok != 0;
}

QString NetpickLibrary::SelectedServer() {
    if (!load())
        return {};
    std::vector<char> buffer(64);
    const int length = selectedServer(buffer.data(), static_cast<int>(buffer.size()));
    // The first call's return is taken as the needed length. A 100-byte name returns 100, the
    // buffer grows to 101 and the second call fills it.
    if (length >= static_cast<int>(buffer.size())) {
        buffer.resize(static_cast<std::size_t>(length) + 1);
        selectedServer(buffer.data(), static_cast<int>(buffer.size()));
    }
    return QString::fromUtf8(buffer.data());
}

void NetpickLibrary::EnableProceed(NetpickProceedCallback callback, void* context) {
    if (load())
        enableProceed(callback, context);
}

bool NetpickLibrary::IsNDS() {
    return load() && isNDS() != 0;
}

void NetpickLibrary::UpdateServerForm() {
    if (serverPanel)
        QMetaObject::invokeMethod(serverPanel.data(), "UpdateForm", Qt::DirectConnection);
}

QString NetpickLibrary::ChosenContexts() const {
    return contextPanel ? contextPanel->property("contexts").toString() : QString();
}

void NetpickLibrary::FreeForms() {
    if (loaded)
        freeForms();
}

void NetpickLibrary::release() {
    if (loaded) {
        // The proceed callback is cleared first, so the library calls no host code while its forms
        // are torn down.
        enableProceed(nullptr, nullptr);
        // Taken out of their pages so that the pages' widget trees no longer hold them when
        // freeForms() frees them.
        for (QWidget* panel : {serverPanel.data(), contextPanel.data()}) {
            if (panel) {
                panel->hide();
                panel->setParent(nullptr);
            }
        }
        freeForms();
        library.unload();
    }
    forget();
    // Cleared so the next load() opens the library again instead of returning the old result.
    tried = false;
    loaded = false;
}

void NetpickLibrary::forget() {
    serverPanel.clear();
    contextPanel.clear();
    getSelectServerForm = nullptr;
    freeForms = nullptr;
    acceptData = nullptr;
    selectedServer = nullptr;
    enableProceed = nullptr;
    getSelectContextForm = nullptr;
    isNDS = nullptr;
}

} // namespace kelmo::install
