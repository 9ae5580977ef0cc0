// How the menu tree's nodes hold what they show: no copy of a title, only a text the title does not hold yet.

#include "editor/tavolo/MenuTreeNodes.h"
#include "menu/TMenuFile.h"
#include "tests/support/TestText.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kelmo::editor::test {
namespace {

using kelmo::test::W;

TEST(MenuTreeNodesTest, ANodeShowsItsObjectsTitleAndKeepsOnlyATextTheTitleDoesNotHold) {
    menu::TMenuFile file; // the main menu with "Koniec pracy", the button bar with "@F10@ Koniec"
    QTreeWidget tree;
    QTreeWidgetItem* root = MenuTreeNodes::NewRoot(QStringLiteral("VELDAR.MNU"));
    QTreeWidgetItem* main = MenuTreeNodes::AddMenu(root, &file.Menu(0));
    MenuTreeNodes::AddMenuNodes(main, &file.Menu(0), file, [] {});
    tree.addTopLevelItem(root);
    QTreeWidgetItem* node = main->child(1); // after the start item; the main menu has no exit item
    menu::TDosMenuItem& item = file.Menu(0).Item(0);
    ASSERT_EQ(MenuTreeNodes::Item(node), &item);
    EXPECT_EQ(MenuTreeNodes::Kind(node), MenuTreeNodes::ItemNode);
    EXPECT_EQ(node->data(0, MenuTreeNodes::StateImageRole).toInt(), 3);
    EXPECT_EQ(root->text(0), "VELDAR.MNU");
    EXPECT_EQ(main->text(0), QString::fromUtf8("Menu Główne"));
    EXPECT_EQ(node->text(0), "Koniec pracy");

    // The title as the model holds it, converted when it is shown.
    item.Title = W("Wyjście z sieci");
    EXPECT_EQ(node->text(0), QString::fromUtf8("Wyjście z sieci"));
    // An edit stands on the node, the model untouched, until it is committed.
    node->setText(0, QString::fromUtf8("Zakończ"));
    EXPECT_EQ(node->text(0), QString::fromUtf8("Zakończ"));
    EXPECT_EQ(item.Title, W("Wyjście z sieci"));
    // Given the title's text again, the node drops its own and follows the title.
    item.Title = W("Zakończ");
    node->setText(0, QString::fromUtf8("Zakończ"));
    item.Title = "Koniec";
    EXPECT_EQ(node->text(0), "Koniec");
    // A start item's node goes on showing its text when a save clears the title of a start item without a command.
    ASSERT_EQ(MenuTreeNodes::Item(main->child(0)), file.Menu(0).StartItem.get());
    const QString startText = main->child(0)->text(0);
    EXPECT_EQ(startText, QString::fromUtf8("<Przy wejściu>"));
    menu::TEncStream saved = menu::TEncStream::InMemory(menu::MenuRandomLimit, menu::MenuPlainLimit);
    file.Save(saved, {});
    EXPECT_TRUE(file.Menu(0).StartItem->Title.empty());
    EXPECT_EQ(main->child(0)->text(0), startText);
    // The root keeps the name it was given.
    root->setText(0, QStringLiteral("MENU.MNU"));
    EXPECT_EQ(root->text(0), "MENU.MNU");
}

} // namespace
} // namespace kelmo::editor::test
