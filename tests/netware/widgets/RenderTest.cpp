// Renders the directory tree and the objects tree of the demo network's FS1 to PNG images in the test
// folder, for people to look at, and checks that they show what they hold.

#include "gui/ScriptedPrompt.h"
#include "netware/emulation/DemoNetwork.h"
#include "netware/emulation/EmulatedNetWare.h"
#include "netware/emulation/PasswordHash.h"
#include "netware/widgets/TNWDisksView.h"
#include "netware/widgets/TNWObjectsTree.h"

#include <QImage>
#include <QSet>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace kelmo::netware;
namespace fs = std::filesystem;

namespace {

// Uses KELMO_TEST_TMP when it is set and non-empty, otherwise the system temporary folder, and
// creates netware-widgets beneath it if it is missing.
fs::path imageFolder() {
    const char* base = std::getenv("KELMO_TEST_TMP");
    const fs::path folder = fs::path(base && *base ? base : fs::temp_directory_path().string()) / "netware-widgets";
    fs::create_directories(folder);
    return folder;
}

// Counts the unique pixel values over the whole image, so a blank or single-colour grab gives a
// small number.
int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Rows whose pixels are not all the background colour.
int inkedRows(const QImage& image) {
    // The bottom-right pixel is taken as the background, so that corner must be blank in the grab.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ++rows;
                // One differing pixel is enough, so each row is counted at most once.
                break;
            }
    return rows;
}

} // namespace

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (imageFolder() / "net-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, so afterwards pattern holds the name
        // of the folder it created.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        emulation::setPasswordHashCost(emulation::HashCost::Minimal);
        auto emulated = std::make_unique<emulation::EmulatedNetWare>(dir / "network", dir / "workstation.json");
        emulation::seedDemoNetwork(*emulated, "demo-haslo");
        ASSERT_EQ(emulated->attachToServer("FS1", fs1), 0);
        // The emulated client attaches to FS1 before it is installed. InstallClient hands back the
        // client it replaces, and TearDown puts that one back.
        previous = InstallClient(std::move(emulated));
    }
    void TearDown() override {
        InstallClient(std::move(previous));
        std::error_code error;
        // The error_code form keeps a failed removal from throwing during teardown.
        fs::remove_all(dir, error);
    }

    // Events are processed after show so the widget is laid out and painted before the grab. The
    // file goes to the image folder rather than dir, so it survives TearDown.
    static QImage save(QWidget& widget, const char* name) {
        widget.resize(300, 360);
        widget.show();
        QCoreApplication::processEvents();
        const QImage image = widget.grab().toImage();
        const fs::path file = imageFolder() / name;
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
        return image;
    }

    kelmo::gui::ScriptedPromptGuard prompt;
    fs::path dir;
    NWConnRef fs1 = 0;
    std::unique_ptr<NetWareClient> previous;
};

TEST_F(RenderTest, DisksViewOfFS1) {
    TNWDisksView view;
    view.SetServer(fs1);
    ASSERT_TRUE(view.SelectPath("SYS:SYSTEM\\DOWNLOAD"));
    ASSERT_TRUE(view.SelectPath("SYS:PUBLIC\\MENU"));
    // The view may still be refreshing after the selections, and the grab waits up to 20 seconds
    // for that to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.Refreshing(); }, 20000));
    QCoreApplication::processEvents();
    const QImage image = save(view, "disks-view.png");
    EXPECT_GT(distinctColours(image), 20) << "icons and text, not a blank area";
    EXPECT_GT(inkedRows(image), 7 * 10) << "at least seven rows of nodes";
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(RenderTest, ObjectsTreeOfFS1WithCheckBoxes) {
    TNWObjectsTree tree;
    tree.setCheckBoxes(true);
    tree.setShowTree(true);
    tree.Fill(fs1);
    // Three ticked objects and one selected user give the render check marks and a highlight to
    // show.
    for (const char* name : {"JKOWALSKI.SALES.ACME", "PROGRAMISCI.DEV.ACME", "FS1.ACME"})
        ASSERT_NE(tree.CheckByName(name), nullptr) << name;
    tree.SelectByName("ANOWAK.SALES.ACME");
    const QImage image = save(tree, "objects-tree.png");
    EXPECT_GT(distinctColours(image), 20);
    EXPECT_GT(inkedRows(image), 10 * 10);
    EXPECT_TRUE(prompt->messages.empty());
}
