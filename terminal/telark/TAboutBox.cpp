/*
 * BuildVersion turns the suite's version text into a QString. The about box shows that version
 * under an enlarged, bold product name, beside the style's computer icon, with one OK button. The
 * labels are owned by the dialog as Qt children and need no deleting.
 */
#include "terminal/telark/TAboutBox.h"

#include "base/CommandLine.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace kelmo::terminal {

// fromUtf8 is given the explicit size because a string_view need not end in a terminating null.
QString BuildVersion() {
    const std::string_view version = base::SuiteVersion();
    return QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size()));
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent), ProductName(new QLabel(QStringLiteral("Kelmo Remote Terminal"), this)),
      Version(new QLabel(QStringLiteral("Wersja ") + BuildVersion(), this)) {
    setWindowTitle(QStringLiteral("Informacje o terminalu..."));
    setObjectName(QStringLiteral("TAboutBox"));
    // Object names make the dialog and its labels findable with findChild and addressable from
    // style sheets.
    ProductName->setObjectName(QStringLiteral("ProductName"));
    Version->setObjectName(QStringLiteral("Version"));
    QFont big = ProductName->font();
    big.setBold(true);
    // Four points larger than the label's own font, whatever the platform default is.
    big.setPointSize(big.pointSize() + 4);
    ProductName->setFont(big);
    auto* picture = new QLabel(this);
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK is the only button, so accepting is the only way to close the box other than the window
    // frame.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

} // namespace kelmo::terminal
