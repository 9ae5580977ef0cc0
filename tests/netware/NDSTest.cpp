/*
 * Tests the emulated NDS calls on FS1's tree: listing subordinates in batches, typed and typeless
 * names, mapping names to ids and back, and the lifetime of name contexts. SetUp adds Dev.Acme,
 * the container PL and the printer LJ4.Sales.Acme, logs in as Admin.Acme and creates one context
 * that TearDown frees. The list helper calls listSubordinates again and again until the iteration
 * value comes back as NO_MORE_ITERATIONS.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NetworkAdmin.h"

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

class NDSTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        emulation::NetworkAdmin admin(client->network());
        admin.addContainer("FS1", "Dev.Acme", "");
        admin.addContainer("FS1", "PL", "Country");
        admin.addObject("FS1", "LJ4.Sales.Acme", "Printer");
        loginTo("FS1", "Admin.Acme");
        ASSERT_EQ(client->createContext(context), 0);
    }
    void TearDown() override {
        client->freeContext(context);
        TestNetwork::TearDown();
    }

    // Every name a listing answers, and how many calls it took.
    std::vector<std::string> list(const std::string& object, bool containersOnly, int& calls) {
        std::vector<std::string> names;
        std::int32_t iteration = NO_MORE_ITERATIONS;
        calls = 0;
        do {
            std::vector<NDSObjectInfo> batch;
            EXPECT_EQ(client->listSubordinates(context, object, containersOnly, iteration, batch), 0);
            for (const auto& info : batch)
                names.push_back(info.name + (info.flags & DS_CONTAINER_ENTRY ? "/" : ""));
            if (++calls > 20)
                break;
        } while (iteration != NO_MORE_ITERATIONS);
        return names;
    }

    NWDSContext context = 0;
};

TEST_F(NDSTest, ListsSubordinatesWithIteration) {
    // With at most two entries per call, [Root] with two entries takes 1 call and Acme with three
    // takes 2.
    client->setListBatchSize(2);
    std::uint32_t flags = 0;
    ASSERT_EQ(client->contextFlags(context, flags), 0);
    EXPECT_EQ(flags & DCV_TYPELESS_NAMES, 0u);
    // Typeless names are switched on and canonicalizing is switched off, so names come back
    // without O=, OU= or CN=.
    ASSERT_EQ(client->setContextFlags(context, (flags | DCV_TYPELESS_NAMES) & ~DCV_CANONICALIZE_NAMES), 0);

    int calls = 0;
    EXPECT_EQ(list("[Root]", false, calls), (std::vector<std::string>{"Acme/", "PL/"}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list("Acme", false, calls), (std::vector<std::string>{"Sales/", "Admin", "Dev/"}));
    EXPECT_EQ(calls, 2);
    // Only the two containers remain; this listing's call count is not checked.
    EXPECT_EQ(list("Acme", true, calls), (std::vector<std::string>{"Sales/", "Dev/"}));

    ASSERT_EQ(client->setNameContext(context, "Acme"), 0);
    // The plain name Sales is taken relative to the context Acme, and the leading dot in the next
    // line gives the same object from the root.
    EXPECT_EQ(list("Sales", false, calls), (std::vector<std::string>{"JKowalski", "LJ4"})) << "relative to the context";
    EXPECT_EQ(list(".Sales.Acme", false, calls), (std::vector<std::string>{"JKowalski", "LJ4"}));

    std::int32_t iteration = NO_MORE_ITERATIONS;
    std::vector<NDSObjectInfo> batch;
    EXPECT_EQ(client->listSubordinates(context, "Nowhere", false, iteration, batch), ERR_NO_SUCH_ENTRY);
}

TEST_F(NDSTest, ReportsClassesCountsAndTypedNames) {
    int calls = 0;
    // With the default flags names come back typed, so the helper's output carries O=, OU= and
    // CN=.
    EXPECT_EQ(list("O=Acme", false, calls), (std::vector<std::string>{"OU=Sales/", "CN=Admin", "OU=Dev/"}));
    std::int32_t iteration = NO_MORE_ITERATIONS;
    std::vector<NDSObjectInfo> batch;
    ASSERT_EQ(client->listSubordinates(context, "Acme", false, iteration, batch), 0);
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0].baseClass, "Organizational Unit");
    // Sales holds JKowalski and LJ4, the two names listed in the previous test, and the empty Dev
    // holds none.
    EXPECT_EQ(batch[0].subordinateCount, 2u);
    EXPECT_EQ(batch[1].baseClass, "User");
    EXPECT_EQ(batch[2].subordinateCount, 0u);
}

TEST_F(NDSTest, NamesAndIds) {
    NWObjectId id = 0;
    ASSERT_EQ(client->mapNameToId(context, "JKowalski.Sales.Acme", id), 0);
    std::string name;
    ASSERT_EQ(client->mapIdToName(context, id, name), 0);
    // Names come back typed by default; removeAttributeTypes strips the types from whole names and
    // from partial ones alike.
    EXPECT_EQ(name, "CN=JKowalski.OU=Sales.O=Acme");
    std::string typeless;
    ASSERT_EQ(client->removeAttributeTypes(context, name, typeless), 0);
    EXPECT_EQ(typeless, "JKowalski.Sales.Acme");
    ASSERT_EQ(client->removeAttributeTypes(context, "OU=Sales.O=Acme", typeless), 0);
    EXPECT_EQ(typeless, "Sales.Acme");

    std::uint32_t flags = 0;
    client->contextFlags(context, flags);
    client->setContextFlags(context, flags | DCV_TYPELESS_NAMES);
    std::string canonical;
    ASSERT_EQ(client->canonicalizeName(context, "sales.ACME", canonical), 0);
    // Canonicalizing fixes the letter case to the stored spelling: sales.ACME becomes Sales.Acme.
    EXPECT_EQ(canonical, "Sales.Acme");
    EXPECT_EQ(client->canonicalizeName(context, "Nobody.Acme", canonical), ERR_NO_SUCH_ENTRY);
    // No object has this id, so no name is found.
    EXPECT_EQ(client->mapIdToName(context, 0x7777, name), ERR_NO_SUCH_ENTRY);
}

TEST_F(NDSTest, ContextsNeedATree) {
    EXPECT_EQ(client->freeContext(context), 0);
    // A context can be freed only once.
    EXPECT_EQ(client->freeContext(context), ERR_BAD_CONTEXT);
    client->detach(attachTo("FS1"));
    EXPECT_EQ(client->createContext(context), 0) << "the workstation still prefers the tree";
    std::int32_t iteration = NO_MORE_ITERATIONS;
    std::vector<NDSObjectInfo> batch;
    // The context is created, but listing needs an attached server of the tree.
    EXPECT_EQ(client->listSubordinates(context, "[Root]", false, iteration, batch), ERR_NO_SUCH_ENTRY)
        << "no server of the tree is attached";
    client->freeContext(context);

    emulation::EmulatedNetWare fresh(dir / "network", dir / "other-workstation.json");
    NWDSContext other = 0;
    // A workstation with its own fresh file has no preferred tree, so no context can be created
    // until one is set.
    EXPECT_EQ(fresh.createContext(other), ERR_NO_SUCH_ENTRY);
    EXPECT_EQ(fresh.setPreferredTree("ACME____________________________"), 0);
    EXPECT_EQ(fresh.createContext(other), 0);
    // The context was freed above; resetting it keeps TearDown from freeing that handle a second
    // time.
    context = 0;
}

TEST_F(NDSTest, NDSLoginIdMapsToTheUsersName) {
    ConnectionInfo info;
    ASSERT_EQ(client->connectionInfo(attachTo("FS1"), info), 0);
    std::string name;
    // The id of the connection's login maps to the logged-in admin's typed name.
    ASSERT_EQ(client->mapIdToName(context, info.loggedInObjectId, name), 0);
    EXPECT_EQ(name, "CN=Admin.O=Acme");
}
