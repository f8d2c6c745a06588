/*
 * Gives registry tests short helpers over the status-returning calls, so that a failed setup step
 * is reported where it happens. Handles from create() are collected in m_open and closed in
 * TearDown(), which runs before the members, and with them the machine, are destroyed.
 */
#pragma once

// A fresh machine for each registry test, and the keys the test opens, closed when it ends.

#include "platform/registry/registry.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arcus_test {

class RegistryTest : public ::testing::Test {
protected:
    platform::registry::Key create(platform::registry::Key parent, const std::string& path) {
        platform::registry::Key key = nullptr;
        // On failure key stays null and the test goes on with it. The path is cut in the message
        // because tests pass paths of hundreds of levels.
        EXPECT_EQ(platform::registry::createKey(parent, path, &key), platform::registry::kSuccess)
            << path.substr(0, 80);
        m_open.push_back(key);
        return key;
    }
    void setSz(platform::registry::Key key, const std::string& name, const std::string& text) {
        ASSERT_EQ(platform::registry::setValue(key, name, platform::registry::ValueType::Sz, text.c_str(),
                                               static_cast<std::uint32_t>(text.size() + 1)),
                  platform::registry::kSuccess);
    }
    void setDword(platform::registry::Key key, const std::string& name, std::uint32_t value) {
        ASSERT_EQ(platform::registry::setValue(key, name, platform::registry::ValueType::Dword, &value, 4),
                  platform::registry::kSuccess);
    }
    bool exists(platform::registry::Key parent, const std::string& path) {
        platform::registry::Key key = nullptr;
        if (platform::registry::openKey(parent, path, &key) != platform::registry::kSuccess)
            return false;
        // This handle is closed here and never enters m_open, so a later delete is not tested
        // against a stray open handle.
        platform::registry::closeKey(key);
        return true;
    }
    void TearDown() override {
        for (platform::registry::Key key : m_open)
            platform::registry::closeKey(key);
    }

    TempMachine m_machine;
    std::vector<platform::registry::Key> m_open;
};

} // namespace arcus_test
