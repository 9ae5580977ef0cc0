#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"

#include <map>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

class SetParametersTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        fs1 = open(loginTo("FS1", "Admin.Acme"));
    }

    std::map<std::string, SetParameterInfo> readAll(NWCCode& last) {
        std::map<std::string, SetParameterInfo> all;
        int sequence = 0;
        SetParameterInfo info;
        while ((last = client->readSetParameter(fs1, sequence, info)) == 0) {
            all[info.name] = info;
            if (info.nextSequence == 0)
                break;
            sequence = info.nextSequence;
        }
        return all;
    }

    NWConnHandle fs1 = 0;
};

TEST_F(SetParametersTest, ReadsParametersWithCategoriesTypesAndValues) {
    NWCCode last = 0;
    const auto all = readAll(last);
    EXPECT_EQ(last, 0) << "the walk ends at next sequence 0";
    ASSERT_TRUE(all.count("Bindery Context"));
    const SetParameterInfo& context = all.at("Bindery Context");
    EXPECT_EQ(context.type, SetParameterType::String);
    const std::string value(context.value.begin(), context.value.end());
    EXPECT_EQ(value, std::string("Sales.Acme;Acme") + '\0');
    EXPECT_EQ(context.totalCount, static_cast<int>(all.size()));

    SetCategoryInfo category;
    ASSERT_EQ(client->readSetCategory(fs1, context.category, category), 0);
    EXPECT_EQ(category.name, "Directory Services");
    EXPECT_EQ(client->readSetCategory(fs1, category.totalCount, category), FAILURE);

    const SetParameterInfo& buffers = all.at("Maximum Packet Receive Buffers");
    EXPECT_EQ(buffers.value, (std::vector<std::uint8_t>{100, 0, 0, 0}));
    EXPECT_NE(all.at("Minimum Packet Receive Buffers").flags & SET_FLAG_STARTUP_ONLY, 0u);
    EXPECT_EQ(client->readSetParameter(fs1, context.totalCount, const_cast<SetParameterInfo&>(buffers)), FAILURE);
}

TEST_F(SetParametersTest, SettersChangeTheRunningServer) {
    EXPECT_EQ(client->setParameterText(fs1, "bindery context", "Acme;"), 0);
    EXPECT_EQ(client->setParameterNumber(fs1, "Maximum Packet Receive Buffers", 400), 0);
    EXPECT_EQ(client->setParameterText(fs1, "Immediate Purge Of Deleted Files", "\x01"), 0);
    EXPECT_EQ(client->setParameterText(fs1, "Volume Low Warn All Users", ""), 0);
    EXPECT_EQ(client->setParameterNumber(fs1, "Bindery Context", 5), INVALID_PARAMETER);
    EXPECT_EQ(client->setParameterText(fs1, "Maximum Record Locks", "many"), INVALID_PARAMETER);
    EXPECT_EQ(client->setParameterNumber(fs1, "No Such Parameter", 1), FAILURE);
    NWCCode last = 0;
    const auto all = readAll(last);
    EXPECT_EQ(std::string(all.at("Bindery Context").value.begin(), all.at("Bindery Context").value.end()),
              std::string("Acme;") + '\0');
    EXPECT_EQ(all.at("Maximum Packet Receive Buffers").value, (std::vector<std::uint8_t>{0x90, 1, 0, 0}));
    EXPECT_EQ(all.at("Immediate Purge Of Deleted Files").value[0], 1);
    EXPECT_EQ(all.at("Volume Low Warn All Users").value[0], 0);
}

TEST_F(SetParametersTest, ConsoleRightsNeeded) {
    const NWConnHandle user = open(loginTo("FS1", "JKowalski.Sales.Acme"));
    EXPECT_EQ(client->setParameterText(user, "Bindery Context", "Acme"), NO_CONSOLE_RIGHTS);
    EXPECT_EQ(client->setParameterNumber(user, "Maximum Packet Receive Buffers", 1), NO_CONSOLE_RIGHTS);
}
